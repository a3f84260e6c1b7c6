#pragma once
// The arrange commands as the main window's slots call them: the align and rotate commands
// with the view-mirror flags applied, the moves to page anchors and edges, the laser moves to
// the selection, and Move to Laser Position. Every head move is held inside the machine's bed.
// Stateless free functions; GUI thread only.

#include "core/geometry/Point2.h"

#include <Qt>

class ShapeSelection;

// "Align Left" and its kin: the edge that shows on that side of the screen.
void alignSelectionLeft(ShapeSelection &selection);
void alignSelectionRight(ShapeSelection &selection);
void alignSelectionTop(ShapeSelection &selection);
void alignSelectionBottom(ShapeSelection &selection);
// Clockwise on screen for a positive angle (radians), whichever way the view is mirrored.
void rotateSelection(ShapeSelection &selection, float angle);

// ax, ay in {-1, 0, 1}: the corner, edge centre or centre of the selection's bounds, as the
// view shows them. The selection's anchor moves onto the page's; with moveLaser (or Control
// held) the laser head goes to the selection's anchor instead.
void moveSelectionToPageAnchor(ShapeSelection &selection, float ax, float ay, bool moveLaser);
void moveSelectionToPageAnchor(ShapeSelection &selection, float ax, float ay, bool moveLaser,
                               Qt::KeyboardModifiers held);
// As above along the non-zero axes only; a laser move keeps the head's own coordinate on an
// axis of zero anchor when the head position is known.
void moveSelectionToPageEdge(ShapeSelection &selection, float ax, float ay, bool moveLaser);
void moveSelectionToPageEdge(ShapeSelection &selection, float ax, float ay, bool moveLaser,
                             Qt::KeyboardModifiers held);
// Moves the selection's job-origin point onto the laser head, or onto the work-area centre
// when the head position is not known.
void moveSelectionToLaserPosition(ShapeSelection &selection);

// Sends the head to target (in the jog-origin space), held inside the machine's bed. False
// when nothing was sent.
bool moveLaserWithinMachine(Point2 target);
// Target (in the jog-origin space) held inside the machine's bed, as moveLaserWithinMachine
// would send it; false, and held untouched, without a machine control.
bool laserTargetWithinMachine(Point2 target, Point2 &held);
