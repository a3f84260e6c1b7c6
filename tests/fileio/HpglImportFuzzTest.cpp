// Broken HPGL: a table of damaged plots with what each must give, then a bounded mutation fuzz
// of small plots that must import, or give nothing, with finite coordinates and valid indices
// and without a sanitizer report. Fixed seed, short enough for the ordinary test run.
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/HPGLTranslator.h"

#include "support/TextMutation.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>

#include <cmath>
#include <iterator>
#include <memory>
#include <utility>

namespace {

// Feeds HPGL text to the importer and judges the shape tree that comes back. The first test pairs
// each damaged plot with the number of shapes it must still give, 0 standing for a null result.
// The second mutates three seed plots in turn and accepts either null or a tree that finiteTree
// passes. Both build the default cut layers and switch mirroring off before the first import, so
// settings left by another test do not change the result.
constexpr int kIterations = 20000;

// A translator is made for each call, so no pen state or position is carried from one plot to the
// next. The returned group belongs to the caller, and a null import becomes an empty pointer that
// callers must test first.
std::unique_ptr<GroupShape> plot(const QByteArray &text)
{
    HPGLTranslator t;
    return std::unique_ptr<GroupShape>(t.importData(text.constData(), text.size()));
}

bool finiteTree(GroupShape &g)
{
    for (Shape *s : g.leafShapes()) {
        const Matrix2x3 m = s->worldTransform();
        for (float f : {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy}) {
            if (!std::isfinite(f))
                return false;
        }
        auto *p = dynamic_cast<PathShape *>(s);
        if (!p)
            continue;
        // Leaves of other kinds are judged by their transform alone. A path must also have valid
        // indices, two vertices and one primitive, so an import that keeps an empty or one-point
        // path fails here too.
        if (!p->hasValidIndices() || p->vertCount() < 2 || p->primCount() < 1)
            return false;
        for (int i = 0; i < p->vertCount(); ++i) {
            const PathVertex &v = p->verts.at(i);
            // Control points are checked for every vertex, even where only lines meet, so a nan
            // left in a point that no curve uses is still found.
            for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y}) {
                if (!std::isfinite(f))
                    return false;
            }
        }
    }
    return true;
}

const char *const kSeeds[] = {
    "IN;SP1;PU0,0;PD400,0,400,400,0,400,0,0;PU;SP2;PU100,100;PD100,100;PU;",
    "IN;SP3;PU800,0;PD;AA400,0,90;AA400,0,-270;PU;PA10,10;PD;PA20,20,30,30;PU;SP0;",
    "IN\nSP1\nPU 0 0\nPD 40 0 40 40\nPU\nLT2\nPR40,40\nCI40\nPUPA5,5\nPDPA6,6\nAA0,0,360\n",
};

// The letters are those of the seeds' own commands, so random characters can still spell a
// command.
const char kAlphabet[] = "PUDASINLTCR0123456789-+., ;\n\r\t";
// The values sit around the number limits: 1e39 fits a double but not a float, 1e400 fits neither,
// and 99999999999 is over 32 bits. The last four entries break the syntax of a number or a list.
const char *const kNumbers[] = {"nan", "inf", "-inf", "1e39", "-1e39", "1e-45", "3e38", "0", "-0", "1e400",
                                "1e308", "99999999999", "e", "--1", ","};

QByteArray mutate(QByteArray text, QRandomGenerator &rng)
{
    return testsupport::mutateText(std::move(text), rng, kAlphabet, kNumbers);
}

} // namespace

TEST(HpglImportFuzz, BrokenPlotsGiveWhatTheyStillSay)
{
    struct Case
    {
        const char *name;
        QByteArray plot;
        int shapes; // 0: null
    };
    // The NUL case gives its length, since a plain literal would end at the first NUL. Its literal
    // is split because "\0400" would be read as the octal escape \040 and a 0.
    const Case cases[] = {
        {"PD with no PU", "PD400,0;PD400,400;", 1},
        {"AA around its own position", "PU400,400;PD;AA400,400,90;PU;", 1},
        {"AA with the pen up and no path", "AA0,0,180;", 1},
        {"AA with too few numbers", "PU0,0;AA40,40;PU;", 0},
        {"a truncated command", "PU0,0;PD400,0;PD40", 1},
        {"NUL bytes", QByteArray("PU0,0;PD\0\0" "400,0;PU;", sizeof("PU0,0;PD\0\0" "400,0;PU;") - 1), 1},
        {"nan and inf read as 0", "PUnan,inf;PD400,-inf;PD1e39,1e400;PU;", 1},
        {"a huge sweep", "PU400,0;PD;AA0,0,1e300;PU;", 1},
        {"a nan sweep", "PU400,0;PD;AA0,0,nan;PU;", 1},
        {"zero sweeps and zero-length lines make a dot", "PU800,0;PD;AA400,0,0;PD800,0;AA400,0,;PU;", 1},
        {"numbers beyond float range in mm read as 0", "PU0,0;PD1e300,1e300;PU;", 1},
        {"only separators", ";;;\r\n\n;", 0},
        {"unknown commands", "IN;ZZ9;XX;P;S;SPx;LT;", 0},
    };
    buildDefaultCutLayers();
    DocumentPrefs::setMirror(false, false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = plot(c.plot);
        if (c.shapes == 0) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->countShapes(), c.shapes);
        EXPECT_TRUE(finiteTree(*g)) << c.plot.toStdString();
    }
}

TEST(HpglImportFuzz, DamagedPlotsNeverBreakTheImport)
{
    buildDefaultCutLayers();
    DocumentPrefs::setMirror(false, false);
    QRandomGenerator rng(0x4b91);
    int imported = 0;
    for (int i = 0; i < kIterations; ++i) {
        const QByteArray text = mutate(kSeeds[i % std::size(kSeeds)], rng);
        const auto g = plot(text);
        if (g) {
            ++imported;
            ASSERT_TRUE(finiteTree(*g)) << text.toStdString();
        }
    }
    // Null passes the loop unchecked, so an importer that refused everything would pass too. More
    // than 2000 of the 20000 texts must give shapes.
    EXPECT_GT(imported, kIterations / 10);
    RecordProperty("imported", imported);
}
