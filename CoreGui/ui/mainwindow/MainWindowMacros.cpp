// The macro dock on the window's side: built once with the window after the console, tabbed in
// with the layer list, and offered, refreshed for the new device, whenever the console is.
#include "ui/mainwindow/MainWindow.h"

#include "ui/docks/MacroDock.h"
#include "ui/mainwindow/DockRegistry.h"
#include "ui/mainwindow/Ui_MainWindow.h"

namespace {

const QString kMacroDockKey = QStringLiteral("DockState_Macros");

} // namespace

void MainWindow::createMacroDock()
{
    macroDock = new MacroDock(this);
    dockRegistry.docks.insert(kMacroDockKey, macroDock);
    dockRegistry.dockDefaults.insert(kMacroDockKey, true);
    // The registry outlives the window; a dock state saved later must not reach a dead dock.
    MacroDock *dock = macroDock;
    connect(macroDock, &QObject::destroyed, this, [dock] {
        if (dockRegistry.docks.value(kMacroDockKey) == dock)
            dockRegistry.docks.remove(kMacroDockKey);
    });
    tabifyDockWidget(ui->dwCuts, macroDock);
}

void MainWindow::setMacroDockAvailable(bool on)
{
    macroDock->setEnabled(on);
    macroDock->setVisible(on);
    if (on)
        macroDock->refresh();
}
