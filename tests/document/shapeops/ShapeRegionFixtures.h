#pragma once
// Outlines for the shape maker's region engine: circles of four cubics, polygons, and a run
// of the engine over a set of paths that keeps the paths alive as long as the run.

#include "support/PathBuilders.h"

#include "document/shapeops/ShapeRegions.h"
#include "document/shapes/BezierCircle.h"
#include "document/shapes/PathShape.h"

#include <memory>
#include <vector>

namespace fixtures {

// Four cubics, counter-clockwise from the rightmost point, the last ending on vertex 0.
inline std::unique_ptr<PathShape> circle(Point2 c, float r)
{
    auto path = std::make_unique<PathShape>();
    const float k = kBezierCircleFactor * r;
    const Point2 at[4] = {{c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}, {c.x, c.y - r}};
    const Point2 dir[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        PathVertex v = PathVertex::at(at[i]);
        v.setC0(at[i] + dir[i] * k);
        v.setC1(at[i] - dir[i] * k);
        path->verts.append(v);
    }
    for (int i = 0; i < 4; ++i)
        path->prims.append(PathPrimitive{PathPrimitive::Cubic, i, (i + 1) % 4});
    return path;
}

// The shapes and the engine that ran over them.
struct RegionRun
{
    std::vector<std::unique_ptr<PathShape>> shapes;
    std::unique_ptr<ShapeRegions> engine = std::make_unique<ShapeRegions>();

    void add(std::unique_ptr<PathShape> p) { shapes.push_back(std::move(p)); }
    ShapeRegions &run()
    {
        QList<Shape *> list;
        for (auto &s : shapes)
            list.append(s.get());
        engine->collectSubpaths(list);
        engine->findCrossings();
        engine->buildRegions();
        return *engine;
    }
};

} // namespace fixtures
