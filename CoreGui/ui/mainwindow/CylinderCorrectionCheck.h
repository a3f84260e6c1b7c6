#pragma once
// The job's refusal of designs that cylinder correction cannot output, and the drawing of the
// area it can. The main window (and the projection set-up, which only wants the area) call
// these before a plan is built; GUI thread only.

#include "core/DisplayUnits.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QList>

class Protocol;
class Shape;
class UndoGroup;

// Answers of checkCylinderCorrection.
namespace CylinderCheck {
enum : int {
    Passes = 0,         // the design fits, or correction does not apply
    ImpossibleSilent = 1, // the design does not fit and nobody was asked
    ContinueAnyway = 2,
    Cancelled = 3,
    ShowValidArea = 4,
};
}

// What the check needs of the machine: the driver, the device's own size (a galvo's field is
// its larger side), the machine size the valid area spans and the units the message shows.
struct CylinderCheckMachine
{
    Protocol *protocol = nullptr;
    Point2 deviceSize;
    Point2 machineSize;
    DisplayUnits units;
};

// Measures the shapes against the protocol's cylinder correction. When they do not all fit,
// or forceFail is set, validArea receives the reachable strip and, with ask, the user chooses
// between going on, cancelling and seeing the strip.
int checkCylinderCorrection(const CylinderCheckMachine &machine, const QList<Shape *> &shapes,
                            Rect2 &validArea, bool ask, bool forceFail);

// Draws area as a rectangle on the first tool layer and selects it, as one undo step named
// "Show Valid Correction Area" on the global stack; answers that step.
UndoGroup *showValidCorrectionArea(const Rect2 &area);
