#pragma once
// A run of the shape maker's region engine over a set of paths that keeps the paths alive as
// long as the run (circles and rectangles come from the shared path builders).

#include "support/BooleanFixtures.h"
#include "support/PathBuilders.h"

#include "document/shapeops/ShapeRegions.h"
#include "document/shapes/PathShape.h"

#include <memory>
#include <vector>

namespace fixtures {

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
