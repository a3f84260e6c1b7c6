/*
 * Checks the AES functions without outside tools: published ECB vectors, round trips, key and
 * padding rules, rejected input and the removal of padding. Small wrappers turn the library's
 * pointer-and-length calls into calls on byte vectors, and helpers build fixed or seeded data.
 * Encryption always adds 1 to 16 bytes of padding, so the tests either expect a longer output or
 * cut the added block off. Cutting it is also how the last test puts chosen bytes at the end of
 * the data that decryption sees.
 */
#include "utils/algorithm/aes.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace aes = utils::algorithm::aes;
using Bytes = std::vector<unsigned char>;

namespace {

Bytes fromHex(const std::string &hex)
{
    Bytes out;
    // Comparing i + 1 avoids a wrap-around on an empty string and drops an odd last digit: "abc"
    // gives the one byte 0xAB. std::stoi throws when a pair does not start with a hex digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

Bytes sequence(std::size_t n)
{
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>(i);
    return out;
}

// Advances the caller's generator, so the data a test sees depends on the order of its calls.
Bytes randomBytes(std::mt19937 &rng, std::size_t n)
{
    Bytes out(n);
    for (unsigned char &b : out)
        b = static_cast<unsigned char>(rng());
    return out;
}

Bytes encrypt(aes::AESAlgorithm algorithm, const Bytes &data, const Bytes &key)
{
    // An empty vector may give a null data pointer, which goes along with a length of 0.
    return aes::encrypt(algorithm, data.data(), data.size(), key.data(), key.size());
}

Bytes decrypt(aes::AESAlgorithm algorithm, const Bytes &data, const Bytes &key)
{
    return aes::decrypt(algorithm, data.data(), data.size(), key.data(), key.size());
}

Bytes firstBytes(const Bytes &bytes, std::size_t n)
{
    // The clamp returns the whole vector when n is larger than it, instead of building a range
    // past its end.
    return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(std::min(n, bytes.size())));
}

} // namespace

// FIPS-197 Appendix C (first block) and SP 800-38A F.1 (four ECB blocks) at each key size. A
// block-aligned plaintext gains one padding block, so the vectors are the output's first bytes.
TEST(Aes, EcbMatchesPublishedVectors)
{
    struct Case { aes::AESAlgorithm algorithm; std::string key, plain, cipher; };
    const std::string sp800Plain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                   "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const Case cases[] = {
        {aes::AES_128_ECB, "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {aes::AES_192_ECB, "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {aes::AES_256_ECB, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        {aes::AES_128_ECB, "2b7e151628aed2a6abf7158809cf4f3c", sp800Plain,
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
         "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
        {aes::AES_192_ECB, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", sp800Plain,
         "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
         "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
        {aes::AES_256_ECB, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", sp800Plain,
         "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
         "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key + " " + c.plain.substr(0, 8));
        const Bytes plain = fromHex(c.plain);
        const Bytes cipher = encrypt(c.algorithm, plain, fromHex(c.key));
        // These plaintexts are whole blocks, so the growth is exactly 16: 16 bytes become 32, and
        // 64 become 80. The assertion also guards the end() - 16 below.
        ASSERT_EQ(cipher.size(), plain.size() + 16);
        EXPECT_EQ(firstBytes(cipher, plain.size()), fromHex(c.cipher));
        // The added block is sixteen bytes of 16, enciphered on its own in ECB.
        EXPECT_EQ(Bytes(cipher.end() - 16, cipher.end()), encrypt(c.algorithm, {}, fromHex(c.key)));
        // Decrypts the full output, padding block included, since that block is what tells
        // decryption where the plaintext ends.
        EXPECT_EQ(decrypt(c.algorithm, cipher, fromHex(c.key)), plain);
    }
}

TEST(Aes, EveryAlgorithmRoundTripsEveryShortLength)
{
    std::mt19937 rng(249);
    // 0 to 8 are the nine algorithm values; 9 is the first one that the rejection test expects to
    // fail.
    for (unsigned a = 0; a <= 8; ++a) {
        const auto algorithm = static_cast<aes::AESAlgorithm>(a);
        // 32 bytes fill the longest key; the shorter key sizes use just the front of it.
        const Bytes key = randomBytes(rng, 32);
        for (std::size_t n = 0; n <= 100; ++n) {
            SCOPED_TRACE("algorithm " + std::to_string(a) + " length " + std::to_string(n));
            const Bytes plain = randomBytes(rng, n);
            const Bytes cipher = encrypt(algorithm, plain, key);
            // Integer division plus one: lengths 0 to 15 give 16, 16 gives 32 and 100 gives 112.
            // An exact multiple still gains a block.
            ASSERT_EQ(cipher.size(), (n / 16 + 1) * 16);
            EXPECT_EQ(decrypt(algorithm, cipher, key), plain);
        }
    }
}

TEST(Aes, PadsToWholeBlocksAndPadsOrCutsTheKey)
{
    const Bytes key = sequence(16);
    EXPECT_EQ(encrypt(aes::AES_128_CBC, {}, key).size(), 16u);
    EXPECT_EQ(encrypt(aes::AES_128_CBC, sequence(16), key).size(), 32u);
    EXPECT_EQ(encrypt(aes::AES_128_CBC, sequence(17), key).size(), 32u);
    // Zero bytes of plaintext encipher one block of sixteen 16s.
    EXPECT_EQ(encrypt(aes::AES_128_ECB, {}, key), firstBytes(encrypt(aes::AES_128_ECB, Bytes(16, 16), key), 16));

    const Bytes plain = sequence(40);
    // The 16-byte key followed by 16 zero bytes is what AES-256 should see when it is given the
    // short key alone.
    Bytes padded = key;
    padded.resize(32, 0);
    EXPECT_EQ(encrypt(aes::AES_256_ECB, plain, key), encrypt(aes::AES_256_ECB, plain, padded));
    // The first 16 of these 40 bytes are the whole AES-128 key; the other 24 must make no
    // difference.
    const Bytes longKey = sequence(40);
    EXPECT_EQ(encrypt(aes::AES_128_CBC, plain, longKey), encrypt(aes::AES_128_CBC, plain, firstBytes(longKey, 16)));
    // No key at all reads as sixteen zero bytes.
    EXPECT_EQ(aes::encrypt(aes::AES_128_CFB, plain.data(), plain.size(), nullptr, 0),
              encrypt(aes::AES_128_CFB, plain, Bytes(16, 0)));
}

TEST(Aes, ChainedModesAreDeterministicAndEcbRepeatsBlocks)
{
    const Bytes key = sequence(24);
    const Bytes plain = sequence(50);
    for (auto algorithm : {aes::AES_192_CBC, aes::AES_192_CFB})
        EXPECT_EQ(encrypt(algorithm, plain, key), encrypt(algorithm, plain, key));
    Bytes other = plain;
    // Byte 20 lies in the second block, bytes 16 to 31, so under ECB the first ciphertext block
    // must stay the same.
    other[20] ^= 0xFF;
    EXPECT_EQ(firstBytes(encrypt(aes::AES_192_ECB, plain, key), 16), firstBytes(encrypt(aes::AES_192_ECB, other, key), 16));
    // A chained mode carries the change into the blocks after it, ECB does not.
    Bytes repeated(32, 0x5A);
    // The output is three blocks, two equal ones and the padding, and the comparison takes the
    // first two.
    const Bytes ecb = encrypt(aes::AES_192_ECB, repeated, key);
    EXPECT_EQ(firstBytes(ecb, 16), Bytes(ecb.begin() + 16, ecb.begin() + 32));
    const Bytes cbc = encrypt(aes::AES_192_CBC, repeated, key);
    EXPECT_NE(firstBytes(cbc, 16), Bytes(cbc.begin() + 16, cbc.begin() + 32));
}

TEST(Aes, RejectsUnknownAlgorithmsAndBadLengths)
{
    const Bytes key = sequence(16);
    const Bytes data = sequence(32);
    const auto nine = static_cast<aes::AESAlgorithm>(9);
    sdktest::LogCaptureScope capture;
    // The calls that fail silently come first, so the log can be checked as empty before the one
    // call that is expected to write a line. Empty input is among them: its length 0 is divisible
    // by 16, so it is not reported as a bad length.
    EXPECT_TRUE(encrypt(nine, data, key).empty());
    EXPECT_TRUE(decrypt(nine, data, key).empty());
    EXPECT_TRUE(decrypt(aes::AES_128_ECB, {}, key).empty());
    EXPECT_TRUE(capture.service->lines.empty());

    EXPECT_TRUE(decrypt(aes::AES_128_ECB, sequence(15), key).empty());
    ASSERT_EQ(capture.service->lines.size(), 1u);
    const sdktest::CapturedLine &line = capture.service->lines[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_EQ(line.module, "Utils");
    // rfind with position 0 matches at the very start or not at all. The source line number
    // between the colon and the bracket is left out of both checks, so edits that move the message
    // do not break the test.
    EXPECT_EQ(line.text.rfind("(aes.cpp:", 0), 0u) << line.text;
    EXPECT_NE(line.text.find(") aes decrypt data length must be divisible by 16"), std::string::npos) << line.text;
}

// The strip rule: a tail of n bytes of value n goes, for any n up to the length; anything else
// stays. Each plaintext is one raw block, enciphered here with a padding block that comes off.
TEST(Aes, StripsOnlyATailThatMatches)
{
    const Bytes key = sequence(16);
    // The first cipher block holds the chosen block and the second the padding that encryption
    // added. With the second gone, decryption has to judge the chosen bytes as if they were
    // padding.
    auto decryptedBlock = [&](const Bytes &block) {
        Bytes cipher = encrypt(aes::AES_128_ECB, block, key);
        cipher.resize(16);
        return decrypt(aes::AES_128_ECB, cipher, key);
    };
    Bytes zeroLast = sequence(16);
    zeroLast[15] = 0;
    // The block ends in 7, 3, 3: the last byte claims three bytes, but the third from the end
    // differs, so nothing may go. Setting byte 13 to 3 completes the tail and leaves 13 bytes.
    Bytes threeBroken = Bytes(16, 7);
    threeBroken[15] = 3;
    threeBroken[14] = 3;
    Bytes threeOk = threeBroken;
    threeOk[13] = 3;
    // Sixteen 9s: the last byte removes nine of them, and the other seven stay although they hold
    // the same value.
    Bytes nines(16, 9);
    Bytes seventeen(16, 17);
    Bytes all16(16, 16);
    struct Case { const char *name; Bytes block; std::size_t kept; };
    const Case cases[] = {
        {"last byte 0", zeroLast, 16},
        {"3 after one other byte", threeBroken, 16},
        {"three 3s", threeOk, 13},
        {"nine 9s", nines, 7},
        {"17 is more than the block holds", seventeen, 16},
        {"a whole block of 16", all16, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decryptedBlock(c.block), firstBytes(c.block, c.kept));
    }
    // A value above 16 is stripped too when the bytes before it match.
    Bytes twoBlocks(32, 20);
    // The limit is the length of the data, not the block size: the last byte says 20, 32 are there
    // and the 20 at the end match, so 32 - 20 = 12 remain. In the single block above, 17 was more
    // than the 16 bytes present.
    Bytes cipher = encrypt(aes::AES_128_CBC, twoBlocks, key);
    cipher.resize(32);
    EXPECT_EQ(decrypt(aes::AES_128_CBC, cipher, key), Bytes(12, 20));
}
