#include "utils/StringHelpers.h"


#include <boost/date_time/posix_time/posix_time.hpp>

#include <boost/algorithm/searching/boyer_moore.hpp>
#include <boost/algorithm/searching/knuth_morris_pratt.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>
#include <locale>
#include <sstream>
#include <strings.h>

namespace utils {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

template <typename Unit>
bool isSeparator(Unit unit)
{
    return unit == Unit('\\') || unit == Unit('/');
}

template <typename Unit>
std::size_t unitLength(const Unit *text)
{
    std::size_t n = 0;
    while (text[n] != Unit(0))
        ++n;
    return n;
}

template <typename Unit>
std::size_t pathLength(const Unit *path, std::size_t len)
{
    if (path == nullptr)
        return 0;
    return len == kTerminatedLength ? unitLength(path) : len;
}

// The end of the path with its trailing separators dropped, never before the first unit.
template <typename Unit>
std::size_t trimmedEnd(const Unit *path, std::size_t len)
{
    std::size_t end = len;
    while (end > 1 && isSeparator(path[end - 1]))
        --end;
    return end;
}

// Index just after the last separator before end, or 0 without one.
template <typename Unit>
std::size_t afterLastSeparator(const Unit *path, std::size_t end)
{
    for (std::size_t i = end; i > 0; --i) {
        if (isSeparator(path[i - 1]))
            return i;
    }
    return 0;
}

template <typename Unit>
std::basic_string<Unit> folderOf(const Unit *path, std::size_t len)
{
    len = pathLength(path, len);
    if (len == 0)
        return {};
    const std::size_t end = trimmedEnd(path, len);
    if (end == 1 && isSeparator(path[0]))
        return std::basic_string<Unit>(1, path[0]);
    return std::basic_string<Unit>(path, afterLastSeparator(path, end));
}

template <typename Unit>
Unit *cutToFolder(Unit *path, std::size_t len)
{
    static Unit empty[1] = {Unit(0)};
    len = pathLength(path, len);
    if (len == 0)
        return empty;
    const std::size_t end = trimmedEnd(path, len);
    if (end == 1 && isSeparator(path[0]))
        return path;
    path[afterLastSeparator(path, end)] = Unit(0);
    return path;
}

template <typename Unit>
std::basic_string<Unit> filenameOf(const Unit *path, std::size_t len)
{
    len = pathLength(path, len);
    if (len == 0)
        return {};
    const std::size_t end = trimmedEnd(path, len);
    if (end == 1 && isSeparator(path[0]))
        return {};
    const std::size_t begin = afterLastSeparator(path, end);
    return std::basic_string<Unit>(path + begin, end - begin);
}

char16_t foldWide(char16_t unit)
{
    return static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
}

char16_t raiseWide(char16_t unit)
{
    return static_cast<char16_t>(std::towupper(static_cast<wint_t>(unit)));
}

int hexValue(char unit)
{
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    if (unit >= 'A' && unit <= 'F')
        return unit - 'A' + 10;
    if (unit >= 'a' && unit <= 'f')
        return unit - 'a' + 10;
    return -1;
}

// How the matcher sees a unit: narrow units as signed bytes, wide ones as unsigned 16-bit.
struct NarrowUnits
{
    static int ordinal(char unit) { return static_cast<signed char>(unit); }
    // glibc's tables cover -128..255, so a negative signed byte is a valid argument here.
    static int fold(int value) { return std::tolower(value); }
};

struct WideUnits
{
    static int ordinal(char16_t unit) { return static_cast<std::uint16_t>(unit); }
    static int fold(int value) { return static_cast<int>(std::towlower(static_cast<wint_t>(value))); }
};

template <typename Unit, typename Units>
class PatternMatcher
{
public:
    PatternMatcher(const Unit *patternEnd, const Unit *textEnd, bool ignoreCase)
        : m_patternEnd(patternEnd), m_textEnd(textEnd), m_ignoreCase(ignoreCase)
    {
    }

    bool match(const Unit *p, const Unit *t) const
    {
        for (;;) {
            if (t == m_textEnd)
                return p == m_patternEnd;
            const int unit = Units::ordinal(*p);
            if (unit == '*') {
                while (p != m_patternEnd && *p == Unit('*'))
                    ++p;
                if (p == m_patternEnd)
                    return true;
                for (const Unit *from = t; from != m_textEnd; ++from) {
                    if (match(p, from))
                        return true;
                }
                return false;
            }
            if (unit == '?') {
                ++p;
            } else if (unit == '[') {
                if (!matchSet(p, Units::ordinal(*t)))
                    return false;
            } else {
                if (unit == '\\' && p + 1 != m_patternEnd)
                    ++p;
                if (!same(Units::ordinal(*p), Units::ordinal(*t)))
                    return false;
                ++p;
            }
            ++t;
            if (t == m_textEnd) {
                while (p != m_patternEnd && *p == Unit('*'))
                    ++p;
                return p == m_patternEnd;
            }
            if (p == m_patternEnd)
                return false;
        }
    }

private:
    bool same(int a, int b) const
    {
        return m_ignoreCase ? Units::fold(a) == Units::fold(b) : a == b;
    }

    // p stands on '['; leaves it past the set's ']' (or at the pattern's end).
    bool matchSet(const Unit *&p, int textUnit) const
    {
        ++p;
        bool negate = false;
        if (p != m_patternEnd && *p == Unit('^')) {
            negate = true;
            ++p;
        }
        bool matched = false;
        while (p != m_patternEnd && *p != Unit(']')) {
            if (*p == Unit('\\') && p + 1 != m_patternEnd) {
                ++p;
                matched = matched || Units::ordinal(*p) == textUnit;
                ++p;
            } else if (p + 1 != m_patternEnd && p[1] == Unit('-') && p + 2 != m_patternEnd) {
                int low = Units::ordinal(p[0]);
                int high = Units::ordinal(p[2]);
                if (low > high)
                    std::swap(low, high);
                int unit = textUnit;
                if (m_ignoreCase) {
                    low = Units::fold(low);
                    high = Units::fold(high);
                    unit = Units::fold(unit);
                }
                matched = matched || (low <= unit && unit <= high);
                p += 3;
            } else {
                matched = matched || same(Units::ordinal(*p), textUnit);
                ++p;
            }
        }
        if (p != m_patternEnd)
            ++p;
        return negate ? !matched : matched;
    }

    const Unit *m_patternEnd;
    const Unit *m_textEnd;
    bool m_ignoreCase;
};

template <typename Unit, typename Units>
bool patternMatch(const Unit *pattern, std::size_t patternLen, const Unit *text, std::size_t textLen, bool ignoreCase)
{
    if (patternLen == 0)
        return textLen == 0;
    if (pattern == nullptr || text == nullptr)
        return false;
    return PatternMatcher<Unit, Units>(pattern + patternLen, text + textLen, ignoreCase).match(pattern, text);
}

template <typename Unit, typename Search>
std::size_t countPattern(const Unit *data, std::size_t len, const Unit *needle, std::size_t needleLen)
{
    if (data == nullptr || needle == nullptr || len == 0 || needleLen == 0)
        return 0;
    const Search search(needle, needle + needleLen);
    std::size_t found = 0;
    const Unit *from = data;
    const Unit *end = data + len;
    for (;;) {
        const Unit *hit = search(from, end).first;
        if (hit == end)
            return found;
        ++found;
        from = hit + needleLen;
    }
}

template <typename Unit, typename Search>
const Unit *findPattern(const Unit *data, std::size_t len, const Unit *needle, std::size_t needleLen)
{
    if (data == nullptr || needle == nullptr || len == 0 || needleLen == 0 || needleLen > len)
        return nullptr;
    const Unit *hit = Search(needle, needle + needleLen)(data, data + len).first;
    return hit == data + len ? nullptr : hit;
}

using NarrowSearch = boost::algorithm::boyer_moore<const char *>;
using WideSearch = boost::algorithm::knuth_morris_pratt<const char16_t *>;

} // namespace

std::string &toLower(std::string &text)
{
    const std::locale global;
    std::use_facet<std::ctype<char>>(global).tolower(text.data(), text.data() + text.size());
    return text;
}

std::string toLower(const std::string &text)
{
    std::string copy = text;
    return toLower(copy);
}

std::string &toUpper(std::string &text)
{
    const std::locale global;
    std::use_facet<std::ctype<char>>(global).toupper(text.data(), text.data() + text.size());
    return text;
}

std::string toUpper(const std::string &text)
{
    std::string copy = text;
    return toUpper(copy);
}

int strcmp(const char *a, const char *b)
{
    const int order = std::strcmp(a, b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int strncmp(const char *a, const char *b, std::size_t n, bool caseSensitive)
{
    return caseSensitive ? std::strncmp(a, b, n) : ::strncasecmp(a, b, n);
}

char *strncpy(char *dst, std::size_t dstSize, const char *src, std::size_t maxCount)
{
    if (dst == nullptr || dstSize == 0)
        return dst;
    std::size_t length = src == nullptr ? 0 : ::strnlen(src, maxCount);
    if (length > dstSize - 1) {
        if (maxCount != kTerminatedLength) {
            dst[0] = '\0';
            return dst;
        }
        length = dstSize - 1;
    }
    if (length > 0)
        std::memmove(dst, src, length);
    dst[length] = '\0';
    return dst;
}

const char *find(const char *data, std::size_t len, const char *needle, std::size_t needleLen)
{
    return findPattern<char, NarrowSearch>(data, len, needle, needleLen);
}

const char16_t *find(const char16_t *data, std::size_t len, const char16_t *needle, std::size_t needleLen)
{
    return findPattern<char16_t, WideSearch>(data, len, needle, needleLen);
}

std::size_t count(const char *data, std::size_t len, char ch)
{
    return data == nullptr ? 0 : static_cast<std::size_t>(std::count(data, data + len, ch));
}

std::size_t count(const char16_t *data, std::size_t len, char16_t ch)
{
    return data == nullptr ? 0 : static_cast<std::size_t>(std::count(data, data + len, ch));
}

std::size_t count(const char *data, std::size_t len, const char *needle, std::size_t needleLen)
{
    return countPattern<char, NarrowSearch>(data, len, needle, needleLen);
}

std::size_t count(const char16_t *data, std::size_t len, const char16_t *needle, std::size_t needleLen)
{
    return countPattern<char16_t, WideSearch>(data, len, needle, needleLen);
}

std::string dumpToHexString(const void *data, std::size_t len, char separator)
{
    std::string text;
    if (data == nullptr || len == 0)
        return text;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    text.reserve(3 * len - 1);
    for (std::size_t i = 0; i < len; ++i) {
        if (i > 0)
            text.push_back(separator);
        text.push_back(kHexDigits[bytes[i] >> 4]);
        text.push_back(kHexDigits[bytes[i] & 0x0F]);
    }
    return text;
}

std::vector<std::uint8_t> dumpFromHexString(const char *text, std::size_t len)
{
    std::vector<std::uint8_t> bytes;
    if (text == nullptr)
        return bytes;
    bytes.reserve(len / 2);
    std::size_t pos = 0;
    while (pos < len) {
        const int high = hexValue(text[pos]);
        if (high < 0) {
            ++pos;
            continue;
        }
        if (pos + 1 >= len)
            break;
        const int low = hexValue(text[pos + 1]);
        if (low >= 0)
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        pos += 2;
    }
    bytes.shrink_to_fit();
    return bytes;
}

bool stringPatternMatch(const char *pattern, std::size_t patternLen, const char *text, std::size_t textLen,
                        bool ignoreCase)
{
    return patternMatch<char, NarrowUnits>(pattern, patternLen, text, textLen, ignoreCase);
}

bool stringPatternMatch(const char16_t *pattern, std::size_t patternLen, const char16_t *text, std::size_t textLen,
                        bool ignoreCase)
{
    return patternMatch<char16_t, WideUnits>(pattern, patternLen, text, textLen, ignoreCase);
}

bool startWith(const char *text, std::size_t textLen, const char *prefix, std::size_t prefixLen, bool caseSensitive)
{
    if (prefixLen > textLen)
        return false;
    if (prefixLen == 0)
        return true;
    return utils::strncmp(text, prefix, prefixLen, caseSensitive) == 0;
}

bool endWith(const char *text, std::size_t textLen, const char *suffix, std::size_t suffixLen, bool caseSensitive)
{
    if (suffixLen > textLen)
        return false;
    if (suffixLen == 0)
        return true;
    return utils::strncmp(text + textLen - suffixLen, suffix, suffixLen, caseSensitive) == 0;
}

std::string extractFolderFromPath(const char *path, std::size_t len)
{
    return folderOf(path, len);
}

char *extractFolderFromPath(char *path, std::size_t len)
{
    return cutToFolder(path, len);
}

std::string extractFilenameFromPath(const char *path, std::size_t len)
{
    return filenameOf(path, len);
}

std::u16string extractFolderFromPath(const char16_t *path, std::size_t len)
{
    return folderOf(path, len);
}

char16_t *extractFolderFromPath(char16_t *path, std::size_t len)
{
    return cutToFolder(path, len);
}

std::u16string extractFilenameFromPath(const char16_t *path, std::size_t len)
{
    return filenameOf(path, len);
}

std::u16string &toLower(std::u16string &text)
{
    std::transform(text.begin(), text.end(), text.begin(), foldWide);
    return text;
}

std::u16string toLower(const std::u16string &text)
{
    std::u16string copy = text;
    return toLower(copy);
}

std::u16string &toUpper(std::u16string &text)
{
    std::transform(text.begin(), text.end(), text.begin(), raiseWide);
    return text;
}

std::u16string toUpper(const std::u16string &text)
{
    std::u16string copy = text;
    return toUpper(copy);
}

int wcscmp(const char16_t *a, const char16_t *b)
{
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

int wcsncmp(const char16_t *a, const char16_t *b, std::size_t n, bool caseSensitive)
{
    for (std::size_t i = 0; i < n; ++i) {
        const int x = caseSensitive ? a[i] : foldWide(a[i]);
        const int y = caseSensitive ? b[i] : foldWide(b[i]);
        if (x != y)
            return x - y;
        if (a[i] == 0)
            return 0;
    }
    return 0;
}

char16_t *wcsncpy(char16_t *dst, std::size_t dstSize, const char16_t *src, std::size_t maxCount)
{
    if (dst == nullptr || dstSize == 0)
        return dst;
    std::size_t length = 0;
    while (src != nullptr && length < maxCount && src[length] != 0)
        ++length;
    if (length > dstSize - 1) {
        if (maxCount != kTerminatedLength) {
            dst[0] = 0;
            return dst;
        }
        length = dstSize - 1;
    }
    std::copy(src, src + length, dst);
    dst[length] = 0;
    return dst;
}

bool startWith(const char16_t *text, std::size_t textLen, const char16_t *prefix, std::size_t prefixLen,
               bool caseSensitive)
{
    if (prefixLen > textLen)
        return false;
    return prefixLen == 0 || utils::wcsncmp(text, prefix, prefixLen, caseSensitive) == 0;
}

bool endWith(const char16_t *text, std::size_t textLen, const char16_t *suffix, std::size_t suffixLen,
             bool caseSensitive)
{
    if (suffixLen > textLen)
        return false;
    return suffixLen == 0 || utils::wcsncmp(text + textLen - suffixLen, suffix, suffixLen, caseSensitive) == 0;
}

std::size_t getCurrentTimeString(char *dst, std::size_t size, const char *format)
{
    if (dst == nullptr || size == 0)
        return 0;
    // Every log line asks for this, and the facet's output costs several times the clock, so
    // each thread keeps, for its last format, the facet and the text of the current second.
    // Only the fractional seconds (%f) change within a second: the text is rendered once a
    // second with a mark in their place, and the digits are put in on every call. A format
    // with any token that changes within a second otherwise goes through the facet each time,
    // and so does one with "%%": the facet finds its own tokens (%f, %s...) as plain
    // substrings, so "%%f" is not the literal it reads as.
    // Either way the text is what TimeDate().format(format) gives.
    constexpr char kMark = '\x1F';
    struct FormatCache
    {
        std::string format;
        std::ostringstream stream;
        bool ready = false;
        bool bySecond = false;
        boost::posix_time::ptime second;
        std::string text;
    };
    thread_local FormatCache cache;
    const char *wanted = format == nullptr ? "" : format;
    if (!cache.ready || cache.format != wanted) {
        cache.format = wanted;
        std::string marked;
        cache.bySecond = cache.format.find(kMark) == std::string::npos && cache.format.find("%%") == std::string::npos;
        for (std::size_t i = 0; cache.bySecond && i < cache.format.size(); ++i) {
            if (cache.format[i] != '%') {
                marked.push_back(cache.format[i]);
                continue;
            }
            const char token = i + 1 < cache.format.size() ? cache.format[i + 1] : '\0';
            if (token == 'f')
                marked.push_back(kMark);
            else if (token != '\0' && std::strchr("aAbBcCdDeghHIjmMnprRStTuUVwWxXyY", token) != nullptr)
                marked.append(cache.format, i, 2);
            else
                cache.bySecond = false;
            ++i;
        }
        cache.stream.imbue(std::locale(std::locale::classic(),
                                       new boost::posix_time::time_facet(cache.bySecond ? marked.c_str() : wanted)));
        cache.second = boost::posix_time::ptime();
        cache.ready = true;
    }
    const boost::posix_time::ptime now = boost::posix_time::microsec_clock::local_time();
    if (!cache.bySecond || now.is_special()) {
        cache.stream.str(std::string());
        cache.stream.clear();
        cache.stream << now;
        const std::string text = cache.stream.str();
        const std::size_t length = std::min(text.size(), size - 1);
        std::memcpy(dst, text.data(), length);
        dst[length] = '\0';
        return length;
    }
    const boost::posix_time::time_duration sinceMidnight = now.time_of_day();
    const boost::posix_time::ptime second = now - boost::posix_time::time_duration(0, 0, 0, sinceMidnight.fractional_seconds());
    if (cache.second.is_special() || cache.second != second) {
        cache.stream.str(std::string());
        cache.stream.clear();
        cache.stream << second;
        cache.text = cache.stream.str();
        cache.second = second;
    }
    char digits[32];
    const int digitCount = std::snprintf(digits, sizeof digits, "%0*lld",
                                         static_cast<int>(boost::posix_time::time_duration::num_fractional_digits()),
                                         static_cast<long long>(sinceMidnight.fractional_seconds()));
    std::size_t length = 0;
    for (std::size_t i = 0; i < cache.text.size() && length < size - 1; ++i) {
        if (cache.text[i] != kMark) {
            dst[length++] = cache.text[i];
            continue;
        }
        for (int k = 0; k < digitCount && length < size - 1; ++k)
            dst[length++] = digits[k];
    }
    dst[length] = '\0';
    return length;
}

std::uint64_t getUTF8Letter(const char *data, std::size_t len, std::size_t &pos)
{
    if (data == nullptr || pos >= len)
        return 0;
    const auto lead = static_cast<std::uint8_t>(data[pos]);
    std::size_t units = 0;
    std::uint32_t value = 0;
    std::uint32_t lowest = 0;
    if (lead < 0x80) {
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        units = 2; value = lead & 0x1F; lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        units = 3; value = lead & 0x0F; lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        units = 4; value = lead & 0x07; lowest = 0x10000;
    } else {
        return 0;
    }
    if (len - pos < units)
        return 0;
    for (std::size_t i = 1; i < units; ++i) {
        const auto next = static_cast<std::uint8_t>(data[pos + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are broken sequences.
    if (value < lowest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    pos += units - 1;
    return value;
}

} // namespace utils
