// Replacing and refreshing an image's picture: a replacement, from PNGs that ImageMagick
// writes, fits into the old width and height; a refresh keeps the transform's scale; undo
// gives back the old picture, file path and size; the image's reload records one step.

#include "document/undo/UndoReplaceBitmap.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/undo/UndoStack.h"

#include "support/LaserEventRecorder.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kSelectionGeometryChanged = 1006;
constexpr int kShapesChanged = 1010;
constexpr int kDotsPerMetre = 10000; // 254 dots per inch: 10 pixels per millimetre
constexpr float kTol = 1e-4f;

QImage greyImage(int w, int h)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar((x * 9 + y * 4) % 256);
    img.setDotsPerMeterX(kDotsPerMetre);
    img.setDotsPerMeterY(kDotsPerMetre);
    return img;
}

// The command's own events: the history's notices about its lists come after them.
std::vector<int> firstTwoTypes(const std::vector<testsupport::RecordedEvent> &events)
{
    std::vector<int> out;
    for (const auto &e : events)
        if (out.size() < 2)
            out.push_back(e.first);
    return out;
}

class UndoReplaceBitmapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        appGlobals.document = &document;
        // 20 x 20 pixels: 2 mm square, then scaled to 4 x 3 mm at (30, 40).
        image.setImage(greyImage(20, 20), false, false, false, &document.imageCache);
        image.filePath = QStringLiteral("/old/picture.png");
        image.setTransform({2.0f, 0.0f, 0.0f, 1.5f, 30.0f, 40.0f});
        recorder.take();
    }
    void TearDown() override
    {
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }

    // A grey PNG of w x h pixels at 254 dots per inch, written by ImageMagick.
    QString magickPng(int w, int h)
    {
        const QString path = dir.filePath(QStringLiteral("%1x%2.png").arg(w).arg(h));
        const testsupport::ToolResult r = testsupport::runTool(
            QStringLiteral("convert"),
            {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(w).arg(h),
             QStringLiteral("gradient:white-black"), QStringLiteral("-colorspace"),
             QStringLiteral("Gray"), QStringLiteral("-units"), QStringLiteral("PixelsPerInch"),
             QStringLiteral("-density"), QStringLiteral("254"), path});
        if (!r.started || r.exitCode != 0) {
            ADD_FAILURE() << "convert: " << r.err.toStdString();
            return {};
        }
        return path;
    }

    LaserDocument document;
    BitmapShape image;
    QTemporaryDir dir;
    testsupport::LaserEventRecorder recorder;
};

TEST_F(UndoReplaceBitmapTest, ReplacementFitsIntoTheOldAreaAndUndoGivesTheOldPictureBack)
{
    struct Case
    {
        const char *name;
        int w, h;
    };
    const Case cases[] = {{"wider", 60, 10}, {"taller", 10, 50}, {"same aspect", 25, 18}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = magickPng(c.w, c.h);
        ASSERT_FALSE(path.isEmpty());
        const Rect2 oldBounds = image.bounds();
        const QImage oldPicture = *image.image;
        const Matrix2x3 oldTransform = image.transform;
        const float oldWidth = image.width;
        const float oldHeight = image.height;
        UndoStack &stack = appGlobals.undoStack;
        stack.clear();
        recorder.take();

        ASSERT_TRUE(image.replaceImageFromFile(path, true, 1));
        EXPECT_EQ(stack.undoNames(), QStringList{QStringLiteral("Replace Image")});
        EXPECT_EQ(firstTwoTypes(recorder.take()), (std::vector<int>{kSelectionGeometryChanged, kShapesChanged}));
        EXPECT_EQ(image.filePath, path);
        EXPECT_EQ(image.image->size(), QSize(c.w, c.h));
        const Rect2 fitted = image.bounds();
        // One side fills the old one, the other stays within it; the centre does not move.
        const bool fillsWidth = std::abs(fitted.width - oldBounds.width) < kTol;
        const bool fillsHeight = std::abs(fitted.height - oldBounds.height) < kTol;
        EXPECT_TRUE(fillsWidth || fillsHeight) << fitted.width << " x " << fitted.height;
        EXPECT_LE(fitted.width, oldBounds.width + kTol);
        EXPECT_LE(fitted.height, oldBounds.height + kTol);
        EXPECT_NEAR(fitted.x + fitted.width * 0.5f, oldBounds.x + oldBounds.width * 0.5f, kTol);
        EXPECT_NEAR(fitted.y + fitted.height * 0.5f, oldBounds.y + oldBounds.height * 0.5f, kTol);
        EXPECT_FLOAT_EQ(image.transform.m11, image.transform.m22); // one scale for both axes

        stack.undo();
        EXPECT_EQ(firstTwoTypes(recorder.take()), (std::vector<int>{kSelectionGeometryChanged, kShapesChanged}));
        EXPECT_TRUE(*image.image == oldPicture);
        EXPECT_EQ(image.filePath, QStringLiteral("/old/picture.png"));
        EXPECT_FLOAT_EQ(image.width, oldWidth);
        EXPECT_FLOAT_EQ(image.height, oldHeight);
        EXPECT_EQ(image.transform, oldTransform);

        stack.redo();
        EXPECT_EQ(image.filePath, path);
        EXPECT_EQ(image.bounds(), fitted);
        stack.undo();
        recorder.take();
    }
}

// A refresh reads the same file again: the picture changes, the scale does not, whether or
// not the fit was asked for.
TEST_F(UndoReplaceBitmapTest, RefreshKeepsTheScaleEntries)
{
    for (const bool applyFit : {false, true}) {
        SCOPED_TRACE(applyFit ? "fit asked" : "no fit");
        UndoReplaceBitmap refresh(&image, greyImage(40, 10), image.filePath,
                                  QStringLiteral("Image"), false, applyFit);
        EXPECT_EQ(refresh.name(), QStringLiteral("Refresh Image"));
        EXPECT_EQ(image.transform.m11, 2.0f);
        EXPECT_EQ(image.transform.m22, 1.5f);
        EXPECT_FLOAT_EQ(image.width, 4.0f); // from the new picture's resolution
        EXPECT_FLOAT_EQ(image.height, 1.0f);
        refresh.undo();
        EXPECT_EQ(image.transform.m11, 2.0f);
        EXPECT_EQ(image.transform.m22, 1.5f);
        EXPECT_FLOAT_EQ(image.width, 2.0f);
    }
}

TEST_F(UndoReplaceBitmapTest, NameFollowsTheModeAndTheSuffix)
{
    struct Case
    {
        bool replace;
        const char *suffix;
        const char *name;
    };
    const Case cases[] = {
        {true, "Image", "Replace Image"},
        {false, "Image", "Refresh Image"},
        {true, "Logo", "Replace Logo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UndoReplaceBitmap command(&image, greyImage(20, 20), image.filePath,
                                  QString::fromLatin1(c.suffix), c.replace, false);
        EXPECT_EQ(command.name(), QString::fromLatin1(c.name));
        command.undo();
    }
}

// An empty picture is refused by the image, which keeps its own; only the path changes.
TEST_F(UndoReplaceBitmapTest, AnEmptyPictureChangesOnlyTheFilePath)
{
    const QImage oldPicture = *image.image;
    UndoReplaceBitmap command(&image, QImage(), QStringLiteral("/new/none.png"),
                              QStringLiteral("Image"), true, true);
    EXPECT_TRUE(*image.image == oldPicture);
    EXPECT_EQ(image.filePath, QStringLiteral("/new/none.png"));
    command.undo();
    EXPECT_TRUE(*image.image == oldPicture);
    EXPECT_EQ(image.filePath, QStringLiteral("/old/picture.png"));
    EXPECT_FLOAT_EQ(image.width, 2.0f);
}

TEST_F(UndoReplaceBitmapTest, ReloadOfAFileThatDoesNotDecodeRecordsNothing)
{
    appGlobals.undoStack.clear();
    EXPECT_FALSE(image.replaceImageFromFile(dir.filePath(QStringLiteral("missing.png")), true, 1));
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
    EXPECT_EQ(image.filePath, QStringLiteral("/old/picture.png"));
}

} // namespace
