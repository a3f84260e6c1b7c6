// The wide string: its order, its text operations and its read from a stream block.
#include "LegacyRecords.h"

#include "param/legacy/TdkWString.h"

#include <gtest/gtest.h>

using namespace legacytest;

TEST(TdkWString, OrdersByUnsignedUnitsShorterFirst)
{
    struct Case
    {
        TdkWString a, b;
        int order;   // -1 a < b, 0 equal, 1 a > b
    };
    // Length decides only when one text begins the other: "ab" comes before "abc", but "b" comes
    // after it because the first units already differ. The surrogate pair starts with 0xD83D,
    // below 0xE000, so it sorts first although its code point is higher.
    const Case cases[] = {
        {TdkWString(u'b'), u"abc", 1},
        {u"ab", u"abc", -1},
        {u"abc", u"abc", 0},
        {u"", u"a", -1},
        {TdkWString(), TdkWString(static_cast<const char16_t *>(nullptr)), 0},
        {u"\uFFFF", u"a", 1},         // no sign: 0xFFFF is the largest unit
        {u"\xD83D\xDE00", u"\uE000", -1},   // units compared, not code points
        {u"a\u00E9", u"a\u00E9\u0000x", 0}, // a constructor stops at the zero unit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(c.a < c.b, c.order < 0);
        EXPECT_EQ(c.a > c.b, c.order > 0);
        EXPECT_EQ(c.a == c.b, c.order == 0);
        EXPECT_EQ(c.a != c.b, c.order != 0);
        // The swapped call ties the answers together: no pair may be less both ways, and equal
        // texts are less in neither.
        EXPECT_EQ(c.b < c.a, c.order > 0);
    }
}

TEST(TdkWString, AppendsCopiesAndEndsItsText)
{
    TdkWString s(u"Ke");
    s += TdkWString(u'r');
    s += u"f\u20AC";
    EXPECT_EQ(s.size(), 5u);
    EXPECT_EQ(std::u16string(s.c_str()), u"Kerf\u20AC");
    EXPECT_EQ(s.c_str()[5], u'\0');
    TdkWString copy(s);
    EXPECT_EQ(copy, s);
    EXPECT_TRUE(copy.IsPropMapEmpty());
    TdkWString assigned;
    assigned = s;
    s.clear();
    EXPECT_TRUE(s.empty());
    // Clearing s leaves both copies as they were, so each string holds its own text.
    EXPECT_EQ(assigned, copy);
}

TEST(TdkWString, ReadsABlockUpToItsFirstZeroUnit)
{
    // The length counts bytes, not units: key is 3 units and gives a length of 6.
    const auto block = [](const std::string &raw) { return le32(std::int32_t(raw.size())) + raw; };
    const std::string key("k\0e\0y\0", 6);
    struct Case
    {
        const char *name;
        std::string stream;   // after the header
        bool failFirst;
        std::u16string text;
        int state;
    };
    const Case cases[] = {
        {"key, a zero unit and more", block(key + std::string("\0\0z\0z\0", 6)), false, u"key", 0},
        {"no zero unit", block(key), false, u"key", 0},
        {"odd last byte is no unit", block(key + "x"), false, u"key", 0},
        {"empty block", block(""), false, u"", 0},
        {"negative length", le32(-4) + key, false, u"", 2},
        {"cursor already failed", block(key), true, u"", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<char> bytes = exact(header(2) + c.stream);
        SriFile file;
        ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
        if (c.failFirst) {
            // This position lies far past the data; the ReadSplit after it makes sure the failure
            // is recorded before the string is read.
            file.SetPos(1000, true);
            file.ReadSplit();
        }
        // Earlier text must not survive a read: the rows that expect an empty text would show
        // "old" if a failed or empty read left the string alone.
        TdkWString s(u"old");
        s.Read(&file);
        EXPECT_EQ(std::u16string(s.c_str()), c.text);
        EXPECT_EQ(file.getState(), c.state);
    }
}

// As a property of an object: the fixture's "name" holds key, a zero unit and two units more.
TEST(TdkWString, ReadsAsAPropertyOfAnObject)
{
    struct Named : SriBase
    {
        TdkWString name;
        TdkWString *owned = nullptr;
        int i = 0;
        bool byProxy;
        explicit Named(bool proxy) : byProxy(proxy) {}
        void AddProps() override
        {
            if (byProxy) {
                AddProp("name", &name);
            } else {
                // The property map owns this string, so Named does not delete it, and the pointer
                // is good only while the map holds it.
                owned = new TdkWString;
                AddPropEx("name", owned);
            }
            AddProp("i", &i);
        }
    };
    for (bool proxy : {true, false}) {
        SCOPED_TRACE(proxy);
        const std::vector<char> bytes = exact(fixture("v2_wide_string.bin"));
        SriFile file;
        ASSERT_TRUE(file.readFromStream(bytes.data(), bytes.size()));
        Named r(proxy);
        r.Read(&file);
        // The text ends at the zero unit, but the cursor has to pass the whole block; stopping
        // early would leave the two further units where a marker is expected, and the state would
        // not be 0.
        EXPECT_EQ(file.getState(), 0);
        EXPECT_EQ(r.i, 3);
        EXPECT_EQ(std::u16string((proxy ? &r.name : r.owned)->c_str()), u"key");
    }
}
