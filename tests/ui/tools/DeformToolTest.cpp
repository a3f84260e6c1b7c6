/*
 * Checks how the deform tool keeps its results in a pending undo group and what it leaves on the
 * global undo stack when it closes. A tool subclass adds one logged command to that group after
 * each rebuild, so the shared log shows when a set of copies is undone or deleted. The tests
 * either call the rebuild directly or push point steps that trigger it, then destroy the tool and
 * compare the names left on the stack.
 */
#include "ui/tools/DeformTool.h"

#include "core/AppGlobals.h"
#include "document/undo/UndoChangeDeformPoints.h"
#include "document/undo/UndoGroup.h"
#include "support/LaserEventRecorder.h"
#include "support/LoggingUndoCommand.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::LoggingUndoCommand;

// Each rebuild leaves one logged command, "copies <n>", in the pending group, as the deformed
// copies of the n-th rebuild would be.
class LoggingDeformTool : public DeformTool
{
public:
    explicit LoggingDeformTool(QStringList *log) : log(log) {}

    void rebuildDeformed() override
    {
        // The base rebuild must come first: it takes back what the pending group holds, so a
        // command added before it would be undone and deleted at once.
        DeformTool::rebuildDeformed();
        pendingGroup->children.prepend(
            new LoggingUndoCommand(QStringLiteral("copies %1").arg(++rebuilds), log));
    }

private:
    QStringList *log;
    int rebuilds = 0;
};

class DeformToolTest : public ::testing::Test
{
protected:
    void TearDown() override { stack.clear(); }

    // A grid shifted right by `shift`.
    static void fillGrid(Point2 (&points)[DeformTarget::kPointCount], float shift)
    {
        // Points run row by row, 10 units apart: with shift 1, index kGridSize is the first point
        // of the second row, at (1, 10).
        for (int i = 0; i < DeformTarget::kPointCount; ++i)
            points[i] = Point2(float(i % DeformTarget::kGridSize) * 10.0f + shift,
                               float(i / DeformTarget::kGridSize) * 10.0f);
    }

    // This is the application's own stack, so TearDown empties it while `log`, which the pushed
    // commands write to, still exists.
    UndoStack &stack = appGlobals.undoStack;
    QStringList log;
    testsupport::LaserEventRecorder recorder;
};

} // namespace

TEST_F(DeformToolTest, RebuildTakesThePendingCopiesBack)
{
    LoggingDeformTool tool(&log);
    tool.rebuildDeformed();
    tool.rebuildDeformed();
    // Undo comes before delete, and "copies 2" is absent from the log because it is still pending.
    EXPECT_EQ(log, (QStringList{"undo copies 1", "delete copies 1"}));
}

TEST_F(DeformToolTest, ClosingDropsItsPointStepsAndRecordsItsCopies)
{
    Point2 a[DeformTarget::kPointCount], b[DeformTarget::kPointCount], c[DeformTarget::kPointCount];
    fillGrid(a, 0.0f);
    fillGrid(b, 1.0f);
    fillGrid(c, 2.0f);
    stack.push(new LoggingUndoCommand("earlier step", &log));
    auto tool = std::make_unique<LoggingDeformTool>(&log);
    stack.push(new UndoChangeDeformPoints(tool.get(), a, b));
    stack.push(new UndoChangeDeformPoints(tool.get(), b, c));
    stack.undo();
    ASSERT_EQ(stack.undoNames(), (QStringList{"Move Deform Points", "earlier step"}));
    ASSERT_EQ(stack.redoNames(), QStringList{"Move Deform Points"});
    log.clear();

    // Destroying the tool is the act under test. The log was cleared just before, so its staying
    // empty shows that the pending copies moved into the recorded group without being undone or
    // deleted.
    tool.reset();
    EXPECT_EQ(stack.undoNames(), (QStringList{"Deform shapes", "earlier step"}));
    EXPECT_TRUE(stack.redoNames().isEmpty());
    EXPECT_TRUE(log.isEmpty());
    const auto *group = static_cast<const UndoGroup *>(stack.undoList.head);
    ASSERT_EQ(group->children.count, 1);
    // The number 3 counts the rebuilds made by the two pushes and the one undo.
    EXPECT_EQ(static_cast<const UndoNode *>(group->children.head)->name(), "copies 3");
}

TEST_F(DeformToolTest, ClosingLeavesOtherStepsAlone)
{
    stack.push(new LoggingUndoCommand("earlier step", &log));
    {
        LoggingDeformTool tool(&log);
        stack.push(new LoggingUndoCommand("warp", &log, UndoType::ChangeWarpPoints));
    }
    EXPECT_EQ(stack.undoNames(), (QStringList{"warp", "earlier step"}));
}
