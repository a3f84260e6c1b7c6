// System-font metrics of a pinned font file, checked against the font's own tables as
// fonttools reads them: at a pixel size equal to the font's units per em, one unit is one pixel.

#include "document/text/KFFont.h"
#include "document/text/TextMetrics.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kFontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kChars = QStringLiteral("HAgWo1");

const char kReader[] = R"PY(
import json, sys
from fontTools.ttLib import TTFont
path, chars = sys.stdin.read().split('\n', 1)
font = TTFont(path)
cmap = font.getBestCmap()
out = {'unitsPerEm': font['head'].unitsPerEm, 'glyphs': {}}
for ch in chars.strip():
    name = cmap[ord(ch)]
    adv, lsb = font['hmtx'][name]
    g = font['glyf'][name]
    out['glyphs'][ch] = {'advance': adv, 'xMin': g.xMin, 'xMax': g.xMax}
json.dump(out, sys.stdout)
)PY";

} // namespace

TEST(TextMetricsOracle, SystemFontAdvancesAndInkMatchTheFontTables)
{
    const int id = QFontDatabase::addApplicationFont(kFontFile);
    ASSERT_GE(id, 0);
    const testsupport::ToolResult res =
        testsupport::runPython(kReader, (kFontFile + "\n" + kChars).toUtf8());
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
    const QJsonObject tables = QJsonDocument::fromJson(res.out).object();
    const int unitsPerEm = tables["unitsPerEm"].toInt();
    ASSERT_GT(unitsPerEm, 0);

    KFFont e;
    e.name = e.displayName = QFontDatabase::applicationFontFamilies(id).first();
    e.font = QFont(e.name);
    e.font.setHintingPreference(QFont::PreferNoHinting);
    e.setPixelSize(unitsPerEm);
    const TextMetricsF mf(e);
    const TextMetrics m(e);
    // Ink edges may move by a pixel in rasterisation.
    constexpr double kInkTol = 2.0;
    for (QChar c : kChars) {
        SCOPED_TRACE(QString(c).toStdString());
        const QJsonObject g = tables["glyphs"].toObject()[QString(c)].toObject();
        EXPECT_NEAR(mf.charAdvance(c), g["advance"].toDouble(), 0.5);
        EXPECT_NEAR(m.charAdvance(c), g["advance"].toInt(), 1);
        double left = 0;
        const double width = mf.tightWidthAndLeft(QString(c), &left);
        EXPECT_NEAR(left, g["xMin"].toDouble(), kInkTol);
        EXPECT_NEAR(width, g["xMax"].toDouble() - g["xMin"].toDouble(), kInkTol);
    }
}
