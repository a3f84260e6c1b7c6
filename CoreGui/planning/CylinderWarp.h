#pragma once
// The cylinder correction warp: moves the points of a job on the flat working plane so that a
// beam coming from the galvo mirror lands on the design wrapped around a round object (a cup,
// a tube). The cut planner makes one per build; the main window and the frame dialog make their
// own for the reach test. Not shared between threads.
//
// Cross-section coordinates: u runs across the cylinder axis (the design's curved direction),
// v is height; the axis lies at v = 0, the top and the working plane at v = radius.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QList>

#include <cstdint>

class PathShape;
class Shape;

class CylinderWarp
{
public:
    // axis 0: the design curves along x (the cylinder lies along y); any other value: along y.
    // fieldSize: the galvo field (the larger of the device's width and height), unused otherwise.
    CylinderWarp(bool isGalvo, uint32_t axis, float diameter, bool convex, float mirrorDistance,
                 float fieldSize);

    // Whether the parameters give a finite warp: a radius, a mirror distance and a mirror
    // position that are finite, the first two above 0. Without one the job is left as it is.
    bool hasFiniteWarp() const;

    // Centres the warp on the shapes' bounds and finds the reachable range. Without a finite
    // warp the range is the design's own extent and the design counts as impossible.
    void computeRange(const QList<Shape *> &shapes);
    // True when the whole design is reachable, also for an empty list; when false, rangeMin
    // and rangeMax receive the reachable range (the design's extent without a finite warp).
    bool measureRange(const QList<Shape *> &shapes, float &rangeMin, float &rangeMax);
    // The strip of the work area (width by height) the beam reaches, across the curved
    // direction the whole work area.
    Rect2 validBoundary(float width, float height) const;

    // Subdivides and maps every path shape of the list in place; other kinds and null entries
    // are skipped. Does nothing without a finite warp.
    void apply(const QList<Shape *> &paths);
    // Where the beam must aim on the working plane to land on the wrapped point.
    Point2 mapPoint(Point2 point) const;

    // Rebuilds the path as lines short enough along the curved direction to follow the surface
    // once their vertices are mapped. Uses the centre of the last computeRange.
    void subdivide(PathShape *path) const;
    // The piece length along the curved direction at coordinate p: |cos| of the angle around
    // the cylinder, at least 0.01.
    float stepAt(float p) const;

    bool isGalvo = false;
    uint32_t axis = 0;
    float radius = 0.0f;
    float mirrorDistance = 0.0f; // from the mirror to the top of the cylinder
    float circumference = 0.0f;
    bool convex = true; // false: the inside of a concave surface
    // Arc lengths from the top to the tangent points of the rays from the mirror: the one
    // towards lower and the one towards higher coordinates.
    float reachBefore = 0.0f;
    float reachAfter = 0.0f;
    float rangeMin = 0.0f;
    float rangeMax = 0.0f;
    bool impossible = false;
    float mirrorU = 0.0f; // the mirror's u before centring
    float mirrorV = 0.0f;
    float centerX = 0.0f;
    float centerY = 0.0f;
    float subdivisionScale = 2.0f;
};
