#pragma once
// The editing state the warp and deform tools share: a square mesh of control points over the
// selection's bounds, its hit test and mirror rules, and the press-drag-release bookkeeping.
// Each tool owns one; the live points stay in the tool's command target, this only points at them.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QList>
#include <QPointF>
#include <Qt>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;
class QTransform;
class UITool;

class ControlMesh
{
public:
    // A press or a double click farther than this from every point grabs nothing.
    static constexpr float kHitRadiusPx = 10.0f;
    // Squared distances from this on never count as near.
    static constexpr float kFarSquared = 1e30f;

    // side points per row and column, at the given fractions of the bounds (side of them).
    ControlMesh(UITool *tool, Point2 *live, int side, const float *fractions);

    // Base and live points over the bounds.
    void setBounds(Rect2 bounds);

    int side() const { return n; }
    int count() const { return n * n; }
    const Point2 &base(int c, int r) const { return basePoints[size_t(r * n + c)]; }

    // The index (row after row) of the nearest live point within the hit radius, or -1; a tie
    // keeps the lower index.
    int pointAt(Point2 p) const;
    // Copies the live points into out with the grabbed point's mirror partners moved.
    void applySymmetry(Point2 *out) const;
    // The live points, mirrored while a drag runs.
    void shownPoints(Point2 *out) const;

    // The three steps of a drag; each may call the tool's rebuild. release answers whether a
    // point edit is to be recorded; old points then hold the points before it.
    void press(Point2 p);
    void move(Point2 p);
    void update();
    bool release(Point2 p);
    // Puts the point under p back on the base mesh; answers whether an edit is to be recorded.
    bool reset(Point2 p);

    // The handles over an already drawn mesh; leaves no brush and a black pen.
    static void drawHandles(QPainter *painter, const QList<QPointF> &viewPoints);

    // What a rebuild of the preview runs; set by the tool.
    std::function<void()> rebuildPreview;

    Point2 pressPoint;
    Point2 currentPoint;
    bool dragging = false;
    bool moved = false;
    int32_t grabbed = -1;
    Rect2 bounds;
    std::vector<Point2> basePoints;
    std::vector<Point2> oldPoints;

private:
    UITool *tool;
    Point2 *live;
    int n;
    std::vector<float> fractions;
};
