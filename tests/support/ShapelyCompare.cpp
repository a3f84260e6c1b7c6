/*
 * Runs Python geometry comparisons: a shared prelude goes before the caller's script body, the
 * cases go in as JSON, and the printed lines come back as rows of numbers.
 */
#include "support/ShapelyCompare.h"

#include "support/Oracle.h"

#include <QJsonDocument>

namespace testsupport {

namespace {

// In samples(), the step is only a target: a line of length 10 with step 3 is cut into 3 equal
// parts, giving 4 points 3.33 apart. A line shorter than the step still gives its two ends.
const char *kPrelude = R"PY(
import json, sys
from shapely.geometry import Polygon

def even_odd(rings):
    g = Polygon()
    for r in rings:
        g = g.symmetric_difference(Polygon(r))
    return g

def samples(line, step):
    n = max(int(line.length / step), 1)
    return [line.interpolate(i * line.length / n) for i in range(n + 1)]

def one_way(a, b, step):
    worst = 0.0
    for part in (a.geoms if hasattr(a, "geoms") else [a]):
        for p in samples(part, step):
            worst = max(worst, p.distance(b))
    return worst

def boundary_distance(a, b, step):
    return max(one_way(a, b, step), one_way(b, a, step))
)PY";

} // namespace

QByteArray shapelyScript(const char *body)
{
    return QByteArray(kPrelude) + body;
}

ShapelyRows runShapely(const char *body, const QJsonArray &cases)
{
    ShapelyRows result;
    const ToolResult r = runPython(shapelyScript(body), QJsonDocument(cases).toJson(QJsonDocument::Compact));
    if (!r.started) {
        result.error = "python3 did not start";
        return result;
    }
    if (r.exitCode != 0) {
        result.error = "python3 exited with " + QByteArray::number(r.exitCode) + ": " + r.err;
        return result;
    }
    // Without the trim, the final newline would add a row holding a single 0. A field that is not
    // a number also reads as 0, so scripts must print numbers only.
    for (const QByteArray &line : r.out.trimmed().split('\n')) {
        QList<double> row;
        for (const QByteArray &field : line.split(' '))
            row.append(field.toDouble());
        result.rows.append(row);
    }
    return result;
}

QJsonArray pointsJson(const QList<Point2> &points)
{
    QJsonArray a;
    for (Point2 p : points)
        a.append(QJsonArray{p.x, p.y});
    return a;
}

} // namespace testsupport
