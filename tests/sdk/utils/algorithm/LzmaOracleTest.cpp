/*
 * Checks the LZMA blocks against two independent implementations, Python's lzma module and the xz
 * tool. Blocks made here are cut down to the plain .lzma layout and handed over for decoding; in
 * the other direction Python's raw streams are wrapped in the block layout and decoded here.
 * Binary data travels to and from Python as hex text, one sample per line. A tool that is not
 * installed skips its test.
 */
#include "utils/algorithm/lzma.h"

#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace lzma = utils::algorithm::lzma;

namespace {

std::string compress(const std::string &data)
{
    return lzma::compress(reinterpret_cast<const unsigned char *>(data.data()), data.size());
}

std::string decompress(const std::string &block)
{
    return lzma::decompress(reinterpret_cast<const unsigned char *>(block.data()), block.size());
}

// Two lower-case digits per byte, so that arbitrary bytes fit into the line-based exchange with
// Python. The loop variable is unsigned because a negative char would give a negative index.
std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The inverse of hex. It takes whole pairs only; an odd last digit is ignored.
std::string fromHex(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

// Random bytes, runs and text, from empty to 200 KiB.
std::vector<std::string> samples()
{
    std::mt19937 rng(2495);
    std::vector<std::string> out;
    // Each size yields two samples, random bytes first and repetitive text second, so both poorly
    // and well compressible data is covered at each length.
    for (std::size_t n : {0u, 1u, 5u, 100u, 4096u, 10000u, 70000u, 200000u}) {
        std::string random(n, '\0');
        for (char &c : random)
            c = static_cast<char>(rng());
        out.push_back(random);
        std::string text;
        while (text.size() < n)
            text += "\"speed\": " + std::to_string(rng() % 500) + ", \"power\": " + std::to_string(rng() % 100) + "\n";
        // The loop above overshoots by part of a line; the cut gives exactly n bytes. For n = 0
        // the text stays empty.
        text.resize(n);
        out.push_back(text);
    }
    return out;
}

// The block's header and stream, without the five zero bytes: the .lzma ("alone") layout.
std::string aloneFile(const std::string &block)
{
    // Relies on the argument being a complete block, at least 5 bytes long: what remains is 5
    // bytes of properties, 8 of length and the stream.
    return block.substr(0, block.size() - 5);
}

} // namespace

TEST(LzmaOracle, PythonReadsOurBlocksAndWeReadPythons)
{
    if (!sdktest::pythonHasModule("lzma"))
        GTEST_SKIP() << "Python has no lzma module";
    const std::vector<std::string> all = samples();
    std::string input;
    // One line per sample: our stream, one space, the data. For the empty sample nothing follows
    // the space, which is why the script splits on the single space and still gets two fields.
    for (const std::string &data : all)
        input += hex(aloneFile(compress(data))) + " " + hex(data) + "\n";
    // Python decodes each of our streams, then writes the same data as a raw LZMA1 stream of
    // its own (with an end marker), which we wrap in our layout.
    const std::string script =
        "import lzma, sys\n"
        "f = [{'id': lzma.FILTER_LZMA1, 'dict_size': 4096, 'lc': 3, 'lp': 0, 'pb': 2}]\n"
        "for line in sys.stdin:\n"
        "    ours, data = line.split(' ')\n"
        "    data = bytes.fromhex(data.strip())\n"
        "    ok = lzma.decompress(bytes.fromhex(ours), format=lzma.FORMAT_ALONE) == data\n"
        "    print('ok' if ok else 'bad', lzma.compress(data, format=lzma.FORMAT_RAW, filters=f).hex())\n";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, input);
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    for (const std::string &data : all) {
        SCOPED_TRACE(std::to_string(data.size()) + " bytes");
        std::string verdict, theirs;
        // The answers come back in the order of the samples, two words for each. A missing answer
        // ends the test, as all later ones would be matched with the wrong data.
        ASSERT_TRUE(lines >> verdict >> theirs);
        EXPECT_EQ(verdict, "ok");
        // The header that belongs to the filter in the script: the first byte is (pb * 5 + lp) * 9
        // + lc = (2 * 5 + 0) * 9 + 3 = 93 = 0x5D, and the next four are the dictionary size 4096,
        // lowest byte first. The length 5 must be given because the literal contains zero bytes.
        std::string block("\x5D\x00\x10\x00\x00", 5);
        // Eight bytes of uncompressed length, lowest first. The size is widened before the shift,
        // which goes up to 56 bits.
        for (int i = 0; i < 8; ++i)
            block += static_cast<char>(static_cast<std::uint64_t>(data.size()) >> (8 * i));
        // Python's stream ends with an end marker although the header also states the length, so
        // decoding has to cope with both together.
        block += fromHex(theirs) + std::string(5, '\0');
        EXPECT_EQ(decompress(block), data);
    }
}

TEST(LzmaOracle, XzReadsOurBlocks)
{
    if (std::system("xz --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xz is not installed";
    sdktest::TempFolder folder;
    for (const std::string &data : samples()) {
        SCOPED_TRACE(std::to_string(data.size()) + " bytes");
        const std::string in = folder.write("block.lzma", aloneFile(compress(data)));
        const std::string out = folder.file("block.out");
        // Each round overwrites the same two files. The exit status is asserted first, so a
        // refused block isn't reported as a mere difference in the output.
        ASSERT_EQ(std::system(("xz --format=lzma -dc " + in + " > " + out).c_str()), 0);
        EXPECT_EQ(sdktest::TempFolder::read(out), data);
    }
}

// A stream that reaches back further than the decoder's first dictionary still decodes: the
// header's larger dictionary is granted once the output has grown past the first one.
TEST(LzmaOracle, FarMatchesUnderALargeDictionaryDecode)
{
    if (!sdktest::pythonHasModule("lzma"))
        GTEST_SKIP() << "Python has no lzma module";
    // Builds 3 MiB from 1.5 MiB of random bytes written twice, so the second half can only be
    // compressed by reaching back 1.5 MiB. The script makes the whole block itself, with an 8 MiB
    // dictionary in the properties, and returns just the first 64 bytes of the data for
    // comparison.
    const std::string script =
        "import lzma, random, sys\n"
        "random.seed(5)\n"
        "part = bytes(random.getrandbits(8) for _ in range(1536 * 1024))\n"
        "data = part + part\n"
        "f = [{'id': lzma.FILTER_LZMA1, 'dict_size': 8 << 20, 'lc': 3, 'lp': 0, 'pb': 2}]\n"
        "stream = lzma.compress(data, format=lzma.FORMAT_RAW, filters=f)\n"
        "props = lzma._encode_filter_properties(f[0])\n"
        "sys.stdout.write((props + len(data).to_bytes(8, 'little') + stream + bytes(5)).hex() + ' ' + data[:64].hex())\n";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, "");
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream words(answer.output);
    std::string block, head;
    ASSERT_TRUE(words >> block >> head);
    block = fromHex(block);
    // Compressed to little more than one copy: the second copy is all far matches.
    ASSERT_LT(block.size(), 1600u * 1024);
    const std::string data = decompress(block);
    ASSERT_EQ(data.size(), 3u * 1024 * 1024);
    EXPECT_EQ(data.substr(0, 64), fromHex(head));
    // Together with the 64 bytes above this checks the copy: each byte of the second half must
    // equal the one 1.5 MiB before it.
    EXPECT_EQ(data.substr(0, data.size() / 2), data.substr(data.size() / 2));
}
