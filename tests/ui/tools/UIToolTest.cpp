// The tool base: the catalogue of tool ids, the defaults every tool starts from, the handle
// metrics and cursor sets taken from the preferences, and the rubber-band colour.

#include "support/EditWindowBed.h"

#include "ui/tools/SelectTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UITool.h"
#include "ui/tools/ViewDragTool.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>


using testsupport::EditWindowBed;

// The ids whose tools are built; the others create stand-ins.
const QSet<int> kBuiltTools = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27};
// The ids whose tools are selection tools underneath.
const QSet<int> kSelectionBasedTools = {1, 3, 4, 5, 6, 7, 8, 9, 10, 14};

// Walks the valid ids 1 to 27 plus the values just outside them, so an added or renumbered tool
// has to be entered here. Several ids may share one class: 5 to 8 all create a PolygonTool.
TEST(ToolCatalogue, MapsEveryIdToItsClassAndName)
{
    struct Case { int id; const char *className; const char *name; };
    // A null name marks an id that must be refused by all three catalogue functions, each of which
    // then returns null and does not fall back to some default tool.
    const Case cases[] = {
        {0, nullptr, nullptr},
        {1, "SelectionTool", "Selection"},
        {2, "LineTool", "Line"},
        {3, "RectTool", "Rectangle"},
        {4, "EllipseTool", "Ellipse"},
        {5, "PolygonTool", "Polygon"},
        {6, "PolygonTool", "Polygon"},
        {7, "PolygonTool", "Polygon"},
        {8, "PolygonTool", "Polygon"},
        {9, "StarTool", "Star"},
        {10, "DualStarTool", "Dual-Star"},
        {11, "TextTool", "Text"},
        {12, "PositionLaserTool", "PositionLaser"},
        {13, "FilletTool", "Fillet"},
        {14, "BarCodeTool", "BarCode"},
        {15, "ViewDragTool", "ViewDrag"},
        {16, "NodeEditTool", "NodeEdit"},
        {17, "NodeHighlightTool", "NodeHighlight"},
        {18, "StartPointsTool", "StartPoints"},
        {19, "TwoPointRotateTool", "Two Point Rotate"},
        {20, "WarpTool", "Warp"},
        {21, "DeformTool", "Deform"},
        {22, "ShapeMakerTool", "ShapeMaker"},
        {23, "ScissorTool", "Scissor"},
        {24, "AddTabsTool", "AddTabs"},
        {25, "MeasureTool", "Measure"},
        {26, "SlotResizerTool", "SlotResizer"},
        {27, "PathTreeTool", "PathTree"},
        {28, nullptr, nullptr},
        {-1, nullptr, nullptr},
    };
    EditWindowBed bed;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<UITool> tool = ToolCatalogue::createTool(c.id, bed.view.get());
        if (!c.name) {
            EXPECT_EQ(tool, nullptr);
            EXPECT_EQ(ToolCatalogue::className(c.id), nullptr);
            EXPECT_EQ(ToolCatalogue::toolName(c.id), nullptr);
            continue;
        }
        // An assertion and not an expectation, because the lines below dereference the tool. A
        // failure here ends the whole test, so later ids go unchecked.
        ASSERT_NE(tool, nullptr);
        EXPECT_STREQ(ToolCatalogue::className(c.id), c.className);
        EXPECT_STREQ(tool->name(), c.name);
        EXPECT_EQ(tool->view, bed.view.get());
        // The casts look at the real type of the object, which the strings above cannot prove.
        EXPECT_EQ(dynamic_cast<ViewDragTool *>(tool.get()) != nullptr, c.id == 15);
        EXPECT_EQ(dynamic_cast<SelectionTool *>(tool.get()) != nullptr, kSelectionBasedTools.contains(c.id));
        // Of the ids 1 to 27 only 22 is absent from kBuiltTools, so it is the one expected
        // placeholder. It still has to answer its proper class name and tool name. Building that
        // tool means adding its id to the set.
        EXPECT_EQ(ToolCatalogue::isPlaceholder(tool.get()), !kBuiltTools.contains(c.id));
    }
}

TEST(UIToolDefaults, ANewToolAnswersTheDefaultsWithAClearedSnap)
{
    EditWindowBed bed;
    // The selection tool answers its own finish and status; see its tests.
    for (int id : {15, 27}) {
        SCOPED_TRACE(id);
        std::unique_ptr<UITool> t = ToolCatalogue::createTool(id, bed.view.get());
        EXPECT_EQ(t->toolBar(), nullptr);
        EXPECT_FALSE(t->isBusy());
        EXPECT_TRUE(t->canUndoRedoNow());
        EXPECT_TRUE(t->canUndo());
        EXPECT_TRUE(t->canRedo());
        EXPECT_FALSE(t->finish());
        QString text = "untouched";
        bool replace = false;
        EXPECT_FALSE(t->statusText(text, replace));
        EXPECT_FALSE(t->inputText("a"));
        EXPECT_FALSE(t->viewChangedPending);
        // A new tool has to start with a cleared snap: null pointers, indexes of -1 and no kind.
        // An index of 0 would name a real first node.
        EXPECT_EQ(t->snap.shape, nullptr);
        EXPECT_EQ(t->snap.candidateShape, nullptr);
        EXPECT_EQ(t->snap.index, -1);
        EXPECT_EQ(t->snap.secondIndex, -1);
        EXPECT_EQ(t->snap.kind, SnapNone);
        // The cleared distance is huge and not zero, since zero would read as a perfect hit that
        // no candidate could beat.
        EXPECT_FLOAT_EQ(t->snap.distance, 1e26f);
    }
}

namespace {
// Derives from a finished tool so that a single override is enough to set up the case.
class LockedTool : public ViewDragTool
{
public:
    using ViewDragTool::ViewDragTool;
    bool canUndoRedoNow() override { return false; }
};
} // namespace

// Only canUndoRedoNow is overridden, so both answers turning false shows that canUndo and canRedo
// ask it virtually and that an override there blocks both.
TEST(UIToolDefaults, UndoAndRedoFollowAnOverriddenCanUndoRedoNow)
{
    EditWindowBed bed;
    LockedTool t(bed.view.get());
    EXPECT_FALSE(t.canUndo());
    EXPECT_FALSE(t.canRedo());
}

// The handle metrics and cursor sets are process-wide, so one test walks them in order.
TEST(UIToolCursors, HandleSizeAndCursorScaleFollowNodeCursorSize)
{
    EditWindowBed bed;
    struct Step { int nodeCursorSize; float handle; float scale; int cursorSide; int hot; };
    // The order matters, because the invalid 7 has to repeat the values of the 0 before it. The
    // pictures are 32 pixels wide with the hot spot at 16, and scaled values are cut to whole
    // pixels: 0.66 gives 21.12 and 10.56, hence 21 and 10.
    const Step steps[] = {
        {3, 14.0f, 1.25f, 40, 20},
        {0, 6.0f, 0.66f, 21, 10},
        {7, 6.0f, 0.66f, 21, 10}, // not a size: the last valid one stays
        {2, 10.0f, 1.0f, 32, 16},
        {1, 8.0f, 0.75f, 24, 12},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.nodeCursorSize);
        bed.prefs.NodeCursorSize = s.nodeCursorSize;
        // The tool is built after the preference is set, because its construction is what brings
        // the handle size and scale up to date.
        ViewDragTool tool(bed.view.get());
        EXPECT_FLOAT_EQ(toolHandleSize, s.handle);
        EXPECT_FLOAT_EQ(toolHandleScale, s.scale);
        tool.setPointCursor();
        const QCursor c = bed.view->cursor();
        // A bitmap shape shows that the view got one of the drawn pictures and not a standard
        // cursor.
        EXPECT_EQ(c.shape(), Qt::BitmapCursor);
        EXPECT_EQ(c.pixmap().size(), QSize(s.cursorSide, s.cursorSide));
        EXPECT_EQ(c.hotSpot(), QPoint(s.hot, s.hot));
    }
    // A picture that is not square and not centred keeps its own hot spot, scaled.
    bed.prefs.NodeCursorSize = 3;
    // A new tool is needed for size 3 to take effect; the scale is then 1.25 again when the set is
    // loaded.
    ViewDragTool tool(bed.view.get());
    ToolCursor::loadToolCursors();
    EXPECT_EQ(ToolCursor::normal(8).hotSpot(), QPoint(20, 12));
    // At scale 1.25 a side of 20 means a 16 pixel picture, so the pictures do not all share the 32
    // pixel size used above.
    EXPECT_EQ(ToolCursor::normal(10).pixmap().size(), QSize(20, 20));
    EXPECT_EQ(ToolCursor::normal(10).hotSpot(), QPoint(10, 10));
    // A hot spot in the corner stays at zero under any scale.
    EXPECT_EQ(ToolCursor::normal(15).hotSpot(), QPoint(0, 0));
}

TEST(UIToolCursors, ADarkBackgroundTakesTheInvertedSetAndStandardCursorsStay)
{
    EditWindowBed bed;
    // Size 2 gives scale 1.0, so the pictures keep their 32 pixels and the centre read further
    // down is really at (16, 16).
    bed.prefs.NodeCursorSize = 2;
    ViewDragTool tool(bed.view.get());
    ToolCursor::loadToolCursors();
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        // The sets are loaded once, before the loop, so changing only the preference shows that
        // the choice between them is made when the cursor is set.
        bed.prefs.DarkBackground = dark;
        tool.setPointCursor();
        const QImage shown = bed.view->cursor().pixmap().toImage();
        const QImage wanted =
            (dark ? ToolCursor::inverted(0) : ToolCursor::normal(0)).pixmap().toImage();
        // QImage treats images of different formats as unequal, so both are brought to one format
        // before the pixels are compared.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                  wanted.convertToFormat(QImage::Format_ARGB32));
        // The arrow and the text cursor are standard shapes, which have to stay the same on either
        // background.
        tool.setArrowCursor();
        EXPECT_EQ(bed.view->cursor().shape(), Qt::ArrowCursor);
        tool.setToolCursor(ToolCursor::kTextIndex);
        EXPECT_EQ(bed.view->cursor().shape(), Qt::IBeamCursor);
    }
    // The inverted picture has the colours turned round and the same transparency.
    const QImage normal = ToolCursor::normal(0).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage inverse = ToolCursor::inverted(0).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint centre(16, 16); // on the cross-hair
    const QRgb n = normal.pixel(centre);
    const QRgb i = inverse.pixel(centre);
    EXPECT_EQ(qAlpha(n), qAlpha(i));
    // Guards the colour check: on a fully transparent pixel the inversion would say nothing about
    // what is seen.
    EXPECT_GT(qAlpha(n), 0);
    EXPECT_EQ(qRed(i), 255 - qRed(n));
    EXPECT_EQ(ToolCursor::inverted(0).hotSpot(), ToolCursor::normal(0).hotSpot());
    // Standard cursors have no picture to invert, so both sets must hold the same shape at these
    // indexes.
    for (int idx : {ToolCursor::kTextIndex, ToolCursor::kArrowIndex})
        EXPECT_EQ(ToolCursor::normal(idx).shape(), ToolCursor::inverted(idx).shape());
}

// The colour tells the user which kind of selection the band will make, so it has to follow the
// direction on screen, as picking does.
TEST(UIToolDragRect, TheBandIsGreenOnlyWhenItRunsLeftwardsOnScreen)
{
    const QColor green(0, 128, 0, 128);
    const QColor red(255, 0, 0, 128);
    struct Case { const char *what; bool mirrorX; Point2 end; QColor colour; };
    // Each end is an offset from (50, 50), so the first case runs to (40, 55). Only the sign of x
    // matters: a band going straight up counts as not leftwards and is red, mirrored or not.
    const Case cases[] = {
        {"leftwards", false, {-10, 5}, green},
        {"rightwards", false, {10, 5}, red},
        {"straight up", false, {0, 10}, red},
        {"scene-left, mirrored", true, {-10, 5}, red},
        {"scene-right, mirrored", true, {10, -5}, green},
        {"straight up, mirrored", true, {0, 10}, red},
    };
    EditWindowBed bed;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bed.prefs.ViewMirrorX = c.mirrorX;
        EXPECT_EQ(UITool::dragRectColor({50, 50}, {50 + c.end.x, 50 + c.end.y}), c.colour);
    }
    bed.prefs.ViewMirrorX = false;
    // With mirroring off again, the band from x = 50 to 40 runs leftwards and is green; the dark
    // background raises both the green and the alpha from 128 to 192.
    bed.prefs.DarkBackground = true;
    EXPECT_EQ(UITool::dragRectColor({50, 50}, {40, 50}), QColor(0, 192, 0, 192));
}

TEST(UIToolDragRect, DrawsTheBandWhereTheViewShowsItAndLeavesNoBrush)
{
    EditWindowBed bed;
    // The zoom is only a field, so the transform has to be recomputed before anything is drawn
    // with it.
    bed.view->zoom = 1.0f;
    bed.view->updateTransform(); // 2 px per mm, scene (0,0) at the bottom left
    ViewDragTool tool(bed.view.get());
    // The image stands in for the view's surface. At 2 pixels per mm with y upwards from row 600,
    // scene (50, 100) falls on (100, 400) and scene (100, 50) on (200, 500).
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    tool.drawDragRect(&painter, {100, 100}, {50, 50}); // leftwards: green
    // A brush left set would fill whatever the caller draws next with this painter.
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
    painter.end();
    // The pen runs along the view rectangle (100,400)-(200,500); inside is the faint fill.
    const QColor edge = image.pixelColor(150, 400);
    // On white all channels start at 255, so a green pen shows as red falling below green.
    EXPECT_GT(edge.green(), edge.red());
    const QColor inside = image.pixelColor(150, 450);
    // The two bounds pin a light tint: below 255 there is some fill, above 200 it is still faint
    // enough to see the drawing through.
    EXPECT_LT(inside.red(), 255);
    EXPECT_GT(inside.red(), 200);
    // Both points lie 100 pixels outside the band, one above and one to the right, and must stay
    // untouched.
    EXPECT_EQ(image.pixelColor(150, 300), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(300, 450), QColor(Qt::white));
}
