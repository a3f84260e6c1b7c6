// The Shape menu's combining commands run from their actions on the real window: each is one
// undo step under its name that undo takes back byte for byte and redo brings again; a locked
// shape is never rebuilt beside its original; a cut that cuts nothing records nothing; and the
// rubber-band outline lies around the selection whatever the output transform.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoApplyCropToImage.h"
#include "document/undo/UndoStack.h"
#include "support/ArraysWhole.h"
#include "support/BooleanFixtures.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using testsupport::DocumentSnapshot;

// Drives the combining commands through their real menu actions on a live window and judges them
// by what is left in the global document, selection and undo stack. Those globals outlast a single
// test, so the document is emptied before and after each one. A test adds shapes, selects them,
// takes a snapshot where it needs one, runs the action and then compares. That order matters,
// because selecting also empties the undo stack.
class MainWindowShapeCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion leaves SetUp at once, so the window is never built without valid
        // scratch folders.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        clearDocument();
    }
    void TearDown() override
    {
        clearDocument();
        appGlobals.document->modified = false;
        window.reset();
    }

    // Selection and undo history are emptied first, so neither still refers to shapes that the
    // loop deletes. The loop asks for the first shape again on each pass because the previous one
    // has been taken out and freed; a null first shape ends it.
    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }

    // Hands the shape to the document and returns the same pointer, so a test can build, add and
    // keep a shape in one expression. Callers pass a released pointer and must not delete it while
    // the document lists it.
    static Shape *add(Shape *s)
    {
        // A setting chosen beforehand is kept. A group gets none, and its members are not visited,
        // so a test that adds a group must set its members' settings itself.
        if (!s->cutSetting && s->kind() != ShapeKind::Group)
            s->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(s, true);
        return s;
    }

    static Shape *locked(Shape *s)
    {
        s->setState(ShapeState::locked, true);
        return s;
    }

    // Clearing the stack after the selection means that whatever it holds later was recorded by
    // the command under test. Shapes must already be in the document when this is called.
    void select(const QList<Shape *> &shapes)
    {
        window->setSelection(shapes);
        appGlobals.undoStack.clear();
    }

    // Runs the action as the menu does; which actions a selection enables is not ours here.
    void run(QAction *action)
    {
        // This assertion leaves only this helper, not the calling test. The action is enabled
        // first because triggering a disabled QAction does nothing, which would look like a
        // command that refused.
        ASSERT_NE(action, nullptr);
        action->setEnabled(true);
        action->trigger();
    }
    Ui_MainWindow &form() { return *window->ui; }

    // Lists the document's own shapes in their order, without going into groups: a group of two
    // counts as one entry here.
    static QList<Shape *> topLevel()
    {
        QList<Shape *> out;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }

    static LaserDocument &doc() { return *appGlobals.document; }

    // Call this right after a command, with a snapshot taken just before it. It undoes and redoes
    // a single step, so a command that recorded two would fail the first comparison. The document
    // ends in its state after the command, and pointers taken earlier may no longer be listed.
    void expectUndoRedo(const DocumentSnapshot &before)
    {
        const DocumentSnapshot after = DocumentSnapshot::of(doc());
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(doc()), before);
        appGlobals.undoStack.redo();
        EXPECT_EQ(DocumentSnapshot::of(doc()), after);
    }

    // The scratch folders are declared before the window, so they outlive it even if TearDown has
    // not reset it.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

// Builds a plain grey image that the caller owns until it is released into the document.
std::unique_ptr<BitmapShape> image(Point2 centre)
{
    auto bmp = std::make_unique<BitmapShape>();
    QImage img(100, 100, QImage::Format_Grayscale8);
    img.fill(128);
    // 10000 dots per metre is 10 per millimetre, so the 100 pixels span 10 mm each way.
    img.setDotsPerMeterX(10000);
    img.setDotsPerMeterY(10000);
    bmp->setImage(img, false, false, false);
    bmp->setTransform(Matrix2x3::fromTranslation(centre));
    return bmp;
}

// Area of a path's outline in document space (flattened), or of a group's members together.
double areaOf(Shape *s)
{
    // Members are summed one by one, so an overlap between two of them counts twice.
    if (s->kind() == ShapeKind::Group) {
        double sum = 0.0;
        for (Shape *c : static_cast<GroupShape *>(s)->leafShapes())
            sum += areaOf(c);
        return sum;
    }
    // The converted path is a separate object, owned and freed here; the shape itself stays as it
    // is. The sign of the area depends on the direction of the outline, hence the absolute value.
    // A shape that yields no path counts as 0.
    std::unique_ptr<PathShape> flat(s->convertToPath(0.01, Matrix2x3()));
    return flat ? std::fabs(flat->signedArea(&Matrix2x3::identity())) : 0.0;
}

} // namespace

// Runs every command through the same sequence, so a new command needs only a row in the table.
TEST_F(MainWindowShapeCommandsTest, EachCommandIsOneNamedStepThatUndoAndRedoReplay)
{
    struct Case
    {
        const char *what;
        std::function<QAction *(Ui_MainWindow &)> action;
        // A function rather than a ready list, because the shapes must be made after the document
        // is cleared for the case; shapes made with the table would be deleted by the first
        // clearing.
        std::function<QList<Shape *>()> build; // the selection, in order
        QString step;
        int topLevelAfter;
    };
    // The squares span x from 0 to 20 and from 10 to 30, so they share a 10 x 20 strip and every
    // combining command has something to do.
    const auto twoSquares = [] {
        return QList<Shape *>{add(fixtures::rect(0, 0, 20, 20).release()),
                              add(fixtures::rect(10, 0, 20, 20).release())};
    };
    // The counts follow from what each command leaves at top level. A combination turns its inputs
    // into 1 shape, a cut gives an inside and an outside group, the outline is added to the 2
    // squares to make 3, and two lines joined become 1. The four combinations share one step name.
    const Case cases[] = {
        {"subtract", [](Ui_MainWindow &f) { return f.actionSubtract; }, twoSquares, "Weld shapes", 1},
        {"intersection", [](Ui_MainWindow &f) { return f.actionIntersection; }, twoSquares, "Weld shapes", 1},
        {"union", [](Ui_MainWindow &f) { return f.actionUnion; }, twoSquares, "Weld shapes", 1},
        {"weld", [](Ui_MainWindow &f) { return f.actionWeld_Shapes; }, twoSquares, "Weld shapes", 1},
        {"weld past a bitmap and an open path",
         [](Ui_MainWindow &f) { return f.actionWeld_Shapes; },
         [&] {
             QList<Shape *> list = twoSquares();
             list << add(image({50, 50}).release())
                  << add(fixtures::polyline({{40, 0}, {60, 0}}, false).release());
             return list;
         },
         "Weld shapes", 1},
        {"cut shapes", [](Ui_MainWindow &f) { return f.actionCut_Shapes; }, twoSquares, "Cut Shapes", 2},
        {"rubber-band outline",
         [](Ui_MainWindow &f) { return f.actionRubber_band_outline_from_selection; }, twoSquares,
         "Commputed Hull", 3},
        {"auto-join",
         [](Ui_MainWindow &f) { return f.actionAuto_Join_selected_shapes; },
         [] {
             return QList<Shape *>{add(fixtures::polyline({{0, 0}, {10, 0}}, false).release()),
                                   add(fixtures::polyline({{10, 0}, {10, 10}}, false).release())};
         },
         "Join shapes", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearDocument();
        const QList<Shape *> picked = c.build();
        select(picked);
        const DocumentSnapshot before = DocumentSnapshot::of(doc());
        run(c.action(form()));
        // Comparing the whole list checks the name and also that exactly one step was recorded.
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{c.step});
        EXPECT_EQ(topLevel().size(), c.topLevelAfter);
        // The command must have lowered the busy flag by the time the trigger returns.
        EXPECT_FALSE(window->jobBusy);
        expectUndoRedo(before);
    }
}

// Subtract takes the second selected shape from the first: A - B lies left of the overlap.
TEST_F(MainWindowShapeCommandsTest, SubtractTakesTheSecondFromTheFirst)
{
    Shape *a = add(fixtures::rect(0, 0, 20, 20).release());
    Shape *b = add(fixtures::rect(10, 0, 20, 20).release());
    // The order of this list is what is being tested: the first shape is kept and the second is
    // taken away.
    select({a, b});
    run(form().actionSubtract);
    ASSERT_EQ(topLevel().size(), 1);
    Shape *result = topLevel().constFirst();
    EXPECT_EQ(window->currentSelection().shapes, QList<Shape *>{result});
    // Swapped operands would leave x from 20 to 30, also with an area of 200, so the bounds and
    // not the area prove the order.
    const Rect2 &r = result->bounds();
    EXPECT_NEAR(r.x, 0.0f, 1e-3f);
    EXPECT_NEAR(r.x + r.width, 10.0f, 1e-3f);
    EXPECT_NEAR(areaOf(result), 200.0, 0.05);
}

// Checks that a locked shape stays in the document as the same object and that its area is not
// also built into a result.
TEST_F(MainWindowShapeCommandsTest, LockedShapesAreNeverRebuiltBesideTheirOriginal)
{
    struct Case
    {
        const char *what;
        std::function<QAction *(Ui_MainWindow &)> action;
        bool records;
        // Both squares cover 400, so 800 means that nothing was merged. Had the weld taken in the
        // locked square, the result of 600 beside the untouched original of 400 would give 1000.
        // The sum alone cannot tell a refusal from a weld of one square, which is why the undo
        // record is checked too.
        double areaAfter; // of every top-level shape together
    };
    // A locked 20 x 20 square and an unlocked one overlapping it by half.
    const Case cases[] = {
        {"boolean with a locked operand", [](Ui_MainWindow &f) { return f.actionUnion; }, false, 800.0},
        // Weld leaves the locked square out: the weld is the other square alone.
        {"weld with a locked member", [](Ui_MainWindow &f) { return f.actionWeld_Shapes; }, true, 800.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearDocument();
        Shape *lockedSquare = add(locked(fixtures::rect(0, 0, 20, 20).release()));
        Shape *other = add(fixtures::rect(10, 0, 20, 20).release());
        select({lockedSquare, other});
        run(c.action(form()));
        EXPECT_EQ(appGlobals.undoStack.canUndo(), c.records);
        EXPECT_TRUE(topLevel().contains(lockedSquare));
        double area = 0.0;
        for (Shape *s : topLevel())
            area += areaOf(s);
        EXPECT_NEAR(area, c.areaAfter, 0.5);
    }

    // Cut Shapes leaves a locked target whole and in neither group.
    clearDocument();
    Shape *lockedTarget = add(locked(fixtures::rect(0, 0, 20, 20).release()));
    Shape *target = add(fixtures::rect(40, 0, 20, 20).release());
    // The cutter covers y from -5 to 10 across both squares, so it would halve each of them. Only
    // the lock can keep the first one whole; cutting both would give 4 pieces instead of 2.
    Shape *cutter = add(fixtures::rect(-5, -5, 100, 15).release());
    select({lockedTarget, target, cutter});
    run(form().actionCut_Shapes);
    ASSERT_TRUE(appGlobals.undoStack.canUndo());
    const QList<Shape *> after = topLevel();
    EXPECT_TRUE(after.contains(lockedTarget));
    EXPECT_FALSE(after.contains(target));
    int cutMembers = 0;
    for (Shape *s : after)
        if (s->kind() == ShapeKind::Group)
            cutMembers += static_cast<GroupShape *>(s)->countShapes();
    EXPECT_EQ(cutMembers, 2); // the unlocked square's two halves only
}

// The lines share the point (10, 0) exactly, so they would join if neither were locked. With one
// of them out there is nothing left to join, and both originals must still be listed as the same
// objects.
TEST_F(MainWindowShapeCommandsTest, AutoJoinLeavesLockedPathsAlone)
{
    Shape *first = add(fixtures::polyline({{0, 0}, {10, 0}}, false).release());
    Shape *lockedLine = add(locked(fixtures::polyline({{10, 0}, {10, 10}}, false).release()));
    select({first, lockedLine});
    run(form().actionAuto_Join_selected_shapes);
    EXPECT_TRUE(topLevel().contains(lockedLine));
    EXPECT_TRUE(topLevel().contains(first));
    EXPECT_EQ(topLevel().size(), 2);
}

// The last shape selected is the cutter. Each case breaks one condition on the selection and must
// leave its message, an unchanged document and an empty undo stack.
TEST_F(MainWindowShapeCommandsTest, CutShapesRefusalsShowTheirMessages)
{
    const QString tooFew = QStringLiteral("You need to select at least one shape to be cut, and one shape as the cutter");
    const QString notAPath = QStringLiteral("The cutting shape must be a single, closed path, not a group, bitmap, or text");
    struct Case
    {
        const char *what;
        std::function<QList<Shape *>()> build;
        QString message;
    };
    const Case cases[] = {
        {"one shape", [] { return QList<Shape *>{add(fixtures::rect(0, 0, 10, 10).release())}; }, tooFew},
        {"an open cutter",
         [] {
             // The line crosses the square from side to side, so it is refused for being open and
             // not for missing its target.
             return QList<Shape *>{add(fixtures::rect(0, 0, 10, 10).release()),
                                   add(fixtures::polyline({{-5, 5}, {15, 5}}, false).release())};
         },
         notAPath},
        {"a bitmap cutter",
         [] { return QList<Shape *>{add(fixtures::rect(0, 0, 10, 10).release()), add(image({0, 0}).release())}; },
         notAPath},
        {"a group cutter",
         [] {
             auto *group = new GroupShape;
             group->addChild(fixtures::rect(0, 0, 5, 5).release(), false);
             group->addChild(fixtures::rect(6, 0, 5, 5).release(), false);
             // The members get their cut setting here because adding a group to the document does
             // not give them one.
             for (Shape *c = group->firstChild(); c; c = c->nextShape())
                 c->cutSetting = cutSettingAt(0, false);
             return QList<Shape *>{add(fixtures::rect(0, 0, 10, 10).release()), add(group)};
         },
         notAPath},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearDocument();
        // Several cases expect the same text, so a message left by the previous case would let a
        // silent refusal pass.
        window->statusLabel2->clear();
        select(c.build());
        const DocumentSnapshot before = DocumentSnapshot::of(doc());
        run(form().actionCut_Shapes);
        EXPECT_EQ(window->statusLabel2->text(), c.message);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
        EXPECT_EQ(DocumentSnapshot::of(doc()), before);
    }
}

// Both targets lie wholly within the cutter, so there is no outside part. Exactly one group may
// remain, with no empty second group beside it. The small square also lies inside the circle, yet
// the two must stay separate members.
TEST_F(MainWindowShapeCommandsTest, ACutterOverEverythingGivesTheInsideAloneSelected)
{
    Shape *circle = add(fixtures::circle({0, 0}, 5).release());
    Shape *square = add(fixtures::rect(-3, -3, 2, 2).release());
    Shape *cutter = add(fixtures::rect(-20, -20, 40, 40).release());
    select({circle, square, cutter});
    run(form().actionCut_Shapes);
    const QList<Shape *> after = topLevel();
    ASSERT_EQ(after.size(), 1);
    ASSERT_EQ(after.constFirst()->kind(), ShapeKind::Group);
    EXPECT_EQ(static_cast<GroupShape *>(after.constFirst())->countShapes(), 2);
    EXPECT_EQ(window->currentSelection().shapes, after);
}

// A group with no members cuts to nothing: no step, the selection as it was, nothing freed
// that is still listed (the sanitizer reports a use of a freed group otherwise).
TEST_F(MainWindowShapeCommandsTest, ACutThatCutsNothingChangesNothing)
{
    Shape *empty = add(new GroupShape);
    Shape *cutter = add(fixtures::rect(-20, -20, 40, 40).release());
    select({empty, cutter});
    const DocumentSnapshot before = DocumentSnapshot::of(doc());
    run(form().actionCut_Shapes);
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
    EXPECT_EQ(DocumentSnapshot::of(doc()), before);
    // The comparison includes the order, so the empty group must still come first and the cutter
    // last.
    EXPECT_EQ(window->currentSelection().shapes, (QList<Shape *>{empty, cutter}));
    for (Shape *s : window->currentSelection().shapes)
        EXPECT_TRUE(topLevel().contains(s));
}

// An image in the selection is not cut: it keeps its place and its own crop shape while the square
// beside it is cut by the same command.
TEST_F(MainWindowShapeCommandsTest, AnImageTheCutPassesOverStays)
{
    auto *cropped = static_cast<BitmapShape *>(add(image({0, 0}).release()));
    Shape *ownCrop = add(fixtures::rect(-2, -2, 4, 4).release());
    delete new UndoApplyCropToImage(cropped, ownCrop); // the link stays; the record owns nothing
    // Gives the command something to cut. The cutter ends at x = 2 and the square reaches 3, so
    // the square is split and a step is recorded even though the image is left alone.
    Shape *square = add(fixtures::rect(-3, -3, 6, 6).release());
    Shape *cutter = add(fixtures::rect(-10, -10, 12, 20).release());
    select({cropped, square, cutter});
    const DocumentSnapshot before = DocumentSnapshot::of(doc());
    run(form().actionCut_Shapes);
    ASSERT_TRUE(appGlobals.undoStack.canUndo());
    EXPECT_TRUE(topLevel().contains(cropped));
    // The crop link must still lead to the image's own shape and must not have been moved to the
    // cutter.
    EXPECT_EQ(cropped->partnerInUse(), ownCrop);
    EXPECT_FALSE(topLevel().contains(square));
    expectUndoRedo(before);
}

// Two squares at (0, 0) and (20, 20), 10 wide: their hull is a hexagon of area 500 whose
// bounds are the squares' bounds, with or without a turned output.
TEST_F(MainWindowShapeCommandsTest, TheOutlineLiesAroundTheSelection)
{
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "output turned by 90 degrees" : "plain output");
        clearDocument();
        // If the outline kept the output's quarter turn, it would leave the 0 to 30 range in x or
        // y, which the bounds below would catch.
        window->outputTransform = turned ? Matrix2x3().fromRotation(float(M_PI / 2)) : Matrix2x3();
        Shape *a = add(fixtures::rect(0, 0, 10, 10).release());
        Shape *b = add(fixtures::rect(20, 20, 10, 10).release());
        select({a, b});
        run(form().actionRubber_band_outline_from_selection);
        ASSERT_EQ(window->currentSelection().size(), 1);
        Shape *hull = window->currentSelection().shapes.constFirst();
        ASSERT_EQ(hull->kind(), ShapeKind::Path);
        EXPECT_TRUE(hull->isClosed());
        // The outline takes the current cut setting; it is not tied to the setting of the shapes
        // it surrounds.
        EXPECT_EQ(hull->cutSetting, currentCutSetting(false));
        const Rect2 &r = hull->bounds();
        EXPECT_NEAR(r.x, 0.0f, 0.01f);
        EXPECT_NEAR(r.y, 0.0f, 0.01f);
        EXPECT_NEAR(r.x + r.width, 30.0f, 0.01f);
        EXPECT_NEAR(r.y + r.height, 30.0f, 0.01f);
        // The bounds enclose 30 x 30 = 900. The hull cuts off two corner triangles with legs of
        // 20, 200 each, which leaves 500; a plain bounding rectangle would therefore fail here.
        EXPECT_NEAR(areaOf(hull), 500.0, 0.1);
    }
    window->outputTransform = Matrix2x3();

    // With nothing in the document or the selection, the command must neither record a step nor
    // add an empty outline.
    clearDocument();
    run(form().actionRubber_band_outline_from_selection);
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
    EXPECT_TRUE(topLevel().isEmpty());
}

// A in array X and B in array Y: a subtraction stays in X, an intersection or a union joins no
// array; Weld of X's two sources stays in X.
TEST_F(MainWindowShapeCommandsTest, TheResultJoinsTheArrayItsOperandsFeed)
{
    struct Case
    {
        const char *what;
        std::function<QAction *(Ui_MainWindow &)> action;
        // Puts the second square into X as well; otherwise it becomes the source of Y.
        bool bothInX;
        bool inX;
    };
    const Case cases[] = {
        {"subtract", [](Ui_MainWindow &f) { return f.actionSubtract; }, false, true},
        {"intersection", [](Ui_MainWindow &f) { return f.actionIntersection; }, false, false},
        {"union", [](Ui_MainWindow &f) { return f.actionUnion; }, false, false},
        {"weld of one array's sources", [](Ui_MainWindow &f) { return f.actionWeld_Shapes; }, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearDocument();
        Shape *a = add(fixtures::rect(0, 0, 20, 20).release());
        Shape *b = add(fixtures::rect(10, 0, 20, 20).release());
        auto *x = new ArrayShape;
        auto *y = new ArrayShape;
        x->addSource(a, false, false);
        (c.bothInX ? x : y)->addSource(b, false, false);
        // The arrays are set up by hand with two cells, one in place and one 100 to the right.
        // Clearing the rebuild flag last means that no rebuild is pending when the snapshot is
        // taken.
        for (ArrayShape *array : {x, y}) {
            array->params.cellTransforms = {{Matrix2x3::identity(), Matrix2x3::fromTranslation({100.0f, 0.0f})}};
            array->attachSources();
            array->rebuildNeeded = false;
        }
        add(x);
        // When both squares feed X, Y has no source and never enters the document, so it has to be
        // freed here.
        if (!y->sources.isEmpty())
            add(y);
        else
            delete y;
        select({a, b});
        const DocumentSnapshot before = DocumentSnapshot::of(doc());
        run(c.action(form()));
        ASSERT_EQ(window->currentSelection().size(), 1);
        Shape *result = window->currentSelection().shapes.constFirst();
        // Compares the pointer itself, so belonging to Y would fail as surely as belonging to no
        // array when X is expected.
        EXPECT_EQ(result->arrayOwner, c.inX ? x : nullptr);
        testsupport::expectArraysWhole(doc());
        expectUndoRedo(before);
    }
}

// Two segments that meet join into one path exactly as long as both together.
TEST_F(MainWindowShapeCommandsTest, AutoJoinKeepsTheLengthOfItsSegments)
{
    // The lengths are 10, 7.5 and about 8.35, some 25.85 in total. The first two segments meet
    // exactly, while the third starts 0.03 to the side of the second one's end.
    const QList<QList<Point2>> segments = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 7.5f}}, {{10.03f, 7.5f}, {3, 12}}};
    QList<Shape *> picked;
    double input = 0.0;
    for (const QList<Point2> &s : segments) {
        auto *p = static_cast<PathShape *>(add(fixtures::polyline(s, false).release()));
        // The lengths are added up before the command runs, as the picked paths need not exist
        // afterwards.
        input += p->length();
        picked.append(p);
    }
    select(picked);
    run(form().actionAuto_Join_selected_shapes);
    // The last gap, 0.03 mm, lies within the join tolerance of 0.05 mm.
    double output = 0.0;
    for (Shape *s : topLevel())
        output += static_cast<PathShape *>(s)->length();
    EXPECT_EQ(topLevel().size(), 1);
    // Closing the gap may change the length by up to 0.03, so the ratio may be off by about
    // 0.0012. A dropped or doubled segment would miss by far more.
    EXPECT_NEAR(output / input, 1.0, 0.03 / input + 1e-6);
}

// What a command leaves is what a saved project holds: the shapes' kinds, group sizes, layers
// and array membership come back from the file.
TEST_F(MainWindowShapeCommandsTest, TheResultSurvivesSavingAndReopening)
{
    // Turns each top-level shape into a line of text, so two documents can be compared without
    // sharing any pointers. The layer is given as its index in the cut layer list, and groups and
    // arrays carry none.
    const auto describe = [](LaserDocument &d) {
        QStringList out;
        for (Shape *s = d.firstShape(); s; s = s->nextShape()) {
            QString row = QString::number(s->kind());
            if (s->kind() == ShapeKind::Group)
                row += QStringLiteral(" members %1").arg(static_cast<GroupShape *>(s)->countShapes());
            if (s->kind() == ShapeKind::Array)
                row += QStringLiteral(" sources %1").arg(static_cast<ArrayShape *>(s)->sources.size());
            if (s->arrayOwner)
                row += QStringLiteral(" in an array");
            if (s->kind() != ShapeKind::Group && s->kind() != ShapeKind::Array && s->cutSetting)
                row += QStringLiteral(" layer %1").arg(cutLayerList(false).indexOf(s->cutSetting));
            out << row;
        }
        return out;
    };
    struct Case
    {
        const char *what;
        std::function<QAction *(Ui_MainWindow &)> action;
    };
    const Case cases[] = {
        {"subtract inside an array", [](Ui_MainWindow &f) { return f.actionSubtract; }},
        {"cut shapes", [](Ui_MainWindow &f) { return f.actionCut_Shapes; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearDocument();
        Shape *a = add(fixtures::rect(0, 0, 20, 20).release());
        // Moves the first square off layer 0, where the second one stays, so the two inputs differ
        // in layer.
        a->cutSetting = cutSettingAt(2, false);
        Shape *b = add(fixtures::rect(10, 0, 20, 20).release());
        auto *x = new ArrayShape;
        x->addSource(a, false, false);
        x->params.cellTransforms = {{Matrix2x3::identity(), Matrix2x3::fromTranslation({100.0f, 0.0f})}};
        x->attachSources();
        x->rebuildNeeded = false;
        add(x);
        select({a, b});
        run(c.action(form()));
        ASSERT_TRUE(appGlobals.undoStack.canUndo());

        // The bytes outlive the writing buffer, which is closed at the end of the inner scope
        // before a second buffer reads them.
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
            // The numbering has to come before the writing, so that the file holds the numbers of
            // the document as the command left it.
            doc().numberLinkedShapes();
            doc().numberArrays();
            ASSERT_TRUE(doc().writeProject(&buffer));
        }
        LaserDocument reopened;
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        LaserDocument *current = appGlobals.document;
        appGlobals.document = &reopened; // the reader resolves links through the current document
        const bool loaded = reopened.loadProject(&in);
        // The global pointer is put back before the result is asserted. A failed assertion leaves
        // the test at once, and the global would then point to a local document that no longer
        // exists.
        appGlobals.document = current;
        ASSERT_TRUE(loaded);
        EXPECT_EQ(describe(reopened), describe(doc()));
        // Two empty descriptions would compare equal, so this makes sure that the comparison had
        // something to compare.
        EXPECT_FALSE(describe(doc()).isEmpty());
    }
}
