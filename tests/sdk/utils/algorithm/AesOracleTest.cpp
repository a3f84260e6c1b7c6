/*
 * Compares the library's CBC and CFB ciphertexts with those of two independent implementations,
 * PyCryptodome and the openssl command. Both tests draw random keys and block-aligned plaintexts
 * from one generator function, hand them to the judge as hex or files, and compare its answers
 * with the library's in the same order. The judges work without padding, so the library's extra
 * block is cut off first. They must also use the library's fixed initialisation vector, or no
 * ciphertext would match. A test is skipped when its judge is not installed.
 */
#include "utils/algorithm/aes.h"

#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace aes = utils::algorithm::aes;
using Bytes = std::vector<unsigned char>;

namespace {

// The library's fixed initialisation vector: documents written with it must stay readable.
const char *const kIvHex = "4b6572666f72614b0f1e2d3c5a697887";

// The PyCryptodome test uses this count for each algorithm, 6000 samples in all; the openssl test
// divides it.
constexpr int kCases = 1000;

// mode serves twice: as the word the Python script tests for, and as the end of the openssl cipher
// name, as in aes-128-cbc.
struct Algorithm { aes::AESAlgorithm value; int bits; const char *mode; };
const Algorithm kChained[] = {
    {aes::AES_128_CBC, 128, "cbc"}, {aes::AES_192_CBC, 192, "cbc"}, {aes::AES_256_CBC, 256, "cbc"},
    {aes::AES_128_CFB, 128, "cfb"}, {aes::AES_192_CFB, 192, "cfb"}, {aes::AES_256_CFB, 256, "cfb"},
};

std::string hex(const unsigned char *data, std::size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // High half first, so 0xAF becomes "af", the order that bytes.fromhex and openssl read.
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::string hex(const Bytes &b) { return hex(b.data(), b.size()); }

// algorithm points into kChained, which lives as long as the program, so samples can be copied and
// moved freely.
struct Sample { const Algorithm *algorithm; Bytes key; Bytes plain; };

// Pre-padded random plaintexts (1 to 100 blocks) with random full-size keys.
std::vector<Sample> samples(unsigned seed, int perAlgorithm)
{
    // A fixed seed gives the same samples on each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::vector<Sample> out;
    for (const Algorithm &a : kChained) {
        for (int i = 0; i < perAlgorithm; ++i) {
            // rng() % 100 is 0 to 99, which makes 16 to 1600 bytes and never an empty plaintext.
            // The key is 16, 24 or 32 bytes, so the library neither pads nor cuts it.
            Sample s{&a, Bytes(a.bits / 8), Bytes(16 * (1 + rng() % 100))};
            for (unsigned char &b : s.key)
                b = static_cast<unsigned char>(rng());
            for (unsigned char &b : s.plain)
                b = static_cast<unsigned char>(rng());
            out.push_back(std::move(s));
        }
    }
    return out;
}

// Our ciphertext of a block-aligned plaintext, without the padding block it gains.
Bytes ours(const Sample &s)
{
    // In both modes a block depends on the blocks before it and not on later ones, so dropping the
    // padding block leaves what an unpadded encryption gives: 16 bytes in, 32 out, 16 kept.
    Bytes cipher = aes::encrypt(s.algorithm->value, s.plain.data(), s.plain.size(), s.key.data(), s.key.size());
    cipher.resize(s.plain.size());
    return cipher;
}

} // namespace

TEST(AesOracle, ChainedModesMatchPycryptodome)
{
    if (!sdktest::pythonHasModule("Cryptodome.Cipher.AES"))
        GTEST_SKIP() << "python3-pycryptodome is not installed";
    const std::vector<Sample> all = samples(2491, kCases);
    std::string input;
    for (const Sample &s : all)
        input += std::string(s.algorithm->mode) + " " + hex(s.key) + " " + hex(s.plain) + "\n";
    // A new cipher object for each line restarts the chain from the vector. PyCryptodome's CFB
    // works on 8-bit segments by default, so segment_size=128 is needed to get the full-block
    // form.
    const std::string script = "import sys\n"
                               "from Cryptodome.Cipher import AES\n"
                               "iv = bytes.fromhex('" + std::string(kIvHex) + "')\n"
                               "for line in sys.stdin:\n"
                               "    mode, key, data = line.split()\n"
                               "    if mode == 'cbc':\n"
                               "        c = AES.new(bytes.fromhex(key), AES.MODE_CBC, iv=iv)\n"
                               "    else:\n"
                               "        c = AES.new(bytes.fromhex(key), AES.MODE_CFB, iv=iv, segment_size=128)\n"
                               "    print(c.encrypt(bytes.fromhex(data)).hex())\n";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, input);
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    int mismatches = 0;
    for (const Sample &s : all) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        // The counter moves only on a mismatch; the first three are reported in detail and the
        // rest are just counted.
        if (line != hex(ours(s)) && ++mismatches <= 3)
            ADD_FAILURE() << s.algorithm->bits << "-" << s.algorithm->mode << " length " << s.plain.size();
    }
    EXPECT_EQ(mismatches, 0);
}

// openssl runs once per sample, so it judges fewer of them: the cases are spread over the six
// algorithms, and the whole batch runs in one shell.
TEST(AesOracle, ChainedModesMatchOpensslEnc)
{
    if (std::system("openssl version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "openssl is not installed";
    // 1000 / 6 + 1 is 167 for each algorithm, 1002 runs of openssl in all.
    const std::vector<Sample> all = samples(2492, kCases / 6 + 1);
    sdktest::TempFolder folder;
    // With set -e the first openssl command that fails ends the script with an error, which the
    // assertion on the exit status below catches.
    std::string script = "set -e\n";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Sample &s = all[i];
        const std::string name = folder.write("in" + std::to_string(i), std::string(s.plain.begin(), s.plain.end()));
        // -K and -iv pass the raw key and vector in hex, so openssl derives nothing from a
        // password. -nopad keeps the output as long as the input, to match the trimmed ciphertext.
        script += "openssl enc -aes-" + std::to_string(s.algorithm->bits) + "-" + s.algorithm->mode + " -nopad -K " +
                  hex(s.key) + " -iv " + kIvHex + " -in " + name + " -out " + name + ".out\n";
    }
    const std::string scriptFile = folder.write("run.sh", script);
    ASSERT_EQ(std::system(("bash " + scriptFile).c_str()), 0);
    int mismatches = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string theirs = sdktest::TempFolder::read(folder.file("in" + std::to_string(i) + ".out"));
        const Bytes mine = ours(all[i]);
        if (theirs != std::string(mine.begin(), mine.end()) && ++mismatches <= 3)
            ADD_FAILURE() << all[i].algorithm->bits << "-" << all[i].algorithm->mode << " length " << all[i].plain.size();
    }
    EXPECT_EQ(mismatches, 0);
}
