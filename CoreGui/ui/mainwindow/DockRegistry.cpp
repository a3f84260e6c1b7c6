/*
 * Holds the one definition of the global dock registry.
 */
#include "ui/mainwindow/DockRegistry.h"

DockRegistry dockRegistry;
