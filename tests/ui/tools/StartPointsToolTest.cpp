// The start points tool on an offscreen design view: which vertex a click makes the start,
// how the arrow shows it, and the selection clicks that miss every vertex.
#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"

#include "core/AppGlobals.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "ui/tools/StartPointsTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

namespace {

// Holds the modifiers the fake keyboard reports. click() sets them for one press and release and
// then puts back NoModifier, so a modifier from one click does not reach the next.
Qt::KeyboardModifiers heldKeys = Qt::NoModifier;

Qt::KeyboardModifiers fakeKeyboard()
{
    return heldKeys;
}

// White fails because its red is 255, and a grey fails because its red and blue lie close
// together, so a pixel with blue above 150 has too much red.
bool isBlue(QRgb c)
{
    return qBlue(c) > 150 && qRed(c) < 80;
}

// Red from 91 to 169 with blue within 20 of it: white at 255 and black at 0 both fail. Green is
// not looked at.
bool isGrey(QRgb c)
{
    return qAbs(qRed(c) - qBlue(c)) < 20 && qRed(c) > 90 && qRed(c) < 170;
}

// Paths at 1 mm per pixel; the drawing maps scene (x, y) to view (x + 50, y + 50).
class StartPointsToolTest : public ::testing::Test
{
protected:
    StartPointsToolTest()
    {
        heldKeys = Qt::NoModifier;
        // mousePress and mouseRelease take a point and no modifiers, so this query is how a test's
        // Shift or Ctrl gets to the tool.
        ToolKeyboard::setQuery(&fakeKeyboard);
        viewPixelSize = 1.0f;
        viewPixelsPerMm = 1.0f;
        bed.view->setTool(ToolCatalogue::kStartPointsId);
        // The cast gives null if the view holds some other tool. A constructor can't use ASSERT
        // macros, so the tests check the pointer before using it.
        tool = dynamic_cast<StartPointsTool *>(bed.view->tool.get());
    }
    ~StartPointsToolTest() override
    {
        // The tool and the undo steps go while bed is still alive, because members are destroyed
        // after this body has run.
        bed.view->tool.reset();
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }

    // Gives the shape up to the document. The pointer returned is for assertions and must not be
    // deleted by the test.
    PathShape *add(std::unique_ptr<PathShape> path, bool selected)
    {
        PathShape *raw = path.release();
        bed.document.addShape(raw, false);
        if (selected)
            bed.selection.add(raw);
        return raw;
    }

    // Talks to the tool directly in scene coordinates, without view events. Press and release
    // share one point, which is what makes it a click and not a drag.
    void click(Point2 p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        heldKeys = keys;
        tool->mousePress(p);
        tool->mouseRelease(p);
        heldKeys = Qt::NoModifier;
    }

    QImage render()
    {
        // With the offset of 50 the image covers scene coordinates from -50 up to 249, so a vertex
        // has to stay below 250 to be sampled.
        QImage image(300, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        tool->visibleSceneRect = Rect2(-1000, -1000, 2000, 2000);
        tool->draw(&painter, QTransform::fromTranslate(50, 50));
        painter.end();
        return image;
    }

    // The arrow's head is wide and its tail narrow: a pixel beside the shaft is inside only
    // at the end the arrow points to.
    static bool pointsAlong(const QImage &image, QPoint vertex, QPoint dir, bool (*colour)(QRgb))
    {
        const QPoint perp(-dir.y(), dir.x());
        const auto beside = [&](int along) {
            const QPoint onShaft = vertex + along * dir;
            // Samples about 3.5 pixels to either side of the shaft. Both sides are tried, so the
            // sign of perp makes no difference.
            const QPoint off(qRound(3.5 * perp.x()), qRound(3.5 * perp.y()));
            return colour(image.pixel(onShaft + off)) || colour(image.pixel(onShaft - off));
        };
        // For vertex (150, 150) and direction (-1, 0) this looks beside x = 146, where the head
        // must be, and beside x = 153, where nothing of this colour may be. An arrow pointing the
        // other way fails both.
        return beside(4) && !beside(-3);
    }

    testsupport::EditWindowBed bed;
    StartPointsTool *tool = nullptr;
};

} // namespace

TEST_F(StartPointsToolTest, ClosedPathStartsAtTheClickedVertexEitherWay)
{
    struct Case
    {
        Qt::KeyboardModifiers keys;
        int direction;
        QPoint arrowDir; // in view pixels
    };
    const Case cases[] = {
        {Qt::NoModifier, 0, {-1, 0}}, // along the next edge, to vertex 3
        {Qt::ShiftModifier, 1, {0, -1}}, // back along the previous edge, to vertex 1
    };
    ASSERT_NE(tool, nullptr);
    PathShape *square = add(fixtures::rect(0, 0, 100, 100), true);
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.keys));
        bed.document.modified = false;
        // Back to the automatic start, so the second case can't pass on the first one's result.
        // Direction stays at the 0 of the first case, which the Shift click then has to turn into
        // 1.
        square->StartV = -1;
        // One millimetre off vertex 2 at (100, 100) in both directions, so the hit has to allow
        // some distance.
        click({101, 99}, c.keys);
        EXPECT_EQ(square->StartV, 2);
        EXPECT_EQ(square->Direction, c.direction);
        EXPECT_TRUE(bed.document.modified);
        // A new start point marks the document as modified but adds no undo step.
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
        EXPECT_TRUE(pointsAlong(render(), {150, 150}, c.arrowDir, isBlue));
    }
}

TEST_F(StartPointsToolTest, CtrlReturnsToAutomaticStartShownGreyAtVertexZero)
{
    ASSERT_NE(tool, nullptr);
    PathShape *square = add(fixtures::rect(0, 0, 100, 100), true);
    click({100, 100}, Qt::ShiftModifier);
    // The Shift click before this set vertex 2 and direction 1. Ctrl takes back the vertex alone,
    // so the direction is still 1 below.
    click({100, 100}, Qt::ControlModifier);
    EXPECT_EQ(square->StartV, -1);
    EXPECT_EQ(square->Direction, 1);
    const QImage image = render();
    EXPECT_TRUE(isGrey(image.pixel(50, 50)));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_FALSE(isBlue(image.pixel(x, y))) << x << "," << y;
}

TEST_F(StartPointsToolTest, OpenPathStartsOnlyAtAnEnd)
{
    ASSERT_NE(tool, nullptr);
    PathShape *line = add(fixtures::polyline({{0, 0}, {50, 0}, {100, 0}}, false), true);
    bed.document.modified = false;
    // Just as near to the middle vertex as the later click is to the end, so it is the vertex's
    // place in the path that rules it out.
    click({50, 1});
    EXPECT_EQ(line->StartV, -1);
    EXPECT_FALSE(bed.document.modified);
    click({100, 1});
    EXPECT_EQ(line->StartV, 2);
    EXPECT_EQ(line->Direction, 0);
    EXPECT_TRUE(bed.document.modified);
    // The last vertex has a single edge, so direction 0 points back along it towards vertex 1.
    EXPECT_TRUE(pointsAlong(render(), {150, 50}, {-1, 0}, isBlue));
}

TEST_F(StartPointsToolTest, ClicksAwayFromVerticesChangeTheSelection)
{
    ASSERT_NE(tool, nullptr);
    PathShape *a = add(fixtures::rect(0, 0, 100, 100), false);
    PathShape *b = add(fixtures::rect(200, 200, 100, 100), false);
    auto *group = new GroupShape;
    group->addChild(fixtures::rect(0, 300, 100, 100).release(), false);
    bed.document.addShape(group, false);
    struct Case
    {
        const char *what;
        QList<Shape *> before;
        Qt::KeyboardModifiers keys;
        Point2 at;
        QList<Shape *> after;
        int steps;
    };
    // The points hit the middle of an edge, 50 mm from the nearest vertex: (250, 200) on b, (50,
    // 0) on a and (50, 300) on the group's child. (150, 150) lies between the two squares. A click
    // that leaves the selection as it was must add no undo step.
    const Case cases[] = {
        {"click selects", {a}, Qt::NoModifier, {250, 200}, {b}, 1},
        {"shift adds", {a}, Qt::ShiftModifier, {250, 200}, {a, b}, 1},
        {"ctrl removes", {a, b}, Qt::ControlModifier, {50, 0}, {b}, 1},
        {"ctrl+shift on unselected", {a}, Qt::ShiftModifier | Qt::ControlModifier, {250, 200}, {a}, 0},
        {"empty space keeps", {a}, Qt::NoModifier, {150, 150}, {a}, 0},
        {"a group is never selected", {a}, Qt::NoModifier, {50, 300}, {a}, 0},
        {"nor added", {a}, Qt::ShiftModifier, {50, 300}, {a}, 0},
        {"a drag picks nothing", {a}, Qt::NoModifier, {250, 200}, {a}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        appGlobals.undoStack.clear();
        bed.selection.setShapes(c.before);
        // The drag case is picked out by its name. If the text here and in the table differ, the
        // case turns into a plain click and selects b.
        if (QLatin1String(c.what) == QLatin1String("a drag picks nothing")) {
            tool->mousePress(c.at);
            tool->mouseRelease({c.at.x + 30, c.at.y + 30});
        } else {
            click(c.at, c.keys);
        }
        EXPECT_EQ(bed.selection.shapes, c.after);
        EXPECT_EQ(appGlobals.undoStack.undoNames().size(), c.steps);
    }
    EXPECT_EQ(a->StartV, -1);
    EXPECT_EQ(b->StartV, -1);
}

TEST_F(StartPointsToolTest, EveryShapeAfterACompoundPathStillShowsItsMarkers)
{
    ASSERT_NE(tool, nullptr);
    // Two separate squares in one path: vertices 0-3 and 4-7.
    auto compound = fixtures::rect(0, 0, 40, 40);
    const auto inner = fixtures::rect(60, 0, 20, 20);
    compound->appendPath(*inner);
    ASSERT_TRUE(compound->isCompound());
    // Goes in first, so a drawing loop that stopped at the compound path would leave the next two
    // shapes without markers.
    add(std::move(compound), true);
    add(fixtures::rect(0, 100, 100, 100), true);
    add(fixtures::polyline({{150, 0}, {200, 0}, {240, 0}}, false), true);
    const QImage image = render();
    const auto marked = [&](int x, int y) { return image.pixel(x + 50, y + 50) != qRgb(255, 255, 255); };
    // Where each run of the compound path starts, and nowhere inside a run.
    EXPECT_TRUE(marked(0, 0));
    EXPECT_TRUE(marked(60, 0));
    EXPECT_FALSE(marked(40, 0));
    // The other two: the automatic start's grey arrow at vertex 0.
    EXPECT_TRUE(isGrey(image.pixel(50, 150)));
    EXPECT_TRUE(isGrey(image.pixel(200, 50)));
    // A closed path marks every other vertex; an open one only its far end.
    EXPECT_TRUE(marked(100, 100));
    EXPECT_TRUE(marked(240, 0));
    EXPECT_FALSE(marked(200, 0));
}
