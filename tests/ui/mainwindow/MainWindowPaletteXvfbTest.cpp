// The layer palette of a shown main window on a real X server: a mouse click on a palette
// button moves the selected shape onto that layer in one undo step and moves the check mark.
// The palette toolbar's screenshot is kept under screenshots/. The test runs itself again
// under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QToolBar>

#include <iostream>

namespace {

const char *const kChildVariable = "KF_PALETTE_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}


TEST(MainWindowPaletteXvfb, AClickOnAPaletteButtonMovesTheSelectionInOneStep)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowPaletteXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    {
        MainWindow window;
        window.resize(1600, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        QToolBar *palette = window.ui->tbCutPalette;
        ASSERT_TRUE(palette->isVisible());

        PathShape *shape = fixtures::rect(0, 0, 10, 10).release();
        shape->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(shape, true);
        appGlobals.selection->setShapes({shape});
        appGlobals.undoStack.clear();

        QWidget *c05 = palette->widgetForAction(window.paletteActions.at(5));
        ASSERT_TRUE(c05 && c05->isVisible());
        QTest::mouseClick(c05, Qt::LeftButton);
        EXPECT_EQ(shape->cutSetting, cutSettingAt(5, false));
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Select new cut index")});
        for (int i = 0; i < window.paletteActions.size(); ++i)
            EXPECT_EQ(window.paletteActions.at(i)->isChecked(), i == 5) << i;
        QTest::qWait(50);
        testsupport::keepWidgetShot(palette, "palette_c05_checked.png");

        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document->removeShape(shape, true);
        delete shape;
    }
}

TEST(MainWindowPaletteXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowPaletteXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
