#pragma once
// One DXF spline (a B-spline or NURBS curve) while the import turns it into a path: exact
// cubic Bézier pieces by knot insertion where the curve allows it, else an adaptive polyline.
// A plain value owned by the reader of one entity.

#include "core/geometry/Point2.h"

#include <QList>

struct SplinePoint
{
    double x = 0.0;
    double y = 0.0;
};

struct SplineData
{
    int degree = 0;
    bool periodic = false;
    double start = 0.0; // parameter of the curve's start
    double range = 0.0; // parameter span
    // The knot list came complete for a closed curve and is evaluated as given, on its valid
    // span from knot[degree] to knot[control points], instead of clamped and wrapped.
    bool knotsAsGiven = false;
    QList<SplinePoint> controlPoints; // millimetres
    QList<double> weights;
    QList<double> knots;
    QList<Point2> beziers;  // four points per cubic piece: start, two controls, end
    QList<Point2> polyline;

    // Clamps both ends of the knot list, sets the parameter span, makes the weights match the
    // control points and, for a periodic curve, repeats its first points at the end. A closed
    // or periodic curve whose knot list is already complete for its control points keeps its
    // lists as they are: its writer has wrapped it already.
    void prepare(bool periodic, bool closed = false);
    // Whether the lists agree with the degree, so that every evaluation stays inside them.
    bool listsFit() const;
    // The exact conversion into `beziers`; false when the curve is not a polynomial spline of
    // degree 2 or 3 with evenly spaced knots, or a step fails.
    bool toBeziers();
    // Boehm's insertion of one knot; false when no span holds u.
    bool insertKnot(double u);
    // The curve at t in [0, 1] of its parameter span; (0, 0) where no basis function is
    // non-zero, and not finite where the weights cancel.
    SplinePoint pointAt(double t) const;
    // The Cox-de Boor basis function N(i, p) at u.
    double basis(int i, int p, double u) const;
    // The first index of u's run of equal knots in [lo, hi], else where u would go.
    int findKnot(double u, int lo, int hi) const;
    // The polyline through the curve, no point further than tolerance from it where the
    // curve is smooth, into `polyline`.
    void sample(double tolerance, bool periodic);
    void refine(SplinePoint a, SplinePoint b, double t0, double t1, double tolerance, int depth = 0);

private:
    void appendSample(SplinePoint p);
    // The knot insertions of toBeziers for knots that never decrease, in time linear in the
    // lists; false when an insertion fails.
    bool refineAscending(bool doubled, double step);
    // Whether the last degree + 1 knots of the curve's span are equal, so that it ends on its
    // last control point.
    bool endClamped() const;
};
