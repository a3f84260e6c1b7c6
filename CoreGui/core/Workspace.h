#pragma once
// The three sizes that describe the machine's bed to the rest of the program. Changes
// are announced with LaserEvents 1029 (workspace size) and 1030 (work area).

#include "core/geometry/Point2.h"

struct Workspace
{
    // Stores the size the design view shows; sends 1029.
    void setSize(Point2 size);
    // Stores the machine's travel and resets the work area to it; sends 1030.
    void setMachineSize(Point2 size);

    Point2 workAreaSize;
    Point2 workspaceSize;
    Point2 machineSize;
};
