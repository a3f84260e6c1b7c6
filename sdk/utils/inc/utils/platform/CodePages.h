#pragma once

// The platform's code pages, standing in for the system's national-language services: a code
// page number names an iconv charset ("CP<n>", with UTF-8 for 65001 and UTF-16 for 1200 and
// 1201), the list of pages is this file's own table of those iconv can convert, and the
// system ANSI page is a setting of this process. Any thread may call these.

#include "utils_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace utils::platform {

// The system ANSI code page in a conversion call.
constexpr std::uint32_t kAnsiCodePage = 0;
constexpr std::uint32_t kUtf8CodePage = 65001;
constexpr std::uint32_t kUtf16LECodePage = 1200;
constexpr std::uint32_t kUtf16BECodePage = 1201;

struct CodePageEntry
{
    std::uint32_t codePage;
    const char *name;  // the display name
};

// The ANSI page: by default the one of the C library's codeset (65001 for UTF-8); a test or
// the program may set another. 0 goes back to the default.
UTILS_EXPORT std::uint32_t ansiCodePage();
UTILS_EXPORT void setAnsiCodePage(std::uint32_t codePage);

// The iconv charset of a code page (kAnsiCodePage: of the ANSI page).
UTILS_EXPORT std::string codePageCharset(std::uint32_t codePage);

// The table's pages whose charset iconv opens, in the table's order.
UTILS_EXPORT std::vector<CodePageEntry> supportedCodePages();
// The display name of a page of the table that iconv opens; false for any other.
UTILS_EXPORT bool codePageDisplayName(std::uint32_t codePage, std::string &name);

// As the system's conversions without flags: bytes that do not decode become U+FFFD, units the
// page cannot carry become '?'. With a null dst they answer the length needed; otherwise the
// length written, at most dstLen. 0 when the page cannot be converted (or the text is empty).
UTILS_EXPORT std::size_t multiByteToWide(std::uint32_t codePage, const char *src, std::size_t len, char16_t *dst,
                                         std::size_t dstLen);
UTILS_EXPORT std::size_t wideToMultiByte(std::uint32_t codePage, const char16_t *src, std::size_t len, char *dst,
                                         std::size_t dstLen);

} // namespace utils::platform
