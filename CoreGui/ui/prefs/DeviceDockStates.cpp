#include "ui/prefs/DeviceDockStates.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "ui/mainwindow/DockRegistry.h"

#include <QDockWidget>

void saveDeviceDockStates()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    for (auto it = dockRegistry.docks.cbegin(); it != dockRegistry.docks.cend(); ++it) {
        if (it.value())
            device->setBool(it.key(), it.value()->isVisible());
    }
}

void restoreDeviceDockStates()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    for (auto it = dockRegistry.docks.cbegin(); it != dockRegistry.docks.cend(); ++it) {
        QDockWidget *dock = it.value();
        if (!dock)
            continue;
        bool visible = dockRegistry.dockDefaults.value(it.key(), false);
        device->getBool(it.key(), visible);
        if (dock->isVisible() != visible)
            dock->setVisible(visible);
    }
}
