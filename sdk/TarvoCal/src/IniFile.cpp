/*
 * Reads an INI file into sections of key and value entries and answers typed lookups on them. The
 * load step splits the text line by line, and the getters find an entry and pass its text to the
 * prefix parsers. A missing key gives the caller's default, while a present value that does not
 * parse gives nullopt, so callers can tell the two cases apart. Numbers are parsed in the C
 * locale, so the decimal mark is a point whatever locale the process runs in.
 */
#include "TarvoCal/IniFile.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <locale.h>

namespace tarvocal {

namespace {

constexpr char kCommentMark = ';';
constexpr char kSectionMark = '[';
constexpr char kKeyValueMark = '=';

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

} // namespace

std::optional<float> parseFloatPrefix(const std::string &text)
{
    const char *begin = text.c_str();
    char *end = nullptr;
    errno = 0;
    const float v = strtof_l(begin, &end, cLocale());
    // Text after the number is ignored, so "12.5mm" gives 12.5. Empty or non-numeric text leaves
    // end at begin and is rejected, as is a value outside the float range.
    if (end == begin || errno == ERANGE) return std::nullopt;
    return v;
}

std::optional<std::int32_t> parseIntPrefix(const std::string &text)
{
    const char *begin = text.c_str();
    char *end = nullptr;
    errno = 0;
    const long v = strtol_l(begin, &end, 10, cLocale());
    if (end == begin || errno == ERANGE) return std::nullopt;
    // Where long has 64 bits, 3000000000 parses without ERANGE and has to be stopped here before
    // the narrowing cast.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(v);
}

double parseDoubleOrZero(const std::string &text)
{
    const char *begin = text.c_str();
    char *end = nullptr;
    const double v = strtod_l(begin, &end, cLocale());
    return end == begin ? 0.0 : v;
}

bool IniFile::load(const std::string &path)
{
    clear();
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened still reports success and reads as one without sections, so
    // lookups fall back to their defaults.
    if (!in) return true;
    int index = 0;
    IniSection *current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        // A line ends at the line feed; the carriage return of a CR LF pair is not part of it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == kCommentMark) continue;
        // "[Cal3]" gives the name Cal3, but a trailing space, as in "[Cal3] ", gives "Cal3]".
        if (line.front() == kSectionMark) {
            while (!line.empty() && line.back() == '\r') line.pop_back();
            // The name runs up to the last character, whatever that is.
            const std::string name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
            IniSection fresh;
            fresh.index = index++;
            fresh.name = name;
            // A repeated section replaces the earlier one with all its entries, the opposite of
            // the rule for repeated keys.
            current = &(m_sections[name] = std::move(fresh));
            continue;
        }
        // Entries ahead of the first section header belong nowhere and are dropped.
        if (!current) continue;
        const std::size_t mark = line.find(kKeyValueMark);
        IniEntry e;
        // The split is at the first mark and nothing is trimmed: "a=b=c" gives key "a" and value
        // "b=c". A line without a mark serves as both key and value.
        e.key = mark == std::string::npos ? line : line.substr(0, mark);
        e.value = mark == std::string::npos ? line : line.substr(mark + 1);
        e.index = index++;
        // The first of a repeated key stands.
        current->entries.try_emplace(e.key, std::move(e));
    }
    return true;
}

const IniSection *IniFile::section(const std::string &name) const
{
    const auto it = m_sections.find(name);
    return it == m_sections.end() ? nullptr : &it->second;
}

const IniEntry *IniFile::entry(const std::string &sectionName, const std::string &key) const
{
    const IniSection *s = section(sectionName);
    if (!s) return nullptr;
    const auto it = s->entries.find(key);
    return it == s->entries.end() ? nullptr : &it->second;
}

std::string IniFile::getString(const std::string &sectionName, const std::string &key, const std::string &def) const
{
    const IniEntry *e = entry(sectionName, key);
    return e ? e->value : def;
}

std::optional<float> IniFile::getFloat(const std::string &sectionName, const std::string &key, float def) const
{
    const IniEntry *e = entry(sectionName, key);
    return e ? parseFloatPrefix(e->value) : std::optional<float>(def);
}

std::optional<std::int32_t> IniFile::getInt(const std::string &sectionName, const std::string &key,
                                            std::int32_t def) const
{
    const IniEntry *e = entry(sectionName, key);
    return e ? parseIntPrefix(e->value) : std::optional<std::int32_t>(def);
}

} // namespace tarvocal
