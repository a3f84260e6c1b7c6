// The bounded printf and scanf family for UTF-16 text. glibc's wide forms work on 32-bit
// wchar_t, so the format is read here unit by unit: text conversions (%s, %c, %[) work on the
// char16_t units themselves, and each number goes through the narrow C library, one
// conversion at a time, on its ASCII digits.
#include "utils/StringHelpers.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <string>
#include <type_traits>
#include <vector>

namespace utils {

namespace {

bool isDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

bool isSpace(char16_t unit)
{
    if (unit < 0x80)
        return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return false;
    return std::iswspace(static_cast<wint_t>(unit)) != 0;
}

// Whether the ASCII unit is one of the characters of set.
bool isOneOf(char16_t unit, const char *set)
{
    return unit != 0 && unit < 0x80 && std::strchr(set, static_cast<char>(unit)) != nullptr;
}

// Appends what the narrow C library printed (ASCII, or UTF-8 in a UTF-8 locale) as UTF-16;
// a broken sequence gives U+FFFD.
void appendNarrow(std::u16string &out, const char *text, std::size_t len)
{
    std::size_t i = 0;
    while (i < len) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : 0;
        char32_t code = extra == 3 ? lead & 0x07u : extra == 2 ? lead & 0x0Fu : lead & 0x1Fu;
        bool whole = extra > 0;
        for (std::size_t k = 1; whole && k <= extra; ++k) {
            if (i + k >= len || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                whole = false;
            else
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        if (!whole || (extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += extra + 1;
    }
}

// Reads a decimal number at format[i]; false when it does not fit an int.
bool readNumber(const char16_t *format, std::size_t &i, int &value)
{
    long long number = 0;
    while (isDigit(format[i])) {
        number = number * 10 + (format[i] - u'0');
        if (number > INT_MAX)
            return false;
        ++i;
    }
    value = static_cast<int>(number);
    return true;
}

// Reads the length modifier at format[i] ("hh", "h", "l", "ll", "j", "z", "t", "L").
std::string readLength(const char16_t *format, std::size_t &i)
{
    std::string length;
    if ((format[i] == u'h' || format[i] == u'l') && format[i + 1] == format[i]) {
        length.assign(2, static_cast<char>(format[i]));
        i += 2;
    } else if (isOneOf(format[i], "hljztL")) {
        length.assign(1, static_cast<char>(format[i]));
        ++i;
    }
    return length;
}

// Whether the length modifier may go with the conversion; the text conversions take wide
// text only ("" or "l"): narrow text in a wide format is refused.
bool lengthFits(const std::string &length, char conversion)
{
    if (std::strchr("diouxXn", conversion) != nullptr)
        return length != "L";
    if (std::strchr("eEfFgGaA", conversion) != nullptr)
        return length.empty() || length == "l" || length == "L";
    if (conversion == 's' || conversion == 'c' || conversion == '[')
        return length.empty() || length == "l";
    return length.empty();
}

// Prints one number with the narrow C library and appends it.
template <typename T>
bool printNumber(std::u16string &out, const std::string &spec, T value)
{
    char small[128];
    const int needed = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (needed < 0)
        return false;
    if (static_cast<std::size_t>(needed) < sizeof small) {
        appendNarrow(out, small, static_cast<std::size_t>(needed));
        return true;
    }
    std::string large(static_cast<std::size_t>(needed) + 1, '\0');
    if (std::snprintf(large.data(), large.size(), spec.c_str(), value) != needed)
        return false;
    appendNarrow(out, large.data(), static_cast<std::size_t>(needed));
    return true;
}

void appendPadded(std::u16string &out, const char16_t *text, std::size_t len, int width, bool left)
{
    const std::size_t pad = width > 0 && static_cast<std::size_t>(width) > len ? static_cast<std::size_t>(width) - len : 0;
    if (!left)
        out.append(pad, u' ');
    out.append(text, len);
    if (left)
        out.append(pad, u' ');
}

// Formats into out; false on an invalid format or when the text would pass INT_MAX units.
bool formatWide(std::u16string &out, const char16_t *format, va_list *args)
{
    std::size_t i = 0;
    while (format[i] != 0) {
        if (format[i] != u'%') {
            std::size_t run = i;
            while (format[run] != 0 && format[run] != u'%')
                ++run;
            out.append(format + i, run - i);
            i = run;
            continue;
        }
        ++i;
        if (format[i] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        std::string flags;
        while (isOneOf(format[i], "-+ #0"))
            flags.push_back(static_cast<char>(format[i++]));
        int width = -1;
        if (format[i] == u'*') {
            width = va_arg(*args, int);
            if (width == INT_MIN)
                return false;
            if (width < 0) {
                flags.push_back('-');
                width = -width;
            }
            ++i;
        } else if (isDigit(format[i])) {
            if (!readNumber(format, i, width))
                return false;
            // A positional argument ("%1$d") is not supported.
            if (format[i] == u'$')
                return false;
        }
        int precision = -1;
        if (format[i] == u'.') {
            ++i;
            if (format[i] == u'*') {
                precision = va_arg(*args, int);
                if (precision < 0)
                    precision = -1;
                ++i;
            } else if (!readNumber(format, i, precision)) {
                return false;
            }
        }
        const std::string length = readLength(format, i);
        if (!isOneOf(format[i], "diouxXeEfFgGaApcs"))
            return false;
        const char conversion = static_cast<char>(format[i++]);
        if (!lengthFits(length, conversion))
            return false;
        const bool left = flags.find('-') != std::string::npos;

        if (conversion == 's') {
            const char16_t *text = va_arg(*args, const char16_t *);
            if (text == nullptr) {
                // As the narrow C library does: "(null)", or nothing when it would be cut.
                text = u"(null)";
                if (precision >= 0 && precision < 6)
                    precision = 0;
            }
            std::size_t len = 0;
            while ((precision < 0 || len < static_cast<std::size_t>(precision)) && text[len] != 0)
                ++len;
            appendPadded(out, text, len, width, left);
        } else if (conversion == 'c') {
            const char16_t unit = static_cast<char16_t>(va_arg(*args, int));
            appendPadded(out, &unit, 1, width, left);
        } else {
            std::string spec = "%" + flags;
            if (width >= 0)
                spec += std::to_string(width);
            if (precision >= 0)
                spec += "." + std::to_string(precision);
            spec += length;
            spec += conversion;
            bool printed = false;
            if (conversion == 'p') {
                printed = printNumber(out, spec, va_arg(*args, void *));
            } else if (std::strchr("eEfFgGaA", conversion) != nullptr) {
                if (length == "L")
                    printed = printNumber(out, spec, va_arg(*args, long double));
                else
                    printed = printNumber(out, spec, va_arg(*args, double));
            } else if (conversion == 'd' || conversion == 'i') {
                if (length == "l")
                    printed = printNumber(out, spec, va_arg(*args, long));
                else if (length == "ll")
                    printed = printNumber(out, spec, va_arg(*args, long long));
                else if (length == "j")
                    printed = printNumber(out, spec, va_arg(*args, std::intmax_t));
                else if (length == "z")
                    printed = printNumber(out, spec, va_arg(*args, std::make_signed_t<std::size_t>));
                else if (length == "t")
                    printed = printNumber(out, spec, va_arg(*args, std::ptrdiff_t));
                else
                    printed = printNumber(out, spec, va_arg(*args, int));
            } else {
                if (length == "l")
                    printed = printNumber(out, spec, va_arg(*args, unsigned long));
                else if (length == "ll")
                    printed = printNumber(out, spec, va_arg(*args, unsigned long long));
                else if (length == "j")
                    printed = printNumber(out, spec, va_arg(*args, std::uintmax_t));
                else if (length == "z")
                    printed = printNumber(out, spec, va_arg(*args, std::size_t));
                else if (length == "t")
                    printed = printNumber(out, spec, va_arg(*args, std::make_unsigned_t<std::ptrdiff_t>));
                else
                    printed = printNumber(out, spec, va_arg(*args, unsigned));
            }
            if (!printed)
                return false;
        }
        if (out.size() > static_cast<std::size_t>(INT_MAX))
            return false;
    }
    return true;
}

// One scan set: a leading '^' negates it; ranges run from lo to hi inclusive.
struct ScanSet
{
    bool negated = false;
    std::vector<std::pair<char16_t, char16_t>> ranges;

    bool contains(char16_t unit) const
    {
        bool hit = false;
        for (const auto &range : ranges)
            hit = hit || (unit >= range.first && unit <= range.second);
        return hit != negated;
    }
};

// Reads the set after "%[" at format[i]; answers the index after its ']', or npos when the
// set has no end. As in the C library, a ']' first in the set belongs to it, and a '-' that
// is first, last or between descending ends stands for itself.
std::size_t readScanSet(const char16_t *format, std::size_t i, ScanSet &set)
{
    if (format[i] == u'^') {
        set.negated = true;
        ++i;
    }
    const std::size_t first = i;
    while (format[i] != 0 && (format[i] != u']' || i == first)) {
        const char16_t unit = format[i];
        if (i > first && unit == u'-' && format[i + 1] != 0 && format[i + 1] != u']' &&
            format[i - 1] <= format[i + 1]) {
            set.ranges.back().second = format[i + 1];
            i += 2;
            continue;
        }
        set.ranges.emplace_back(unit, unit);
        ++i;
    }
    return format[i] == u']' ? i + 1 : std::string::npos;
}

// Stores the units read so far through the pointer %n takes with this length modifier.
void storeCount(va_list *args, const std::string &length, std::ptrdiff_t value)
{
    if (length == "hh")
        *va_arg(*args, signed char *) = static_cast<signed char>(value);
    else if (length == "h")
        *va_arg(*args, short *) = static_cast<short>(value);
    else if (length == "l")
        *va_arg(*args, long *) = static_cast<long>(value);
    else if (length == "ll")
        *va_arg(*args, long long *) = value;
    else if (length == "j")
        *va_arg(*args, std::intmax_t *) = value;
    else if (length == "z")
        *va_arg(*args, std::size_t *) = static_cast<std::size_t>(value);
    else if (length == "t")
        *va_arg(*args, std::ptrdiff_t *) = value;
    else
        *va_arg(*args, int *) = static_cast<int>(value);
}

int scanWide(const char16_t *input, const char16_t *format, va_list *args)
{
    const char16_t *cursor = input;
    int assigned = 0;
    // The input ended where more was needed: EOF while nothing is assigned yet.
    const auto inputEnded = [&assigned] { return assigned == 0 ? EOF : assigned; };
    const auto skipSpace = [&cursor] {
        while (*cursor != 0 && isSpace(*cursor))
            ++cursor;
    };
    std::size_t i = 0;
    while (format[i] != 0) {
        if (isSpace(format[i])) {
            while (isSpace(format[i]))
                ++i;
            skipSpace();
            continue;
        }
        if (format[i] != u'%' || format[i + 1] == u'%') {
            if (format[i] == u'%') {
                ++i;
                skipSpace();
            }
            if (*cursor == 0)
                return inputEnded();
            if (*cursor != format[i])
                return assigned;
            ++cursor;
            ++i;
            continue;
        }
        ++i;
        bool suppressed = false;
        if (format[i] == u'*') {
            suppressed = true;
            ++i;
        }
        int width = 0;
        if (!readNumber(format, i, width))
            return assigned;
        const std::string length = readLength(format, i);
        if (!isOneOf(format[i], "diouxXeEfFgGaApscn["))
            return assigned;
        const char kind = static_cast<char>(format[i++]);
        if (!lengthFits(length, kind))
            return assigned;
        ScanSet set;
        if (kind == '[') {
            i = readScanSet(format, i, set);
            if (i == std::string::npos)
                return assigned;
        }

        if (kind == 'n') {
            if (!suppressed)
                storeCount(args, length, cursor - input);
            continue;
        }
        if (kind == 's' || kind == 'c' || kind == '[') {
            char16_t *target = nullptr;
            unsigned size = 0;
            if (!suppressed) {
                target = va_arg(*args, char16_t *);
                size = va_arg(*args, unsigned);
                if (target == nullptr || size == 0)
                    return assigned;
            }
            const std::size_t most = kind == 'c' ? (width == 0 ? 1 : static_cast<std::size_t>(width))
                                                 : (width == 0 ? SIZE_MAX : static_cast<std::size_t>(width));
            if (kind == 'c' && !suppressed && most > size) {
                target[0] = 0;
                return assigned;
            }
            if (kind == 's')
                skipSpace();
            if (*cursor == 0)
                return inputEnded();
            std::size_t len = 0;
            while (len < most && cursor[len] != 0 &&
                   (kind == 'c' || (kind == 's' ? !isSpace(cursor[len]) : set.contains(cursor[len]))))
                ++len;
            if (len == 0)
                return assigned;
            if (!suppressed) {
                const std::size_t stored = kind == 'c' ? len : len + 1;
                if (stored > size) {
                    target[0] = 0;
                    return assigned;
                }
                std::memcpy(target, cursor, len * sizeof(char16_t));
                if (kind != 'c')
                    target[len] = 0;
                ++assigned;
            }
            cursor += len;
            continue;
        }

        // A number: its ASCII digits go through the narrow C library.
        skipSpace();
        if (*cursor == 0)
            return inputEnded();
        std::string digits;
        for (const char16_t *p = cursor; *p != 0 && *p < 0x80 && !isSpace(*p); ++p) {
            if (width > 0 && digits.size() == static_cast<std::size_t>(width))
                break;
            digits.push_back(static_cast<char>(*p));
        }
        if (digits.empty())
            return assigned;
        std::string spec = suppressed ? "%*" : "%";
        if (width > 0)
            spec += std::to_string(width);
        spec += length;
        spec += kind;
        spec += "%n";
        int consumed = -1;
        if (suppressed)
            std::sscanf(digits.c_str(), spec.c_str(), &consumed);
        else
            std::sscanf(digits.c_str(), spec.c_str(), va_arg(*args, void *), &consumed);
        if (consumed < 0)
            return assigned;
        if (!suppressed)
            ++assigned;
        cursor += consumed;
    }
    return assigned;
}

} // namespace

int vswscanf(const char16_t *input, const char16_t *format, va_list args)
{
    if (input == nullptr || format == nullptr)
        return EOF;
    va_list own;
    va_copy(own, args);
    const int assigned = scanWide(input, format, &own);
    va_end(own);
    return assigned;
}

int swscanf(const char16_t *input, const char16_t *format, ...)
{
    va_list args;
    va_start(args, format);
    const int assigned = utils::vswscanf(input, format, args);
    va_end(args);
    return assigned;
}

int vscwprintf(const char16_t *format, va_list args)
{
    if (format == nullptr)
        return -1;
    std::u16string text;
    va_list own;
    va_copy(own, args);
    const bool formatted = formatWide(text, format, &own);
    va_end(own);
    return formatted ? static_cast<int>(text.size()) : -1;
}

int scwprintf(const char16_t *format, ...)
{
    va_list args;
    va_start(args, format);
    const int needed = utils::vscwprintf(format, args);
    va_end(args);
    return needed;
}

int vswprintf(char16_t *buffer, std::size_t size, const char16_t *format, va_list args)
{
    if (buffer == nullptr || size == 0)
        return -1;
    buffer[0] = 0;
    if (format == nullptr)
        return -1;
    std::u16string text;
    va_list own;
    va_copy(own, args);
    const bool formatted = formatWide(text, format, &own);
    va_end(own);
    if (!formatted || text.size() >= size)
        return -1;
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return static_cast<int>(text.size());
}

int swprintf(char16_t *buffer, std::size_t size, const char16_t *format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = utils::vswprintf(buffer, size, format, args);
    va_end(args);
    return written;
}

std::u16string format(const char16_t *format, ...)
{
    // Room beyond the measured length, so the second pass never meets its bound.
    constexpr std::size_t kFormatSlack = 8;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int needed = utils::vscwprintf(format, args);
    std::u16string text;
    if (needed > 0) {
        text.assign(static_cast<std::size_t>(needed) + kFormatSlack, u'\0');
        if (utils::vswprintf(text.data(), text.size(), format, again) < 0)
            text.clear();
        else
            text.resize(static_cast<std::size_t>(needed));
    }
    va_end(again);
    va_end(args);
    return text;
}

} // namespace utils
