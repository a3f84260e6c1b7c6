// The material library dock on the window's side: built once with the window, tabbed in with
// the layer list, told of device changes, unit changes and the window's own events, and asked
// before the window closes with unsaved library edits.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "ui/library/CutLibraryWidget.h"
#include "ui/mainwindow/DockRegistry.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <QMenu>

namespace {

const QString kLibraryDockKey = QStringLiteral("DockState_CutLibrary");

enum CloseChoice { SaveLibrary = 0, DiscardLibrary = 1, CancelClose = 2 };

} // namespace

void MainWindow::createLibraryDock()
{
    cutLibraryDock = new CutLibraryWidget(this);
    dockRegistry.docks.insert(kLibraryDockKey, cutLibraryDock);
    dockRegistry.dockDefaults.insert(kLibraryDockKey, true);
    // The registry outlives the window; a dock state saved later must not reach a dead dock.
    CutLibraryWidget *dock = cutLibraryDock;
    connect(cutLibraryDock, &QObject::destroyed, this, [dock] {
        if (dockRegistry.docks.value(kLibraryDockKey) == dock)
            dockRegistry.docks.remove(kLibraryDockKey);
    });
    tabifyDockWidget(ui->dwCuts, cutLibraryDock);
    ui->dwCuts->raise();
    ui->menuWindow->addAction(cutLibraryDock->toggleViewAction());
    cutLibraryDock->updateUnits();
}

void MainWindow::refreshLibraryChoices()
{
    if (cutLibraryDock)
        cutLibraryDock->refreshLibraryChoices();
}

void MainWindow::loadDeviceLibrary(const QString &path)
{
    if (cutLibraryDock)
        cutLibraryDock->loadLibrary(path);
}

void MainWindow::unloadDeviceLibrary()
{
    if (cutLibraryDock)
        cutLibraryDock->unloadLibrary(false);
}

void MainWindow::loadMaterialLibrary(const QString &path)
{
    if (cutLibraryDock)
        cutLibraryDock->loadLibrary(path);
}

void MainWindow::setLibraryDeviceSwitch(bool running)
{
    if (running && cutLibraryDock)
        cutLibraryDock->markDeviceSwitched();
}

void MainWindow::updateLibraryUnits()
{
    if (cutLibraryDock)
        cutLibraryDock->updateUnits();
}

void MainWindow::passEventToLibraryDock(QEvent *event)
{
    if (cutLibraryDock)
        cutLibraryDock->event(event);
}

bool MainWindow::saveLibraryBeforeClose()
{
    if (!appGlobals.cutLibrary.modified || !cutLibraryDock)
        return true;
    const int choice = MessageBoxes::installed().showWarningThreeChoice(
        tr("Save Library?"), tr("Your cut settings library has been modified\n\nWould you like to save before closing?"),
        tr("&Save"), tr("&Discard"), tr("&Cancel"), 0);
    if (choice == SaveLibrary)
        return cutLibraryDock->saveLibrary(false);
    return choice == DiscardLibrary;
}
