#pragma once
// Straight-line paths built from points, for tests of anything that takes a PathShape.

#include "document/shapes/PathShape.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <vector>

namespace fixtures {

namespace detail {

template <typename Points>
std::unique_ptr<PathShape> linesThrough(const Points &points, bool closed)
{
    auto path = std::make_unique<PathShape>();
    for (Point2 p : points)
        path->verts.append(PathVertex::at(p));
    const int n = static_cast<int>(points.size());
    for (int i = 0; i + 1 < n; ++i)
        path->prims.append(PathPrimitive{PathPrimitive::Line, i, i + 1});
    // Fewer than three points enclose nothing: a closing line would only double back.
    if (closed && n > 2)
        path->prims.append(PathPrimitive{PathPrimitive::Line, n - 1, 0});
    return path;
}

} // namespace detail

// A line from each point to the next; closed, the last line ends on vertex 0 (closed by index).
// One overload per container the tests keep their points in.
inline std::unique_ptr<PathShape> polyline(std::initializer_list<Point2> points, bool closed)
{
    return detail::linesThrough(points, closed);
}

inline std::unique_ptr<PathShape> polyline(const QList<Point2> &points, bool closed)
{
    return detail::linesThrough(points, closed);
}

inline std::unique_ptr<PathShape> polyline(const std::vector<Point2> &points, bool closed)
{
    return detail::linesThrough(points, closed);
}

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
