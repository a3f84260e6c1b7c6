// The tabs tool on an offscreen view: every gesture checked against the shape's tab list and
// the undo history, a picked-up tab that survives Space and a tool switch, the rubber band
// that never selects pictures or bar codes, the layers that take no tabs, the cursors and the
// dragged marker.

#include "ui/tools/AddTabsTool.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoStack.h"
#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"
#include "support/PathText.h"
#include "support/ViewFixtures.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::newestStepCommands;

Qt::KeyboardModifiers heldKeys = Qt::NoModifier;
Qt::KeyboardModifiers answerHeldKeys()
{
    return heldKeys;
}

constexpr float kTabTol = 1e-3f;
constexpr int kSelectToolId = 1;
// The pixel the bottom edge's reference point sits on, so that view events land exactly on it.
const QPoint kAnchorPixel(300, 300);

// Tab positions relative to the anchor, sorted, for comparison.
std::vector<Point2> sortedTabs(const QList<Point2> &tabs, Point2 origin)
{
    std::vector<Point2> out;
    for (Point2 t : tabs)
        out.push_back(t - origin);
    std::sort(out.begin(), out.end(), [](Point2 a, Point2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return out;
}

void expectTabs(const QList<Point2> &tabs, Point2 origin, std::vector<Point2> want)
{
    const std::vector<Point2> got = sortedTabs(tabs, origin);
    std::sort(want.begin(), want.end(), [](Point2 a, Point2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, kTabTol) << i;
        EXPECT_NEAR(got[i].y, want[i].y, kTabTol) << i;
    }
}

// A 100 x 40 mm rectangle, selected, on a line layer with 0.5 mm tabs, its bottom edge through
// the anchor pixel's scene point and manual tabs 20 mm left and right of it.
class AddTabs : public ::testing::Test
{
public: // the gesture table's lambdas drive the fixture
    AddTabs()
    {
        heldKeys = Qt::NoModifier;
        ToolKeyboard::setQuery(&answerHeldKeys);
        bed.prefs.setObjSnapEnabled(false);
        bed.prefs.setGridSnapEnabled(false);
        appGlobals.undoStack.clear();
        lineLayer->tabs.tabSize = 0.5f;
        lineLayer->setTabsEnabled(true);
        fillLayer->tabs.tabSize = 0.5f;
        origin = bed.view->mapToScene(kAnchorPixel);
        square = add(fixtures::rect(origin.x - 50.0f, origin.y, 100.0f, 40.0f), lineLayer.get(), true);
        square->setTabPoints({at(-20, 0), at(20, 0)}, true);
        bed.view->setTool(AddTabsTool::kToolId);
        tool = dynamic_cast<AddTabsTool *>(bed.view->tool.get());
    }
    ~AddTabs() override
    {
        bed.view->setTool(0);
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }

    Point2 at(float dx, float dy) const { return origin + Point2(dx, dy); }

    PathShape *add(std::unique_ptr<PathShape> path, CutSetting *layer, bool select)
    {
        PathShape *raw = path.release();
        raw->cutSetting = layer;
        bed.document.addShape(raw, true);
        if (select)
            bed.selection.add(raw);
        return raw;
    }

    void click(Point2 p)
    {
        tool->mouseMove(p);
        tool->mousePress(p);
        tool->mouseRelease(p);
    }
    void drag(const std::vector<Point2> &path)
    {
        tool->mouseMove(path.front());
        tool->mousePress(path.front());
        for (size_t i = 1; i < path.size(); ++i)
            tool->mouseMove(path[i]);
        tool->mouseRelease(path.back());
    }

    QPoint pixelOf(Point2 p) const { return bed.view->mapToView(p).toPoint(); }
    // The cursor the view shows is the shared cursor of this index.
    bool showsCursor(int index) const
    {
        return bed.view->cursor().pixmap().toImage() == ToolCursor::current(index).pixmap().toImage();
    }

    // The layers outlive the document that counts their shapes.
    std::unique_ptr<CutSetting> lineLayer = testsupport::makeLayer(Qt::red, CutType::Line, 0, 0);
    std::unique_ptr<CutSetting> fillLayer = testsupport::makeLayer(Qt::blue, CutType::Fill, 1, 1);
    testsupport::EditWindowBed bed;
    Point2 origin;
    PathShape *square = nullptr;
    AddTabsTool *tool = nullptr;
};

TEST_F(AddTabs, EachGestureLeavesThisTabListAndUndoStep)
{
    ASSERT_NE(tool, nullptr);
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers keys;
        std::function<void(AddTabs &)> gesture;
        std::vector<std::string> commands; // of the one step recorded; empty: nothing recorded
        std::vector<Point2> tabsAfter;     // relative to the anchor
    };
    const std::vector<Point2> before = {{-20, 0}, {20, 0}};
    const std::vector<std::string> move = {"Remove tab", "Add tab"};
    const Case cases[] = {
        {"Ctrl-click on the outline", Qt::ControlModifier, [](AddTabs &t) { t.click(t.at(0, 0)); },
         {"Remove all tabs"}, {}},
        {"Shift-click near a tab", Qt::ShiftModifier, [](AddTabs &t) { t.click(t.at(-19, 0)); },
         {"Remove tab"}, {{20, 0}}},
        {"Shift-click away from the tabs", Qt::ShiftModifier, [](AddTabs &t) { t.click(t.at(0, 0)); },
         {"Add tab"}, {{-20, 0}, {0, 0}, {20, 0}}},
        {"click on the outline away from the tabs", Qt::NoModifier, [](AddTabs &t) { t.click(t.at(0, 0)); },
         {"Add tab"}, {{-20, 0}, {0, 0}, {20, 0}}},
        {"drag a tab along the outline", Qt::NoModifier,
         [](AddTabs &t) { t.drag({t.at(-20, 0), t.at(-10, 0), t.at(-5, 0)}); }, move, {{-5, 0}, {20, 0}}},
        {"drag a tab round a corner onto the next side", Qt::NoModifier,
         [](AddTabs &t) { t.drag({t.at(-20, 0), t.at(20, 0.5f), t.at(50, 10)}); }, move, {{20, 0}, {50, 10}}},
        {"drag a tab and release beside the outline", Qt::NoModifier,
         [](AddTabs &t) { t.drag({t.at(-20, 0), t.at(-5, 0), t.at(-5, -3)}); }, move, {{-5, 0}, {20, 0}}},
        {"drag a tab back within 1.1 x 0.1 mm of its own place", Qt::NoModifier,
         [](AddTabs &t) { t.drag({t.at(-20, 0), t.at(-10, 0), t.at(-19.95f, 0)}); }, {}, before},
        {"drag a tab onto another tab", Qt::NoModifier,
         [](AddTabs &t) { t.drag({t.at(-20, 0), t.at(0, 0), t.at(20.05f, 0)}); }, {}, before},
        {"click near a tab", Qt::NoModifier, [](AddTabs &t) { t.click(t.at(-17, 0)); }, move,
         {{-17, 0}, {20, 0}}},
        {"click on a tab", Qt::NoModifier, [](AddTabs &t) { t.click(t.at(-19.95f, 0)); }, {}, before},
        {"double click on a tab", Qt::NoModifier,
         [](AddTabs &t) {
             const Point2 p = t.at(-19.95f, 0);
             t.click(p);
             t.tool->mouseDoubleClick(p);
             t.tool->mouseRelease(p);
         },
         {"Remove tab"}, {{20, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        appGlobals.undoStack.clear();
        square->setTabPoints({at(-20, 0), at(20, 0)}, true);
        lineLayer->setTabsEnabled(true);
        heldKeys = c.keys;
        c.gesture(*this);
        heldKeys = Qt::NoModifier;
        EXPECT_FALSE(tool->isBusy());
        expectTabs(square->tabs1, origin, c.tabsAfter);
        if (c.commands.empty()) {
            EXPECT_FALSE(appGlobals.undoStack.canUndo());
            continue;
        }
        ASSERT_EQ(appGlobals.undoStack.undoNames().size(), 1);
        EXPECT_EQ(newestStepCommands(), c.commands);
        if (c.commands == move) {
            EXPECT_EQ(appGlobals.undoStack.undoText(), QStringLiteral("Move tab"));
        }
        appGlobals.undoStack.undo();
        expectTabs(square->tabs1, origin, before);
        appGlobals.undoStack.redo();
        expectTabs(square->tabs1, origin, c.tabsAfter);
    }
}

// The marker slides onto any selected outline; dropped on another shape, the tab leaves the
// one it came from, and undo gives it back there.
TEST_F(AddTabs, ATabDraggedOntoAnotherShapeMovesThere)
{
    PathShape *other = add(fixtures::rect(origin.x + 60.0f, origin.y, 40.0f, 40.0f), lineLayer.get(), true);
    drag({at(-20, 0), at(10, 0), at(45, 0), at(65, 0), at(80, 0)});
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Move tab")});
    expectTabs(square->tabs1, origin, {{20, 0}});
    expectTabs(other->tabs1, origin, {{80, 0}});
    appGlobals.undoStack.undo();
    expectTabs(square->tabs1, origin, {{-20, 0}, {20, 0}});
    EXPECT_TRUE(other->tabs1.isEmpty());
}

// While the button holds a picked-up tab, Space must not swap the tool away, and a release
// without a move puts the tab back with nothing recorded.
TEST_F(AddTabs, SpaceWhileATabIsHeldKeepsTheToolAndTheTab)
{
    bed.host.switchView = bed.view.get();
    // A tab on a pixel's own scene point, so that the view's events land on it exactly.
    const QPoint tabPixel = kAnchorPixel - QPoint(30, 0);
    const Point2 held = bed.view->mapToScene(tabPixel);
    ASSERT_EQ(held.y, origin.y);
    square->setTabPoints({held, at(20, 0)}, true);
    QTest::mouseMove(bed.view.get(), tabPixel);
    QTest::mousePress(bed.view.get(), Qt::LeftButton, {}, tabPixel);
    ASSERT_TRUE(tool->moving);
    EXPECT_TRUE(tool->isBusy());
    expectTabs(square->tabs1, origin, {{20, 0}}); // only the dragged marker shows it

    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(bed.view.get(), &space);
    ASSERT_EQ(bed.view->tool.get(), tool) << "Space swapped the tool away mid-drag";
    EXPECT_TRUE(bed.host.selectedTools.isEmpty());

    QTest::mouseRelease(bed.view.get(), Qt::LeftButton, {}, tabPixel);
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(bed.view.get(), &spaceUp);
    EXPECT_FALSE(tool->isBusy());
    expectTabs(square->tabs1, origin, {held - origin, {20, 0}});
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

// The main window may switch tools while the button is down; the tool goes, the tab stays.
TEST_F(AddTabs, ToolSwitchWhileATabIsHeldPutsItBack)
{
    bed.host.switchView = bed.view.get();
    tool->mouseMove(at(-20, 0));
    tool->mousePress(at(-20, 0));
    tool->mouseMove(at(-5, 0));
    ASSERT_TRUE(tool->moving);
    bed.host.selectTool(kSelectToolId);
    EXPECT_EQ(bed.view->toolId, kSelectToolId);
    tool = nullptr;
    expectTabs(square->tabs1, origin, {{-20, 0}, {20, 0}});
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
    // The release reaches the selection tool and records no tab step either.
    bed.view->tool->mouseRelease(at(-5, 0));
    expectTabs(square->tabs1, origin, {{-20, 0}, {20, 0}});
    for (const QString &name : appGlobals.undoStack.undoNames())
        EXPECT_FALSE(name.contains(QStringLiteral("tab"), Qt::CaseInsensitive)) << name.toStdString();
}

// A rubber band with Shift adds what it covers to the selection, but a picture or a bar code
// never becomes selected through this tool.
TEST_F(AddTabs, ShiftBandAddsShapesButNeverPicturesOrBarCodes)
{
    PathShape *inBand = add(fixtures::rect(origin.x - 40.0f, origin.y - 60.0f, 10.0f, 10.0f), lineLayer.get(), false);
    QImage picture(20, 20, QImage::Format_Grayscale8);
    picture.fill(100);
    picture.setDotsPerMeterX(2000);
    picture.setDotsPerMeterY(2000);
    auto *bitmap = new BitmapShape;
    ASSERT_TRUE(bitmap->setImage(picture, false, false, false));
    bitmap->transform = Matrix2x3::fromTranslation({origin.x - 20.0f, origin.y - 60.0f});
    bitmap->markChanged();
    bed.document.addShape(bitmap, false);
    auto *code = new BarCodeShape;
    code->transform = Matrix2x3::fromTranslation({origin.x, origin.y - 60.0f});
    code->markChanged();
    bed.document.addShape(code, false);

    // A band drawn rightwards picks what lies wholly inside it.
    const Point2 from = at(-45, -65);
    const Point2 to = at(30, -35);
    QList<Shape *> picked;
    pickShapes(picked, (to - from).length() / viewPixelSize, to, from, to);
    ASSERT_TRUE(picked.contains(inBand));
    ASSERT_TRUE(picked.contains(bitmap)) << "the picture must lie in the band for the case to mean anything";
    ASSERT_TRUE(picked.contains(code)) << "the bar code must lie in the band for the case to mean anything";

    heldKeys = Qt::ShiftModifier;
    drag({from, at(0, -50), to});
    EXPECT_EQ(bed.selection.shapes, (QList<Shape *>{square, inBand}));
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 1);

    // Only a picture and a bar code in the band: nothing is left to select, nothing recorded.
    appGlobals.undoStack.clear();
    heldKeys = Qt::NoModifier;
    drag({at(-25, -65), at(0, -50), at(30, -35)});
    EXPECT_EQ(bed.selection.shapes, (QList<Shape *>{square, inBand}));
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

// An unselected shape takes no tab: a click on it selects it instead, and the next click
// on its outline gives it one.
TEST_F(AddTabs, AClickOnAnUnselectedShapeSelectsItRatherThanAddingATab)
{
    PathShape *other = add(fixtures::rect(origin.x - 50.0f, origin.y - 80.0f, 40.0f, 20.0f), lineLayer.get(), false);
    click(at(-30, -80));
    EXPECT_TRUE(other->tabs1.isEmpty());
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{other});
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Select object")});
    click(at(-30, -80));
    expectTabs(other->tabs1, origin, {{-30, -80}});
}

// A selected shape whose layer cuts no lines takes no tab, however it is clicked.
TEST_F(AddTabs, ShapesOnLayersWithoutALinePassTakeNoTabs)
{
    PathShape *filled = add(fixtures::rect(origin.x - 50.0f, origin.y - 80.0f, 40.0f, 20.0f), fillLayer.get(), true);
    for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        heldKeys = keys;
        click(at(-30, -80));
        tool->mouseDoubleClick(at(-30, -80));
        tool->mouseRelease(at(-30, -80));
    }
    EXPECT_TRUE(filled->tabs1.isEmpty());
    for (const QString &name : appGlobals.undoStack.undoNames())
        EXPECT_FALSE(name.contains(QStringLiteral("tab"), Qt::CaseInsensitive)) << name.toStdString();
}

// Hovering shows where a tab could go (any shape on a line layer), where none can, and the
// move cursor while a tab is dragged.
TEST_F(AddTabs, CursorsTellWhereTabsCanGo)
{
    bed.prefs.setObjSnapEnabled(true);
    add(fixtures::rect(origin.x - 50.0f, origin.y - 80.0f, 40.0f, 20.0f), fillLayer.get(), false);
    add(fixtures::rect(origin.x + 10.0f, origin.y - 80.0f, 40.0f, 20.0f), lineLayer.get(), false);
    ToolCursor::loadToolCursors();
    struct Case
    {
        const char *name;
        Point2 offset;
        int cursor;
    };
    const Case cases[] = {
        {"an unselected outline on a line layer", {30, -80}, 11},
        {"an outline on a fill layer", {-30, -80}, 10},
        {"empty space", {0, -30}, ToolCursor::kArrowIndex},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tool->mouseMove(at(c.offset.x, c.offset.y));
        EXPECT_TRUE(showsCursor(c.cursor));
    }
    tool->mousePress(at(-20, 0));
    tool->mouseMove(at(-10, 0));
    EXPECT_TRUE(showsCursor(12));
    tool->mouseRelease(at(-10, 0));
}

// While a tab is dragged its marker follows the outline and its old place shows nothing;
// the other tabs of the selection keep their markers.
TEST_F(AddTabs, DraggedMarkerFollowsTheOutline)
{
    tool->mouseMove(at(-20, 0));
    tool->mousePress(at(-20, 0));
    tool->mouseMove(at(-5, 1)); // beside the outline: the marker stays on it
    QImage image(bed.view->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        tool->visibleSceneRect = Rect2(0.0f, 0.0f, 1000.0f, 1000.0f);
        tool->draw(&painter, bed.view->viewTransform);
    }
    const auto colourAt = [&](Point2 p) { return image.pixelColor(pixelOf(p)); };
    const QColor dragged = colourAt(at(-5, 0));
    EXPECT_GT(dragged.blue(), dragged.red() + 40);
    const QColor kept = colourAt(at(20, 0));
    EXPECT_GT(kept.red(), kept.blue() + 40);
    EXPECT_EQ(colourAt(at(-20, 0)), QColor(Qt::white));
    tool->mouseRelease(at(-5, 0));
}

} // namespace
