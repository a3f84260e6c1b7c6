// The auto-save copy judged by an outside reader: libxml2's xmllint must find it well-formed,
// for a project holding paths, a rounded rectangle, text with characters XML escapes and an
// embedded image.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/ProcessServices.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "support/Oracle.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <memory>

namespace {

// Fills a document with sample shapes and notes, calls the window's auto-save directly rather than
// through its timer, and hands the file left beside the project to xmllint. The subclass exists
// only to make autoSave callable from the test.
class CopyingWindow : public MainWindow
{
public:
    using MainWindow::autoSave;
};

TEST(MainWindowAutoSaveOracle, XmllintFindsTheCopyWellFormed)
{
    // Declared before the window, so they are destroyed after it and its teardown still finds the
    // scratch folders.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    const QString projects = home.root() + QStringLiteral("/projects");
    ASSERT_TRUE(QDir().mkpath(projects));
    CopyingWindow window;
    LaserDocument *doc = appGlobals.document;
    ASSERT_NE(doc, nullptr);

    auto *path = new PathShape;
    path->cutSetting = cutSettingAt(1, false);
    // The three segments join end to end and return to (0, 0), giving a closed outline that mixes
    // lines and a curve.
    path->addLine({0, 0}, {20, 0});
    path->addCurve({20, 0}, {25, 5}, {25, 15}, {20, 20});
    path->addLine({20, 20}, {0, 0});
    doc->addShape(path, true);
    auto *rect = new RectShape;
    rect->cutSetting = cutSettingAt(2, false);
    rect->halfWidth = 10;
    rect->halfHeight = 5;
    rect->cornerRadius = 1.5f;
    doc->addShape(rect, true);
    QImage image(8, 6, QImage::Format_Grayscale8);
    image.fill(128);
    auto *bitmap = new BitmapShape;
    bitmap->cutSetting = cutSettingAt(4, true);
    bitmap->setUncached(false, true);
    bitmap->setImage(image, false, false, false, &doc->imageCache);
    doc->addShape(bitmap, true);
    doc->setNotes(QStringLiteral("<b> & \"quoted\" \u00e9"));
    doc->filePath = projects + QStringLiteral("/box & <co>.kfpj2");
    // An unmodified project gets no copy: autoSave would only restart its wait.
    doc->modified = true;

    window.autoSave();
    const QString copy = projects + QStringLiteral("/box & <co>_backup.kfpj2");
    // Checked before the tool runs, so a missing copy fails the test even where xmllint is not
    // installed.
    ASSERT_TRUE(QFileInfo::exists(copy));
    const testsupport::ToolResult r = testsupport::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), copy});
    if (!r.started)
        GTEST_SKIP() << "xmllint is not installed (libxml2-utils)";
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // xmllint can print a warning and still exit with 0, so silence is required as well.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

} // namespace
