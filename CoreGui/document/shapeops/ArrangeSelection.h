#pragma once
// The arrange commands on a selection list: align, distribute, same size, move together,
// rotate, flip, mirror across a line, break apart, group and draw order. Each records its
// changes as undo steps on appGlobals.undoStack and records nothing when too few shapes can
// take part or nothing would change. Stateless free functions; GUI thread only.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"

#include <QList>
#include <QString>

class Shape;
class ShapeSelection;

// The working lists, always in selection order (the shape selected last stands last).
// Every selected shape whose locked flag is clear.
QList<Shape *> unlockedShapes(const ShapeSelection &selection);
// The unlocked shapes; a single locked shape is appended as the fixed reference, two or more
// locked shapes are all left out.
QList<Shape *> alignReferenceList(const ShapeSelection &selection);
// The unlocked shapes, with a locked first shape kept in front (keepFirst) and a locked last
// shape of a selection of several kept at the end (keepLast).
QList<Shape *> shapesWithLockedEnds(const ShapeSelection &selection, bool keepFirst, bool keepLast);

// mode 0: minimum edges, 1: centres, 2: maximum edges, each onto the reference's (the last
// entry of alignReferenceList). The undo group is named "Align " + label. Along x every entry
// gets a move step, a zero one included; along y an entry already in place gets none.
void alignSelectionX(ShapeSelection &selection, int mode, const QString &label);
void alignSelectionY(ShapeSelection &selection, int mode, const QString &label);
void alignSelectionCenters(ShapeSelection &selection);

// mode 0 evens out the centres, mode 1 the gaps; axis 0 along x, 1 along y. The shapes that
// sort first and last along the axis stay where they are.
void distributeSelection(int mode, ShapeSelection &selection, const QString &label, int axis);

// Scales every entry about its own centre to the reference's height (width); keepProportions
// scales the other axis by the same factor. A reference of no size sizes nothing.
void makeSameHeight(ShapeSelection &selection, bool keepProportions);
void makeSameWidth(ShapeSelection &selection, bool keepProportions);
// As above with Shift, read once from the keyboard, keeping the proportions.
void makeSameHeight(ShapeSelection &selection);
void makeSameWidth(ShapeSelection &selection);

// Packs the shapes against the reference's edges along 'h' (x) or 'v' (y), nearest first.
void moveSelectionTogether(ShapeSelection &selection, char axis);

// Turns the unlocked shapes by angle (radians) about the centre of the whole selection; a
// view mirrored in exactly one axis turns the other way on screen, so the angle is negated.
void rotateSelectionShapes(ShapeSelection &selection, float angle, bool viewMirrorX, bool viewMirrorY);
// Scales the unlocked shapes by factors, (-1, 1) or (1, -1), about the selection's centre.
void flipSelection(ShapeSelection &selection, Point2 factors);

// The reflection across the line through p0 and p1 (row-vector Matrix2x3 convention).
Matrix2x3 reflectionAcrossLine(Point2 p0, Point2 p1);
// Whether the cubic from p0 (controls c0, c1) to p1 passes within the mirror-line tolerance of
// the line through its ends at a quarter, half and three quarters of the way.
bool cubicNearlyStraight(Point2 p0, Point2 c0, Point2 c1, Point2 p1);
// Adds mirrored copies of the other shapes across the straight (or nearly straight) single
// primitive path selected last. False, with nothing recorded, when that shape is no such line.
bool mirrorAcrossLine(ShapeSelection &selection);

// Replaces every unlocked shape of more than one primitive by one two-vertex path per
// primitive of its outline, and selects the pieces.
void breakApart(ShapeSelection &selection);

// Groups the unlocked shapes when there are at least two.
void groupSelection(ShapeSelection &selection);
// One place (allTheWay false) or to the end of the draw order, forward or back.
void changeSelectionDrawOrder(ShapeSelection &selection, bool forward, bool allTheWay);
