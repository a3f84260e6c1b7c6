#pragma once

// Text between UTF-8, UTF-16, code pages and a few named charsets, and the guess of a
// buffer's encoding. The SDK's narrow text is UTF-8 and its wide text UTF-16; every crossing
// goes through here. Conversions keep no state and may run on any thread; the code-page list
// is filled and emptied only while the library starts or stops.

#include "utils_export.h"
#include "utils/functional/SdkError.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace utils {

// Selects a charset by its row in the codec's name table.
enum class CodecType : std::uint8_t {
    GBK = 0,
    UTF8 = 1,
    BIG5 = 2,
    ShiftJIS = 3,
    EUCKR = 4,
    UTF16LE = 5,
    UTF16BE = 6,
    // The codec's own single-byte table of Arabic-script letters; it has no charset name.
    ArabicTable = 7,
    Unknown = 255,
};

// A leading UTF-8 byte-order mark answers true; otherwise every sequence must be complete and
// its following bytes have the high bit set (five- and six-byte sequences count).
UTILS_EXPORT bool isUTF8String(const unsigned char *data, std::size_t len);
// UTF16LE or UTF16BE by a byte-order mark, UTF8, or Unknown.
UTILS_EXPORT CodecType encodeDetect(const unsigned char *data, std::size_t len);

namespace codec {

struct CodePageInfo
{
    std::uint32_t codePage = 0;
    std::string name;  // UTF-8
};

// The charset name of a type 0-7; null for any other.
UTILS_EXPORT const char *charsetName(CodecType type);

// Appends every code page the platform can convert to the list (without emptying it first).
UTILS_EXPORT SdkError load();
UTILS_EXPORT void unload();
// Warns when the list is empty, and answers it anyway.
UTILS_EXPORT std::vector<CodePageInfo> getAllCodePage();

// Each changes out only when it answers Success. A code page the platform cannot convert
// answers InvalidArgument.
UTILS_EXPORT SdkError codePage2Unicode(std::uint32_t codePage, const std::string &src, std::u16string &out);
UTILS_EXPORT SdkError codePage2Utf8(std::uint32_t codePage, const std::string &src, std::string &out);
UTILS_EXPORT SdkError unicode2CodePage(const std::u16string &src, std::string &out, std::uint32_t codePage);
UTILS_EXPORT SdkError utf82CodePage(const std::string &src, std::string &out, std::uint32_t codePage);

// Through the system ANSI code page; empty on any failure.
UTILS_EXPORT std::u16string ansi2Unicode(const char *data, std::size_t len);
UTILS_EXPORT std::string ansi2Utf8(const char *data, std::size_t len);
UTILS_EXPORT std::string unicode2ANSI(const char16_t *data, std::size_t len);
UTILS_EXPORT std::string utf82ANSI(const char *data, std::size_t len);

// Named charsets: a character the charset cannot carry is left out. A charset the converter
// does not know answers InvalidArgument, any other failure Failed; each failure is logged with
// a dump of the input.
UTILS_EXPORT SdkError toUtf8(const char *data, std::size_t len, CodecType type, std::string &out);
UTILS_EXPORT SdkError toUnicode(const char *data, std::size_t len, CodecType type, std::u16string &out);
UTILS_EXPORT SdkError fromUtf8(const char *data, std::size_t len, CodecType type, std::string &out);
UTILS_EXPORT SdkError fromUnicode(const char16_t *data, std::size_t len, CodecType type, std::string &out);
UTILS_EXPORT SdkError gbk2Utf8(const char *data, std::size_t len, std::string &out);
UTILS_EXPORT SdkError utf82Gbk(const char *data, std::size_t len, std::string &out);
UTILS_EXPORT SdkError gbk2Unicode(const char *data, std::size_t len, std::u16string &out);
UTILS_EXPORT SdkError unicode2Gbk(const char16_t *data, std::size_t len, std::string &out);

// UTF-16 and UTF-8 into each other; broken units and sequences are dropped.
UTILS_EXPORT SdkError unicode2Utf8(const char16_t *data, std::size_t len, std::string &out);
UTILS_EXPORT SdkError utf82Unicode(const char *data, std::size_t len, std::u16string &out);

namespace internals {
// As the public forms, but silent, and every type 0-7 goes to the converter by its name.
UTILS_EXPORT SdkError toUnicode(const char *data, std::size_t len, CodecType type, std::u16string &out);
UTILS_EXPORT SdkError fromUnicode(const char16_t *data, std::size_t len, CodecType type, std::string &out);
} // namespace internals

} // namespace codec
} // namespace utils
