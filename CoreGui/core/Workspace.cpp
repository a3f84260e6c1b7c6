/*
 * Stores new bed sizes before sending the matching laser event, so listeners read the updated
 * values.
 */
#include "core/Workspace.h"

#include "core/LaserEvent.h"

void Workspace::setSize(Point2 size)
{
    workspaceSize = size;
    sendLaserEvent(LaserEventType::WorkspaceSizeChanged);
}

void Workspace::setMachineSize(Point2 size)
{
    machineSize = size;
    workAreaSize = size;
    sendLaserEvent(LaserEventType::WorkAreaChanged);
}
