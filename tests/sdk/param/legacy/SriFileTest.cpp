// The stream cursor on its own: the header and its markers, positions, blocks and their
// buffer, the separator answers and the skip of an unknown value.
#include "LegacyRecords.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace legacytest;

// Versions 1 and 2 are neighbours with different markers, and 0x7F is the largest byte that is
// still positive when signed, so the cases sit at both edges of the choice.
TEST(SriFile, HeaderVersionChoosesTheMarkers)
{
    struct Case
    {
        std::uint8_t version;
        const char *start;
    };
    // 0x81 and 0xFF are negative as signed bytes: the one-byte markers.
    const Case cases[] = {{0, "{"}, {1, "{"}, {0x81, "{"}, {0xFF, "{"}, {2, "{:*j"}, {0x7F, "{:*j"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.version));
        std::string head = header(c.version);
        for (std::size_t i = 5; i < SriFile::kHeaderSize; ++i) head[i] = char(0xA5);   // never read
        const std::vector<char> bytes = exact(head + c.start);
        SriFile file;
        ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
        EXPECT_EQ(file.GetPos(), 0u);
        file.ReadStart();
        EXPECT_TRUE(file.IsOk());
        // Positions count from the first byte after the header, so ReadStart leaves the cursor at
        // the marker's length: 1 for "{" and 4 for "{:*j".
        EXPECT_EQ(file.GetPos(), std::string(c.start).size());
    }
}

TEST(SriFile, RefusesABadHeaderAndStaysFailed)
{
    struct Case
    {
        const char *name;
        std::string bytes;
    };
    std::string badMagic = header(1);
    // header() writes the magic low byte first, so only that byte changes here; size and version
    // stay good.
    badMagic[0] = char(0xF3);
    const Case cases[] = {
        {"one byte short of a header", header(1).substr(0, SriFile::kHeaderSize - 1)},
        {"bad magic", badMagic + "{"},
        {"empty", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<char> bytes = exact(c.bytes);
        SriFile file;
        EXPECT_FALSE(file.readFromStream(bytes.data(), bytes.size()));
        EXPECT_EQ(file.getState(), SriFile::kStateBadData);
        EXPECT_EQ(file.GetPos(), SIZE_MAX);
        // A failed cursor is not reused, even for a good stream.
        const std::vector<char> good = exact(header(1) + "{}");
        EXPECT_FALSE(file.readFromStream(good.data(), good.size()));
    }
}

TEST(SriFile, PositionsBeyondTheDataReadNothing)
{
    // Eight data bytes: one int at position 0 and one at 4. Both are nonzero because an expected 0
    // stands for a failed read below.
    const std::vector<char> bytes = exact(header(1) + le32(0x11223344) + le32(0x55667788));
    struct Case
    {
        const char *name;
        void (*move)(SriFile &);
        int expectedInt;   // after ReadInt; 0 for none
    };
    // A four-byte read fits only up to position 4: from 5 it would need bytes 5 to 8, and the data
    // ends at 7. Both SetPos moves to 4 agree because the cursor starts at 0.
    const Case cases[] = {
        {"SetPos from start", [](SriFile &f) { f.SetPos(4, true); }, 0x55667788},
        {"SetPos relative", [](SriFile &f) { f.SetPos(4, false); }, 0x55667788},
        {"SetPos to the last 3 bytes", [](SriFile &f) { f.SetPos(5, true); }, 0},
        {"SetPos past the end", [](SriFile &f) { f.SetPos(100, true); }, 0},
        {"SetPos before the data", [](SriFile &f) { f.SetPos(-300, true); }, 0},
        {"RCurSeek past the end", [](SriFile &f) { f.RCurSeek(1 << 20); }, 0},
        {"RCurSeek before the data", [](SriFile &f) { f.RCurSeek(-1000); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SriFile file;
        ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
        c.move(file);
        int out = 0;
        // The state is checked only after this read, so a row holds whether the move or the read
        // notices the bad position.
        file.ReadInt(out);
        EXPECT_EQ(out, c.expectedInt);
        EXPECT_EQ(file.IsOk(), c.expectedInt != 0);
        if (!file.IsOk()) {
            EXPECT_EQ(file.getState(), SriFile::kStateBadData);
            // Every read stays off once failed, a skip and a block included.
            file.MoveToDataEnd();
            // A skip that runs out of data sets state 5 on a good cursor, so this shows that the
            // first failure is kept, not the latest.
            EXPECT_EQ(file.getState(), SriFile::kStateBadData);
            EXPECT_STREQ(file.ReadString(), "");
        }
    }
}

TEST(SriFile, BlocksGrowTheBufferAndEndAsNarrowAndWideText)
{
    const std::string big(2000, 'x');
    const std::string wideOdd("a\0b\0c", 5);   // the odd last byte still ends on a zero unit
    // Each block is a four-byte length and then that many bytes. The explicit 6, like the 5 above,
    // keeps the zero bytes in the std::string, which would otherwise end at the first one.
    const std::vector<char> bytes = exact(header(1) + le32(0) + le32(3) + "abc" + le32(2000) + big + le32(5)
                                          + wideOdd + le32(6) + std::string("k\0e\0y\0", 6) + le32(-2));
    SriFile file;
    ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
    EXPECT_STREQ(file.ReadString(), "");
    EXPECT_EQ(file.bufferSize(), 1024u);
    EXPECT_STREQ(file.ReadString(), "abc");
    EXPECT_EQ(file.lastBlockSize(), 3u);
    EXPECT_EQ(std::string(file.ReadString()), big);
    EXPECT_EQ(file.bufferSize(), 2u * (2000 + 2));   // twice what the block needs
    // The 2000 x bytes have filled the buffer before, so this text ends properly only if the read
    // writes its own zeros. The 5 bytes give three units, the last being 'c' with a zero high
    // byte.
    EXPECT_EQ(std::u16string(file.ReadWString()), u"abc");
    EXPECT_EQ(file.bufferSize(), 4004u);   // large enough already: kept
    EXPECT_EQ(std::u16string(file.ReadWString()), u"key");
    EXPECT_TRUE(file.IsOk());
    EXPECT_STREQ(file.ReadString(), "");   // the negative length
    EXPECT_EQ(file.getState(), SriFile::kStateBadData);
    // The last good block had 6 bytes; a refused length resets the size.
    EXPECT_EQ(file.lastBlockSize(), 0u);
}

TEST(SriFile, SplitAnswersSeparatorEndOrFailure)
{
    struct Case
    {
        std::uint8_t version;
        std::string at;
        int answer;
        int state;
    };
    // State 4 means enough bytes that form no marker, 2 too few bytes for one. Under version 2,
    // ",8^-" has all four bytes but a wrong last one, giving 4; ",8^" stops after three, giving 2.
    const Case cases[] = {
        {1, ",", 1, 0}, {1, "}", 2, 0}, {1, "x", 0, 4}, {1, "", 0, 2},
        {2, ",8^+", 1, 0}, {2, "}!~p", 2, 0}, {2, ",8^-", 0, 4}, {2, ",8^", 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.at);
        const std::vector<char> bytes = exact(header(c.version) + c.at);
        SriFile file;
        ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
        EXPECT_EQ(file.ReadSplit(), c.answer);
        EXPECT_EQ(file.getState(), c.state);
        if (c.state != 0) {
            EXPECT_EQ(file.ReadSplit(), 0);   // a failed cursor reads nothing more
            EXPECT_EQ(file.getState(), c.state);
        }
    }
}

TEST(SriFile, SkipStopsAtTheObjectsOwnMarkers)
{
    struct Case
    {
        const char *name;
        std::uint8_t version;
        std::string value;   // followed by what the skip should stop at
        std::string after;
        int state;
    };
    // The skip follows the nesting depth and stops only outside nested objects. In "{x,y,{z}}" the
    // depth goes 1, 2, 1, 0, so both inner commas are passed and the one after the value stops it
    // at position 9. In "{ab," the following "}" only closes the nested object, nothing is left,
    // and the state is 5.
    const Case cases[] = {
        {"plain bytes to a separator", 1, "abc", ",", 0},
        {"plain bytes to the end marker", 1, "abc", "}", 0},
        {"nested object with separators", 1, "{x,y,{z}}", ",", 0},
        {"separator at depth 1 is a plain byte", 2, "{:*j,8^+}!~p", "}!~p", 0},
        {"start marker's first byte alone", 2, "{{{", "}!~p", 0},
        {"cut marker at the end is plain bytes", 2, "abc", "}!~", 5},
        {"unclosed nested object", 1, "{ab,", "}", 5},
        {"nothing left", 1, "", "", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<char> bytes = exact(header(c.version) + c.value + c.after);
        SriFile file;
        ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
        file.MoveToDataEnd();
        EXPECT_EQ(file.getState(), c.state);
        if (c.state == 0) {
            // The cursor rests on the marker, not after it, so a ReadSplit that follows can still
            // answer which one it is.
            EXPECT_EQ(file.GetPos(), c.value.size());
        } else {
            EXPECT_EQ(file.ReadSplit(), 0);   // the state sticks
            EXPECT_EQ(file.getState(), c.state);
        }
    }
}

TEST(SriFile, CopyCarriesOnOnItsOwn)
{
    const std::vector<char> bytes = exact(header(1) + le32(2) + "ab" + le32(7) + le32(8));
    SriFile file;
    ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
    EXPECT_STREQ(file.ReadString(), "ab");
    SriFile copy(file);
    SriFile assigned;
    assigned = file;
    int a = 0, b = 0, c = 0;
    // After "ab" the position is 6, just before the 7. Two reads take this cursor to the end of
    // the data; with a shared position the later reads would find nothing and leave b and c at 0.
    file.ReadInt(a);
    file.ReadInt(a);
    copy.ReadInt(b);
    assigned.ReadInt(c);
    EXPECT_EQ(a, 8);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(c, 7);
    file.WriteErr("only here");
    EXPECT_EQ(file.GetError(), "only here::");
    EXPECT_EQ(copy.GetError(), "");
}
