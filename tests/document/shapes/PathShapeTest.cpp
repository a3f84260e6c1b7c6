/*
 * Checks PathShape with small outlines whose results can be worked out by hand: closedness,
 * bounds, builders, baking, copying, hit tests and the digests of the pooled lists. Some tests
 * write vertex and primitive records straight into the lists through makePath, others go through
 * addLine, addCurve, addArc and addBulge, which decide for themselves when to share a vertex. Two
 * areas are held against a second implementation: bounds against a point-by-point union, digests
 * against the md5sum tool, which therefore has to be installed. The tests pass no objects to each
 * other, but the random bounds test changes the process-wide logging rules while it runs.
 */
#include "core/geometry/CubicBezier.h"
#include "core/geometry/CurveFlattening.h"
#include "document/DocumentPrefs.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QIODevice>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <functional>
#include <memory>

namespace {

using Prims = QList<PathPrimitive>;

// A path over the given vertex positions and index pairs (all lines unless cubic is set).
std::unique_ptr<PathShape> makePath(const QList<Point2> &points, const QList<std::pair<int, int>> &edges,
                                    bool cubic = false)
{
    // The records go in exactly as given: no merging of equal points and no index check. That lets
    // the tests build outlines the builders would not, such as pieces that touch by position only.
    auto path = std::make_unique<PathShape>();
    for (const Point2 &p : points)
        path->verts.append(PathVertex::at(p));
    for (const auto &[a, b] : edges)
        path->prims.append({cubic ? PathPrimitive::Cubic : PathPrimitive::Line, a, b});
    return path;
}

std::unique_ptr<PathShape> unitSquare()
{
    // Runs counter-clockwise, and the last edge returns to index 0 rather than to a second vertex
    // at (0, 0), which is what makes it closed.
    return makePath({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
}

TEST(PathShape, IsClosedByIndex)
{
    struct Case
    {
        const char *name;
        QList<Point2> points;
        QList<std::pair<int, int>> edges;
        // Applies to the whole path: every edge becomes a cubic or every edge a line.
        bool cubic;
        bool closed;
    };
    const Case cases[] = {
        {"empty", {}, {}, false, false},
        {"one line", {{0, 0}, {1, 0}}, {{0, 1}}, false, false},
        {"one line to itself", {{0, 0}}, {{0, 0}}, false, false},
        {"one cubic, two records at one position", {{2, 3}, {2, 3}}, {{0, 1}}, true, true},
        {"one cubic, open", {{2, 3}, {2, 4}}, {{0, 1}}, true, false},
        {"there and back", {{0, 0}, {1, 0}}, {{0, 1}, {1, 0}}, false, true},
        {"two pieces, touching by position only", {{0, 0}, {1, 0}, {1, 0}, {0, 0}}, {{0, 1}, {2, 3}}, false, false},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, false, true},
        {"two closed runs", {{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}, {6, 6}},
         {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}, false, true},
        {"closed run then open run", {{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}},
         {{0, 1}, {1, 2}, {2, 0}, {3, 4}}, false, false},
        {"open run then closed run", {{0, 0}, {1, 0}, {5, 5}, {6, 5}, {6, 6}},
         {{0, 1}, {2, 3}, {3, 4}, {4, 2}}, false, false},
    };
    // With several primitives, each must start at the index where the one before ended, or the run
    // so far must have returned to its own first index; the last run must return too. A single
    // primitive is different: a cubic counts as closed when its two ends share a position, a line
    // does not even with both ends on one vertex.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = makePath(c.points, c.edges, c.cubic);
        EXPECT_EQ(path->isClosed(), c.closed);
        // Asking the question must also settle the cache, so a second call need not walk the
        // primitives again.
        EXPECT_FALSE(path->hasCache(ShapeCache::closedDirty));
        EXPECT_EQ(path->isFillable(), c.closed);
        if (c.closed) {
            EXPECT_TRUE(path->hasCache(ShapeCache::subpathsClosedValue));
            EXPECT_FALSE(path->hasCache(ShapeCache::subpathsClosedDirty));
        }
    }
}

TEST(PathShape, IsClosedIsCachedUntilChanged)
{
    auto path = unitSquare();
    EXPECT_TRUE(path->isClosed());
    // The last edge was 3 to 0; now it is 3 to 2, so the run no longer returns to its start.
    path->prims[3].p1 = 2; // edits behind the cache's back are not seen...
    EXPECT_TRUE(path->isClosed());
    path->markContentChanged(); // ...until the change is marked
    EXPECT_FALSE(path->isClosed());
}

TEST(PathShape, EmptyPathHasZeroBoundsAtOrigin)
{
    PathShape path;
    // With no points there is nothing to map, so the translation must not turn the result into a
    // box at (5, 5).
    path.setTransform(Matrix2x3::fromTranslation({5, 5}));
    EXPECT_EQ(path.bounds(), Rect2(0, 0, 0, 0));
    EXPECT_FALSE(path.isClosed());
}

TEST(PathShape, BoundsHugCurvesAndControlBoundsHoldControlPoints)
{
    PathShape path;
    // Its handles reach y = 2, the curve itself only y = 1.5 (at t = 0.5).
    path.addCurve({0, 0}, {0, 2}, {2, 2}, {2, 0});
    path.setTransform(Matrix2x3::fromTranslation({10, 20}));
    const Rect2 tight = path.bounds();
    EXPECT_EQ(tight.x, 10);
    EXPECT_EQ(tight.y, 20);
    EXPECT_NEAR(tight.width, 2, 1e-4);
    EXPECT_NEAR(tight.height, 1.5, 0.05);
    // The limits are uneven on purpose. Chords of a flattened curve may miss the peak and leave
    // the box slightly low, but they cannot rise above the curve, so only float rounding is
    // allowed on the upper side.
    EXPECT_LE(tight.height, 1.5f + 1e-4f);
    EXPECT_EQ(path.controlBounds(), Rect2(10, 20, 2, 2));

    // Handles inside the box of the ends: no flattening, tight and control bounds agree.
    PathShape flat;
    flat.addCurve({0, 0}, {1, 0.5f}, {2, 0.5f}, {3, 1});
    EXPECT_EQ(flat.bounds(), Rect2(0, 0, 3, 1));
    EXPECT_EQ(flat.controlBounds(), Rect2(0, 0, 3, 1));
}

// The bounds as they were measured before the far edges were kept beside the box and mapped
// ends reused: every point through Rect2::uniteWithPoint, every end mapped on its own.
void referenceBounds(PathShape &path, Rect2 &tightOut, Rect2 &controlOut)
{
    const Matrix2x3 w = path.worldTransform();
    const float tol = DocumentPrefs::outputTolerance();
    const PooledVertexList &verts = path.verts;
    // The first vertex seeds the box whether or not a primitive uses it. The origin of an empty
    // path is left unmapped.
    Rect2 tight = verts.isEmpty() ? Rect2::atPoint({0.0f, 0.0f}) : Rect2::atPoint(w.map(verts.at(0).pos()));
    Rect2 control = tight;
    QList<Point2> flat;
    for (const PathPrimitive &p : std::as_const(path.prims.items)) {
        const PathVertex &s = verts.at(p.p0);
        const PathVertex &e = verts.at(p.p1);
        const Point2 a = w.map(s.pos());
        const Point2 b = w.map(e.pos());
        // The order of the unions is part of the reference. Rect2 keeps a width and height, so
        // each growth rounds, and the same points in another order can give other bits.
        tight.uniteWithPoint(a);
        tight.uniteWithPoint(b);
        control.uniteWithPoint(a);
        control.uniteWithPoint(b);
        if (!p.isCubic())
            continue;
        const Point2 c0 = w.map(s.c0());
        const Point2 c1 = w.map(e.c1());
        control.uniteWithPoint(c0);
        control.uniteWithPoint(c1);
        // A cubic lies in the convex hull of its four points. The ends are already in the box, so
        // if both handles are too, the curve cannot widen it and need not be flattened. The box
        // tested is the one grown so far, so earlier primitives affect the choice.
        if (!tight.containsPoint(c0) || !tight.containsPoint(c1)) {
            flat.clear();
            flattenBezier(a, c0, c1, b, tol, flat);
            for (const Point2 &q : flat)
                tight.uniteWithPoint(q);
        }
    }
    tightOut = tight;
    controlOut = control;
}

bool sameBits(const Rect2 &a, const Rect2 &b)
{
    // Stricter than comparing numbers: 0.0 and -0.0 count as different here.
    return std::memcmp(&a, &b, sizeof(Rect2)) == 0;
}

std::string describe(const Rect2 &r)
{
    char text[128];
    // Nine significant digits are enough to tell any two floats apart, so a difference in the last
    // bit shows in the failure message.
    std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g, %.9g)", double(r.x), double(r.y), double(r.width),
                  double(r.height));
    return text;
}

// Bounds are compared bit for bit with the reference over paths whose boxes round on every
// growth: far-off and tiny coordinates mixed, rotated and mirrored transforms, contours that
// run on from the primitive before and ones that jump, curves that bulge out of their ends.
TEST(PathShape, BoundsAreTheSameFloatsAsPointByPointUnion)
{
    // Curves a thousand kilometres long flatten to the depth limit millions of times, and each
    // time the flattening says so at debug level: ten million lines, most of this test's time.
    QLoggingCategory::setFilterRules(QStringLiteral("kerfora.geometry.debug=false"));
    struct Restore
    {
        // Runs on every way out of the test, so the muted category does not carry over into the
        // tests that follow.
        ~Restore() { QLoggingCategory::setFilterRules(QString()); }
    } restore;
    // The fixed seed makes a failing round repeatable. Adding, removing or reordering a draw
    // changes every path after it.
    QRandomGenerator random(20261229);
    const auto coordinate = [&](float scale) {
        return float((random.generateDouble() * 2.0 - 1.0) * scale);
    };
    const float scales[] = {1e-3f, 1.0f, 3.7f, 1e4f, 1e7f};
    // Scale repeats every 5 rounds, the y offset every 3 and mirroring every 2, so 30 rounds go
    // through each combination once and 400 rounds meet each at least 13 times.
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        PathShape path;
        const float scale = scales[round % 5];
        const int count = 2 + int(random.bounded(40));
        for (int i = 0; i < count; ++i) {
            // The offset is 0, 1e5 or 2e5. Floats near 1e5 are about 0.008 apart, so at scale 1e-3
            // the random part of y is lost entirely, as in round 10. Braces evaluate left to
            // right, which keeps the order of the two draws fixed.
            PathVertex v = PathVertex::at({coordinate(scale), coordinate(scale) + 1e5f * float(round % 3)});
            // Handles reach twice as far as the vertices and do not get the y offset, so in offset
            // rounds they can lie far outside the box of the ends and force flattening.
            v.setC0({coordinate(scale * 2.0f), coordinate(scale * 2.0f)});
            v.setC1({coordinate(scale * 2.0f), coordinate(scale * 2.0f)});
            path.verts.append(v);
        }
        int from = 0;
        for (int i = 0; i < count + 5; ++i) {
            // Mostly on from the last end, sometimes a jump, sometimes back to the start.
            const quint32 pick = random.bounded(10);
            if (pick == 0)
                from = int(random.bounded(count));
            // The end may equal the start, so lines of no length and curves that return to their
            // own vertex occur as well.
            const int to = pick == 1 ? 0 : int(random.bounded(count));
            // bounded(3) yields 0, 1 or 2, so about two primitives in three are cubic.
            path.prims.append({random.bounded(3) ? PathPrimitive::Cubic : PathPrimitive::Line, from, to});
            from = to;
        }
        Matrix2x3 m;
        m.fromRotation(float(random.generateDouble() * 6.3));
        // The negative x factor in odd rounds mirrors the path, which swaps the edges that supply
        // the minimum and maximum.
        m.scaleByPoint({round % 2 ? -1.3f : 0.7f, 1.1f});
        m.setTranslation({coordinate(scale * 10.0f), coordinate(scale * 10.0f)});
        path.setTransform(m);
        Rect2 tight, control;
        referenceBounds(path, tight, control);
        const Rect2 bounds = path.bounds();
        EXPECT_TRUE(sameBits(bounds, tight)) << describe(bounds) << " instead of " << describe(tight);
        const Rect2 controlBounds = path.controlBounds();
        EXPECT_TRUE(sameBits(controlBounds, control)) << describe(controlBounds) << " instead of " << describe(control);
    }
}

TEST(PathShape, LineBuilderReusesTheLastVertex)
{
    PathShape path;
    // A line of no length must leave nothing behind, not even its start vertex.
    path.addLine({1, 1}, {1, 1});
    EXPECT_EQ(path.vertCount(), 0);
    path.addLine({0, 0}, {1, 0});
    path.addLine({1, 0}, {1, 1});
    EXPECT_EQ(path.vertCount(), 3);
    EXPECT_EQ(path.prims.items, Prims({{0, 0, 1}, {0, 1, 2}}));
    path.addLine({5, 5}, {6, 6}); // not continuing: a new start vertex
    EXPECT_EQ(path.vertCount(), 5);
    EXPECT_TRUE(path.hasOnlyLines());
    // Vertex 1 ends the first line and starts the second; vertex 3 only starts the separate line.
    EXPECT_EQ(path.vertexUseCount(1), 2);
    EXPECT_EQ(path.vertexUseCount(3), 1);
}

TEST(PathShape, CurveAfterCurveStartsANewVertex)
{
    PathShape path;
    path.addCurve({0, 0}, {0, 1}, {1, 1}, {1, 0});
    path.addCurve({1, 0}, {1, -1}, {2, -1}, {2, 0});
    // A vertex has room for both handles, yet two joined curves do not share one: the joint at (1,
    // 0) is stored as vertices 1 and 2. By index the two curves are therefore not connected.
    EXPECT_EQ(path.vertCount(), 4);
    EXPECT_EQ(path.prims.items, Prims({{1, 0, 1}, {1, 2, 3}}));
    EXPECT_FALSE(path.hasOnlyLines());
    CubicBezier c;
    ASSERT_TRUE(path.bezierAt(1, c));
    EXPECT_EQ(c, (CubicBezier{{1, 0}, {1, -1}, {2, -1}, {2, 0}}));

    // A curve after a line takes over the line's end vertex.
    PathShape mixed;
    mixed.addLine({0, 0}, {1, 0});
    mixed.addCurve({1, 0}, {2, 0}, {2, 1}, {2, 2});
    EXPECT_EQ(mixed.vertCount(), 3);
    // The shared vertex came from a line, so its outgoing handle was free to take the curve's
    // first control point.
    EXPECT_EQ(mixed.verts.at(1).c0(), Point2(2, 0));
    // The marker values show that a refused call, here on a line, leaves the output argument as it
    // was.
    CubicBezier untouched{{9, 9}, {9, 9}, {9, 9}, {9, 9}};
    EXPECT_FALSE(mixed.bezierAt(0, untouched));
    EXPECT_EQ(untouched.start, Point2(9, 9));
}

TEST(PathShape, ArcWithEqualAnglesSweepsAFullTurn)
{
    PathShape path;
    const Point2 from(1, 0);
    // The end is a hair away from the start because an arc with coinciding ends adds nothing, as
    // checked below. Only the equal angles ask for the full turn.
    const Point2 to(std::cos(0.001f), std::sin(0.001f));
    path.addArc(from, to, {0, 0}, 1.0f, 0.0f, 0.0f, false);
    ASSERT_EQ(path.primCount(), 4);
    // The outer ends must be the exact points passed in, not points recomputed from centre, radius
    // and angle, or neighbouring primitives would no longer meet them.
    EXPECT_EQ(path.vertexPos(path.prims.at(0).p0), from);
    EXPECT_EQ(path.vertexPos(path.prims.at(3).p1), to);
    // Counter-clockwise: the second piece ends at the far side of the circle.
    const Point2 half = path.vertexPos(path.prims.at(1).p1);
    EXPECT_NEAR(half.x, -1, 1e-5);
    EXPECT_NEAR(half.y, 0, 1e-5);
    EXPECT_NEAR(path.length(), 2 * M_PI, 5e-3); // four cubic quarters run slightly outside the circle

    PathShape same;
    // The angles differ here, but equal end points win and no primitive is added.
    same.addArc(from, from, {0, 0}, 1.0f, 0.0f, 1.0f, false);
    EXPECT_EQ(same.primCount(), 0);
}

TEST(PathShape, BulgeSideFollowsTheSignOfTheHeight)
{
    struct Case
    {
        float height;
        float minY, maxY;
    };
    // The chord runs towards +x, so a positive height bulges to the right of the direction of
    // travel, which is down: height 1 spans y from -1 to 0.
    const Case cases[] = {{1.0f, -1.0f, 0.0f}, {-1.0f, 0.0f, 1.0f}, {-0.5f, 0.0f, 0.5f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        PathShape path;
        path.addBulge({0, 0}, {2, 0}, c.height);
        const Rect2 b = path.bounds();
        EXPECT_NEAR(b.y, c.minY, 0.01);
        EXPECT_NEAR(b.top(), c.maxY, 0.01);
    }
    PathShape flat;
    // Without height there is no arc to build, so a plain line is added instead.
    flat.addBulge({0, 0}, {2, 0}, 0.0f);
    EXPECT_TRUE(flat.hasOnlyLines());
    EXPECT_EQ(flat.primCount(), 1);
}

TEST(PathShape, BakeTransformModes)
{
    auto path = makePath({{1, 1}, {2, 1}}, {{0, 1}});
    path->setTransform(Matrix2x3::fromTranslation({10, 0}));
    // Mode 1 leaves a pure translation in the transform; mode 0 writes it into the vertices as
    // well.
    path->bakeTransform(1);
    EXPECT_EQ(path->vertexPos(0), Point2(1, 1));
    EXPECT_EQ(path->transform, Matrix2x3::fromTranslation({10, 0}));

    path->bakeTransform(0);
    EXPECT_EQ(path->vertexPos(0), Point2(11, 1));
    // The handle started as (1, 0), so the shift by (10, 0) gives (11, 0).
    EXPECT_EQ(path->verts.at(0).c0(), Point2(11, 0)); // unused control points move too
    EXPECT_TRUE(path->transform.isIdentity());
    EXPECT_EQ(path->bounds(), Rect2(11, 1, 1, 0));

    path->setTransform(Matrix2x3::fromScale(2));
    path->bakeTransform(1);
    // Mode 1 does bake a scale. Vertex 1 went from (2, 1) to (12, 1) in the earlier bake and
    // doubles to (24, 2) now.
    EXPECT_EQ(path->vertexPos(1), Point2(24, 2));
}

TEST(PathShape, AppendAndInsertRenumber)
{
    auto a = makePath({{0, 0}, {1, 0}}, {{0, 1}});
    auto b = makePath({{5, 5}, {6, 5}, {6, 6}}, {{0, 1}, {1, 2}});
    a->StartV = 1;
    // Appended indices move up by the vertex count before the call: with 2 vertices present, edge
    // 0 to 1 becomes 2 to 3.
    a->appendPath(*b);
    EXPECT_EQ(a->vertCount(), 5);
    EXPECT_EQ(a->prims.items, Prims({{0, 0, 1}, {0, 2, 3}, {0, 3, 4}}));
    EXPECT_EQ(a->StartV, 1);

    // Source and target are the same lists, so the counts have to be those from before the growth.
    // Edge 3 to 4 shifted by 5 gives 8 to 9.
    a->appendPath(*a);
    EXPECT_EQ(a->vertCount(), 10);
    EXPECT_EQ(a->prims.at(5), (PathPrimitive{0, 8, 9}));

    auto c = makePath({{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 2}});
    // Indices at or above the insertion point move up by one: 0 to 1 becomes 0 to 2, and 1 to 2
    // becomes 2 to 3. No primitive uses the new vertex yet.
    c->insertVertex(PathVertex::at({7, 7}), 1);
    EXPECT_EQ(c->prims.items, Prims({{0, 0, 2}, {0, 2, 3}}));
    EXPECT_EQ(c->vertexPos(1), Point2(7, 7));
}

TEST(PathShape, ValidIndicesCheck)
{
    auto path = makePath({{0, 0}, {1, 0}}, {{0, 1}});
    EXPECT_TRUE(path->hasValidIndices());
    // Two vertices exist, so index 2 is the first one out of range.
    path->prims.append({0, 1, 2});
    EXPECT_FALSE(path->hasValidIndices());
    path->prims[1].p1 = -1;
    EXPECT_FALSE(path->hasValidIndices());
}

class RecordingObserver : public CloneObserver
{
public:
    void shapeCloned(Shape *copy, Shape *source) override { pairs.append(std::make_pair(copy, source)); }
    // Copy first, source second. The pointers are not owned, so they are only good while both
    // shapes live.
    QList<std::pair<Shape *, Shape *>> pairs;
};

TEST(PathShape, CloneSharesListsAndCopiesPlannerState)
{
    auto path = unitSquare();
    path->StartV = 2;
    path->Direction = 1;
    path->plannerFlags = 0x0F;
    path->scanAngle = 30;
    path->plannerIndex = 7;
    path->tabPiece = 1;
    path->plannerData = 99;
    path->setState(ShapeState::selected, true);

    RecordingObserver obs;
    // The caller owns the clone, hence the immediate wrap. The observer passed in is told of the
    // pair.
    std::unique_ptr<PathShape> copy(static_cast<PathShape *>(path->clone(&obs)));
    ASSERT_EQ(obs.pairs.size(), 1);
    EXPECT_EQ(obs.pairs[0].first, copy.get());
    EXPECT_EQ(obs.pairs[0].second, path.get());
    // Cloning copies no records: both paths refer to the same list storage until one of them
    // writes.
    EXPECT_TRUE(copy->prims.sharesStorageWith(path->prims));
    EXPECT_TRUE(copy->verts.sharesStorageWith(path->verts));
    EXPECT_EQ(copy->StartV, 2);
    EXPECT_EQ(copy->Direction, 1);
    // 0x0F loses the bit 0x02 and becomes 0x0D. The tab mark, plannerData and the selection are
    // reset too, while the other planner fields carry over.
    EXPECT_EQ(copy->plannerFlags, 0x0D);
    EXPECT_EQ(copy->scanAngle, 30);
    EXPECT_EQ(copy->plannerIndex, 7);
    EXPECT_EQ(copy->tabPiece, 0);
    EXPECT_EQ(copy->plannerData, 0u);
    EXPECT_FALSE(copy->isSelected());

    // Write access through the index operator has to detach the copy's list first, or the
    // original's vertex would move along.
    copy->verts[0].vx = 5; // copy on write
    EXPECT_EQ(path->vertexPos(0), Point2(0, 0));
}

// Every planner mark but the offset-fill one survives a copy: that bit belongs to the one path
// the offset-fill stage makes. A new path starts with the lowest three bits clear.
TEST(PathShape, CopiesKeepEveryPlannerMarkButOffsetFill)
{
    constexpr uint8_t kAll = PathShape::rasterScanOutput | PathShape::isOffsetFill
        | PathShape::oddNestingDepth | PathShape::secondTreeMark;
    constexpr uint8_t kKept = kAll & ~PathShape::isOffsetFill;
    EXPECT_EQ(PathShape().plannerFlags & (PathShape::rasterScanOutput | PathShape::isOffsetFill
                                          | PathShape::oddNestingDepth), 0);

    // Each function returns a new path that the caller must delete; the loop hands it to a
    // unique_ptr.
    struct Case { const char *name; std::function<PathShape *(PathShape &)> copy; };
    const Case cases[] = {
        {"clone", [](PathShape &p) { return static_cast<PathShape *>(p.clone(nullptr)); }},
        {"tab gaps", [](PathShape &p) { return p.withTabGaps(0.1f, 0.0f, 0.0f); }},
        {"perforated", [](PathShape &p) { return p.perforated(0.2f, 0.1f, 0.2f); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = unitSquare();
        path->plannerFlags = kAll;
        std::unique_ptr<PathShape> copy(c.copy(*path));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->plannerFlags, kKept);
    }
}

TEST(PathShape, HitTestAndRectangleTest)
{
    // Declared before the path that will point to it, so it is destroyed after that path.
    CutSetting hidden;
    hidden.hide = true;
    PathShape path;
    path.addLine({0, 0}, {10, 0});
    path.addCurve({10, 0}, {14, 0}, {14, 10}, {10, 10});

    struct Case
    {
        const char *name;
        Point2 p;
        bool hit;
    };
    // The curve's middle is x = (10 + 3*14 + 3*14 + 10) / 8 = 13, y = 5. The point (11.5, 5) lies
    // between chord and curve, so a test on the hull or on the filled area would wrongly accept
    // it.
    const Case cases[] = {
        {"on the line", {5, 0.05f}, true},
        {"beside the line", {5, 0.2f}, false},
        {"on the curve", {13, 5}, true},
        {"inside the curve's hull", {11.5f, 5}, false},
        {"far away", {50, 50}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Shape *hit = nullptr;
        EXPECT_EQ(path.hitTest(c.p, 0.1f, &hit, false), c.hit);
        EXPECT_EQ(hit, c.hit ? &path : nullptr);
    }

    EXPECT_TRUE(path.intersectsRect(Rect2(4, -1, 1, 2), false));    // crosses the line
    EXPECT_TRUE(path.intersectsRect(Rect2(12.5f, 4, 1, 2), false)); // crosses the curve only
    // The rectangle sits wholly between chord and curve; touching the enclosed area without
    // meeting the outline is not enough.
    EXPECT_FALSE(path.intersectsRect(Rect2(11, 4, 0.5f, 2), false));

    path.cutSetting = &hidden;
    EXPECT_FALSE(path.hitTest({5, 0}, 0.1f, nullptr, false));
    // The last argument lets shapes on a hidden layer be hit all the same. The result pointer may
    // be null.
    EXPECT_TRUE(path.hitTest({5, 0}, 0.1f, nullptr, true));
    EXPECT_FALSE(path.intersectsRect(Rect2(4, -1, 1, 2), false));
}

TEST(PathShape, SnapHitsByKindAndFilter)
{
    PathShape path;
    path.addCurve({0, 0}, {0, 1}, {1, 1}, {1, 0});
    // Starting a line after a curve adds a fresh vertex at (1, 0), so the path has four vertices
    // and is closed by position only.
    path.addLine({1, 0}, {0, 0});

    // Returns kind and index in the order collected, and the comparisons depend on that order. The
    // index names a vertex for vertex and handle hits, and a primitive for midpoint and nearest
    // hits.
    auto kindsAt = [&path](Point2 p, int filter) {
        QList<ShapeHit> hits;
        path.collectHits(p, 0.05f, hits, filter);
        QList<std::pair<int, int>> out;
        for (const ShapeHit &h : hits) {
            // Hits come back with this fixed value in distance, not with the measured one.
            EXPECT_EQ(h.distance, 1e26f);
            out.append({h.kind, h.index});
        }
        return out;
    };
    using Hits = QList<std::pair<int, int>>;
    // Control point c0 of the curve starts at vertex 0, c1 ends at vertex 1.
    EXPECT_EQ(kindsAt({0, 1}, 0), Hits({{HitKind::ControlOut, 0}}));
    EXPECT_EQ(kindsAt({1, 1}, 0), Hits({{HitKind::ControlIn, 1}}));
    EXPECT_EQ(kindsAt({1, 1}, HitFilter::noControlPoints), Hits());
    // The line's middle: midpoint and nearest point, never control points.
    EXPECT_EQ(kindsAt({0.5f, 0.01f}, 0), Hits({{HitKind::Midpoint, 1}, {HitKind::Nearest, 1}}));
    // Switching off midpoints removes the nearest-point hit at this place as well.
    EXPECT_EQ(kindsAt({0.5f, 0.01f}, HitFilter::noMidpoints), Hits());
    // The curve's end and the line's start are two vertices at one place.
    EXPECT_EQ(kindsAt({1, 0}, HitFilter::noNearest), Hits({{HitKind::Vertex, 1}, {HitKind::Vertex, 2}}));
    EXPECT_EQ(kindsAt({1, 0}, HitFilter::noNearest | HitFilter::noVertices), Hits());
    // The curve's middle (0.5, 0.75).
    EXPECT_EQ(kindsAt({0.5f, 0.75f}, 0), Hits({{HitKind::Midpoint, 0}, {HitKind::Nearest, 0}}));

    path.setState(ShapeState::locked, true);
    // Being locked matters only when the filter asks for it; without skipLocked the handle is
    // still found.
    EXPECT_EQ(kindsAt({0, 1}, HitFilter::skipLocked), Hits());
    EXPECT_EQ(kindsAt({0, 1}, 0).size(), 1);
}

TEST(PathShape, BoundsCentreHit)
{
    auto path = unitSquare();
    QList<ShapeHit> hits;
    path->collectHits({0.5f, 0.5f}, 0.1f, hits, 0);
    // Each edge is 0.5 away and the radius is 0.1, so the centre is the only candidate. Its index
    // is -1 because it belongs to neither a vertex nor a primitive.
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].kind, HitKind::BoundsCentre);
    EXPECT_EQ(hits[0].index, -1);
    EXPECT_EQ(Point2(hits[0].x, hits[0].y), Point2(0.5f, 0.5f));
    hits.clear();
    path->collectHits({0.5f, 0.5f}, 0.1f, hits, HitFilter::noCentre);
    EXPECT_TRUE(hits.isEmpty());
}

TEST(PathShape, OutputBoundsRespectLayerFlags)
{
    CutSetting layer;
    auto path = makePath({{1, 1}, {3, 2}}, {{0, 1}});
    Rect2 r(100, 100, 1, 1);
    // While this is false the rectangle's content is meaningless and the first contribution
    // overwrites it; afterwards the rectangle only grows.
    bool started = false;
    path->addToOutputBounds(nullptr, r, started, false, false);
    EXPECT_FALSE(started); // no layer, no output

    path->cutSetting = &layer;
    layer.frame = false;
    // The two flags choose what is being asked for. With frame off, the first one adds nothing and
    // the second one still adds the path.
    path->addToOutputBounds(nullptr, r, started, true, false);
    EXPECT_FALSE(started);
    path->addToOutputBounds(nullptr, r, started, false, true);
    EXPECT_TRUE(started);
    EXPECT_EQ(r, Rect2(1, 1, 2, 1)); // the first pair replaces the rectangle

    const Matrix2x3 shift = Matrix2x3::fromTranslation({0, -5});
    path->addToOutputBounds(&shift, r, started, false, true);
    // The extra matrix moves the path's box to y from -4 to -3. United with the earlier y from 1
    // to 2, that spans 6.
    EXPECT_EQ(r, Rect2(1, -4, 2, 6));
}

// The digest must be MD5 over the little-endian records, whatever the host: feed md5sum
// the records written by an independent encoder and compare.
QByteArray md5sumOf(const QByteArray &bytes)
{
    const testsupport::ToolResult r = testsupport::runTool("md5sum", {}, bytes);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    // md5sum prints 32 hex digits followed by an input name; the digits decode to the 16 raw bytes
    // that digest() returns.
    return QByteArray::fromHex(r.out.left(32));
}

TEST(PooledLists, DigestsAreMd5OfLittleEndianRecords)
{
    PooledPrimList prims;
    // The values -7 and 70000 make the sign and the bytes above the lower 16 bits count.
    prims.items = {{0, 0, 1}, {1, 1, 2}, {0, -7, 70000}};
    QByteArray primBytes;
    {
        QDataStream out(&primBytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        for (const PathPrimitive &p : std::as_const(prims.items))
            out << qint32(p.T) << qint32(p.p0) << qint32(p.p1);
    }
    // Three records of three 4-byte integers. Checking the size first tells a fault in this
    // encoder from one in digest().
    ASSERT_EQ(primBytes.size(), 36);
    EXPECT_EQ(prims.digest(), md5sumOf(primBytes));

    PooledVertexList verts;
    // A tiny number, a negative zero and a nonzero sm show that the exact bit patterns are hashed.
    verts.items = {PathVertex{1.5f, -2.0f, 1.0f, 0.0f, 3.25f, 1e-30f, 0}, PathVertex{0, -0.0f, 7, 8, 9, 10, 0xAB}};
    QByteArray vertBytes;
    {
        QDataStream out(&vertBytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        // QDataStream would otherwise write floats as 8-byte doubles. With single precision a
        // record is 6 * 4 + 1 = 25 bytes, with no padding after sm.
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        for (const PathVertex &v : std::as_const(verts.items))
            out << v.vx << v.vy << v.c0x << v.c0y << v.c1x << v.c1y << quint8(v.sm);
    }
    ASSERT_EQ(vertBytes.size(), 50);
    EXPECT_EQ(verts.digest(), md5sumOf(vertBytes));

    // An empty list gives an empty digest, not the MD5 of zero bytes.
    EXPECT_TRUE(PooledPrimList().digest().isEmpty());
    EXPECT_EQ(prims.digest().size(), 16);
}

TEST(PooledLists, DigestCoversEveryChunkOfALargeList)
{
    PooledVertexList a;
    // At 25 bytes a record this is 500,000 bytes of input.
    for (int i = 0; i < 20000; ++i)
        a.append(PathVertex::at({float(i), float(-i)}));
    PooledVertexList b = a;
    b[19999].sm = 1; // the last record, well past the first hashing chunk
    EXPECT_NE(a.digest(), b.digest());
    // Undoing the change must bring the old digest back, so a write after digest() has to show in
    // the next call.
    b[19999].sm = 0;
    EXPECT_EQ(a.digest(), b.digest());
}

TEST(PooledLists, VertexEqualityIsExact)
{
    const PathVertex a = PathVertex::at({1, 2});
    PathVertex b = a;
    EXPECT_EQ(a, b);
    b.sm = 1;
    EXPECT_NE(a, b);
    PathVertex n = a;
    n.c0x = std::nanf("");
    // A NaN member makes a vertex unequal even to itself, which a byte comparison would miss.
    EXPECT_NE(n, n);
    PathVertex z = PathVertex::at({0, 0});
    PathVertex mz = PathVertex::at({-0.0f, 0});
    // Zeros of either sign are equal here although their bytes differ, so equal vertices need not
    // have equal digests.
    EXPECT_EQ(z, mz);
}

} // namespace
