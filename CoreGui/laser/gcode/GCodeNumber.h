#pragma once
// The one number writer of every G-code text, the line buffer the line writers build their
// text in, and the length tolerance the G-code and DSP drivers compare positions with. Plain
// functions: no locale, no streams, no allocation beyond the caller's buffer.

#include <QByteArray>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

// Lengths closer than this (millimetres) are the same length.
inline constexpr float kGCodeLengthTol = 0.0025f;

// True when a and b differ by less than kGCodeLengthTol.
inline bool nearlyEqual(float a, float b)
{
    return std::fabs(a - b) < kGCodeLengthTol;
}

// The most decimal places the writer produces; a float carries no more meaningful digits,
// and the fraction digits must stay inside their integer.
inline constexpr int kGCodeMaxPlaces = 9;

// The longest text of one number: sign, ten integer digits, point, nine fraction digits.
inline constexpr int kGCodeNumberMaxChars = 21;

// Appends `value` with at most |places| decimals (rounded half away from zero, no trailing
// zeros, no lone point; "-0" for a small negative value) and returns the value as written,
// rounded to those places. With `stripLeadingZero`, "0.5" becomes ".5" and "-0.5" "-.5".
// A value that is not finite or whose integer part does not fit in 32 bits cannot be written:
// it appends "0", returns 0 and sets `numberError`, which the caller clears itself.
float appendGCodeNumber(float value, int places, bool stripLeadingZero, QByteArray &out,
                        bool &numberError);

// The details of the writer below.
namespace gcodenumber {

inline constexpr double kPow10[kGCodeMaxPlaces + 1] = {1.0, 1e1, 1e2, 1e3, 1e4,
                                                       1e5, 1e6, 1e7, 1e8, 1e9};
inline constexpr uint64_t kPow10Int[kGCodeMaxPlaces + 1] = {
    1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u};

// The range of a 32-bit integer part; both bounds are exact floats.
inline constexpr float kIntPartMin = -2147483648.0f;
inline constexpr float kIntPartEnd = 2147483648.0f;

// "00" to "99": two digits per division.
inline constexpr char kDigitPairs[] = "00010203040506070809"
                                      "10111213141516171819"
                                      "20212223242526272829"
                                      "30313233343536373839"
                                      "40414243444546474849"
                                      "50515253545556575859"
                                      "60616263646566676869"
                                      "70717273747576777879"
                                      "80818283848586878889"
                                      "90919293949596979899";

// The fraction digits of 1 to 999 thousandths without their trailing zeros: most numbers of a
// program have at most three places, and a table row costs less than the divisions.
struct FractionText
{
    char digits[4];
    int length;
};

inline constexpr int kTablePlaces = 3;

inline constexpr std::array<FractionText, 1000> kFractionTexts = [] {
    std::array<FractionText, 1000> rows{};
    for (int f = 1; f < 1000; ++f) {
        FractionText &row = rows[static_cast<size_t>(f)];
        row.digits[0] = static_cast<char>('0' + f / 100);
        row.digits[1] = static_cast<char>('0' + f / 10 % 10);
        row.digits[2] = static_cast<char>('0' + f % 10);
        row.length = kTablePlaces;
        while (row.digits[row.length - 1] == '0')
            --row.length;
    }
    return rows;
}();

// round(x) for 0 <= x < 2^63 without the library call or a branch, as an integer and as a
// double: the difference between x and its truncation is exact, so comparing it with one half
// decides as round does. From 2^52 on x is whole and nothing is added.
struct Rounded
{
    int64_t integer;
    double value;
};

inline Rounded roundHalfUp(double x)
{
    const int64_t whole = static_cast<int64_t>(x);
    const int64_t rounded = whole + static_cast<int64_t>(x - static_cast<double>(whole) >= 0.5);
    return {rounded, static_cast<double>(rounded)};
}

// std::round for a float (halves away from zero, the sign of a zero kept) without the library
// call or a branch on the digits: below 2^23 the magnitude plus one half is exact in a double,
// so its truncation is the rounding; from 2^23 on (and for NaN and infinities) the value is its
// own rounding.
inline constexpr float kFloatWholeFrom = 8388608.0f; // 2^23
inline float roundFloat(float x)
{
    if (!(std::fabs(x) < kFloatWholeFrom))
        return x;
    const double up = std::fabs(static_cast<double>(x)) + 0.5;
    return std::copysign(static_cast<float>(static_cast<int32_t>(up)), x);
}

// 10^p as a float, exact for every p up to kGCodeMaxPlaces.
inline constexpr float kPow10Float[kGCodeMaxPlaces + 1] = {1.0f, 1e1f, 1e2f, 1e3f, 1e4f,
                                                           1e5f, 1e6f, 1e7f, 1e8f, 1e9f};

// whole / 10^p as the float division gives it, for a whole-numbered float (any magnitude, or
// an infinity or NaN) and p up to kReciprocalPlaces, by the product with the reciprocal in
// double: that product lies so much closer to the quotient than to any halfway point between
// two floats that both round to the same float (every 24-bit whole number is checked for every
// such p). A multiplication in place of the division that the writers' rounding chains wait on.
inline constexpr int kReciprocalPlaces = 6;
inline constexpr double kInvPow10[kReciprocalPlaces + 1] = {1.0,  1e-1, 1e-2, 1e-3,
                                                            1e-4, 1e-5, 1e-6};
// p from 0 to kGCodeMaxPlaces.
inline float dividedByPow10(float whole, int p)
{
    if (p > kReciprocalPlaces)
        return whole / kPow10Float[p];
    return static_cast<float>(static_cast<double>(whole) * kInvPow10[p]);
}

// How many decimal digits `n` has.
inline int digitCount(uint32_t n)
{
    return 1 + (n >= 10u) + (n >= 100u) + (n >= 1000u) + (n >= 10000u) + (n >= 100000u)
        + (n >= 1000000u) + (n >= 10000000u) + (n >= 100000000u) + (n >= 1000000000u);
}

// The decimal digits of `n`, written so that they end just before `end`; returns their start.
inline char *digitsBefore(char *end, uint64_t n)
{
    while (n >= 100u) {
        const uint64_t pair = (n % 100u) * 2u;
        n /= 100u;
        end -= 2;
        end[0] = kDigitPairs[pair];
        end[1] = kDigitPairs[pair + 1];
    }
    if (n >= 10u) {
        end -= 2;
        end[0] = kDigitPairs[n * 2u];
        end[1] = kDigitPairs[n * 2u + 1];
    } else {
        *--end = static_cast<char>('0' + n);
    }
    return end;
}

} // namespace gcodenumber

// The same text written at `text`, which has room for kGCodeNumberMaxChars; returns its end.
// `written` receives round(value * 10^p) / 10^p in double precision (0 after an error): the
// nearest double to the decimal a reader of the text gets.
// Inline: the line writers call it for every word, in the middle of their own arithmetic.
inline char *writeGCodeNumber(char *text, float value, int places, bool stripLeadingZero,
                              bool &numberError, double &written)
{
    using namespace gcodenumber;
    int p = places < 0 ? (places < -kGCodeMaxPlaces ? kGCodeMaxPlaces : -places) : places;
    if (p > kGCodeMaxPlaces)
        p = kGCodeMaxPlaces;

    // Converting such a value to an integer is undefined; the caller learns of it by the flag
    // and refuses to send what it was building.
    if (!(value >= kIntPartMin && value < kIntPartEnd)) {
        *text = '0';
        numberError = true;
        written = 0.0;
        return text + 1;
    }

    // |value| times 10^p is exact in a double (24 bits of float times at most 21 bits of 5^9),
    // so one rounding of it gives both the digits and the value written, the integer part
    // by the float's own truncation.
    const double scale = kPow10[p];
    const Rounded scaled = roundHalfUp(std::fabs(static_cast<double>(value)) * scale);
    const int32_t whole = static_cast<int32_t>(value);
    // At most 2^31, also after a carry.
    uint32_t magnitude =
        whole < 0 ? 0u - static_cast<uint32_t>(whole) : static_cast<uint32_t>(whole);
    uint64_t fractionDigits = static_cast<uint64_t>(scaled.integer) - magnitude * kPow10Int[p];
    if (fractionDigits == kPow10Int[p]) {
        ++magnitude; // the fraction rounded up into the next unit
        fractionDigits = 0;
    }

    char *out = text;
    if (value < 0.0f)
        *out++ = '-';
    const bool hasFraction = p > 0 && fractionDigits != 0u;
    // "0.5" becomes ".5", "-0.5" "-.5"; a lone "0" or "-0" keeps its digit.
    if (!(stripLeadingZero && magnitude == 0u && hasFraction)) {
        if (magnitude < 10u) {
            *out++ = static_cast<char>('0' + magnitude);
        } else {
            out += digitCount(magnitude);
            digitsBefore(out, magnitude);
        }
    }
    if (hasFraction && p <= kTablePlaces) {
        *out++ = '.';
        const FractionText &row =
            kFractionTexts[static_cast<size_t>(fractionDigits * kPow10Int[kTablePlaces - p])];
        std::memcpy(out, row.digits, sizeof row.digits); // within the number's room
        out += row.length;
    } else if (hasFraction) {
        // All p digits with their leading zeros, then the trailing zeros taken off again; the
        // fraction is not 0, so a digit other than '0' ends the search.
        *out++ = '.';
        char *end = out + p;
        for (char *digit = digitsBefore(end, fractionDigits); digit > out;)
            *--digit = '0';
        while (end[-1] == '0')
            --end;
        out = end;
    }

    // round(value * scale) / scale, so the caller's tracked value is what the controller
    // reads; a zero keeps the sign round would give it.
    written = std::copysign(scaled.value / scale, static_cast<double>(value));
    return out;
}

// A G-code text written straight into the program buffer: the line opens a block of room at
// the buffer's end, writes its words there and gives back what it did not use when it is done
// (flush, or the destructor). The line writers build every line here, with no append per word.
// While a GCodeLine is open the buffer ends in unwritten room: whoever appends to the buffer
// directly flushes the line first.
class GCodeLine
{
public:
    explicit GCodeLine(QByteArray &out) : m_out(out) {}
    ~GCodeLine() { flush(); }
    GCodeLine(const GCodeLine &) = delete;
    GCodeLine &operator=(const GCodeLine &) = delete;

    void put(char c)
    {
        if (m_length == m_room)
            open(1);
        m_text[m_length++] = c;
    }
    void put(const char *text, qsizetype length)
    {
        if (length > m_room - m_length)
            open(length);
        std::memcpy(m_text + m_length, text, static_cast<size_t>(length));
        m_length += length;
    }
    template <size_t N>
    void put(const char (&literal)[N])
    {
        put(literal, static_cast<qsizetype>(N - 1));
    }
    void put(const QByteArray &text) { put(text.constData(), text.size()); }

    // writeGCodeNumber into the line; returns the value as written.
    double number(float value, int places, bool stripLeadingZero, bool &numberError)
    {
        if (m_room - m_length < kGCodeNumberMaxChars)
            open(kGCodeNumberMaxChars);
        double written = 0.0;
        char *end = writeGCodeNumber(m_text + m_length, value, places, stripLeadingZero,
                                     numberError, written);
        m_length = end - m_text;
        return written;
    }

    // The buffer ends with what was written.
    void flush()
    {
        if (m_text) {
            m_out.resize(m_begin + m_length);
            m_text = nullptr;
            m_room = m_length = 0;
        }
    }

private:
    // Room for a move line and more; a clustered line's power list takes further blocks.
    static constexpr qsizetype kBlock = 256;

    void open(qsizetype length)
    {
        flush();
        m_begin = m_out.size();
        m_room = length > kBlock ? length : kBlock;
        // Within the capacity this only moves the size; beyond it the buffer grows as an
        // append would.
        m_out.resize(m_begin + m_room);
        m_text = m_out.data() + m_begin;
    }

    QByteArray &m_out;
    char *m_text = nullptr; // the open block, or none
    qsizetype m_begin = 0;  // where the block starts in the buffer
    qsizetype m_room = 0;
    qsizetype m_length = 0;
};
