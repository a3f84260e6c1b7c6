#pragma once

// Text helpers the whole SDK shares: bounded formatting and parsing that never cut or overrun
// silently, comparisons with a case option, bounded copies, search and counting, hexadecimal
// dumps, a wildcard matcher and the folder and file-name parts of a path. No state is kept;
// every function may run on any thread.

#include "utils_export.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace utils {

// A (pointer, length) length with all bits set: the text runs to its terminator.
constexpr std::size_t kTerminatedLength = static_cast<std::size_t>(-1);

// Case mapping in the process's global locale; the length never changes.
UTILS_EXPORT std::string &toLower(std::string &text);
UTILS_EXPORT std::string toLower(const std::string &text);
UTILS_EXPORT std::string &toUpper(std::string &text);
UTILS_EXPORT std::string toUpper(const std::string &text);
// UTF-16 twins, unit by unit through the C library's wide case mapping.
UTILS_EXPORT std::u16string &toLower(std::u16string &text);
UTILS_EXPORT std::u16string toLower(const std::u16string &text);
UTILS_EXPORT std::u16string &toUpper(std::u16string &text);
UTILS_EXPORT std::u16string toUpper(const std::u16string &text);

// In every output function a format with a conversion the C standard does not define, %n or
// a positional argument ("%1$d") is an error (-1), and nothing is written.
UTILS_EXPORT int vfprintf(std::FILE *stream, const char *format, va_list args);
UTILS_EXPORT int fprintf(std::FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Scanning where each %s, %c and %[ takes its buffer size (unsigned 32-bit, counting the
// terminator of %s and %[) right after its pointer. A field that does not fit ends the scan
// with that buffer left empty. Answers the fields assigned, or EOF when the input ends
// before the first conversion.
UTILS_EXPORT int vsscanf(const char *input, const char *format, va_list args);
UTILS_EXPORT int sscanf(const char *input, const char *format, ...);

// The units the formatted text needs, without terminator; -1 on error.
UTILS_EXPORT int vscprintf(const char *format, va_list args);
UTILS_EXPORT int scprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// size counts the terminator. A text that does not fit whole is an error (-1) and leaves the
// buffer empty: the output is never cut.
UTILS_EXPORT int vsprintf(char *buffer, std::size_t size, const char *format, va_list args);
UTILS_EXPORT int sprintf(char *buffer, std::size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));

// The formatted text, measured first; empty when it would be empty or on error.
UTILS_EXPORT std::string format(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The UTF-16 twins of the formatting family. In a wide format %s and %c take UTF-16 text
// (char16_t pointers and units, with or without 'l'); widths and precisions count units.
// Narrow text (%hs, %S, %hc, %C) is refused as an invalid format, and so are, in output, the
// same conversions the narrow output functions refuse.
UTILS_EXPORT int vswscanf(const char16_t *input, const char16_t *format, va_list args);
UTILS_EXPORT int swscanf(const char16_t *input, const char16_t *format, ...);
UTILS_EXPORT int vscwprintf(const char16_t *format, va_list args);
UTILS_EXPORT int scwprintf(const char16_t *format, ...);
UTILS_EXPORT int vswprintf(char16_t *buffer, std::size_t size, const char16_t *format, va_list args);
UTILS_EXPORT int swprintf(char16_t *buffer, std::size_t size, const char16_t *format, ...);
UTILS_EXPORT std::u16string format(const char16_t *format, ...);

// -1, 0 or 1, units compared as unsigned.
UTILS_EXPORT int strcmp(const char *a, const char *b);
// caseSensitive false compares without case.
UTILS_EXPORT int strncmp(const char *a, const char *b, std::size_t n, bool caseSensitive);
// Copies at most maxCount units of src and terminates; leaves dst empty when that needs more
// than dstSize - 1 units, except that maxCount kTerminatedLength copies what fits.
UTILS_EXPORT char *strncpy(char *dst, std::size_t dstSize, const char *src, std::size_t maxCount);
UTILS_EXPORT int wcscmp(const char16_t *a, const char16_t *b);
UTILS_EXPORT int wcsncmp(const char16_t *a, const char16_t *b, std::size_t n, bool caseSensitive);
UTILS_EXPORT char16_t *wcsncpy(char16_t *dst, std::size_t dstSize, const char16_t *src, std::size_t maxCount);

// The first occurrence of needle, or null when either is empty or it does not occur.
UTILS_EXPORT const char *find(const char *data, std::size_t len, const char *needle, std::size_t needleLen);
UTILS_EXPORT const char16_t *find(const char16_t *data, std::size_t len, const char16_t *needle,
                                  std::size_t needleLen);
UTILS_EXPORT std::size_t count(const char *data, std::size_t len, char ch);
UTILS_EXPORT std::size_t count(const char16_t *data, std::size_t len, char16_t ch);
// Non-overlapping occurrences found from the left.
UTILS_EXPORT std::size_t count(const char *data, std::size_t len, const char *needle, std::size_t needleLen);
UTILS_EXPORT std::size_t count(const char16_t *data, std::size_t len, const char16_t *needle,
                               std::size_t needleLen);

// Two upper-case digits a byte, one separator between bytes.
UTILS_EXPORT std::string dumpToHexString(const void *data, std::size_t len, char separator);
// Digit pairs back to bytes; a pair with a non-digit is dropped whole, a lone last digit too.
UTILS_EXPORT std::vector<std::uint8_t> dumpFromHexString(const char *text, std::size_t len);

// Whole-text wildcard match: *, ?, [set], [^set], ranges and \ escapes. ignoreCase folds
// through the C library's lower-casing, narrow units taken as signed bytes.
UTILS_EXPORT bool stringPatternMatch(const char *pattern, std::size_t patternLen, const char *text,
                                     std::size_t textLen, bool ignoreCase);
UTILS_EXPORT bool stringPatternMatch(const char16_t *pattern, std::size_t patternLen, const char16_t *text,
                                     std::size_t textLen, bool ignoreCase);

UTILS_EXPORT bool startWith(const char *text, std::size_t textLen, const char *prefix, std::size_t prefixLen,
                            bool caseSensitive);
UTILS_EXPORT bool endWith(const char *text, std::size_t textLen, const char *suffix, std::size_t suffixLen,
                          bool caseSensitive);

UTILS_EXPORT bool startWith(const char16_t *text, std::size_t textLen, const char16_t *prefix,
                            std::size_t prefixLen, bool caseSensitive);
UTILS_EXPORT bool endWith(const char16_t *text, std::size_t textLen, const char16_t *suffix,
                          std::size_t suffixLen, bool caseSensitive);

// Paths split at '\' and '/'; len may be kTerminatedLength. The folder keeps its last separator.
UTILS_EXPORT std::string extractFolderFromPath(const char *path, std::size_t len);
// In place: cuts the buffer after the folder part and returns it (a static empty text for an
// empty path).
UTILS_EXPORT char *extractFolderFromPath(char *path, std::size_t len);
UTILS_EXPORT std::string extractFilenameFromPath(const char *path, std::size_t len);
UTILS_EXPORT std::u16string extractFolderFromPath(const char16_t *path, std::size_t len);
UTILS_EXPORT char16_t *extractFolderFromPath(char16_t *path, std::size_t len);
UTILS_EXPORT std::u16string extractFilenameFromPath(const char16_t *path, std::size_t len);

// The current local time through TimeDate::format, cut to size - 1 characters and
// terminated; answers the characters stored (0, and nothing written, when size is 0).
UTILS_EXPORT std::size_t getCurrentTimeString(char *dst, std::size_t size, const char *format);

// The code point of the UTF-8 letter that starts at pos; pos is left on its last byte. At the
// end of the data or on a broken sequence: 0, pos unchanged.
UTILS_EXPORT std::uint64_t getUTF8Letter(const char *data, std::size_t len, std::size_t &pos);

} // namespace utils
