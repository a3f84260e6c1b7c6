// The finishing stage of the cut plan: kerf offsets that keep the start point and direction,
// leads, overlap removal, dots and tabs, galvo repeats with and without the cylinder warp,
// fast-pause pieces, cancelling in the tab stage, and a fixture job planned twice against a
// golden dump.

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/UIPrefs.h"
#include "document/shapes/PathShape.h"
#include "planning/CylinderWarp.h"
#include "planning/RepeatVariants.h"

#include "support/FakeProtocol.h"
#include "support/LogCapture.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"
#include "support/ScriptedMessageBoxes.h"

#include "CutBuilderFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// The cancel test hands this text to cancelLabel and then checks sawCancel, so a label that no
// longer triggers the cancel fails the test instead of passing unnoticed.
const QString kOverlapLabel = QStringLiteral("Removing overlapping lines...");
// The expected sizes in the table below are written out for this value: 20.2 is 20 + 2 * 0.1 and
// 9.8 is 10 - 2 * 0.1. Changing it means changing those numbers too.
constexpr float kKerf = 0.1f;
// How far a kept or repaired start may lie from the old one.
constexpr float kReach = kKerf * 1.1f + 1e-4f;

using Layer = fixtures::PlanLayer;
using Prefs = fixtures::PlanPrefs;
using fixtures::CancellingBuilder;

// A document, its layers and the plan, planned with a fake driver; every layer check is
// answered Yes.
struct Job
{
    // Member order matters. Destruction runs backwards, so the plan goes first, while the driver,
    // the document and the layers still exist; the shapes hold plain pointers into these layers.
    Layer layers[3] = {Layer(0, 0), Layer(1, 1), Layer(2, 2)};
    fixtures::PlanDoc doc;
    testsupport::FakeProtocol protocol;
    Prefs prefs;
    CancellingBuilder plan;

    // Returns a borrowed pointer so that a test can still set StartV or tab points before build().
    // The layer index is not checked and must be 0 to 2.
    PathShape *add(std::unique_ptr<PathShape> p, int layer = 0)
    {
        return doc.add(std::move(p), &layers[layer].setting);
    }
    // The preferences are applied only here, so a test may change prefs.p at any time before this
    // call. The message boxes are installed for the length of the call only.
    void build()
    {
        prefs.apply();
        testsupport::ScriptedMessageBoxes boxes;
        boxes.yesNoAnswers = QList<bool>(16, true);
        testsupport::InstalledMessageBoxes installed(boxes);
        plan.buildCuts(doc.list(), Point2(0, 0), &protocol, Matrix2x3::identity());
    }
    // The cast is unchecked and relies on the output holding nothing but paths. The index follows
    // the plan's order, not the order of add(), so checks with several shapes pick them by area,
    // vertex count or layer.
    PathShape *out(int i) const { return static_cast<PathShape *>(plan.output.at(i)); }
};

// Sums the straight distance between the ends of each primitive: exact for lines, short for
// curves. Gaps have no primitive, so cutting one lowers the sum; an uncut 20 x 20 square gives 80.
double chordLength(const PathShape *p)
{
    double total = 0.0;
    for (int i = 0; i < p->primCount(); ++i)
        total += (p->vertexPos(p->prims.at(i).p1) - p->vertexPos(p->prims.at(i).p0)).length();
    return total;
}

// Gives 0 for a path without primitives, which would satisfy an upper limit by itself. The
// fast-pause case therefore checks the total length as well.
float longestChord(const PathShape *p)
{
    float worst = 0.0f;
    for (int i = 0; i < p->primCount(); ++i)
        worst = std::max(worst, (p->vertexPos(p->prims.at(i).p1) - p->vertexPos(p->prims.at(i).p0)).length());
    return worst;
}

// Connected runs of primitives: start, end and chord length of each.
struct PieceRun
{
    Point2 from;
    Point2 to;
    double length = 0.0;
};
// Splits a path into its unbroken pieces in primitive order, so that the distance from one run's
// end to the next run's start is the gap between them.
std::vector<PieceRun> runsOf(const PathShape *p)
{
    std::vector<PieceRun> runs;
    for (int i = 0; i < p->primCount(); ++i) {
        const PathPrimitive &prim = p->prims.at(i);
        const double len = (p->vertexPos(prim.p1) - p->vertexPos(prim.p0)).length();
        // Joined means the same vertex index, not the same position: two primitives that meet at a
        // point but use separate vertices there count as two runs. The test for i > 0 also ensures
        // that runs.back() exists.
        if (i > 0 && prim.p0 == p->prims.at(i - 1).p1) {
            runs.back().to = p->vertexPos(prim.p1);
            runs.back().length += len;
        } else {
            runs.push_back({p->vertexPos(prim.p0), p->vertexPos(prim.p1), len});
        }
    }
    return runs;
}

// Five vertices, counter-clockwise, with vertex 1 in the middle of the bottom edge. A start there
// lies on a straight stretch, where the offset outline needs no corner of its own.
std::unique_ptr<PathShape> squareWithMidEdge(float size)
{
    return fixtures::polyline({{0, 0}, {size / 2, 0}, {size, 0}, {size, size}, {0, size}}, true);
}

// A regular 36-gon of radius 10 whose vertex 0 is where the offsetter begins the ring it
// returns (found by trying: it starts at the same corner for every input order).
QList<Point2> hole36()
{
    // The last argument turns the ring by 28 steps of 10 degrees, that is 280 degrees.
    return fixtures::regularPoints({0, 0}, 10, 36, true, 28 * 2 * std::numbers::pi_v<float> / 36);
}

// Shoelace sum: positive for a counter-clockwise ring, negative for a clockwise one, 0 for an
// empty list. For the unit square the four terms are 0, 1, 1 and 0, so the area is 2 / 2 = 1.
double polygonArea(const QList<Point2> &pts)
{
    double twice = 0.0;
    for (qsizetype i = 0; i < pts.size(); ++i) {
        const Point2 a = pts.at(i);
        // The modulo closes the ring by pairing the last point with the first.
        const Point2 b = pts.at((i + 1) % pts.size());
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return twice / 2.0;
}

// Takes the first shape with exactly this many vertices, or null if there is none, so callers must
// check the result. It serves to find a hole whose vertex count survives the offset beside an
// outline that gains vertices at its rounded corners.
PathShape *shapeWithVertices(const Job &j, int count)
{
    for (Shape *s : j.plan.output)
        if (static_cast<PathShape *>(s)->vertCount() == count)
            return static_cast<PathShape *>(s);
    return nullptr;
}

// Every vertex list of a path as text, one shape per block with its layer's fields.
QString dumpPlan(const CutBuilder &plan)
{
    QString text;
    QTextStream s(&text);
    // Fixed notation with three decimals keeps rounding noise well below 0.001 from showing up in
    // most comparisons. Any change to the format or the fields makes the golden dump differ.
    s.setRealNumberNotation(QTextStream::FixedNotation);
    s.setRealNumberPrecision(3);
    for (qsizetype i = 0; i < plan.output.size(); ++i) {
        const auto *p = static_cast<const PathShape *>(plan.output.at(i));
        // Read without a null check, so each planned shape must carry a layer.
        const CutSetting *c = p->cutSetting;
        const SubLayer &sub = c->constMainSubLayer();
        s << "shape " << i << " layer " << c->priority << " type " << sub.type << " speed " << sub.speed
          << " kerf " << sub.kerf << " perforate " << sub.perforate << " repeat " << c->globalRepeat
          << " start " << p->StartV << " prims " << p->primCount() << "\n";
        // Only the end points of each primitive are written, so a vertex that no primitive ends on
        // does not show in the dump.
        for (int j = 0; j < p->primCount(); ++j) {
            const PathPrimitive &prim = p->prims.at(j);
            const Point2 a = p->vertexPos(prim.p0);
            const Point2 b = p->vertexPos(prim.p1);
            s << "  " << prim.T << " " << a.x << " " << a.y << " " << b.x << " " << b.y << "\n";
        }
    }
    return text;
}

} // namespace

// Runs a table of cases, each on a new Job: setUp adds shapes and options, build() plans them,
// check looks at the output. An ASSERT inside a check leaves only that check, while one in the
// loop at the end stops the remaining cases.
TEST(CutBuilderFinish, EdgeCases)
{
    struct Case
    {
        const char *name;
        std::function<void(Job &)> setUp;
        std::function<void(Job &, const testsupport::LogCapture &)> check;
    };
    const Case cases[] = {
        {"kerf grows a counter-clockwise outline and keeps its direction",
         [](Job &j) {
             j.layers[0].sub().kerf = kKerf;
             j.add(fixtures::rect(0, 0, 20, 20, true));
         },
         [](Job &j, const testsupport::LogCapture &) {
             ASSERT_EQ(j.plan.output.size(), 1);
             // The side grows to 20 + 2 * 0.1 = 20.2. Round joins replace four corner squares of
             // side 0.1 by quarter circles, which takes off (4 - pi) * 0.01, about 0.0086, and
             // leaves about 408.031.
             const float grown = 20.2f * 20.2f - (4.0f - std::numbers::pi_v<float>) * kKerf * kKerf;
             EXPECT_NEAR(j.out(0)->signedArea(), grown, 0.02f);
         }},
        {"kerf grows a clockwise outline too and keeps it clockwise",
         [](Job &j) {
             j.layers[0].sub().kerf = kKerf;
             j.add(fixtures::rect(0, 0, 20, 20, false));
         },
         [](Job &j, const testsupport::LogCapture &) {
             const float grown = 20.2f * 20.2f - (4.0f - std::numbers::pi_v<float>) * kKerf * kKerf;
             // The same size with a negative sign: a clockwise ring has negative area, and growing
             // must depend neither on the direction nor reverse it.
             EXPECT_NEAR(j.out(0)->signedArea(), -grown, 0.02f);
         }},
        {"kerf shrinks a hole",
         [](Job &j) {
             j.layers[0].sub().kerf = kKerf;
             j.add(fixtures::rect(0, 0, 40, 40));
             // Lies inside the first rectangle and so counts as a hole, which the same positive
             // kerf makes smaller.
             j.add(fixtures::rect(10, 10, 10, 10));
         },
         [](Job &j, const testsupport::LogCapture &) {
             ASSERT_EQ(j.plan.output.size(), 2);
             // Sorted by size without sign, so the check depends neither on the output order nor
             // on the direction of either ring.
             QList<float> areas = {std::fabs(j.out(0)->signedArea()), std::fabs(j.out(1)->signedArea())};
             std::sort(areas.begin(), areas.end());
             // Moving inwards keeps the corners sharp, so no corner term is needed: 9.8 * 9.8 =
             // 96.04.
             EXPECT_NEAR(areas[0], 9.8f * 9.8f, 0.02f);
             EXPECT_NEAR(areas[1], 40.2f * 40.2f - (4.0f - std::numbers::pi_v<float>) * kKerf * kKerf, 0.05f);
         }},
        {"start on an edge: a vertex is inserted at the nearest point and the path begins there",
         [](Job &j) {
             j.layers[0].sub().kerf = kKerf;
             // Vertex 1 is the middle of the bottom edge, (10, 0).
             j.add(squareWithMidEdge(20))->StartV = 1;
         },
         [](Job &j, const testsupport::LogCapture &) {
             PathShape *p = j.out(0);
             // No start vertex is set any more; the start is expressed by the order of the
             // primitives, so the first one must begin at the wanted point.
             EXPECT_EQ(p->StartV, -1);
             const Point2 first = p->vertexPos(p->prims.at(0).p0);
             EXPECT_LE((first - Point2(10, 0)).length(), kReach);
             // The bottom edge at y = 0 moves outwards to y = -0.1, and the start has to lie on
             // the moved edge, not at its old place.
             EXPECT_NEAR(first.y, -kKerf, 1e-3f);
             // Beginning the path elsewhere must not turn it round: the area stays positive.
             EXPECT_GT(p->signedArea(), 0.0f);
         }},
        {"start vertex still within reach of the old start stays the start",
         [](Job &j) {
             j.layers[0].sub().kerf = kKerf;
             // This outline around the 36-gon is what makes it a hole; alone it would grow.
             j.add(fixtures::rect(-20, -20, 40, 40));
             // A hole, so it shrinks without new corner vertices; listed from where the offsetter
             // starts its answer, so vertex 7 is still the offset of the old vertex 7.
             j.add(fixtures::polyline(hole36(), true))->StartV = 7;
         },
         [](Job &j, const testsupport::LogCapture &) {
             PathShape *p = shapeWithVertices(j, 36);
             ASSERT_TRUE(p);
             EXPECT_EQ(p->StartV, 7);
             // The corner moves in by 0.1 / cos(5 degrees), about 0.1004, which is within the
             // reach of 0.1101.
             EXPECT_LE((p->vertexPos(7) - hole36().at(7)).length(), kReach);
             // Each side moves in by the kerf, so the apothem shrinks from about 9.962 to 9.862
             // and the ring keeps its shape. The area then scales by the square of that ratio,
             // about 0.98996.
             const double apothem = 10.0 * std::cos(std::numbers::pi / 36);
             const double scale = (apothem - kKerf) / apothem;
             EXPECT_NEAR(p->signedArea(), polygonArea(hole36()) * scale * scale, 0.02);
         }},
        {"start with nothing within reach is dropped",
         [](Job &j) {
             j.layers[0].sub().kerf = kKerf;
             j.add(fixtures::rect(-20, -20, 40, 40));
             // The hole's corner moves in by 0.141, beyond the reach of 0.11.
             j.add(fixtures::rect(0, 0, 10, 10))->StartV = 0;
         },
         [](Job &j, const testsupport::LogCapture &) {
             PathShape *p = shapeWithVertices(j, 4);
             ASSERT_TRUE(p);
             // The old start has to be given up, not moved to the nearest corner, while the offset
             // itself still takes place.
             EXPECT_EQ(p->StartV, -1);
             EXPECT_NEAR(p->signedArea(), 9.8f * 9.8f, 0.02f);
         }},
        {"an open path with kerf keeps its geometry",
         [](Job &j) {
             j.layers[0].sub().kerf = kKerf;
             j.add(fixtures::polyline({{0, 0}, {10, 0}, {10, 10}}, false));
         },
         [](Job &j, const testsupport::LogCapture &) {
             // An open path encloses no area to grow or shrink, so its three points and two
             // primitives must come through as they were.
             PathShape *p = j.out(0);
             ASSERT_EQ(p->vertCount(), 3);
             EXPECT_EQ(p->vertexPos(1), Point2(10, 0));
             EXPECT_EQ(p->primCount(), 2);
         }},
        {"lead-in with length 0 adds nothing, a length adds the lead",
         [](Job &j) {
             // Both layers switch the lead-in on and differ only in its length, so the length
             // alone decides the outcome.
             j.layers[0].sub().leadIn = true;
             j.layers[0].sub().leadLength = 0.0f;
             j.layers[1].sub().leadIn = true;
             j.layers[1].sub().leadLength = 2.0f;
             j.add(fixtures::rect(0, 0, 10, 10), 0);
             j.add(fixtures::rect(20, 0, 10, 10), 1);
         },
         [](Job &j, const testsupport::LogCapture &) {
             ASSERT_EQ(j.plan.output.size(), 2);
             for (int i = 0; i < 2; ++i) {
                 // Asks the shape's own layer which case it is, because the output order need not
                 // be the order of adding.
                 const bool withLead = j.out(i)->cutSetting->mainSubLayer().leadLength > 0.0f;
                 if (withLead)
                     EXPECT_GT(j.out(i)->primCount(), 4);
                 else
                     EXPECT_EQ(j.out(i)->primCount(), 4);
             }
         }},
        {"overlap removal deletes a line left with fewer than two vertices and logs it",
         [](Job &j) {
             j.prefs.p.Optimize_OverlapDist = 0.05f;
             j.plan.setOption(CutBuilder::RemoveOverlaps, true);
             j.add(fixtures::polyline({{0, 0}, {10, 0}}, false));
             // Lies wholly on the first line, from 2 to 8 within 0 to 10, so nothing of it
             // remains. The third line is 5 away, far beyond the overlap distance of 0.05, and
             // must survive.
             j.add(fixtures::polyline({{2, 0}, {8, 0}}, false));
             j.add(fixtures::polyline({{0, 5}, {10, 5}}, false));
         },
         [](Job &j, const testsupport::LogCapture &log) {
             EXPECT_EQ(j.plan.output.size(), 2);
             EXPECT_TRUE(log.contains(QStringLiteral("Removed 1 whole shapes"))) << log.messages().join('\n').toStdString();
             EXPECT_TRUE(log.contains(QStringLiteral("Overlap removal:")));
             EXPECT_FALSE(j.plan.cancelled);
         }},
        {"dots at spacing 0.04 are 0.02 on and 0.02 off",
         [](Job &j) {
             j.layers[0].sub().dotMode = true;
             j.layers[0].sub().dotSpacing = 0.04f;
             j.add(fixtures::polyline({{0, 0}, {2, 0}}, false));
         },
         [](Job &j, const testsupport::LogCapture &) {
             const std::vector<PieceRun> runs = runsOf(j.out(0));
             // A line of 2 at spacing 0.04 has room for about 50 dots; the lower limit leaves some
             // play at the ends.
             ASSERT_GT(runs.size(), 40u);
             // The last run is left out: it has no following gap to measure and may be cut short
             // by the end of the line.
             for (size_t i = 0; i + 1 < runs.size(); ++i) {
                 EXPECT_NEAR(runs[i].length, 0.02, 1e-3) << i;
                 EXPECT_NEAR((runs[i + 1].from - runs[i].to).length(), 0.02, 1e-3) << i;
             }
         }},
        {"dots at spacing 0.3 are 0.05 on and 0.25 off",
         [](Job &j) {
             j.layers[0].sub().dotMode = true;
             j.layers[0].sub().dotSpacing = 0.3f;
             j.add(fixtures::polyline({{0, 0}, {10, 0}}, false));
         },
         [](Job &j, const testsupport::LogCapture &) {
             // Ten units at spacing 0.3 give about 33 dots. Together with the case before, this
             // shows that the burning part is not simply half the spacing: here it is 0.05, not
             // 0.15.
             const std::vector<PieceRun> runs = runsOf(j.out(0));
             ASSERT_GT(runs.size(), 30u);
             for (size_t i = 0; i + 1 < runs.size(); ++i) {
                 EXPECT_NEAR(runs[i].length, 0.05, 1e-3) << i;
                 EXPECT_NEAR((runs[i + 1].from - runs[i].to).length(), 0.25, 1e-3) << i;
             }
         }},
        {"simple mode on a non-galvo device cuts no tab gaps",
         [](Job &j) {
             DocumentPrefs::setSimpleMode(true);
             j.layers[0].setting.setTabsEnabled(true);
             PathShape *p = j.add(fixtures::rect(0, 0, 20, 20));
             p->setTabPoints({Point2(10, 0), Point2(10, 20)}, true);
         },
         [](Job &j, const testsupport::LogCapture &) {
             // The full outline, 4 * 20, shows that neither of the two tabs left a gap.
             EXPECT_NEAR(chordLength(j.out(0)), 80.0, 1e-3);
         }},
        {"simple mode on a galvo still cuts the tab gaps",
         [](Job &j) {
             DocumentPrefs::setSimpleMode(true);
             j.protocol.galvo = true;
             j.layers[0].setting.setTabsEnabled(true);
             PathShape *p = j.add(fixtures::rect(0, 0, 20, 20));
             p->setTabPoints({Point2(10, 0), Point2(10, 20)}, true);
         },
         [](Job &j, const testsupport::LogCapture &) {
             // The setup differs from the case before only in the galvo flag. The two gaps
             // together must take away more than 0.5.
             EXPECT_LT(chordLength(j.out(0)), 80.0 - 0.5);
         }},
        {"a galvo layer with repeat 3 repeats its run A B as A B A' B' A'' B''",
         [](Job &j) {
             j.protocol.galvo = true;
             j.prefs.p.Optimize_ByLayer = 0;
             j.layers[0].setting.globalRepeat = 3;
             j.add(fixtures::rect(0, 0, 5, 5));
             j.add(fixtures::rect(10, 0, 5, 5));
         },
         [](Job &j, const testsupport::LogCapture &) {
             // Two shapes in three passes.
             ASSERT_EQ(j.plan.output.size(), 6);
             for (int i = 2; i < 6; ++i) {
                 // i % 2 picks the shape of the first pass that a repeat must equal: 2 and 4 match
                 // A, 3 and 5 match B. This also fixes the order, since A A A B B B would fail.
                 EXPECT_EQ(j.out(i)->verts.items, j.out(i % 2)->verts.items) << i;
                 EXPECT_EQ(j.out(i)->prims.items, j.out(i % 2)->prims.items) << i;
                 EXPECT_EQ(j.out(i)->cutSetting, j.out(0)->cutSetting);
             }
             // Without this, six copies of one shape would pass the loop above.
             EXPECT_NE(j.out(0)->verts.items, j.out(1)->verts.items);
         }},
        {"fast pause 0.1 s at 100 mm/s leaves no piece longer than 10",
         [](Job &j) {
             j.plan.fastPauseInterval = 0.1f;
             j.layers[0].sub().speed = 100.0f;
             j.add(fixtures::rect(0, 0, 50, 35));
         },
         [](Job &j, const testsupport::LogCapture &) {
             // 0.1 s at 100 mm/s covers 10 mm, so both the sides of 50 and those of 35 have to be
             // split.
             EXPECT_LE(longestChord(j.out(0)), 10.0f + 1e-3f);
             // Splitting must neither lose nor add length: 2 * (50 + 35) = 170.
             EXPECT_NEAR(chordLength(j.out(0)), 170.0, 1e-2);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Job job;
        c.setUp(job);
        // The capture begins after setUp, so a check sees the messages of the build alone.
        testsupport::LogCapture log;
        job.build();
        ASSERT_FALSE(job.plan.cancelled);
        ASSERT_FALSE(job.plan.output.isEmpty());
        c.check(job, log);
    }
}

TEST(CutBuilderFinish, TabPulseWidthComesFromTheDevice)
{
    // The gap's burning pulse is drawn as a short piece whose length follows the width.
    auto cutLength = [](bool withDevice) {
        // Plans the same square twice, with the driver knowing the device or not, so any
        // difference in cut length comes from the device's pulse width.
        Job j;
        DeviceDefinition device;
        device.setFloat(QStringLiteral("TabPulseWidth"), 0.3f);
        if (withDevice)
            j.protocol.setDevice(&device);
        j.layers[0].setting.setTabsEnabled(true);
        j.layers[0].setting.tabs.tabCutPower = 20.0f;
        PathShape *p = j.add(fixtures::rect(0, 0, 20, 20));
        p->setTabPoints({Point2(10, 0)}, true);
        j.build();
        const double length = chordLength(j.out(0));
        // The device was declared after the job and is destroyed before it, so the plan is emptied
        // and the driver's pointer taken back while the device still exists.
        j.plan.clear();
        j.protocol.setDevice(nullptr);
        return length;
    };
    const double fallback = cutLength(false);
    const double fromDevice = cutLength(true);
    // Even with a pulse inside it, the tab gap must shorten the outline of 80.
    EXPECT_LT(fallback, 80.0);
    EXPECT_NE(fallback, fromDevice);
}

// Overlap removal runs the bar to its own maximum; a cancel there must reach the tab stage.
TEST(CutBuilderFinish, CancelBeforeTheTabStageStopsTheBuild)
{
    Job j;
    j.plan.setOption(CutBuilder::RemoveOverlaps, true);
    j.plan.cancelLabel = kOverlapLabel;
    // Perforation gives the later stage real work, so the cancel arrives before something that
    // would otherwise run.
    j.layers[0].sub().perforate = true;
    for (int i = 0; i < 5; ++i)
        j.add(fixtures::rect(i * 30.0f, 0, 20, 20));
    j.build();
    // Checks that the cancel was really triggered; the next line checks that the plan took it up.
    EXPECT_TRUE(j.plan.sawCancel);
    EXPECT_TRUE(j.plan.cancelled);
    j.plan.clear();
    EXPECT_TRUE(j.plan.output.isEmpty());
}

// The fill repeats of a galvo job under cylinder correction: each lies where the warp maps
// its unwarped vertices, the variants included; a list one short repeats the fill itself.
TEST(CutBuilderFinish, CylinderWarpsEveryRepeatOfAFill)
{
    Prefs prefs;
    prefs.p.Optimize_ByLayer = 0;
    prefs.apply();
    testsupport::FakeProtocol protocol;
    protocol.galvo = true;
    protocol.cylinder.enabled = true;
    protocol.cylinder.diameter = 80.0f;
    protocol.cylinder.focus = 150.0f;
    DeviceDefinition device;
    device.Width = 110.0f;
    device.Height = 110.0f;
    protocol.setDevice(&device);

    Layer layer;
    layer.sub().type = CutType::Fill;
    layer.setting.globalRepeat = 3;

    // Makes a strip 20 wide and 0.5 high whose lower edge is at y, so each fill can be told apart
    // by its row. Every call returns a new shape, which lets the test rebuild the unwarped
    // vertices later.
    auto fill = [&](float y) {
        std::unique_ptr<PathShape> p = fixtures::polyline({{-10, y}, {10, y}, {10, y + 0.5f}, {-10, y + 0.5f}}, false);
        p->cutSetting = &layer.setting;
        p->plannerFlags |= PathShape::rasterScanOutput;
        return p;
    };

    CutBuilder plan;
    // release() gives the shapes up, so nothing in this test frees them; from here on they belong
    // to the plan.
    PathShape *a = fill(0).release();
    PathShape *b = fill(5).release();
    plan.output = {a, b};
    // a has both later repeats, b only the first.
    plan.addRepeatVariant(a, &layer.setting, fill(1).release());
    plan.addRepeatVariant(a, &layer.setting, fill(2).release());
    plan.addRepeatVariant(b, &layer.setting, fill(6).release());
    // The lower edge expected at each output place, pass by pass: 0 and 5, then the first variants
    // 1 and 6, then 2 and again 5, because b has no second variant.
    const std::vector<float> rowOf = {0, 5, 1, 6, 2, 5};

    // The warp the stage builds, centred on the unwarped output.
    CylinderWarp reference(true, 0, 80.0f, true, 150.0f, 110.0f);
    {
        std::unique_ptr<PathShape> ua = fill(0), ub = fill(5);
        // The range comes from the two base fills alone, without the variants. It is taken from
        // fresh copies, since the finishing stage changes the planned shapes.
        reference.computeRange({ua.get(), ub.get()});
    }

    plan.finishOutput(&protocol, nullptr, 1);
    ASSERT_FALSE(plan.cancelled);
    ASSERT_EQ(plan.output.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const auto *p = static_cast<const PathShape *>(plan.output.at(i));
        std::unique_ptr<PathShape> unwarped = fill(rowOf[i]);
        for (int v = 0; v < unwarped->vertCount(); ++v) {
            const Point2 want = reference.mapPoint(unwarped->vertexPos(v));
            // Ensures that the warp has an effect at this point; otherwise an output left unwarped
            // would pass the search below.
            EXPECT_NE(want, unwarped->vertexPos(v)) << "the warp moves the point";
            bool found = false;
            // Looks for the wanted point among all vertices, so a fill that is reversed or begins
            // elsewhere still passes.
            for (int w = 0; w < p->vertCount() && !found; ++w)
                found = (p->vertexPos(w) - want).length() < 1e-4f;
            EXPECT_TRUE(found) << v;
        }
    }
    protocol.setDevice(nullptr);
}

TEST(CutBuilderFinish, FixtureJobPlansTheSameTwiceAndMatchesTheGolden)
{
    // Builds the whole job anew on each call, so the second plan cannot draw on shapes or layers
    // of the first.
    auto planOnce = [] {
        Job j;
        Layer &kerf = j.layers[0];
        kerf.sub().kerf = 0.15f;
        kerf.sub().leadIn = true;
        kerf.sub().leadLength = 1.5f;
        kerf.sub().leadAngle = 30.0f;
        Layer &tabs = j.layers[1];
        tabs.setting.setTabsEnabled(true);
        tabs.setting.tabs.tabSize = 1.0f;
        Layer &perf = j.layers[2];
        perf.sub().perforate = true;
        perf.sub().perfLen = 2.0f;
        perf.sub().perfSkip = 1.0f;
        // The shape of the last layer is added first, so the order of adding differs from the
        // order of the layers.
        j.add(fixtures::polyline({{0, 30}, {20, 30}, {20, 40}}, false), 2);
        j.add(fixtures::rect(0, 0, 20, 20), 0);
        j.add(squareWithMidEdge(6), 0)->StartV = 1;
        PathShape *tabbed = j.add(fixtures::rect(30, 0, 20, 20), 1);
        // The tabs sit in the middle of the bottom edge and of the right edge of the square from
        // (30, 0) to (50, 20).
        tabbed->setTabPoints({Point2(40, 0), Point2(50, 10)}, true);
        j.add(fixtures::rect(60, 0, 10, 10), 2);
        j.build();
        EXPECT_FALSE(j.plan.cancelled);
        return dumpPlan(j.plan);
    };
    const QString first = planOnce();
    const QString second = planOnce();
    // Compared before the golden dump, so a plan that varies from run to run shows up apart from
    // one that has merely changed.
    EXPECT_EQ(first, second);

    QFile golden(testsupport::dataPath(QStringLiteral("planning/finish-golden.txt")));
    // A missing golden dump is a failure, not a silent first pass; the new dump is written out
    // before the test stops.
    if (!golden.open(QIODevice::ReadOnly)) {
        QFile fresh(QStringLiteral("/tmp/finish-golden.txt"));
        ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
        fresh.write(first.toUtf8());
        FAIL() << "no golden dump; this run's is in /tmp/finish-golden.txt";
    }
    const QString want = QString::fromUtf8(golden.readAll());
    // The dump is written before the comparison that names it. Failing to write it is not reported
    // here, as the comparison fails in any case.
    if (want != first) {
        QFile fresh(QStringLiteral("/tmp/finish-golden.txt"));
        if (fresh.open(QIODevice::WriteOnly))
            fresh.write(first.toUtf8());
    }
    EXPECT_EQ(first, want) << "this run's dump is in /tmp/finish-golden.txt";
}
