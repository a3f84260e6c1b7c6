// Version numbers: parsing that keeps what does not parse, formatting and signed order.
#include "utils/Version.h"

#include <gtest/gtest.h>

using utils::Version;

namespace {

std::string text(const Version &v)
{
    return std::to_string(v.major) + "/" + std::to_string(v.minor) + "/" + std::to_string(v.patch);
}

} // namespace

TEST(Version, ParsesKeepingWhatDoesNotFit)
{
    struct Case { Version start; const char *input; Version expected; };
    const Case cases[] = {
        {Version(), "2.0.4758", Version(2, 0, 4758)},
        {Version(), "1.2", Version(1, 2, 0)},
        {Version(1, 2, 3), "7", Version(7, 2, 3)},
        {Version(1, 2, 3), "A1.2.3", Version(1, 2, 3)},
        {Version(), "1.2.3.4", Version(1, 2, 3)},
        {Version(), " -1. +5.0", Version(-1, 5, 0)},
        {Version(4, 4, 4), "", Version(4, 4, 4)},
        {Version(4, 4, 4), "9.x.1", Version(9, 4, 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        Version v = c.start;
        v.fromString(c.input);
        EXPECT_EQ(text(v), text(c.expected));
        Version assigned = c.start;
        assigned = std::string(c.input);
        EXPECT_EQ(text(assigned), text(c.expected));
    }
    // The text constructor starts from 0.0.0.
    EXPECT_EQ(text(Version("A1.2.3")), "0/0/0");
    EXPECT_EQ(text(Version("3")), "3/0/0");

    EXPECT_TRUE(Version("2.0.4758") == Version::g_sdkBuildVersion);
    EXPECT_EQ(Version::g_sdkBuildVersion.toString(), "2.0.4758");
    EXPECT_EQ(Version(-1, 0, 2147483647).toString(), "-1.0.2147483647");
    EXPECT_EQ(Version(-2147483647 - 1, -2147483647 - 1, -2147483647 - 1).toString(),
              "-2147483648.-2147483648.-2147483648");
}

TEST(Version, OrdersNumberByNumberAndValidMeansAboveZero)
{
    struct Case { Version v; bool valid; };
    const Case validity[] = {
        {Version("-1.5.0"), false}, {Version("0.0.1"), true},   {Version("0.1.0"), true},
        {Version(), false},         {Version(0, -1, 9), false}, {Version(0, 0, -1), false},
    };
    for (const Case &c : validity) {
        SCOPED_TRACE(text(c.v));
        EXPECT_EQ(c.v.isValid(), c.valid);
        EXPECT_EQ(static_cast<bool>(c.v), c.valid);
    }

    struct Order { Version low, high; };
    const Order orders[] = {
        {Version(1, 9, 9), Version(1, 10, 0)},
        {Version(1, 99, 99), Version(2, 0, 0)},
        {Version(-1, 0, 0), Version(0, 0, 0)},
        {Version(3, 1, -5), Version(3, 1, 0)},
    };
    for (const Order &o : orders) {
        SCOPED_TRACE(text(o.low) + " < " + text(o.high));
        EXPECT_TRUE(o.low < o.high);
        EXPECT_TRUE(o.low <= o.high);
        EXPECT_TRUE(o.high > o.low);
        EXPECT_TRUE(o.high >= o.low);
        EXPECT_TRUE(o.low != o.high);
        EXPECT_FALSE(o.high < o.low);
        EXPECT_FALSE(o.low == o.high);
    }
    const Version a(5, 6, 7);
    EXPECT_TRUE(a <= Version(5, 6, 7));
    EXPECT_TRUE(a >= Version(5, 6, 7));
    EXPECT_FALSE(a < Version(5, 6, 7));
}
