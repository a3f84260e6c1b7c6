// The SVG import's text: runs become text shapes with the family, size, weight, anchor,
// baseline and letter spacing they inherit, placed one after the other along the pen.
#include "SvgTestSupport.h"

#include "document/DocumentPrefs.h"
#include "document/shapes/TextShape.h"
#include "document/text/PinnedFonts.h"

#include "support/ScopedFontRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace svgtest;

namespace {

constexpr float kTol = 1e-3f;

class SvgTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        dejaVu = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
        liberation = pinnedfonts::systemFont(pinnedfonts::kLiberationSans);
        ASSERT_FALSE(dejaVu.name.isEmpty());
        ASSERT_FALSE(liberation.name.isEmpty());
        fonts.addFont(dejaVu);
        fonts.addFont(liberation);
        savedDefault = DocumentPrefs::defaultFontName();
        savedMirrorX = DocumentPrefs::mirrorX();
        savedMirrorY = DocumentPrefs::mirrorY();
        DocumentPrefs::setDefaultFontName(dejaVu.name);
        DocumentPrefs::setMirror(false, false);
    }
    void TearDown() override
    {
        DocumentPrefs::setDefaultFontName(savedDefault);
        DocumentPrefs::setMirror(savedMirrorX, savedMirrorY);
    }

    // The text shapes of a document with the given body, in document order.
    QList<TextShape *> texts(const QString &body)
    {
        result = import(("<svg xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>").toUtf8());
        QList<TextShape *> out;
        if (!result)
            return out;
        for (Shape *s : result->leafShapes()) {
            if (s->kind() == ShapeKind::Text)
                out.append(static_cast<TextShape *>(s));
        }
        return out;
    }

    testsupport::ScopedFontRegistry fonts;
    KFFont dejaVu;
    KFFont liberation;
    std::unique_ptr<GroupShape> result;
    QString savedDefault;
    bool savedMirrorX = false;
    bool savedMirrorY = false;
};

TEST_F(SvgTextTest, RunsTakeTheirFontSizeSpacingAndAlignmentFromAttributesClassesAndStyles)
{
    struct Case
    {
        const char *body;
        const char *font; // "D" DejaVu Sans, "L" Liberation Sans
        float height;
        float letterSpacing;
        bool bold;
        int alignH;
        int alignV;
    };
    const Case cases[] = {
        {"<text font-family=\"'Liberation Sans', DejaVu Sans\">1</text>", "L", 10, 0, false, 0, 2},
        {"<text font-family=\"DejaVu Sans,'Liberation Sans'\">1</text>", "D", 10, 0, false, 0, 2},
        {"<text font-family='\"Liberation Sans\"'>1</text>", "D", 10, 0, false, 0, 2}, // double quotes stay
        {"<text font-family=\"No Such Family\">1</text>", "D", 10, 0, false, 0, 2},
        {"<text font-size=\"12px\">1</text>", "D", 12, 0, false, 0, 2},
        // Without width, height and viewBox a user unit lands as a millimetre, as a path's does.
        {"<text font-size=\"12\">1</text>", "D", 12, 0, false, 0, 2},
        {"<text font-size=\"12pt\">1</text>", "D", 4.23333f, 0, false, 0, 2},
        {"<text font-size=\"NaN\">1</text>", "D", 10, 0, false, 0, 2},
        {"<text font-size=\"10mm\" style=\"letter-spacing:1mm\">1</text>", "D", 10, 40, false, 0, 2},
        {"<text font-size=\"0\" style=\"letter-spacing:1mm\">1</text>", "D", 0, 0, false, 0, 2},
        {"<text font-size=\"0\">1</text>", "D", 0, 0, false, 0, 2},
        {"<text font-size=\"8px\" style=\"letter-spacing:2px\">1</text>", "D", 8, 100, false, 0, 2},
        {"<text font-size=\"8\" style=\"letter-spacing:2\">1</text>", "D", 8, 100, false, 0, 2},
        {"<g style=\"font-size:7mm\"><text font-size=\"3mm\">1</text></g>", "D", 7, 0, false, 0, 2},
        {"<g style=\"font-size:7mm\"><text font-size=\"3mm\" style=\"font-size:5mm\">1</text></g>", "D", 5, 0, false, 0,
         2},
        {"<style>.c{font-size:6mm;font-weight:bold;font-family:Liberation Sans}</style>"
         "<text class=\"c\" font-size=\"3mm\">1</text>",
         "L", 3, 0, true, 0, 2},
        {"<text font-weight=\"700\">1</text>", "D", 10, 0, false, 0, 2},
        {"<text font-weight=\"bold\" text-anchor=\"middle\" dominant-baseline=\"central\">1</text>", "D", 10, 0, true,
         1, 1},
        {"<text text-anchor=\"end\" alignment-baseline=\"hanging\" dominant-baseline=\"central\">1</text>", "D", 10,
         0, false, 2, 0},
        {"<text style=\"text-anchor:end\" text-anchor=\"middle\" dominant-baseline=\"alphabetic\">1</text>", "D", 10,
         0, false, 2, 2},
        // Size, family and weight the text does not set come from its ancestors: attributes,
        // classes, the nearest first; its own attribute still wins.
        {"<g font-size=\"64\"><text>1</text></g>", "D", 64, 0, false, 0, 2},
        {"<g font-size=\"64\"><g font-size=\"9\" font-weight=\"bold\" font-family=\"Liberation Sans\">"
         "<text>1</text></g></g>",
         "L", 9, 0, true, 0, 2},
        {"<g font-size=\"64\"><text font-size=\"5\">1</text></g>", "D", 5, 0, false, 0, 2},
        {"<style>.c{font-size:6mm;font-weight:bold}</style><g class=\"c\"><text>1</text></g>", "D", 6, 0, true, 0,
         2},
        {"<text><tspan font-weight=\"bold\" text-anchor=\"end\" font-size=\"4mm\" "
         "font-family=\"Liberation Sans\">1</tspan></text>",
         "L", 4, 0, true, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        const QList<TextShape *> shapes = texts(QString::fromUtf8(c.body));
        ASSERT_EQ(shapes.size(), 1);
        const TextShape *t = shapes.first();
        EXPECT_EQ(t->text, QStringLiteral("1"));
        EXPECT_EQ(t->font.name, QString::fromLatin1(c.font) == "L" ? liberation.name : dejaVu.name);
        EXPECT_NEAR(t->height, c.height, kTol);
        EXPECT_NEAR(t->letterSpacing, c.letterSpacing, kTol);
        EXPECT_EQ(t->bold, c.bold);
        EXPECT_EQ(t->alignH, c.alignH);
        EXPECT_EQ(t->alignV, c.alignV);
        EXPECT_FALSE(t->weld);
    }

    // font-style is inherited the same way; its own value wins.
    const QList<TextShape *> styled =
        texts("<g font-style=\"italic\"><text>1</text><text font-style=\"normal\">2</text>"
              "<text><tspan style=\"font-style:oblique\">3</tspan></text></g>");
    ASSERT_EQ(styled.size(), 3);
    EXPECT_TRUE(styled[0]->italic);
    EXPECT_FALSE(styled[1]->italic);
    EXPECT_TRUE(styled[2]->italic);
}

TEST_F(SvgTextTest, UnpaintedTextsAreSkippedWithTheirChildren)
{
    struct Case
    {
        const char *body;
        QStringList runs;
    };
    const Case cases[] = {
        {"<text stroke=\"none\" fill=\"none\">1<tspan fill=\"red\">2</tspan></text>", {}},
        // A tspan's own "none" finds no colour, so it keeps the text's paint.
        {"<text>1<tspan stroke=\"none\" fill=\"none\">2<tspan>3</tspan></tspan>4</text>", {"1", "2", "3", "4"}},
        {"<text style=\"fill:none\">1</text><text>2</text>", {"2"}},
        {"<text>1<!-- a note -->2</text>", {"1", "2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        QStringList runs;
        for (const TextShape *t : texts(QString::fromUtf8(c.body)))
            runs.append(t->text);
        EXPECT_EQ(runs, c.runs);
    }
}

TEST_F(SvgTextTest, RunTransformFollowsTheViewMirrorFlags)
{
    // A document whose user unit is a millimetre: it flips y and mirrors as the view does, the
    // run's own scales (x -1 when the view mirrors X, y -1 unless it mirrors Y) come first, so
    // the glyphs stay upright and the mirrors move only the pen (3, 4).
    struct Case
    {
        bool mirrorX;
        bool mirrorY;
        Matrix2x3 expected;
    };
    const Case cases[] = {
        {false, false, {1, 0, 0, 1, 3, -4}},
        {true, false, {1, 0, 0, 1, -3, -4}},
        {false, true, {1, 0, 0, 1, 3, 4}},
        {true, true, {1, 0, 0, 1, -3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mirror x " << c.mirrorX << " y " << c.mirrorY);
        DocumentPrefs::setMirror(c.mirrorX, c.mirrorY);
        result = import(QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" "
                                          "height=\"100mm\" viewBox=\"0 0 100 100\">"
                                          "<text x=\"3px\" y=\"4px\" font-size=\"5mm\">1</text></svg>"));
        ASSERT_TRUE(result);
        const QList<Shape *> leaves = result->leafShapes();
        ASSERT_EQ(leaves.size(), 1);
        const Matrix2x3 m = leaves.first()->transform;
        EXPECT_NEAR(m.m11, c.expected.m11, kTol);
        EXPECT_NEAR(m.m12, c.expected.m12, kTol);
        EXPECT_NEAR(m.m21, c.expected.m21, kTol);
        EXPECT_NEAR(m.m22, c.expected.m22, kTol);
        EXPECT_NEAR(m.dx, c.expected.dx, kTol);
        EXPECT_NEAR(m.dy, c.expected.dy, kTol);
    }
}

// Where a run's origin and its font size land, against a line drawn from the same user
// coordinates (x, y) to (x + size, y): the text must sit where its path neighbours sit.
TEST_F(SvgTextTest, RunsLandWhereThePathsOfTheirUserSpaceLand)
{
    const char *const roots[] = {
        "width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\"", // a millimetre drawing
        "width=\"200px\" height=\"100px\"",
        "width=\"200\" height=\"100\"", // as barcodes are generated
        "width=\"400px\" height=\"200px\" viewBox=\"0 0 200 100\"",
        "width=\"200\" height=\"100\" viewBox=\"10 20 100 50\"",
        "width=\"4in\" height=\"2in\" viewBox=\"0 0 400 200\"",
        "width=\"100mm\" height=\"50mm\"",
        "viewBox=\"0 0 100 50\"",
        "",
    };
    struct Body
    {
        const char *open;  // wraps both the text and the line
        const char *close;
        const char *unit;  // of the text's x, y and font-size
        bool inTspan;      // the position is on a tspan rather than on the text
    };
    const Body bodies[] = {
        {"", "", "", false},
        {"", "", "px", false},
        {"<g transform=\"translate(5,7)\"><g transform=\"rotate(30) scale(1.5)\">", "</g></g>", "", false},
        {"<g transform=\"matrix(2,0,0,2,-3,4)\">", "</g>", "px", true},
    };
    constexpr float kX = 12.0f;
    constexpr float kY = 34.0f;
    constexpr float kSize = 20.0f;
    for (const char *root : roots) {
        for (const Body &b : bodies) {
            const QString unit = QString::fromLatin1(b.unit);
            const QString pos = QStringLiteral("x=\"%1%3\" y=\"%2%3\"").arg(kX).arg(kY).arg(unit);
            const QString text = b.inTspan ? QStringLiteral("<text x=\"1\" y=\"2\" font-size=\"%1%2\"><tspan %3>H</tspan></text>")
                                                 .arg(kSize)
                                                 .arg(unit, pos)
                                           : QStringLiteral("<text %1 font-size=\"%2%3\">H</text>").arg(pos).arg(kSize).arg(unit);
            const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" %1>%2%3"
                                               "<line x1=\"%4\" y1=\"%5\" x2=\"%6\" y2=\"%5\" stroke=\"red\"/>%7</svg>")
                                    .arg(QString::fromLatin1(root), QString::fromLatin1(b.open), text)
                                    .arg(kX)
                                    .arg(kY)
                                    .arg(kX + kSize)
                                    .arg(QString::fromLatin1(b.close));
            SCOPED_TRACE(svg.toStdString());
            result = import(svg.toUtf8());
            ASSERT_TRUE(result);
            const QList<PathShape *> lines = pathsOf(result.get());
            ASSERT_EQ(lines.size(), 1);
            const QList<Point2> ends = vertices(lines.first());
            ASSERT_EQ(ends.size(), 2);
            const TextShape *run = nullptr;
            for (Shape *s : result->leafShapes()) {
                if (s->kind() == ShapeKind::Text)
                    run = static_cast<TextShape *>(s);
            }
            ASSERT_TRUE(run);
            const Matrix2x3 &m = run->transform;
            EXPECT_NEAR(m.dx, ends[0].x, kTol);
            EXPECT_NEAR(m.dy, ends[0].y, kTol);
            const float scale = std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21));
            EXPECT_NEAR(run->height * scale, (ends[1] - ends[0]).length(), kTol);
        }
    }
}

// Absolute lengths keep their size in document millimetres whatever the viewport, and are
// scaled only by the transforms of the elements round the text.
TEST_F(SvgTextTest, AbsoluteTextLengthsKeepTheirMillimetres)
{
    struct Case
    {
        const char *root;
        const char *body;
        float heightMm;
        float letterSpacing;
        Point2 originMm;
    };
    const Case cases[] = {
        {"width=\"200\" height=\"100\"", "<text x=\"3mm\" y=\"4mm\" font-size=\"12pt\">H</text>", 4.23333f, 0, {3, -4}},
        {"width=\"4in\" height=\"2in\" viewBox=\"0 0 400 200\"",
         "<text x=\"1in\" y=\"10mm\" font-size=\"5mm\" style=\"letter-spacing:1mm\">H</text>", 5, 80, {25.4f, -10}},
        {"width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\"",
         "<g transform=\"scale(2)\"><text x=\"1cm\" font-size=\"5mm\">H</text></g>", 10, 0, {20, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        result = import(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" %1>%2</svg>")
                            .arg(QString::fromLatin1(c.root), QString::fromLatin1(c.body))
                            .toUtf8());
        ASSERT_TRUE(result);
        const QList<Shape *> leaves = result->leafShapes();
        ASSERT_EQ(leaves.size(), 1);
        const TextShape *run = static_cast<const TextShape *>(leaves.first());
        const Matrix2x3 &m = run->transform;
        const float scale = std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21));
        EXPECT_NEAR(run->height * scale, c.heightMm, kTol);
        EXPECT_NEAR(run->letterSpacing, c.letterSpacing, kTol);
        EXPECT_NEAR(m.dx, c.originMm.x, kTol);
        EXPECT_NEAR(m.dy, c.originMm.y, kTol);
    }
}

} // namespace
