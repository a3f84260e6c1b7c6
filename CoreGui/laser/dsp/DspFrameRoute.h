#pragma once
// The route a DSP frame runs: the job outline placed where the job will run, entered at the
// outline point nearest the head and closed on it again. Plain functions on millimetres.

#include "core/geometry/Point2.h"

#include <QList>

#include <cstdint>

// What is added to every outline point: mode 0 (current position) the head position less the
// job origin, mode 1 (user origin) the controller's user origin less the job origin, any other
// mode nothing.
Point2 dspFrameShift(int32_t startFrom, Point2 head, Point2 userOrigin, Point2 jobOrigin);

// The shifted outline in list order from the point nearest `head` (the first of equally near
// points), wrapping round, then that point again: one point more than the outline. Empty for
// an empty outline.
QList<Point2> dspFrameRoute(const QList<Point2> &outline, Point2 shift, Point2 head);

// Millimetres to the controllers' micrometres, rounded to nearest.
int32_t dspMicrometres(float mm);
