#include "ui/tools/WarpTool.h"

#include "core/AppGlobals.h"
#include "document/undo/UndoChangeWarpPoints.h"
#include "document/undo/UndoGroup.h"
#include "support/LaserEventRecorder.h"
#include "support/LoggingUndoCommand.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::LoggingUndoCommand;

const Point2 kA[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Point2 kB[4] = {{1, 0}, {10, 0}, {10, 10}, {0, 10}};
const Point2 kC[4] = {{2, 0}, {10, 0}, {10, 10}, {0, 10}};

// Each rebuild leaves one logged command, "copies <n>", in the pending group, as the warped
// copies of the n-th rebuild would be.
class LoggingWarpTool : public WarpTool
{
public:
    explicit LoggingWarpTool(QStringList *log) : log(log) {}

    void rebuildWarped(bool flag) override
    {
        WarpTool::rebuildWarped(flag);
        pendingGroup->children.prepend(
            new LoggingUndoCommand(QStringLiteral("copies %1").arg(++rebuilds), log));
    }

private:
    QStringList *log;
    int rebuilds = 0;
};

class WarpToolTest : public ::testing::Test
{
protected:
    void TearDown() override { stack.clear(); }

    UndoStack &stack = appGlobals.undoStack;
    QStringList log;
    testsupport::LaserEventRecorder recorder;
};

} // namespace

TEST_F(WarpToolTest, RebuildTakesThePendingCopiesBack)
{
    LoggingWarpTool tool(&log);
    tool.rebuildWarped(true);
    tool.rebuildWarped(true);
    EXPECT_EQ(log, (QStringList{"undo copies 1", "delete copies 1"}));
}

TEST_F(WarpToolTest, ClosingDropsItsPointStepsAndRecordsItsCopies)
{
    stack.push(new LoggingUndoCommand("earlier step", &log));
    auto tool = std::make_unique<LoggingWarpTool>(&log);
    stack.push(new UndoChangeWarpPoints(tool.get(), kA, kB));
    stack.push(new UndoChangeWarpPoints(tool.get(), kB, kC));
    stack.undo();
    // One point step heads the undo list, the other the redo list.
    ASSERT_EQ(stack.undoNames(), (QStringList{"Move Warp Points", "earlier step"}));
    ASSERT_EQ(stack.redoNames(), QStringList{"Move Warp Points"});
    log.clear();

    tool.reset();
    EXPECT_EQ(stack.undoNames(), (QStringList{"Warp shapes", "earlier step"}));
    EXPECT_TRUE(stack.redoNames().isEmpty());
    // The copies of the last rebuild are recorded as they are, not undone.
    EXPECT_TRUE(log.isEmpty());
    const auto *group = static_cast<const UndoGroup *>(stack.undoList.head);
    ASSERT_EQ(group->children.count, 1);
    EXPECT_EQ(static_cast<const UndoNode *>(group->children.head)->name(), "copies 3");
}

TEST_F(WarpToolTest, ClosingLeavesOtherStepsAlone)
{
    struct Case
    {
        const char *what;
        bool rebuilt;
        QStringList undoNames;
    };
    const Case cases[] = {
        {"rebuilt", true, {"Warp shapes", "deform", "earlier step"}},
        {"never rebuilt", false, {"deform", "earlier step"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        stack.clear();
        stack.push(new LoggingUndoCommand("earlier step", &log));
        {
            LoggingWarpTool tool(&log);
            if (c.rebuilt)
                tool.rebuildWarped(true);
            // A step of the deform tool's type is not the warp tool's to drop.
            stack.push(new LoggingUndoCommand("deform", &log, UndoType::ChangeDeformPoints));
        }
        EXPECT_EQ(stack.undoNames(), c.undoNames);
    }
}
