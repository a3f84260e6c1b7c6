/*
 * Builds closed or open straight-line paths from lists of points. rect() sends the corners from
 * rectPoints() through polyline(), while regularPoints() returns bare points that a caller can
 * rearrange before making a path.
 */
#pragma once
// Straight-line paths for the path engine tests.

#include "document/shapes/PathShape.h"

#include <QList>

#include <cmath>
#include <memory>
#include <numbers>

namespace fixtures {

// Vertex i is point i, so n points give n - 1 lines, plus one back to vertex 0 when closed. Two
// points stay a single line even if closed is set, and an empty list gives an empty path.
inline std::unique_ptr<PathShape> polyline(const QList<Point2> &points, bool closed)
{
    auto path = std::make_unique<PathShape>();
    for (Point2 p : points)
        path->verts.append(PathVertex::at(p));
    const int n = static_cast<int>(points.size());
    for (int i = 0; i + 1 < n; ++i)
        path->prims.append(PathPrimitive{PathPrimitive::Line, i, i + 1});
    if (closed && n > 2)
        path->prims.append(PathPrimitive{PathPrimitive::Line, n - 1, 0});
    return path;
}

// Clockwise order reverses the whole list, so the start moves as well: from (x, y) to (x, y + h).
inline QList<Point2> rectPoints(float x, float y, float w, float h, bool ccw = true)
{
    QList<Point2> pts{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    if (!ccw)
        std::reverse(pts.begin(), pts.end());
    return pts;
}

inline QList<Point2> regularPoints(Point2 centre, float radius, int sides, bool ccw = true,
                                   float rotation = 0.0f)
{
    QList<Point2> pts;
    for (int i = 0; i < sides; ++i) {
        const double a = rotation + 2.0 * std::numbers::pi * i / sides * (ccw ? 1.0 : -1.0);
        pts.append(Point2(centre.x + radius * static_cast<float>(std::cos(a)),
                          centre.y + radius * static_cast<float>(std::sin(a))));
    }
    return pts;
}

inline std::unique_ptr<PathShape> rect(float x, float y, float w, float h, bool ccw = true)
{
    return polyline(rectPoints(x, y, w, h, ccw), true);
}

} // namespace fixtures
