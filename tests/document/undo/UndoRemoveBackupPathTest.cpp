// Dropping a text's stored backup outline: the text is drawn from its font, undo hands the
// very same outline back with its font name and flags, and the command deletes the outline
// only when it is destroyed while the text is without it.

#include "document/undo/UndoRemoveBackupPath.h"

#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"
#include "support/LaserEventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kGeometryChanged = 1012;
constexpr int32_t kShxFlags = 0x5;

std::vector<int> eventTypes(const std::vector<testsupport::RecordedEvent> &events)
{
    std::vector<int> out;
    for (const auto &e : events)
        out.push_back(e.first);
    return out;
}

// A text read from a project whose font was missing: it draws the single line it stored.
std::unique_ptr<TextShape> textWithBackup()
{
    auto t = std::make_unique<TextShape>();
    t->height = 5.0f;
    t->setText(QStringLiteral("Kerf"));
    t->backupPath = new PathShape;
    t->backupPath->addLine({0, 0}, {30, 0});
    t->usesBackupPath = true;
    t->missingFontName = QStringLiteral("Gone Sans");
    t->missingFontFlags = kShxFlags;
    return t;
}

} // namespace

TEST(UndoRemoveBackupPath, TextDrawsFromItsFontAndUndoGivesTheSameOutlineBack)
{
    auto text = textWithBackup();
    PathShape *backup = text->backupPath;
    ASSERT_EQ(text->outlinePath()->primCount(), 1);
    testsupport::LaserEventRecorder recorder;

    UndoRemoveBackupPath cmd(text.get());
    EXPECT_EQ(cmd.name(), QStringLiteral("Convert to Text"));
    EXPECT_FALSE(text->usesBackupPath);
    EXPECT_EQ(text->backupPath, nullptr);
    EXPECT_TRUE(text->missingFontName.isEmpty());
    EXPECT_EQ(text->missingFontFlags, 0);
    EXPECT_GT(text->outlinePath()->primCount(), 1); // glyphs, not the stored line

    cmd.undo();
    EXPECT_TRUE(text->usesBackupPath);
    EXPECT_EQ(text->backupPath, backup);
    EXPECT_EQ(text->missingFontName, QStringLiteral("Gone Sans"));
    EXPECT_EQ(text->missingFontFlags, kShxFlags);
    EXPECT_EQ(text->outlinePath()->primCount(), 1);

    cmd.redo();
    EXPECT_EQ(text->backupPath, nullptr);
    EXPECT_EQ(eventTypes(recorder.take()), (std::vector<int>{kGeometryChanged, kGeometryChanged, kGeometryChanged}));
}

TEST(UndoRemoveBackupPath, DestroyedAppliedDeletesTheOutlineAndUndoneLeavesItToTheText)
{
    for (const bool applied : {true, false}) {
        SCOPED_TRACE(applied ? "applied" : "undone");
        auto text = textWithBackup();
        const int alive = Shape::liveShapeCount;
        {
            UndoRemoveBackupPath cmd(text.get());
            if (!applied)
                cmd.undo();
        }
        EXPECT_EQ(Shape::liveShapeCount, applied ? alive - 1 : alive);
        EXPECT_EQ(text->backupPath != nullptr, !applied);
    }
}
