#pragma once

// The section-and-key store behind the text form of the correction file. Names are taken
// exactly as written: nothing is trimmed and case counts. The store owns what it parsed and
// drops it on the next load.

#include "TarvoCal_export.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tarvocal {

struct IniEntry
{
    int index = 0;   // file order, counted over sections and entries together
    std::string key;
    std::string value;
};

struct IniSection
{
    int index = 0;
    std::string name;
    std::map<std::string, IniEntry> entries;
};

class TARVOCAL_EXPORT IniFile
{
public:
    void setPath(const std::string &path) { m_path = path; }
    const std::string &path() const { return m_path; }

    // Clears the store and parses the file. Always true: a file that cannot be opened leaves
    // the store empty.
    bool load(const std::string &path);
    void clear() { m_sections.clear(); }

    const IniSection *section(const std::string &name) const;
    std::string getString(const std::string &section, const std::string &key, const std::string &def) const;
    // The default when the section or key is missing, else the value's leading number (leading
    // white space skipped, the rest ignored). Empty when the value starts with no number or the
    // number does not fit: the two cases std::stof and std::stoi throw for.
    std::optional<float> getFloat(const std::string &section, const std::string &key, float def) const;
    std::optional<std::int32_t> getInt(const std::string &section, const std::string &key, std::int32_t def) const;

private:
    const IniEntry *entry(const std::string &section, const std::string &key) const;

    std::string m_path;
    std::map<std::string, IniSection> m_sections;
};

// The conversions the store and the text reader share, always in the "C" locale: a host
// program's locale must not change how a file reads.
TARVOCAL_EXPORT std::optional<float> parseFloatPrefix(const std::string &text);
TARVOCAL_EXPORT std::optional<std::int32_t> parseIntPrefix(const std::string &text);
// Like atof: the leading number, 0 when there is none.
TARVOCAL_EXPORT double parseDoubleOrZero(const std::string &text);

} // namespace tarvocal
