// The bounded printf and scanf family. glibc has no size-checked forms, so output is measured
// against the buffer before anything is kept, and scanning runs one conversion at a time so
// that each text field can be checked against the size its caller passed.
#include "utils/StringHelpers.h"

#include "utils/PrintFormatCheck.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace utils {

namespace {

// One conversion of a scan format: the text before it and the conversion itself.
struct ScanConversion
{
    std::string spec;       // from '%' to the conversion character (or the closing ']')
    std::string length;     // the length modifier ("hh", "l"...)
    char kind = 0;          // the conversion character; '[' for a set
    bool suppressed = false;
    long width = -1;        // -1 when none is given
};

// Reads the conversion at format[pos] == '%'; returns the index after it, or npos when the
// format is broken there.
std::size_t readConversion(const char *format, std::size_t pos, ScanConversion &out)
{
    std::size_t i = pos + 1;
    if (format[i] == '*') {
        out.suppressed = true;
        ++i;
    }
    if (format[i] >= '0' && format[i] <= '9') {
        out.width = 0;
        while (format[i] >= '0' && format[i] <= '9') {
            out.width = out.width * 10 + (format[i++] - '0');
            if (out.width > INT_MAX)
                return std::string::npos;
        }
        // The C library reads a width of 0 as no width at all.
        if (out.width == 0)
            out.width = -1;
    }
    const std::size_t lengthBegin = i;
    while (std::strchr("hljztLq", format[i]) != nullptr && format[i] != '\0')
        ++i;
    out.length.assign(format + lengthBegin, i - lengthBegin);
    out.kind = format[i];
    // Only the conversions whose targets are checked here; wide text (%ls, %S...) would be
    // stored in units this scan cannot bound.
    if (out.kind == '\0' || std::strchr("diouxXeEfFgGaApscn[", out.kind) == nullptr)
        return std::string::npos;
    if ((out.kind == 's' || out.kind == 'c' || out.kind == '[') && !out.length.empty())
        return std::string::npos;
    if (out.kind == '[') {
        ++i;
        if (format[i] == '^')
            ++i;
        if (format[i] == ']')
            ++i;
        while (format[i] != '\0' && format[i] != ']')
            ++i;
        if (format[i] != ']')
            return std::string::npos;
    }
    ++i;
    out.spec.assign(format + pos, i - pos);
    return i;
}

// The spec with the width replaced by the given one.
std::string withWidth(const ScanConversion &c, unsigned long width)
{
    std::size_t digitsBegin = c.suppressed ? 2 : 1;
    std::size_t digitsEnd = digitsBegin;
    while (c.spec[digitsEnd] >= '0' && c.spec[digitsEnd] <= '9')
        ++digitsEnd;
    return c.spec.substr(0, digitsBegin) + std::to_string(width) + c.spec.substr(digitsEnd);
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
    else if (length == "ll" || length == "q" || length == "L")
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


} // namespace

// Whether every conversion of an output format is one the C standard defines, with a length
// modifier that fits it. %n (which writes through a pointer), positional arguments and the
// C library's own extensions are refused, as the size-checked forms refuse them.
bool isValidPrintFormat(const char *format)
{
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr)
            ++p;
        if (*p == '*') {
            ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                ++p;
            if (*p == '$')
                return false;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*')
                ++p;
            else
                while (*p >= '0' && *p <= '9')
                    ++p;
        }
        std::string_view length;
        if ((p[0] == 'h' || p[0] == 'l') && p[1] == p[0])
            length = std::string_view(p, 2);
        else if (*p != '\0' && std::strchr("hljztL", *p) != nullptr)
            length = std::string_view(p, 1);
        p += length.size();
        const char conversion = *p;
        if (conversion == '\0' || std::strchr("diouxXeEfFgGaAcsp", conversion) == nullptr)
            return false;
        if (std::strchr("diouxX", conversion) != nullptr) {
            if (length == "L")
                return false;
        } else if (std::strchr("eEfFgGaA", conversion) != nullptr) {
            if (!length.empty() && length != "l" && length != "L")
                return false;
        } else if (conversion == 'c' || conversion == 's') {
            if (!length.empty() && length != "l")
                return false;
        } else if (!length.empty()) {
            return false;
        }
    }
    return true;
}

int vfprintf(std::FILE *stream, const char *format, va_list args)
{
    if (stream == nullptr || format == nullptr || !isValidPrintFormat(format))
        return -1;
    return std::vfprintf(stream, format, args);
}

int fprintf(std::FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = utils::vfprintf(stream, format, args);
    va_end(args);
    return written;
}

int vscprintf(const char *format, va_list args)
{
    if (format == nullptr || !isValidPrintFormat(format))
        return -1;
    const int needed = std::vsnprintf(nullptr, 0, format, args);
    return needed < 0 ? -1 : needed;
}

int scprintf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int needed = utils::vscprintf(format, args);
    va_end(args);
    return needed;
}

int vsprintf(char *buffer, std::size_t size, const char *format, va_list args)
{
    if (buffer == nullptr || size == 0)
        return -1;
    if (format == nullptr || !isValidPrintFormat(format)) {
        buffer[0] = '\0';
        return -1;
    }
    const int written = std::vsnprintf(buffer, size, format, args);
    if (written < 0 || static_cast<std::size_t>(written) >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return written;
}

int sprintf(char *buffer, std::size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = utils::vsprintf(buffer, size, format, args);
    va_end(args);
    return written;
}

std::string format(const char *format, ...)
{
    // Room beyond the measured length, so the second pass never meets its bound.
    constexpr std::size_t kFormatSlack = 8;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int needed = utils::vscprintf(format, args);
    std::string text;
    if (needed > 0) {
        text.assign(static_cast<std::size_t>(needed) + kFormatSlack, '\0');
        if (utils::vsprintf(text.data(), text.size(), format, again) < 0)
            text.clear();
        else
            text.resize(static_cast<std::size_t>(needed));
    }
    va_end(again);
    va_end(args);
    return text;
}

namespace {

int scanNarrow(const char *input, const char *format, va_list *args)
{
    const char *cursor = input;
    int assigned = 0;
    std::size_t pos = 0;
    std::size_t literalBegin = 0;
    while (format[pos] != '\0') {
        if (format[pos] != '%') {
            ++pos;
            continue;
        }
        if (format[pos + 1] == '%') {
            pos += 2;
            continue;
        }
        ScanConversion c;
        const std::size_t next = readConversion(format, pos, c);
        if (next == std::string::npos)
            return assigned;
        const std::string literal(format + literalBegin, pos - literalBegin);
        literalBegin = pos = next;

        int consumed = -1;
        int result = 0;
        if (c.kind == 'n') {
            // Counts the input read so far; assigns nothing countable.
            int here = -1;
            result = std::sscanf(cursor, (literal + "%n").c_str(), &here);
            if (here < 0)
                return assigned;
            cursor += here;
            if (!c.suppressed)
                storeCount(args, c.length, cursor - input);
            continue;
        }
        if (c.suppressed) {
            result = std::sscanf(cursor, (literal + c.spec + "%n").c_str(), &consumed);
        } else if (c.kind == 's' || c.kind == 'c' || c.kind == '[') {
            char *target = va_arg(*args, char *);
            const unsigned size = va_arg(*args, unsigned);
            if (target == nullptr || size == 0)
                return assigned;
            if (c.kind == 'c') {
                const unsigned long units = c.width < 0 ? 1 : static_cast<unsigned long>(c.width);
                if (units > size) {
                    target[0] = '\0';
                    return assigned;
                }
                result = std::sscanf(cursor, (literal + c.spec + "%n").c_str(), target, &consumed);
            } else if (c.width >= 0 && static_cast<unsigned long>(c.width) < size) {
                result = std::sscanf(cursor, (literal + c.spec + "%n").c_str(), target, &consumed);
            } else {
                // Read one unit more than the buffer holds, so an overlong field shows itself.
                std::string field(static_cast<std::size_t>(size) + 1, '\0');
                result = std::sscanf(cursor, (literal + withWidth(c, size) + "%n").c_str(), field.data(), &consumed);
                if (result == 1) {
                    const std::size_t length = std::strlen(field.c_str());
                    if (length + 1 > size) {
                        target[0] = '\0';
                        return assigned;
                    }
                    std::memcpy(target, field.data(), length + 1);
                }
            }
        } else {
            void *target = va_arg(*args, void *);
            result = std::sscanf(cursor, (literal + c.spec + "%n").c_str(), target, &consumed);
        }
        if (result == EOF)
            return assigned == 0 ? EOF : assigned;
        if (consumed < 0)
            return assigned;
        if (!c.suppressed)
            ++assigned;
        cursor += consumed;
    }
    return assigned;
}

} // namespace

int vsscanf(const char *input, const char *format, va_list args)
{
    if (input == nullptr || format == nullptr)
        return EOF;
    va_list own;
    va_copy(own, args);
    const int assigned = scanNarrow(input, format, &own);
    va_end(own);
    return assigned;
}

int sscanf(const char *input, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int assigned = utils::vsscanf(input, format, args);
    va_end(args);
    return assigned;
}

} // namespace utils
