#pragma once

// The path records the geometry calculations convert to and from the path containers: a
// polyline of tagged points, a group of them with its extent, and a list of groups.

#include "param/shape/MPointF2d.h"
#include "param/shape/PathConcept.h"
#include "param/shape/Rect2dConcept.h"

#include <cstdint>
#include <vector>

struct PathData
{
    std::vector<MPointF2d> points;
    std::uint8_t type = kDefaultPathKind;
};

struct UnitPath
{
    std::vector<PathData> paths;
    std::uint8_t type = kDefaultPathsKind;
    Rect2dConcept<Point2dConcept<double>> bounds;
};

struct ShapePath
{
    std::vector<UnitPath> units;
    Rect2dConcept<Point2dConcept<double>> bounds;
};
