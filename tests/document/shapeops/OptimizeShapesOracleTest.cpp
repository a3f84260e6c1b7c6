// Smoothing judged against Shapely and numpy: the same outline resampled every eighth of the
// window with Shapely's interpolate and averaged eight at a time, and the distance to the true
// circle the noisy outline came from. Fitting judged by the Hausdorff distance between each
// refitted shape and its source.

#include "document/shapeops/OptimizeShapes.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "support/PathBuilders.h"
#include "support/ShapelyCompare.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace {

constexpr float kRadius = 20.0f;
constexpr float kNoise = 0.1f;
constexpr int kNoisyVertices = 720;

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
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    Shape *add(std::unique_ptr<PathShape> p)
    {
        p->cutSetting = cutSettingAt(1, false);
        p->markChanged();
        Shape *s = p.release();
        doc.addShape(s, true);
        shapes.append(s);
        return s;
    }
    LaserDocument doc;
    QList<Shape *> shapes;
};

// A circle about the origin whose vertices stray up to kNoise from it, radially.
QList<Point2> noisyCircle(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-kNoise, kNoise);
    QList<Point2> pts;
    for (int i = 0; i < kNoisyVertices; ++i) {
        const double a = 2.0 * std::numbers::pi * i / kNoisyVertices;
        const float r = kRadius + noise(rng);
        pts.append(Point2(r * static_cast<float>(std::cos(a)), r * static_cast<float>(std::sin(a))));
    }
    return pts;
}

// The vertices of a path made of lines, through its transform.
QList<Point2> worldVertices(PathShape &p)
{
    QList<Point2> out;
    for (const PathVertex &v : p.verts.items)
        out.append(p.transform.map(v.pos()));
    return out;
}

// The outline of any shape as points, flattened far finer than the tolerances judged.
QList<Point2> finelyFlattened(Shape &s)
{
    std::unique_ptr<PathShape> flat(s.convertToPath(0.001, Matrix2x3::identity()));
    return flat ? worldVertices(*flat) : QList<Point2>{};
}

// Per case: the source outline ("source", closed or not), the smoothed run ("smoothed"), the
// smoothing distance "d". Prints: the largest distance from a smoothed point to the nearest
// reference sample, 1 when those samples come in order, the number of reference samples, and
// the Hausdorff distance of the smoothed run to the true circle.
const char *kSmoothScript = R"PY(
import numpy as np
from shapely.geometry import LineString, Point

for case in json.load(sys.stdin):
    src = case["source"]
    ring = LineString(src + [src[0]])
    L = ring.length
    d = case["d"]
    m = d if 3 * d <= L else L / 3
    n = int(L / m * 8 + 0.5)
    step = m / 8
    at = lambda k: ring.interpolate((k * step) % L)
    pos = np.array([[at(k).x, at(k).y] for k in range(n - 8, 2 * n)])
    # Sample i averages the walk's positions n - 8 + i .. n - 1 + i steps from the start.
    reference = np.array([pos[i:i + 8].mean(axis=0) for i in range(n)])
    out = np.array(case["smoothed"])
    gaps = np.hypot(out[:, None, 0] - reference[None, :, 0], out[:, None, 1] - reference[None, :, 1])
    nearest = gaps.argmin(axis=1)
    worst = gaps.min(axis=1).max()
    ordered = 1 if np.all(np.diff(nearest) > 0) else 0
    smooth_ring = LineString(case["smoothed"] + [case["smoothed"][0]])
    circle = Point(0, 0).buffer(case["radius"], 2048).exterior
    print(worst, ordered, n, boundary_distance(smooth_ring, circle, 0.02))
)PY";

// Per case: "a" and "b" point lists and whether they close; prints their Hausdorff distance.
const char *kFitScript = R"PY(
from shapely.geometry import LineString

for case in json.load(sys.stdin):
    a, b = case["a"], case["b"]
    if case["closed"]:
        a, b = a + [a[0]], b + [b[0]]
    print(boundary_distance(LineString(a), LineString(b), 0.01))
)PY";

} // namespace

TEST(OptimizeShapesOracle, SmoothedCircleMatchesAnOutsideResampling)
{
    QJsonArray cases;
    std::vector<QList<Point2>> smoothedRuns;
    for (float distance : {0.5f, 1.0f, 2.0f}) {
        Scene scene;
        const QList<Point2> source = noisyCircle(116);
        scene.add(fixtures::polyline(source, true));
        OptimizeShapes optimize(scene.shapes);
        ASSERT_TRUE(optimize.run(distance, -1.0f, -1.0f));
        ASSERT_EQ(optimize.smoothed.size(), 1);
        auto *run = static_cast<PathShape *>(optimize.smoothed.first());
        EXPECT_EQ(run->prims.items.last().p1, 0) << "the smoothed circle stays closed";
        cases.append(QJsonObject{{"source", testsupport::pointsJson(source)},
                                 {"smoothed", testsupport::pointsJson(worldVertices(*run))},
                                 {"d", distance},
                                 {"radius", kRadius}});
        smoothedRuns.push_back(worldVertices(*run));
    }
    const testsupport::ShapelyRows rows = testsupport::runShapely(kSmoothScript, cases);
    ASSERT_TRUE(rows.error.isEmpty()) << rows.error.constData();
    ASSERT_EQ(rows.rows.size(), cases.size());
    for (qsizetype i = 0; i < rows.rows.size(); ++i) {
        SCOPED_TRACE(cases[i].toObject()["d"].toDouble());
        const QList<double> &r = rows.rows[i];
        ASSERT_EQ(r.size(), 4);
        EXPECT_LT(r[0], 1e-3) << "a smoothed point away from every reference sample";
        EXPECT_EQ(r[1], 1.0) << "smoothed points out of the samples' order";
        // The collinear drop only removes points: never more than the reference has.
        EXPECT_LE(double(smoothedRuns[size_t(i)].size()), r[2]);
        EXPECT_GT(double(smoothedRuns[size_t(i)].size()), 0.5 * r[2]);
        EXPECT_LT(r[3], 0.15) << "the smoothed circle strays from the true one";
    }
}

TEST(OptimizeShapesOracle, FittedShapesStayWithinTheirTolerances)
{
    constexpr float kArcTolerance = 0.05f;
    constexpr float kLineTolerance = 0.05f;
    Scene scene;
    scene.add(fixtures::polyline(noisyCircle(7), true));
    QList<Point2> ellipse;
    for (int i = 0; i < 300; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 300;
        ellipse.append(Point2(60 + 30 * static_cast<float>(std::cos(a)), 15 * static_cast<float>(std::sin(a))));
    }
    scene.add(fixtures::polyline(ellipse, true));
    // An open wave, moved and scaled: the fit works on the baked outline.
    QList<Point2> wave;
    for (int i = 0; i <= 400; ++i)
        wave.append(Point2(i * 0.1f, 4.0f * static_cast<float>(std::sin(i * 0.05))));
    auto moved = fixtures::polyline(wave, false);
    Matrix2x3 m = Matrix2x3::fromScale(1.5f);
    m.dy = 40;
    moved->setTransform(m);
    scene.add(std::move(moved));
    // A star's sharp corners, which neither fit may round off.
    QList<Point2> star;
    for (int i = 0; i < 10; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 10;
        const float r = i % 2 ? 4.0f : 10.0f;
        star.append(Point2(120 + r * static_cast<float>(std::cos(a)), r * static_cast<float>(std::sin(a))));
    }
    scene.add(fixtures::polyline(star, true));

    std::vector<QList<Point2>> sources;
    std::vector<bool> closed;
    for (Shape *s : std::as_const(scene.shapes)) {
        sources.push_back(finelyFlattened(*s));
        closed.push_back(s->isClosed());
    }
    OptimizeShapes optimize(scene.shapes);
    ASSERT_TRUE(optimize.run(0.0f, kArcTolerance, kLineTolerance));
    ASSERT_EQ(optimize.results.size(), scene.shapes.size());

    QJsonArray cases;
    int curves = 0;
    for (qsizetype i = 0; i < optimize.results.size(); ++i) {
        auto *result = static_cast<PathShape *>(optimize.results[i]);
        for (const PathPrimitive &p : result->prims.items)
            curves += p.isCubic();
        cases.append(QJsonObject{{"a", testsupport::pointsJson(sources[size_t(i)])},
                                 {"b", testsupport::pointsJson(finelyFlattened(*result))},
                                 {"closed", bool(closed[size_t(i)])}});
    }
    EXPECT_GT(curves, 0) << "the arc fit found no arcs";
    const testsupport::ShapelyRows rows = testsupport::runShapely(kFitScript, cases);
    ASSERT_TRUE(rows.error.isEmpty()) << rows.error.constData();
    ASSERT_EQ(rows.rows.size(), cases.size());
    const double bound = kArcTolerance + kLineTolerance + DocumentPrefs::outputTolerance() * 0.5;
    for (qsizetype i = 0; i < rows.rows.size(); ++i)
        EXPECT_LT(rows.rows[i][0], bound) << "shape " << i;
}
