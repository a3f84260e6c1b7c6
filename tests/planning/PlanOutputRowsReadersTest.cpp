// The readers of a plan's raster outputs beyond the G-code writers: the motion simulator's
// reversed alternate passes and wobble runs, the path walker, hit and rectangle tests, output
// bounds and the closed-path queries. Each must make of an output held as compact rows exactly
// what it makes of the same output held as lists, for every image mode and four scan angles.
// The lists' answers are taken in the same test, from a plan built the same way.

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/pathengine/PathWalker.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterBurnCursor.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "planning/MotionSimulator.h"

#include "support/RasterPictures.h"
#include "support/RasterPlanDigests.h"
#include "support/RastersAsRows.h"

#include "DriverPlan.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kDpi = 254.0f; // one line per pixel at 0.1 mm
constexpr float kPitch = 0.1f;
const Point2 kCentre{123.45f, 67.85f};
// Hit tolerance well under the line pitch, so that a point between two lines hits neither.
constexpr float kHitTolerance = 0.03f;
// Every so many burns of an output a probe is made.
constexpr int kProbeEvery = 7;
// The walker's step: less than a pixel, so it stops inside burns and on gaps between them.
constexpr float kWalkStep = 0.07f;
constexpr int kMaxWalkSteps = 200000;

using Picture = testsupport::NamedPicture;
using testsupport::holePicture;

// The wide noise gives outputs of more burns than the simulator reads back at a time.
const Picture kPictures[] = {{"noise", [] { return testsupport::noisePicture(9201, 30, 20); }, false},
                             {"hole", holePicture, true},
                             {"wide", [] { return testsupport::noisePicture(9202, 96, 40); }, false}};

const float kAngles[] = {0.0f, 30.0f, 90.0f, 180.0f};

struct Case
{
    std::string name;
    const Picture *picture;
    int32_t ditherMode;
    float angle;
};

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const Picture &p : kPictures)
        for (const testsupport::RasterMode &m : testsupport::kRasterModes)
            for (const float a : kAngles)
                cases.push_back({std::string(p.name) + "/" + m.name + "/" + std::to_string(int(a)), &p,
                                 m.ditherMode, a});
    return cases;
}

// One picture planned for GRBL, its raster outputs held as lists or as rows.
struct Planned : fixtures::DriverPlan<Protocol>
{
    Planned(const Case &c, bool asRows) : DriverPlan(std::make_unique<Protocol_GRBL>())
    {
        protocol->setDevice(&device);
        protocol->LoadSettings();
        testsupport::setImageLayer(layer.setting, ScanOpt::Individual, c.angle, c.ditherMode, kDpi, 5.0f);
        doc.add(testsupport::placedBitmap(c.picture->make(), c.picture->alpha, kPitch, kCentre), &layer.setting);
        // Planned into lists both times; the rows are the lists' own burns rebuilt.
        plan.rasterRows = false;
        plan.buildCuts(doc.list(), {0, 0}, protocol.get(), Matrix2x3());
        if (asRows) {
            EXPECT_GT(testsupport::holdRastersAsRows(plan), 0);
        }
    }

    std::vector<PathShape *> rasters() const
    {
        std::vector<PathShape *> paths;
        for (Shape *shape : plan.output)
            if (shape && shape->kind() == ShapeKind::Path
                && (static_cast<PathShape *>(shape)->plannerFlags & PathShape::rasterScanOutput))
                paths.push_back(static_cast<PathShape *>(shape));
        return paths;
    }
};

QByteArray bits(float v)
{
    return testsupport::floatBits(double(v));
}

QByteArray bits(Point2 p)
{
    return bits(p.x) + ',' + bits(p.y);
}

QByteArray bits(const Rect2 &r)
{
    return bits(r.x) + ',' + bits(r.y) + ',' + bits(r.width) + ',' + bits(r.height);
}

// A run of the simulator over the plan's raster outputs, every one under `setting`: estimate,
// totals and every move, in bits.
QByteArray simulation(const Planned &p, CutSetting &setting, const std::function<void(MotionSimulator &)> &mode)
{
    MotionSimulator sim;
    sim.loadSettings(&p.device);
    mode(sim);
    for (PathShape *path : p.rasters())
        sim.items.push_back({path, &setting});
    const float estimate = sim.run();
    return bits(estimate) + ' ' + QByteArray::number(sim.segmentCount) + ' '
           + testsupport::floatBits(sim.cutDistance) + ' ' + testsupport::floatBits(sim.travelDistance) + ' '
           + testsupport::shortDigest(testsupport::playbackMoves(sim), 16);
}

// A line pass of two passes over a fill: a streaming controller walks every other pass of an
// open path backwards, raster outputs included.
QByteArray reversedPasses(const Planned &p)
{
    CutSetting setting;
    SubLayer &line = setting.mainSubLayer();
    line.type = CutType::Line;
    line.numPasses = 2;
    line.speed = 80.0f;
    SubLayer fill;
    fill.type = CutType::Fill;
    setting.subLayers.append(fill);
    return simulation(p, setting, [](MotionSimulator &sim) { sim.isStreaming = true; });
}

// A galvo's wobble along the burns.
QByteArray wobbleRuns(const Planned &p)
{
    CutSetting setting;
    SubLayer &main = setting.mainSubLayer();
    main.type = CutType::Image;
    main.speed = 300.0f;
    main.wobbleEnable = true;
    main.wobbleSize = 0.2f;
    main.wobbleStep = 0.15f;
    return simulation(p, setting, [](MotionSimulator &sim) { sim.galvoMode = true; });
}

// Probe points and rectangles round every kProbeEvery-th burn of `path` (world coordinates):
// on the burn's start and middle, just beside it, beside it by more than the tolerance, and
// half a line over, between two lines.
struct Probes
{
    std::vector<Point2> points;
    std::vector<Rect2> rects;
};

Probes probesOf(const PathShape &path)
{
    Probes probes;
    const Matrix2x3 w = path.worldTransform();
    const float a = path.scanAngle * float(M_PI) / 180.0f;
    const Point2 along{std::cos(a), std::sin(a)};
    const Point2 across{-along.y, along.x};
    RasterBurnCursor burns(path);
    while (burns.next()) {
        if (burns.primitiveIndex() % kProbeEvery != 0)
            continue;
        const Point2 s = w.map(burns.from().pos());
        const Point2 e = w.map(burns.to().pos());
        const Point2 mid = (s + e) * 0.5f;
        for (const float off : {0.0f, 0.5f * kHitTolerance, 2.0f * kHitTolerance, 0.5f * kPitch}) {
            probes.points.push_back(s + across * off);
            probes.points.push_back(mid + across * off);
        }
        probes.points.push_back(s - along * (2.0f * kHitTolerance));
        // A speck on the burn's start, one beside it, one between lines; a thin bar crossing
        // the burn's middle without holding an end of it.
        constexpr float kSpeck = 0.01f;
        probes.rects.push_back(Rect2(s.x - kSpeck, s.y - kSpeck, 2 * kSpeck, 2 * kSpeck));
        const Point2 beside = mid + across * (2.0f * kHitTolerance);
        probes.rects.push_back(Rect2(beside.x - kSpeck, beside.y - kSpeck, 2 * kSpeck, 2 * kSpeck));
        const Point2 between = mid + across * (0.5f * kPitch);
        probes.rects.push_back(Rect2(between.x - kSpeck, between.y - kSpeck, 2 * kSpeck, 2 * kSpeck));
        Rect2 bar(mid, mid);
        bar.uniteWithPoint(mid + across * (0.2f * kPitch));
        bar.uniteWithPoint(mid - across * (0.2f * kPitch));
        probes.rects.push_back(bar);
    }
    return probes;
}

// What the shape queries answer for one output path at the given probes.
QByteArray shapeQueries(PathShape &path, const Probes &probes, int &hits, int &misses)
{
    QByteArray out;
    out += "closed " + QByteArray::number(path.isClosed()) + " subpaths "
           + QByteArray::number(path.allSubpathsClosed()) + " primitives "
           + QByteArray::number(path.primitiveCount()) + " hits ";
    for (const Point2 p : probes.points) {
        Shape *hit = nullptr;
        const bool near = path.hitTest(p, kHitTolerance, &hit, false);
        out += near && hit == &path ? '1' : '0';
        (near ? hits : misses) += 1;
    }
    out += " rects ";
    for (const Rect2 &r : probes.rects) {
        const bool in = path.intersectsRect(r, false);
        out += in ? '1' : '0';
        (in ? hits : misses) += 1;
    }
    const Matrix2x3 turn = Matrix2x3().fromRotation(0.3f);
    for (const Matrix2x3 *extra : {static_cast<const Matrix2x3 *>(nullptr), &turn}) {
        Rect2 box;
        bool started = false;
        path.addToOutputBounds(extra, box, started, true, false);
        out += " box " + QByteArray::number(started) + ' ' + bits(box);
    }
    return out;
}

// A walk along the path by steps: where it stands, whether it jumped, on which primitive; then
// a walk primitive by primitive, and the end tangent.
QByteArray walk(const PathShape &path)
{
    QByteArray out;
    PathWalker walker(&path);
    int steps = 0;
    do {
        out += bits(walker.position()) + (walker.jumped ? 'j' : '-') + QByteArray::number(walker.primitive)
               + ' ' + bits(walker.walked) + ';';
    } while (walker.advance(kWalkStep) && ++steps < kMaxWalkSteps);
    PathWalker byPrimitive(&path);
    out += " by primitive ";
    do {
        out += bits(byPrimitive.primitiveLength()) + (byPrimitive.jumped ? 'j' : '-');
        byPrimitive.jumped = false;
    } while (byPrimitive.nextPrimitive());
    Point2 end, direction;
    walker.endTangent(end, direction);
    out += " end " + bits(end) + ' ' + bits(direction);
    return out;
}

class PlanOutputRowsReaders : public ::testing::Test
{
protected:
    // Runs `read` on the lists plan and the rows plan of every case; their answers must agree.
    void compare(const std::function<QByteArray(Planned &)> &read)
    {
        for (const Case &c : allCases()) {
            SCOPED_TRACE(c.name);
            Planned lists(c, false);
            Planned rows(c, true);
            ASSERT_FALSE(lists.rasters().empty());
            ASSERT_EQ(lists.rasters().size(), rows.rasters().size());
            for (PathShape *path : rows.rasters())
                ASSERT_TRUE(path->rasterRows && path->primCount() == 0);
            const QByteArray expected = read(lists);
            const QByteArray got = read(rows);
            EXPECT_TRUE(got == expected) << "lists: " << expected.left(400).toStdString()
                                         << "\nrows:  " << got.left(400).toStdString();
        }
    }
};

TEST_F(PlanOutputRowsReaders, SimulatorReversedAlternatePassesMatchTheLists)
{
    compare(reversedPasses);
    // Some output must span more than one of the simulator's blocks of burns (1024).
    int most = 0;
    for (const Case &c : allCases())
        if (c.picture == &kPictures[2] && c.ditherMode == DitherMode::Dithered) {
            const Planned planned(c, false);
            for (const PathShape *path : planned.rasters())
                most = std::max(most, path->outputPrimCount());
        }
    EXPECT_GT(most, 1024);
}

TEST_F(PlanOutputRowsReaders, SimulatorWobbleRunsMatchTheLists)
{
    compare(wobbleRuns);
}

TEST_F(PlanOutputRowsReaders, PathWalkerMatchesTheLists)
{
    compare([](Planned &p) {
        QByteArray out;
        for (PathShape *path : p.rasters())
            out += walk(*path) + '\n';
        return out;
    });
}

TEST_F(PlanOutputRowsReaders, HitRectangleAndBoundsQueriesMatchTheLists)
{
    int hits = 0;
    int misses = 0;
    for (const Case &c : allCases()) {
        // Every probe looks at every burn: the wide picture would only take long.
        if (c.picture == &kPictures[2])
            continue;
        SCOPED_TRACE(c.name);
        Planned lists(c, false);
        Planned rows(c, true);
        const std::vector<PathShape *> listPaths = lists.rasters();
        const std::vector<PathShape *> rowPaths = rows.rasters();
        ASSERT_FALSE(listPaths.empty());
        ASSERT_EQ(listPaths.size(), rowPaths.size());
        for (size_t i = 0; i < listPaths.size(); ++i) {
            ASSERT_TRUE(rowPaths[i]->rasterRows && rowPaths[i]->primCount() == 0);
            // The probes come from the lists, the same points for both.
            const Probes probes = probesOf(*listPaths[i]);
            const QByteArray expected = shapeQueries(*listPaths[i], probes, hits, misses);
            const QByteArray got = shapeQueries(*rowPaths[i], probes, hits, misses);
            EXPECT_TRUE(got == expected) << "lists: " << expected.toStdString() << "\nrows:  " << got.toStdString();
        }
    }
    // The probes must tell hits from misses, or the table shows nothing.
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);
}

} // namespace
