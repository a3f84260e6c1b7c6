#pragma once
// Fixed 64 x 64 spatial index over the union of a shape list's bounds, so that the shape
// operations and the path tree find neighbours without comparing every pair. It holds
// pointers only; the shapes belong to the caller.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QList>
#include <QSet>

#include <cstdint>
#include <vector>

class Shape;

class ShapeGrid
{
public:
    // Registration modes.
    enum Mode : int32_t {
        EndPoints = 0, // open paths under the cells of their two ends
        Bounds = 2,    // every shape under the cells its bounds cover, or as a floater
    };

    static constexpr int kCellsPerSide = 64;
    // Above this product of index differences a bounds-mode shape becomes a floater.
    static constexpr int kMaxCellSpan = 256;

    ShapeGrid() = default;
    ShapeGrid(const ShapeGrid &) = delete;
    ShapeGrid &operator=(const ShapeGrid &) = delete;

    // Rebuilds the grid over the list; in bounds mode logs the floater count when logFloaters.
    void build(const QList<Shape *> &shapes, int mode);
    void add(Shape *shape, int mode);
    void remove(Shape *shape);

    // Candidates near the rectangle (floaters that touch it) or near the point.
    void queryRect(const Rect2 &rect, QSet<Shape *> &result) const;
    void queryPoint(Point2 p, float tolerance, QSet<Shape *> &result) const;
    // The path tree's containment query: only floaters whose bounds hold all of rect can
    // contain a shape of those bounds, so the others are left out.
    void query(const Rect2 &rect, QSet<Shape *> &result) const;

    // Clamped cell of a point, as registration uses it.
    int columnOf(float x) const;
    int rowOf(float y) const;

    bool logFloaters = true;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    int32_t mode = Bounds;
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<QSet<Shape *>> cells; // cell (c, r) at c + 64 * r; empty before a build
    QSet<Shape *> floaters;

private:
    void collectCells(const Rect2 &rect, QSet<Shape *> &result) const;
    void addToCell(int column, int row, Shape *shape);
};
