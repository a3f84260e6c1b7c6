#pragma once
// The main window's selection list as the model reaches it: through `appGlobals.selection`,
// which the main window points at its own list once it exists. GUI thread only.

#include <QList>

class Shape;
class ShapeSelection;

ShapeSelection &mainSelection();

// Replaces the selection with the non-null shapes (their selected bits move with them) and
// tells the main window (LaserEvent 1013).
void setSelection(const QList<Shape *> &shapes);
