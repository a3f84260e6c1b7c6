#include "core/geometry/CubicBezier.h"
#include "document/CutSetting.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathConversion.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using fixtures::polyline;

std::unique_ptr<PathShape> square(float x0, float y0, float x1, float y1)
{
    return polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
}

Point2 startOf(const PathShape &p, int prim) { return p.vertexPos(p.prims.at(prim).p0); }
Point2 endOf(const PathShape &p, int prim) { return p.vertexPos(p.prims.at(prim).p1); }

void expectNear(Point2 got, Point2 want, float tol = 1e-4f)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// A barcode stand-in: any shape of the barcode kind is cut as its bounds.
class FakeBarcode : public RectShape
{
public:
    int kind() const override { return ShapeKind::BarCode; }
};

} // namespace

TEST(PathConversion, EllipseBecomesFlattenedLinesCarryingItsPowerScale)
{
    CutSetting layer;
    EllipseShape ellipse;
    ellipse.cutSetting = &layer;
    ellipse.halfWidth = 10;
    ellipse.halfHeight = 5;
    ellipse.powerScale = 0.5f;
    ellipse.cutOrder = 7;
    ellipse.setTransform(Matrix2x3::fromTranslation({3, 4}));
    const int convertedBefore = Shape::liveConvertedCount;

    std::unique_ptr<PathShape> path(ellipse.convertForOutput(0.05));
    ASSERT_TRUE(path);
    EXPECT_EQ(Shape::liveConvertedCount, convertedBefore + 1);
    EXPECT_TRUE(path->isConvertedCopy());
    EXPECT_TRUE(path->hasOnlyLines());
    EXPECT_TRUE(path->transform.isIdentity());
    EXPECT_EQ(path->powerScale, 1.0f);
    EXPECT_EQ(path->cutSetting, &layer);
    EXPECT_EQ(path->cutOrder, 7);
    EXPECT_TRUE(path->isClosed());
    EXPECT_GT(path->primCount(), 16);
    for (const PathVertex &v : std::as_const(path->verts.items)) {
        EXPECT_EQ(v.c0(), Point2(0.5f, 0));
        EXPECT_EQ(v.c1(), Point2(0.5f, 0));
        const float dx = (v.vx - 3) / 10, dy = (v.vy - 4) / 5;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0f, 0.01f);
    }
    // Chords lie inside the curve, by no more than the tolerance.
    for (int i = 0; i < path->primCount(); ++i) {
        const Point2 m = (startOf(*path, i) + endOf(*path, i)) * 0.5f;
        const float dx = (m.x - 3) / 10, dy = (m.y - 4) / 5;
        EXPECT_GT(std::sqrt(dx * dx + dy * dy), 1.0f - 0.05f / 5);
    }
    path.reset();
    EXPECT_EQ(Shape::liveConvertedCount, convertedBefore);
}

TEST(PathConversion, ConvertedPathMapsTabsAndStartVertex)
{
    auto source = polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    source->StartV = 1;
    source->tabs1 = {{5, 0}};
    source->setTransform(Matrix2x3::fromTranslation({1, 2}));
    std::unique_ptr<PathShape> path(source->convertToPath(0.05, Matrix2x3::fromScale(2)));
    ASSERT_TRUE(path);
    ASSERT_EQ(path->tabs1.size(), 1);
    expectNear(path->tabs1[0], {12, 4});
    ASSERT_GE(path->StartV, 0);
    expectNear(path->vertexPos(path->StartV), {22, 4});
}

TEST(PathConversion, BarcodeIsCutAsItsBoundingRectangle)
{
    CutSetting layer;
    FakeBarcode code;
    code.cutSetting = &layer;
    code.halfWidth = 6;
    code.halfHeight = 2;
    code.cornerRadius = 1; // rounded corners would give curves; the bounds do not
    code.powerScale = 0.8f;
    code.setTransform(Matrix2x3(0, 1, -1, 0, 20, 30)); // a quarter turn: 4 wide, 12 high
    std::unique_ptr<PathShape> path(code.convertForOutput(0.05));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->cutSetting, &layer);
    EXPECT_EQ(path->verts.at(0).c0(), Point2(0.8f, 0));
    ASSERT_EQ(path->primCount(), 4);
    EXPECT_TRUE(path->isClosed());
    const Rect2 b = path->bounds();
    EXPECT_NEAR(b.x, 18, 1e-3f);
    EXPECT_NEAR(b.y, 24, 1e-3f);
    EXPECT_NEAR(b.width, 4, 1e-3f);
    EXPECT_NEAR(b.height, 12, 1e-3f);
}

TEST(PathConversion, AppendSubpathsGivesOnePathPerRun)
{
    auto twoSquares = square(0, 0, 1, 1);
    twoSquares->appendPath(*square(5, 0, 6, 1));
    auto open = polyline({{0, 0}, {1, 0}, {1, 1}, {2, 1}}, false);
    auto group = std::make_unique<GroupShape>();
    group->addChild(square(0, 0, 1, 1).release(), false);
    group->addChild(polyline({{3, 3}, {4, 4}}, false).release(), false);

    struct Case
    {
        const char *name;
        Shape *shape;
        int paths;
        int primsEach;
    };
    const Case cases[] = {
        {"two separate squares", twoSquares.get(), 2, 4},
        {"an open polyline", open.get(), 1, 3},
        {"a group of a square and a line", group.get(), 2, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Shape *> out;
        out.append(nullptr); // what the list held before stays
        c.shape->appendSubpaths(out, 0.05);
        ASSERT_EQ(out.size(), c.paths + 1);
        EXPECT_EQ(out[0], nullptr);
        for (qsizetype i = 1; i < out.size(); ++i) {
            auto *p = static_cast<PathShape *>(out[i]);
            ASSERT_EQ(p->kind(), ShapeKind::Path);
            if (c.primsEach > 0) {
                EXPECT_EQ(p->primCount(), c.primsEach);
            }
        }
        if (c.shape == twoSquares.get()) {
            EXPECT_TRUE(out[1]->isClosed());
            EXPECT_TRUE(out[2]->isClosed());
        }
        qDeleteAll(out);
    }
}

TEST(PathConversion, ToPathsKeepsGroupsAsGroups)
{
    auto group = std::make_unique<GroupShape>();
    group->setTransform(Matrix2x3::fromTranslation({10, 0}));
    group->addChild(square(0, 0, 1, 1).release(), false);
    auto *ellipse = new EllipseShape;
    ellipse->halfWidth = ellipse->halfHeight = 2;
    group->addChild(ellipse, false);

    std::unique_ptr<Shape> converted(group->toPaths(0.05));
    ASSERT_TRUE(converted);
    ASSERT_EQ(converted->kind(), ShapeKind::Group);
    EXPECT_TRUE(converted->isConvertedCopy());
    auto *g = static_cast<GroupShape *>(converted.get());
    ASSERT_EQ(g->countShapes(), 2);
    for (Shape *c = g->firstChild(); c; c = c->nextShape()) {
        EXPECT_EQ(c->kind(), ShapeKind::Path);
        EXPECT_EQ(c->parent, g);
    }
    // Document coordinates: the group's move is in the vertices.
    expectNear(static_cast<PathShape *>(g->firstChild())->vertexPos(0), {10, 0});
}

TEST(PathConversion, NearestStartPrimitivePrefersTheFirstOfEqualDistances)
{
    auto path = polyline({{0, 0}, {2, 0}, {4, 0}}, false);
    EXPECT_EQ(path->nearestStartPrimitive({1, 0}), 0);
    EXPECT_EQ(path->nearestStartPrimitive({1.5f, 1}), 1);
    EXPECT_EQ(PathShape().nearestStartPrimitive({0, 0}), 0);
}

TEST(PathConversion, LeadInsAndOuts)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<PathShape> path;
        float angle;
        int style;
        Point2 start; // where the path starts after the lead-in
        Point2 end;   // where it ends after the lead-out
        int added;    // primitives added by both leads
    };
    Case cases[] = {
        {"straight, angle 0", polyline({{0, 0}, {10, 0}}, false), 0, LeadStyle::Straight, {-5, 0}, {15, 0}, 2},
        // Straight, yet still turned by the small angle (5 sin 0.05 degrees).
        {"arc below 0.1 degrees is straight", polyline({{0, 0}, {10, 0}}, false), 0.05f, LeadStyle::Arc,
         {-5, -0.0043633f}, {15, -0.0043633f}, 2},
        // No enclosed area counts as counter-clockwise: the angle turns to the -y side.
        {"straight, 90 degrees, open", polyline({{0, 0}, {10, 0}}, false), 90, LeadStyle::Straight, {0, -5},
         {10, -5}, 2},
        // Counter-clockwise and clockwise outlines both get their leads from outside.
        {"straight, 90 degrees, counter-clockwise", square(0, 0, 10, 10), 90, LeadStyle::Straight, {0, -5},
         {-5, 0}, 2},
        {"straight, 90 degrees, clockwise", polyline({{0, 10}, {10, 10}, {10, 0}, {0, 0}}, true), 90,
         LeadStyle::Straight, {0, 15}, {-5, 10}, 2},
        {"unknown style adds nothing", polyline({{0, 0}, {10, 0}}, false), 30, 2, {0, 0}, {10, 0}, 0},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathShape &p = *c.path;
        const int before = p.primCount();
        p.addLeadInOut(true, true, 5, c.angle, c.style);
        ASSERT_EQ(p.primCount(), before + c.added);
        expectNear(startOf(p, 0), c.start);
        expectNear(endOf(p, p.primCount() - 1), c.end);
        // The leads join the old first and last primitives.
        if (c.added > 0) {
            EXPECT_EQ(p.prims.at(0).p1, p.prims.at(1).p0);
            EXPECT_EQ(p.prims.at(p.primCount() - 2).p1, p.prims.at(p.primCount() - 1).p0);
        }
    }
}

TEST(PathConversion, ArcLeadsAreTangentQuarterCircles)
{
    auto p = polyline({{0, 0}, {10, 0}}, false);
    p->addLeadInOut(true, false, 5, 90, LeadStyle::Arc);
    const float r = 5 / 1.5707964f;
    ASSERT_GT(p->primCount(), 3);
    const int lead = p->primCount() - 1;
    // Starts a quarter turn away, below, and runs along a circle into the first segment.
    expectNear(startOf(*p, 0), {-r, -r}, 1e-3f);
    EXPECT_EQ(endOf(*p, lead - 1), Point2(0, 0));
    EXPECT_EQ(p->prims.at(lead).p0, p->prims.at(lead - 1).p1);
    float length = 0;
    for (int i = 0; i < lead; ++i) {
        expectNear({(startOf(*p, i) - Point2(0, -r)).length(), 0}, {r, 0}, 0.06f);
        length += (endOf(*p, i) - startOf(*p, i)).length();
    }
    EXPECT_NEAR(length, 5, 0.05f);
    const Point2 arrive = (endOf(*p, lead - 1) - startOf(*p, lead - 1)).normalized();
    EXPECT_GT(arrive.x, 0.95f); // arrives heading along +x

    // Half a turn takes more than one cubic; all of it is flattened.
    auto half = polyline({{0, 0}, {10, 0}}, false);
    half->addLeadInOut(true, false, 5, 180, LeadStyle::Arc);
    const float rh = 5 / 3.1415927f;
    expectNear(startOf(*half, 0), {0, -2 * rh}, 1e-3f);
    float halfLength = 0;
    for (int i = 0; i + 1 < half->primCount(); ++i)
        halfLength += (endOf(*half, i) - startOf(*half, i)).length();
    EXPECT_NEAR(halfLength, 5, 0.05f);

    auto q = polyline({{0, 0}, {10, 0}}, false);
    q->addLeadInOut(false, true, 5, 90, LeadStyle::Arc);
    expectNear(endOf(*q, q->primCount() - 1), {10 + r, -r}, 1e-3f);
    EXPECT_EQ(q->prims.at(1).p0, q->prims.at(0).p1);
}

TEST(PathConversion, SplitByShapeSeparatesInsideAndOutside)
{
    auto cutter = square(-5, -5, 5, 5);
    auto line = polyline({{-10, 0}, {10, 0}}, false);
    Shape *inside = nullptr;
    Shape *outside = nullptr;
    ASSERT_TRUE(line->splitByShape(cutter.get(), &inside, &outside));
    ASSERT_TRUE(inside && outside);
    EXPECT_NE(inside, line.get());
    EXPECT_NE(outside, line.get());
    auto *in = static_cast<PathShape *>(inside);
    auto *out = static_cast<PathShape *>(outside);
    ASSERT_EQ(in->primCount(), 1);
    expectNear(startOf(*in, 0), {-5, 0});
    expectNear(endOf(*in, 0), {5, 0});
    ASSERT_EQ(out->primCount(), 2);
    expectNear(startOf(*out, 0), {-10, 0});
    expectNear(endOf(*out, 0), {-5, 0});
    expectNear(startOf(*out, 1), {5, 0});
    expectNear(endOf(*out, 1), {10, 0});
    // The two outer pieces do not touch: they are separate runs.
    EXPECT_NE(out->prims.at(0).p1, out->prims.at(1).p0);
    pathconv::releaseSplitResult(line.get(), inside);
    pathconv::releaseSplitResult(line.get(), outside);
}

TEST(PathConversion, SplitByShapeAnswersTheSourceForOneSidedCases)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<PathShape> path;
        bool inside; // which side answers the source
    };
    Case cases[] = {
        {"wholly inside", polyline({{-1, 0}, {1, 0}}, false), true},
        {"far away", polyline({{20, 20}, {30, 20}}, false), false},
        {"touching the top side at one point", polyline({{-10, 10}, {0, 5}, {10, 10}}, false), false},
        {"touching a corner", polyline({{-10, 0}, {0, 10}}, false), false},
    };
    auto cutter = square(-5, -5, 5, 5);
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathShape *source = c.path.get();
        const QList<PathVertex> vertsBefore = source->verts.items;
        Shape *inside = nullptr;
        Shape *outside = nullptr;
        EXPECT_FALSE(source->splitByShape(cutter.get(), &inside, &outside));
        EXPECT_EQ(inside, c.inside ? source : nullptr);
        EXPECT_EQ(outside, c.inside ? nullptr : source);
        EXPECT_FALSE(pathconv::isSplitResultOwned(source, inside));
        EXPECT_FALSE(pathconv::isSplitResultOwned(source, outside));
        // Disposing of the answers leaves the source alive and unchanged (a freed source
        // would be caught by the address sanitiser here).
        pathconv::releaseSplitResult(source, inside);
        pathconv::releaseSplitResult(source, outside);
        EXPECT_EQ(source->verts.items, vertsBefore);
    }
}

TEST(PathConversion, SplitByShapeCutsCurvesAtTheirCrossings)
{
    auto cutter = square(-5, -5, 5, 5);
    PathShape curve;
    curve.addCurve({-10, 0}, {-3, 6}, {3, -6}, {10, 0});
    const CubicBezier original{{-10, 0}, {-3, 6}, {3, -6}, {10, 0}};
    Shape *inside = nullptr;
    Shape *outside = nullptr;
    ASSERT_TRUE(curve.splitByShape(cutter.get(), &inside, &outside));
    std::unique_ptr<Shape> ownIn(inside), ownOut(outside);
    auto *in = static_cast<PathShape *>(inside);
    auto *out = static_cast<PathShape *>(outside);
    ASSERT_EQ(in->primCount(), 1);
    ASSERT_EQ(out->primCount(), 2);
    CubicBezier piece;
    ASSERT_TRUE(in->bezierAt(0, piece));
    EXPECT_NEAR(piece.start.x, -5, 1e-3f);
    EXPECT_NEAR(piece.end.x, 5, 1e-3f);
    // The piece lies on the original curve.
    for (float t : {0.25f, 0.5f, 0.75f}) {
        float u = 0;
        EXPECT_LT(distanceToBezier(piece.pointAt(t), original.start, original.control1, original.control2,
                                   original.end, &u),
                  1e-3f);
        EXPECT_LT(std::fabs(piece.pointAt(t).x), 5.0f);
    }
    ASSERT_TRUE(out->bezierAt(1, piece));
    EXPECT_EQ(piece.end, Point2(10, 0));
}

namespace {

constexpr float kCutterRadius = 5.0f;
const Point2 kCutterCentre{1, 2};

// A circle cutter: an ellipse drawn as four cubics, moved off the origin so that its own
// transform is taken into account.
std::unique_ptr<EllipseShape> circleCutter()
{
    auto cutter = std::make_unique<EllipseShape>();
    cutter->halfWidth = cutter->halfHeight = kCutterRadius;
    cutter->setTransform(Matrix2x3::fromTranslation(kCutterCentre));
    return cutter;
}

// Where the curve crosses the exact circle of the cutter, found independently of the cutter's
// cubics: sign changes of |P(t) - centre| - r over fine steps, refined by bisection.
QList<Point2> exactCircleCrossings(const CubicBezier &c)
{
    auto f = [&](double t) {
        const double u = 1 - t;
        const double x = u * u * u * c.start.x + 3 * t * u * u * c.control1.x + 3 * t * t * u * c.control2.x
            + t * t * t * c.end.x;
        const double y = u * u * u * c.start.y + 3 * t * u * u * c.control1.y + 3 * t * t * u * c.control2.y
            + t * t * t * c.end.y;
        return std::hypot(x - kCutterCentre.x, y - kCutterCentre.y) - kCutterRadius;
    };
    constexpr int kSteps = 4000;
    QList<Point2> out;
    for (int i = 0; i < kSteps; ++i) {
        double lo = double(i) / kSteps, hi = double(i + 1) / kSteps;
        if ((f(lo) < 0) == (f(hi) < 0))
            continue;
        for (int k = 0; k < 50; ++k) {
            const double mid = (lo + hi) / 2;
            ((f(lo) < 0) == (f(mid) < 0) ? lo : hi) = mid;
        }
        out.append(c.pointAt(static_cast<float>(lo)));
    }
    return out;
}

// Distance from p to the nearest of the cutter's outline cubics, in document coordinates.
float distanceToCutterOutline(Shape &cutter, Point2 p)
{
    PathShape *outline = cutter.outlinePath();
    const Matrix2x3 w = cutter.worldTransform();
    float best = 1e30f;
    for (int i = 0; i < outline->primCount(); ++i) {
        CubicBezier c;
        EXPECT_TRUE(outline->bezierAt(i, c));
        float t = 0;
        best = std::min(best, distanceToBezier(p, w.map(c.start), w.map(c.control1), w.map(c.control2),
                                               w.map(c.end), &t));
    }
    return best;
}

// Distance from p to the curve: the nearest of fine samples, refined around it (the curves
// here turn back on themselves, where a coarse search can settle on the wrong branch).
float distanceToCurve(const CubicBezier &c, Point2 p)
{
    constexpr int kSamples = 2000;
    int best = 0;
    for (int i = 1; i <= kSamples; ++i) {
        if ((c.pointAt(float(i) / kSamples) - p).length() < (c.pointAt(float(best) / kSamples) - p).length())
            best = i;
    }
    float lo = std::max(0.0f, float(best - 1) / kSamples), hi = std::min(1.0f, float(best + 1) / kSamples);
    for (int k = 0; k < 40; ++k) {
        const float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if ((c.pointAt(m1) - p).length() < (c.pointAt(m2) - p).length())
            hi = m2;
        else
            lo = m1;
    }
    return (c.pointAt((lo + hi) / 2) - p).length();
}

// A primitive of a split result as a curve (a line as the cubic with its handles on the chord).
CubicBezier pieceCurve(const PathShape &p, int prim)
{
    CubicBezier c;
    if (p.prims.at(prim).isCubic()) {
        EXPECT_TRUE(p.bezierAt(prim, c));
        return c;
    }
    const Point2 a = startOf(p, prim), b = endOf(p, prim);
    return {a, Point2::lerp(a, b, 1.0f / 3), Point2::lerp(a, b, 2.0f / 3), b};
}

} // namespace

TEST(PathConversion, SplitByShapeCutsAtTheCrossingsWithACurvedCutter)
{
    auto lineCurve = [](Point2 a, Point2 b) {
        return CubicBezier{a, Point2::lerp(a, b, 1.0f / 3), Point2::lerp(a, b, 2.0f / 3), b};
    };
    struct Case
    {
        const char *name;
        bool cubic;
        CubicBezier source; // a line is given with its handles on the chord
        int insidePieces;
        int outsidePieces;
    };
    const Case cases[] = {
        // Both crossings fall on joints between two of the cutter's cubics, found by both.
        {"line through the cutter's joints", false, lineCurve({-9, 2}, {11, 2}), 1, 2},
        {"slanted line", false, lineCurve({-7, -4}, {9, 9}), 1, 2},
        {"line from inside out", false, lineCurve({1, 2}, {12, 5}), 1, 1},
        {"cubic crossing twice", true, {{-9, 2}, {-2, 10}, {4, -6}, {11, 2}}, 1, 2},
        {"cubic crossing four times", true, {{-8, 1}, {10, 6}, {11, 7}, {-11, -3}}, 2, 3},
        {"cubic from inside out", true, {{1, 2}, {4, 3}, {7, 6}, {11, 9}}, 1, 1},
    };
    auto cutter = circleCutter();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathShape path;
        if (c.cubic)
            path.addCurve(c.source.start, c.source.control1, c.source.control2, c.source.end);
        else
            path.addLine(c.source.start, c.source.end);
        const QList<Point2> crossings = exactCircleCrossings(c.source);
        ASSERT_EQ(crossings.size(), c.insidePieces + c.outsidePieces - 1);

        Shape *inside = nullptr;
        Shape *outside = nullptr;
        ASSERT_TRUE(path.splitByShape(cutter.get(), &inside, &outside));
        std::unique_ptr<Shape> ownIn(inside), ownOut(outside);
        ASSERT_TRUE(inside && outside);
        auto *in = static_cast<PathShape *>(inside);
        auto *out = static_cast<PathShape *>(outside);
        ASSERT_EQ(in->primCount(), c.insidePieces);
        ASSERT_EQ(out->primCount(), c.outsidePieces);

        // Each piece keeps the kind, lies on the source and on its own side of the cutter;
        // every end that is not an end of the source is a crossing.
        QList<Point2> splitPoints;
        for (const PathShape *result : {in, out}) {
            for (int i = 0; i < result->primCount(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(result->prims.at(i).isCubic(), c.cubic);
                const CubicBezier piece = pieceCurve(*result, i);
                for (float t : {0.25f, 0.5f, 0.75f})
                    EXPECT_LT(distanceToCurve(c.source, piece.pointAt(t)), 1e-3f) << t;
                const float mid = (piece.pointAt(0.5f) - kCutterCentre).length();
                if (result == in) {
                    EXPECT_LT(mid, kCutterRadius);
                } else {
                    EXPECT_GT(mid, kCutterRadius);
                }
                for (Point2 end : {piece.start, piece.end}) {
                    if ((end - c.source.start).length() > 1e-5f && (end - c.source.end).length() > 1e-5f)
                        splitPoints.append(end);
                }
            }
        }
        // Each crossing ends one piece and starts the next.
        ASSERT_EQ(splitPoints.size(), 2 * crossings.size());
        for (Point2 s : std::as_const(splitPoints)) {
            // On the cutter's own curve, and within its drawing error of the exact circle.
            EXPECT_LT(distanceToCutterOutline(*cutter, s), 2e-4f);
            float nearest = 1e30f;
            for (Point2 x : crossings)
                nearest = std::min(nearest, (s - x).length());
            EXPECT_LT(nearest, 2.5e-3f) << s.x << ", " << s.y;
        }
    }
}
