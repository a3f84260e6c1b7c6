#pragma once
// Curve kernels on top of CubicBezier: flattening a cubic within a tolerance, circular arcs
// built from and recognised in cubics, the point-near-curve hit test and the docking gap
// between two segments. Point lists are only appended to.

#include "core/geometry/CubicBezier.h"
#include "core/geometry/Point2.h"

#include <QList>
#include <QPointF>

// Appends start, the subdivision points and end. Every cubic gives at least its middle point
// and at most 1023 points between its ends.
void flattenBezier(Point2 start, Point2 control1, Point2 control2, Point2 end, float tolerance,
                   QList<Point2> &points);
void flattenBezierStep(Point2 start, Point2 control1, Point2 control2, Point2 end, float toleranceSquared,
                       bool first, QList<Point2> &points, int depth);
void flattenBezierD(QPointF start, QPointF control1, QPointF control2, QPointF end, double tolerance,
                    QList<QPointF> &points);
void flattenBezierStepD(QPointF start, QPointF control1, QPointF control2, QPointF end, double toleranceSquared,
                        bool first, QList<QPointF> &points, int depth);

// Appends cubics (four points each) approximating the arc, in the fewest equal pieces of at most
// a quarter turn; where the radius would put a quarter-turn cubic more than the output tolerance
// (0.05 mm) off the circle, pieces of at most an eighth turn, shorter still for radii past about
// 12 m. At most one full turn. Returns the list's total point count divided by 4.
int appendArcBeziers(Point2 centre, float radius, float startAngle, float endAngle, QList<Point2> &points);
// Appends the four points of one cubic for an arc of at most a quarter turn.
void appendArcPieceBezier(Point2 centre, float radius, float startAngle, float endAngle, QList<Point2> &points);

// Whether the cubic is, within drawing accuracy, a circular arc; if so its centre and radius.
bool bezierIsCircularArc(QPointF start, QPointF control1, QPointF control2, QPointF end, QPointF *centre,
                         double *radius);
bool bezierIsCircularArcF(Point2 start, Point2 control1, Point2 control2, Point2 end, Point2 *centre,
                          float *radius);

// p lies within tolerance of the curve. Callers pass depth 0.
bool pointNearBezier(Point2 p, const CubicBezier &c, float tolerance, int depth = 0);

// Signed horizontal gap (A minus B) between segments a0a1 and b0b1 where their heights overlap;
// false when they have no common height.
bool segmentsGapX(Point2 a0, Point2 a1, Point2 b0, Point2 b1, float *gap);
// The vertical twin.
bool segmentsGapY(Point2 a0, Point2 a1, Point2 b0, Point2 b1, float *gap);
