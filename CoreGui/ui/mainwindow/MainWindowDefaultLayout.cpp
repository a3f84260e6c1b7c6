// Window > Reset to Default Layout: every tool bar and dock back where a fresh installation has
// them, the docks packed tighter on a short screen and offered as the current device allows.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "laser/Protocol.h"
#include "ui/art/ArtBrowser.h"
#include "ui/camera/CameraControlWidget.h"
#include "ui/docks/ConsoleWidget.h"
#include "ui/docks/LaserFilesWidget.h"
#include "ui/docks/MacroDock.h"
#include "ui/docks/ShapePropertiesWidget.h"
#include "ui/docks/VariableTextWidget.h"
#include "ui/library/CutLibraryWidget.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/move/MoveLaserDock.h"

#include <QDockWidget>
#include <QToolBar>

#include <initializer_list>

namespace {

// A dock put back starts from here at its least size, so that nothing of a floating or
// stretched past survives into the fresh layout.
void resetDockGeometry(QDockWidget *dock)
{
    dock->setGeometry(10, 10, dock->minimumWidth(), dock->minimumHeight());
}

} // namespace

void MainWindow::on_actionReset_to_Default_Layout_triggered()
{
    Ui_MainWindow &f = *ui;
    const std::initializer_list<QToolBar *> bars{f.tbMain,         f.tbTools, f.tbBoolTools,  f.tbArrangement,
                                                 f.tbArrangeLong,  f.tbNumericEdits, f.tbText, f.tbCutPalette,
                                                 f.tbModes,        f.tbDocking};
    for (QToolBar *bar : bars)
        removeToolBar(bar);
    if (artBrowserDock)
        removeDockWidget(artBrowserDock);

    addToolBar(Qt::TopToolBarArea, f.tbMain);
    addToolBar(Qt::TopToolBarArea, f.tbArrangement);
    addToolBar(Qt::TopToolBarArea, f.tbArrangeLong);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, f.tbNumericEdits);
    addToolBar(Qt::TopToolBarArea, f.tbText);
    addToolBar(Qt::BottomToolBarArea, f.tbCutPalette);
    addToolBar(Qt::LeftToolBarArea, f.tbTools);
    addToolBar(Qt::LeftToolBarArea, f.tbBoolTools);
    addToolBar(Qt::TopToolBarArea, f.tbModes);
    addToolBar(Qt::TopToolBarArea, f.tbDocking);

    // The art library is opened from the Window menu when wanted; it starts hidden on the left.
    if (artBrowserDock) {
        artBrowserDock->hide();
        resetDockGeometry(artBrowserDock);
    }
    resetDockLayout(isScreenShort());
    if (artBrowserDock) {
        addDockWidget(Qt::LeftDockWidgetArea, artBrowserDock);
        artBrowserDock->setFloating(false);
        artBrowserDock->hide();
    }

    for (QToolBar *bar : bars)
        bar->setVisible(bar != f.tbArrangeLong);

    Protocol *protocol = appGlobals.protocol;
    setConsoleDocksAvailable(protocol && protocol->HasConsole());
    if (laserFilesDock) {
        const bool keepsFiles = protocol && protocol->SupportsSendToMemory();
        laserFilesDock->setVisible(keepsFiles);
        laserFilesDock->setDeviceEnabled(keepsFiles);
    }
    if (moveDock) {
        if (protocol && !protocol->IsGalvo()) {
            moveDockHiddenForDevice = false;
            moveDock->show();
            moveDock->setEnabled(true);
        } else {
            hideMoveDock();
        }
    }
}

void MainWindow::resetDockLayout(bool compact)
{
    QDockWidget *cuts = ui->dwCuts;
    QDockWidget *laser = ui->dwLaser;
    // Tabbed with the layer list, in this order.
    const std::initializer_list<QDockWidget *> withCuts{moveDock,       consoleDock,      macroDock,
                                                        laserFilesDock, variableTextDock, shapePropertiesDock};
    QList<QDockWidget *> docks{cuts, laser};
    for (QDockWidget *dock : withCuts) {
        if (dock)
            docks << dock;
    }
    if (cutLibraryDock)
        docks << cutLibraryDock;

    for (QDockWidget *dock : docks)
        removeDockWidget(dock);
    for (QDockWidget *dock : docks) {
        dock->show();
        resetDockGeometry(dock);
    }
    // The variable-text dock is for the few who number their parts; it and the camera dock
    // (which keeps its place) are brought back from the Window menu.
    if (variableTextDock)
        variableTextDock->hide();
    if (cameraDock)
        cameraDock->hide();

    addDockWidget(Qt::RightDockWidgetArea, cuts);
    cuts->setFloating(false);
    for (QDockWidget *dock : withCuts) {
        if (dock)
            tabifyDockWidget(cuts, dock);
    }
    cuts->raise();
    for (QDockWidget *dock : withCuts) {
        if (dock)
            dock->setFloating(false);
    }

    if (compact)
        tabifyDockWidget(cuts, laser);
    else
        addDockWidget(Qt::RightDockWidgetArea, laser);
    laser->setFloating(false);

    if (cutLibraryDock) {
        tabifyDockWidget(compact ? cuts : laser, cutLibraryDock);
        cutLibraryDock->setFloating(false);
    }
    if (!compact)
        laser->raise();
}

void MainWindow::on_doWindowSizeCheck()
{
    if (tabifiedDockWidgets(ui->dwCuts).size() != tabifiedDockWidgets(ui->dwLaser).size() && isScreenShort())
        resetDockLayout(true);
}
