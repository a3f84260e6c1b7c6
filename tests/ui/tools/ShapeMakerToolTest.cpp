// The shape maker on an offscreen design view: the regions it shows in place of the selected
// outlines, hover and drag painting, what a release keeps, and the one undo step (or none)
// that leaving the tool leaves behind.
#include "support/DocumentSnapshot.h"
#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"

#include "core/AppGlobals.h"
#include "core/geometry/CubicBezier.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/shapeops/ShapeRegions.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/ShapeMakerTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using testsupport::DocumentSnapshot;

// Rectangles A (0, 0)-(20, 10) and B (10, 5)-(30, 15): the overlap, A's part and B's part.
constexpr Point2 kOverlap{15, 7.5f};
constexpr Point2 kOnlyA{5, 2};
constexpr Point2 kOnlyB{25, 12};
// Clear of both rectangles, and clear of the bystander at (100, 100) as well, so hovering here
// should paint nothing.
constexpr Point2 kOutside{50, 50};

// Every test starts from the same document: an unselected bystander that the tool must leave
// alone, and rectA and rectB, both selected, whose outlines the tool replaces with regions.
class ShapeMaker : public ::testing::Test
{
protected:
    ShapeMaker()
    {
        buildDefaultCutLayers();
        // The current layer is index 0 while the shapes below go on index 1, so a test can tell an
        // outline put on the current layer from one that inherited the originals' layer.
        appGlobals.currentCutIndex = 0;
        appGlobals.undoStack.clear();
        layerA = cutSettingAt(1, false);
        bystander = add(fixtures::rect(100, 100, 5, 5), false);
        rectA = add(fixtures::rect(0, 0, 20, 10), true);
        rectB = add(fixtures::rect(10, 5, 20, 10), true);
        // Starts out on, so that the tests can see the tool switch it off while active and put it
        // back on leaving.
        bed.prefs.FilledView = true;
    }
    ~ShapeMaker() override
    {
        // Leaving the tool can itself record an undo step, so the stack is cleared after it. The
        // stack is global and outlives the bed, whereas this body still runs with the bed's
        // document and view alive.
        bed.view->setTool(0);
        appGlobals.undoStack.clear();
    }

    PathShape *add(std::unique_ptr<PathShape> path, bool select)
    {
        // The raw pointer is what the tests compare later: finding rectA after an undo means the
        // same object came back, not an equal copy.
        PathShape *raw = path.release();
        raw->cutSetting = layerA;
        bed.document.addShape(raw, true);
        if (select)
            bed.selection.add(raw);
        return raw;
    }

    ShapeMakerTool *start()
    {
        bed.view->setTool(ShapeMakerTool::kToolId);
        return dynamic_cast<ShapeMakerTool *>(bed.view->tool.get());
    }
    // Leaving is what turns kept regions into document shapes and an undo step. The tests read the
    // tool's own state before calling this, not after.
    void leave() { bed.view->setTool(0); }

    void click(ShapeMakerTool *tool, Point2 p)
    {
        // The move comes first because hovering is what paints a region, and the release then
        // keeps what is painted.
        tool->mouseMove(p);
        tool->mousePress(p);
        tool->mouseRelease(p);
    }
    // The list must not be empty, as its first and last points are used for the press and the
    // release. The first point is also sent again as a move after the press.
    void drag(ShapeMakerTool *tool, const QList<Point2> &points)
    {
        tool->mouseMove(points.first());
        tool->mousePress(points.first());
        for (Point2 p : points)
            tool->mouseMove(p);
        tool->mouseRelease(points.last());
    }

    // Lists the shapes in document order, so comparing two of these lists checks both the identity
    // of the shapes and their order.
    QList<Shape *> documentShapes() const
    {
        QList<Shape *> out;
        for (Shape *s = bed.document.firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }
    // Areas of the document's paths other than the bystander, smallest first.
    std::vector<double> areas() const
    {
        std::vector<double> out;
        for (Shape *s : documentShapes()) {
            // The cast holds only while all the other shapes are paths, so the test that adds a
            // group does not call this. The absolute value makes the result independent of
            // winding.
            if (s != bystander)
                out.push_back(std::fabs(static_cast<PathShape *>(s)->signedArea()));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<double> paintedAreas(const ShapeMakerTool *tool) const
    {
        std::vector<double> out;
        // Painted regions are expected to have a negative signed area. Negating it, rather than
        // taking the absolute value, makes a region wound the other way show up as a negative
        // number and fail the comparison.
        for (const PathShape *p : tool->painted)
            out.push_back(-double(p->signedArea()));
        std::sort(out.begin(), out.end());
        return out;
    }
    int undoSteps() const { return appGlobals.undoStack.undoList.count; }

    CutSetting *layerA = nullptr;
    testsupport::EditWindowBed bed;
    PathShape *bystander = nullptr;
    PathShape *rectA = nullptr;
    PathShape *rectB = nullptr;
};

TEST_F(ShapeMaker, StartShowsTheRegionsInPlaceOfTheSelection)
{
    const int countBefore = layerA->useCount;
    ShapeMakerTool *tool = start();
    ASSERT_NE(tool, nullptr);
    EXPECT_STREQ(tool->name(), "ShapeMaker");
    EXPECT_FALSE(tool->canUndoRedoNow());
    EXPECT_FALSE(tool->canUndo());
    EXPECT_FALSE(tool->canRedo());
    // The outlines cross at (20, 5), A's right edge with B's bottom, and at (10, 10), A's top with
    // B's left edge.
    EXPECT_EQ(tool->engine->crossings.size(), 2);
    // The overlap is 10 x 5 = 50, and each rectangle of 200 keeps 150 without it. While the tool
    // is active these regions are themselves shapes in the document.
    EXPECT_EQ(areas(), (std::vector<double>{50, 150, 150}));
    EXPECT_FALSE(bed.document.containsShape(rectA));
    EXPECT_TRUE(bed.document.containsShape(bystander));
    // The selection names nothing that left the document, and no count moved.
    EXPECT_TRUE(bed.selection.shapes.isEmpty());
    EXPECT_EQ(layerA->useCount, countBefore);
    EXPECT_FALSE(bed.prefs.FilledView);
}

TEST_F(ShapeMaker, HoverPaintsTheRegionsUnderTheCursorOnly)
{
    ShapeMakerTool *tool = start();
    struct Case
    {
        Point2 at;
        std::vector<double> painted;
    };
    // The cases run on one tool without a reset, so each also checks that the previous region was
    // dropped. The last returns to the overlap after an empty hover.
    const Case cases[] = {
        {kOverlap, {50}}, {kOnlyA, {150}}, {kOnlyB, {150}}, {kOutside, {}}, {kOverlap, {50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        tool->mouseMove(c.at);
        EXPECT_EQ(paintedAreas(tool), c.painted);
    }
    // Hovering keeps nothing.
    EXPECT_EQ(tool->engine->regions.size(), 3);
    for (const ShapeRegion &r : tool->engine->regions)
        EXPECT_FALSE(r.kept);
}

TEST_F(ShapeMaker, DrawFillsPaintedRedAndKeptBlueAndLeavesTheRestAlone)
{
    ShapeMakerTool *tool = start();
    // After these two steps there is one region in each state: the overlap kept, A's part painted
    // and B's part neither.
    click(tool, kOverlap);
    tool->mouseMove(kOnlyA);
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // 5 px per mm, y up, the scene origin at (20, 180).
    const QTransform toView(5, 0, 0, -5, 20, 180);
    // The tool is drawn directly rather than through the view, so the visible area is set by hand
    // to take in all three regions.
    tool->visibleSceneRect = Rect2(-10, -10, 100, 100);
    {
        // The inner scope ends the painter before any pixel of the image is read.
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        tool->draw(&painter, toView);
        EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
    }
    // For example, (5, 2) maps to pixel (45, 170), which is 10 px from the nearest edge, so the
    // sample hits the fill and not an outline.
    const auto pixel = [&](Point2 p) { return image.pixel(toView.map(p.toQPointF()).toPoint()); };
    const QRgb painted = pixel(kOnlyA);
    const QRgb kept = pixel(kOverlap);
    const QRgb other = pixel(kOnlyB);
    // The bounds are loose enough for a translucent fill over white, yet plain white fails: its
    // green of 255 is not below 200.
    EXPECT_GT(qRed(painted), 200);
    EXPECT_LT(qGreen(painted), 200);
    EXPECT_GT(qBlue(kept), qRed(kept));
    EXPECT_LT(qRed(kept), 255);
    EXPECT_EQ(other, qRgb(255, 255, 255));
}

// Hover the overlap, click, leave, undo, redo.
TEST_F(ShapeMaker, AClickKeepsOneRegionAsOneUndoStepThatBringsTheOriginalsBack)
{
    const DocumentSnapshot before = DocumentSnapshot::of(bed.document);
    const QList<Shape *> orderBefore = documentShapes();
    ShapeMakerTool *tool = start();
    click(tool, kOverlap);
    EXPECT_TRUE(tool->painted.isEmpty());
    leave();
    EXPECT_EQ(areas(), (std::vector<double>{50}));
    EXPECT_EQ(bed.host.layerRecounts, 1);
    EXPECT_TRUE(bed.prefs.FilledView);
    ASSERT_EQ(undoSteps(), 1);
    EXPECT_EQ(appGlobals.undoStack.undoText(), ShapeMakerTool::undoName());
    // This has to stop the test on failure, because first() below needs a non-empty list.
    ASSERT_EQ(bed.selection.shapes.size(), 1);
    Shape *outline = bed.selection.shapes.first();
    EXPECT_TRUE(bed.document.containsShape(outline));
    // The outline takes the current layer, index 0, and not index 1 where both originals were.
    EXPECT_EQ(outline->cutSetting, cutSettingAt(0, false));
    // The use counts stored on the layers must match a fresh count over the document, here and
    // again after the redo.
    EXPECT_EQ(DocumentSnapshot::of(bed.document).useCounts, DocumentSnapshot::recounted(bed.document));

    appGlobals.undoStack.undo();
    EXPECT_EQ(documentShapes(), orderBefore);
    EXPECT_EQ(DocumentSnapshot::of(bed.document), before);
    // Undo restores the selection along with the shapes, and redo below selects the very same
    // outline object again.
    EXPECT_EQ(bed.selection.shapes, (QList<Shape *>{rectA, rectB}));

    appGlobals.undoStack.redo();
    EXPECT_EQ(areas(), (std::vector<double>{50}));
    EXPECT_EQ(bed.selection.shapes, (QList<Shape *>{outline}));
    EXPECT_EQ(DocumentSnapshot::of(bed.document).useCounts, DocumentSnapshot::recounted(bed.document));
}

TEST_F(ShapeMaker, LeavingWithNothingPickedPutsEverythingBackAndRecordsNothing)
{
    const DocumentSnapshot before = DocumentSnapshot::of(bed.document);
    const QList<Shape *> orderBefore = documentShapes();
    const QList<Shape *> selectionBefore = bed.selection.shapes;
    ShapeMakerTool *tool = start();
    // The overlap is painted and then dropped without a press, so there is nothing to keep on
    // leaving.
    tool->mouseMove(kOverlap);
    tool->mouseMove(kOutside);
    leave();
    EXPECT_EQ(documentShapes(), orderBefore);
    EXPECT_EQ(DocumentSnapshot::of(bed.document), before);
    EXPECT_EQ(bed.selection.shapes, selectionBefore);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_TRUE(bed.prefs.FilledView);
}

TEST_F(ShapeMaker, ReleaseKeepsPaintedRegionsMergedWhereTheyShareAnEdge)
{
    struct Case
    {
        const char *name;
        QList<Point2> strokes; // one drag
        std::vector<double> outlines; // none: nothing was painted
    };
    // The first stroke goes round above the overlap; A's and B's parts touch only at corners, so
    // they stay two outlines. Adjacent regions merge: 150 + 50 = 200, and all three give 200 + 200
    // - 50 = 350.
    const Case cases[] = {
        {"across two regions that share no edge", {kOnlyA, {5, 30}, {25, 30}, kOnlyB}, {150, 150}},
        {"across two adjacent regions", {kOnlyA, kOverlap}, {200}},
        {"across all three", {kOnlyA, kOverlap, kOnlyB}, {350}},
        {"outside everything", {kOutside, {60, 60}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShapeMakerTool *tool = start();
        drag(tool, c.strokes);
        leave();
        if (c.outlines.empty()) {
            EXPECT_EQ(areas(), (std::vector<double>{200, 200}));
            EXPECT_EQ(undoSteps(), 0);
            continue;
        }
        EXPECT_EQ(areas(), c.outlines);
        EXPECT_EQ(bed.selection.shapes.size(), qsizetype(c.outlines.size()));
        // There is one step per visit to the tool, even when two outlines were kept.
        EXPECT_EQ(undoSteps(), 1);
        appGlobals.undoStack.undo();
        EXPECT_EQ(areas(), (std::vector<double>{200, 200}));
        // Drops the undone step so that the next case counts only its own, and the selection is
        // set again so that it starts from the same two rectangles.
        appGlobals.undoStack.clear();
        bed.selection.setShapes({rectA, rectB});
    }
}

TEST_F(ShapeMaker, SecondClickOnAKeptRegionKeepsItOnce)
{
    ShapeMakerTool *tool = start();
    click(tool, kOverlap);
    click(tool, kOverlap);
    int kept = 0;
    for (const ShapeRegion &r : tool->engine->regions)
        kept += r.kept ? 1 : 0;
    EXPECT_EQ(kept, 1);
    // Keeping a region marks it in place, so the number of regions does not change.
    EXPECT_EQ(tool->engine->regions.size(), 3);
    leave();
    EXPECT_EQ(areas(), (std::vector<double>{50}));
}

TEST_F(ShapeMaker, GroupsAndLockedShapesStayInTheDocument)
{
    auto group = std::make_unique<GroupShape>();
    GroupShape *g = group.release();
    bed.document.addShape(g, true);
    bed.selection.add(g);
    // The fixture selected rectB before it is locked here, so the tool has to check the lock when
    // it starts and cannot rely on the selection.
    rectB->setState(ShapeState::locked, true);
    ShapeMakerTool *tool = start();
    EXPECT_EQ(tool->selectedShapes, (QList<Shape *>{rectA}));
    EXPECT_TRUE(bed.document.containsShape(g));
    EXPECT_TRUE(bed.document.containsShape(rectB));
    // Only rectA was taken, and a single outline with nothing to cross yields no regions.
    EXPECT_TRUE(tool->engine->regions.isEmpty());
    leave();
    EXPECT_TRUE(bed.document.containsShape(rectA));
    EXPECT_EQ(undoSteps(), 0);
}

TEST(ShapeMakerFlatten, PointsFollowTheCurveWithinAQuarterPixel)
{
    struct Case
    {
        CubicBezier curve;
        int minPoints;
    };
    const Case cases[] = {
        {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, 8},
        {{{0, 0}, {0.2f, 0.2f}, {0.4f, 0.2f}, {0.5f, 0}}, 1},   // short: its midpoint only
        {{{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 1},               // straight
    };
    for (const Case &c : cases) {
        QList<QPointF> points;
        ShapeMakerTool::flattenCubicForView(c.curve, points);
        // A minimum of at least one point matters, since the loop below would pass on an empty
        // list without checking anything.
        ASSERT_GE(points.size(), c.minPoints);
        for (const QPointF &q : points) {
            float t = 0;
            const float d = distanceToBezier(Point2::fromQPointF(q), c.curve.start, c.curve.control1,
                                             c.curve.control2, c.curve.end, &t);
            // Measured from each point to the curve, in the curve's own units. It shows that the
            // points lie on the curve, while the minimum count above guards against too few of
            // them.
            EXPECT_LT(d, 0.5f);
        }
    }
}

} // namespace
