// The natural name order: its table of orders, names that must stay apart (long digit runs,
// digits of other scripts), and antisymmetry and transitivity over random names.

#include "document/art/NaturalCompare.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <random>

namespace {

int sgn(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

TEST(NaturalCompare, OrdersNamesAsTheLibraryListsThem)
{
    struct Case
    {
        const char16_t *a;
        const char16_t *b;
        int sign; // of naturalCompare(a, b)
    };
    const Case cases[] = {
        {u"Star2", u"Star10", -1},
        {u"007", u"7", -1},
        {u"x007", u"x7", -1},
        {u"abc", u"ABC", 0},
        {u"a", u"ab", -1},
        {u"A1", u"AB", -1},
        {u"a9", u"a10", -1},
        {u"a10", u"B", -1},
        {u"", u"", 0},
        {u"", u"a", -1},
        // Past 2^31 - 1: still numbers, and still two names.
        {u"x99999999999", u"x10000000000", 1},
        {u"x2147483648", u"x2147483647", 1},
        {u"x00000000000000000001", u"x1", -1},
        // Digits of other scripts by their value: an Arabic-Indic three.
        {u"a\u0663", u"a0", 1},
        {u"a\u0663", u"a4", -1},
        {u"a\u0663", u"a3", 1},
        {u"a\u0663x", u"a\u0663X", 0},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        SCOPED_TRACE(a.toStdString() + " vs " + b.toStdString());
        EXPECT_EQ(sgn(naturalCompare(a, b)), c.sign);
        EXPECT_EQ(sgn(naturalCompare(b, a)), -c.sign);
    }

    QStringList names = {"B", "a10", "a9"};
    std::sort(names.begin(), names.end(),
              [](const QString &x, const QString &y) { return naturalCompare(x, y) < 0; });
    EXPECT_EQ(names, QStringList({"a9", "a10", "B"}));
}

TEST(NaturalCompare, IsAnOrderOnRandomNames)
{
    // Letters of both cases, digits, a few signs and a letter outside ASCII.
    const QString alphabet = QStringLiteral("aAbBzZ0129 -_.~\u00e9");
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> length(0, 6);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    QStringList names;
    for (int k = 0; k < 300; ++k) {
        QString s;
        for (int n = length(random); n > 0; --n)
            s.append(alphabet[pick(random)]);
        names.append(s);
    }
    int failures = 0;
    for (const QString &a : std::as_const(names)) {
        for (const QString &b : std::as_const(names)) {
            const int ab = sgn(naturalCompare(a, b));
            if (ab != -sgn(naturalCompare(b, a)) && failures++ < 5)
                ADD_FAILURE() << "not antisymmetric: " << a.toStdString() << " / " << b.toStdString();
            if (ab == 0 && a.toUpper() != b.toUpper() && failures++ < 5)
                ADD_FAILURE() << "two names as one: " << a.toStdString() << " / " << b.toStdString();
        }
    }
    // Transitivity over sampled triples.
    std::uniform_int_distribution<int> any(0, int(names.size()) - 1);
    for (int k = 0; k < 200000; ++k) {
        const QString &a = names[any(random)];
        const QString &b = names[any(random)];
        const QString &c = names[any(random)];
        if (naturalCompare(a, b) <= 0 && naturalCompare(b, c) <= 0 && naturalCompare(a, c) > 0
            && failures++ < 5)
            ADD_FAILURE() << "not transitive: " << a.toStdString() << " <= " << b.toStdString()
                          << " <= " << c.toStdString();
    }
    EXPECT_EQ(failures, 0);
}
