// A bitmap exported as a picture from the offscreen window, judged by outside tools: pngcheck
// and ImageMagick's identify read the files, and compare -metric AE measures the mirrored
// exports against convert's -flop and -flip of the plain one. Skipped where a tool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "support/Oracle.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;
using testsupport::runTool;

namespace {

// Filters after the three vector ones.
constexpr int kPngIndex = 3;
constexpr int kJpgIndex = 4;

bool toolsMissing()
{
    // One absent tool is enough to skip the test, since each test's verdict comes from these
    // programs rather than from the window.
    for (const char *tool : {"pngcheck", "identify", "convert", "compare"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return true;
    }
    return false;
}

// Pixels that differ between two pictures, as ImageMagick counts them; -1 when it could not.
long differingPixels(const QString &a, const QString &b)
{
    // ImageMagick's compare prints the metric on stderr and exits with 1 when the pictures merely
    // differ, so the count is read from err and the exit code is left alone; null: discards the
    // difference image.
    const testsupport::ToolResult r =
        runTool(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), a, b, QStringLiteral("null:")});
    bool ok = false;
    const long count = QString::fromLatin1(r.err.trimmed()).toLong(&ok);
    // An error message in place of a number fails the conversion and gives -1, which passes
    // neither the "equals 0" nor the "greater than 0" checks below.
    return r.started && ok ? count : -1;
}

class MainWindowExportOracleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (toolsMissing())
            GTEST_SKIP() << "pngcheck or ImageMagick is not installed (scripts/install-deps.sh installs them)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<MainWindow>();
        dialog = std::make_unique<testsupport::ScriptedFileDialog>();
        appGlobals.prefs->LastExportPath = dir.path();
        appGlobals.prefs->ViewMirrorX = false;
        appGlobals.prefs->ViewMirrorY = false;

        // A picture whose every row and column differs, so each flip shows.
        QImage image(24, 12, QImage::Format_Grayscale8);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Neighbouring columns differ by 10 and neighbouring rows by 3. Row 0 runs from 0
                // to 230 and column 0 from 0 to 33; only the last column wraps, from y = 9 on (257
                // becomes 1).
                const int v = (x * 10 + y * 3) % 256;
                image.setPixel(x, y, qRgb(v, v, v));
            }
        bitmap = new BitmapShape;
        bitmap->cutSetting = cutSettingAt(0, true);
        ASSERT_TRUE(bitmap->setImage(image, false, false, false));
        bitmap->setTransform(Matrix2x3::fromTranslation({60, 40}));
        appGlobals.document->addShape(bitmap, true);
        window->setSelection({bitmap});
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped or failed SetUp too, and then the window may
        // never have been made.
        if (!window)
            return;
        window->setSelection({});
        appGlobals.document->modified = false;
        dialog.reset();
        window.reset();
    }

    QString exportPicture(const char *name, int filterIndex)
    {
        const QString path = dir.filePath(QLatin1String(name));
        // The answer has to be in place before the trigger, which runs the export and its file
        // dialog within the call.
        dialog->choose(path, filterIndex);
        // QAction::trigger does nothing on a disabled action, so the entry is enabled by hand.
        window->ui->actionExport->setEnabled(true);
        window->ui->actionExport->trigger();
        EXPECT_TRUE(boxes.shown.isEmpty());
        return path;
    }
    QString converted(const QString &path, const char *operation, const char *name)
    {
        const QString out = dir.filePath(QLatin1String(name));
        const testsupport::ToolResult r = runTool(QStringLiteral("convert"), {path, QLatin1String(operation), out});
        // A failed conversion is reported here but does not stop the test; the path is returned
        // either way.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return out;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir dir;
    ScriptedMessageBoxes boxes;
    // Declared after boxes because it refers to them, and so destroyed before them.
    InstalledMessageBoxes installed{boxes};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<testsupport::ScriptedFileDialog> dialog;
    BitmapShape *bitmap = nullptr;
};

TEST_F(MainWindowExportOracleTest, PngAndJpgPicturesAreReadByOutsideTools)
{
    const QString png = exportPicture("plate.png", kPngIndex);
    const testsupport::ToolResult check = runTool(QStringLiteral("pngcheck"), {png});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();

    const QString jpg = exportPicture("plate.jpg", kJpgIndex);
    const testsupport::ToolResult id =
        runTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"), jpg});
    EXPECT_EQ(id.exitCode, 0) << id.err.toStdString();
    // The size is that of the source image, one exported pixel for each of its 24 by 12, whatever
    // the shape's place on the bed.
    EXPECT_EQ(id.out.trimmed(), "JPEG 24 12");
}

TEST_F(MainWindowExportOracleTest, TheMirroredViewAndAMirroredGroupTurnThePictureOver)
{
    const QString plain = exportPicture("plain.png", kPngIndex);

    appGlobals.prefs->ViewMirrorX = true;
    const QString viewMirrored = exportPicture("view-mirrored.png", kPngIndex);
    // Switched off again so that the group export further down is mirrored by the group's
    // transform alone.
    appGlobals.prefs->ViewMirrorX = false;
    // PNG is lossless, so an exact match can be asked for.
    EXPECT_EQ(differingPixels(viewMirrored, converted(plain, "-flop", "flop.png")), 0);

    // Inside a group mirrored left to right: the world transform mirrors, and with only the
    // scale counted that leaves the rows unturned.
    appGlobals.document->removeShape(bitmap, true);
    auto *group = new GroupShape;
    group->addChild(bitmap, false);
    // x becomes 200 - x: the bitmap's centre goes from 60 to 140, while y stays at 40.
    group->setTransform(Matrix2x3{-1.0f, 0.0f, 0.0f, 1.0f, 200.0f, 0.0f});
    appGlobals.document->addShape(group, true);
    // The bitmap itself is selected, not its group, so the mirroring can come only from the
    // parent's transform; its own is still the plain translation.
    window->setSelection({bitmap});
    const QString inGroup = exportPicture("in-group.png", kPngIndex);
    EXPECT_EQ(differingPixels(inGroup, converted(plain, "-flip", "flip.png")), 0);
    // Guards the check above: it shows that the export really was turned and that the flipped
    // picture is distinguishable from the plain one.
    EXPECT_GT(differingPixels(inGroup, plain), 0);
}

} // namespace
