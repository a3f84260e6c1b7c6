#pragma once
// The main window's docks by name: the dock widget and whether it is shown by default. One
// global record, empty before main and destroyed after it; the main window fills it as it
// builds its docks, and the device dock states are saved and restored by walking it. The
// widgets belong to the main window. GUI thread only.

#include <QMap>
#include <QString>

class QDockWidget;

struct DockRegistry
{
    QMap<QString, QDockWidget *> docks;
    QMap<QString, bool> dockDefaults;
};

extern DockRegistry dockRegistry;
