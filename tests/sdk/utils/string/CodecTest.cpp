// The codec's own rules: the single-byte table, the UTF transforms and what they drop, the
// encoding guess, the codes and failure lines of the charset conversions, the code pages and
// the code-page list.
#include "utils/StringHelpers.h"
#include "utils/platform/CodePages.h"
#include "utils/string/codec.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <functional>
#include <regex>
#include <string>
#include <vector>

using utils::CodecType;
namespace codec = utils::codec;

namespace {

// Takes ints so that values above 0x7F need no cast at the call, and appends byte by byte so that
// a zero is kept: {0x41, 0x00, 0x42, 0x00} gives four bytes, where a C string would end after the
// first.
std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values)
        text.push_back(static_cast<char>(v));
    return text;
}

std::u16string units(std::initializer_list<int> values)
{
    std::u16string text;
    for (int v : values)
        text.push_back(static_cast<char16_t>(v));
    return text;
}

// Group 1 is the qualified function, group 2 the message and group 3 the hex dump, which may be
// empty. The dot does not match a line break, so a failure that spread over two lines would not
// match.
const std::regex kFailureLine(R"(^\(codec\.cpp:\d+\) (utils::codec::\w+) error: (.+), src\(hex\) = (.*)$)");

} // namespace

TEST(Codec, CharsetNameTableHasEightRows)
{
    // The index is the numeric value of the CodecType, so the order of the rows is part of the
    // rule: reordering the enum or the table alone breaks every conversion that looks its charset
    // up by number.
    const char *expected[] = {"GBK", "UTF-8", "BIG5", "Shift-JIS", "EUC-KR", "UNICODE", "UNICODE_BE", ""};
    for (int t = 0; t < 8; ++t)
        EXPECT_STREQ(codec::charsetName(static_cast<CodecType>(t)), expected[t]) << t;
    // Past the last row the answer is a null pointer, which differs from the empty name in row 7.
    // A caller must test for null before it uses the name as a string.
    EXPECT_EQ(codec::charsetName(static_cast<CodecType>(8)), nullptr);
    EXPECT_EQ(codec::charsetName(CodecType::Unknown), nullptr);
}

TEST(Codec, SingleByteTableBothWays)
{
    std::u16string wide;
    // Four bytes go in and two units come out. The bytes without a mapping are dropped and the
    // call still succeeds, so the output can be shorter than the input.
    const std::string in = bytes({0x41, 0x81, 0x80, 0xFE});
    EXPECT_EQ(codec::toUnicode(in.data(), in.size(), CodecType::ArabicTable, wide), SdkError::Success);
    EXPECT_EQ(wide, units({0x41, 0x0640}));

    struct Case
    {
        // Held as an int so that the trace prints a number; it is narrowed to a char16_t just
        // before the call.
        int unit;
        std::string out;
    };
    // The last two units, 0x4E00 and 0xFFFF, are not in the table. They give an empty string
    // together with Success, so the return code alone does not tell whether a unit was carried
    // over.
    const Case cases[] = {
        {0x0654, bytes({0xC2})}, {0x066C, bytes({0xDA})}, {0x0021, bytes({0x21})}, {0x002D, bytes({0x2D})},
        {0x00B7, bytes({0xFD})}, {0x4E00, ""},            {0xFFFF, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        const char16_t unit = static_cast<char16_t>(c.unit);
        // The old text must be gone after the call, also for a unit that maps to nothing. That
        // shows the output is replaced, not appended to.
        std::string out = "old";
        EXPECT_EQ(codec::fromUnicode(&unit, 1, CodecType::ArabicTable, out), SdkError::Success);
        EXPECT_EQ(out, c.out);
    }

    // Every byte with a mapping comes back as the lowest byte of its unit; five have none.
    int unmapped = 0;
    // Walks the whole byte range out and back. Several bytes may share one unit, so the way back
    // need not give the same byte, only one that decodes to the same unit.
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        std::u16string unit;
        codec::toUnicode(&byte, 1, CodecType::ArabicTable, unit);
        if (unit.empty()) {
            ++unmapped;
            continue;
        }
        std::string back;
        codec::fromUnicode(unit.data(), 1, CodecType::ArabicTable, back);
        ASSERT_EQ(back.size(), 1u) << b;
        // The reverse search settles on the lowest byte for a shared unit, so the result can be
        // below b but not above it. A search from the other end would fail here for the lower of
        // two such bytes.
        EXPECT_LE(static_cast<unsigned char>(back[0]), b);
        std::u16string again;
        codec::toUnicode(back.data(), 1, CodecType::ArabicTable, again);
        EXPECT_EQ(again, unit) << b;
    }
    EXPECT_EQ(unmapped, 5);
}

TEST(Codec, TypesWithoutANamedFormAnswerAtOnceWithoutALine)
{
    sdktest::LogCaptureScope capture;
    struct Case
    {
        CodecType type;
        SdkError expected;
    };
    // Both types do have a row in the name table, yet the UTF-8 conversions turn them away with
    // two different codes. Callers can tell an argument that is not accepted from a table that is
    // not supported on this route.
    const Case cases[] = {{CodecType::UTF16LE, SdkError::InvalidArgument}, {CodecType::ArabicTable, SdkError::NotSupported}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // A refusal must leave the caller's output as it was, unlike a successful call, which
        // replaces it.
        std::string out = "kept";
        EXPECT_EQ(codec::toUtf8("ab", 2, c.type, out), c.expected);
        EXPECT_EQ(codec::fromUtf8("ab", 2, c.type, out), c.expected);
        EXPECT_EQ(out, "kept");
    }
    EXPECT_TRUE(capture.service->lines.empty());
}

TEST(Codec, TypesOutsideTheTableAreRefused)
{
    sdktest::LogCaptureScope capture;
    // 8 is the first value after the eight rows, so it catches a bound that is off by one; the
    // larger two lie well outside.
    for (int t : {8, 100, 255}) {
        SCOPED_TRACE(t);
        const auto type = static_cast<CodecType>(t);
        std::string out = "kept";
        std::u16string wide = u"kept";
        EXPECT_EQ(codec::toUtf8("ab", 2, type, out), SdkError::InvalidArgument);
        EXPECT_EQ(codec::fromUtf8("ab", 2, type, out), SdkError::InvalidArgument);
        EXPECT_EQ(codec::toUnicode("ab", 2, type, wide), SdkError::InvalidArgument);
        EXPECT_EQ(codec::fromUnicode(u"ab", 2, type, out), SdkError::InvalidArgument);
        // The internal forms check the type themselves and give the same code as the public ones.
        // They do not rely on the public wrapper having done it.
        EXPECT_EQ(codec::internals::toUnicode("ab", 2, type, wide), SdkError::InvalidArgument);
        EXPECT_EQ(codec::internals::fromUnicode(u"ab", 2, type, out), SdkError::InvalidArgument);
        EXPECT_EQ(out, "kept");
        EXPECT_EQ(wide, u"kept");
    }
    // The four public forms logged each refusal; the internal ones stayed silent.
    EXPECT_EQ(capture.service->lines.size(), 3u * 4u);
}

TEST(Codec, Utf16ToUtf8DropsBrokenSurrogates)
{
    struct Case
    {
        const char *name;
        std::u16string in;
        std::string out;
    };
    // A high surrogate takes the following unit with it whether or not that unit is a low one:
    // D800 41 42 leaves only "B", and in D800 D800 41 the second high is used up as the partner of
    // the first. For the good pair, D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = U+1F600, four
    // bytes in UTF-8. The row of single units sits on the edges where the length changes, 0x7F to
    // 0x80 and 0x7FF to 0x800.
    const Case cases[] = {
        {"high takes the next unit along", units({0xD800, 0x41, 0x42}), "B"},
        {"lone low", units({0xDC00, 0x41}), "A"},
        {"high at the end", units({0x41, 0xDBFF}), "A"},
        {"two highs", units({0xD800, 0xD800, 0x41}), "A"},
        {"pair", units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {"one to three bytes", units({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {"empty", u"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "old";
        // Broken input is no error for the transform. It drops the bad units and reports Success,
        // so a caller that must know about the loss has to compare for itself.
        EXPECT_EQ(codec::unicode2Utf8(c.in.data(), c.in.size(), out), SdkError::Success);
        EXPECT_EQ(out, c.out);
    }
}

TEST(Codec, Utf8ToUtf16DropsBrokenSequences)
{
    struct Case
    {
        const char *name;
        std::string in;
        std::u16string out;
    };
    // C3 is a lead, so it takes the 28 that breaks it along and only "A" is left. C0 is not
    // accepted as a lead at all, so the 41 right after it survives. Sequences of the right shape
    // but a forbidden value go as a whole: E0 80 80 would be U+0000 written too long, ED A0 80 is
    // a surrogate, and F4 90 80 80 is 0x110000, one past the largest code point. F4 8F BF BF is
    // that largest one and splits into DBFF DFFF.
    const Case cases[] = {
        {"breaking byte dropped with the lead", bytes({0xC3, 0x28, 0x41}), u"A"},
        {"C0 alone", bytes({0xC0, 0x41}), u"A"},
        {"stray continuation", bytes({0x80, 0xBF, 0x41}), u"A"},
        {"F5 and above", bytes({0xF5, 0xFF, 0x41}), u"A"},
        {"cut short", bytes({0x41, 0xE4, 0xB8}), u"A"},
        {"broken at the third byte", bytes({0xE4, 0xB8, 0x41, 0x42}), u"B"},
        {"overlong", bytes({0xE0, 0x80, 0x80, 0x41}), u"A"},
        {"surrogate", bytes({0xED, 0xA0, 0x80, 0x41}), u"A"},
        {"above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80, 0x41}), u"A"},
        {"astral", bytes({0xF0, 0x9F, 0x98, 0x80}), units({0xD83D, 0xDE00})},
        {"largest", bytes({0xF4, 0x8F, 0xBF, 0xBF}), units({0xDBFF, 0xDFFF})},
        {"mixed", "a\xC3\xA9\xE4\xB8\xAD", u"a\u00E9\u4E2D"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string out = u"old";
        EXPECT_EQ(codec::utf82Unicode(c.in.data(), c.in.size(), out), SdkError::Success);
        EXPECT_EQ(out, c.out);
    }
}

TEST(Codec, Utf8TestAndEncodingGuess)
{
    struct Case
    {
        std::string data;
        bool utf8;
        CodecType detected;
    };
    // A byte-order mark decides first, even in two bytes (FF FE) and even when what follows is not
    // UTF-8 (EF BB BF FF). Without a mark, fewer than three bytes give Unknown, which is why "ab"
    // and "abc" differ. The test is looser than the transform above: it takes the five- and
    // six-byte forms led by F8 and FC, and C0 C0 passes although utf82Unicode takes no C0 as a
    // lead. A true answer therefore does not promise that every byte will be converted.
    const Case cases[] = {
        {bytes({0xC4, 0xE3}), true, CodecType::Unknown},  // too short to be guessed
        {bytes({0x80}), false, CodecType::Unknown},
        {bytes({0xE4, 0xB8}), false, CodecType::Unknown},
        {"", true, CodecType::Unknown},
        {bytes({0xEF, 0xBB, 0xBF, 0xFF}), true, CodecType::UTF8},
        {bytes({0xFF, 0xFE, 0x41, 0x00}), false, CodecType::UTF16LE},
        {bytes({0xFF, 0xFE}), false, CodecType::UTF16LE},
        {bytes({0xFE, 0xFF, 0x00, 0x41}), false, CodecType::UTF16BE},
        {"ab", true, CodecType::Unknown},
        {"abc", true, CodecType::UTF8},
        {bytes({0x80, 0x81, 0x82}), false, CodecType::Unknown},
        {bytes({0xF8, 0x80, 0x80, 0x80, 0x80}), true, CodecType::UTF8},
        {bytes({0xFC, 0x80, 0x80, 0x80, 0x80, 0x80}), true, CodecType::UTF8},
        // Following bytes are only tested for the high bit.
        {bytes({0xC0, 0xC0, 0x41}), true, CodecType::UTF8},
        {bytes({0xFE, 0x41, 0x41}), false, CodecType::Unknown},
        {bytes({0xC3, 0x41, 0x41}), false, CodecType::Unknown},
    };
    for (const Case &c : cases) {
        // The inputs hold bytes that do not print, so the trace shows them in hex.
        SCOPED_TRACE(utils::dumpToHexString(c.data.data(), c.data.size(), ' '));
        const auto *data = reinterpret_cast<const unsigned char *>(c.data.data());
        EXPECT_EQ(utils::isUTF8String(data, c.data.size()), c.utf8);
        EXPECT_EQ(utils::encodeDetect(data, c.data.size()), c.detected);
    }
}

// Which names of the table the charset converter takes: UNICODE is iconv's UTF-16 with a
// byte-order mark, UNICODE_BE is unknown to it, and the empty name is the C library's own
// codeset.
TEST(Codec, ConverterAcceptanceOfTheUtf16AndEmptyNames)
{
    sdktest::LogCaptureScope capture;
    // Little-endian text without a mark. It is read as it stands, so the mark is optional on the
    // way in.
    const std::string le = bytes({0x41, 0x00, 0x42, 0x00});
    std::u16string wide;
    std::string narrow;
    EXPECT_EQ(codec::internals::toUnicode(le.data(), le.size(), CodecType::UTF16LE, wide), SdkError::Success);
    EXPECT_EQ(wide, u"AB");
    EXPECT_EQ(codec::internals::fromUnicode(u"AB", 2, CodecType::UTF16LE, narrow), SdkError::Success);
    // On the way out the mark FF FE comes first, so the two directions are not symmetric: four
    // bytes decode to "AB", and "AB" encodes to six. Code that joins converted pieces gets a mark
    // in front of each.
    EXPECT_EQ(narrow, bytes({0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}));
    EXPECT_EQ(codec::internals::toUnicode(le.data(), le.size(), CodecType::UTF16BE, wide), SdkError::InvalidArgument);
    EXPECT_EQ(codec::internals::fromUnicode(u"AB", 2, CodecType::UTF16BE, narrow), SdkError::InvalidArgument);
    // The empty name depends on the locale of the process. Plain ASCII letters are used because
    // the usual codesets agree on them, which keeps the result the same wherever the test runs.
    EXPECT_EQ(codec::internals::toUnicode("AB", 2, CodecType::ArabicTable, wide), SdkError::Success);
    EXPECT_EQ(wide, u"AB");
    EXPECT_EQ(codec::internals::fromUnicode(u"AB", 2, CodecType::ArabicTable, narrow), SdkError::Success);
    EXPECT_EQ(narrow, "AB");
    // The two refusals above wrote no line: logging is left to the public forms, which would
    // otherwise report one failure twice.
    EXPECT_TRUE(capture.service->lines.empty());

    // The public form hands UTF16LE to the converter as well, unlike toUtf8 and fromUtf8, which
    // refuse that type.
    EXPECT_EQ(codec::toUnicode(le.data(), le.size(), CodecType::UTF16LE, wide), SdkError::Success);
    EXPECT_EQ(wide, u"AB");
}

TEST(Codec, FailureLinesNameTheOperationAndDumpABoundedInput)
{
    sdktest::LogCaptureScope capture;
    // No string holds this many units, so the transforms fail before they read past the 300.
    constexpr std::size_t kHopeless = std::size_t{1} << 63;
    // 300 units are more than the dump shows, so the limit on the dump can be measured.
    const std::u16string wide(300, u'\u4E2D');
    const std::string narrow(300, 'a');
    std::string out = "kept";
    std::u16string wideOut = u"kept";

    struct Case
    {
        const char *operation;
        std::function<SdkError()> run;
        SdkError expected;
        std::size_t dumpedBytes;
        std::string firstBytes;
    };
    // The two transforms cut their dump at 100 elements of the input: 200 bytes for the UTF-16
    // text and 100 for the UTF-8 one. The dump follows memory order, so U+4E2D starts with "2D
    // 4E". The other four inputs are short and are dumped whole, two units taking four bytes.
    const Case cases[] = {
        {"utils::codec::unicode2Utf8", [&] { return codec::unicode2Utf8(wide.data(), kHopeless, out); }, SdkError::Failed,
         200, "2D 4E"},
        {"utils::codec::utf82Unicode", [&] { return codec::utf82Unicode(narrow.data(), kHopeless, wideOut); },
         SdkError::Failed, 100, "61 61"},
        {"utils::codec::toUnicode", [&] { return codec::toUnicode("AB", 2, CodecType::UTF16BE, wideOut); },
         SdkError::InvalidArgument, 2, "41 42"},
        {"utils::codec::fromUnicode", [&] { return codec::fromUnicode(u"AB", 2, CodecType::UTF16BE, out); },
         SdkError::InvalidArgument, 4, "41 00 42 00"},
        {"utils::codec::toUtf8", [&] { return codec::toUtf8("xyz", 3, CodecType::UTF16BE, out); },
         SdkError::InvalidArgument, 3, "78 79 7A"},
        {"utils::codec::fromUtf8", [&] { return codec::fromUtf8("xyz", 3, CodecType::UTF16BE, out); },
         SdkError::InvalidArgument, 3, "78 79 7A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        // Each case starts with an empty log, so the count below proves that a failure gives
        // exactly one line even when one conversion is built on another.
        capture.service->lines.clear();
        EXPECT_EQ(c.run(), c.expected);
        ASSERT_EQ(capture.service->lines.size(), 1u);
        const sdktest::CapturedLine &line = capture.service->lines[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_EQ(line.module, "Utils");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line.text, m, kFailureLine)) << line.text;
        EXPECT_EQ(m[1].str(), c.operation);
        // A dumped byte takes two digits, with one blank between bytes, so n bytes take 3n - 1
        // characters: 2 give 5 and 100 give 299.
        EXPECT_EQ(m[3].str().size(), 3 * c.dumpedBytes - 1);
        // Searching backwards from position 0 can only match at the start, so this is a test for a
        // prefix.
        EXPECT_EQ(m[3].str().rfind(c.firstBytes, 0), 0u) << m[3].str().substr(0, 20);
    }
    // All six cases share these two outputs, so a single failing call that touched them would show
    // here.
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(wideOut, u"kept");
}

TEST(Codec, NamedCharsetsSkipWhatTheyCannotCarry)
{
    std::string gbk;
    // The nine bytes are "a", three for U+4E2D, four for U+1F600 and "z". GBK has no code for the
    // emoji, so it is left out and its neighbours close up; the call still succeeds.
    EXPECT_EQ(codec::utf82Gbk("a\xE4\xB8\xAD\xF0\x9F\x98\x80z", 9, gbk), SdkError::Success);
    EXPECT_EQ(gbk, bytes({0x61, 0xD6, 0xD0, 0x7A}));
    std::string utf8;
    EXPECT_EQ(codec::gbk2Utf8(gbk.data(), gbk.size(), utf8), SdkError::Success);
    EXPECT_EQ(utf8, "a\xE4\xB8\xAD" "z");
    std::u16string wide;
    EXPECT_EQ(codec::gbk2Unicode(gbk.data(), gbk.size(), wide), SdkError::Success);
    EXPECT_EQ(wide, u"a\u4E2Dz");
    std::string back;
    EXPECT_EQ(codec::unicode2Gbk(wide.data(), wide.size(), back), SdkError::Success);
    EXPECT_EQ(back, gbk);
    // A broken GBK byte pair is skipped.
    EXPECT_EQ(codec::toUtf8("\xD6" "A", 2, CodecType::GBK, utf8), SdkError::Success);
    // The bytes A4 A4 are U+4E2D in Big5, the character that GBK writes as D6 D0 above, so picking
    // the wrong charset row would show.
    EXPECT_EQ(codec::toUtf8("\xA4\xA4", 2, CodecType::BIG5, utf8), SdkError::Success);
    EXPECT_EQ(utf8, "\xE4\xB8\xAD");
}

TEST(Codec, CodePageConversions)
{
    struct Case
    {
        std::uint32_t codePage;
        std::string bytes;
        std::u16string text;
    };
    // Pages 1200 and 1201 are UTF-16 in the two byte orders, so their bytes are mirrored. Neither
    // writes a byte-order mark, unlike the named UNICODE charset. In page 1252 the byte 0x80 is
    // the euro sign, which tells it from Latin-1, where that byte is a control character.
    const Case cases[] = {
        {936, bytes({0xD6, 0xD0, 0xCE, 0xC4, 0x41}), u"\u4E2D\u6587A"},
        {950, bytes({0xA4, 0xA4}), u"\u4E2D"},
        {1252, bytes({0x80, 0xE9}), u"\u20AC\u00E9"},
        {65001, "\xE4\xB8\xAD", u"\u4E2D"},
        {1200, bytes({0x2D, 0x4E}), u"\u4E2D"},
        {1201, bytes({0x4E, 0x2D}), u"\u4E2D"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codePage);
        std::u16string wide;
        EXPECT_EQ(codec::codePage2Unicode(c.codePage, c.bytes, wide), SdkError::Success);
        EXPECT_EQ(wide, c.text);
        std::string narrow;
        EXPECT_EQ(codec::unicode2CodePage(c.text, narrow, c.codePage), SdkError::Success);
        EXPECT_EQ(narrow, c.bytes);
        // The UTF-8 route is checked by going out and back: what codePage2Utf8 gives must turn
        // into the original bytes again.
        std::string utf8;
        EXPECT_EQ(codec::codePage2Utf8(c.codePage, c.bytes, utf8), SdkError::Success);
        EXPECT_EQ(codec::utf82CodePage(utf8, narrow, c.codePage), SdkError::Success);
        EXPECT_EQ(narrow, c.bytes);
    }

    // Empty input succeeds whatever the number; a number iconv lacks is refused.
    std::u16string wide = u"old";
    // The empty input is answered before the page number matters, and the old output is still
    // cleared. An unknown number with real input leaves the output alone instead.
    EXPECT_EQ(codec::codePage2Unicode(99999, "", wide), SdkError::Success);
    EXPECT_EQ(wide, u"");
    wide = u"old";
    EXPECT_EQ(codec::codePage2Unicode(99999, "a", wide), SdkError::InvalidArgument);
    EXPECT_EQ(wide, u"old");
    std::string narrow = "old";
    EXPECT_EQ(codec::unicode2CodePage(u"a", narrow, 99999), SdkError::InvalidArgument);
    EXPECT_EQ(narrow, "old");
    // Bytes that do not decode and units the page cannot carry are replaced, not refused.
    EXPECT_EQ(codec::codePage2Unicode(65001, bytes({0x41, 0xFF, 0x42}), wide), SdkError::Success);
    // The bad byte FF becomes U+FFFD and the text around it stays in place. The named charsets
    // drop such input, so the two families give different lengths for the same damage.
    EXPECT_EQ(wide, u"A\uFFFDB");
    // Page 1252 has no U+4E2D, so a question mark stands in for it. The call reports Success
    // although the character cannot be recovered.
    EXPECT_EQ(codec::unicode2CodePage(u"A\u4E2DB", narrow, 1252), SdkError::Success);
    EXPECT_EQ(narrow, "A?B");
}

TEST(Codec, AnsiPageIsTheStandInSetting)
{
    // The page is a setting of the whole process, so it must be put back before the test ends. The
    // functions for it return the text itself and have no code to report.
    utils::platform::setAnsiCodePage(936);
    EXPECT_EQ(codec::ansi2Utf8("\xD6\xD0", 2), "\xE4\xB8\xAD");
    EXPECT_EQ(codec::ansi2Unicode("\xD6\xD0", 2), u"\u4E2D");
    EXPECT_EQ(codec::utf82ANSI("\xE4\xB8\xAD", 3), "\xD6\xD0");
    EXPECT_EQ(codec::unicode2ANSI(u"\u4E2D", 1), "\xD6\xD0");
    EXPECT_EQ(codec::ansi2Utf8("", 0), "");

    // Back to the C library's codeset: plain ASCII in the "C" locale, UTF-8 in a UTF-8 one.
    utils::platform::setAnsiCodePage(0);
    // Copied into a string because the buffer that setlocale returns may be overwritten by the
    // next call to it.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    // 20127 is the number for US-ASCII. The locale is changed after the setting was cleared, so
    // the page has to be worked out at the time of the call, not when it was set.
    EXPECT_EQ(utils::platform::ansiCodePage(), 20127u);
    // The locale may not be installed. setlocale then returns null and changes nothing, and the
    // UTF-8 checks are passed over.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
        EXPECT_EQ(utils::platform::ansiCodePage(), 65001u);
        EXPECT_EQ(codec::ansi2Utf8("\xE4\xB8\xAD", 3), "\xE4\xB8\xAD");
    }
    // The locale belongs to the whole process, so later tests would otherwise run with the one
    // chosen here.
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(Codec, CodePageListFillsOnLoadAndWarnsWhenEmpty)
{
    sdktest::LogCaptureScope capture;
    // Starts from an empty list whatever ran earlier in the same process.
    codec::unload();
    // Two calls must give two warnings: the message is repeated for each call, not shown once.
    for (int call = 0; call < 2; ++call)
        EXPECT_TRUE(codec::getAllCodePage().empty());
    ASSERT_EQ(capture.service->lines.size(), 2u);
    EXPECT_EQ(capture.service->lines[0].level, LogLevel::Warning);
    EXPECT_TRUE(std::regex_match(capture.service->lines[0].text,
                                 std::regex(R"(^\(codec\.cpp:\d+\) codec not loaded\. call utils::codec::load\(\) first$)")))
        << capture.service->lines[0].text;

    EXPECT_EQ(codec::load(), SdkError::Success);
    // A copy of the list, so it keeps its entries and its size through the second load and the
    // unload further down.
    const std::vector<codec::CodePageInfo> pages = codec::getAllCodePage();
    std::vector<std::uint32_t> numbers;
    for (const codec::CodePageInfo &page : pages) {
        numbers.push_back(page.codePage);
        EXPECT_FALSE(page.name.empty());
        // Every listed page converts.
        std::u16string wide;
        EXPECT_EQ(codec::codePage2Unicode(page.codePage, "A", wide), SdkError::Success) << page.codePage;
    }
    // The list may hold more pages than these, depending on the converter, so only the ones that
    // must be there are looked up.
    for (std::uint32_t wanted : {936u, 950u, 1252u, 1256u, 65001u, 1200u})
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), wanted), numbers.end()) << wanted;
    // Still the two warnings from before loading: neither the load nor reading a filled list adds
    // a line.
    EXPECT_EQ(capture.service->lines.size(), 2u);

    // A second load appends the pages again.
    EXPECT_EQ(codec::load(), SdkError::Success);
    // Calling load twice without unload doubles the list, so a caller that wants each page once
    // must pair the two calls.
    EXPECT_EQ(codec::getAllCodePage().size(), 2 * pages.size());
    // One unload clears what both loads added and leaves the list empty for the tests that follow.
    codec::unload();
    EXPECT_TRUE(codec::getAllCodePage().empty());
}
