// The node tool's E and T keys: an open end extended to the first outline its ray crosses, and
// a segment trimmed between crossings, each one undo step.

#include "support/EditWindowBed.h"
#include "support/LogCapture.h"
#include "support/PathBuilders.h"
#include "support/PathText.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoNode.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/NodeEditTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::describeDocument;
using Texts = std::vector<std::string>;

// Stands in for the real keyboard: the tool asks ToolKeyboard which modifiers are down, and a key
// held on the machine running the tests must not change the outcome.
Qt::KeyboardModifiers noKeys()
{
    return Qt::NoModifier;
}

// A cubic from a to b with the given control points, as one open path.
std::unique_ptr<PathShape> curve(Point2 a, Point2 c0, Point2 c1, Point2 b)
{
    // Two points give one line primitive and two vertices. Turning that primitive into a cubic
    // makes it read the control point leaving the first vertex (C0) and the one arriving at the
    // second (C1), so both must be set.
    auto path = fixtures::polyline({a, b}, false);
    path->prims.items[0].T = PathPrimitive::Cubic;
    path->verts.items[0].setC0(c0);
    path->verts.items[1].setC1(c1);
    return path;
}

// Half a millimetre per pixel, snapping off, the node tool current and an empty history.
class NodeExtend : public ::testing::Test
{
protected:
    NodeExtend()
    {
        // The keyboard query, the undo stack and the two view scales are globals rather than part
        // of the bed, so each test has to set them up itself.
        ToolKeyboard::setQuery(&noKeys);
        bed.prefs.setObjSnapEnabled(false);
        bed.prefs.setGridSnapEnabled(false);
        appGlobals.undoStack.clear();
        bed.view->setTool(ToolCatalogue::kNodeEditId);
        tool = dynamic_cast<NodeEditTool *>(bed.view->tool.get());
        // The two scales are reciprocals (1 / 0.5 = 2) and must be changed together. The trim test
        // multiplies by the first to turn pixel distances into millimetres.
        viewPixelSize = 0.5f;
        viewPixelsPerMm = 2.0f;
    }
    ~NodeExtend() override
    {
        // The destructor body runs before the members are destroyed, so the tool is switched and
        // the global history emptied while the document and selection still exist.
        bed.view->setTool(0);
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }

    // Hands the path to the document and returns a plain pointer, which the tests use to tell
    // whether the very same object is still there after an edit or an undo. The layer is assigned
    // before the document sees the shape.
    PathShape *add(std::unique_ptr<PathShape> path, bool select)
    {
        PathShape *raw = path.release();
        raw->cutSetting = &layer;
        bed.document.addShape(raw, true);
        if (select)
            bed.selection.add(raw);
        return raw;
    }

    // The key event carries no position, so the move beforehand is what tells the tool where the
    // pointer is. The result is the tool's own answer to the key; the tests expect true even where
    // nothing is changed.
    bool pressAt(Point2 pointer, int key)
    {
        tool->mouseMove(pointer);
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        return tool->keyPress(&event);
    }

    // Lets the cases of one test share a fixture. Selection and history are emptied first, so
    // neither is left pointing at a deleted shape; each shape leaves the document before its
    // deletion, which is also what lets the loop end.
    void reset()
    {
        bed.selection.clear();
        appGlobals.undoStack.clear();
        while (Shape *s = bed.document.firstShape()) {
            bed.document.removeShape(s, true);
            delete s;
        }
    }

    int undoSteps() const { return appGlobals.undoStack.undoList.count; }

    // Declared before the bed and therefore destroyed after it, because the shapes in the bed's
    // document point to this layer.
    CutSetting layer;
    testsupport::EditWindowBed bed;
    NodeEditTool *tool = nullptr;
};

// One case of the E key. The edited path is added before the walls, so an edit in place keeps its
// text first in the expected list, while a replacing copy appears last, above the walls.
struct Layout
{
    const char *what;
    std::function<std::unique_ptr<PathShape>()> edited; // selected
    std::vector<QList<Point2>> walls;                   // open polylines, not selected
    Point2 pointer;
    Texts after; // every path of the document, bottom first; empty: nothing changes
    bool replaced; // the edited path gave way to a selected copy
};

// The expected points follow from the end's direction. For the curve ending at (50,0) with control
// point (40,10), the ray runs along (10,-10) and meets y = -30 at x = 80. With the control point
// on the node itself, the chord from (0,0) gives (1,0) and the wall at x = 100 is hit.
TEST_F(NodeExtend, EExtendsToTheFirstCrossingOrDoesNothing)
{
    const Layout cases[] = {
        {"a line end reaches the nearer of two walls",
         [] { return fixtures::polyline({{0, 0}, {50, 0}}, false); },
         {{{100, -50}, {100, 50}}, {{80, -50}, {80, 50}}},
         {50, 0},
         {"0,0 80,0", "100,-50 100,50", "80,-50 80,50"},
         false},
        {"a line start runs backwards",
         [] { return fixtures::polyline({{0, 0}, {50, 0}}, false); },
         {{{-30, -50}, {-30, 50}}},
         {0, 0},
         {"-30,0 50,0", "-30,-50 -30,50"},
         false},
        {"the path's own outline stops it",
         [] { return fixtures::polyline({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 20}}, false); },
         {},
         {50, 20},
         {"0,0 100,0 100,50 50,50 50,0"},
         false},
        {"a curve end follows its tangent and gains a line",
         [] { return curve({0, 0}, {10, 10}, {40, 10}, {50, 0}); },
         {{{0, -30}, {200, -30}}},
         {50, 0},
         {"0,-30 200,-30", "0,0 50,0 80,-30"},
         true},
        {"a control point on its node takes the chord's direction",
         [] { return curve({0, 0}, {10, 10}, {50, 0}, {50, 0}); },
         {{{100, -50}, {100, 50}}},
         {50, 0},
         {"100,-50 100,50", "0,0 50,0 100,0"},
         true},
        {"the inner node of two segments is no end",
         [] { return fixtures::polyline({{0, 0}, {50, 0}, {100, 0}}, false); },
         {{{150, -50}, {150, 50}}, {{-50, -50}, {-50, 50}}},
         {50, 0},
         {},
         false},
        {"the middle of a segment extends only its open end",
         [] { return fixtures::polyline({{0, 0}, {50, 0}, {100, 0}}, false); },
         {{{150, -50}, {150, 50}}, {{-50, -50}, {-50, 50}}},
         {25, 0},
         {"-50,0 50,0 100,0", "150,-50 150,50", "-50,-50 -50,50"},
         false},
        {"a ray that crosses nothing",
         [] { return fixtures::polyline({{0, 0}, {50, 0}}, false); },
         {{{0, 20}, {50, 20}}},
         {50, 0},
         {},
         false},
        // Close enough to the curve that the segment search would extend the end.
        {"a control point under the pointer",
         [] { return curve({0, 0}, {10, 4}, {40, 4}, {50, 0}); },
         {{{0, -30}, {200, -30}}},
         {40, 4},
         {},
         false},
    };
    for (const Layout &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        PathShape *edited = add(c.edited(), true);
        for (const QList<Point2> &w : c.walls)
            add(fixtures::polyline(w, false), false);
        const Texts before = describeDocument(bed.document);

        EXPECT_TRUE(pressAt(c.pointer, Qt::Key_E));
        const Texts after = describeDocument(bed.document);
        // A key press that changes no geometry must not leave an empty step in the history either.
        if (c.after.empty()) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(undoSteps(), 0);
            continue;
        }
        EXPECT_EQ(after, c.after);
        // One step; a lone vertex edit is recorded under its own name, as every one-command group is.
        ASSERT_EQ(undoSteps(), 1);
        if (c.replaced) {
            EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Extend Path")});
        }
        // A straight end is moved within the same object; a curve end needs an added line and gets
        // a new object.
        EXPECT_EQ(bed.document.shapes.contains(edited), !c.replaced);
        if (c.replaced) {
            ASSERT_EQ(bed.selection.shapes.size(), 1);
            EXPECT_NE(bed.selection.shapes.first(), edited);
            EXPECT_TRUE(bed.document.shapes.contains(bed.selection.shapes.first()));
        }
        appGlobals.undoStack.undo();
        EXPECT_EQ(describeDocument(bed.document), before);
        // Undo has to bring back the original object and its selection, not merely a path with
        // equal points.
        EXPECT_TRUE(bed.document.shapes.contains(edited));
        EXPECT_EQ(bed.selection.shapes, QList<Shape *>{edited});
        appGlobals.undoStack.redo();
        EXPECT_EQ(describeDocument(bed.document), c.after);
    }
}

// Both ends of one curve: the first extension already put a copy in the path's place, so the
// second extends that copy, and one step holds both.
TEST_F(NodeExtend, BothEndsOfACurveExtendOnTheReplacementInOneStep)
{
    // The start tangent runs from (20,20) through (0,0) and meets y = -50 at (-50,-50); the end
    // tangent runs from (80,20) through (100,0) and meets it at (150,-50).
    PathShape *edited = add(curve({0, 0}, {20, 20}, {80, 20}, {100, 0}), true);
    add(fixtures::polyline({{-200, -50}, {300, -50}}, false), false);
    const Texts before = describeDocument(bed.document);

    // At its halfway parameter the curve passes exactly through (50,15): x = (0 + 60 + 240 + 100)
    // / 8, y = (0 + 60 + 60 + 0) / 8.
    EXPECT_TRUE(pressAt({50, 15}, Qt::Key_E)); // the curve's middle
    EXPECT_EQ(describeDocument(bed.document), (Texts{"-200,-50 300,-50", "-50,-50 0,0 100,0 150,-50"}));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Extend Path")});
    ASSERT_EQ(bed.selection.shapes.size(), 1);
    auto *result = static_cast<PathShape *>(bed.selection.shapes.first());
    EXPECT_NE(result, edited);
    // The document text lists only nodes, so a cubic and a line look alike there. The primitive
    // types show that the curve survived between the two added lines.
    ASSERT_EQ(result->primCount(), 3);
    EXPECT_TRUE(result->prims.at(0).isLine());
    EXPECT_TRUE(result->prims.at(1).isCubic());
    EXPECT_TRUE(result->prims.at(2).isLine());
    EXPECT_FALSE(result->isClosed());

    appGlobals.undoStack.undo();
    EXPECT_EQ(describeDocument(bed.document), before);
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{edited});
}

// The walls cross the line at x = 30 and x = 70 and the pointer is at x = 50, so the stretch from
// 30 to 70 goes and two separate paths remain.
TEST_F(NodeExtend, TTrimsTheSegmentBetweenItsCrossingsWithinAPickSize)
{
    struct Case
    {
        const char *what;
        // In pixels, like the pick size; at half a millimetre per pixel, one pixel beyond the pick
        // size is 0.5 mm further from the line.
        float offPx; // pointer distance from the line
        Texts after;
    };
    const Texts walls{"30,-50 30,50", "70,-50 70,50"};
    const Case cases[] = {
        {"on the line", 0.0f, {"30,-50 30,50", "70,-50 70,50", "0,0 30,0", "70,0 100,0"}},
        {"just inside the pick size", toolHandleSize - 0.5f, {"30,-50 30,50", "70,-50 70,50", "0,0 30,0", "70,0 100,0"}},
        {"beyond the pick size", toolHandleSize + 1.0f, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        PathShape *line = add(fixtures::polyline({{0, 0}, {100, 0}}, false), true);
        add(fixtures::polyline({{30, -50}, {30, 50}}, false), false);
        add(fixtures::polyline({{70, -50}, {70, 50}}, false), false);
        const Texts before = describeDocument(bed.document);
        // Created anew for each case, after the setup, so a message from an earlier case cannot
        // satisfy the check below.
        testsupport::LogCapture log;

        EXPECT_TRUE(pressAt({50, c.offPx * viewPixelSize}, Qt::Key_T));
        if (c.after.empty()) {
            EXPECT_EQ(describeDocument(bed.document), before);
            EXPECT_EQ(undoSteps(), 0);
            continue;
        }
        EXPECT_EQ(describeDocument(bed.document), c.after);
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Trim Path")});
        // Neither remaining piece is the original object; undo puts the single line back in place
        // of both.
        EXPECT_FALSE(bed.document.shapes.contains(line));
        EXPECT_TRUE(log.contains(QStringLiteral("Trim: ")));
        appGlobals.undoStack.undo();
        EXPECT_EQ(describeDocument(bed.document), before);
    }
}

} // namespace
