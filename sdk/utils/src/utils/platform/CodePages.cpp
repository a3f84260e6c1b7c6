#include "utils/platform/CodePages.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

namespace utils::platform {

namespace {

struct TablePage
{
    std::uint32_t codePage;
    const char *charset;  // null: "CP<n>"
    const char *name;
};

// The pages offered for listing, each with the iconv charset when that is not "CP<n>".
constexpr TablePage kPages[] = {
    {437, nullptr, "437 (OEM - United States)"},
    {850, nullptr, "850 (OEM - Multilingual Latin I)"},
    {866, nullptr, "866 (OEM - Russian)"},
    {874, nullptr, "874 (ANSI/OEM - Thai)"},
    {932, nullptr, "932 (ANSI/OEM - Japanese Shift-JIS)"},
    {936, nullptr, "936 (ANSI/OEM - Simplified Chinese GBK)"},
    {949, nullptr, "949 (ANSI/OEM - Korean)"},
    {950, nullptr, "950 (ANSI/OEM - Traditional Chinese Big5)"},
    {kUtf16LECodePage, "UTF-16LE", "1200 (Unicode UTF-16, little endian)"},
    {kUtf16BECodePage, "UTF-16BE", "1201 (Unicode UTF-16, big endian)"},
    {1250, nullptr, "1250 (ANSI - Central Europe)"},
    {1251, nullptr, "1251 (ANSI - Cyrillic)"},
    {1252, nullptr, "1252 (ANSI - Latin I)"},
    {1253, nullptr, "1253 (ANSI - Greek)"},
    {1254, nullptr, "1254 (ANSI - Turkish)"},
    {1255, nullptr, "1255 (ANSI - Hebrew)"},
    {1256, nullptr, "1256 (ANSI - Arabic)"},
    {1257, nullptr, "1257 (ANSI - Baltic)"},
    {1258, nullptr, "1258 (ANSI/OEM - Viet Nam)"},
    {20127, "ASCII", "20127 (US-ASCII)"},
    {20932, "EUC-JP", "20932 (JIS X 0208-1990 & 0212-1990)"},
    {28591, "ISO-8859-1", "28591 (ISO 8859-1 Latin I)"},
    {28592, "ISO-8859-2", "28592 (ISO 8859-2 Central Europe)"},
    {28595, "ISO-8859-5", "28595 (ISO 8859-5 Cyrillic)"},
    {28597, "ISO-8859-7", "28597 (ISO 8859-7 Greek)"},
    {28605, "ISO-8859-15", "28605 (ISO 8859-15 Latin 9)"},
    {54936, "GB18030", "54936 (GB18030 Simplified Chinese)"},
    {kUtf8CodePage, "UTF-8", "65001 (UTF-8)"},
};

constexpr char16_t kReplacementCharacter = u'\uFFFD';
constexpr char kDefaultCharacter = '?';
constexpr std::size_t kChunkSize = 1024;

const TablePage *tablePage(std::uint32_t codePage)
{
    for (const TablePage &page : kPages) {
        if (page.codePage == codePage)
            return &page;
    }
    return nullptr;
}

// 0: not set, the C library's codeset decides.
std::atomic<std::uint32_t> g_ansiCodePage{0};

std::uint32_t codePageOfCodeset(const char *codeset)
{
    if (codeset == nullptr || ::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "UTF8") == 0)
        return kUtf8CodePage;
    if (::strncasecmp(codeset, "CP", 2) == 0) {
        char *end = nullptr;
        const unsigned long number = std::strtoul(codeset + 2, &end, 10);
        if (end != codeset + 2 && *end == '\0')
            return static_cast<std::uint32_t>(number);
    }
    // glibc's name of plain ASCII, the "C" locale's codeset.
    if (::strcasecmp(codeset, "ANSI_X3.4-1968") == 0)
        return 20127;
    for (const TablePage &page : kPages) {
        if (page.charset != nullptr && ::strcasecmp(page.charset, codeset) == 0)
            return page.codePage;
    }
    return kUtf8CodePage;
}

bool opens(const std::string &charset)
{
    iconv_t cd = ::iconv_open("UTF-16LE", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    ::iconv_close(cd);
    return true;
}

// Runs the whole input through iconv. onBad is given the output and answers how many input
// bytes to skip for a byte sequence the converter refuses (or that is cut short at the end).
template<typename OnBad>
bool convert(const std::string &to, const std::string &from, const char *src, std::size_t len, std::string &out,
             OnBad onBad)
{
    iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    char *in = const_cast<char *>(src);
    std::size_t inLeft = len;
    char chunk[kChunkSize];
    while (inLeft > 0) {
        char *outPtr = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t done = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
        if (done != static_cast<std::size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        if (error != EILSEQ && error != EINVAL)
            break;
        const std::size_t skip = std::min(inLeft, onBad(out));
        in += skip;
        inLeft -= skip;
    }
    // Flush a stateful encoding's shift back to its initial state.
    char *outPtr = chunk;
    std::size_t outLeft = sizeof chunk;
    ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
    ::iconv_close(cd);
    return true;
}

} // namespace

std::uint32_t ansiCodePage()
{
    const std::uint32_t set = g_ansiCodePage.load(std::memory_order_relaxed);
    return set != 0 ? set : codePageOfCodeset(::nl_langinfo(CODESET));
}

void setAnsiCodePage(std::uint32_t codePage)
{
    g_ansiCodePage.store(codePage, std::memory_order_relaxed);
}

std::string codePageCharset(std::uint32_t codePage)
{
    if (codePage == kAnsiCodePage)
        codePage = ansiCodePage();
    const TablePage *page = tablePage(codePage);
    if (page != nullptr && page->charset != nullptr)
        return page->charset;
    return "CP" + std::to_string(codePage);
}

std::vector<CodePageEntry> supportedCodePages()
{
    std::vector<CodePageEntry> pages;
    for (const TablePage &page : kPages) {
        if (opens(codePageCharset(page.codePage)))
            pages.push_back({page.codePage, page.name});
    }
    return pages;
}

bool codePageDisplayName(std::uint32_t codePage, std::string &name)
{
    const TablePage *page = tablePage(codePage);
    if (page == nullptr || !opens(codePageCharset(codePage)))
        return false;
    name = page->name;
    return true;
}

std::size_t multiByteToWide(std::uint32_t codePage, const char *src, std::size_t len, char16_t *dst,
                            std::size_t dstLen)
{
    if (src == nullptr || len == 0)
        return 0;
    std::string units;
    const bool converted = convert("UTF-16LE", codePageCharset(codePage), src, len, units, [](std::string &out) {
        out.push_back(static_cast<char>(kReplacementCharacter & 0xFF));
        out.push_back(static_cast<char>(kReplacementCharacter >> 8));
        return std::size_t{1};
    });
    if (!converted)
        return 0;
    const std::size_t count = units.size() / 2;
    if (dst == nullptr)
        return count;
    const std::size_t written = std::min(count, dstLen);
    for (std::size_t i = 0; i < written; ++i)
        dst[i] = static_cast<char16_t>(static_cast<unsigned char>(units[2 * i])
                                       | static_cast<unsigned char>(units[2 * i + 1]) << 8);
    return written;
}

std::size_t wideToMultiByte(std::uint32_t codePage, const char16_t *src, std::size_t len, char *dst,
                            std::size_t dstLen)
{
    if (src == nullptr || len == 0)
        return 0;
    std::string bytes(2 * len, '\0');
    for (std::size_t i = 0; i < len; ++i) {
        bytes[2 * i] = static_cast<char>(src[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(src[i] >> 8);
    }
    std::string text;
    const char *base = bytes.data();
    const bool converted = convert(codePageCharset(codePage), "UTF-16LE", base, bytes.size(), text,
                                   [](std::string &out) {
                                       out.push_back(kDefaultCharacter);
                                       // One UTF-16 unit; a pair that cannot be carried gives
                                       // one '?' per unit.
                                       return std::size_t{2};
                                   });
    if (!converted)
        return 0;
    if (dst == nullptr)
        return text.size();
    const std::size_t written = std::min(text.size(), dstLen);
    std::memcpy(dst, text.data(), written);
    return written;
}

} // namespace utils::platform
