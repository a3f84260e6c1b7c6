#pragma once
// The two error measures of the path curve fitting (PathShape::LineFit and fitArcs): how far a
// run of points strays from its chord, and how well it lies on one circle.

#include "core/geometry/Point2.h"

#include <QList>

// Answered by arcFitError when the points form no arc.
inline constexpr float kNoArcFit = 1e23f;

// The largest distance of an interior point from the segment first-last; 0 below 3 points.
float lineFitError(const QList<Point2> &points);

// Fits a circle through the first, middle and last point and answers the largest radial
// deviation of the points and of the midpoints between them, also stored in maxDeviation;
// kNoArcFit when the points do not turn one way round one centre. Where the answer would be
// above giveUpAbove, it may stop early with some answer above it, and centre, meanRadius and
// maxDeviation then say nothing.
float arcFitError(const QList<Point2> &points, Point2 &centre, float &meanRadius, float &maxDeviation,
                  float giveUpAbove = kNoArcFit);
