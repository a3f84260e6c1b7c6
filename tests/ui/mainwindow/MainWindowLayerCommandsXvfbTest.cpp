// The cut-layer list of a shown main window on a real X server: a mouse drag of the fourth row
// onto the second records one "Change cut priority" step and the list shows the new order (kept
// as a screenshot under screenshots/). The test runs itself again under xvfb-run; skipped where
// xvfb-run or xdotool is missing.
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
#include "ui/widgets/QDragTreeWidget.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QProcess>
#include <QTest>

namespace {

const char *const kChildVariable = "KF_LAYER_COMMANDS_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

QStringList rowNames(const QTreeWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

TEST(MainWindowLayerCommandsXvfb, DraggingARowUpRecordsOneCutPriorityStep)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowLayerCommandsXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    appGlobals.undoStack.clear();
    {
        MainWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 4; ++i) {
            auto *r = new RectShape;
            r->cutSetting = appGlobals.cutLayers.at(i);
            appGlobals.document->addShape(r, true);
            appGlobals.cutLayers.at(i)->priority = i;
        }
        window.rebuildCutList();
        QTreeWidget *list = window.ui->tvCutSettings;
        QTest::qWait(100);
        ASSERT_EQ(rowNames(list), (QStringList{"C00", "C01", "C02", "C03"}));

        // Grab the row by its name cell, well away from the row's widgets.
        const auto globalAt = [list](int row) {
            const QRect cell = list->visualItemRect(list->topLevelItem(row));
            return list->viewport()->mapToGlobal(QPoint(cell.left() + 8, cell.center().y()));
        };
        const QPoint from = globalAt(3);
        const QPoint to = globalAt(1);
        list->topLevelItem(3)->setSelected(true);
        list->setCurrentItem(list->topLevelItem(3));
        const auto xy = [](const QPoint &p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
        // One xdotool run drives the whole drag: the drag's own event loop holds this thread
        // from the first move on, so the test cannot send the later steps itself.
        QStringList args = QStringList{"mousemove"} + xy(from);
        args << "sleep" << "0.3" << "mousedown" << "1" << "sleep" << "0.3";
        args << "mousemove" << xy(from + QPoint(0, -6)) << "sleep" << "0.2";
        args << "mousemove" << xy(from + QPoint(0, -20)) << "sleep" << "0.2";
        args << "mousemove" << xy(to + QPoint(0, 2)) << "sleep" << "0.2";
        args << "mousemove" << xy(to) << "sleep" << "0.3" << "mouseup" << "1";
        QProcess drag;
        drag.start(QStringLiteral("xdotool"), args);
        ASSERT_TRUE(drag.waitForStarted(5000));
        EXPECT_TRUE(QTest::qWaitFor([] { return !appGlobals.undoStack.undoNames().isEmpty(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&drag] { return drag.state() == QProcess::NotRunning; }, 10000));

        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Change cut priority"});
        EXPECT_EQ(rowNames(list), (QStringList{"C00", "C03", "C01", "C02"}));
        EXPECT_EQ(appGlobals.cutLayers.at(3)->priority, 1);
        QTest::qWait(50);
        testsupport::keepWidgetShot(window.ui->dwCuts, "layer_rows_dragged.png");

        appGlobals.undoStack.undo();
        EXPECT_EQ(rowNames(list), (QStringList{"C00", "C01", "C02", "C03"}));
        // The test's shapes are not the user's work: closing asks nothing.
        appGlobals.document->modified = false;
        window.close();
    }
    appGlobals.undoStack.clear();
}

TEST(MainWindowLayerCommandsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowLayerCommandsXvfb.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
