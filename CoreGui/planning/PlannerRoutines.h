#pragma once
// Small routines the stages of the cut planner share: the nearest point of a path, the repeat
// factor of rotating fill passes, and the planner's sort orders (all stable), written once so
// every stage orders the same way.

#include "core/geometry/Point2.h"

#include <QList>

class CutSetting;
class PathShape;
class Shape;

// The nearest foot point, on a primitive taken as the straight segment between its end
// vertices (local coordinates), that lies strictly nearer than bestDistance. On true,
// bestDistance, primitive, t and foot hold the answer; on false nothing is written.
bool nearestPointOnPath(const PathShape *path, Point2 point, float &bestDistance, int &primitive, float &t,
                        Point2 &foot);

// The product of the prime factors 2, 3, 5 and 7 (with multiplicity) of the number of whole
// turns in totalAngle (degrees); 1 when there are none, also for no whole turn at all.
int repeatFactor(float totalAngle);

// The lists hold no null entries.
void sortSettingsByPriority(QList<CutSetting *> &settings);
void sortShapesByPlanIndex(QList<Shape *> &shapes);
void sortShapesByOrderKey(QList<Shape *> &shapes);
void sortIntsAscending(QList<int> &values);
