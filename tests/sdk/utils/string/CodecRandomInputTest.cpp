// Every conversion of the codec over random buffers, for the sanitizers to watch: bytes and
// units of every kind, every charset type (and ones outside the table), the listed code pages
// and one that does not exist. Failures may be answered; nothing may read or write astray.
#include "utils/platform/CodePages.h"
#include "utils/string/codec.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using utils::CodecType;
namespace codec = utils::codec;

TEST(CodecRandomInput, EveryConversionTakesRandomBuffers)
{
    constexpr int kRounds = 1500;
    std::mt19937 random(24601);
    std::uniform_int_distribution<int> length(0, 64);
    std::uniform_int_distribution<int> byte(0, 255);
    sdktest::LogCaptureScope capture;

    std::vector<std::uint32_t> pages{99999};
    for (const utils::platform::CodePageEntry &page : utils::platform::supportedCodePages())
        pages.push_back(page.codePage);
    const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255};

    long conversions = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Exactly-sized heap buffers, so that a read past the end is seen.
        const auto narrowLength = static_cast<std::size_t>(length(random));
        const auto wideLength = static_cast<std::size_t>(length(random));
        std::vector<char> narrow(narrowLength);
        for (char &c : narrow)
            c = static_cast<char>(byte(random));
        std::vector<char16_t> wide(wideLength);
        for (char16_t &u : wide)
            u = static_cast<char16_t>(byte(random) << 8 | byte(random));
        const std::string narrowText(narrow.begin(), narrow.end());
        const std::u16string wideText(wide.begin(), wide.end());
        std::string out;
        std::u16string wideOut;

        for (int t : types) {
            const auto type = static_cast<CodecType>(t);
            codec::toUtf8(narrow.data(), narrow.size(), type, out);
            codec::toUnicode(narrow.data(), narrow.size(), type, wideOut);
            codec::fromUtf8(narrow.data(), narrow.size(), type, out);
            codec::fromUnicode(wide.data(), wide.size(), type, out);
            codec::internals::toUnicode(narrow.data(), narrow.size(), type, wideOut);
            codec::internals::fromUnicode(wide.data(), wide.size(), type, out);
            conversions += 6;
        }
        codec::unicode2Utf8(wide.data(), wide.size(), out);
        codec::utf82Unicode(narrow.data(), narrow.size(), wideOut);
        codec::gbk2Utf8(narrow.data(), narrow.size(), out);
        codec::utf82Gbk(narrow.data(), narrow.size(), out);
        codec::gbk2Unicode(narrow.data(), narrow.size(), wideOut);
        codec::unicode2Gbk(wide.data(), wide.size(), out);
        codec::ansi2Unicode(narrow.data(), narrow.size());
        codec::ansi2Utf8(narrow.data(), narrow.size());
        codec::unicode2ANSI(wide.data(), wide.size());
        codec::utf82ANSI(narrow.data(), narrow.size());
        utils::isUTF8String(reinterpret_cast<const unsigned char *>(narrow.data()), narrow.size());
        utils::encodeDetect(reinterpret_cast<const unsigned char *>(narrow.data()), narrow.size());
        conversions += 12;
        // The code pages cost an iconv descriptor each: a few per round.
        for (int k = 0; k < 2; ++k) {
            const std::uint32_t page = pages[static_cast<std::size_t>(byte(random)) % pages.size()];
            codec::codePage2Unicode(page, narrowText, wideOut);
            codec::codePage2Utf8(page, narrowText, out);
            codec::unicode2CodePage(wideText, out, page);
            codec::utf82CodePage(narrowText, out, page);
            conversions += 4;
        }
        capture.service->lines.clear();
    }
    RecordProperty("conversions", static_cast<int>(conversions));
    std::printf("conversions run: %ld\n", conversions);
    EXPECT_EQ(conversions, kRounds * (10 * 6 + 12 + 2 * 4));
}
