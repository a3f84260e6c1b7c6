// The console dock on the window's side: built once with the window, tabbed in with the layer
// list, offered only while the current driver talks text, and fed the driver's messages by the
// housekeeping tick.
#include "ui/mainwindow/MainWindow.h"

#include "ui/docks/ConsoleWidget.h"
#include "ui/mainwindow/DockRegistry.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <QDockWidget>

namespace {

const QString kConsoleDockKey = QStringLiteral("DockState_Console");

} // namespace

void MainWindow::createConsoleDock()
{
    consoleDock = new ConsoleWidget(this);
    dockRegistry.docks.insert(kConsoleDockKey, consoleDock);
    dockRegistry.dockDefaults.insert(kConsoleDockKey, true);
    // The registry outlives the window; a dock state saved later must not reach a dead dock.
    ConsoleWidget *dock = consoleDock;
    connect(consoleDock, &QObject::destroyed, this, [dock] {
        if (dockRegistry.docks.value(kConsoleDockKey) == dock)
            dockRegistry.docks.remove(kConsoleDockKey);
    });
    tabifyDockWidget(ui->dwCuts, consoleDock);
}

void MainWindow::setConsoleDocksAvailable(bool on)
{
    consoleDock->setEnabled(on);
    consoleDock->setVisible(on);
    // A new driver starts without the echo of every sent line; the switch may still be on.
    if (on && consoleDock->showsAllCommands())
        setConsoleVerbose(true);
    setMacroDockAvailable(on);
}

void MainWindow::showConsole()
{
    consoleDock->show();
    consoleDock->raise();
}

void MainWindow::appendConsoleMessage(const QString &text, bool error)
{
    consoleDock->appendText(text, error);
}

void MainWindow::retranslateConsoleDock()
{
    consoleDock->retranslate();
}
