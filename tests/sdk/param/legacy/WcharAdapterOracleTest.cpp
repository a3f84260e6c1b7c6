// The wide-character adapter judged by glibc's iconv program for BMP text, and its own rules
// where it differs (no surrogate pairs), its bounds and its buffer.
#include "param/legacy/WcharAdapter.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFailed = SIZE_MAX;

bool runIconv(const sdktest::TempFolder &dir, const char *from, const char *to, const std::string &input,
              std::string &output)
{
    const std::string in = dir.write("in", input), out = dir.file("out");
    const std::string command = std::string("iconv -f ") + from + " -t " + to + " < " + in + " > " + out;
    const int status = std::system(command.c_str());
    output = sdktest::TempFolder::read(out);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string bytesOf(const void *p, std::size_t n)
{
    return std::string(static_cast<const char *>(p), n);
}

// Every 97th BMP code point outside the surrogates, ASCII and a few edges among them.
std::u32string bmpText()
{
    std::u32string text = U"Kerfora 100% \u00E9\u20AC\uFFFD\uFFFF\uE000\uD7FF";
    for (char32_t c = 1; c < 0x10000; c += 97)
        if (c < 0xD800 || c > 0xDFFF) text.push_back(c);
    return text;
}

} // namespace

TEST(WcharAdapter, NarrowsAndWidensBmpTextAsIconvDoes)
{
    sdktest::TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    const std::u32string text = bmpText();
    const std::string utf32 = bytesOf(text.data(), 4 * text.size());
    std::string utf16;
    ASSERT_TRUE(runIconv(dir, "UTF-32LE", "UTF-16LE", utf32, utf16));
    ASSERT_EQ(utf16.size(), 2 * text.size());   // BMP only: no pairs

    WcharAdapter adapter;
    std::vector<char> narrow(utf16.size());
    EXPECT_EQ(adapter.Linux2Win(text.data(), text.size(), narrow.data(), narrow.size()), utf16.size());
    EXPECT_EQ(bytesOf(narrow.data(), narrow.size()), utf16);

    std::string back;
    ASSERT_TRUE(runIconv(dir, "UTF-16LE", "UTF-32LE", utf16, back));
    const char *wide = adapter.Win2Linux(utf16.data(), utf16.size() / 2);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(bytesOf(wide, back.size()), back);
}

// Outside the BMP iconv forms a surrogate pair; the adapter keeps the low 16 bits, one unit.
TEST(WcharAdapter, KeepsTheLowSixteenBitsAboveTheBmp)
{
    sdktest::TempFolder dir;
    const char32_t smiley = U'\U0001F600';
    std::string pair;
    ASSERT_TRUE(runIconv(dir, "UTF-32LE", "UTF-16LE", bytesOf(&smiley, 4), pair));
    EXPECT_EQ(pair, std::string("\x3D\xD8\x00\xDE", 4));

    WcharAdapter adapter;
    char16_t out[2] = {0x1111, 0x2222};
    EXPECT_EQ(adapter.Linux2Win(&smiley, 1, out, sizeof out), 2u);
    EXPECT_EQ(out[0], 0xF600);
    EXPECT_EQ(out[1], 0);   // cleared over the whole dstLen

    // The other way a pair stays two units.
    const char16_t units[] = {0xD83D, 0xDE00};
    char32_t wide[2] = {};
    EXPECT_EQ(adapter.Win2Linux(units, 2, wide, sizeof wide), 8u);
    EXPECT_EQ(wide[0], 0xD83Du);
    EXPECT_EQ(wide[1], 0xDE00u);
}

TEST(WcharAdapter, RefusesTooSmallOrMissingBuffers)
{
    const char16_t src16[3] = {u'a', u'b', u'c'};
    const char32_t src32[3] = {U'a', U'b', U'c'};
    struct Case
    {
        const char *name;
        bool widen;
        const void *src;
        bool dst;
        std::size_t dstLen;
        std::size_t answer;
    };
    const Case cases[] = {
        {"widen into 11 bytes", true, src16, true, 11, kFailed},
        {"widen into 12 bytes", true, src16, true, 12, 12},
        {"narrow into 5 bytes", false, src32, true, 5, kFailed},
        {"narrow into 6 bytes", false, src32, true, 6, 6},
        {"null source", true, nullptr, true, 12, kFailed},
        {"null destination", false, src32, false, 12, kFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WcharAdapter adapter;
        unsigned char dst[16];
        std::memset(dst, 0xEE, sizeof dst);
        const std::size_t answer = c.widen ? adapter.Win2Linux(c.src, 3, c.dst ? dst : nullptr, c.dstLen)
                                           : adapter.Linux2Win(c.src, 3, c.dst ? dst : nullptr, c.dstLen);
        EXPECT_EQ(answer, c.answer);
        if (answer == kFailed) {
            EXPECT_EQ(std::vector<unsigned char>(dst, dst + 16), std::vector<unsigned char>(16, 0xEE));
        } else {
            const std::size_t unit = c.widen ? 4 : 2;
            for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(dst[i * unit], 'a' + i);
            EXPECT_EQ(dst[c.dstLen], 0xEE);   // nothing past dstLen
        }
    }
}

TEST(WcharAdapter, BufferDoublesUntilLargeEnoughAndNullLeavesIt)
{
    WcharAdapter adapter;
    EXPECT_EQ(adapter.bufferCapacity(), 512u);
    const std::u16string few = u"abc";
    const char *first = adapter.Win2Linux(few.data(), few.size());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(adapter.bufferCapacity(), 512u);

    // A null source answers null and leaves the buffer and its result as they were.
    EXPECT_EQ(adapter.Linux2Win(nullptr, 4), nullptr);
    EXPECT_EQ(adapter.Win2Linux(nullptr, 4), nullptr);
    EXPECT_EQ(adapter.bufferCapacity(), 512u);
    EXPECT_EQ(std::memcmp(first, "a\0\0\0b\0\0\0c\0\0\0", 12), 0);

    // 300 units widened need 1200 bytes: 512 doubles twice.
    const std::u16string many(300, u'x');
    const char *grown = adapter.Win2Linux(many.data(), many.size());
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(adapter.bufferCapacity(), 2048u);
    EXPECT_NE(grown, first);
    for (std::size_t i = 0; i < 300; ++i) ASSERT_EQ(grown[4 * i], 'x');
    EXPECT_EQ(grown[1200], 0);   // the rest of the new buffer is cleared

    // A copy has a buffer of its own, as large: converting there leaves this result alone.
    WcharAdapter copy;
    copy = adapter;
    EXPECT_EQ(copy.bufferCapacity(), 2048u);
    const char *copied = copy.Win2Linux(u"z", 1);
    EXPECT_NE(copied, grown);
    EXPECT_EQ(copied[0], 'z');
    EXPECT_EQ(grown[0], 'x');
}
