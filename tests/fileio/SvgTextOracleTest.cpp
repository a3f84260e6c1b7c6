// Pen advances of the SVG import's text runs against the font's own advance widths, as
// fonttools reads them from the pinned DejaVu Sans file.
#include "SvgTestSupport.h"

#include "document/DocumentPrefs.h"
#include "document/shapes/TextShape.h"
#include "document/text/PinnedFonts.h"

#include "support/Oracle.h"
#include "support/ScopedFontRegistry.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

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
    const FontEntry dejaVu = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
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
