// The codec judged by outside tables: the named charsets by glibc's iconv program, the code
// pages by Python's codecs, and the UTF transforms by Python's utf-8 and utf-16-le codecs.
#include "utils/StringHelpers.h"
#include "utils/string/codec.h"

#include "support/CapturingLogService.h"
#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using utils::CodecType;
namespace codec = utils::codec;

namespace {

std::string scratchPath(const char *name)
{
    const char *tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kf-codec-" + std::to_string(::getpid())
        + "-" + name;
}

// glibc's iconv program over the whole input; -c leaves out what the target cannot carry.
bool runIconv(const std::string &from, const std::string &to, const std::string &input, std::string &output)
{
    const std::string in = scratchPath("in"), out = scratchPath("out");
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = "iconv -c -f " + from + " -t " + to + " < " + in + " > " + out + " 2>/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream result(out, std::ios::binary);
    std::ostringstream all;
    all << result.rdbuf();
    output = all.str();
    std::remove(in.c_str());
    std::remove(out.c_str());
    // 1 only says that something was left out.
    return status != -1 && WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
}

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

std::string utf8Of(char32_t cp)
{
    std::string out;
    const char16_t pair[2] = {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
                              static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
    const char16_t single = static_cast<char16_t>(cp);
    if (cp >= 0x10000)
        codec::unicode2Utf8(pair, 2, out);
    else
        codec::unicode2Utf8(&single, 1, out);
    return out;
}

std::string hex(const std::string &bytes)
{
    return utils::dumpToHexString(bytes.data(), bytes.size(), ' ');
}

} // namespace

// Every character of the Basic Multilingual Plane (and a few astral ones, which none of them
// carries), one a line, through iconv and through the codec; then what iconv made back.
TEST(CodecOracle, NamedCharsetsGiveTheBytesOfGlibcIconv)
{
    struct Charset
    {
        CodecType type;
        const char *iconvName;
        std::size_t atLeastMapped;
    };
    const Charset charsets[] = {
        {CodecType::GBK, "GBK", 21000},
        {CodecType::BIG5, "BIG5", 13000},
        {CodecType::ShiftJIS, "SHIFT_JIS", 6800},
        {CodecType::EUCKR, "EUC-KR", 8000},
    };
    std::vector<std::string> chars;
    std::string input;
    for (char32_t cp = 0x20; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        chars.push_back(utf8Of(cp));
    }
    for (char32_t cp : {0x10000, 0x1F600, 0x20000, 0x10FFFF})
        chars.push_back(utf8Of(cp));
    for (const std::string &c : chars)
        input += c + '\n';

    sdktest::LogCaptureScope capture;
    for (const Charset &charset : charsets) {
        SCOPED_TRACE(charset.iconvName);
        std::string encoded;
        ASSERT_TRUE(runIconv("UTF-8", charset.iconvName, input, encoded));
        const std::vector<std::string> expected = splitLines(encoded);
        ASSERT_EQ(expected.size(), chars.size());
        std::size_t mapped = 0, wrong = 0;
        std::string mappedBytes;
        std::vector<std::string> mappedLines;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            std::string ours;
            ASSERT_EQ(codec::fromUtf8(chars[i].data(), chars[i].size(), charset.type, ours), SdkError::Success);
            if (ours != expected[i] && ++wrong <= 5)
                ADD_FAILURE() << "U+" << hex(chars[i]) << ": iconv " << hex(expected[i]) << ", ours " << hex(ours);
            if (!expected[i].empty()) {
                ++mapped;
                mappedBytes += expected[i] + '\n';
                mappedLines.push_back(expected[i]);
            }
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_GE(mapped, charset.atLeastMapped);

        std::string decoded;
        ASSERT_TRUE(runIconv(charset.iconvName, "UTF-8", mappedBytes, decoded));
        const std::vector<std::string> back = splitLines(decoded);
        ASSERT_EQ(back.size(), mappedLines.size());
        wrong = 0;
        for (std::size_t i = 0; i < mappedLines.size(); ++i) {
            std::string ours;
            ASSERT_EQ(codec::toUtf8(mappedLines[i].data(), mappedLines[i].size(), charset.type, ours), SdkError::Success);
            if (ours != back[i] && ++wrong <= 5)
                ADD_FAILURE() << hex(mappedLines[i]) << ": iconv " << hex(back[i]) << ", ours " << hex(ours);
        }
        EXPECT_EQ(wrong, 0u);
    }
    EXPECT_TRUE(capture.service->lines.empty());
}

// Each page judged by Python's codec of the same number over every character it encodes,
// and over every byte of the single-byte pages. The one known gap is counted exactly.
TEST(CodecOracle, CodePagesAgreeWithPythonCodecs)
{
    const std::string script = R"PY(
import sys
for name in sys.stdin.read().split():
    for cp in list(range(0x20, 0xD800)) + list(range(0xE000, 0x10000)):
        try:
            b = chr(cp).encode(name)
        except UnicodeEncodeError:
            continue
        print(name, 'E', '%04X' % cp, b.hex(), '%04X' % ord(b.decode(name)) if len(b.decode(name)) == 1 else '-')
    if name in ('cp1252', 'cp1256'):
        for byte in range(256):
            try:
                u = bytes([byte]).decode(name)
                print(name, 'D', '%02x' % byte, '%04X' % ord(u))
            except UnicodeDecodeError:
                print(name, 'D', '%02x' % byte, 'FFFD')
)PY";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, "cp936 cp950 cp1252 cp1256");
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string name, kind, first, second, third;
    std::map<std::string, int> judged;
    int wrong = 0, lacking = 0;
    while (lines >> name >> kind >> first >> second) {
        const std::uint32_t page = static_cast<std::uint32_t>(std::stoul(name.substr(2)));
        if (kind == "E") {
            lines >> third;
            const char16_t unit = static_cast<char16_t>(std::stoul(first, nullptr, 16));
            const std::vector<std::uint8_t> raw = utils::dumpFromHexString(second.data(), second.size());
            const std::string expected(raw.begin(), raw.end());
            std::string ours;
            std::u16string back;
            const bool encodes = codec::unicode2CodePage(std::u16string(1, unit), ours, page) == SdkError::Success;
            const bool decodes = codec::codePage2Unicode(page, expected, back) == SdkError::Success;
            const bool agrees = encodes && decodes && ours == expected && third != "-" && back.size() == 1
                && back[0] == static_cast<char16_t>(std::stoul(third, nullptr, 16));
            // glibc's CP950 lacks the Eten block (C6A1-C8xx) and a few best-fit mappings that
            // Python's cp950 has: those become the default character.
            if (!agrees && page == 950 && encodes && ours == "?") {
                ++lacking;
                continue;
            }
            if (!agrees && ++wrong <= 10)
                ADD_FAILURE() << name << " U+" << first << ": python " << second << ", ours " << hex(ours);
        } else {
            const std::string byte(1, static_cast<char>(std::stoul(first, nullptr, 16)));
            std::u16string ours;
            const bool decodes = codec::codePage2Unicode(page, byte, ours) == SdkError::Success;
            if ((!decodes || ours != std::u16string(1, static_cast<char16_t>(std::stoul(second, nullptr, 16))))
                && ++wrong <= 10)
                ADD_FAILURE() << name << " byte " << first << ": python U+" << second;
        }
        ++judged[name];
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lacking, 258);
    EXPECT_GT(judged["cp936"], 21000);
    EXPECT_GT(judged["cp950"], 13000);
    EXPECT_GT(judged["cp1252"], 200);
    EXPECT_GT(judged["cp1256"], 200);
}

// Python draws the strings (a third of the characters astral) and gives both encodings.
TEST(CodecOracle, UtfTransformsAgreeWithPythonOnValidText)
{
    const std::string script = R"PY(
import random
r = random.Random(246)
def char():
    k = r.random()
    if k < 0.3: return chr(r.randint(0x20, 0x7E))
    if k < 0.66:
        cp = r.randint(0x80, 0xFFFD)
        return chr(cp) if not 0xD800 <= cp <= 0xDFFF else 'x'
    return chr(r.randint(0x10000, 0x10FFFF))
for _ in range(10000):
    s = ''.join(char() for _ in range(r.randint(0, 40)))
    print(s.encode('utf-8').hex() or '-', s.encode('utf-16-le').hex() or '-')
)PY";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, "");
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string utf8Hex, utf16Hex;
    int judged = 0, wrong = 0;
    while (lines >> utf8Hex >> utf16Hex) {
        const std::vector<std::uint8_t> u8 = utils::dumpFromHexString(utf8Hex.data(), utf8Hex == "-" ? 0 : utf8Hex.size());
        const std::vector<std::uint8_t> u16 =
            utils::dumpFromHexString(utf16Hex.data(), utf16Hex == "-" ? 0 : utf16Hex.size());
        const std::string utf8(u8.begin(), u8.end());
        std::u16string utf16;
        for (std::size_t i = 0; i + 1 < u16.size(); i += 2)
            utf16.push_back(static_cast<char16_t>(u16[i] | u16[i + 1] << 8));
        std::string ours8;
        std::u16string ours16;
        EXPECT_EQ(codec::unicode2Utf8(utf16.data(), utf16.size(), ours8), SdkError::Success);
        EXPECT_EQ(codec::utf82Unicode(utf8.data(), utf8.size(), ours16), SdkError::Success);
        if ((ours8 != utf8 || ours16 != utf16) && ++wrong <= 5)
            ADD_FAILURE() << "line " << judged << ": " << utf8Hex;
        ++judged;
    }
    EXPECT_EQ(judged, 10000);
    EXPECT_EQ(wrong, 0);
}

// Random bytes and random units: whatever is dropped, what comes out decodes strictly.
TEST(CodecOracle, UtfTransformsOfRandomInputAreWellFormed)
{
    constexpr int kCases = 5000;
    std::mt19937 random(2461);
    std::uniform_int_distribution<int> length(0, 48);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> unitKind(0, 9);
    std::ostringstream input;
    for (int i = 0; i < kCases; ++i) {
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        for (char &c : bytes)
            c = static_cast<char>(byte(random));
        std::u16string units(static_cast<std::size_t>(length(random)), u'\0');
        for (char16_t &u : units) {
            // Surrogates are common, so that pairs, lone halves and reversed pairs all occur.
            const int kind = unitKind(random);
            u = static_cast<char16_t>(kind < 4 ? 0xD800 + byte(random) * 8 : kind < 5 ? byte(random) : byte(random) << 8 | byte(random));
        }
        std::u16string wide;
        std::string narrow;
        codec::utf82Unicode(bytes.data(), bytes.size(), wide);
        codec::unicode2Utf8(units.data(), units.size(), narrow);
        std::string wideBytes;
        for (char16_t u : wide) {
            wideBytes.push_back(static_cast<char>(u & 0xFF));
            wideBytes.push_back(static_cast<char>(u >> 8));
        }
        input << (hex(wideBytes).empty() ? "-" : utils::dumpToHexString(wideBytes.data(), wideBytes.size(), '_')) << ' '
              << (narrow.empty() ? "-" : utils::dumpToHexString(narrow.data(), narrow.size(), '_')) << '\n';
    }
    const std::string script = R"PY(
import sys
bad = 0
for line in sys.stdin:
    a, b = line.split()
    for raw, name in ((a, 'utf-16-le'), (b, 'utf-8')):
        if raw == '-': continue
        try:
            bytes.fromhex(raw.replace('_', '')).decode(name)
        except UnicodeDecodeError:
            bad += 1
print(bad)
)PY";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, input.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    EXPECT_EQ(answer.output, "0\n");
}
