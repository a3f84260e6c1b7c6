#pragma once
// Random nested polygon layouts made by Shapely (through Oracle's runPython), with the
// containment Shapely finds between them, for oracle tests of anything that nests outlines.

#include "core/geometry/Point2.h"

#include <QByteArray>
#include <QList>

#include <vector>

namespace testsupport {

// What the generator draws from: a seed fixes the layout.
struct ShapelyLayoutParams {
    int seed = 1;
    int count = 60;       // polygons wanted (fewer if tries run out)
    int maxSides = 16;    // sides drawn from 3..maxSides
    double minRadius = 1.0;
    double maxRadius = 35.0;
};

struct ShapelyPolygon {
    QList<Point2> points;  // exterior ring, not closed
    QList<int> holders;    // every polygon containing this one
    int parent = -1;       // the smallest of the holders by area, -1 for none
};

struct ShapelyLayout {
    bool ok = false;
    QByteArray error;  // why not, when !ok
    std::vector<ShapelyPolygon> polygons;
};

// Polygons around random centres in 0..100, boundaries never touching, so containment is
// clear-cut; about half are wound the other way.
ShapelyLayout shapelyNestedLayout(const ShapelyLayoutParams &params);

} // namespace testsupport
