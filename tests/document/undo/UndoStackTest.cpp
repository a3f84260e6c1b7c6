/*
 * Drives UndoStack with scripted commands that write every apply, undo, redo, merge and delete to
 * a shared log, while a recorder collects the events the stack sends. The tests compare the log to
 * check order and ownership, the event codes to check notification, and the lists and names to
 * check structure. A command applies itself on construction, so pushing it logs no redo. In the
 * undo list and in a group's children the head is the newest entry and the tail the oldest.
 */
#include "core/LaserEvent.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <QStringList>

namespace {

// Records every application event that reaches it.
class EventRecorder : public QObject
{
public:
    bool event(QEvent *e) override
    {
        // Only types above QEvent::User are kept and reported as handled, so Qt's own events
        // cannot disturb the sequences under test.
        if (e->type() > QEvent::User) {
            events.push_back(int(e->type()));
            return true;
        }
        return QObject::event(e);
    }
    std::vector<int> events;
};

// A command that logs what happens to it; typeId and merge partner are scriptable.
class ScriptedCommand : public UndoNode
{
public:
    ScriptedCommand(QString name, QStringList *log, int32_t type = 0, int target = 0, int64_t stamp = 0)
        : m_name(std::move(name)), m_log(log), m_type(type), m_target(target), m_stamp(stamp)
    {
        m_log->append("apply " + m_name);
    }
    // Logging the destructor shows when the stack frees a command, and whether it does.
    ~ScriptedCommand() override { m_log->append("delete " + m_name); }
    QString name() const override { return m_name; }
    void undo() override { m_log->append("undo " + m_name); }
    void redo() override { m_log->append("redo " + m_name); }
    int32_t typeId() const override { return m_type; }
    // Moves of the same target within the merge window fold into one step.
    bool mergeWith(UndoNode *previous) override
    {
        // The earlier step may be of another class; the cast then gives null and nothing merges.
        // The earlier stamp goes first into stampsMerge, because a stamp that runs backwards must
        // not merge.
        auto *p = dynamic_cast<ScriptedCommand *>(previous);
        if (!p || p->m_type != m_type || p->m_target != m_target
            || !UndoStack::stampsMerge(p->m_stamp, m_stamp))
            return false;
        m_log->append("merge " + p->m_name + " into " + m_name);
        return true;
    }

private:
    QString m_name;
    QStringList *m_log;
    int32_t m_type;
    int m_target;
    int64_t m_stamp;
};

class UndoStackTest : public ::testing::Test
{
protected:
    void SetUp() override { setLaserEventReceiver(&recorder); }
    void TearDown() override { setLaserEventReceiver(nullptr); }

    ScriptedCommand *cmd(const QString &name, int32_t type = 0, int target = 0, int64_t stamp = 0)
    {
        return new ScriptedCommand(name, &log, type, target, stamp);
    }
    // Empties the recorder as it reads, so each check sees only the events since the last one.
    std::vector<int> takeEvents() { return std::exchange(recorder.events, {}); }

    EventRecorder recorder;
    QStringList log;
    // Declared after the log and so destroyed before it: the commands the stack frees still write
    // to the log from their destructors.
    UndoStack stack;
};

const std::vector<int> kRecorded{1001, 1007};
// Redo sends the same pair as undo.
const std::vector<int> kUndone{1001, 1008};

} // namespace

TEST_F(UndoStackTest, PushNullChangesNothingAndSendsNothing)
{
    stack.push(nullptr);
    EXPECT_FALSE(stack.canUndo());
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(UndoStackTest, PushUndoRedoMoveStepsBetweenListsWithEvents)
{
    stack.push(cmd("a"));
    EXPECT_EQ(takeEvents(), kRecorded);
    EXPECT_EQ(stack.undoText(), "a");
    EXPECT_EQ(stack.redoText(), "");

    stack.undo();
    EXPECT_EQ(takeEvents(), kUndone);
    EXPECT_FALSE(stack.canUndo());
    EXPECT_EQ(stack.redoText(), "a");
    stack.redo();
    EXPECT_EQ(takeEvents(), kUndone);
    EXPECT_EQ(log, QStringList({"apply a", "undo a", "redo a"}));

    // Of these three calls only the first undo has a step to move, so exactly one pair of events
    // is expected.
    stack.redo(); // nothing left to redo
    stack.undo();
    stack.undo();
    EXPECT_EQ(takeEvents(), kUndone);
}

TEST_F(UndoStackTest, PushIntoOpenGroupClearsRedoAndSendsEvents)
{
    stack.push(cmd("old"));
    stack.undo();
    takeEvents();
    stack.beginGroup();
    stack.push(cmd("x"));
    // The push reports at once and drops the redo list at once, although the step cannot be undone
    // until the group closes.
    EXPECT_EQ(takeEvents(), kRecorded);
    EXPECT_FALSE(stack.canRedo());
    EXPECT_TRUE(log.contains("delete old"));
    EXPECT_FALSE(stack.canUndo()); // still in the open group
    stack.endGroup();
    EXPECT_EQ(stack.undoText(), "x");
}

TEST_F(UndoStackTest, EndGroupRecordsSingleChildAloneAndEmptyGroupNothing)
{
    stack.beginGroup();
    stack.endGroup();
    EXPECT_FALSE(stack.canUndo());
    EXPECT_TRUE(takeEvents().empty());

    stack.beginGroup();
    stack.push(cmd("only"));
    stack.endGroup();
    ASSERT_TRUE(stack.canUndo());
    // The type shows that the child was recorded itself, without a group around it.
    EXPECT_EQ(static_cast<UndoNode *>(stack.undoList.head)->typeId(), UndoType::None);
    EXPECT_EQ(stack.undoText(), "only");
}

TEST_F(UndoStackTest, SingleChildGroupMergesWithEarlierMove)
{
    stack.push(cmd("move1", UndoType::MoveShapes, 7, 1000));
    stack.beginGroup();
    stack.push(cmd("move2", UndoType::MoveShapes, 7, 1200));
    stack.endGroup();
    // The child that endGroup records is still offered for merging: the stamps 1000 and 1200 are
    // 200 ms apart, so the two moves become one step.
    EXPECT_EQ(stack.undoList.count, 1);
    EXPECT_TRUE(log.contains("merge move1 into move2"));
    EXPECT_TRUE(log.contains("delete move1"));
}

TEST_F(UndoStackTest, GroupNamesAndNesting)
{
    stack.beginGroup();
    stack.push(cmd("first"));
    stack.push(cmd("newest"));
    stack.endGroup();
    EXPECT_EQ(stack.undoText(), "newest"); // unnamed group takes its newest child's name

    stack.beginGroup();
    stack.beginGroup();
    stack.setGroupName("Trim Path"); // names the outermost group
    stack.push(cmd("i1"));
    stack.push(cmd("i2"));
    stack.endGroup();
    stack.push(cmd("o1"));
    stack.endGroup();
    EXPECT_EQ(stack.undoText(), "Trim Path");
    auto *outer = static_cast<UndoGroup *>(stack.undoList.head);
    // The children are "o1" and the inner group. The inner one is the older, hence the tail, and
    // being unnamed it shows the name of its newest child, "i2".
    ASSERT_EQ(outer->children.count, 2);
    EXPECT_EQ(static_cast<UndoNode *>(outer->children.tail)->name(), "i2");
}

TEST_F(UndoStackTest, GroupUndoesNewestFirstAndRedoesOldestFirst)
{
    stack.beginGroup();
    stack.push(cmd("a"));
    stack.push(cmd("b"));
    stack.push(cmd("c"));
    stack.endGroup();
    log.clear();
    stack.undo();
    stack.redo();
    EXPECT_EQ(log, QStringList({"undo c", "undo b", "undo a", "redo a", "redo b", "redo c"}));
}

TEST_F(UndoStackTest, MergeWindowBoundaries)
{
    struct Case {
        int64_t first, second;
        int steps;
    };
    const Case cases[] = {
        {1000, 1300, 1}, // exactly 300 ms merges
        {1000, 1301, 2}, // 301 ms does not
        {1000, 999, 2},  // a stamp that goes backwards never merges
        {1000, 1000, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " -> " << c.second);
        // A new stack for each row, so that no step of an earlier row can take part in the merge.
        UndoStack s;
        s.push(cmd("m1", UndoType::MoveShapes, 1, c.first));
        s.push(cmd("m2", UndoType::MoveShapes, 1, c.second));
        EXPECT_EQ(s.undoList.count, c.steps);
    }
    UndoStack s;
    s.push(cmd("m1", UndoType::MoveShapes, 1, 0));
    s.push(cmd("m2", UndoType::MoveShapes, 2, 10)); // other shapes: no merge
    EXPECT_EQ(s.undoList.count, 2);
}

TEST_F(UndoStackTest, MergeStampIsMonotonic)
{
    const int64_t a = UndoStack::mergeStamp();
    const int64_t b = UndoStack::mergeStamp();
    // Equal stamps are allowed, since two calls can fall within the same tick.
    EXPECT_LE(a, b);
    EXPECT_TRUE(UndoStack::stampsMerge(a, b));
}

TEST_F(UndoStackTest, AppendToLastStep)
{
    stack.appendToLastStep(cmd("solo")); // empty list: plain push
    EXPECT_EQ(stack.undoList.count, 1);
    stack.push(cmd("r"));
    stack.undo();
    takeEvents();

    // The step "solo" becomes a group holding both commands and keeps its name, while an ordinary
    // unnamed group would show "extra". No event is sent, and "r" can still be redone.
    stack.appendToLastStep(cmd("extra"));
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_TRUE(stack.canRedo()); // the redo list survives
    ASSERT_EQ(stack.undoList.count, 1);
    auto *group = static_cast<UndoNode *>(stack.undoList.head);
    EXPECT_EQ(group->typeId(), UndoType::Group);
    EXPECT_EQ(group->name(), "solo");
    EXPECT_EQ(static_cast<UndoGroup *>(group)->children.count, 2);

    stack.beginGroup(); // with a group open it behaves as push
    stack.appendToLastStep(cmd("inGroup"));
    stack.endGroup();
    EXPECT_EQ(stack.undoList.count, 2);
}

TEST_F(UndoStackTest, MergeLastTwo)
{
    stack.push(cmd("one"));
    // With a single step there is nothing to join, so the call leaves it as it is.
    stack.mergeLastTwo();
    EXPECT_EQ(stack.undoList.count, 1);

    stack.push(cmd("two"));
    stack.mergeLastTwo(); // two plain steps: a group named after the older
    ASSERT_EQ(stack.undoList.count, 1);
    EXPECT_EQ(stack.undoText(), "one");

    stack.push(cmd("three"));
    stack.mergeLastTwo(); // plain newer step on a group: newest child
    ASSERT_EQ(stack.undoList.count, 1);
    auto *group = static_cast<UndoGroup *>(stack.undoList.head);
    EXPECT_EQ(group->children.count, 3);
    EXPECT_EQ(static_cast<UndoNode *>(group->children.head)->name(), "three");

    UndoStack s;
    s.push(cmd("plain"));
    s.beginGroup();
    s.push(cmd("g1"));
    s.push(cmd("g2"));
    s.endGroup();
    s.mergeLastTwo(); // group on a plain older step: the older becomes the oldest child
    auto *g = static_cast<UndoGroup *>(s.undoList.head);
    ASSERT_EQ(s.undoList.count, 1);
    EXPECT_EQ(static_cast<UndoNode *>(g->children.tail)->name(), "plain");
}

TEST_F(UndoStackTest, CommandsThatCancelUndoBothAndRecordNothing)
{
    // A command that cancels with the step before it (none of the program's do yet).
    class Cancelling : public ScriptedCommand
    {
    public:
        using ScriptedCommand::ScriptedCommand;
        bool cancelsWith(UndoNode *) override { return true; }
    };
    stack.push(cmd("first", UndoType::MoveShapes));
    takeEvents();
    // The new command is already applied when pushed, so it is undone before the older one. Both
    // are then freed, and the events of a push go out although no step remains.
    stack.push(new Cancelling("second", &log, UndoType::MoveShapes));
    EXPECT_FALSE(stack.canUndo());
    EXPECT_EQ(takeEvents(), kRecorded);
    EXPECT_EQ(log, QStringList({"apply first", "apply second", "undo second", "undo first", "delete first",
                                "delete second"}));
}

TEST_F(UndoStackTest, DropLastOfType)
{
    // The undone step waits in the redo list until the next push frees it, so the first search
    // finds nothing of its type.
    stack.push(cmd("warp", UndoType::ChangeWarpPoints));
    stack.undo();
    stack.push(cmd("other")); // clears redo
    EXPECT_FALSE(stack.dropLastOfType(UndoType::ChangeWarpPoints));

    stack.push(cmd("deform", UndoType::ChangeDeformPoints));
    stack.undo();
    EXPECT_TRUE(stack.dropLastOfType(UndoType::ChangeDeformPoints)); // from the redo head
    EXPECT_FALSE(stack.canRedo());
    EXPECT_FALSE(stack.dropLastOfType(UndoType::ChangeDeformPoints));
}

TEST_F(UndoStackTest, ClearLeavesOpenGroupsAndUnpairedEndGroupIsHarmless)
{
    // Without an open group this does nothing.
    stack.endGroup();
    stack.push(cmd("a"));
    stack.beginGroup();
    stack.push(cmd("b"));
    stack.clear();
    EXPECT_FALSE(stack.canUndo());
    EXPECT_EQ(stack.openGroups.count, 1);
    EXPECT_FALSE(log.contains("delete b"));
    // The group outlived clear(), so closing it records "b" as the only step in the emptied
    // history.
    stack.endGroup();
    EXPECT_EQ(stack.undoText(), "b");
}

// The crash log lists these names, so the order must be the one undo and redo take.
TEST_F(UndoStackTest, StepNamesInTheOrderUndoAndRedoTakeThem)
{
    EXPECT_TRUE(stack.undoNames().isEmpty());
    stack.push(cmd("a"));
    stack.push(cmd("b"));
    stack.push(cmd("c"));
    stack.undo();
    stack.undo();
    // Both lists start with the step taken next: after two undos that is "a" for undo and "b" for
    // redo, with "c" behind it.
    EXPECT_EQ(stack.undoNames(), QStringList({"a"}));
    EXPECT_EQ(stack.redoNames(), QStringList({"b", "c"}));
    stack.redo();
    EXPECT_EQ(stack.undoNames(), QStringList({"b", "a"}));
    EXPECT_EQ(stack.redoNames(), QStringList({"c"}));
}
