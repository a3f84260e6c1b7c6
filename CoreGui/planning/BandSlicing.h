#pragma once
// Keeps the part of a list of paths that lies in a band between two coordinates, for cutting a
// job to the range a cylinder correction serves and for marking rotary jobs band by band.

#include <QList>

class Shape;

// Appends to out the parts of the paths of shapes (kind 0; others and null entries skipped)
// that lie in from <= c < to, c being x when alongX is set, else y. Paths wholly inside are
// cloned, curves included; crossing paths are clipped as straight chords into new open paths.
// shapes is not changed; out's new shapes belong to the caller.
void sliceShapesToBand(const QList<Shape *> &shapes, float from, float to, bool alongX, QList<Shape *> &out);
