// Run structure edits of a path: runs and open ends, closing gaps, splitting, renumbering,
// chaining, deleting and restoring vertices, joining, subdividing and thinning out.

#include "document/CutSetting.h"
#include "core/geometry/CubicBezier.h"
#include "document/shapes/PathShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Prim = PathPrimitive;

using fixtures::polyline;

// Appends a closed square run with its own vertices.
void appendSquare(PathShape &path, Point2 origin, float side)
{
    const int base = path.vertCount();
    const Point2 corners[] = {origin, origin + Point2(side, 0), origin + Point2(side, side), origin + Point2(0, side)};
    for (const Point2 &c : corners)
        path.verts.append(PathVertex::at(c));
    for (int i = 0; i < 4; ++i)
        path.prims.append({Prim::Line, base + i, base + (i + 1) % 4});
}

// The positions along the path's primitives, start of each and the last end.
std::vector<Point2> walk(const PathShape &path)
{
    std::vector<Point2> out;
    for (const PathPrimitive &p : std::as_const(path.prims.items))
        out.push_back(path.vertexPos(p.p0));
    if (!path.prims.isEmpty())
        out.push_back(path.vertexPos(path.prims.items.constLast().p1));
    return out;
}

bool continuousByIndex(const PathShape &path)
{
    for (int i = 1; i < path.primCount(); ++i) {
        if (path.prims.at(i).p0 != path.prims.at(i - 1).p1)
            return false;
    }
    return true;
}

void expectNear(Point2 a, Point2 b, float tol = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

void expectPoints(const QList<Point2> &got, const QList<Point2> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(got[i], want[i], 1e-4f);
    }
}

} // namespace

TEST(PathEdit, IsCompoundAndOpenEnds)
{
    auto open = polyline({{0, 0}, {1, 0}, {1, 1}}, false);
    auto closed = polyline({{0, 0}, {1, 0}, {1, 1}}, true);
    PathShape two;
    appendSquare(two, {0, 0}, 1);
    appendSquare(two, {5, 0}, 1);

    EXPECT_FALSE(open->isCompound());
    EXPECT_FALSE(closed->isCompound());
    EXPECT_TRUE(two.isCompound());

    int first = -1;
    int last = -1;
    ASSERT_TRUE(open->openEnds(first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    EXPECT_FALSE(closed->openEnds(first, last));
    ASSERT_TRUE(two.openEnds(first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 7);

    // Runs continue by identical vertices too, not only by index.
    PathShape byValue;
    byValue.addLine({0, 0}, {1, 0});
    byValue.verts.append(PathVertex::at({1, 0}));
    byValue.verts.append(PathVertex::at({2, 0}));
    byValue.prims.append({Prim::Line, 2, 3});
    EXPECT_FALSE(byValue.isCompound());
}

TEST(PathEdit, AllSubpathsClosed)
{
    PathShape squares;
    appendSquare(squares, {0, 0}, 1);
    appendSquare(squares, {5, 0}, 1);
    EXPECT_TRUE(squares.allSubpathsClosed());

    // Closed by coordinates: the last line ends on a copy of the first vertex.
    PathShape copyEnd;
    copyEnd.addLine({0, 0}, {1, 0});
    copyEnd.addLine({1, 0}, {1, 1});
    copyEnd.addLine({1, 1}, {0, 0});
    EXPECT_FALSE(copyEnd.isClosed());
    EXPECT_TRUE(copyEnd.allSubpathsClosed());

    auto open = polyline({{0, 0}, {1, 0}, {1, 1}}, false);
    EXPECT_FALSE(open->allSubpathsClosed());
}

TEST(PathEdit, OpenEndPrimitive)
{
    PathShape path; // an open run of two lines, then a closed square
    path.verts.append(PathVertex::at({0, 0}));
    path.verts.append(PathVertex::at({1, 0}));
    path.verts.append(PathVertex::at({2, 0}));
    path.prims.append({Prim::Line, 0, 1});
    path.prims.append({Prim::Line, 1, 2});
    appendSquare(path, {5, 5}, 1);

    struct Case { int vertex; bool answer; int primitive; };
    const Case cases[] = {
        {0, true, 0},   // start of the open run
        {2, true, 1},   // its end
        {1, false, -9}, // inside the run
        {3, false, -9}, // on the closed square
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vertex);
        int prim = -9;
        EXPECT_EQ(path.openEndPrimitive(c.vertex, prim), c.answer);
        if (c.answer) {
            EXPECT_EQ(prim, c.primitive);
        }
    }

    auto single = polyline({{0, 0}, {1, 0}}, false);
    int prim = -9;
    EXPECT_TRUE(single->openEndPrimitive(1, prim));
    EXPECT_EQ(prim, 0);
}

TEST(PathEdit, CloseGapsClosesAnOpenRun)
{
    struct Case { const char *name; float gap; bool average; int prims; int verts; Point2 start; };
    const Case cases[] = {
        {"bridged by a line", 0.05f, false, 5, 5, {0, 0.05f}},
        {"averaged", 0.05f, true, 4, 4, {0, 0.025f}},
        {"tiny gap merged", 0.0001f, false, 4, 4, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A square drawn open: its last line stops short of the start.
        auto path = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, c.gap}}, false);
        EXPECT_TRUE(path->closeGaps(0.1f, c.average));
        EXPECT_EQ(path->primCount(), c.prims);
        EXPECT_EQ(path->vertCount(), c.verts);
        EXPECT_TRUE(path->isClosed());
        EXPECT_TRUE(continuousByIndex(*path));
        expectNear(path->vertexPos(path->prims.at(0).p0), c.start);
    }

    // Tolerances are world distances: scaled up ten times the same gap is too wide.
    auto scaled = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.05f}}, false);
    scaled->setTransform(Matrix2x3::fromScale(10));
    EXPECT_FALSE(scaled->closeGaps(0.1f, false));
    EXPECT_FALSE(scaled->isClosed());
}

TEST(PathEdit, CloseGapsConnectsTwoRuns)
{
    PathShape path;
    path.addLine({0, 0}, {5, 0});
    path.addLine({5, 0}, {5, 5});
    path.addLine({5.05f, 5}, {9, 5}); // starts 0.05 from the first run's end
    path.addLine({9, 5}, {9, 9});
    ASSERT_TRUE(path.isCompound());
    EXPECT_TRUE(path.closeGaps(0.1f, false));
    EXPECT_FALSE(path.isCompound());
    EXPECT_EQ(path.primCount(), 5);
    EXPECT_FALSE(path.isClosed()); // the far ends are apart
    EXPECT_TRUE(continuousByIndex(path));
}

TEST(PathEdit, SplitSubpaths)
{
    Shape *before = new PathShape;
    QList<Shape *> out{before};
    PathShape squares;
    appendSquare(squares, {0, 0}, 10);
    appendSquare(squares, {20, 0}, 10);
    squares.cutOrder = 3;
    squares.splitSubpaths(out);
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0], before);
    for (int k = 1; k < 3; ++k) {
        auto *piece = static_cast<PathShape *>(out[k]);
        EXPECT_EQ(piece->vertCount(), 4);
        EXPECT_EQ(piece->primCount(), 4);
        EXPECT_TRUE(piece->isClosed());
        EXPECT_EQ(piece->cutOrder, 3);
    }
    expectNear(static_cast<PathShape *>(out[2])->vertexPos(0), {20, 0});
    qDeleteAll(out);
}

TEST(PathEdit, SplitSubpathsCutsNoPrimitiveTwice)
{
    // The second run is stored across the end of the list: lines 3 -> 0 -> 1.
    PathShape path;
    for (Point2 p : {Point2(0, 0), Point2(1, 0), Point2(5, 5), Point2(6, 5), Point2(-1, 0)})
        path.verts.append(PathVertex::at(p));
    path.prims.append({Prim::Line, 0, 1});
    path.prims.append({Prim::Line, 2, 3});
    path.prims.append({Prim::Line, 4, 0});
    QList<Shape *> out;
    path.splitSubpaths(out);
    int total = 0;
    for (Shape *s : out)
        total += static_cast<PathShape *>(s)->primCount();
    EXPECT_EQ(out.size(), 2);
    EXPECT_EQ(total, 3);
    qDeleteAll(out);
}

TEST(PathEdit, SplitSubpathsKeepsManualTabsOnTheirPiece)
{
    CutSetting layer;
    PathShape squares;
    squares.cutSetting = &layer;
    appendSquare(squares, {0, 0}, 10);
    appendSquare(squares, {20, 0}, 10);
    squares.setTabPoints({{5, 0}, {30, 5}}, true);
    QList<Shape *> out;
    squares.splitSubpaths(out);
    ASSERT_EQ(out.size(), 2);
    ASSERT_EQ(out[0]->tabs1.size(), 1);
    ASSERT_EQ(out[1]->tabs1.size(), 1);
    expectNear(out[0]->tabs1[0], {5, 0});
    expectNear(out[1]->tabs1[0], {30, 5});
    qDeleteAll(out);
}

TEST(PathEdit, SplitSubpathsGivesEachPieceItsShareOfTheActiveTabs)
{
    // Three squares of side 10 at x = 0, 20 and 40 (local coordinates; the path itself is moved),
    // tabs of both lists on each, and one tab per list on none of them.
    const QList<Point2> list1 = {{5, 0}, {30, 10}, {20, 5}, {50, 5}, {70, 70}};
    const QList<Point2> list2 = {{0, 5}, {10, 5}, {25, 0}, {45, 10}, {-5, -5}};
    const QList<Point2> share1[] = {{{5, 0}}, {{30, 10}, {20, 5}}, {{50, 5}}};
    const QList<Point2> share2[] = {{{0, 5}, {10, 5}}, {{25, 0}}, {{45, 10}}};
    struct Case
    {
        const char *name;
        bool second; // list 2 active
        bool activeManual;
        bool inactiveManual;
    };
    const Case cases[] = {
        {"list 1 manual", false, true, true},
        {"list 1 automatic", false, false, true},
        {"list 2 manual", true, true, true},
        {"list 2 automatic", true, false, true},
        {"list 2 manual, list 1 automatic", true, true, false},
        {"list 1 manual, list 2 automatic", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool manual1 = c.second ? c.inactiveManual : c.activeManual;
        const bool manual2 = c.second ? c.activeManual : c.inactiveManual;
        // Automatic tabs: four per piece from set 1, two from set 2.
        CutSetting layer;
        layer.subLayers[0].type = CutType::Line;
        layer.subLayers[0].tabsEnabled = true;
        layer.tabs.tabsUseSpacing = false;
        layer.tabs.tabCount = 4;
        layer.tabs.manualTabs = manual1;
        layer.tabs2 = layer.tabs;
        layer.tabs2.tabCount = 2;
        layer.tabs2.tabsEnabled = true;
        layer.tabs2.manualTabs = manual2;
        layer.secondTabSetSelected = c.second;

        PathShape squares;
        squares.cutSetting = &layer;
        squares.transform = Matrix2x3::fromTranslation({100, 50});
        for (float x : {0.0f, 20.0f, 40.0f})
            appendSquare(squares, {x, 0}, 10);
        squares.setTabPoints(list1, manual1);
        squares.selectTabSet(true, false);
        squares.setTabPoints(list2, manual2);
        squares.selectTabSet(c.second, false);

        QList<Shape *> out;
        squares.splitSubpaths(out);
        ASSERT_EQ(out.size(), 3);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            Shape *piece = out[k];
            const float x0 = 20.0f * static_cast<float>(k);
            const QList<Point2> &activeShare = c.second ? share2[k] : share1[k];
            EXPECT_EQ(piece->usesTabSet2(), c.second);
            EXPECT_EQ(piece->hasState(ShapeState::tabsManual1), manual1);
            EXPECT_EQ(piece->hasState(ShapeState::tabsManual2), manual2);
            if (c.activeManual) {
                expectPoints(piece->activeTabs(), activeShare);
            } else {
                EXPECT_TRUE(piece->activeTabs().isEmpty());
                EXPECT_TRUE(piece->hasState(ShapeState::outputDirty));
            }
            // List 1, the shape's own tabs, stays with the piece while list 2 is active; an
            // inactive list 2 is only a stale working copy and is not carried.
            if (c.second)
                expectPoints(piece->tabs1, manual1 ? share1[k] : QList<Point2>());
            else
                EXPECT_TRUE(piece->tabs2.isEmpty());

            // What the job gets: the manual share, or tabs made for this piece alone.
            QList<Point2> want = activeShare;
            if (!c.activeManual && c.second)
                want = {{x0 + 10, 0}, {x0, 10}};
            else if (!c.activeManual)
                want = {{x0 + 5, 0}, {x0 + 10, 5}, {x0 + 5, 10}, {x0, 5}};
            expectPoints(piece->tabPoints(false, false), want);
        }
        expectPoints(squares.tabs1, list1);
        expectPoints(squares.tabs2, list2);
        qDeleteAll(out);
    }
}

TEST(PathEdit, SplitSubpathsWithoutALayerTrimsTabsLikeAPathWithOne)
{
    // Two squares of side 10 at x = 0 and 20, manual tabs in both lists, one of them on
    // neither square.
    const QList<Point2> list1 = {{5, 0}, {30, 10}, {20, 5}, {70, 70}};
    const QList<Point2> list2 = {{0, 5}, {10, 5}, {25, 0}, {-5, -5}};
    const QList<Point2> share1[] = {{{5, 0}}, {{30, 10}, {20, 5}}};
    const QList<Point2> share2[] = {{{0, 5}, {10, 5}}, {{25, 0}}};
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "list 2 active" : "list 1 active");
        CutSetting layer;
        QList<Shape *> pieces[2]; // with a layer, without one
        for (int withLayer = 0; withLayer < 2; ++withLayer) {
            PathShape squares;
            squares.cutSetting = withLayer == 0 ? &layer : nullptr;
            squares.transform = Matrix2x3::fromTranslation({100, 50});
            appendSquare(squares, {0, 0}, 10);
            appendSquare(squares, {20, 0}, 10);
            squares.setTabPoints(list1, true);
            squares.selectTabSet(true, false);
            squares.setTabPoints(list2, true);
            squares.selectTabSet(second, false);
            squares.splitSubpaths(pieces[withLayer]);
            ASSERT_EQ(pieces[withLayer].size(), 2);
        }
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            Shape *without = pieces[1][k];
            EXPECT_EQ(without->usesTabSet2(), second);
            expectPoints(without->activeTabs(), second ? share2[k] : share1[k]);
            expectPoints(without->tabs1, share1[k]);
            expectPoints(without->tabs1, pieces[0][k]->tabs1);
            expectPoints(without->tabs2, pieces[0][k]->tabs2);
        }
        qDeleteAll(pieces[0]);
        qDeleteAll(pieces[1]);
    }
}

TEST(PathEdit, CompactVerticesKeepsTheStartVertex)
{
    // Unused and duplicate vertices, numbered out of walking order.
    PathShape path;
    for (Point2 p : {Point2(9, 9), Point2(10, 10), Point2(0, 0), Point2(10, 0), Point2(0, 0)})
        path.verts.append(PathVertex::at(p));
    path.prims.append({Prim::Line, 2, 3});
    path.prims.append({Prim::Line, 3, 1});
    path.prims.append({Prim::Line, 1, 4}); // ends on a copy of vertex 2
    path.StartV = 1;                        // (10, 10)
    path.compactVertices();
    EXPECT_EQ(path.vertCount(), 3);
    EXPECT_TRUE(path.isClosed());
    ASSERT_GE(path.StartV, 0);
    expectNear(path.vertexPos(path.StartV), {10, 10});
    EXPECT_EQ(path.StartV, 2);
    EXPECT_EQ(path.prims.at(0).p0, 0);

    // Identity is equality, so a negative zero is the same vertex as zero.
    PathShape zeros;
    zeros.verts.append(PathVertex::at({0, 0}));
    zeros.verts.append(PathVertex::at({1, 0}));
    zeros.verts.append(PathVertex::at({1, 1}));
    zeros.verts.append(PathVertex::at({-0.0f, 0}));
    zeros.prims.append({Prim::Line, 0, 1});
    zeros.prims.append({Prim::Line, 1, 2});
    zeros.prims.append({Prim::Line, 2, 3});
    zeros.compactVertices();
    EXPECT_EQ(zeros.vertCount(), 3);
    EXPECT_TRUE(zeros.isClosed());

    // The walk starts at the single open run's start.
    PathShape rotated;
    for (Point2 p : {Point2(0, 0), Point2(1, 0), Point2(2, 0)})
        rotated.verts.append(PathVertex::at(p));
    rotated.prims.append({Prim::Line, 1, 2});
    rotated.prims.append({Prim::Line, 0, 1});
    rotated.compactVertices();
    EXPECT_EQ(walk(rotated), (std::vector<Point2>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_TRUE(continuousByIndex(rotated));
}

TEST(PathEdit, ChainPrimitives)
{
    // An open run and a loop, stored shuffled.
    PathShape path;
    for (int i = 0; i < 7; ++i)
        path.verts.append(PathVertex::at({static_cast<float>(i), static_cast<float>(i % 2)}));
    path.prims.append({Prim::Line, 1, 2});
    path.prims.append({Prim::Line, 5, 6});
    path.prims.append({Prim::Line, 0, 1});
    path.prims.append({Prim::Line, 6, 4});
    path.prims.append({Prim::Cubic, 2, 3});
    path.prims.append({Prim::Line, 4, 5});
    ASSERT_TRUE(path.chainPrimitives());
    const QList<Prim> expected = {{Prim::Line, 0, 1}, {Prim::Line, 1, 2}, {Prim::Cubic, 2, 3},
                                  {Prim::Line, 5, 6}, {Prim::Line, 6, 4}, {Prim::Line, 4, 5}};
    EXPECT_EQ(path.prims.items, expected);

    // A vertex that starts two primitives, or ends two, is a branch: the path stays as it was.
    struct Case { const char *name; QList<Prim> prims; };
    const Case cases[] = {
        {"a vertex starting two", {{Prim::Line, 1, 2}, {Prim::Line, 0, 1}, {Prim::Line, 1, 3}}},
        {"a vertex ending two", {{Prim::Line, 0, 2}, {Prim::Line, 2, 3}, {Prim::Line, 1, 2}}},
        // Two runs that meet head to head, found only after the first run was walked.
        {"two runs ending on one vertex", {{Prim::Line, 0, 1}, {Prim::Line, 1, 4}, {Prim::Line, 2, 3},
                                           {Prim::Cubic, 3, 4}}},
        {"a loop entered from outside", {{Prim::Line, 0, 1}, {Prim::Line, 1, 2}, {Prim::Line, 2, 0},
                                         {Prim::Line, 3, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathShape branch;
        for (int i = 0; i < 5; ++i)
            branch.verts.append(PathVertex::at({static_cast<float>(i), static_cast<float>(i % 2)}));
        branch.prims.items = c.prims;
        const QList<PathVertex> verts = branch.verts.items;
        EXPECT_FALSE(branch.chainPrimitives());
        EXPECT_EQ(branch.prims.items, c.prims);
        EXPECT_EQ(branch.verts.items, verts);
    }
}

TEST(PathEdit, ReverseAndRotate)
{
    PathShape path;
    path.addLine({0, 0}, {1, 0});
    path.addCurve({1, 0}, {2, 0}, {3, 1}, {3, 2});
    const QList<PathVertex> verts = path.verts.items;
    path.reverse();
    EXPECT_EQ(walk(path), (std::vector<Point2>{{3, 2}, {1, 0}, {0, 0}}));
    EXPECT_TRUE(path.prims.at(0).isCubic());
    // The curve keeps its shape: its first control point is now the old second one.
    CubicBezier c;
    ASSERT_TRUE(path.bezierAt(0, c));
    expectNear(c.control1, {3, 1});
    expectNear(c.control2, {2, 0});
    path.reverse();
    EXPECT_EQ(path.verts.items, verts);

    struct Case { int count; Point2 first; };
    const Case cases[] = {{1, {1, 0}}, {3, {0, 1}}, {0, {0, 0}}, {4, {0, 0}}, {-1, {0, 0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        auto p = polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
        p->rotatePrimitives(c.count);
        EXPECT_EQ(p->vertexPos(p->prims.at(0).p0), c.first);
        EXPECT_TRUE(p->isClosed());
    }
}

TEST(PathEdit, DeleteThenRestoreVertexGivesIdenticalLists)
{
    // Line 0-1, curve 1-2, curve 2-3, line 3-0 (closed), plus an unused vertex 4.
    auto make = [] {
        auto p = std::make_unique<PathShape>();
        PathVertex v[5] = {PathVertex::at({0, 0}), PathVertex::at({10, 0}), PathVertex::at({10, 10}),
                           PathVertex::at({0, 10}), PathVertex::at({50, 50})};
        v[1].setC0({12, 3});
        v[2].setC1({12, 7});
        v[2].setC0({8, 12});
        v[3].setC1({2, 12});
        v[2].sm = 1;
        for (const PathVertex &x : v)
            p->verts.append(x);
        p->prims.append({Prim::Line, 0, 1});
        p->prims.append({Prim::Cubic, 1, 2});
        p->prims.append({Prim::Cubic, 2, 3});
        p->prims.append({Prim::Line, 3, 0});
        return p;
    };
    struct Case { int vertex; int startV; int prims; int mendedKind; int startAfter; };
    const Case cases[] = {
        {1, 3, 3, Prim::Line, 2},   // between a line and a curve: one line
        {2, 2, 3, Prim::Cubic, -1}, // between two curves: a curve; the start vertex goes
        {0, 1, 3, Prim::Line, 0},   // the first vertex of a closed path (its in-line is last)
        {4, 4, 4, -1, -1},          // used by nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vertex);
        auto path = make();
        path->StartV = c.startV;
        const QList<PathVertex> verts = path->verts.items;
        const QList<Prim> prims = path->prims.items;
        int inPrim = 0;
        int outPrim = 0;
        PathVertex removed;
        QList<Prim> removedPrims;
        ASSERT_TRUE(path->deleteVertex(c.vertex, inPrim, outPrim, removed, removedPrims));
        EXPECT_EQ(path->vertCount(), 4);
        EXPECT_EQ(path->primCount(), c.prims);
        EXPECT_EQ(path->StartV, c.startAfter);
        if (c.mendedKind >= 0) {
            EXPECT_EQ(path->prims.at(inPrim < outPrim ? inPrim : inPrim - 1).T, c.mendedKind);
            EXPECT_TRUE(path->isClosed());
        }
        path->restoreVertex(c.vertex, inPrim, outPrim, removed, removedPrims, c.startV);
        EXPECT_EQ(path->verts.items, verts);
        EXPECT_EQ(path->prims.items, prims);
        EXPECT_EQ(path->StartV, c.startV);
    }

    // An open end: its one line goes and comes back.
    auto open = polyline({{0, 0}, {1, 0}, {2, 0}}, false);
    const QList<Prim> prims = open->prims.items;
    int inPrim = 0;
    int outPrim = 0;
    PathVertex removed;
    QList<Prim> removedPrims;
    ASSERT_TRUE(open->deleteVertex(2, inPrim, outPrim, removed, removedPrims));
    EXPECT_EQ(open->primCount(), 1);
    open->restoreVertex(2, inPrim, outPrim, removed, removedPrims, -1);
    EXPECT_EQ(open->prims.items, prims);
}

TEST(PathEdit, JoinWithJoinsNearEnds)
{
    struct Case { const char *name; std::vector<Point2> a, b; std::vector<Point2> expected; };
    const Case cases[] = {
        {"end to start", {{0, 0}, {5, 0}}, {{5.05f, 0}, {5, 5}}, {{0, 0}, {5, 0}, {5, 5}}},
        {"end to end", {{0, 0}, {5, 0}}, {{5, 5}, {5.05f, 0}}, {{0, 0}, {5, 0}, {5, 5}}},
        {"start to start", {{0, 0}, {5, 0}}, {{0.05f, 0}, {0, 5}}, {{5, 0}, {0, 0}, {0, 5}}},
        {"start to end", {{0, 0}, {5, 0}}, {{0, 5}, {0.05f, 0}}, {{5, 0}, {0, 0}, {0, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto a = polyline(c.a, false);
        auto b = polyline(c.b, false);
        const QList<Prim> bPrims = b->prims.items;
        std::unique_ptr<PathShape> joined = a->joinWith(b.get(), 0.1f, 0.01f);
        ASSERT_TRUE(joined);
        EXPECT_EQ(walk(*joined), c.expected);
        EXPECT_TRUE(continuousByIndex(*joined));
        EXPECT_FALSE(joined->isClosed());
        EXPECT_EQ(b->prims.items, bPrims); // inputs unchanged
    }

    // Too far apart, or one side closed: nothing to join.
    auto a = polyline({{0, 0}, {5, 0}}, false);
    auto far = polyline({{5.5f, 0}, {9, 0}}, false);
    EXPECT_FALSE(a->joinWith(far.get(), 0.1f, 0.01f));
    auto square = polyline({{5.05f, 0}, {6, 0}, {6, 1}}, true);
    EXPECT_FALSE(a->joinWith(square.get(), 0.1f, 0.01f));
    EXPECT_FALSE(a->joinWith(a.get(), 0.1f, 0.01f));
    EXPECT_FALSE(a->joinWith(nullptr, 0.1f, 0.01f));
}

TEST(PathEdit, JoinWithClosesAndUsesWorldCoordinates)
{
    // Two halves of a square; the second is drawn in its own translated frame.
    auto a = polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    auto b = polyline({{0.04f, 0}, {-10, 0}, {-10, -9.97f}}, false);
    b->setTransform(Matrix2x3::fromTranslation({10, 10}));
    std::unique_ptr<PathShape> joined = a->joinWith(b.get(), 0.1f, 0.05f);
    ASSERT_TRUE(joined);
    EXPECT_TRUE(joined->isClosed());
    EXPECT_EQ(joined->primCount(), 4);
    EXPECT_EQ(joined->vertCount(), 4);
    EXPECT_TRUE(joined->transform.isIdentity());
    expectNear(joined->vertexPos(joined->prims.at(2).p1), {0, 10});

    // Beyond the closing tolerance it stays open.
    std::unique_ptr<PathShape> open = a->joinWith(b.get(), 0.1f, 0.01f);
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->isClosed());
}

// An open run of lines; wrapped, it is stored from its second primitive on, so that its last
// primitive is primitive 0 and its first is primitive 1.
std::unique_ptr<PathShape> openRun(const std::vector<Point2> &run, bool wrapped)
{
    auto path = polyline(run, false);
    if (wrapped)
        path->rotatePrimitives(path->primCount() - 1);
    return path;
}

// One unbranched chain in walking order: every vertex starts and ends at most one primitive,
// the path is one run, and chaining finds nothing to reorder.
void expectOneChain(PathShape &path)
{
    EXPECT_TRUE(continuousByIndex(path));
    EXPECT_FALSE(path.isCompound());
    std::vector<int> starts(static_cast<size_t>(path.vertCount())), ends(static_cast<size_t>(path.vertCount()));
    for (const PathPrimitive &p : std::as_const(path.prims.items)) {
        ++starts[static_cast<size_t>(p.p0)];
        ++ends[static_cast<size_t>(p.p1)];
    }
    for (int v = 0; v < path.vertCount(); ++v) {
        EXPECT_LE(starts[static_cast<size_t>(v)], 1) << v;
        EXPECT_LE(ends[static_cast<size_t>(v)], 1) << v;
    }
    const QList<Prim> prims = path.prims.items;
    EXPECT_TRUE(path.chainPrimitives());
    EXPECT_EQ(path.prims.items, prims);
}

TEST(PathEdit, JoinPathsAtAnEndInsideTheStoredOrder)
{
    // This run goes (0,0) (5,0) (5,5) (0,5) but is stored wrapped: its end is primitive 0's
    // end and its start primitive 1's start.
    const std::vector<Point2> run = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    struct Case
    {
        const char *name;
        std::vector<Point2> other;
        bool otherWrapped;
        int thisPrim, thisEnd, otherPrim, otherEnd;
        std::vector<Point2> expected;
    };
    const Case cases[] = {
        {"end of primitive 0 to the other's start", {{0.05f, 5}, {-5, 5}, {-5, 10}}, false, 0, 1, 0, 0,
         {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {-5, 5}, {-5, 10}}},
        {"end of primitive 0 to the other's end", {{-5, 10}, {-5, 5}, {0.05f, 5}}, false, 0, 1, 1, 1,
         {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {-5, 5}, {-5, 10}}},
        {"end of primitive 0 to a wrapped other's start", {{0.05f, 5}, {-5, 5}, {-5, 10}}, true, 0, 1, 1, 0,
         {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {-5, 5}, {-5, 10}}},
        {"start of primitive 1 to the other's start", {{0, -0.05f}, {0, -5}, {3, -5}}, false, 1, 0, 0, 0,
         {{0, 5}, {5, 5}, {5, 0}, {0, 0}, {0, -5}, {3, -5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto a = openRun(run, true);
        auto b = openRun(c.other, c.otherWrapped);
        const QList<Prim> aPrims = a->prims.items;
        std::unique_ptr<PathShape> joined = a->joinPaths(b.get(), c.thisPrim, c.thisEnd, c.otherPrim, c.otherEnd, 0.01f);
        ASSERT_TRUE(joined);
        EXPECT_EQ(joined->primCount(), 5);
        EXPECT_EQ(joined->vertCount(), 6);
        EXPECT_EQ(walk(*joined), c.expected);
        EXPECT_FALSE(joined->isClosed());
        expectOneChain(*joined);
        EXPECT_EQ(a->prims.items, aPrims);

        // The search for the nearest open ends arrives at the same join.
        std::unique_ptr<PathShape> found = a->joinWith(b.get(), 0.1f, 0.01f);
        ASSERT_TRUE(found);
        EXPECT_EQ(walk(*found), c.expected);
        expectOneChain(*found);
    }
}

TEST(PathEdit, Subdivide)
{
    auto line = polyline({{0, 0}, {2.5f, 0}}, false);
    line->verts[0].setC0({0.5f, 0}); // a power scale riding in the unused control point
    line->subdivide(1.0f);
    ASSERT_EQ(line->primCount(), 3);
    const std::vector<Point2> along = walk(*line);
    const Point2 expected[] = {{0, 0}, {2.5f / 3, 0}, {5.0f / 3, 0}, {2.5f, 0}};
    ASSERT_EQ(along.size(), 4u);
    for (size_t i = 0; i < along.size(); ++i)
        expectNear(along[i], expected[i]);
    EXPECT_EQ(line->verts.at(line->prims.at(1).p0).c0x, 0.5f);
    EXPECT_TRUE(continuousByIndex(*line));

    auto shortLine = polyline({{0, 0}, {0.5f, 0}}, false);
    shortLine->subdivide(1.0f);
    EXPECT_EQ(shortLine->primCount(), 1);
    shortLine->subdivide(0.0f); // no length to split by
    EXPECT_EQ(shortLine->primCount(), 1);
    shortLine->subdivide(1e-12f); // more pieces than memory holds: the line stays whole
    EXPECT_EQ(shortLine->primCount(), 1);
}

TEST(PathEdit, Simplify)
{
    struct Case { const char *name; std::vector<Point2> pts; int startV; int prims; };
    const Case cases[] = {
        {"three collinear lines", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, -1, 1},
        {"the start vertex stays", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 2, 2},
        {"a corner stays", {{0, 0}, {1, 0}, {1, 1}}, -1, 2},
        {"a short piece goes", {{0, 0}, {5, 0}, {5, 0.005f}, {5, 5}}, -1, 2},
        {"a reversal stays", {{0, 0}, {2, 0}, {1, 0}}, -1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = polyline(c.pts, false);
        path->StartV = c.startV;
        const Point2 start = c.startV >= 0 ? path->vertexPos(c.startV) : Point2();
        const bool changed = path->simplify(0.01f);
        EXPECT_EQ(path->primCount(), c.prims);
        EXPECT_EQ(changed, c.prims != static_cast<int>(c.pts.size()) - 1);
        expectNear(path->vertexPos(path->prims.at(0).p0), c.pts.front());
        expectNear(path->vertexPos(path->prims.items.constLast().p1), c.pts.back());
        if (c.startV >= 0) {
            EXPECT_EQ(path->vertexPos(path->StartV), start);
        }
    }
}
