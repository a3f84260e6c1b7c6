// DXF texts: MTEXT with its inline codes, TEXT and ATTRIB with their justifications, the font
// lookup, and texts whose codes or numbers are broken. Fonts are pinned: Liberation Sans (also
// registered as "Arial", whose metrics it shares) and the built-in single-line SHX font.
#include "core/geometry/Matrix2x3.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/TextShape.h"
#include "document/text/FontRegistry.h"
#include "document/text/TextMetrics.h"
#include "fileio/DXFTranslator.h"
#include "fileio/DxfTextCodes.h"

#include "../document/text/PinnedFonts.h"
#include "support/DxfTextPrefs.h"
#include "support/ScopedFontRegistry.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QElapsedTimer>
#include <QFile>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Tolerance for positions, in drawing units. Glyph heights get their own tolerance of 1 % instead.
constexpr float kTol = 1e-3f;

// DXF is a run of line pairs, a group code and then its value. The body is joined straight to the
// closing pair, so it must be made of whole pairs and end in a line break.
std::string section(const std::string &name, const std::string &body)
{
    return "0\nSECTION\n2\n" + name + "\n" + body + "0\nENDSEC\n";
}

// The style's file name goes in code 3 and the optional family name in the ACAD extended data. An
// empty file name still writes its blank value line, which keeps the pairs in step.
std::string style(const std::string &name, const std::string &file, const std::string &family = "")
{
    std::string s = "0\nSTYLE\n2\n" + name + "\n3\n" + file + "\n41\n1\n";
    if (!family.empty())
        s += "1001\nACAD\n1000\n" + family + "\n";
    return s;
}

// The extra codes go before the text and must be whole pairs ending in a line break. The text
// itself must hold no real line break, or the pairs after it would shift by one; paragraphs are
// written as \P.
std::string mtext(const std::string &text, const std::string &codes = "", int attachment = 1)
{
    return "0\nMTEXT\n10\n10\n20\n20\n40\n2.5\n71\n" + std::to_string(attachment) + "\n" + codes + "1\n" + text
         + "\n";
}

// Here the extra codes follow the value, so they can add a second point, a justification or the
// same code twice. TEXT and ATTRIB share the record and differ only in the kind.
std::string text(const std::string &value, const std::string &codes = "", const char *kind = "TEXT")
{
    return std::string("0\n") + kind + "\n8\n0\n10\n10\n20\n20\n40\n2.5\n1\n" + value + "\n" + codes;
}

// Local bounds of the glyph outline: the ink box in the text's own frame.
Rect2 inkBox(TextShape &t)
{
    // Without an outline the loop does not run and the default rectangle comes back.
    PathShape *o = t.outlinePath();
    Rect2 r;
    // The first vertex seeds the box. Uniting with a default rectangle instead would pull the
    // frame's origin into it. Only vertices are measured, which is exact for a straight-sided
    // letter such as the H used below.
    bool started = false;
    for (int i = 0; o && i < o->vertCount(); ++i) {
        const Point2 p = o->vertexPos(i);
        if (!started) {
            r = Rect2(p.x, p.y, 0, 0);
            started = true;
        } else {
            r.uniteWithPoint(p);
        }
    }
    return r;
}

// Sets up pinned fonts and preferences for each test, so that results do not depend on the
// machine's settings, and offers import() to run a small DXF file through the translator.
class DxfText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefs.apply();
        liberation = pinnedfonts::systemFont(pinnedfonts::kLiberationSans);
        ASSERT_FALSE(liberation.name.isEmpty());
        fonts.addFont(liberation);
        // The copy differs from Liberation Sans only in its names. Outlines and metrics stay the
        // same, so a test can tell by the name alone which font the lookup chose.
        KFFont arial = liberation;
        arial.name = arial.displayName = QStringLiteral("Arial");
        fonts.addFont(arial);
        QFile shx(QStringLiteral(":/res/fonts/SingleLine.SHX"));
        if (shx.open(QIODevice::ReadOnly)) {
            // The font is registered only when its data parses. Otherwise singleLine goes back to
            // an empty font, and StyleFontsAndFallbacks takes the empty name as the sign to expect
            // the fallback.
            singleLine.flags = FontIsShx;
            singleLine.name = singleLine.displayName = QStringLiteral("SingleLine");
            if (singleLine.shx.parse(shx.readAll()))
                fonts.addFont(singleLine);
            else
                singleLine = KFFont();
        }
        // The fallback cases expect this name when a style gives no usable font.
        DocumentPrefs::setDefaultFontName(liberation.name);
    }
    // The ignore and mirror settings are global. Tests reset them too, but a failed ASSERT leaves
    // the test body early, so the reset is repeated here to keep them from reaching the next test.
    void TearDown() override
    {
        prefs.restore();
        DocumentPrefs::setDxfIgnoreText(false);
        DocumentPrefs::setMirror(false, false);
    }

    // Builds a whole file from the given records, leaving out empty HEADER and TABLES sections,
    // and returns its text shapes. The shapes belong to root, so the next call deletes them:
    // pointers from an earlier call must not be used after it.
    QList<TextShape *> import(const std::string &entities, const std::string &tables = "",
                              const std::string &header = "")
    {
        std::string s;
        if (!header.empty())
            s += section("HEADER", header);
        if (!tables.empty())
            s += section("TABLES", "0\nTABLE\n2\nSTYLE\n" + tables + "0\nENDTAB\n");
        s += section("ENTITIES", entities) + "0\nEOF\n";
        // A fresh translator per call keeps colours and styles of one import out of the next. It
        // stays in a member so that a test can still read its colour map.
        translator = std::make_unique<DXFTranslator>();
        root.reset(translator->importData(s.data(), qint64(s.size())));
        QList<TextShape *> out;
        // A null root means that nothing was imported; the list then stays empty, which a test
        // sees as a size of 0.
        if (root)
            for (Shape *shape : root->leafShapes())
                if (shape->kind() == ShapeKind::Text)
                    out.append(static_cast<TextShape *>(shape));
        return out;
    }

    // Members are destroyed in reverse order, so the shapes in root go first and the font registry
    // scope last.
    testsupport::ScopedFontRegistry fonts;
    KFFont liberation;
    // Has an empty name when the built-in SHX font could not be loaded.
    KFFont singleLine;
    testsupport::DxfTextPrefs prefs;
    std::unique_ptr<DXFTranslator> translator;
    std::unique_ptr<GroupShape> root;
};

} // namespace

TEST(DxfTextCodes, FontCodesReportTheFirstFontAndFlags)
{
    struct Case
    {
        const char *text;
        const char *cleaned;
        const char *font; // "" when the code names none
        bool bold, italic;
    };
    // The second case has two font codes: both are removed from the text, but Times and its italic
    // flag win and Courier's bold is dropped. A code without its semicolon and a brace without its
    // partner stay in the text as they are.
    const Case cases[] = {
        {"{\\fArial|b1|i0|c0|p34;word}", "word", "Arial", true, false},
        {"\\fTimes|i1;a\\fCourier|b1;b", "ab", "Times", false, true},
        {"\\FArial;x", "x", "Arial", false, false},
        {"\\fArial no end", "\\fArial no end", "", false, false},
        {"{unclosed", "{unclosed", "", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString t = QString::fromUtf8(c.text), font;
        // Both flags start as true, so an expected false proves that the parser writes them, even
        // when the text holds no font code.
        bool bold = true, italic = true;
        parseFontCodes(t, font, bold, italic);
        EXPECT_EQ(t, QString::fromUtf8(c.cleaned));
        EXPECT_EQ(font, QString::fromUtf8(c.font));
        EXPECT_EQ(bold, c.bold);
        EXPECT_EQ(italic, c.italic);
    }
}

TEST(DxfTextCodes, CodeValuesAndStripping)
{
    float h = 0;
    EXPECT_TRUE(textHeightCode(QStringLiteral("\\H2.5;abc"), h));
    EXPECT_FLOAT_EQ(h, 2.5f);
    // Refused are a relative height (2x), values that are not finite, 1e39, which is beyond the
    // largest float of about 3.4e38, and a code without its semicolon.
    for (const char *refused : {"\\H2x;abc", "\\Hnan;", "\\Hinf;", "\\H1e39;", "\\H2.5"})
        EXPECT_FALSE(textHeightCode(QString::fromUtf8(refused), h)) << refused;

    QColor c;
    // 255 is 0x0000FF, and red sits in the lowest byte, so the result is pure red. 65280 is
    // 0x00FF00 and would give green if the second code won.
    applyTextColorCode(QStringLiteral("a\\c255;b\\c65280;"), c); // the first code, 0xBBGGRR
    EXPECT_EQ(c, QColor(255, 0, 0));

    struct Strip
    {
        char code;
        const char *in, *out;
    };
    // The code letter is case-sensitive: stripping L leaves \l alone. An H without a semicolon
    // takes the rest of the text with it. In the last case the first removal turns \\LL into \L,
    // so a single forward pass would leave a code behind.
    const Strip strips[] = {
        {'L', "\\Lword\\l rest", "word\\l rest"},
        {'l', "word\\l rest", "word rest"},
        {'H', "\\H2;big\\H3x;", "big"},
        {'H', "\\H2 no end", ""},
        {'L', "\\\\LL", ""}, // the removal makes a new code of the backslash before it
    };
    for (const Strip &s : strips) {
        QString t = QString::fromUtf8(s.in);
        stripTextCode(QLatin1Char(s.code), t);
        EXPECT_EQ(t, QString::fromUtf8(s.out)) << s.in;
    }
    // 1 is centred, 2 is right, and -1 says that the text holds no alignment. The third text has
    // no \pxq code at all: a width code followed by a space counts as centred too.
    EXPECT_EQ(mtextParagraphAlignment(QStringLiteral("\\pxqc;x")), 1);
    EXPECT_EQ(mtextParagraphAlignment(QStringLiteral("\\pxqr;x")), 2);
    EXPECT_EQ(mtextParagraphAlignment(QStringLiteral("\\W0.8; x")), 1);
    EXPECT_EQ(mtextParagraphAlignment(QStringLiteral("plain")), -1);
}

TEST_F(DxfText, MTextTable)
{
    // Without codes 41 and 72 (as ezdxf writes MTEXT) the text still comes in.
    auto texts = import(mtext("Hello"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0]->text, QStringLiteral("Hello"));

    texts = import(mtext("{\\fArial|b1|i0|c0|p34;word} more"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0]->text, QStringLiteral("word more"));
    EXPECT_EQ(texts[0]->font.name, QStringLiteral("Arial"));
    EXPECT_TRUE(texts[0]->bold);
    EXPECT_FALSE(texts[0]->italic);

    // A shape carries one font, so two runs become one text in the first run's font. The italic
    // flag of the second run must not leak into it.
    texts = import(mtext("{\\fArial;one} {\\fSingleLine|i1;two}"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0]->text, QStringLiteral("one two"));
    EXPECT_EQ(texts[0]->font.name, QStringLiteral("Arial"));
    EXPECT_FALSE(texts[0]->italic);

    texts = import(mtext("one\\Ptwo \\Lthree\\l four"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0]->text, QStringLiteral("one\ntwo three four"));

    // A relative height is refused; an absolute one sets the capital height.
    for (const std::string code : {"\\H5;", "\\H5x;"}) {
        texts = import(mtext(code + "H"));
        ASSERT_EQ(texts.size(), 1);
        TextShape *t = texts[0];
        const Rect2 ink = inkBox(*t);
        // With \H5x; refused, the height falls back to the 2.5 that mtext() writes in code 40.
        const float expected = code == "\\H5;" ? 5.0f : 2.5f;
        EXPECT_NEAR(ink.height, expected, expected * 0.01f) << code;
    }

    // Attachment 5: the middle of the bounds lands on the insertion point.
    texts = import(mtext("Middle", "", 5));
    ASSERT_EQ(texts.size(), 1);
    const Point2 centre = texts[0]->bounds().anchorPoint(1, 1);
    EXPECT_NEAR(centre.x, 10, kTol);
    EXPECT_NEAR(centre.y, 20, kTol);

    // Direction (0, 1) turns a quarter counter-clockwise; code 50 of 30 likewise by 30 degrees.
    struct Turn
    {
        std::string codes;
        double degrees;
    };
    // The last case gives an angle of 30 and then the direction (1, 0). The direction wins, so the
    // turn is 0.
    for (const Turn &turn : {Turn{"11\n0\n21\n1\n", 90.0}, Turn{"50\n30\n", 30.0}, Turn{"50\n30\n11\n1\n21\n0\n", 0.0}}) {
        texts = import(mtext("T", turn.codes));
        ASSERT_EQ(texts.size(), 1);
        const Matrix2x3 &m = texts[0]->transform;
        // The angle comes from the ratio of two matrix entries, so the text's scale does not
        // matter as long as it is positive.
        EXPECT_NEAR(std::atan2(m.m12, m.m11) * 180 / M_PI, turn.degrees, 1e-3) << turn.codes;
    }

    // Code 101 ends the entity: what follows is not its text.
    texts = import("0\nMTEXT\n10\n0\n20\n0\n40\n1\n71\n1\n1\nKept\n101\nEmbedded Object\n1\nLost\n");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0]->text, QStringLiteral("Kept"));
}

TEST_F(DxfText, StyleFontsAndFallbacks)
{
    struct Case
    {
        const char *name;
        std::string styleRecord;
        QString expected;
    };
    const Case cases[] = {
        {"an SHX file", style("S", "SingleLine.shx"), singleLine.name.isEmpty() ? liberation.name : singleLine.name},
        {"an SHX file not installed", style("S", "missing.shx"), liberation.name},
        {"a TrueType file", style("S", "Arial.TTF"), QStringLiteral("Arial")},
        {"an extended family string", style("S", "whatever.ttf", "Arial"), QStringLiteral("Arial")},
        {"an empty font name", style("S", ""), liberation.name},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Code 7 names the style S, which ties the text to the record under test.
        auto texts = import(text("Abc", "7\nS\n"), c.styleRecord);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0]->font.name, c.expected);
        // The height depends on the font's metrics, so only a finite, positive value is asked for
        // here.
        EXPECT_TRUE(std::isfinite(texts[0]->height) && texts[0]->height > 0);
    }
}

TEST_F(DxfText, TextAndAttribTable)
{
    // An H 2.5 high at (10, 20): left and baseline there, the capital 2.5 tall.
    auto texts = import(text("H"));
    ASSERT_EQ(texts.size(), 1);
    TextShape *t = texts[0];
    EXPECT_EQ(t->alignH, TextShape::AlignLeft);
    EXPECT_EQ(t->alignV, TextShape::AlignBottom);
    EXPECT_NEAR(t->transform.dx, 10, kTol);
    EXPECT_NEAR(t->transform.dy, 20, kTol);
    EXPECT_NEAR(inkBox(*t).height, 2.5f, 0.025f);

    struct Case
    {
        const char *name;
        std::string entity;
        int alignH, alignV;
        Point2 at; // where the transform puts the text's origin (before a vertical shift)
    };
    // Where a code is repeated or has a twin, the values are chosen so that reading the wrong one
    // shows. 72 = 2 followed by 72 = 0 gives 2 for ATTRIB and 0 for TEXT; 73 = 3 would mean top,
    // while 74 = 2 gives the middle.
    const Case cases[] = {
        {"centred on the second point", text("x", "72\n1\n11\n30\n21\n40\n"), 1, 2, {30, 40}},
        {"centred on the first without a second", text("x", "72\n1\n"), 1, 2, {10, 20}},
        {"72 = 4 centres", text("x", "72\n4\n"), 1, 2, {10, 20}},
        {"ATTRIB 72 = 4 centres too", text("x", "72\n4\n", "ATTRIB"), 1, 2, {10, 20}},
        {"ATTRIB: the first 72 counts", text("x", "72\n2\n72\n0\n", "ATTRIB"), 2, 2, {10, 20}},
        {"TEXT: the last 72 counts", text("x", "72\n2\n72\n0\n"), 0, 2, {10, 20}},
        {"ATTRIB reads 74, not 73", text("x", "73\n3\n74\n2\n", "ATTRIB"), 0, 1, {10, 20}},
        {"aligned and fit are left", text("x", "72\n5\n"), 0, 2, {10, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        texts = import(c.entity);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0]->alignH, c.alignH);
        EXPECT_EQ(texts[0]->alignV, c.alignV);
        // Other vertical alignments move the origin by an amount that depends on the font, so the
        // plain position is compared only for bottom-aligned text.
        if (c.alignV == TextShape::AlignBottom) {
            EXPECT_NEAR(texts[0]->transform.dx, c.at.x, kTol);
            EXPECT_NEAR(texts[0]->transform.dy, c.at.y, kTol);
        }
    }

    // Top aligned: moved by -(D - A) / H x height along y; at 90 degrees along the text's own
    // vertical axis, so only x moves.
    const KFFont measured = [this] {
        KFFont e = liberation;
        e.setPixelSize(100);
        return e;
    }();
    const TextMetricsF metrics(measured);
    // The shift as a share of the text height. An ascent of 90, a descent of 20 and a height of
    // 110 would give 70 / 110, about 0.64.
    const double shift = -(metrics.descent() - metrics.ascent()) / metrics.height();
    texts = import(text("x", "73\n3\n"));
    ASSERT_EQ(texts.size(), 1);
    // Copied out because the next import deletes the shape; the turned text below has the same
    // height and uses it again.
    const double height = texts[0]->height;
    EXPECT_NEAR(texts[0]->transform.dx, 10, kTol);
    EXPECT_NEAR(texts[0]->transform.dy, 20 + shift * height, kTol);
    texts = import(text("x", "73\n3\n50\n90\n"));
    ASSERT_EQ(texts.size(), 1);
    // A quarter turn takes the shift (0, s) to (-s, 0), hence the minus sign on x and the
    // unchanged y.
    EXPECT_NEAR(texts[0]->transform.dx, 10 - shift * height, kTol);
    EXPECT_NEAR(texts[0]->transform.dy, 20, kTol);

    // The width factor is a ratio, whatever the units; a mirrored view flips it.
    texts = import(text("x", "41\n0.8\n"), "", "9\n$INSUNITS\n70\n1\n");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_NEAR(texts[0]->transform.m11, 0.8, 1e-6);
    DocumentPrefs::setMirror(true, false);
    texts = import(text("x", "41\n0.8\n"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_NEAR(texts[0]->transform.m11, -0.8, 1e-6);
    // Switched off again at once, because the imports below would be mirrored as well.
    DocumentPrefs::setMirror(false, false);

    // "DxfIgnoreText": TEXT and MTEXT go, ATTRIB stays.
    DocumentPrefs::setDxfIgnoreText(true);
    texts = import(text("a") + mtext("b") + text("c", "", "ATTRIB"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0]->text, QStringLiteral("c"));
    DocumentPrefs::setDxfIgnoreText(false);

    // Only format codes: no shape.
    EXPECT_TRUE(import(text("{\\fArial;}")).isEmpty());

    // An inline colour colours the text and the entities after it.
    texts = import(text("\\c255;red") + text("next"));
    ASSERT_EQ(texts.size(), 2);
    const auto groups = translator->colorMap().groups();
    // One group means that both texts share the red. Had the second text kept a colour of its own,
    // there would be two.
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(QColor(groups[0].red, groups[0].green, groups[0].blue), QColor(255, 0, 0));
}

TEST_F(DxfText, HostileTextsGiveTheirResultOrNoShapeFinite)
{
    // Flagged as SHX but never given any data to parse, so that scaling by its cap height or
    // ascent would divide by zero.
    KFFont blank;
    blank.flags = FontIsShx;
    blank.name = blank.displayName = QStringLiteral("blank"); // no glyphs: no cap height, no ascent
    fonts.addFont(blank);
    // 100,000 levels deep: recursion per brace could exhaust the stack, and a search for the
    // partner from each brace would take quadratic time, which the time limit below is there to
    // notice.
    std::string nested(100000, '{');
    nested += "x" + std::string(100000, '}');
    struct Case
    {
        const char *name;
        std::string entities;
        std::string tables;
    };
    // The numbers fail in different ways: 1e39 and 1e300 are finite as double but not as float,
    // and nan is no number from the start. Attachments 0 and 99 lie outside the valid 1 to 9.
    const Case cases[] = {
        {"unclosed brace", mtext("{\\fArial;open") + text("{also"), ""},
        {"font code without end", mtext("\\fArial open") + text("\\fArial"), ""},
        {"nested braces", mtext(nested) + text(nested), ""},
        {"height code nan", mtext("\\Hnan;a") + text("\\Hnan;a"), ""},
        {"height code 1e39", mtext("\\H1e39;a") + text("\\H1e39;a"), ""},
        {"attachment 0", mtext("a", "", 0), ""},
        {"attachment 99", mtext("a", "", 99), ""},
        {"a style with an empty font name", mtext("a", "7\nS\n") + text("a", "7\nS\n"), style("S", "")},
        {"a font without cap height or ascent", mtext("a", "7\nB\n") + text("a", "7\nB\n"), style("B", "blank.shx")},
        {"numbers out of range", text("a", "41\n1e39\n50\n1e300\n") + mtext("a", "11\nnan\n21\n1e39\n44\n1e300\n"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        const auto texts = import(c.entities + "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n", c.tables);
        EXPECT_LT(timer.elapsed(), 5000);
        ASSERT_TRUE(root); // the LINE after them comes in
        // The number of texts is left open: a broken text may be dropped, but one that comes in
        // must be finite.
        for (TextShape *t : texts) {
            // The world transform includes the parent groups, so a bad value in one of them is
            // caught too. The bounds are checked apart, since finite factors can still overflow
            // when multiplied.
            const Matrix2x3 m = t->worldTransform();
            for (float f : {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy, t->height})
                EXPECT_TRUE(std::isfinite(f));
            const Rect2 b = t->bounds();
            EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) && std::isfinite(b.height));
        }
    }
}

TEST_F(DxfText, AttribsAfterAnInsertStandBesideTheCopy)
{
    // import() has no place for a BLOCKS section, so this test assembles its file by hand. Block B
    // holds a single line.
    const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n"
                               "0\nENDBLK\n0\nENDSEC\n";
    // Code 66 = 1 announces attributes after the INSERT, and SEQEND closes their run.
    const std::string entities = "0\nINSERT\n2\nB\n10\n5\n20\n5\n66\n1\n" + text("first", "", "ATTRIB")
                               + text("second", "", "ATTRIB") + "0\nSEQEND\n";
    const std::string file = blocks + section("ENTITIES", entities) + "0\nEOF\n";
    DXFTranslator t;
    std::unique_ptr<GroupShape> top(t.importData(file.data(), qint64(file.size())));
    ASSERT_TRUE(top);
    QStringList children;
    // Walks only the direct children. A list of leaves would look the same if the attributes had
    // ended up inside the block's group.
    for (Shape *s = top->firstChild(); s; s = s->nextShape())
        children.append(s->kind() == ShapeKind::Text ? static_cast<TextShape *>(s)->text : s->typeName());
    // The copy of the block comes first as a group, then the attributes beside it in file order.
    EXPECT_EQ(children, QStringList({QStringLiteral("Group"), QStringLiteral("first"), QStringLiteral("second")}));
}
