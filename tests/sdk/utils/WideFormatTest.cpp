// The UTF-16 formatting family: UTF-16 text in %s and %c, widths counted in units, refused
// formats, and buffers that are never cut or overrun (heap buffers of the exact size, so that
// AddressSanitizer stops the test on any write past them).
#include "utils/StringHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// For the failure messages.
std::string units(const std::u16string &text)
{
    // Each unit becomes four hex digits and a space, so é prints as "00E9 " and a surrogate pair
    // shows as two groups. A char16_t needs at most four digits, so the text and its terminator
    // take six of the eight bytes in hex.
    std::string out;
    char hex[8];
    for (char16_t unit : text) {
        std::snprintf(hex, sizeof hex, "%04X ", static_cast<unsigned>(unit));
        out += hex;
    }
    return out;
}

// A heap buffer of exactly size units, filled with '#'.
std::unique_ptr<char16_t[]> filled(std::size_t size)
{
    std::unique_ptr<char16_t[]> buffer(new char16_t[size]);
    // new char16_t[size] leaves the units uninitialised, so they are set before a test reads them.
    // The filler is not zero, so a terminator found later was written by the call under test.
    for (std::size_t i = 0; i < size; ++i)
        buffer[i] = u'#';
    return buffer;
}

} // namespace

TEST(WideFormat, FormatsUtf16TextAndNumbers)
{
    struct Case { std::u16string got; std::u16string expected; };
    // The less obvious rows: x😀 is three units, so %6s adds three spaces; %.2s of 😀x keeps just
    // the pair; %hhd reduces 300 to 300 - 256 = 44; %+05d counts the sign in its width of five; a
    // width of -4 passed for * means left-aligned in four. A null text prints "(null)", but under
    // a precision of 3 it prints nothing, not the first three letters of that word.
    const Case cases[] = {
        {utils::format(u"%d.%d.%d.%d", 192, 168, 0, 10), u"192.168.0.10"},
        {utils::format(u"%s", u""), u""},
        {utils::format(u"<%s|%-6s|%6s>", u"é😀", u"ab", u"x😀"), u"<é😀|ab    |   x😀>"},
        {utils::format(u"%ls and %.2s", u"日本語", u"😀x"), u"日本語 and 😀"},
        {utils::format(u"%c%lc%-3c|%3c", u'é', u'€', u'A', u'B'), u"é€A  |  B"},
        {utils::format(u"%5.1f|%-10.3e|%g|%G", 3.14159, 1234.25, 0.0001, 1e20), u"  3.1|1.234e+03 |0.0001|1E+20"},
        {utils::format(u"%#x %X %o %%", 255u, 255u, 8u), u"0xff FF 10 %"},
        {utils::format(u"%*d|%-*d|%.*s", 4, 7, 3, 8, 2, u"abc"), u"   7|8  |ab"},
        {utils::format(u"%*d|", -4, 7), u"7   |"},
        {utils::format(u"%lld %zu %hhd %+05d", -9000000000LL, std::size_t{42}, 300, 42), u"-9000000000 42 44 +0042"},
        {utils::format(u"日本%d語", 5), u"日本5語"},
        {utils::format(u"[%s][%.3s]", static_cast<const char16_t *>(nullptr), static_cast<const char16_t *>(nullptr)),
         u"[(null)][]"},
        {utils::format(u"%s", std::u16string(1000, u'ж').c_str()), std::u16string(1000, u'ж')},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected) << units(c.got) << "against " << units(c.expected);

    // Five digits, the dash and two letters make 8; the terminator is not counted.
    EXPECT_EQ(utils::scwprintf(u"%d-%s", 12345, u"ab"), 8);
    // A surrogate pair is two units.
    EXPECT_EQ(utils::scwprintf(u"%s", u"😀"), 2);
    EXPECT_EQ(utils::scwprintf(nullptr), -1);
}

TEST(WideFormat, InvalidFormatsAreErrorsThatLeaveTheBufferEmpty)
{
    // The address of count is the first argument for each format, so a %n that was honoured would
    // store through a valid pointer and show in the check after the loop.
    int count = 0;
    // The row "abc%" has ordinary text before the bad end, so it also shows that text already
    // formatted does not stay in the buffer.
    const char16_t *const formats[] = {u"%n", u"%hs", u"%S", u"%hc", u"%y", u"abc%", u"%1$d", u"%Ld", u"%Lc",
                                       u"%99999999999d", u"%.99999999999f", u"%'d"};
    for (const char16_t *format : formats) {
        SCOPED_TRACE(units(format));
        // A fresh buffer for each format: the zero in its first unit cannot be left over from the
        // row before.
        auto buffer = filled(16);
        EXPECT_EQ(utils::swprintf(buffer.get(), 16, format, &count, u"x"), -1);
        EXPECT_EQ(buffer[0], u'\0');
        EXPECT_EQ(utils::scwprintf(format, &count, u"x"), -1);
        EXPECT_EQ(utils::format(format, &count, u"x"), u"");
    }
    EXPECT_EQ(count, 0);
    auto buffer = filled(4);
    EXPECT_EQ(utils::swprintf(buffer.get(), 4, nullptr), -1);
    EXPECT_EQ(buffer[0], u'\0');
    // A null buffer or a size of 0 leaves no room even for a terminator, so the call reports -1
    // instead of a length.
    EXPECT_EQ(utils::swprintf(nullptr, 4, u"a"), -1);
    EXPECT_EQ(utils::swprintf(buffer.get(), 0, u"a"), -1);
    EXPECT_EQ(buffer[0], u'\0');
}

TEST(WideFormat, TextThatDoesNotFitIsAnErrorNeverACut)
{
    struct Case { const char16_t *text; std::size_t size; int result; };
    // The size includes the terminator: three letters fit in 4 units and four do not, and 😀 needs
    // 3. With 2 units the pair is refused whole, so no lone surrogate is left behind, and even the
    // one-letter text fails in a buffer of 1.
    const Case cases[] = {
        {u"abc", 4, 3}, {u"abcd", 4, -1}, {u"", 1, 0}, {u"x", 1, -1}, {u"😀", 3, 2}, {u"😀", 2, -1}, {u"é😀é", 4, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(units(c.text));
        auto buffer = filled(c.size);
        EXPECT_EQ(utils::swprintf(buffer.get(), c.size, u"%s", c.text), c.result);
        // Reading the buffer as a terminated string also checks the terminator: without one the
        // read would run off the exact-size heap block.
        EXPECT_EQ(std::u16string(buffer.get()), c.result < 0 ? u"" : c.text);
    }
    // Long numbers take the long path of the narrow printer.
    auto buffer = filled(400);
    // 1e300 has 301 digits before the point, and ".0" adds two, which gives 303 units.
    const int written = utils::swprintf(buffer.get(), 400, u"%.1f", 1e300);
    EXPECT_EQ(written, 303);
    EXPECT_EQ(std::u16string(buffer.get()).substr(0, 4), u"1000");
    // 303 units hold the digits but not the terminator, so this is one short.
    EXPECT_EQ(utils::swprintf(buffer.get(), 303, u"%.1f", 1e300), -1);
}

TEST(WideScan, ReadsUtf16TextWithBufferSizes)
{
    unsigned char mac[6] = {};
    // hh makes each conversion store one byte. A wider store would overwrite the neighbouring
    // elements, and the last one would run past the end of mac.
    EXPECT_EQ(utils::swscanf(u"00-1A-2b-3C-4d-5E", u"%02hhx-%02hhx-%02hhx-%02hhx-%02hhx-%02hhx", &mac[0], &mac[1],
                             &mac[2], &mac[3], &mac[4], &mac[5]),
              6);
    const unsigned char expected[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(std::memcmp(mac, expected, 6), 0);

    char16_t word[8];
    int number = 0;
    // %s takes two arguments, the buffer and its size in units. The size is not a result, so the
    // text and the number count as 2.
    EXPECT_EQ(utils::swscanf(u"name=été 42", u"name=%s %d", word, 8u, &number), 2);
    EXPECT_EQ(std::u16string(word), u"été");
    EXPECT_EQ(number, 42);
    // A surrogate pair counts two units: four units and the terminator fit in five.
    EXPECT_EQ(utils::swscanf(u"a😀b rest", u"%ls", word, 5u), 1);
    EXPECT_EQ(std::u16string(word), u"a😀b");
    // The same four units without room for a terminator: the conversion fails and the buffer is
    // emptied, so no partial word is kept.
    EXPECT_EQ(utils::swscanf(u"a😀b rest", u"%s", word, 4u), 0);
    EXPECT_EQ(word[0], u'\0');

    // %c adds no terminator, so the pair fills both units, and the comparison below has to pass
    // the length itself.
    char16_t pair[2];
    EXPECT_EQ(utils::swscanf(u"😀", u"%2c", pair, 2u), 1);
    EXPECT_EQ(std::u16string(pair, 2), u"😀");
    EXPECT_EQ(utils::swscanf(u"😀x", u"%3c", pair, 2u), 0);

    char16_t set[4];
    // The three letters and the terminator fill set exactly. With a fourth letter from the range
    // the next call fails, although the set itself matches.
    EXPECT_EQ(utils::swscanf(u"éèê:rest", u"%[à-ÿ]:", set, 4u), 1);
    EXPECT_EQ(std::u16string(set), u"éèê");
    EXPECT_EQ(utils::swscanf(u"éèêë:rest", u"%[à-ÿ]:", set, 4u), 0);
    EXPECT_EQ(utils::swscanf(u"日本:語", u"%[^:]:", set, 4u), 1);
    EXPECT_EQ(std::u16string(set), u"日本");

    int consumed = 0;
    double value = 0;
    // The suppressed %*s and the %n do not count as results, so only %d does. The é, the space and
    // the 7 make the 3 units consumed.
    EXPECT_EQ(utils::swscanf(u"é 7", u"%*s %d%n", &number, &consumed), 1);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(consumed, 3);
    EXPECT_EQ(utils::swscanf(u"x=3.5e2", u"x=%lf", &value), 1);
    EXPECT_EQ(value, 350.0);

    struct Failure { const char16_t *input; const char16_t *format; int result; };
    // EOF means the input ran out before anything was stored, as with "5" under %*d%d, where the
    // suppressed 5 uses up the text. A character that does not match gives the count so far: 0 for
    // "q", 1 for "1,2" where the comma meets a semicolon. The refused formats give 0.
    const Failure failures[] = {
        {u"", u"%d", EOF},   {u"   ", u"%d", EOF},    {u"q", u"%d", 0},      {u"é", u"%d", 0},
        {u"5", u"%*d%d", EOF}, {u"1,2", u"%d;%d", 1}, {u"ab", u"a%hs", 0}, {u"x", u"%hs", 0},
        {u"x", u"%S", 0},    {u"x", u"%[x", 0},       {u"7", u"%y", 0},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(units(f.format));
        number = -1;
        // All rows share these arguments, and the second one is a text buffer. A row with two
        // storing %d must therefore stop before the second, as "1,2" does at the comma.
        EXPECT_EQ(utils::swscanf(f.input, f.format, &number, word, 8u), f.result);
    }
    EXPECT_EQ(utils::swscanf(nullptr, u"%d", &number), EOF);
    EXPECT_EQ(utils::swscanf(u"1", nullptr), EOF);
}

TEST(WideScan, TooSmallBufferFailsWithoutWritingPastIt)
{
    const std::u16string longWord(64, u'é');
    // The word needs 65 units with its terminator, so each of these sizes is too small, 64 by just
    // one.
    for (unsigned size : {1u, 2u, 16u, 64u}) {
        SCOPED_TRACE(size);
        auto word = filled(size);
        EXPECT_EQ(utils::swscanf(longWord.c_str(), u"%s", word.get(), size), 0);
        EXPECT_EQ(word[0], u'\0');
        auto set = filled(size);
        EXPECT_EQ(utils::swscanf(longWord.c_str(), u"%[é]", set.get(), size), 0);
        EXPECT_EQ(set[0], u'\0');
        // A width of 0 is no width at all, so it does not get round the size.
        auto zero = filled(size);
        EXPECT_EQ(utils::swscanf(longWord.c_str(), u"%0s", zero.get(), size), 0);
        auto chars = filled(size);
        EXPECT_EQ(utils::swscanf(longWord.c_str(), u"%65c", chars.get(), size), 0);
    }
    auto small = filled(4);
    // The width stops the read after three units, so the long word that failed above now fits in
    // four with its terminator.
    EXPECT_EQ(utils::swscanf(longWord.c_str(), u"%3s", small.get(), 4u), 1);
    EXPECT_EQ(std::u16string(small.get()), u"ééé");
    // %n stores through the pointer its length modifier names.
    std::unique_ptr<signed char[]> tiny(new signed char[1]);
    EXPECT_EQ(utils::swscanf(u"abc", u"%*s%hhn", tiny.get()), 0);
    EXPECT_EQ(tiny[0], 3);
    std::unique_ptr<short[]> half(new short[1]);
    EXPECT_EQ(utils::swscanf(u"abcd", u"%*s%hn", half.get()), 0);
    EXPECT_EQ(half[0], 4);
}
