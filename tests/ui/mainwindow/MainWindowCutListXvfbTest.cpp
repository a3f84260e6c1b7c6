// The cut-layer list in a shown main window on a real X server: a mouse click on a row's Output
// box records one undo step and undo puts the box back, a real wheel over a Mode box scrolls the
// list, and the list with its seven columns is kept as a screenshot under screenshots/. The test
// runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/CutCheckBox.h"
#include "ui/widgets/QDragTreeWidget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <iostream>

namespace {

// runUnderXvfb gets this name for the run it starts. inChild() asks whether the variable exists,
// so its value plays no part.
const char *const kChildVariable = "KF_CUT_LIST_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

TEST(MainWindowCutListXvfb, AClickOnOutputIsOneStepAndTheListIsKept)
{
    // In a plain run of the test program the variable is unset and this test skips itself;
    // MainWindowCutListXvfbRun then starts it again with a display.
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowCutListXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    buildDefaultCutLayers();
    // The undo stack is global, so steps left by an earlier test would show up in the undoNames()
    // comparison below.
    appGlobals.undoStack.clear();
    {
        // The inner block destroys the window while the scratch home and preferences folder still
        // exist, and before the last clearing of the undo stack.
        MainWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // One shape on each of four layers, three colour layers and the first tool slot, gives the
        // four rows expected below.
        for (int i : {0, 1, 2, kFirstToolSlot}) {
            auto *r = new RectShape;
            r->cutSetting = appGlobals.cutLayers.at(i);
            appGlobals.document->addShape(r, true);
        }
        window.rebuildCutList();
        QTreeWidget *list = window.ui->tvCutSettings;
        QTest::qWait(50);
        ASSERT_EQ(list->topLevelItemCount(), 4);
        // Hidden columns still count in columnCount(), so the visible ones are added up one by
        // one.
        int shownColumns = 0;
        for (int c = 0; c < list->columnCount(); ++c)
            shownColumns += list->isColumnHidden(c) ? 0 : 1;
        EXPECT_EQ(shownColumns, 7);

        CutSetting *layer = appGlobals.cutLayers.at(1);
        // Rows stand in order of priority, so the row is found through layer->priority and not
        // through the index 1 in cutLayers.
        QTreeWidgetItem *row = list->topLevelItem(layer->priority);
        // The cell's widget in column 4 is a container; the check box is looked up among its
        // children.
        auto *box = list->itemWidget(row, 4)->findChild<CutCheckBox *>();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        EXPECT_FALSE(layer->doOutput);
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Set cut output flag"});
        appGlobals.undoStack.undo();
        EXPECT_TRUE(layer->doOutput);
        // The box is looked up afresh because undo may rebuild the rows, and the earlier pointer
        // would then be stale.
        box = list->itemWidget(list->topLevelItem(layer->priority), 4)->findChild<CutCheckBox *>();
        EXPECT_TRUE(box->isChecked());

        QTest::qWait(50);
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/cutlist_rows.png");
        // QImage::save does not create missing folders, so the folder is made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QImage shot = window.ui->dwCuts->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        shot.save(path);
        std::cout << "screenshot: " << path.toStdString() << std::endl;
        // Closing would ask about the clicked layer as unsaved work.
        appGlobals.document->modified = false;
        window.close();
    }
    appGlobals.undoStack.clear();
}

TEST(MainWindowCutListXvfb, ARealWheelOverAModeBoxScrollsTheList)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowCutListXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    buildDefaultCutLayers();
    appGlobals.undoStack.clear();
    {
        MainWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A shape on each colour layer makes the list longer than its viewport. The scroll range
        // asserted below depends on that, since without it the wheel could not move anything.
        for (int i = 0; i < kColourLayerCount; ++i) {
            auto *r = new RectShape;
            r->cutSetting = appGlobals.cutLayers.at(i);
            appGlobals.document->addShape(r, true);
        }
        window.rebuildCutList();
        QTreeWidget *list = window.ui->tvCutSettings;
        QTest::qWait(100);
        ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
        CutSetting *first = appGlobals.cutLayers.at(0);
        QWidget *box = list->itemWidget(list->topLevelItem(first->priority), 2);
        ASSERT_NE(box, nullptr);
        // xdotool moves the real pointer of the X server, so the box's centre is needed in screen
        // coordinates.
        const QPoint at = box->mapToGlobal(box->rect().center());
        ASSERT_EQ(testsupport::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}), 0);
        QTest::qWait(100);
        ASSERT_EQ(testsupport::xdotool({"click", "5"}), 0); // wheel down
        // The wheel event comes from another process through the X server, so the scroll position
        // is polled for up to five seconds instead of being read at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->verticalScrollBar()->value() > 0; }, 5000));
        // The wheel must pass over the Mode box: the layer is still a line and no undo step was
        // recorded.
        EXPECT_EQ(first->mainSubLayer().type, CutType::Line);
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
        appGlobals.document->modified = false;
        window.close();
    }
    appGlobals.undoStack.clear();
}

TEST(MainWindowCutListXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The filter ends in a dot and a star after MainWindowCutListXvfb, so it takes in the two
    // tests above but not this one, whose suite name goes on with Run.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowCutListXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
