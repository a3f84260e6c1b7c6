/*
 * Builds small SHX fonts in memory, parses them, runs their glyph programs and compares the
 * resulting strokes, pen positions and metrics with values worked out by hand. The usual path is
 * bytes() for a program, fontWith() to pack it beside a plain "X" and parse it, then
 * shapeOutline() on the glyph. That call returns the strokes and also moves the renderer's pen, so
 * penPosition() is read after it. The log list is the only state shared between tests, and it is
 * filled only while captureLog is installed as Qt's message handler.
 */
#include "document/text/ShxRenderer.h"

#include "document/shapes/PathShape.h"

#include "ShxTestFonts.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <memory>

using shxtest::ShapeDef;

namespace {

// Absolute tolerance for values that come out of float arithmetic with sines and square roots.
// Results that must be exact use EXPECT_EQ instead.
constexpr float kTol = 1e-4f;

// Global because a Qt message handler is a plain function pointer and cannot carry state of its
// own. Clear it before each use.
QStringList g_log;
// Keeps only the text, so the severity and source position of a message are not checked.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_log.append(msg);
}

// A shapes font with the plain "X" and the given shapes; at scale 1, so output is font units.
ShxRenderer fontWith(const QList<ShapeDef> &defs)
{
    // The "X" comes first so that cap height is 20 and width 10 in these fonts. With the
    // information shape at index 0 and "X" at 1, the given shapes start at glyph index 2.
    QList<ShapeDef> all{shxtest::plainX()};
    all += defs;
    ShxRenderer r;
    // EXPECT rather than ASSERT, since the fatal form needs a function that returns void. A failed
    // parse is reported here, but the caller goes on with the font.
    EXPECT_TRUE(r.parse(shxtest::shapesFile(QStringLiteral("Test font"), all)));
    return r;
}

// Takes ints so that programs can mix opcodes, bytes above 127 and negative displacements: -7 is
// stored as 0xF9. Appending byte by byte also keeps zeros, where a C string would end at the first
// one.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(static_cast<char>(x));
    return b;
}

// Expected end points of one stroke, in output units, in drawing direction.
struct Seg
{
    Point2 from;
    Point2 to;
};

// Compares strokes in order, by end points only, so a curve between the right points would pass
// too. The ASSERT leaves just this helper on a count mismatch; the calling test continues.
void expectLines(const ShxOutline &o, const QList<Seg> &expected)
{
    ASSERT_EQ(o.strokes().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // One subdivision per stroke is enough here, because only the first and last points are
        // read.
        const QList<Point2> pl = o.polylines(1)[i];
        EXPECT_NEAR(pl.first().x, expected[i].from.x, kTol);
        EXPECT_NEAR(pl.first().y, expected[i].from.y, kTol);
        EXPECT_NEAR(pl.last().x, expected[i].to.x, kTol);
        EXPECT_NEAR(pl.last().y, expected[i].to.y, kTol);
    }
}

} // namespace

// Also fixes the glyph order and what counts as the program: the description and name with their 0
// bytes are stripped, so the information shape has length 4 and 'A' has length 2.
TEST(ShxRenderer, ReadsShapesFileWithDescriptionAndNames)
{
    ShxRenderer r = fontWith({{'A', "LETTER_A", bytes({0x14, 0})}});
    EXPECT_EQ(r.description(), QStringLiteral("Test font"));
    ASSERT_EQ(r.glyphs().size(), 3);
    const ShxGlyph &info = r.glyphs()[0];
    EXPECT_EQ(info.code, 0);
    EXPECT_EQ(info.length, 4);
    EXPECT_EQ(info.bytes, shxtest::shapesInfo());
    EXPECT_TRUE(info.name.isEmpty());
    EXPECT_EQ(r.glyphs()[1].name, QStringLiteral("KX"));
    EXPECT_EQ(r.glyphs()[2].name, QStringLiteral("LETTER_A"));
    EXPECT_EQ(r.glyphs()[2].bytes, bytes({0x14, 0}));
    EXPECT_EQ(r.glyphs()[2].length, 2);
    EXPECT_FLOAT_EQ(r.capHeight(), 20.0f);
    EXPECT_FLOAT_EQ(r.widthX(), 10.0f);
    // Parsing alone leaves the scale at 1 although the size reads 100. The size turns into a scale
    // only through setSize().
    EXPECT_FLOAT_EQ(r.scale(), 1.0f);
    EXPECT_EQ(r.size(), 100);
}

// A plain vector byte holds the length in its high four bits and the direction in its low four:
// 0x48 is length 4, direction 8, so (-4, 0). Directions between the axes are not unit vectors:
// 0x21 is 2 × (1, 0.5) = (2, 1).
TEST(ShxRenderer, InterpretsGlyphPrograms)
{
    // The pen is where the program ends, while lines lists drawn moves only. With the pen up, 0x10
    // moves from (0, 0) to (1, 0) and adds no line.
    struct Case
    {
        const char *what;
        QByteArray program;
        Point2 pen;
        QList<Seg> lines;
    };
    // Code 9 traced: the pairs (2, 0) and (0, 3) lead to (2, 3), the pair (0, 0) closes the list,
    // and 0x10 is again a vector, ending at (3, 3). If the closing pair were not consumed, later
    // bytes would be read out of step. In a cut-off list the complete pairs still draw; only the
    // half pair is dropped.
    const Case cases[] = {
        {"vector 0x14 moves one up", bytes({0x14}), {0, 1}, {{{0, 0}, {0, 1}}}},
        {"vector 0x48 moves four left", bytes({0x48}), {-4, 0}, {{{0, 0}, {-4, 0}}}},
        {"vector 0x0F moves nothing", bytes({0x0F}), {0, 0}, {}},
        {"direction 1 is (1, 0.5)", bytes({0x21}), {2, 1}, {{{0, 0}, {2, 1}}}},
        {"direction 13 is (0.5, -1)", bytes({0x2D}), {1, -2}, {{{0, 0}, {1, -2}}}},
        {"pen up, vector, pen down, vector", bytes({2, 0x10, 1, 0x14}), {1, 1},
         {{{1, 0}, {1, 1}}}},
        {"code 14 skips a displacement", bytes({14, 8, 5, 5, 0x10}), {1, 0},
         {{{0, 0}, {1, 0}}}},
        {"code 14 skips a list up to (0, 0)", bytes({14, 9, 1, 1, 2, 2, 0, 0, 0x10}), {1, 0},
         {{{0, 0}, {1, 0}}}},
        {"code 3 with 2 halves a vector", bytes({3, 2, 0x40}), {2, 0}, {{{0, 0}, {2, 0}}}},
        {"code 4 with 3 triples a vector", bytes({4, 3, 0x10}), {3, 0}, {{{0, 0}, {3, 0}}}},
        {"code 9 draws until (0, 0)", bytes({9, 2, 0, 0, 3, 0, 0, 0x10}), {3, 3},
         {{{0, 0}, {2, 0}}, {{2, 0}, {2, 3}}, {{2, 3}, {3, 3}}}},
        {"push, move, pop", bytes({5, 0x30, 6, 0x14}), {0, 1},
         {{{0, 0}, {3, 0}}, {{0, 0}, {0, 1}}}},
        {"pop of an empty stack is ignored", bytes({6, 0x10}), {1, 0}, {{{0, 0}, {1, 0}}}},
        {"code 12 with bulge 0 is a line", bytes({12, 4, 3, 0}), {4, 3}, {{{0, 0}, {4, 3}}}},
        {"code 0 does not end the program", bytes({0x10, 0, 0x14}), {1, 1},
         {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}}},
        // A zero divisor leaves the vector scale as it was.
        {"code 3 with 0", bytes({3, 0, 0x20}), {2, 0}, {{{0, 0}, {2, 0}}}},
        // A program that ends inside an operand ignores that command.
        {"ends inside code 3", bytes({0x10, 3}), {1, 0}, {{{0, 0}, {1, 0}}}},
        {"ends inside code 4", bytes({0x10, 4}), {1, 0}, {{{0, 0}, {1, 0}}}},
        {"ends inside code 7", bytes({0x10, 7}), {1, 0}, {{{0, 0}, {1, 0}}}},
        {"ends inside code 8", bytes({0x10, 8, 5}), {1, 0}, {{{0, 0}, {1, 0}}}},
        {"ends inside code 9", bytes({9, 1, 0, 2}), {1, 0}, {{{0, 0}, {1, 0}}}},
        {"ends inside code 10", bytes({0x10, 10, 5}), {1, 0}, {{{0, 0}, {1, 0}}}},
        {"ends inside code 11", bytes({0x10, 11, 0, 0, 0, 5}), {1, 0}, {{{0, 0}, {1, 0}}}},
        {"ends inside code 12", bytes({0x10, 12, 1, 1}), {1, 0}, {{{0, 0}, {1, 0}}}},
        {"ends inside code 13", bytes({13, 1, 0, 0, 2, 2}), {1, 0}, {{{0, 0}, {1, 0}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new renderer for each case, so pen, stack and vector scale cannot carry over from the
        // one before.
        ShxRenderer r = fontWith({{'A', "", c.program}});
        const ShxOutline o = r.shapeOutline(QStringLiteral("A"));
        EXPECT_NEAR(r.penPosition().x, c.pen.x, kTol);
        EXPECT_NEAR(r.penPosition().y, c.pen.y, kTol);
        expectLines(o, c.lines);
    }
}

// The pen starts on the circle, not at its centre. The 45° point is at (0, 0), so the centre is
// (-h, -h) with h = 5 × √0.5 ≈ 3.54, and the 135° point where the arc ends is (-2h, 0).
TEST(ShxRenderer, OctantArcDrawsQuarterCircle)
{
    // Radius 5, start octant 1, span 2, counter-clockwise: 45° to 135°.
    ShxRenderer r = fontWith({{'A', "", bytes({10, 5, 0x12})}});
    const ShxOutline o = r.shapeOutline(QStringLiteral("A"));
    ASSERT_EQ(o.strokes().size(), 1);
    const ShxArcGeometry g = ShxOutline::arcGeometry(o.strokes().first());
    const float h = 5.0f * std::sqrt(0.5f);
    EXPECT_NEAR(g.centre.x, -h, kTol);
    EXPECT_NEAR(g.centre.y, -h, kTol);
    EXPECT_NEAR(g.radius, 5.0f, kTol);
    EXPECT_NEAR(g.startAngle, M_PI / 4, kTol);
    EXPECT_NEAR(g.sweep, M_PI / 2, kTol);
    EXPECT_NEAR(r.penPosition().x, -2 * h, kTol);
    EXPECT_NEAR(r.penPosition().y, 0.0f, kTol);
    // The top of the arc lies straight above the centre.
    const Rect2 b = o.bounds();
    // Both ends of the arc lie at y = 0, so bounds taken from end points alone would miss the top
    // at 5 - h ≈ 1.46.
    EXPECT_NEAR(b.y + b.height, 5.0f - h, kTol);
}

TEST(ShxRenderer, FullCirclesDrawWhereverThePenIs)
{
    // Octant span 0 is a whole turn; so is a fractional arc whose ends coincide. The pen comes
    // back exactly to where the circle started.
    struct Case
    {
        const char *what;
        QByteArray circle;
    };
    // In the octant byte the top bit means clockwise, the next three bits give the start octant
    // and the low three the span: 0xB0 is clockwise, start 3, span 0.
    const Case cases[] = {
        {"octant arc, counter-clockwise", bytes({10, 2, 0x00})},
        {"octant arc, clockwise from octant 3", bytes({10, 3, 0xB0})},
        {"fractional arc", bytes({11, 0, 0, 0, 2, 0x40})},
    };
    for (const Case &c : cases) {
        // Different heights give different float rounding, which matters because the pen is
        // compared exactly below.
        for (int up : {0, 5, 20, 77}) {
            SCOPED_TRACE(std::string(c.what) + " at height " + std::to_string(up));
            // Pen up, move to (3, up), pen down, so the move itself adds no stroke.
            QByteArray program = bytes({2, 8, 3, up, 1});
            program += c.circle;
            ShxRenderer r = fontWith({{'O', "", program}});
            const ShxOutline o = r.shapeOutline(QStringLiteral("O"));
            // A whole turn comes as two strokes, so the sweeps are added up. The sum is negative
            // for a clockwise circle, hence the fabs below.
            ASSERT_EQ(o.strokes().size(), 2);
            EXPECT_EQ(r.penPosition(), Point2(3, static_cast<float>(up)));
            float turn = 0;
            for (const ShxStroke &s : o.strokes())
                turn += ShxOutline::arcGeometry(s).sweep;
            EXPECT_NEAR(std::fabs(turn), 2 * M_PI, 1e-4);
            const float radius = ShxOutline::arcGeometry(o.strokes().first()).radius;
            EXPECT_NEAR(o.bounds().width, 2 * radius, 1e-4);
            EXPECT_NEAR(o.bounds().height, 2 * radius, 1e-4);
        }
    }
}

// Draws the same curve with two different codes and compares points along it. A half circle from
// (0, 0) to (0, 10) is bulge 127, or an octant arc of radius 5 with byte 0x64: start octant 6 at
// the bottom, span 4. Setting the top bit gives 0xE4, the clockwise twin.
TEST(ShxRenderer, ArcCodesAgree)
{
    struct Case
    {
        const char *what;
        QByteArray a;
        QByteArray b;
    };
    const Case cases[] = {
        {"fractional arc without offsets is an octant arc", bytes({11, 0, 0, 0, 10, 0x02}),
         bytes({10, 10, 0x02})},
        {"clockwise", bytes({11, 0, 0, 0, 7, 0xB3}), bytes({10, 7, 0xB3})},
        {"a bulge of 127 is a half circle", bytes({12, 0, 10, 127}), bytes({10, 5, 0x64})},
        {"a negative bulge turns the other way", bytes({12, 0, 10, -127}), bytes({10, 5, 0xE4})},
        {"code 13 is a list of bulges", bytes({13, 0, 10, 127, 0, 0}), bytes({12, 0, 10, 127})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ShxRenderer r = fontWith({{'A', "", c.a}, {'B', "", c.b}});
        // Eight subdivisions sample the inside of the arc, so a wrong bulge shows even when both
        // ends match.
        const QList<QList<Point2>> pa = r.shapeOutline(QStringLiteral("A")).polylines(8);
        const QList<QList<Point2>> pb = r.shapeOutline(QStringLiteral("B")).polylines(8);
        ASSERT_EQ(pa.size(), 1);
        ASSERT_EQ(pb.size(), 1);
        ASSERT_EQ(pa[0].size(), pb[0].size());
        for (int i = 0; i < pa[0].size(); ++i) {
            EXPECT_NEAR(pa[0][i].x, pb[0][i].x, 1e-3f) << i;
            EXPECT_NEAR(pa[0][i].y, pb[0][i].y, 1e-3f) << i;
        }
    }
}

TEST(ShxRenderer, SubShapesDrawAtThePenAndCyclesStop)
{
    // 'A' draws shape 1 twice; shape 1 moves right by 2 and lifts the pen.
    ShxRenderer r = fontWith({{1, "", bytes({0x20, 2})}, {'A', "", bytes({7, 1, 7, 1, 0x14})}});
    const ShxOutline o = r.shapeOutline(QStringLiteral("A"));
    // The second call starts with the pen down again; the pen stays up after it.
    expectLines(o, {{{0, 0}, {2, 0}}, {{2, 0}, {4, 0}}});
    EXPECT_NEAR(r.penPosition().y, 1.0f, kTol);

    // Shapes that call themselves, directly or through each other, draw once per call chain.
    ShxRenderer cyc = fontWith({{1, "", bytes({0x10, 7, 2})},
                                {2, "", bytes({0x14, 7, 1, 7, 2})},
                                {'A', "", bytes({7, 1, 7, 'A'})}});
    const ShxOutline c = cyc.shapeOutline(QStringLiteral("A"));
    expectLines(c, {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}});
    // Measuring runs the same programs, so it has to stop on cycles as well.
    EXPECT_NEAR(cyc.textWidth(QStringLiteral("A")), 1.0f, kTol);
}

// There is no cycle here, so the call chain check does not help. Shape 1 calls 2 and shape 2 calls
// 3, 200 times each, which would draw 200 × 200 = 40,000 lines. The lower limit shows that strokes
// drawn before the budget runs out are kept.
TEST(ShxRenderer, SubShapeCallsHaveABudget)
{
    // Each shape calls the next one 200 times: without a bound that is 200^3 calls.
    QByteArray calls2, calls3;
    // Each list is named after the shape it calls: calls2 becomes the program of shape 1, calls3
    // that of shape 2.
    for (int i = 0; i < 200; ++i) {
        calls2 += bytes({7, 2});
        calls3 += bytes({7, 3});
    }
    ShxRenderer r = fontWith({{1, "", calls2}, {2, "", calls3}, {3, "", bytes({0x10})},
                              {'A', "", bytes({7, 1})}});
    const ShxOutline o = r.shapeOutline(QStringLiteral("A"));
    EXPECT_GT(o.strokes().size(), 1000);
    EXPECT_LE(o.strokes().size(), 4096);
}

TEST(ShxRenderer, WidthsSkipMissingGlyphsAndAddSpacing)
{
    ShxRenderer r = fontWith({{'A', "", bytes({0x30})}, {'B', "", bytes({0x20})}});
    EXPECT_FLOAT_EQ(r.textWidth(QStringLiteral("A?B")), r.textWidth(QStringLiteral("AB")));
    EXPECT_FLOAT_EQ(r.textWidth(QStringLiteral("AB")), 5.0f);
    EXPECT_FLOAT_EQ(r.charWidth(QLatin1Char('?')), 0.0f);

    r.setSize(40); // scale 2
    r.setLetterSpacing(1.5f);
    // Spacing is added once per glyph found, the last one included, and is not scaled: 2 × (3 + 2)
    // + 2 × 1.5 = 13. The missing "?" adds neither width nor spacing.
    EXPECT_FLOAT_EQ(r.textWidth(QStringLiteral("A?B")), 2 * 5.0f + 2 * 1.5f);
    // A single character's width is scaled, 3 × 2, but carries no letter spacing.
    EXPECT_FLOAT_EQ(r.charWidth(QLatin1Char('A')), 6.0f);
    // Measuring leaves the drawing state alone.
    r.shapeOutline(QStringLiteral("AB"));
    const Point2 pen = r.penPosition();
    r.textWidth(QStringLiteral("ABAB"));
    EXPECT_EQ(r.penPosition(), pen);
}

TEST(ShxRenderer, SizeScalesToTheCapitalHeight)
{
    // An "X" 21 units high.
    ShxRenderer r;
    // Built without fontWith(), which would add its own "X" of height 20.
    ASSERT_TRUE(r.parse(shxtest::shapesFile(
        QStringLiteral("t"), {{'X', "", bytes({8, 10, 21, 2, 8, -10, 0, 1, 8, 10, -21})}})));
    EXPECT_FLOAT_EQ(r.capHeight(), 21.0f);
    r.setSize(100);
    EXPECT_FLOAT_EQ(r.scale(), 100.0f / 21.0f);
    EXPECT_EQ(r.size(), 100);
    // Sizes of zero or below are ignored, and the earlier size and scale stay in force.
    r.setSize(0);
    r.setSize(-5);
    EXPECT_FLOAT_EQ(r.scale(), 100.0f / 21.0f);
    EXPECT_EQ(r.size(), 100);
    const Rect2 b = r.shapeOutline(QStringLiteral("X")).bounds();
    EXPECT_NEAR(b.height, 100.0f, 1e-3f);

    // Without an "X" the scale stays 1.
    ShxRenderer none;
    ASSERT_TRUE(none.parse(shxtest::shapesFile(QStringLiteral("t"), {{'A', "", bytes({0x14})}})));
    EXPECT_FLOAT_EQ(none.capHeight(), 0.0f);
    // With a cap height of 0 there is nothing to divide the size by.
    none.setSize(50);
    EXPECT_FLOAT_EQ(none.scale(), 1.0f);
}

// The "I" is 21 high and the "X" 20, so the lean must follow each point's own height: 0.3 × 21 =
// 6.3 at scale 1 and 63 at scale 10, not 6 and 60.
TEST(ShxRenderer, ItalicLeansByThreeTenthsOfTheHeight)
{
    // An "I" 21 units high next to the plain "X".
    ShxRenderer r = fontWith({{'I', "", bytes({8, 0, 21})}});
    r.setItalic(true);
    for (int size : {20, 200}) {
        SCOPED_TRACE(size);
        r.setSize(size);
        const QList<QList<Point2>> pl = r.shapeOutline(QStringLiteral("I")).polylines(1);
        ASSERT_EQ(pl.size(), 1);
        const float s = r.scale();
        EXPECT_NEAR(pl[0].last().x, 0.3f * 21.0f * s, 1e-3f);
        EXPECT_NEAR(pl[0].last().y, 21.0f * s, 1e-3f);
    }
    // Metrics stay upright.
    EXPECT_FLOAT_EQ(r.widthX(), 10.0f);
}

TEST(ShxRenderer, DescentComesFromXj)
{
    // The "j" starts on the baseline and ends at y = -7; the descent is reported as a positive
    // number.
    ShxRenderer r = fontWith({{'j', "", bytes({2, 0x10, 1, 8, 0, -7})}});
    EXPECT_FLOAT_EQ(r.capHeight(), 20.0f);
    EXPECT_FLOAT_EQ(r.descent(), 7.0f);
}

TEST(ShxRenderer, ReadsBigFontAndUniFont)
{
    // The program of 0x8140 goes up 1 and right 1, so its advance is 1. The character value serves
    // directly as the shape code.
    const QList<ShapeDef> defs{shxtest::plainX(), {0x8140, "KANJI", bytes({0x14, 0x10, 0})}};
    ShxRenderer big;
    ASSERT_TRUE(big.parse(shxtest::bigFontFile(defs, true)));
    EXPECT_TRUE(big.description().isEmpty());
    EXPECT_EQ(big.glyphs().size(), 3); // the unused index slot is skipped
    EXPECT_TRUE(big.hasGlyph(0x8140));
    EXPECT_EQ(big.glyphs()[2].name, QStringLiteral("KANJI"));
    EXPECT_FLOAT_EQ(big.textWidth(QString(QChar(0x8140))), 1.0f);
    EXPECT_FLOAT_EQ(big.capHeight(), 20.0f);

    ShxRenderer uni;
    // The writer stores é as a single Latin-1 byte here, while shapesFile() writes UTF-8, so the
    // description depends on the file kind.
    ASSERT_TRUE(uni.parse(shxtest::uniFontFile(QStringLiteral("Uni caf\u00e9"), defs)));
    EXPECT_EQ(uni.description(), QStringLiteral("Uni caf\u00e9"));
    ASSERT_EQ(uni.glyphs().size(), 3);
    EXPECT_EQ(uni.glyphs()[0].length, 6);
    EXPECT_EQ(uni.glyphs()[2].name, QStringLiteral("KANJI"));
    EXPECT_FLOAT_EQ(uni.textWidth(QString(QChar(0x8140))), 1.0f);
    EXPECT_FLOAT_EQ(uni.capHeight(), 20.0f);
}

TEST(ShxRenderer, RefusesBrokenFiles)
{
    const QList<ShapeDef> defs{shxtest::plainX()};
    const QByteArray shapes = shxtest::shapesFile(QStringLiteral("t"), defs);
    const QByteArray big = shxtest::bigFontFile(defs);
    const QByteArray uni = shxtest::uniFontFile(QStringLiteral("t"), defs);
    QByteArray uniHuge = uni;
    // The record count is a little-endian 32-bit number right after the 25-byte header, so bytes
    // 0, 0, 1, 0 make 65536.
    uniHuge[25] = 0;
    uniHuge[26] = 0;
    uniHuge[27] = 1; // 65536 records
    QByteArray bigBadOffset = big;
    // 35 bytes of header, counts and range, then the 8-byte entry of shape 0, then the code and
    // length of "X". The low offset byte goes from 59 to 127, in a file of 76 bytes.
    bigBadOffset[35 + 8 + 4] = '\x7f'; // the X entry's offset points far past the end
    const QString corrupt = QStringLiteral("--Error: Font file corrupt (incomplete data at character");

    // An empty log means that the file must be refused without any message.
    struct Case
    {
        const char *what;
        QByteArray file;
        QString log;
    };
    // Cut points follow the layout. A shapes file has 24 header bytes, 6 of counts and 4 per index
    // entry, so 32 ends inside the first entry and 39 leaves one byte of description. The "other
    // kind" file is padded to 64 bytes so that its header, not its length, is what differs.
    const Case cases[] = {
        {"empty", QByteArray(), {}},
        {"20 bytes", shapes.left(20), {}},
        {"other kind", QByteArray("AutoCAD-86 vectors 1.0\r\n\x1a").leftJustified(64, '\0'), {}},
        {"bigfont header only", big.left(22), {}},
        {"shapes index cut", shapes.left(32), {}},
        {"shapes description cut", shapes.left(39), {}},
        // The "EOF" tail is 3 bytes; cutting 5 more leaves the X definition incomplete.
        {"shapes definition cut", shapes.left(shapes.size() - 8), corrupt + " 1 )"},
        {"bigfont ranges cut", big.left(33), {}},
        {"bigfont definition cut", big.left(big.size() - 2), {}},
        {"bigfont offset past the end", bigBadOffset, {}},
        {"unifont with 65536 records", uniHuge, {}},
        {"unifont description cut", uni.left(32), {}},
        {"unifont definition cut", uni.left(uni.size() - 2), corrupt + " 1 )"},
    };
    // The handler is process-wide and must be put back. The loop therefore uses EXPECT only, since
    // a failing ASSERT would return with captureLog still installed.
    const QtMessageHandler old = qInstallMessageHandler(captureLog);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        // Parsed after the log is cleared, so a message from loading this good font would fail the
        // case too.
        ShxRenderer r = fontWith({{'A', "", bytes({0x10})}});
        EXPECT_FALSE(r.parse(c.file));
        // A refused file leaves the font that was there.
        EXPECT_TRUE(r.hasGlyph('A'));
        EXPECT_FLOAT_EQ(r.capHeight(), 20.0f);
        if (c.log.isEmpty())
            EXPECT_TRUE(g_log.isEmpty()) << g_log.join('\n').toStdString();
        else
            EXPECT_EQ(g_log, QStringList{c.log});
    }
    qInstallMessageHandler(old);

    // The intact files are accepted, and a file that cannot be read is refused.
    ShxRenderer r;
    EXPECT_TRUE(r.parse(shapes));
    EXPECT_TRUE(r.parse(big));
    EXPECT_TRUE(r.parse(uni));
    EXPECT_FALSE(r.loadResource(QStringLiteral(":/res/fonts/does-not-exist.shx")));
}

TEST(ShxRenderer, ShapeTextBuildsAPathOfTheSameStrokes)
{
    // A line, a quarter arc (radius 5, 45° to 135°) and a half-circle bulge, italic at scale 2.
    ShxRenderer r = fontWith({{'A', "", bytes({0x30, 10, 5, 0x12, 12, 0, 10, 127})}});
    r.setSize(40);
    r.setItalic(true);
    const ShxOutline outline = r.shapeOutline(QStringLiteral("A"));
    // The returned path belongs to the caller, so it is held in a unique_ptr at once.
    const std::unique_ptr<PathShape> path(r.shapeText(QStringLiteral("A")));
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->transform.isIdentity()); // the scale and shear are in the coordinates
    // One line, then one cubic per quarter turn: 1 + 1 + 2.
    EXPECT_EQ(path->primCount(), 4);
    const QList<QList<Point2>> pl = outline.polylines(1);
    ASSERT_EQ(pl.size(), 3);
    EXPECT_EQ(path->vertexPos(0), pl[0].first());
    // The end has gone through arc arithmetic and is compared loosely, while the start has to
    // match exactly.
    EXPECT_TRUE(pointsNearlyEqual(path->vertexPos(path->vertCount() - 1), pl[2].last()));
    const Rect2 a = path->bounds();
    const Rect2 b = outline.bounds();
    constexpr float kFlattenTol = 0.05f; // the paths' default output tolerance
    EXPECT_NEAR(a.x, b.x, kFlattenTol);
    EXPECT_NEAR(a.y, b.y, kFlattenTol);
    EXPECT_NEAR(a.width, b.width, kFlattenTol);
    EXPECT_NEAR(a.height, b.height, kFlattenTol);
}
