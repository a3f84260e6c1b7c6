#pragma once
// The boolean and Cut Shapes commands as the main window's slots call them: each works on
// the selection and records what it changed as one undo step, or nothing when nothing
// changed. Stateless free functions; GUI thread only.

#include <QString>

class ShapeSelection;

// operation: 0 subtract the second selected shape from the first, 1 intersect, 2 unite (any
// other code subtracts). True when a result was added in place of the selection.
bool applyBooleanOperation(ShapeSelection &selection, int operation);

// Cuts the selected shapes with the last selected one. Answers the status-bar text when the
// selection cannot be cut, empty otherwise (also when it silently did nothing).
QString cutSelectedShapes(ShapeSelection &selection);
