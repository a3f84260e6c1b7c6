// The single-line font compiled into the program: its shape table, that every visible
// character draws and advances, and that the committed file is what its generator writes.

#include "document/text/ShxRenderer.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QString kFontPath = QStringLiteral(":/res/fonts/SingleLine.SHX");
constexpr float kTol = 1e-3f;

// Everything the font draws: printable ASCII but for four characters, the degree sign at 127,
// plus-minus and diameter at 128 and 129, and three accented capitals at 200 to 202.
QList<char16_t> visibleCodes()
{
    // The range 33 to 127 gives 95 codes; without the four skipped ones that is 91, and the five
    // appended below make 96.
    QList<char16_t> out;
    for (char16_t c = 33; c <= 127; ++c)
        if (c != '\\' && c != '`' && c != '|' && c != '~')
            out.append(c);
    out += {128, 129, 200, 201, 202};
    return out;
}

ShxRenderer builtinFont()
{
    ShxRenderer r;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and would not
    // compile in a function that returns one. After a failed load the failure is recorded and the
    // caller goes on with the renderer as it stands.
    EXPECT_TRUE(r.loadResource(kFontPath));
    return r;
}

QString text(char16_t code)
{
    return QString(QChar(code));
}

} // namespace

TEST(ShxBuiltinFont, IsAShapesFontWithExactlyTheListedCodes)
{
    QFile f(kFontPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("AutoCAD-86 shapes 1.0"));

    ShxRenderer r;
    ASSERT_TRUE(r.loadResource(kFontPath));
    // The five codes that draw nothing: 0, which must also come first in the glyph list, then 1,
    // 10, 13 and space.
    QSet<qint32> expected{0, 1, 10, 13, ' '};
    for (char16_t c : visibleCodes())
        expected.insert(c);
    // 96 visible codes plus the five above. Checking the test's own set first keeps a slip in
    // visibleCodes() from being taken for a change in the font.
    ASSERT_EQ(expected.size(), 101);

    QSet<qint32> codes;
    for (const ShxGlyph &g : r.glyphs())
        codes.insert(g.code);
    // The set drops duplicates, so the list's length is checked too: a code stored twice would
    // leave the two sets equal but make the list 102 long.
    EXPECT_EQ(r.glyphs().size(), 101);
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(r.glyphs().first().code, 0);
    EXPECT_FALSE(r.description().isEmpty());

    // Capitals stand on the baseline and "j" reaches below it, so a set size means something.
    EXPECT_GT(r.capHeight(), 0.0f);
    EXPECT_GT(r.descent(), 0.0f);
    EXPECT_GT(r.widthX(), 0.0f);
    const Rect2 x = r.shapeOutline(QStringLiteral("X")).bounds();
    EXPECT_NEAR(x.y, 0.0f, kTol);
    EXPECT_NEAR(x.top(), r.capHeight(), kTol);
}

TEST(ShxBuiltinFont, EveryVisibleCharacterDrawsWithinItsAdvance)
{
    ShxRenderer r = builtinFont();
    for (char16_t code : visibleCodes()) {
        SCOPED_TRACE(int(code));
        // Drawing has to come first, since penPosition() below reports where a drawing ended. No
        // size is set, so pen and advance compare without a scale factor.
        const ShxOutline o = r.shapeOutline(text(code));
        EXPECT_FALSE(o.isEmpty());
        // The pen ends on the baseline at the advance, and the ink stays between the glyph's
        // origin and its advance, so neighbours never touch.
        const float advance = r.charWidth(QChar(code));
        EXPECT_GT(advance, 0.0f);
        EXPECT_NEAR(r.penPosition().x, advance, kTol);
        EXPECT_NEAR(r.penPosition().y, 0.0f, kTol);
        const Rect2 b = o.bounds();
        EXPECT_GE(b.x, -kTol);
        EXPECT_LT(b.right(), advance);
        EXPECT_GE(b.y, -r.descent() - kTol);
    }
}

TEST(ShxBuiltinFont, RoundGlyphsBulgeOutwardToTheirFullHeight)
{
    // An arc bent the wrong way would pull a bowl inside its letter and shrink it.
    constexpr float kXHeightShare = 2.0f / 3.0f;
    struct Case { char code; float heightShare; };
    const Case cases[] = {
        {'O', 1.0f}, {'C', 1.0f}, {'G', 1.0f}, {'S', 1.0f}, {'U', 1.0f}, {'0', 1.0f},
        {'8', 1.0f}, {'o', kXHeightShare}, {'c', kXHeightShare}, {'s', kXHeightShare},
        {'n', kXHeightShare}, {'u', kXHeightShare},
    };
    ShxRenderer r = builtinFont();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const Rect2 b = r.shapeOutline(QString(QLatin1Char(c.code))).bounds();
        EXPECT_NEAR(b.y, 0.0f, kTol);
        // With a capital height of 21, O would have to top out at 21 and o at 14.
        EXPECT_NEAR(b.top(), r.capHeight() * c.heightShare, kTol);
    }
}

TEST(ShxBuiltinFont, SpaceAndControlCodesDrawNothing)
{
    struct Case { char16_t code; bool advances; bool movesDown; };
    const Case cases[] = {
        {' ', true, false},
        {1, false, false},
        {10, false, true}, // line feed
        {13, false, false},
    };
    ShxRenderer r = builtinFont();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_TRUE(r.shapeOutline(text(c.code)).isEmpty());
        // Comparing two booleans checks both directions: space must advance, and codes 1, 10 and
        // 13 must not.
        EXPECT_EQ(r.charWidth(QChar(c.code)) > 0.0f, c.advances);
        EXPECT_EQ(r.penPosition().y < 0.0f, c.movesDown);
        if (c.movesDown) {
            // The drop must exceed a capital plus a descender, or the tails of one line would
            // touch the capitals of the next. With heights 20 and 7 it has to be more than 27.
            EXPECT_LT(r.penPosition().y, -(r.capHeight() + r.descent()));
        }
    }
}

TEST(ShxBuiltinFont, AccentedCapitalsAreTheCapitalPlusAnAccent)
{
    struct Case { char16_t code; int accentStrokes; };
    const Case cases[] = {{200, 1}, {201, 1}, {202, 2}};
    ShxRenderer r = builtinFont();
    const qsizetype e = r.shapeOutline(QStringLiteral("E")).strokes().size();
    const Rect2 eBounds = r.shapeOutline(QStringLiteral("E")).bounds();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.code));
        const ShxOutline o = r.shapeOutline(text(c.code));
        // If E had 4 strokes, codes 200 and 201 would need 5 and code 202 would need 6. The count
        // shows a lost letter stroke that the bounds could hide.
        EXPECT_EQ(o.strokes().size(), e + c.accentStrokes);
        EXPECT_GT(o.bounds().top(), eBounds.top());
        EXPECT_FLOAT_EQ(r.charWidth(QChar(c.code)), r.charWidth(QLatin1Char('E')));
    }
}

TEST(ShxBuiltinFont, TextAdvancesByItsGlyphs)
{
    struct Case { const char16_t *text; int size; float spacing; };
    const Case cases[] = {
        {u"Kerfora 42", 100, 0.0f},
        {u"Kerfora 42", 25, 2.5f},
        {u"-1.25 .5 0.0", 7, 0.0f},
        {u"\u00c8\u00c9\u00ca \u007f\u0080\u0081", 40, 1.0f},
        {u"{[(@&%$#)]}", 60, 0.0f},
    };
    for (const Case &c : cases) {
        const QString s = QString::fromUtf16(c.text);
        SCOPED_TRACE(s.toStdString() + " size " + std::to_string(c.size));
        ShxRenderer r = builtinFont();
        r.setSize(c.size);
        r.setLetterSpacing(c.spacing);

        // Spacing follows every character, the last included, and charWidth() reports the advance
        // without it. The ten characters of "Kerfora 42" at spacing 2.5 therefore add 25 to the
        // sum of their advances.
        float sum = 0.0f;
        for (QChar ch : s)
            sum += r.charWidth(ch) + c.spacing;
        const float width = r.textWidth(s);
        // Rounding errors grow with the size, so the tolerance does too: 0.1 at size 100, 0.007 at
        // size 7.
        EXPECT_NEAR(width, sum, kTol * c.size);

        // Drawing leaves the pen at that width, past all of the ink.
        const ShxOutline o = r.shapeOutline(s);
        // The pen is kept in font units, and scale() turns them into the units of textWidth(). The
        // outline's bounds are already scaled.
        EXPECT_NEAR(r.penPosition().x * r.scale(), width, kTol * c.size);
        EXPECT_LT(o.bounds().right(), width);
    }
}

TEST(ShxBuiltinFont, DigitsShareOneAdvanceSoNumbersLineUp)
{
    ShxRenderer r = builtinFont();
    r.setSize(30);
    const float zero = r.charWidth(QLatin1Char('0'));
    for (char d = '1'; d <= '9'; ++d) {
        SCOPED_TRACE(d);
        EXPECT_FLOAT_EQ(r.charWidth(QLatin1Char(d)), zero);
    }
}

TEST(ShxBuiltinFont, CommittedFileIsWhatItsGeneratorWrites)
{
    const QString generator = QDir::cleanPath(
        QStringLiteral(KF_TEST_DATA_DIR "/../../CoreGui/resources/fonts/make_singleline_shx.py"));
    ASSERT_TRUE(QFile::exists(generator)) << generator.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("SingleLine.SHX"));
    // The generator is handed a path in the temporary folder, which is removed when dir goes out
    // of scope, so the two files can be compared without writing over the committed one.
    const testsupport::ToolResult res =
        testsupport::runTool(QStringLiteral(KF_PYTHON3), {generator, out});
    ASSERT_TRUE(res.started);
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();

    QFile generated(out);
    QFile compiled(kFontPath);
    ASSERT_TRUE(generated.open(QIODevice::ReadOnly));
    ASSERT_TRUE(compiled.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a mismatch prints the hint below and not the contents of
    // two binary files.
    EXPECT_TRUE(generated.readAll() == compiled.readAll())
        << "run make_singleline_shx.py after changing a glyph";
}
