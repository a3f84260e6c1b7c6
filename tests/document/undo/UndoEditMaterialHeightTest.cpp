/*
 * Checks the command that changes the document's material height, which applies itself on
 * construction and then switches between the two heights it was given. The fixture names its
 * document in appGlobals, since the constructor receives heights only. One test follows the height
 * and the event through apply, undo and redo; the other destroys a stack holding one applied and
 * one undone command.
 */
#include "document/undo/UndoEditMaterialHeight.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/undo/UndoStack.h"
#include "support/LaserEventRecorder.h"

#include <gtest/gtest.h>

namespace {

using testsupport::RecordedEvent;

const std::vector<RecordedEvent> kHeightChanged{{1011, nullptr}};

class UndoEditMaterialHeightTest : public ::testing::Test
{
protected:
    void SetUp() override { appGlobals.document = &document; }
    void TearDown() override { appGlobals.document = nullptr; }

    LaserDocument document;
    testsupport::LaserEventRecorder recorder;
};

} // namespace

TEST_F(UndoEditMaterialHeightTest, EveryApplySetsTheHeightAndNotifies)
{
    struct Case
    {
        float newHeight;
        float oldHeight;
    };
    // The last pair has equal heights: the event is expected even when the value does not change.
    const Case cases[] = {{3.0f, 0.0f}, {0.0f, 6.35f}, {5.5f, 5.5f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldHeight << " -> " << c.newHeight);
        document.materialHeight = c.oldHeight;
        // Empties the recorder, so the next take returns only what the constructor sends.
        recorder.take();

        UndoEditMaterialHeight cmd(c.newHeight, c.oldHeight);
        EXPECT_EQ(cmd.name(), "Set Material Height");
        EXPECT_EQ(document.materialHeight, c.newHeight);
        EXPECT_EQ(recorder.take(), kHeightChanged);
        cmd.undo();
        EXPECT_EQ(document.materialHeight, c.oldHeight);
        EXPECT_EQ(recorder.take(), kHeightChanged);
        cmd.redo();
        EXPECT_EQ(document.materialHeight, c.newHeight);
        EXPECT_EQ(recorder.take(), kHeightChanged);
    }
}

TEST_F(UndoEditMaterialHeightTest, FreedAppliedOrUndone)
{
    UndoStack stack;
    stack.push(new UndoEditMaterialHeight(3.0f, 0.0f));
    stack.push(new UndoEditMaterialHeight(4.0f, 3.0f));
    stack.undo();
    EXPECT_EQ(document.materialHeight, 3.0f);
    EXPECT_EQ(stack.redoText(), "Set Material Height");
}
