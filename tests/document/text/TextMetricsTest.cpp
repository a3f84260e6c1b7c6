/*
 * Checks that TextMetricsF gives exact and TextMetrics rounded measurements of a font entry, for
 * SHX shape fonts and for system fonts. The SHX tests build a tiny font in memory whose capital is
 * 10 units high, so a pixel size divided by 10 is the scale and each expected number can be worked
 * out by hand. The FontIsShx flag decides which renderer measures; without it the results must
 * equal Qt's own metrics. The pixel size has to be set on the entry before a metrics object is
 * made, because that object keeps its own copy.
 */
#include "document/text/KFFont.h"
#include "document/text/TextMetrics.h"

#include "ShxTestFonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

namespace {

// Lets shape data be written as plain integers, negative ones included: -8 is stored as the byte
// 0xF8.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(static_cast<char>(x));
    return b;
}

// An "X" 10 units high and 8 wide (advance 10), a "j" reaching 4 below the baseline, an "A"
// that advances 5 and a "B" that moves back by 5.
KFFont shxEntry()
{
    KFFont e;
    e.flags = FontIsShx;
    e.name = e.displayName = QStringLiteral("metric");
    const QByteArray x = bytes({8, 8, 10, 2, 8, -8, 0, 1, 8, 8, -10, 2, 8, 2, 0});
    const QByteArray j = bytes({2, 0x10, 1, 8, 0, -4, 2, 0x30});
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(e.shx.parse(shxtest::shapesFile(
        QStringLiteral("m"),
        {{'X', "", x}, {'j', "", j}, {'A', "", bytes({0x50})}, {'B', "", bytes({2, 0x58})}})));
    return e;
}

} // namespace

TEST(TextMetrics, ShxLineSpacingAndCapHeight)
{
    KFFont e = shxEntry();
    e.setPixelSize(100); // scale 10
    const TextMetricsF mf(e);
    EXPECT_DOUBLE_EQ(mf.capHeight(), 100.0);
    // At scale 10 the 40 is the depth of "j" below the baseline and the 100 the height of "X".
    EXPECT_DOUBLE_EQ(mf.lineSpacing(), 154.0); // 40 + 100 + 14
    EXPECT_DOUBLE_EQ(mf.strikeOutPos(), 50.0);
    const TextMetrics m(e);
    EXPECT_EQ(m.capHeight(), 100);
    EXPECT_EQ(m.strikeOutPos(), 50);

    // No glyphs: no height, and the scale stays 1.
    KFFont empty;
    // No shape file is parsed for this entry, so there is no capital to derive a scale or a height
    // from.
    empty.flags = FontIsShx;
    empty.setPixelSize(100);
    EXPECT_FLOAT_EQ(empty.shx.scale(), 1.0f);
    EXPECT_DOUBLE_EQ(TextMetricsF(empty).capHeight(), 0.0);
    EXPECT_DOUBLE_EQ(TextMetricsF(empty).lineSpacing(), 0.0);
    EXPECT_EQ(TextMetrics(empty).capHeight(), 0);
    // The strike-out position does not follow the capital height down to 0; it stays at 1 in both
    // classes.
    EXPECT_EQ(TextMetrics(empty).strikeOutPos(), 1);
    EXPECT_DOUBLE_EQ(TextMetricsF(empty).strikeOutPos(), 1.0);
}

// Half a pixel is the case where rounding rules differ: 2.5 must become 3 and -2.5 must become -3,
// not -2.
TEST(TextMetrics, ShxAdvancesRoundHalfAwayFromZero)
{
    KFFont e = shxEntry();
    e.setPixelSize(5); // scale 0.5: "A" advances 2.5, "B" -2.5, capital 5, strike-out 2.5
    const TextMetrics m(e);
    const TextMetricsF mf(e);
    struct Case
    {
        const char *text;
        int length;
        double exact;
        int rounded;
    };
    // The sum is rounded, not each character: "AA" is 2.5 + 2.5 = 5, where rounding first would
    // give 6. A length of 0 measures the whole text just like -1, so "AAB" gives 5 - 2.5 = 2.5. A
    // character without a shape, "?", adds nothing.
    const Case cases[] = {
        {"A", -1, 2.5, 3},  {"B", -1, -2.5, -3}, {"AA", -1, 5.0, 5},
        {"AAB", 2, 5.0, 5}, {"AAB", 0, 2.5, 3},  {"A?", -1, 2.5, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(mf.horizontalAdvance(QString::fromLatin1(c.text), c.length), c.exact);
        EXPECT_EQ(m.horizontalAdvance(QString::fromLatin1(c.text), c.length), c.rounded);
        // For an SHX text the tight width is the same as the advance.
        EXPECT_DOUBLE_EQ(mf.tightWidth(QString::fromLatin1(c.text), c.length), c.exact);
    }
    EXPECT_EQ(m.charAdvance(QLatin1Char('A')), 3);
    EXPECT_EQ(m.charAdvance(QLatin1Char('B')), -3);
    EXPECT_EQ(m.charAdvance(QLatin1Char('?')), 0);
    EXPECT_DOUBLE_EQ(mf.charAdvance(QLatin1Char('A')), 2.5);
    EXPECT_EQ(m.capHeight(), 5);
    EXPECT_EQ(m.strikeOutPos(), 3);
    EXPECT_DOUBLE_EQ(mf.strikeOutPos(), 2.5);
    // Starts at a value the call must overwrite, so an untouched output would be noticed.
    double left = -1;
    EXPECT_DOUBLE_EQ(mf.tightWidthAndLeft(QStringLiteral("AA"), &left), 5.0);
    EXPECT_DOUBLE_EQ(left, 0.0);
}

// Spacing is added after each character, the last one included: 2 * 5 + 2 * 1 = 12. A single
// character's advance leaves it out.
TEST(TextMetrics, ShxSpacingCountsInAdvancesButNotInCharAdvance)
{
    KFFont e = shxEntry();
    e.setPixelSize(10); // scale 1
    e.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    const TextMetricsF mf(e);
    EXPECT_DOUBLE_EQ(mf.horizontalAdvance(QStringLiteral("AA")), 12.0);
    EXPECT_DOUBLE_EQ(mf.charAdvance(QLatin1Char('A')), 5.0);
}

// Changing the entry after the metrics object exists must not change its results: scale 10 still
// gives a capital of 100 and an "A" of 5 * 10 = 50.
TEST(TextMetrics, TakesACopyOfTheEntry)
{
    KFFont e = shxEntry();
    e.setPixelSize(100);
    const TextMetricsF mf(e);
    e.setPixelSize(10);
    EXPECT_DOUBLE_EQ(mf.capHeight(), 100.0);
    EXPECT_DOUBLE_EQ(mf.horizontalAdvance(QStringLiteral("A")), 50.0);

    // Measuring leaves the entry's pen where it was.
    e.shx.shapeOutline(QStringLiteral("AA"));
    // Drawing leaves the pen at the end of the text. Measuring works on the copy, so a caller in
    // the middle of drawing can measure without losing its position.
    const Point2 pen = e.shx.penPosition();
    (void)TextMetricsF(e).horizontalAdvance(QStringLiteral("AAAA"));
    (void)TextMetrics(e).charAdvance(QLatin1Char('A'));
    EXPECT_EQ(e.shx.penPosition(), pen);
}

TEST(TextMetrics, SystemFontsMeasureThroughQt)
{
    const int id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // Qt returns -1 when the file cannot be loaded; the family list would then be empty and
    // first() would have nothing to return.
    ASSERT_GE(id, 0);
    KFFont e;
    e.name = e.displayName = QFontDatabase::applicationFontFamilies(id).first();
    e.font = QFont(e.name);
    e.setPixelSize(64);
    const TextMetricsF mf(e);
    const TextMetrics m(e);
    // Built after setPixelSize, so that Qt measures the same size as the entry.
    const QFontMetricsF qf(e.font);
    EXPECT_DOUBLE_EQ(mf.horizontalAdvance(QStringLiteral("Hello"), 3),
                     qf.horizontalAdvance(QStringLiteral("Hel")));
    EXPECT_DOUBLE_EQ(mf.tightWidth(QStringLiteral("Hello"), 2),
                     qf.tightBoundingRect(QStringLiteral("He")).width());
    EXPECT_DOUBLE_EQ(mf.lineSpacing(), qf.lineSpacing());
    EXPECT_EQ(m.capHeight(), QFontMetrics(e.font).capHeight());
    // The SHX renderer of a system entry plays no part.
    e.shx.setSize(1);
    EXPECT_DOUBLE_EQ(TextMetricsF(e).charAdvance(QLatin1Char('H')), qf.horizontalAdvance(QLatin1Char('H')));
}
