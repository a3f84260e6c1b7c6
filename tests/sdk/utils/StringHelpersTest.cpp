// The text helpers: bounded formatting and scanning, copies, search, dumps, the wildcard
// matcher, prefixes and the parts of a path.
#include "utils/StringHelpers.h"
#include "utils/TimeDate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

std::u16string widen(const char *text)
{
    return std::u16string(text, text + std::strlen(text));
}

} // namespace

TEST(StringFormat, NeverCutsAndMeasuresFirst)
{
    EXPECT_EQ(utils::format("%d.%d.%d.%d", 192, 168, 0, 10), "192.168.0.10");
    EXPECT_EQ(utils::format("%s", ""), "");
    EXPECT_EQ(utils::format("%02x-%02x", 0xA, 0xBC), "0a-bc");
    const std::string wide(1000, 'w');
    EXPECT_EQ(utils::format("<%s>", wide.c_str()), "<" + wide + ">");
    EXPECT_EQ(utils::scprintf("%d-%s", 12345, "ab"), 8);

    struct Case { const char *text; std::size_t size; int result; const char *stored; };
    const Case cases[] = {
        {"abc", 4, 3, "abc"},
        {"abcd", 4, -1, ""},
        {"", 1, 0, ""},
        {"x", 1, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[8];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(utils::sprintf(buffer, c.size, "%s", c.text), c.result);
        EXPECT_STREQ(buffer, c.stored);
        // Nothing past the stated size is touched.
        EXPECT_EQ(buffer[c.size], '#');
    }
    EXPECT_EQ(utils::sprintf(nullptr, 4, "%s", "a"), -1);
}

TEST(StringFormat, InvalidFormatsAreErrorsThatWriteNothing)
{
    int count = 0;
    const char *const formats[] = {"%n", "%hhn", "%y", "abc%", "%1$d", "%Ld", "%hs", "%m", "%llf", "%hp"};
    for (const char *format : formats) {
        SCOPED_TRACE(format);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(utils::sprintf(buffer, sizeof buffer, format, &count), -1);
        EXPECT_EQ(buffer[0], '\0');
        EXPECT_EQ(utils::scprintf(format, &count), -1);
        EXPECT_EQ(utils::format(format, &count), "");
    }
    EXPECT_EQ(count, 0);

    // fprintf writes what it says it wrote, and nothing for an invalid format.
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(utils::fprintf(file, "%s=%04d %.2f %ls", "key", 42, 2.5, L"w"), 15);
    EXPECT_EQ(utils::fprintf(file, "%n", &count), -1);
    EXPECT_EQ(utils::fprintf(nullptr, "x"), -1);
    std::rewind(file);
    char back[32] = {};
    EXPECT_EQ(std::fread(back, 1, sizeof back - 1, file), 15u);
    EXPECT_STREQ(back, "key=0042 2.50 w");
    std::fclose(file);
}

TEST(StringScan, TakesBufferSizesAndRefusesOverruns)
{
    unsigned char mac[6] = {};
    EXPECT_EQ(utils::sscanf("00-1A-2b-3C-4d-5E", "%02hhx-%02hhx-%02hhx-%02hhx-%02hhx-%02hhx", &mac[0], &mac[1],
                            &mac[2], &mac[3], &mac[4], &mac[5]),
              6);
    const unsigned char expected[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(std::memcmp(mac, expected, 6), 0);

    char word[8];
    int number = 0;
    EXPECT_EQ(utils::sscanf("name=abc 42", "name=%s %d", word, 8u, &number), 2);
    EXPECT_STREQ(word, "abc");
    EXPECT_EQ(number, 42);
    // Seven units and the terminator fit exactly; eight do not.
    EXPECT_EQ(utils::sscanf("abcdefg", "%s", word, 8u), 1);
    EXPECT_STREQ(word, "abcdefg");
    number = 7;
    EXPECT_EQ(utils::sscanf("abcdefgh 5", "%s %d", word, 8u, &number), 0);
    EXPECT_STREQ(word, "");
    EXPECT_EQ(number, 7);

    char pair[2];
    EXPECT_EQ(utils::sscanf("xy", "%2c", pair, 2u), 1);
    EXPECT_EQ(pair[0], 'x');
    EXPECT_EQ(pair[1], 'y');
    EXPECT_EQ(utils::sscanf("xyz", "%3c", pair, 2u), 0);

    char set[4];
    EXPECT_EQ(utils::sscanf("abc:rest", "%[a-z]:", set, 4u), 1);
    EXPECT_STREQ(set, "abc");
    EXPECT_EQ(utils::sscanf("abcd:rest", "%[a-z]:", set, 4u), 0);

    int a = 0, b = 0, consumed = 0;
    EXPECT_EQ(utils::sscanf("3 %x 4", "%d %%x %*s%n", &a, &consumed), 1);
    EXPECT_EQ(utils::sscanf("10,20", "%d,%d%n", &a, &b, &consumed), 2);
    EXPECT_EQ(consumed, 5);
    EXPECT_EQ(utils::sscanf("", "%d", &a), EOF);
    EXPECT_EQ(utils::sscanf("q", "%d", &a), 0);
}

// A heap buffer of exactly the stated size: AddressSanitizer stops the test on any write past it.
TEST(StringScan, TooSmallBufferFailsWithoutWritingPastIt)
{
    const std::string longWord(64, 'z');
    for (unsigned size : {1u, 2u, 16u, 64u}) {
        SCOPED_TRACE(size);
        std::unique_ptr<char[]> word(new char[size]);
        std::memset(word.get(), '#', size);
        EXPECT_EQ(utils::sscanf(longWord.c_str(), "%s", word.get(), size), 0);
        EXPECT_EQ(word[0], '\0');
        std::unique_ptr<char[]> set(new char[size]);
        EXPECT_EQ(utils::sscanf(longWord.c_str(), "%[z]", set.get(), size), 0);
        EXPECT_EQ(set[0], '\0');
        std::unique_ptr<char[]> chars(new char[size]);
        EXPECT_EQ(utils::sscanf(longWord.c_str(), "%65c", chars.get(), size), 0);
    }
    // A stated width below the size scans straight into the buffer.
    std::unique_ptr<char[]> small(new char[4]);
    EXPECT_EQ(utils::sscanf(longWord.c_str(), "%3s", small.get(), 4u), 1);
    EXPECT_STREQ(small.get(), "zzz");
    // A width of 0 is no width to the C library, so it must not get round the size.
    std::unique_ptr<char[]> zero(new char[4]);
    EXPECT_EQ(utils::sscanf(longWord.c_str(), "%0s", zero.get(), 4u), 0);
    EXPECT_EQ(zero[0], '\0');
    // Wide targets would take four bytes a unit: refused, the buffer untouched.
    for (const char *format : {"%ls", "%lc", "%l[z]", "%S", "%C", "%ms"}) {
        SCOPED_TRACE(format);
        std::unique_ptr<char[]> word(new char[4]);
        std::memset(word.get(), '#', 4);
        EXPECT_EQ(utils::sscanf("z", format, word.get(), 4u), 0);
        EXPECT_EQ(word[0], '#');
    }
    // %n stores through the pointer its length modifier names.
    std::unique_ptr<signed char[]> tiny(new signed char[1]);
    EXPECT_EQ(utils::sscanf("abc", "%*s%hhn", tiny.get()), 0);
    EXPECT_EQ(tiny[0], 3);
    std::unique_ptr<short[]> half(new short[1]);
    EXPECT_EQ(utils::sscanf("abcd", "%*s%hn", half.get()), 0);
    EXPECT_EQ(half[0], 4);
}

TEST(StringCompare, CaseFlagAndLeaveEmptyCopies)
{
    EXPECT_EQ(utils::strcmp("abc", "abd"), -1);
    EXPECT_EQ(utils::strcmp("b", "a"), 1);
    EXPECT_EQ(utils::strcmp("\xE9", "a"), 1);    // units compare unsigned
    EXPECT_EQ(utils::strcmp("same", "same"), 0);
    EXPECT_EQ(utils::strncmp("HELLO", "help", 3, false), 0);
    EXPECT_NE(utils::strncmp("HELLO", "help", 3, true), 0);

    const std::string forty(40, 'n');
    char field[32];
    utils::strncpy(field, 32, forty.c_str(), 31);
    EXPECT_EQ(std::string(field), std::string(31, 'n'));
    std::memset(field, '#', sizeof field);
    utils::strncpy(field, 32, forty.c_str(), 40);
    EXPECT_STREQ(field, "");
    utils::strncpy(field, 32, forty.c_str(), utils::kTerminatedLength);
    EXPECT_EQ(std::string(field), std::string(31, 'n'));
    utils::strncpy(field, 32, "short", 31);
    EXPECT_STREQ(field, "short");

    std::string mixed = "MiXeD.TXT";
    EXPECT_EQ(&utils::toLower(mixed), &mixed);
    EXPECT_EQ(mixed, "mixed.txt");
    const std::string fixed = "Keep";
    EXPECT_EQ(utils::toLower(fixed), "keep");
    EXPECT_EQ(utils::toUpper(fixed), "KEEP");
    EXPECT_EQ(fixed, "Keep");
}

TEST(StringCompare, Utf16TwinsCompareAndCopyAlike)
{
    EXPECT_EQ(utils::wcscmp(u"abc", u"abd"), -1);
    EXPECT_EQ(utils::wcscmp(u"\u00E9", u"z"), 1);
    EXPECT_EQ(utils::wcscmp(u"same", u"same"), 0);
    EXPECT_EQ(utils::wcsncmp(u"HELLO", u"help", 3, false), 0);
    EXPECT_NE(utils::wcsncmp(u"HELLO", u"help", 3, true), 0);
    EXPECT_EQ(utils::wcsncmp(u"ab", u"ab", 10, true), 0);
    EXPECT_TRUE(utils::startWith(u"Hello", 5, u"he", 2, false));
    EXPECT_FALSE(utils::startWith(u"Hello", 5, u"he", 2, true));
    EXPECT_TRUE(utils::endWith(u"Hello", 5, u"LLO", 3, false));
    EXPECT_FALSE(utils::endWith(u"o", 1, u"lo", 2, false));

    const std::u16string forty(40, u'n');
    char16_t field[32];
    utils::wcsncpy(field, 32, forty.c_str(), 31);
    EXPECT_EQ(std::u16string(field), std::u16string(31, u'n'));
    utils::wcsncpy(field, 32, forty.c_str(), 40);
    EXPECT_EQ(field[0], u'\0');
    utils::wcsncpy(field, 32, forty.c_str(), utils::kTerminatedLength);
    EXPECT_EQ(std::u16string(field), std::u16string(31, u'n'));

    std::u16string mixed = u"MiXeD";
    EXPECT_EQ(&utils::toLower(mixed), &mixed);
    EXPECT_EQ(mixed, u"mixed");
    EXPECT_EQ(utils::toUpper(std::u16string(u"keep")), u"KEEP");
}

TEST(StringSearch, FindCountAndDumps)
{
    const char *text = "abcabc";
    EXPECT_EQ(utils::find(text, 6, "ca", 2), text + 2);
    EXPECT_EQ(utils::find(text, 6, "", 0), nullptr);
    EXPECT_EQ(utils::find(text, 6, "cab!", 4), nullptr);
    EXPECT_EQ(utils::find(text, 2, "abc", 3), nullptr);
    EXPECT_EQ(utils::count("a.b.c", 5, '.'), 2u);
    EXPECT_EQ(utils::count("aaaa", 4, "aa", 2), 2u);
    EXPECT_EQ(utils::count("aaaaa", 5, "aa", 2), 2u);
    EXPECT_EQ(utils::count(nullptr, 0, "aa", 2), 0u);
    const char16_t wide[] = u"xyxyx";
    EXPECT_EQ(utils::find(wide, 5, u"yx", 2), wide + 1);
    EXPECT_EQ(utils::count(wide, 5, u"xyx", 3), 1u);
    EXPECT_EQ(utils::count(wide, 5, u'x'), 3u);

    const unsigned char bytes[] = {0x00, 0xAB, 0x7F};
    EXPECT_EQ(utils::dumpToHexString(bytes, 3, '-'), "00-AB-7F");
    EXPECT_EQ(utils::dumpToHexString(bytes + 2, 1, '-'), "7F");
    EXPECT_EQ(utils::dumpToHexString(nullptr, 3, '-'), "");

    struct Back { const char *text; std::vector<std::uint8_t> bytes; };
    const Back backs[] = {
        {"41 42", {0x41, 0x42}},
        {"0x1F", {0x1F}},
        {"ABC", {0xAB}},
        {"A B", {}},
        {"ff-00-7e", {0xFF, 0x00, 0x7E}},
        {"", {}},
    };
    for (const Back &b : backs) {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(utils::dumpFromHexString(b.text, std::strlen(b.text)), b.bytes);
    }
}

TEST(StringPattern, WildcardsSetsAndEscapes)
{
    struct Case { const char *pattern; const char *text; bool ignoreCase; bool match; };
    const Case cases[] = {
        {"*.txt", "a.TXT", true, true},
        {"*.txt", "a.TXT", false, false},
        {"a?c", "abc", false, true},
        {"a?c", "ac", false, false},
        {"[!-/]x", "/x", false, true},
        {"[!-/]x", "0x", false, false},
        {"[^0-9]", "5", false, false},
        {"[^0-9]", "a", false, true},
        {"[9-0]", "5", false, true},
        {"*", "", false, false},
        {"", "", false, true},
        {"", "a", false, false},
        {"ab*", "ab", false, true},
        {"ab**", "ab", false, true},
        {"\\*", "*", false, true},
        {"\\*", "a", false, false},
        {"[\\]]", "]", false, true},
        {"[A-C]", "b", true, true},
        {"[A-C]", "b", false, false},
        {"a*b*c", "axxbyyc", false, true},
        {"a*b*c", "axxbyy", false, false},
        {"abc", "ab", false, false},
        {"ab", "abc", false, false},
        // Narrow units are signed: 0xE9 lies below 'a' in a range test.
        {"[\xE9-a]", "\x80", false, false},
        {"[\x80-a]", "\xE9", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        EXPECT_EQ(utils::stringPatternMatch(c.pattern, std::strlen(c.pattern), c.text, std::strlen(c.text),
                                            c.ignoreCase),
                  c.match);
    }
    EXPECT_TRUE(utils::stringPatternMatch(u"*.TxT", 5, u"f.txt", 5, true));
    EXPECT_FALSE(utils::stringPatternMatch(u"[^a-z]", 6, u"q", 1, false));
}

TEST(StringPath, PrefixesSuffixesAndPathParts)
{
    EXPECT_TRUE(utils::startWith("Hello", 5, "he", 2, false));
    EXPECT_FALSE(utils::startWith("Hello", 5, "he", 2, true));
    EXPECT_FALSE(utils::startWith("H", 1, "He", 2, false));
    EXPECT_TRUE(utils::endWith("Hello", 5, "LLO", 3, false));
    EXPECT_FALSE(utils::endWith("o", 1, "lo", 2, false));

    struct Case { const char *path; const char *folder; const char *file; };
    const Case cases[] = {
        {"C:\\dir\\file.txt", "C:\\dir\\", "file.txt"},
        {"C:\\dir\\sub\\", "C:\\dir\\", "sub"},
        {"//", "/", ""},
        {"/", "/", ""},
        {"file.txt", "", "file.txt"},
        {"C:/dir/file.txt/", "C:/dir/", "file.txt"},
        {"name", "", "name"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(utils::extractFolderFromPath(c.path, utils::kTerminatedLength), c.folder);
        EXPECT_EQ(utils::extractFolderFromPath(c.path, std::strlen(c.path)), c.folder);
        EXPECT_EQ(utils::extractFilenameFromPath(c.path, utils::kTerminatedLength), c.file);
        char buffer[32];
        std::strcpy(buffer, c.path);
        char *cut = utils::extractFolderFromPath(buffer, utils::kTerminatedLength);
        // The in-place form leaves a path of separators whole.
        const bool onlySeparators = c.path[0] != '\0' && std::strspn(c.path, "/\\") == std::strlen(c.path);
        EXPECT_STREQ(cut, onlySeparators ? c.path : c.folder);
        if (c.path[0] != '\0') {
            EXPECT_EQ(cut, buffer);
        }
        // The UTF-16 twins split the same way.
        const std::u16string wide = widen(c.path);
        EXPECT_EQ(utils::extractFolderFromPath(wide.c_str(), utils::kTerminatedLength), widen(c.folder));
        EXPECT_EQ(utils::extractFilenameFromPath(wide.data(), wide.size()), widen(c.file));
        std::u16string wideBuffer = wide + u'\0';
        EXPECT_EQ(std::u16string(utils::extractFolderFromPath(wideBuffer.data(), wide.size())),
                  onlySeparators ? wide : widen(c.folder));
    }
}

TEST(StringPath, CurrentTimeTextIsCutToTheBuffer)
{
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(utils::getCurrentTimeString(buffer, 5, "%Y-%m-%d %H:%M:%S"), 4u);
    EXPECT_EQ(std::strlen(buffer), 4u);
    EXPECT_EQ(buffer[5], '#');
    EXPECT_EQ(utils::getCurrentTimeString(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S"), 19u);
    EXPECT_EQ(buffer[4], '-');
    EXPECT_EQ(buffer[13], ':');
    buffer[0] = '#';
    EXPECT_EQ(utils::getCurrentTimeString(buffer, 0, "%Y"), 0u);
    EXPECT_EQ(buffer[0], '#');
}

// Each text is taken with the instant itself in front, in a form TimeDate reads back, so the
// rest can be judged exactly against TimeDate::format of that instant: the fast path that
// keeps a second's text and puts in the fractional digits, and the path through the facet.
TEST(StringPath, CurrentTimeTextIsTheFormatOfThatInstant)
{
    const std::string instantFormat = "%Y%m%dT%H%M%S.%f|";
    const std::string formats[] = {
        "%Y-%m-%d %H:%M:%S.%f",
        "%Y%m%d %H:%M:%S",
        "%f%f %a %A %b %B %j %U %W %u %w %y %C %e %D %T %R %I %p %n%t",
        "%%f %% %%s %f",
        "%F %s",
        "mark \x1F %f",
        "tail %",
        "",
    };
    char buffer[256];
    for (const std::string &format : formats) {
        SCOPED_TRACE(format);
        const std::string whole = instantFormat + format;
        // The log format runs until the second has turned twice, so the kept text is renewed.
        const bool untilTurns = &format == &formats[0];
        int turns = 0;
        std::string lastSecond;
        for (int i = 0; untilTurns ? turns < 2 : i < 500; ++i) {
            const std::size_t length = utils::getCurrentTimeString(buffer, sizeof buffer, whole.c_str());
            const std::string text(buffer, length);
            const std::size_t bar = text.find('|');
            ASSERT_NE(bar, std::string::npos) << text;
            const utils::TimeDate instant = utils::TimeDate::fromISOString(text.substr(0, bar));
            ASSERT_EQ(text.substr(bar + 1), instant.format(format)) << text;
            if (!lastSecond.empty() && text.compare(0, 15, lastSecond) != 0)
                ++turns;
            lastSecond = text.substr(0, 15);
        }
    }
    // A cut inside the fractional digits keeps the digits before it.
    const std::string whole = instantFormat + "%f";
    const std::size_t length = utils::getCurrentTimeString(buffer, 27, whole.c_str());
    ASSERT_EQ(length, 26u);
    const std::string text(buffer, length);
    const std::string expected = utils::TimeDate::fromISOString(text.substr(0, 22)).format("%f");
    EXPECT_EQ(text.substr(23), expected.substr(0, 3));
}

TEST(StringUtf8, LettersAndBrokenSequences)
{
    struct Case { const char *data; std::size_t start; std::uint64_t letter; std::size_t pos; };
    const Case cases[] = {
        {"a", 0, 'a', 0},
        {"\xC3\xA9x", 0, 0xE9, 1},
        {"x\xE2\x82\xAC", 1, 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0, 0x1F600, 3},
        {"\xC3", 0, 0, 0},          // cut short
        {"\xA9", 0, 0, 0},          // starts on a continuation byte
        {"\xC0\x80", 0, 0, 0},      // overlong
        {"\xED\xA0\x80", 0, 0, 0},  // surrogate
        {"ab", 2, 0, 2},            // at the end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        std::size_t pos = c.start;
        EXPECT_EQ(utils::getUTF8Letter(c.data, std::strlen(c.data), pos), c.letter);
        EXPECT_EQ(pos, c.pos);
    }
}
