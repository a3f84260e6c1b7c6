// The trim judged by Shapely: x-monotone polylines (drawn and flattened from curves) crossed by
// random lines and trimmed at a random pointed position leave what shapely.ops.split says is
// left once the piece holding the pointed point goes; and the crossings found on curves lie
// where Shapely finds them on the curves flattened finely.

#include "document/shapeops/TrimTarget.h"

#include "core/AppGlobals.h"
#include "core/geometry/CubicBezier.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"

#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kLengthAgreement = 0.01; // mm
constexpr double kCrossingAgreement = 1e-3; // mm

// Input: the target's points on the first line, then one crossing line per line, the pointed
// point last. Output: the summed length of the split pieces other than the one that holds it.
const char *kSplitScript = R"PY(
import sys
from shapely.geometry import LineString, MultiLineString, Point
from shapely.ops import split
lines = [list(map(float, l.split())) for l in sys.stdin.read().splitlines() if l.strip()]
pts = lambda v: list(zip(v[0::2], v[1::2]))
target = LineString(pts(lines[0]))
cutters = MultiLineString([pts(v) for v in lines[1:-1]])
p = Point(lines[-1][0], lines[-1][1])
pieces = list(split(target, cutters).geoms)
held = min(pieces, key=lambda g: g.distance(p))
print("%.9f %d" % (sum(g.length for g in pieces if g is not held), len(pieces)))
)PY";

QByteArray line(const std::vector<Point2> &pts)
{
    QByteArray out;
    for (Point2 p : pts)
        out += QStringLiteral("%1 %2 ").arg(p.x, 0, 'g', 9).arg(p.y, 0, 'g', 9).toUtf8();
    return out + "\n";
}

struct Scene
{
    Scene()
    {
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
    }
    ~Scene()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    LaserDocument doc;
};

} // namespace

TEST(TrimTargetOracle, WhatIsLeftIsWhatSplitLeaves)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // The target: x-monotone, so it never crosses itself; every other one is a flattened
        // wave standing in for a curve.
        std::vector<Point2> target;
        const bool wave = seed % 2 == 0;
        const int n = wave ? 200 : 12;
        for (int i = 0; i <= n; ++i) {
            const float x = 100.0f * float(i) / float(n);
            const float y = wave ? 20.0f * std::sin(x / 9.0f) : 40.0f * unit(rng) - 20.0f;
            target.emplace_back(x, y);
        }
        // Crossing lines from far below to far above, so that no free end comes near.
        std::vector<std::vector<Point2>> cutters;
        for (int i = 0; i < 4; ++i)
            cutters.push_back({{100.0f * unit(rng), -60.0f}, {100.0f * unit(rng), 60.0f}});

        Scene scene;
        PathShape *t = fixtures::polyline(target, false).release();
        t->cutSetting = cutSettingAt(1, false);
        scene.doc.addShape(t, true);
        const double before = t->length();
        QSet<Shape *> cutterShapes;
        for (const auto &c : cutters) {
            PathShape *p = fixtures::polyline(c, false).release();
            p->cutSetting = cutSettingAt(1, false);
            scene.doc.addShape(p, true);
            cutterShapes.insert(p);
        }
        const int prim = std::uniform_int_distribution<int>(0, n - 1)(rng);
        const float param = 0.2f + 0.6f * unit(rng);
        const Point2 pointed = target[size_t(prim)] + (target[size_t(prim) + 1] - target[size_t(prim)]) * param;

        QByteArray input = line(target);
        for (const auto &c : cutters)
            input += line(c);
        input += line({pointed});
        const testsupport::ToolResult r = testsupport::runPython(kSplitScript, input);
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QList<QByteArray> f = r.out.trimmed().split(' ');
        ASSERT_EQ(f.size(), 2);
        const double wantLeft = f[0].toDouble();

        TrimTarget trim;
        ASSERT_TRUE(trim.build(t, prim, param));
        trim.update(false);
        double left = 0.0;
        int pieces = 0;
        for (Shape *s = scene.doc.firstShape(); s; s = s->nextShape()) {
            if (cutterShapes.contains(s))
                continue;
            left += static_cast<PathShape *>(s)->length();
            ++pieces;
        }
        EXPECT_LE(pieces, 2);
        EXPECT_NEAR(left, wantLeft, kLengthAgreement);
        EXPECT_LT(left, before);
    }
}

namespace {

// Input: two curves or polylines, each flattened to steps of about 0.001 mm on one line.
// Output: the crossing points, "x y" per line.
const char *kCrossingsScript = R"PY(
import sys
from shapely.geometry import LineString
lines = [list(map(float, l.split())) for l in sys.stdin.read().splitlines() if l.strip()]
a, b = [LineString(list(zip(v[0::2], v[1::2]))) for v in lines]
x = a.intersection(b)
for g in getattr(x, 'geoms', [x]):
    if not g.is_empty:
        print("%.9f %.9f" % (g.x, g.y))
)PY";

std::vector<Point2> flattened(const CubicBezier &c)
{
    // The curves below are some 40 mm long: 40000 steps keep each within 0.001 mm.
    constexpr int kSteps = 40000;
    std::vector<Point2> out;
    for (int i = 0; i <= kSteps; ++i)
        out.push_back(c.pointAt(float(i) / kSteps));
    return out;
}

} // namespace

TEST(TrimTargetOracle, CurveCrossingsLieWhereShapelyFindsThem)
{
    struct Case
    {
        const char *name;
        CubicBezier target;
        bool otherIsCurve;
        CubicBezier other; // a line runs from start to end
    };
    const Case cases[] = {
        // Curves whose middle lies on their chord are left out: the crossing search takes them
        // for straight at once.
        {"cubic against cubic", {{0, 0}, {8, 25}, {22, -20}, {30, 3}}, true, {{0, 10}, {12, -20}, {18, 25}, {30, -6}}},
        {"cubic against a looping cubic", {{0, 0}, {12, 35}, {16, -42}, {30, 1}}, true, {{-2, 3}, {41, 2}, {-10, -3}, {32, -4}}},
        {"cubic against line", {{0, 0}, {10, 30}, {20, -30}, {30, 0}}, false, {{-5, 1}, {}, {}, {35, -2}}},
        {"line against cubic", {{0, -10}, {}, {}, {30, 12}}, true, {{0, 0}, {10, 30}, {20, -30}, {30, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        const bool targetIsCurve = c.target.control1 != Point2() || c.target.control2 != Point2();
        auto *target = new PathShape;
        if (targetIsCurve)
            target->addCurve(c.target.start, c.target.control1, c.target.control2, c.target.end);
        else
            target->addLine(c.target.start, c.target.end);
        scene.doc.addShape(target, true);
        auto *other = new PathShape;
        if (c.otherIsCurve)
            other->addCurve(c.other.start, c.other.control1, c.other.control2, c.other.end);
        else
            other->addLine(c.other.start, c.other.end);
        scene.doc.addShape(other, true);

        TrimTarget trim;
        trim.build(target, 0, 0.5f);
        std::vector<Point2> ours;
        for (const TrimTarget::Hit &h : std::as_const(trim.hits))
            if (h.source == other)
                ours.push_back(h.pos);

        const auto asLine = [](bool curve, const CubicBezier &b) {
            return curve ? flattened(b) : std::vector<Point2>{b.start, b.end};
        };
        const QByteArray input = line(asLine(targetIsCurve, c.target)) + line(asLine(c.otherIsCurve, c.other));
        const testsupport::ToolResult r = testsupport::runPython(kCrossingsScript, input);
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        std::vector<Point2> theirs;
        for (const QByteArray &l : r.out.trimmed().split('\n')) {
            const QList<QByteArray> f = l.split(' ');
            if (f.size() == 2)
                theirs.emplace_back(f[0].toFloat(), f[1].toFloat());
        }
        ASSERT_FALSE(theirs.empty());
        // Each crossing once from us (a crossing found twice is the same place), near one of
        // Shapely's, and every one of Shapely's found.
        const auto nearest = [](Point2 p, const std::vector<Point2> &in) {
            double best = 1e9;
            for (Point2 q : in)
                best = std::min(best, double((p - q).length()));
            return best;
        };
        for (Point2 p : ours)
            EXPECT_LT(nearest(p, theirs), kCrossingAgreement) << p.x << "," << p.y;
        for (Point2 q : theirs)
            EXPECT_LT(nearest(q, ours), kCrossingAgreement) << q.x << "," << q.y;
    }
}
