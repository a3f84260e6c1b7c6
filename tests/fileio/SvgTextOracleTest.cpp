// Pen advances of the SVG import's text runs against the font's own advance widths, as
// fonttools reads them from the pinned DejaVu Sans file; and where the runs land on the page
// against rsvg-convert's rendering of the same file.
#include "SvgTestSupport.h"

#include "document/DocumentPrefs.h"
#include "document/shapes/TextShape.h"
#include "document/text/PinnedFonts.h"

#include "support/Oracle.h"
#include "support/ScopedFontRegistry.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

const char kReader[] = R"PY(
import json, sys
from fontTools.ttLib import TTFont
font = TTFont(sys.stdin.read().strip())
cmap = font.getBestCmap()
out = {'unitsPerEm': font['head'].unitsPerEm, 'advance': {}}
for ch in '0123456789 ':
    out['advance'][ch] = font['hmtx'][cmap[ord(ch)]][0]
json.dump(out, sys.stdout)
)PY";

constexpr float kHeight = 8.0f; // mm: font-size 8px

} // namespace

TEST(SvgTextOracle, PenAdvancesMatchTheFontsAdvanceWidths)
{
    buildDefaultCutLayers();
    testsupport::ScopedFontRegistry fonts;
    const KFFont dejaVu = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    ASSERT_FALSE(dejaVu.name.isEmpty());
    fonts.addFont(dejaVu);
    const QString savedDefault = DocumentPrefs::defaultFontName();
    const bool savedX = DocumentPrefs::mirrorX();
    const bool savedY = DocumentPrefs::mirrorY();
    DocumentPrefs::setDefaultFontName(dejaVu.name);
    DocumentPrefs::setMirror(false, false);

    const testsupport::ToolResult res = testsupport::runPython(kReader, pinnedfonts::kDejaVuSans.toUtf8());
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
    const QJsonObject tables = QJsonDocument::fromJson(res.out).object();
    const double unitsPerEm = tables["unitsPerEm"].toDouble();
    ASSERT_GT(unitsPerEm, 0);
    const auto widthMm = [&](const QString &s) {
        double units = 0;
        for (QChar c : s)
            units += tables["advance"].toObject()[QString(c)].toDouble();
        return float(units / unitsPerEm * kHeight);
    };
    // Runs are measured in whole pixels at 100 px.
    const float tol = kHeight / 100.0f;

    struct Case
    {
        const char *body;     // two runs; the second's start relative to the first's
        const char *firstRun; // as stored
        const char *measured; // what the first run advances by
        float offset;         // mm added by an absolute x on the second run
    };
    const Case cases[] = {
        {"<text>12<tspan>3</tspan></text>", "12", "12 ", 0},
        {"<text><tspan>12</tspan><tspan>3</tspan></text>", "12", "12", 0},
        {"<text><tspan>\n 12\n</tspan><tspan>3</tspan></text>", "12", "12 ", 0},
        {"<text><tspan>12</tspan><tspan dx=\"5\" dy=\"7\">3</tspan></text>", "12", "12", 0},
        {"<text x=\"10px\">12<tspan x=\"30px\">3</tspan></text>", "12", "", 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        auto result = svgtest::import(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><g font-size=\"8px\" "
                                                 "style=\"font-size:8px\">")
                                      + c.body + "</g></svg>");
        ASSERT_TRUE(result);
        QList<TextShape *> runs;
        for (Shape *s : result->leafShapes()) {
            if (s->kind() == ShapeKind::Text && !static_cast<TextShape *>(s)->text.isEmpty())
                runs.append(static_cast<TextShape *>(s));
        }
        ASSERT_EQ(runs.size(), 2);
        EXPECT_EQ(runs[0]->text, QString::fromLatin1(c.firstRun));
        EXPECT_EQ(runs[1]->text, QStringLiteral("3"));
        EXPECT_NEAR(runs[0]->height, kHeight, 1e-4f);
        const Matrix2x3 a = runs[0]->transform;
        const Matrix2x3 b = runs[1]->transform;
        // The same user space for both runs: the pen's move is the move of the origin.
        const float advance = (b.dx - a.dx) / a.m11;
        EXPECT_NEAR(advance, widthMm(QString::fromLatin1(c.measured)) + c.offset, tol);
        EXPECT_NEAR(b.dy, a.dy, 1e-4f);
    }

    DocumentPrefs::setDefaultFontName(savedDefault);
    DocumentPrefs::setMirror(savedX, savedY);
}

// rsvg-convert draws the file at a user unit of 1/96 inch, so the import is judged at the same
// density, on files that give the page a size (without one the import takes a user unit as a
// millimetre and the two no longer share a page).
TEST(SvgTextOracle, GlyphsLandWhereRsvgDrawsThem)
{
    buildDefaultCutLayers();
    testsupport::ScopedFontRegistry fonts;
    const KFFont dejaVu = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    ASSERT_FALSE(dejaVu.name.isEmpty());
    fonts.addFont(dejaVu);
    const QString savedDefault = DocumentPrefs::defaultFontName();
    const bool savedX = DocumentPrefs::mirrorX();
    const bool savedY = DocumentPrefs::mirrorY();
    const bool saved96 = DocumentPrefs::svg96dpi();
    DocumentPrefs::setDefaultFontName(dejaVu.name);
    DocumentPrefs::setMirror(false, false);
    DocumentPrefs::setSvg96dpi(true);

    constexpr double kPixelsPerMm = 10.0;
    constexpr int kInked = 128;
    // Antialiasing and rounding of the page to whole pixels, at 10 px/mm.
    constexpr double kTolMm = 0.2;
    struct Case
    {
        const char *root;
        double pageWidthMm;
        double pageHeightMm;
        const char *body;
        bool centred; // a middle anchor: the glyph's ink is centred on the pen in both
    };
    const Case cases[] = {
        {"width=\"100mm\" height=\"60mm\" viewBox=\"0 0 100 60\"", 100, 60,
         "<text x=\"12\" y=\"34\" font-size=\"20\">H</text>", false},
        {"width=\"226\" height=\"117\"", 226 * 25.4 / 96, 117 * 25.4 / 96,
         "<text x=\"12\" y=\"116\" text-anchor=\"end\" font-size=\"20px\">5</text>", false},
        {"width=\"400px\" height=\"200px\" viewBox=\"0 0 200 100\"", 400 * 25.4 / 96, 200 * 25.4 / 96,
         "<g transform=\"translate(20,10) scale(1.5)\"><text x=\"10\" y=\"40\" font-size=\"24\">H<tspan "
         "x=\"60\">E</tspan></text></g>", false},
        {"width=\"400px\" height=\"200px\" viewBox=\"0 0 200 100\"", 400 * 25.4 / 96, 200 * 25.4 / 96,
         "<g transform=\"translate(20,10)\"><g transform=\"scale(1.5)\"><text x=\"40\" y=\"40\" "
         "text-anchor=\"middle\" font-size=\"24\">H</text></g></g>", true},
        {"width=\"3in\" height=\"2in\" viewBox=\"0 0 300 200\"", 76.2, 50.8,
         "<text x=\"150\" y=\"120\" text-anchor=\"middle\" font-size=\"60\">H</text>", true},
    };
    for (const Case &c : cases) {
        const QByteArray svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" %1>"
                                              "<g font-family=\"DejaVu Sans\" fill=\"black\">%2</g></svg>")
                                   .arg(QString::fromLatin1(c.root), QString::fromLatin1(c.body))
                                   .toUtf8();
        SCOPED_TRACE(svg.toStdString());
        auto result = svgtest::import(svg);
        ASSERT_TRUE(result);
        bool started = false;
        Rect2 ours;
        for (Shape *s : result->leafShapes()) {
            ASSERT_EQ(s->kind(), ShapeKind::Text);
            const Rect2 b = s->bounds();
            if (!started)
                ours = b;
            else
                ours.unite(b);
            started = true;
        }
        ASSERT_TRUE(started);

        const int w = static_cast<int>(std::lround(c.pageWidthMm * kPixelsPerMm));
        const int h = static_cast<int>(std::lround(c.pageHeightMm * kPixelsPerMm));
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("t.png"));
        const testsupport::ToolResult r = testsupport::runTool(
            QStringLiteral("rsvg-convert"),
            {QStringLiteral("-w"), QString::number(w), QStringLiteral("-h"), QString::number(h), QStringLiteral("-b"),
             QStringLiteral("white"), QStringLiteral("-o"), png},
            svg);
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QImage theirs = QImage(png).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_EQ(theirs.width(), w);
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y) {
            const uchar *row = theirs.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                if (row[x] >= kInked)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GE(right, 0) << "rsvg drew nothing";
        // Document y points up from the page's top edge. A start or end anchor places the
        // ink differently (our runs align their ink, rsvg its advance box), so only the ink's
        // width and height are compared there.
        EXPECT_NEAR(ours.width, (right + 1 - left) / kPixelsPerMm, kTolMm);
        if (c.centred) {
            EXPECT_NEAR(ours.x + ours.width / 2, (left + right + 1) / 2.0 / kPixelsPerMm, kTolMm);
        }
        EXPECT_NEAR(ours.y + ours.height, -top / kPixelsPerMm, kTolMm);
        EXPECT_NEAR(ours.y, -(bottom + 1) / kPixelsPerMm, kTolMm);
    }

    DocumentPrefs::setDefaultFontName(savedDefault);
    DocumentPrefs::setMirror(savedX, savedY);
    DocumentPrefs::setSvg96dpi(saved96);
}
