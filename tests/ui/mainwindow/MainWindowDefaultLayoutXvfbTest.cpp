// Window > Reset to Default Layout on a real X server, after tool bars and docks were moved,
// floated and hidden: the tool bars are back in their areas, rows and order, the docks in their
// tab groups with the laser dock below the layer list (tabbed with it on a short screen), and
// the device's docks offered as its driver allows; the shape properties among the layer list's
// tabs, the variable text there hidden and the art library hidden on the left. Runs itself
// under xvfb-run twice, on a 768-pixel and on a 1080-pixel screen; skipped where xvfb-run is
// missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "support/FakeProtocol.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/art/ArtBrowser.h"
#include "ui/docks/ConsoleWidget.h"
#include "ui/docks/LaserFilesWidget.h"
#include "ui/docks/MacroDock.h"
#include "ui/docks/ShapePropertiesWidget.h"
#include "ui/docks/VariableTextWidget.h"
#include "ui/library/CutLibraryWidget.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/move/MoveLaserDock.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <algorithm>

namespace {

const char *const kChildVariable = "KF_DEFAULT_LAYOUT_XVFB_CHILD";
// A laptop's minimum: taller than a 768-pixel screen leaves after the frame allowance.
constexpr int kMinimumHeight = 730;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

bool shortScreen()
{
    return QGuiApplication::primaryScreen()->geometry().height() <= 768;
}

class MainWindowDefaultLayoutXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowDefaultLayoutXvfbRun)";
        showWindow();
        window->setMinimumHeight(kMinimumHeight);
        if (shortScreen())
            window->resize(1300, kMinimumHeight);
    }
    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        ShownMainWindow::TearDown();
    }
    Ui_MainWindow &form() { return *window->ui; }

    // Everything moved out of its place: bars in other areas and hidden, docks floated, hidden
    // and split apart.
    void scramble()
    {
        Ui_MainWindow &f = form();
        window->addToolBar(Qt::BottomToolBarArea, f.tbMain);
        window->addToolBar(Qt::RightToolBarArea, f.tbTools);
        f.tbText->hide();
        f.tbArrangeLong->show();
        window->addToolBar(Qt::LeftToolBarArea, f.tbDocking);
        window->addDockWidget(Qt::LeftDockWidgetArea, f.dwCuts);
        f.dwLaser->setFloating(true);
        window->moveDock->hide();
        window->cutLibraryDock->setFloating(true);
        window->addDockWidget(Qt::BottomDockWidgetArea, window->consoleDock);
        window->macroDock->hide();
        window->artBrowserDock->show();
        window->artBrowserDock->setFloating(true);
        window->addDockWidget(Qt::LeftDockWidgetArea, window->shapePropertiesDock);
        window->shapePropertiesDock->hide();
        window->variableTextDock->show();
        window->variableTextDock->setFloating(true);
        QCoreApplication::processEvents();
    }

    void resetFromTheMenu()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kShownMs));
        QMenuBar *bar = window->menuBar();
        QMenu *menu = form().menuWindow;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kShownMs));
        QAction *entry = form().actionReset_to_Default_Layout;
        ASSERT_TRUE(entry->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, kShownMs));
        QTest::qWait(100);
    }

    // The tool bars of an area in rows top to bottom, left to right within a row; hidden ones
    // count where the layout keeps them.
    QList<QToolBar *> barsIn(Qt::ToolBarArea area) const
    {
        QList<QToolBar *> bars;
        for (QToolBar *bar : window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (window->toolBarArea(bar) == area && bar->isVisible())
                bars << bar;
        }
        std::sort(bars.begin(), bars.end(), [](QToolBar *a, QToolBar *b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        return bars;
    }

    testsupport::FakeProtocol protocol;
};

TEST_F(MainWindowDefaultLayoutXvfb, EveryBarAndDockGoesBackToItsPlace)
{
    protocol.answers[QStringLiteral("HasConsole")] = true;
    protocol.answers[QStringLiteral("SupportsSendToMemory")] = true;
    appGlobals.protocol = &protocol;
    scramble();
    resetFromTheMenu();
    Ui_MainWindow &f = form();
    const bool compact = shortScreen();
    SCOPED_TRACE(compact ? "short screen" : "tall screen");
    testsupport::keepWidgetShot(window.get(), compact ? "default_layout_768.png" : "default_layout_1080.png");

    // Top: Main and Arrangement, then a new row with Numeric, Text, Modes and Docking.
    const QList<QToolBar *> top = barsIn(Qt::TopToolBarArea);
    EXPECT_EQ(top, (QList<QToolBar *>{f.tbMain, f.tbArrangement, f.tbNumericEdits, f.tbText, f.tbModes, f.tbDocking}));
    EXPECT_EQ(f.tbMain->y(), f.tbArrangement->y());
    EXPECT_GT(f.tbNumericEdits->y(), f.tbMain->y());
    EXPECT_TRUE(window->toolBarBreak(f.tbNumericEdits));
    EXPECT_EQ(barsIn(Qt::LeftToolBarArea), (QList<QToolBar *>{f.tbTools, f.tbBoolTools}));
    EXPECT_EQ(barsIn(Qt::BottomToolBarArea), QList<QToolBar *>{f.tbCutPalette});
    EXPECT_TRUE(f.tbArrangeLong->isHidden());
    EXPECT_EQ(window->toolBarArea(f.tbArrangeLong), Qt::TopToolBarArea);

    const QList<QDockWidget *> docks{f.dwCuts,           f.dwLaser,
                                     window->moveDock,   window->consoleDock,
                                     window->macroDock,  window->laserFilesDock,
                                     window->cutLibraryDock};
    for (QDockWidget *dock : docks) {
        SCOPED_TRACE(dock->objectName().toStdString());
        EXPECT_FALSE(dock->isFloating());
        EXPECT_FALSE(dock->isHidden());
        EXPECT_TRUE(dock->isEnabled());
        EXPECT_EQ(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    }
    QList<QDockWidget *> withCuts = window->tabifiedDockWidgets(f.dwCuts);
    for (QDockWidget *dock : {static_cast<QDockWidget *>(window->moveDock), static_cast<QDockWidget *>(window->consoleDock),
                              static_cast<QDockWidget *>(window->macroDock),
                              static_cast<QDockWidget *>(window->laserFilesDock)})
        EXPECT_TRUE(withCuts.contains(dock)) << dock->objectName().toStdString();
    if (compact) {
        EXPECT_TRUE(withCuts.contains(f.dwLaser));
        EXPECT_TRUE(withCuts.contains(window->cutLibraryDock));
    } else {
        EXPECT_FALSE(withCuts.contains(f.dwLaser));
        EXPECT_EQ(window->tabifiedDockWidgets(f.dwLaser), QList<QDockWidget *>{window->cutLibraryDock});
        // Below the layer list, in front of its own tab group.
        EXPECT_GT(f.dwLaser->y(), f.dwCuts->y());
        EXPECT_FALSE(f.dwLaser->visibleRegion().isEmpty());
    }
    EXPECT_FALSE(f.dwCuts->visibleRegion().isEmpty());

    // The shape properties back among the layer list's tabs, the variable text there hidden, the
    // art library hidden on the left.
    for (QDockWidget *dock : {static_cast<QDockWidget *>(window->shapePropertiesDock),
                              static_cast<QDockWidget *>(window->variableTextDock)}) {
        SCOPED_TRACE(dock->objectName().toStdString());
        EXPECT_FALSE(dock->isFloating());
        EXPECT_EQ(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        EXPECT_TRUE(withCuts.contains(dock));
    }
    EXPECT_FALSE(window->shapePropertiesDock->isHidden());
    EXPECT_TRUE(window->variableTextDock->isHidden());
    EXPECT_FALSE(window->artBrowserDock->isFloating());
    EXPECT_TRUE(window->artBrowserDock->isHidden());
    EXPECT_EQ(window->dockWidgetArea(window->artBrowserDock), Qt::LeftDockWidgetArea);

    // Left in two groups on a short screen, the docks are packed again by the size check.
    window->resetDockLayout(false);
    window->on_doWindowSizeCheck();
    EXPECT_EQ(window->tabifiedDockWidgets(f.dwCuts).contains(f.dwLaser), compact);
}

TEST_F(MainWindowDefaultLayoutXvfb, TheDevicesDocksAreOfferedAsItsDriverAllows)
{
    const struct { const char *name; bool console; bool galvo; bool keepsFiles; } drivers[] = {
        {"DSP controller", false, false, true},
        {"G-code controller", true, false, false},
        {"galvo", false, true, false},
    };
    for (const auto &d : drivers) {
        SCOPED_TRACE(d.name);
        protocol.answers[QStringLiteral("HasConsole")] = d.console;
        protocol.galvo = d.galvo;
        protocol.answers[QStringLiteral("SupportsSendToMemory")] = d.keepsFiles;
        appGlobals.protocol = &protocol;
        scramble();
        resetFromTheMenu();
        for (QDockWidget *dock : {static_cast<QDockWidget *>(window->consoleDock), static_cast<QDockWidget *>(window->macroDock)}) {
            EXPECT_EQ(dock->isHidden(), !d.console) << dock->objectName().toStdString();
            EXPECT_EQ(dock->isEnabled(), d.console) << dock->objectName().toStdString();
        }
        // The file list is offered, its controls with it, only where the controller keeps files.
        EXPECT_EQ(window->laserFilesDock->isHidden(), !d.keepsFiles);
        EXPECT_EQ(window->laserFilesDock->findChild<QWidget *>(QStringLiteral("container"))->isEnabled(),
                  d.keepsFiles);
        EXPECT_EQ(window->moveDock->isHidden(), d.galvo);
        EXPECT_EQ(window->moveDock->isEnabled(), !d.galvo);
        EXPECT_FALSE(form().dwCuts->isHidden());
        EXPECT_FALSE(form().dwLaser->isHidden());
    }
}

TEST(MainWindowDefaultLayoutXvfbRun, OnALaptopAndOnADesktopScreen)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    for (const char *screen : {"1366x768x24", "1920x1080x24"}) {
        SCOPED_TRACE(screen);
        testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowDefaultLayoutXvfb.*"),
                                  QString::fromLatin1(screen));
    }
}

} // namespace
