// Numbers written for people read back as numbers: separators and units drop out.

#include "core/DigitsToInt.h"

#include <gtest/gtest.h>

TEST(DigitsToInt, KeepsOnlyTheDigits)
{
    struct Case
    {
        const char *text;
        int want;
    };
    const Case cases[] = {
        {"115,200", 115200},
        {"2,000,000", 2000000},
        {"9,600", 9600},
        {"", 0},
        {"none", 0},
        {" 23 (Telnet)", 23},
        {"007", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(digitsToInt(QString::fromUtf8(c.text)), c.want);
    }
}
