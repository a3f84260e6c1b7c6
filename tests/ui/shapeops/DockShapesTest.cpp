// The docking command on a 300 x 200 work area: where every shape ends up, the undo step with
// its commands, the status texts, cancelling through the progress windows, and the shapes the
// move cannot move.

#include "ui/shapeops/DockShapes.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapeops/DockEdge.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"
#include "support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

namespace {

using testsupport::DocumentSnapshot;

// The work area becomes the walls of each scene, so expected corners follow from it: a 20 wide
// shape docked right with no padding ends at x = 300 - 20 = 280, and a 2 mm padding makes that
// 278.
constexpr float kW = 300.0f;
constexpr float kH = 200.0f;
constexpr float kTol = 2e-3f;

// Progress windows that cancel at a chosen poll: the n-th wasCanceled of window `window`
// (0 analysing, 1 docking) answers true, and every later one too.
class ScriptedDialogs final : public DockDialogs
{
public:
    // The default window -1 matches no window index, so a default object records labels and polls
    // but never cancels. Polls count from 1, so atPoll 3 lets two polls pass.
    ScriptedDialogs(int window = -1, int atPoll = 0) : cancelWindow(window), cancelAt(atPoll) {}

    // A window gets its index from the number of labels so far, so the label has to be appended
    // before the Progress is made. The polls array has two slots, which fits one docking run with
    // its two windows; use a new object for each run. The returned window refers back to this
    // object and must not outlive it.
    std::unique_ptr<DockProgress> open(const QString &label, int maximum) override
    {
        labels.append(label);
        maxima.append(maximum);
        return std::make_unique<Progress>(*this, int(labels.size()) - 1);
    }

    QStringList labels;
    QList<int> maxima;
    int polls[2] = {0, 0};

private:
    struct Progress final : DockProgress
    {
        Progress(ScriptedDialogs &d, int i) : owner(d), index(i) {}
        void setValue(int) override {}
        bool wasCanceled() override
        {
            // The count goes up on each poll, also when the answer is false, so a test can read
            // from polls how far the run got before it stopped.
            const int n = ++owner.polls[index];
            return index == owner.cancelWindow && n >= owner.cancelAt;
        }
        ScriptedDialogs &owner;
        int index;
    };
    int cancelWindow;
    int cancelAt;
};

// Position and size of one test shape, with x and y as its lower-left corner. The flags have
// defaults so that a plain selected rectangle needs only four numbers; a fifth value of false
// makes it an unselected obstacle.
struct Box
{
    float x, y, w, h;
    bool selected = true;
    bool locked = false;
    bool circle = false; // a 64-gon inside the box
};

// Builds a document from boxes and hooks it into the application globals that docking works on.
// Those globals are shared, so only one Scene may be alive at a time; the tests keep each in its
// own block or loop pass.
struct Scene
{
    explicit Scene(const std::vector<Box> &boxes, bool asGroup = false, bool lockInner = false, float padding = 0)
    {
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
        appGlobals.workspace.machineSize = Point2(kW, kH);
        DocumentPrefs::setDockPrefs(asGroup, lockInner, padding);
        QList<Shape *> selected;
        for (const Box &b : boxes) {
            // A circle takes its radius from the width alone, so its box has to be square. Scene
            // keeps only raw pointers after release() and never deletes the shapes itself.
            PathShape *p = b.circle ? fixtures::polyline(fixtures::regularPoints({b.x + b.w / 2, b.y + b.h / 2}, b.w / 2, 64), true).release()
                                    : fixtures::rect(b.x, b.y, b.w, b.h).release();
            p->cutSetting = cutSettingAt(1, false);
            p->setState(ShapeState::locked, b.locked);
            p->markChanged();
            doc.addShape(p, true);
            shapes.append(p);
            // Unselected boxes still go into the document and into shapes, so indexes in shapes
            // match the order of the boxes whatever is selected.
            if (b.selected)
                selected.append(p);
        }
        appGlobals.selection->setShapes(selected);
    }
    // The body runs before the member doc is destroyed, so the selection, the undo stack and the
    // global pointer let go of the document and its shapes while these still exist. The dock
    // preferences are global too and would otherwise carry over into the next test.
    ~Scene()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
        DocumentPrefs::setDockPrefs(true, true, 0.0f);
    }
    // The globals hold the address of this object's doc, which a copy would not share.
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    // Docks the current selection and returns the last status text, or a null string when there
    // was none. Without dialogs of its own the run gets fresh ones that never cancel. Every
    // message must have level 0.
    QString run(int32_t direction, DockDialogs *dialogs = nullptr)
    {
        ScriptedDialogs quiet;
        testsupport::RecordingMessageSink sink;
        dockShapes(appGlobals.selection->shapes, direction, dialogs ? dialogs : &quiet, &sink);
        const auto messages = sink.messages();
        for (const auto &[text, level] : messages)
            EXPECT_EQ(level, 0);
        return messages.isEmpty() ? QString() : messages.last().first;
    }

    LaserDocument doc;
    QList<Shape *> shapes;
};

// The commands of the newest step: a group's children, else the one command (the stack
// records a group of one command as that command).
int commandsInNewestStep()
{
    // The list is read as newest first: its head is the step recorded last, and an empty list
    // counts as 0 commands.
    auto *top = static_cast<UndoNode *>(appGlobals.undoStack.undoList.head);
    if (!top)
        return 0;
    return top->typeId() == UndoType::Group ? static_cast<UndoGroup *>(top)->children.count : 1;
}

} // namespace

// Directions are 0 for +x, 1 for -x, 2 for +y and 3 for -y. Left and Right react only to mirrorX,
// Up and Down only to mirrorY, which the rows with the other flag set check.
TEST(DockShapes, TheCommandsDirectionsFollowTheViewMirroring)
{
    using Dock::Command;
    struct Case {
        Command command;
        bool mirrorX, mirrorY;
        int32_t direction;
    };
    const Case cases[] = {
        {Command::Left, false, false, 1},  {Command::Left, true, false, 0},  {Command::Left, false, true, 1},
        {Command::Right, false, false, 0}, {Command::Right, true, false, 1}, {Command::Up, false, false, 2},
        {Command::Up, false, true, 3},     {Command::Up, true, false, 2},    {Command::Down, false, false, 3},
        {Command::Down, false, true, 2},
    };
    for (const Case &c : cases) {
        // The last digit of the trace holds the flags, 2 for mirrorX plus 1 for mirrorY, and the
        // digits before it hold the command.
        SCOPED_TRACE(int(c.command) * 10 + c.mirrorX * 2 + c.mirrorY);
        EXPECT_EQ(Dock::direction(c.command, c.mirrorX, c.mirrorY), c.direction);
        // Opposite directions differ only in the lowest bit, so the XOR turns 0 into 1 and 2 into
        // 3, and back.
        EXPECT_EQ(Dock::obstacleSide(c.direction), c.direction ^ 1);
    }
}

// Each row gets a fresh scene, is docked once and is checked for positions, status and undo step;
// then undo and redo must reproduce the two snapshots exactly.
TEST(DockShapes, WhereShapesStopAndWhatIsRecorded)
{
    struct Case {
        const char *name;
        std::vector<Box> boxes;
        int32_t direction;
        // With asGroup the selection keeps its inner distances: boxes at 50 and 100 both move by
        // 47, to 3 and 53. Without it the second closes up to the first and ends at 26. With
        // lockInner a shape inside another moves along by the same distance, as the circle does
        // from 120 to 20.
        bool asGroup, lockInner;
        // Kept from walls and shapes alike. Docking left with 3, the first box stops at 3 and the
        // second at 3 + 20 + 3 = 26. Going up below an obstacle whose lower edge is at 150, a 10
        // high box with padding 1 stops at 150 - 1 - 10 = 139. A shape already nearer than the
        // padding is not pushed back.
        float padding;
        // One corner per box in the same order, unselected and locked ones included, so the row
        // also proves that obstacles stayed where they were.
        std::vector<Point2> corners; // the lower-left corner of each shape afterwards
        // Counts moves, not docked shapes: the group row moves two shapes with one command, while
        // the circle row needs two commands for one docked shape.
        int commands;                // in the one undo step; 0: no step
        // A shape that has no room to move still counts as docked; one that is locked or lies out
        // of range counts as skipped.
        const char *status;
    };
    const std::vector<Case> cases = {
        {"one shape docks right against the wall", {{10, 10, 20, 20}}, 0, false, false, 0, {{280, 10}}, 1,
         "1 shapes docked"},
        {"the wall counts when spans only touch", {{10, 0, 20, 200}}, 0, false, false, 2, {{278, 0}}, 1,
         "1 shapes docked"},
        {"mirrored: Dock Left moves right", {{10, 10, 20, 20}}, Dock::direction(Dock::Command::Left, true, false),
         false, false, 0, {{280, 10}}, 1, "1 shapes docked"},
        {"two side by side dock left in turn", {{50, 50, 20, 20}, {100, 50, 20, 20}}, 1, false, false, 3,
         {{3, 50}, {26, 50}}, 2, "2 shapes docked"},
        {"the same as a group", {{50, 50, 20, 20}, {100, 50, 20, 20}}, 1, true, false, 3, {{3, 50}, {53, 50}}, 1,
         "2 shapes docked"},
        {"up against a shape that is not selected", {{50, 150, 20, 20, false}, {55, 10, 10, 10}}, 2, false, false,
         1, {{50, 150}, {55, 139}}, 1, "1 shapes docked"},
        {"down against the wall", {{100, 120, 30, 30}}, 3, false, false, 0, {{100, 0}}, 1, "1 shapes docked"},
        {"already within the padding", {{2, 50, 20, 20}}, 1, false, false, 3, {{2, 50}}, 0, "1 shapes docked"},
        {"out of range across the travel: skipped", {{10, -50, 20, 20}, {10, 50, 20, 20}}, 0, false, false, 0,
         {{10, -50}, {280, 50}}, 1, "1 shapes docked, 1 skipped"},
        {"an obstacle sticking out of the work area is ignored", {{-10, 50, 30, 20, false}, {100, 50, 20, 20}}, 1,
         false, false, 0, {{-10, 50}, {0, 50}}, 1, "1 shapes docked"},
        {"a circle inside a square rides along", {{100, 50, 50, 50}, {120, 70, 10, 10, true, false, true}}, 1, false,
         true, 0, {{0, 50}, {20, 70}}, 2, "1 shapes docked"},
        {"the padding exceeds the work area", {{100, 50, 20, 20}}, 1, false, false, 1000, {{100, 50}}, 0,
         "1 shapes docked"},
        {"far outside the work area", {{1e7f, 50, 20, 20}}, 1, false, false, 0, {{1e7f, 50}}, 0,
         "0 shapes docked, 1 skipped"},
        // A locked shape in the middle of the travel stays, and the one behind it stops at it.
        {"a locked shape is an obstacle, not a mover", {{200, 50, 20, 20}, {100, 50, 20, 20, true, true}, {20, 50, 20, 20}},
         1, false, false, 0, {{120, 50}, {100, 50}, {0, 50}}, 2, "2 shapes docked, 1 skipped"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.boxes, c.asGroup, c.lockInner, c.padding);
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        EXPECT_EQ(scene.run(c.direction), c.status);
        // This has to stop the test on a mismatch, since the loop below uses the corner index to
        // read shapes.
        ASSERT_EQ(c.corners.size(), size_t(scene.shapes.size()));
        for (size_t i = 0; i < c.corners.size(); ++i) {
            SCOPED_TRACE(i);
            const Rect2 b = scene.shapes[qsizetype(i)]->bounds();
            // The tolerance grows with the coordinate because float steps do: at x = 1e7
            // neighbouring floats are 1 apart and the allowance becomes 1e4 * 2e-3 = 20. At 280
            // the factor stays 1.
            EXPECT_NEAR(b.x, c.corners[i].x, kTol * std::max(1.0f, std::fabs(c.corners[i].x) * 1e-3f));
            EXPECT_NEAR(b.y, c.corners[i].y, kTol);
        }
        // When nothing moves, no empty step may be left on the undo stack. The undo and redo
        // checks are skipped, as there is no step to take back.
        if (c.commands == 0) {
            EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
            EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
            continue;
        }
        // The whole docking has to be a single step. Its name depends on the number of commands:
        // two or more are grouped as "Dock Shapes", one alone keeps the name of a plain move.
        EXPECT_EQ(appGlobals.undoStack.undoNames(),
                  QStringList{c.commands >= 2 ? QStringLiteral("Dock Shapes") : QStringLiteral("Move selection")});
        EXPECT_EQ(commandsInNewestStep(), c.commands);
        // Taken before the undo, so that the redo can be compared with the state docking itself
        // produced.
        const DocumentSnapshot after = DocumentSnapshot::of(scene.doc);
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        appGlobals.undoStack.redo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), after);
    }
}

TEST(DockShapes, CancellingPutsEverythingBack)
{
    // Three shapes, each docking in its own step: the cancel comes with the third poll.
    const std::vector<Box> row = {{40, 50, 20, 20}, {100, 50, 20, 20}, {160, 50, 20, 20}};
    {
        SCOPED_TRACE("after two steps");
        Scene scene(row, false, false, 1);
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        ScriptedDialogs dialogs(1, 3);
        EXPECT_EQ(scene.run(1, &dialogs), "Docking operation cancelled");
        // Exactly three polls show that the run stops asking, and docking, as soon as it is told
        // to cancel.
        EXPECT_EQ(dialogs.polls[1], 3);
        EXPECT_EQ(dialogs.labels, (QStringList{"Analyzing objects...", "Docking objects..."}));
        EXPECT_EQ(dialogs.maxima, (QList<int>{3, 3}));
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        // The moves already made must be taken back without leaving a step the user could undo.
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    }
    {
        SCOPED_TRACE("during analysis");
        Scene scene(row, false, false, 1);
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        // Cancels window 0 at its first poll, so the docking window must never open and only one
        // label is recorded.
        ScriptedDialogs dialogs(0, 1);
        EXPECT_EQ(scene.run(1, &dialogs), "Docking operation cancelled");
        EXPECT_EQ(dialogs.labels, QStringList{"Analyzing objects..."});
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
        // The rollback must not show up as something to redo either.
        EXPECT_TRUE(appGlobals.undoStack.redoNames().isEmpty());
    }
    {
        // The sweep under way still finishes its move, which the cancel then takes back.
        SCOPED_TRACE("a cancel on the first poll");
        Scene scene(row, false, false, 1);
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        ScriptedDialogs dialogs(1, 1);
        EXPECT_EQ(scene.run(1, &dialogs), "Docking operation cancelled");
        EXPECT_EQ(dialogs.polls[1], 1);
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    }
}

TEST(DockShapes, BadInputGivesAStatusAndLosesNothing)
{
    {
        // The only shape is unselected, so docking gets an empty list and still has to report a
        // status.
        Scene scene({{10, 10, 20, 20, false}});
        EXPECT_EQ(scene.run(1), "0 shapes docked");
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    }
    {
        // A direction code that names no way to move moves nothing.
        Scene scene({{10, 10, 20, 20}});
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        EXPECT_EQ(scene.run(7), "0 shapes docked");
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
    }
    {
        // A path without primitives has no edges: it stays, an obstacle of nothing.
        Scene scene({{10, 10, 20, 20}});
        auto *empty = new PathShape;
        scene.doc.addShape(empty, true);
        // Replaces the selection made by Scene, which holds only the rectangle. The empty path
        // goes first, and the rectangle after it must still reach the wall.
        appGlobals.selection->setShapes({empty, scene.shapes[0]});
        EXPECT_EQ(scene.run(1), "1 shapes docked");
        EXPECT_TRUE(scene.doc.containsShape(empty));
        EXPECT_NEAR(scene.shapes[0]->bounds().x, 0.0f, kTol);
    }
    {
        // An array selected on its own has no outline of its own to move.
        Scene scene({{10, 10, 20, 20, false}});
        auto *array = new ArrayShape;
        array->params.numCols = 3;
        array->addSources({scene.shapes[0]});
        scene.doc.addShape(array, true);
        appGlobals.selection->setShapes({array});
        // Taken after the array was added, so the comparison covers only what docking does.
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        EXPECT_EQ(scene.run(1), "0 shapes docked");
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
    }
}

namespace {

// The right edge of everything an array shows, its sources' place included.
float arrayRight(ArrayShape &array)
{
    // The starting value lies below any coordinate used here, so the first shape measured replaces
    // it.
    float right = -1e30f;
    for (Shape *s : array.sources)
        right = std::max(right, s->bounds().right());
    // The copies belong to the caller, so they are deleted once their bounds have been read.
    const QList<Shape *> copies = array.takeInstances();
    for (Shape *c : copies)
        right = std::max(right, c->bounds().right());
    qDeleteAll(copies);
    return right;
}

} // namespace

TEST(DockShapes, ArraysDockAndBlockWithEveryPlacement)
{
    {
        SCOPED_TRACE("a selected source brings its whole array to the wall");
        Scene scene({{10, 50, 20, 20}});
        auto *array = new ArrayShape;
        array->params.numCols = 3;
        array->addSources({scene.shapes[0]});
        scene.doc.addShape(array, true);
        // Measured before docking, because the distance from here to the wall is how far the
        // source has to travel. If the array ended at 80, the source would go from 10 to 10 + (300
        // - 80) = 230.
        const float right = arrayRight(*array);
        // Without this the test could pass on the source alone, whose own right edge is at 30.
        ASSERT_GT(right, 60.0f) << "the placements reach beyond the source";
        EXPECT_EQ(scene.run(0), "1 shapes docked");
        EXPECT_NEAR(scene.shapes[0]->bounds().x, 10.0f + (kW - right), kTol);
        EXPECT_NEAR(arrayRight(*array), kW, kTol);
    }
    {
        SCOPED_TRACE("an array that is not selected blocks with its placements");
        // The selected box spans y 55 to 65, inside the source's 50 to 70, so on its way left it
        // runs into the array's row.
        Scene scene({{10, 50, 20, 20, false}, {250, 55, 10, 10}});
        auto *array = new ArrayShape;
        array->params.numCols = 3;
        array->addSources({scene.shapes[0]});
        scene.doc.addShape(array, true);
        const float right = arrayRight(*array);
        EXPECT_EQ(scene.run(1), "1 shapes docked");
        // The box must stop at the last placement and not travel on to the source's edge at 30.
        EXPECT_NEAR(scene.shapes[1]->bounds().x, right, kTol);
        EXPECT_NEAR(scene.shapes[0]->bounds().x, 10.0f, kTol);
    }
}

TEST(DockShapes, AGroupDocksByItsMembersOutlines)
{
    // The group's members: a tall bar, and a small square further left but lower down. Up
    // against an obstacle in front of the bar only, the bar decides where the group stops.
    Scene scene({{60, 150, 10, 10, false}});
    auto *group = new GroupShape;
    // The bar spans y 100 to 180 and so meets the obstacle at 150 to 160; the square at 20 to 30
    // passes below it. Judged by its bounding box, the group would stop with its left edge at 70
    // instead of 20.
    group->addChild(fixtures::rect(200, 100, 10, 80).release(), false);
    group->addChild(fixtures::rect(150, 20, 10, 10).release(), false);
    // Scene gives a cut setting only to shapes made from its boxes, so the members get theirs
    // here.
    for (Shape *c = group->firstChild(); c; c = c->nextShape())
        c->cutSetting = cutSettingAt(1, false);
    group->markChanged();
    scene.doc.addShape(group, true);
    appGlobals.selection->setShapes({group});
    EXPECT_EQ(scene.run(1), "1 shapes docked");
    // The bar stops at the obstacle's right edge (x 70): the group moves by 130.
    EXPECT_NEAR(group->bounds().x, 20.0f, kTol);
    // The obstacle is not selected and must not have been pushed along.
    EXPECT_NEAR(scene.shapes[0]->bounds().x, 60.0f, kTol);
}
