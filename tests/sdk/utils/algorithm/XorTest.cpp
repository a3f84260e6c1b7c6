/*
 * Tests the repeating-key XOR, where encoding and decoding are the same operation. The forms
 * taking constant data return a new string, while those taking a modifiable string or buffer
 * change it in place and return it.
 */
#include "utils/algorithm/XOR.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace xorcode = utils::algorithm::XOR;
using namespace std::string_literals;

TEST(Xor, RepeatsTheKeyAndUndoesItself)
{
    std::mt19937 rng(7);
    std::string random(1000, '\0');
    for (char &c : random)
        c = static_cast<char>(rng());
    // The constant reference selects the form that returns a copy, so the original stays available
    // for the comparisons below.
    const std::string &data = random;
    // Contains a zero byte and needs the s suffix to keep it; the key counts by its given length
    // of 5, not up to the first zero.
    const std::string key = "k\0y\xFF\x10"s;

    const std::string coded = xorcode::encode(data, key.data(), key.size());
    ASSERT_EQ(coded.size(), data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        ASSERT_EQ(static_cast<char>(coded[i] ^ data[i]), key[i % key.size()]) << i;
    EXPECT_EQ(xorcode::decode(coded, key.data(), key.size()), data);
    EXPECT_EQ(xorcode::decode(coded.data(), coded.size(), key.data(), key.size()), data);

    // A one-byte key flips the same bits everywhere.
    EXPECT_EQ(xorcode::encode("\x01\x02\xF0"s, "\x0F", 1), "\x0E\x0D\xFF"s);
}

TEST(Xor, InPlaceFormsReturnWhatTheyWereGiven)
{
    std::string text = "abcdef";
    // 0x20 is the bit that separates lower-case from upper-case ASCII letters, so the effect is
    // easy to read.
    std::string &same = xorcode::encode(text, "\x20", 1);
    EXPECT_EQ(&same, &text);
    EXPECT_EQ(text, "ABCDEF");
    char buffer[] = "ABCDEF";
    EXPECT_EQ(xorcode::decode(buffer, 6, "\x20", 1), buffer);
    EXPECT_STREQ(buffer, "abcdef");
}

TEST(Xor, AnEmptyKeyLeavesTheDataAlone)
{
    std::string text = "payload";
    EXPECT_EQ(xorcode::encode(text, "", 0), "payload");
    // A null key is fine with length 0.
    EXPECT_EQ(xorcode::encode(text.data(), text.size(), nullptr, 0), "payload"s);
    EXPECT_EQ(xorcode::encode(std::string(), "k", 1), "");
}
