#pragma once

// Stream files opened in one of six modes, read in blocks or by line, or written in blocks
// with a flush after each write; every failure is a result code, nothing throws or logs.
// utils::file moves bytes; utils::wfile moves UTF-16 units and keeps the file in UTF-8.
// An object is used by one thread at a time.

#include "utils_export.h"
#include "utils/functional/SdkError.h"

#include <cstdint>
#include <string>

namespace utils {

class path;

enum class FileMode : std::uint8_t {
    Read = 1,
    Write = 2,
    Append = 3,
    // Text modes: a CR LF pair reads as LF; LF is written as LF.
    ReadText = 129,
    WriteText = 130,
    AppendText = 131,
};

enum class FilePosition : std::uint8_t {
    Begin = 0,
    Current = 1,
    End = 2,
};

template<typename Char>
struct fileImplEx;

class UTILS_EXPORT file
{
public:
    file();
    file(const path &name, FileMode mode, char separator = '\n');
    file(file &&other) noexcept;
    file &operator=(file &&other) noexcept;
    file(const file &) = delete;
    file &operator=(const file &) = delete;
    ~file();

    void close();
    // Only while closed; ignored while open.
    void setSeperator(char separator);
    SdkError open(const path &name, FileMode mode);
    bool isOpen() const;
    std::uint64_t size() const;
    bool isEOF() const;
    void setReadAtBegin();
    void seek(std::int64_t offset, FilePosition origin);
    // All bits set while closed or when the stream cannot tell.
    std::uint64_t tell() const;
    // Separators from the read position to the end, plus one.
    std::uint64_t lineCount() const;
    SdkError read(char *buffer, std::uint64_t &len);
    SdkError readLine(std::string &line);
    SdkError write(const char *data, std::uint64_t len);
    SdkError write(char c);

private:
    fileImplEx<char> *m_impl = nullptr;
    char m_separator = '\n';
};

class UTILS_EXPORT wfile
{
public:
    wfile();
    wfile(const path &name, FileMode mode, char16_t separator = u'\n');
    wfile(wfile &&other) noexcept;
    wfile &operator=(wfile &&other) noexcept;
    wfile(const wfile &) = delete;
    wfile &operator=(const wfile &) = delete;
    ~wfile();

    void close();
    void setSeperator(char16_t separator);
    SdkError open(const path &name, FileMode mode);
    bool isOpen() const;
    // Read modes: the file's length in bytes; write modes: the units written.
    std::uint64_t size() const;
    bool isEOF() const;
    void setReadAtBegin();
    std::uint64_t lineCount() const;
    // len counts UTF-16 units.
    SdkError read(char16_t *buffer, std::uint64_t &len);
    SdkError readLine(std::u16string &line);
    // A lone surrogate fails the write: it has no UTF-8 form.
    SdkError write(const char16_t *data, std::uint64_t len);
    SdkError write(char16_t c);

private:
    fileImplEx<char16_t> *m_impl = nullptr;
    char16_t m_separator = u'\n';
};

} // namespace utils
