#pragma once

// Whole-file access through memory mapping. ro_mmfile maps an existing file read-only and
// serves it as one block and as lines that point into the mapping; wo_mmfile creates a file
// of a size fixed in advance and copies data into it. Pointers from data() and readLine stay
// valid until the mapping is released. An object is used by one thread at a time.
//
// Linux has no deny-write sharing: another process may change or truncate a mapped file, and
// a reader then sees the change or faults.

#include "utils_export.h"
#include "utils/functional/SdkError.h"
#include "utils/string/codec.h"

#include <cstdint>
#include <memory>

namespace boost::iostreams {
class mapped_file_source;
class mapped_file_sink;
} // namespace boost::iostreams

namespace utils {

class path;

class UTILS_EXPORT ro_mmfile
{
public:
    ro_mmfile();
    ro_mmfile(const path &file, std::uint64_t offset, std::uint64_t length, char separator = '\n');
    // Carries the separator along.
    ro_mmfile(ro_mmfile &&other) noexcept;
    // Keeps this object's own separator.
    ro_mmfile &operator=(ro_mmfile &&other) noexcept;
    ro_mmfile(const ro_mmfile &) = delete;
    ro_mmfile &operator=(const ro_mmfile &) = delete;
    ~ro_mmfile();

    void setSeperator(char separator);
    // Maps the whole file: offset and length are accepted and not used. A failed open keeps
    // the mapping held before.
    SdkError open(const path &file, std::uint64_t offset, std::uint64_t length);
    bool isOpen() const;
    std::uint64_t size() const;
    const char *data() const;
    void setReadAtBegin();
    bool isEOF() const;
    // Separators in the whole mapping, plus one when the last byte is none.
    std::uint64_t lineCount() const;
    // The next line inside the mapping, not copied and not terminated; with the LF separator
    // the CR of a CR LF pair is not part of it.
    SdkError readLine(const char *&line, std::uint64_t &length);
    void close();

private:
    std::unique_ptr<boost::iostreams::mapped_file_source> m_mapping;
    const char *m_position = nullptr;
    // One past the last mapped byte, kept so that a line read asks the mapping nothing.
    const char *m_end = nullptr;
    char m_separator = '\n';
};

class UTILS_EXPORT wo_mmfile
{
public:
    wo_mmfile();
    wo_mmfile(const path &file, std::uint64_t size);
    wo_mmfile(wo_mmfile &&other) noexcept;
    wo_mmfile &operator=(wo_mmfile &&other) noexcept;
    wo_mmfile(const wo_mmfile &) = delete;
    wo_mmfile &operator=(const wo_mmfile &) = delete;
    ~wo_mmfile();

    // size > 0 creates or replaces the file with size zero bytes, its blocks reserved up
    // front so that a full disk fails here and not on a later write. size 0 maps an existing
    // file as it is, with a mapped length of 0.
    SdkError open(const path &file, std::uint64_t size);
    bool isOpen() const;
    std::uint64_t size() const;
    // Null without a mapping.
    char *data() const;
    SdkError write(const char *src, std::uint64_t len);
    SdkError write(const char *src, std::uint64_t len, std::uint64_t pos);
    // Changed pages reach the file through the system's write-back.
    void close();

private:
    std::unique_ptr<boost::iostreams::mapped_file_sink> m_mapping;
    // The length writes may use: the mapping's, or 0 for a file mapped as it is.
    std::uint64_t m_length = 0;
};

// Maps the file and guesses its encoding; the count has no effect. Unknown when the file
// cannot be mapped.
UTILS_EXPORT CodecType encodeDetect(const path &file, std::uint64_t count);

} // namespace utils
