// The drag-a-box shape tools on the real view: the box each drag and its modifiers give, the
// shape and the one undo step the release makes, what stays the selection tool's (clicks,
// handles), and the preview outline against the shape it announces.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/DualStarShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/StarShape.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/BasicShapeKinds.h"
#include "ui/tools/UIToolSnapping.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// Sends real mouse events to an edit window scaled to one pixel per millimetre, so drags can be
// written in scene units and pixel thresholds read as millimetres. The fixture selects a tool by
// id, drags, and compares the new last shape, the selection and the undo names with tables of
// expected values. Modifier keys go both into the press and release events and into heldModifiers,
// which answers the tool's keyboard query. A new shape is selected and gets handles, so tests that
// draw repeatedly clear the selection between drags.
Qt::KeyboardModifiers heldModifiers = Qt::NoModifier;
Qt::KeyboardModifiers heldQuery()
{
    return heldModifiers;
}

// The ids of the rectangle and star rows in kKinds.
constexpr int kRectId = 3;
constexpr int kStarId = 9;

// The real view at 1 mm per pixel centred on the scene origin, snapping off, one undo
// history; a 20 x 10 box `box` at (50, 50).
class BasicShapeToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        appGlobals.undoStack.clear();
        heldModifiers = Qt::NoModifier;
        ToolKeyboard::setQuery(heldQuery);
        bed.prefs.setGridSnapEnabled(false);
        bed.prefs.setObjSnapEnabled(false);
        bed.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bed.view->windowHandle()));
        bed.view->zoom = 0.5f; // 800 px over the 400 mm workspace
        bed.view->viewCenter = Point2(0.0f, 0.0f);
        bed.view->updateTransform();
        // Checked here because the drags count on it: at another scale a 1 mm drag would no longer
        // be 1 px, and the click threshold would be met differently.
        ASSERT_FLOAT_EQ(viewPixelSize, 1.0f);
        // The raw pointer is handed to the document; `box` is kept just to compare and to read its
        // bounds.
        box = fixtures::rect(50, 50, 20, 10).release();
        bed.document.addShape(box, false);
    }

    // The device is reset here as well because a failed assertion can leave a test early, with
    // appGlobals.device still pointing at a local object. The tool is switched off before the
    // history is cleared.
    void TearDown() override
    {
        bed.view->setTool(0);
        appGlobals.undoStack.clear();
        appGlobals.device = nullptr;
        ToolKeyboard::setQuery(nullptr);
    }

    // Uses EXPECT because ASSERT cannot return from a function with a result; a wrong tool yields
    // null, which callers can assert on.
    BasicShapeTool *useTool(int id)
    {
        bed.view->setTool(id);
        auto *tool = dynamic_cast<BasicShapeTool *>(bed.view->tool.get());
        EXPECT_NE(tool, nullptr);
        return tool;
    }

    // Rounds to whole pixels. At 1 mm per pixel whole-millimetre points keep their distances
    // exactly, which the float comparisons of sizes need.
    QPoint at(Point2 scene) const { return bed.view->mapToView(scene).toPoint(); }

    void press(Point2 p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Set before the event is sent, so the tool's query and the event's own modifiers agree
        // when the press is handled.
        heldModifiers = mods;
        QTest::mousePress(bed.view.get(), Qt::LeftButton, mods, at(p));
    }
    void moveTo(Point2 p) { QTest::mouseMove(bed.view.get(), at(p)); }
    void release(Point2 p)
    {
        // Sends whatever is held now, not what was held at the press, so a test can change the
        // keys in the middle of a drag.
        QTest::mouseRelease(bed.view.get(), Qt::LeftButton, heldModifiers, at(p));
        heldModifiers = Qt::NoModifier;
    }
    void drag(Point2 from, Point2 to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        press(from, mods);
        // Several moves, as from a real mouse. At i = 4 the fraction is 1, so the last move lands
        // on `to` itself.
        for (int i = 1; i <= 4; ++i)
            moveTo(Point2(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
        release(to);
    }

    // Forgets the last shape's selection without a step, so its handles (8 px reach) cannot
    // take the next press.
    void deselect(BasicShapeTool *tool)
    {
        // Clearing the selection alone would leave the tool's own handle list as it was, hence the
        // rebuild that follows.
        bed.selection.clear();
        tool->rebuildHandles(false);
    }

    int shapeCount() const { return bed.document.shapeCount(); }
    QStringList log() const { return appGlobals.undoStack.undoNames(); }

    testsupport::EditWindowBed bed;
    PathShape *box = nullptr;
};

// One row for each tool id: the undo name its shapes are recorded under and a check of the shape
// made. The rows run through the same drags, so a new kind needs just one more row.
struct Kind
{
    int id;
    const char *undoName;
    std::function<void(Shape *)> check; // the kind and its parameters
};

const Kind kKinds[] = {
    {3, "Create Rect",
     [](Shape *s) {
         ASSERT_EQ(s->kind(), ShapeKind::Rect);
         EXPECT_EQ(static_cast<RectShape *>(s)->cornerRadius, 0.0f);
     }},
    {4, "Create Ellipse", [](Shape *s) { EXPECT_EQ(s->kind(), ShapeKind::Ellipse); }},
    {5, "Create Polygon",
     [](Shape *s) {
         // The kind is asserted before the cast, since reading `sides` from another shape type
         // would be undefined.
         ASSERT_EQ(s->kind(), ShapeKind::Polygon);
         EXPECT_EQ(static_cast<PolygonShape *>(s)->sides, 3);
     }},
    {6, "Create Polygon", [](Shape *s) { EXPECT_EQ(static_cast<PolygonShape *>(s)->sides, 5); }},
    {7, "Create Polygon", [](Shape *s) { EXPECT_EQ(static_cast<PolygonShape *>(s)->sides, 6); }},
    {8, "Create Polygon", [](Shape *s) { EXPECT_EQ(static_cast<PolygonShape *>(s)->sides, 8); }},
    {9, "Create Star",
     [](Shape *s) {
         ASSERT_EQ(s->kind(), ShapeKind::Star);
         const auto *star = static_cast<StarShape *>(s);
         EXPECT_EQ(star->points, 5);
         EXPECT_FLOAT_EQ(star->ratio, 0.4f);
         EXPECT_EQ(star->bulge, 0.0f);
     }},
    {10, "Create Star",
     [](Shape *s) {
         // Shares the undo name with the plain star, so the kind is what tells the two apart.
         ASSERT_EQ(s->kind(), ShapeKind::DualStar);
         const auto *star = static_cast<DualStarShape *>(s);
         EXPECT_EQ(star->points, 5);
         EXPECT_FLOAT_EQ(star->ratio, 0.4f);
         EXPECT_FLOAT_EQ(star->ratio2, 0.7f);
         EXPECT_EQ(star->bulge, 0.0f);
     }},
};

// Whether anything is drawn within one pixel of p.
bool inkNear(const QImage &image, QPoint p)
{
    // Looks at a 3 x 3 block, which allows for a rounded position or a line drawn a pixel off.
    // Plain white counts as background, so the image must be filled with it first, and p must lie
    // at least one pixel inside the border.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.pixel(p.x() + dx, p.y() + dy) != qRgb(255, 255, 255))
                return true;
        }
    }
    return false;
}

} // namespace

TEST_F(BasicShapeToolTest, EveryKindFillsTheDraggedBoxAsOneNamedStep)
{
    struct Drag
    {
        const char *what;
        Point2 from;
        Point2 to;
        Qt::KeyboardModifiers mods;
        Point2 centre;
        Point2 half;
    };
    // Without Ctrl the box spans press to release: (10, 10) to (4, 13) has centre (7, 11.5) and
    // halves 3 and 1.5. With Ctrl the same distances become the halves, 6 and 3 round (10, 10).
    // Shift uses the longer extent for both sides and keeps the drag's direction: (-2, -6) gives a
    // square of 6 centred on (-3, -3). A zero height grows towards +y.
    const Drag drags[] = {
        {"corner to corner, towards -x +y", {10, 10}, {4, 13}, Qt::NoModifier, {7, 11.5f}, {3, 1.5f}},
        {"shift and ctrl: a square round the press", {0, 0}, {3, -1}, Qt::ShiftModifier | Qt::ControlModifier,
         {0, 0}, {3, 3}},
        {"ctrl: round the press", {10, 10}, {4, 13}, Qt::ControlModifier, {10, 10}, {6, 3}},
        {"horizontal: no height", {0, 0}, {8, 0}, Qt::NoModifier, {4, 0}, {4, 0}},
        {"horizontal with shift: a square", {0, 0}, {8, 0}, Qt::ShiftModifier, {4, 4}, {4, 4}},
        {"shift towards -x -y", {0, 0}, {-2, -6}, Qt::ShiftModifier, {-3, -3}, {3, 3}},
    };
    for (const Kind &k : kKinds) {
        SCOPED_TRACE(k.id);
        BasicShapeTool *tool = useTool(k.id);
        ASSERT_NE(tool, nullptr);
        for (const Drag &d : drags) {
            SCOPED_TRACE(d.what);
            // The shape from the previous pass is selected and overlaps the next press; one of its
            // handles would turn the drag into a scale.
            deselect(tool);
            const int before = shapeCount();
            drag(d.from, d.to, d.mods);
            ASSERT_EQ(shapeCount(), before + 1);
            Shape *s = bed.document.lastShape();
            // Runs before the cast below, which relies on the shape being of the expected kind.
            k.check(s);
            const auto *primitive = static_cast<PrimitiveShape *>(s);
            EXPECT_FLOAT_EQ(s->transform.dx, d.centre.x);
            EXPECT_FLOAT_EQ(s->transform.dy, d.centre.y);
            EXPECT_FLOAT_EQ(primitive->halfWidth, d.half.x);
            EXPECT_FLOAT_EQ(primitive->halfHeight, d.half.y);
            // The new shape takes the cut setting of the layer that is current in the palette.
            EXPECT_EQ(s->cutSetting, cutSettingAt(currentLayerSlot()->index, false));
            EXPECT_EQ(bed.selection.shapes, QList<Shape *>{s});
            EXPECT_EQ(appGlobals.undoStack.undoText(), k.undoName);
            EXPECT_EQ(bed.view->tool.get(), tool); // the tool stays current
        }
    }
}

TEST_F(BasicShapeToolTest, AClickOrAShortDragSelectsAndADragOverAShapeDraws)
{
    BasicShapeTool *tool = useTool(kRectId);
    ASSERT_NE(tool, nullptr);
    const int before = shapeCount();

    drag({50, 55}, {51, 55}); // 1 px, below the 2 px threshold: a click on `box`'s edge
    EXPECT_EQ(shapeCount(), before);
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{box});
    EXPECT_EQ(log(), QStringList{"Select object"});
    // After a click the selection tool speaks in the status bar.
    QString text;
    QString selectionText;
    bool replace = true;
    bool selectionReplace = true;
    // The qualified call runs the base class's version on the same object, so both the result and
    // the text can be compared with what the selection tool would say.
    EXPECT_EQ(tool->statusText(text, replace), tool->SelectionTool::statusText(selectionText, selectionReplace));
    EXPECT_EQ(text, selectionText);
    EXPECT_NE(text.left(3), "w: ");

    // Press and release at one point make a click, here with no shape under it.
    drag({-100, -100}, {-100, -100}); // empty space clears
    EXPECT_EQ(shapeCount(), before);
    EXPECT_TRUE(bed.selection.isEmpty());

    // From the edge of the unselected box, where the selection tool would grab it: a new
    // rectangle, and the box stays where it was.
    const Rect2 boxBounds = box->bounds();
    // Starts at the same point as the click above but moves 15 px, past the threshold, so the drag
    // draws instead of selecting.
    drag({50, 55}, {65, 58});
    ASSERT_EQ(shapeCount(), before + 1);
    EXPECT_EQ(bed.document.lastShape()->kind(), ShapeKind::Rect);
    EXPECT_EQ(box->bounds().x, boxBounds.x);
    EXPECT_EQ(box->bounds().y, boxBounds.y);
    EXPECT_EQ(appGlobals.undoStack.undoText(), "Create Rect");
}

TEST_F(BasicShapeToolTest, UndoTakesTheShapeAndGivesBackTheSelectionInOneStep)
{
    // Set directly, without a step of its own, so the history before the star does not mention it
    // and undo has to restore the selection from the creation step.
    bed.selection.setShapes({box});
    useTool(kStarId);
    const QStringList historyBefore = log();
    drag({-50, -50}, {-30, -40});
    Shape *star = bed.document.lastShape();
    ASSERT_NE(star, box);
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{star});

    appGlobals.undoStack.undo();
    EXPECT_EQ(bed.document.lastShape(), box);
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{box});
    EXPECT_EQ(log(), historyBefore);
    // The star waits in the redo history, which keeps the pointer usable for the comparisons after
    // redo.
    EXPECT_EQ(appGlobals.undoStack.redoNames(), QStringList{"Create Star"});

    appGlobals.undoStack.redo();
    EXPECT_EQ(bed.document.lastShape(), star);
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{star});

    // With RevertToSelectModeAfterShape the view asks for the selection tool after a shape.
    bed.prefs.RevertToSelectModeAfterShape = true;
    drag({-50, 50}, {-30, 40});
    // Exactly one request: the star drawn earlier, before the preference was set, asked for none.
    EXPECT_EQ(bed.host.selectedTools, QList<int>{SelectionTool::kToolId});
}

TEST_F(BasicShapeToolTest, AScaleHandleOfTheSelectionScalesItAndCreatesNothing)
{
    bed.selection.setShapes({box}); // (50, 50) to (70, 60)
    BasicShapeTool *tool = useTool(kRectId);
    ASSERT_NE(tool, nullptr);
    // Fills tool->handles for the selected box before the loop searches them.
    tool->rebuildHandles(false);
    const ToolHandle *right = nullptr;
    for (const ToolHandle &h : tool->handles) {
        if (h.kind == HandleScale && h.position == HandleSide::MaxX)
            right = &h;
    }
    ASSERT_NE(right, nullptr);
    // Copied out before the drag, because `right` points into the tool's handle list and scaling
    // may rebuild that list.
    const Point2 from(right->x, right->y);
    const int before = shapeCount();
    drag(from, Point2(from.x + 10, from.y));
    EXPECT_EQ(shapeCount(), before);
    // 20 plus the 10 dragged. The left edge stays put; scaling round the centre would have given
    // 40.
    EXPECT_NEAR(box->bounds().width, 30.0f, 1e-3);
    EXPECT_EQ(appGlobals.undoStack.undoText(), "Scale Selection");
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{box});
}

TEST_F(BasicShapeToolTest, ShiftOrCtrlPressedMidDragChangesTheBoxAtOnce)
{
    BasicShapeTool *tool = useTool(kRectId);
    ASSERT_NE(tool, nullptr);
    QString text;
    bool replace = true;
    EXPECT_TRUE(tool->statusText(text, replace));
    // Starts out as true, so this shows that the tool writes the flag itself.
    EXPECT_FALSE(replace);
    EXPECT_EQ(text, "w: 0.00,  h: 0.00");

    press({0, 0});
    moveTo({6, -2});
    struct Step
    {
        Qt::KeyboardModifiers mods;
        Point2 centre;
        Point2 size;
        const char *status;
    };
    // Press (0, 0) and pointer (6, -2) stay fixed while the keys change. Shift squares to 6 and
    // keeps the -y direction, giving centre (3, -3); Ctrl doubles 6 x 2 to 12 x 4 round the press.
    // The last row repeats the first, to show that the box is worked out afresh and not built on
    // the previous one.
    const Step steps[] = {
        {Qt::NoModifier, {3, -1}, {6, 2}, "w: 6.00,  h: 2.00"},
        {Qt::ShiftModifier, {3, -3}, {6, 6}, "s: 6.00"},
        {Qt::ControlModifier, {0, 0}, {12, 4}, "w: 12.00,  h: 4.00"},
        {Qt::NoModifier, {3, -1}, {6, 2}, "w: 6.00,  h: 2.00"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.status);
        heldModifiers = s.mods;
        tool->refresh(); // what the view does when a modifier key changes
        EXPECT_FLOAT_EQ(tool->boxCentre.x, s.centre.x);
        EXPECT_FLOAT_EQ(tool->boxCentre.y, s.centre.y);
        EXPECT_FLOAT_EQ(tool->boxSize.x, s.size.x);
        EXPECT_FLOAT_EQ(tool->boxSize.y, s.size.y);
        EXPECT_TRUE(tool->statusText(text, replace));
        EXPECT_EQ(text, s.status);
    }
    // No refresh() follows, so the release itself has to read the keys: the shape becomes the 6 x
    // 6 square, although the last refreshed box was 6 x 2.
    heldModifiers = Qt::ShiftModifier;
    release({6, -2});
    const auto *made = static_cast<PrimitiveShape *>(bed.document.lastShape());
    EXPECT_FLOAT_EQ(made->halfWidth, 3.0f);
    EXPECT_FLOAT_EQ(made->halfHeight, 3.0f);
    EXPECT_TRUE(tool->statusText(text, replace));
    EXPECT_EQ(text, "s: 6.00"); // the last box until the next press

    // A release that had no press of its own (the second release of a double click) does
    // not make the last box again.
    const int count = shapeCount();
    tool->mouseRelease(Point2(6, -2));
    EXPECT_EQ(shapeCount(), count);
}

// Compares three things for the same drag: the computed preview points, the pixels the tool paints
// and the outline of the shape made on release. They have to agree with and without the device's
// MirrorX.
TEST_F(BasicShapeToolTest, MirrorXTurnsTheStarPreviewAndTheStarAlike)
{
    struct Case
    {
        int id;
        bool mirrorX;
        std::function<QList<Point2>(Point2, Point2, Point2)> preview;
    };
    // These lambdas give the preview functions one signature of centre, size and mirror; the
    // polygon's 5 sides match tool id 6.
    const auto star = [](Point2 c, Point2 s, Point2 m) { return starPreviewPoints(c, s, m); };
    const auto dual = [](Point2 c, Point2 s, Point2 m) { return dualStarPreviewPoints(c, s, m); };
    const auto polygon = [](Point2 c, Point2 s, Point2 m) { return polygonPreviewPoints(c, s, 5, m); };
    const Case cases[] = {
        {9, false, star}, {9, true, star}, {10, true, dual}, {6, true, polygon},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.mirrorX ? " mirrored" : " plain"));
        DeviceDefinition device;
        device.setBool(QStringLiteral("MirrorX"), c.mirrorX);
        // Points at an object local to this pass, so it must be cleared before the pass ends.
        appGlobals.device = &device;
        BasicShapeTool *tool = useTool(c.id);
        ASSERT_NE(tool, nullptr);
        deselect(tool);
        // Press and move without a release keep the preview live, here a box of 8 x 6 centred on
        // (-16, -17).
        press({-20, -20});
        moveTo({-12, -14});
        const QList<Point2> preview = c.preview(tool->boxCentre, tool->boxSize, BasicShapeTool::previewMirror());
        ASSERT_FALSE(preview.isEmpty());

        // The preview as drawn: its first outer point lies on the mirrored side of the centre
        // for a star, and the painter gets exactly these points.
        QImage image(bed.view->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            tool->draw(&painter, bed.view->viewTransform);
        }
        // For the stars point 2 is tested because it lies to one side of the centre, so a preview
        // mirrored the wrong way would leave no ink there. The view transform turns scene
        // millimetres into widget pixels.
        const QPoint firstPixel = bed.view->viewTransform.map(preview[c.id == 6 ? 0 : 2].toQPointF()).toPoint();
        EXPECT_TRUE(inkNear(image, firstPixel));

        release({-12, -14});
        Shape *made = bed.document.lastShape();
        PathShape *outline = made->outlinePath();
        ASSERT_NE(outline, nullptr);
        // The loop indexes both lists with one counter, so their lengths must match first.
        ASSERT_EQ(outline->verts.items.size(), preview.size());
        for (int i = 0; i < preview.size(); ++i) {
            SCOPED_TRACE(i);
            // Outline points are in the shape's own coordinates, while the preview is in scene
            // coordinates; the shape's transform brings them together.
            const Point2 p = made->transform.map(outline->verts.items[i].pos());
            EXPECT_NEAR(p.x, preview[i].x, 1e-4);
            EXPECT_NEAR(p.y, preview[i].y, 1e-4);
        }
        if (c.id == kStarId) {
            // Point 2 is the outer point a fifth of a turn from the top: right of the centre
            // unless mirrored.
            EXPECT_EQ(preview[2].x > tool->boxCentre.x, !c.mirrorX);
        }
        appGlobals.device = nullptr;
    }
}
