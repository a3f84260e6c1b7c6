#include "utils/algorithm/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace base64 = utils::algorithm::base64;

TEST(Base64, EncodesTheRfc4648Vectors)
{
    struct Case { const char *plain; const char *text; };
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plain);
        const std::string plain = c.plain;
        EXPECT_EQ(base64::encode(plain), c.text);
        EXPECT_EQ(base64::encodeResultLen(plain.size()), std::strlen(c.text));
        EXPECT_EQ(base64::decode(std::string(c.text)), plain);
        EXPECT_EQ(base64::decodeResultLen(c.text, std::strlen(c.text)), plain.size());
    }
    // Bytes of every value, zero included, survive.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(base64::decode(base64::encode(all)), all);
}

TEST(Base64, LengthRules)
{
    EXPECT_EQ(base64::encodeResultLen(0), 0u);
    EXPECT_EQ(base64::encodeResultLen(1), 4u);
    EXPECT_EQ(base64::encodeResultLen(3), 4u);
    EXPECT_EQ(base64::encodeResultLen(4), 8u);
    EXPECT_EQ(base64::encodeResultLen(0xFFFFFFFFFFFFFFFFull / 4 * 3), 0xFFFFFFFFFFFFFFFFull / 4 * 4);
    EXPECT_EQ(base64::decodeResultLen("", 0), 0u);
    EXPECT_EQ(base64::decodeResultLen("QQ==", 4), 1u);
    EXPECT_EQ(base64::decodeResultLen("QUI=", 4), 2u);
    EXPECT_EQ(base64::decodeResultLen("QUJD", 4), 3u);
    EXPECT_EQ(base64::decodeResultLen("QUJDR", 5), 0u);
}

// Decoding stops at "=" or the first character outside the alphabet; the string form keeps
// decodeResultLen bytes, zero past the stop.
TEST(Base64, StringFormStopsAtTheFirstForeignCharacter)
{
    using namespace std::string_literals;
    struct Case { std::string text; std::string bytes; };
    const Case cases[] = {
        {"QU JD", ""},                          // 5 characters: nothing
        {"Q JD", "\0\0\0"s},                    // one character before the stop gives nothing
        {"QU D", "A\0\0"s},                     // two give one byte
        {"QUJD\nRUZ", "ABC\0\0\0"s},            // a line break ends it
        {"QUJDRUZH", "ABCEFG"},
        {"QQ==QUJD", "A\0\0\0\0\0"s},           // nothing after the first pad
        {"QUJ\0RUZH"s, "AB\0\0\0\0"s},          // nor after a zero byte
        {"QUJD-_ZH", "ABC\0\0\0"s},             // the URL alphabet is foreign
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64::decode(c.text), c.bytes);
    }
}

TEST(Base64, BufferFormProbesRefusesAndWrites)
{
    const char *text = "Zm9vYmE=";
    struct Case { const char *name; const char *text; std::uint64_t n; bool withBuffer; std::uint64_t outLength;
                  SdkError result; std::uint64_t outLengthAfter; const char *written; };
    const Case cases[] = {
        {"empty probe", "", 0, false, 99, SdkError::ParseFailed, 0, ""},
        {"probe of a ragged length", "Zm9", 3, false, 99, SdkError::ParseFailed, 0, ""},
        {"probe", text, 8, false, 0, SdkError::Success, 5, ""},
        {"one byte short", text, 8, true, 4, SdkError::OutOfMemory, 5, ""},
        {"exact", text, 8, true, 5, SdkError::Success, 5, "fooba"},
        {"roomy", text, 8, true, 8, SdkError::Success, 8, "fooba"},
        // decodeResultLen is 0 here, yet the buffer is there: at most outLength bytes go in.
        {"ragged into a small buffer", "Zm9vYmFyYmF6", 11, true, 4, SdkError::Success, 4, "foob"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        std::uint64_t outLength = c.outLength;
        EXPECT_EQ(base64::decode(c.text, c.n, c.withBuffer ? buffer : nullptr, outLength), c.result);
        EXPECT_EQ(outLength, c.outLengthAfter);
        const std::size_t written = std::strlen(c.written);
        EXPECT_EQ(std::string(buffer, written), c.written);
        // Nothing past the decoded bytes, and never past outLength.
        EXPECT_EQ(buffer[written], '#');
    }
}
