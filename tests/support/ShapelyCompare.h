#pragma once
// The parts every Shapely comparison script shares, and the JSON form of the rings it reads.

#include "core/geometry/Point2.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>

namespace testsupport {

// `body` after a Python prelude that imports json, sys and shapely's Polygon and defines
// even_odd(rings): the rings united by the even-odd rule, so orientation does not matter;
// and boundary_distance(a, b, step): the Hausdorff distance of two boundaries, each sampled
// every `step`.
QByteArray shapelyScript(const char *body);

// What a comparison script printed: a row of numbers per line, or why it did not run.
struct ShapelyRows
{
    QByteArray error; // empty when the script ran to the end
    QList<QList<double>> rows;
};

// Runs shapelyScript(body) with `cases` as JSON on its input; each line it prints is a row
// of numbers split at single spaces.
ShapelyRows runShapely(const char *body, const QJsonArray &cases);

// Points as [[x, y], ...].
QJsonArray pointsJson(const QList<Point2> &points);

} // namespace testsupport
