#pragma once
// The vertices and primitives of one scan line, gathered in flat arrays and appended to the
// raster output path in one copy per line. A photo's raster holds millions of vertices; a
// list append per vertex (with its sharing and capacity checks) costs more than the vertex.
// The entries are those RasterScanner::appendOutputVertex, appendOutputPoint and
// appendOutputStretch write, in the same order and with the same indices. Given a row builder,
// the line goes into its compact record instead and the path's lists stay as they are.

#include "core/geometry/Point2.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterRowReader.h"
#include "planning/RasterRowBuilder.h"

#include <QList>

#include <cstdint>
#include <vector>

class RasterOutputLine
{
public:
    explicit RasterOutputLine(PathShape &path, RasterRowBuilder *rowBuilder = nullptr) : out(path), rows(rowBuilder)
    {
    }

    // What the builder needs to replay the line's positions; the lists need nothing.
    void beginRow(const RasterRowFrame &frame)
    {
        if (rows)
            rows->beginRow(frame);
    }

    // Whether the line begun with frame can be written by the grid indices of its crossings
    // (into rows only), with gridLeadIn and the rest instead of point and stretch.
    bool takesGridIndices(const RasterRowFrame &frame) const { return rows && rows->takesGridIndices(frame); }
    void gridLeadIn(int32_t j, float power) { rows->gridLeadIn(j, power); }
    void gridStretch(int32_t from, int32_t to, float power, bool sweepStart)
    {
        rows->gridStretch(from, to, power, sweepStart);
    }
    void gridLeadOut(int32_t j, float power) { rows->gridLeadOut(j, power); }
    void gridDot(int32_t j, float power, bool sweepStart) { rows->gridDot(j, power, sweepStart); }

    // Room for a line of up to vertices vertices and as many primitives.
    void reserve(size_t vertices)
    {
        if (rows)
            return;
        verts.reserve(vertices);
        prims.reserve(vertices);
    }

    // A vertex with a single-point primitive on it.
    void point(Point2 position, float power, bool sweepStart)
    {
        if (rows) {
            rows->point(position, power, sweepStart);
            return;
        }
        const int32_t v = vertex(position, power, sweepStart);
        prims.push_back(PathPrimitive{PathPrimitive::Line, v, v});
    }

    // Two vertices of their own joined by one line primitive.
    void stretch(Point2 from, Point2 to, float power, bool sweepStart)
    {
        if (rows) {
            rows->stretch(from, to, power, sweepStart);
            return;
        }
        const int32_t a = vertex(from, power, sweepStart);
        const int32_t b = vertex(to, power, false);
        prims.push_back(PathPrimitive{PathPrimitive::Line, a, b});
    }

    // Whether the output path, with what is gathered, holds no vertex yet.
    bool noVertexYet() const { return rows ? rows->noVertexYet() : verts.empty() && out.verts.isEmpty(); }
    // The y of the last vertex written; call only when noVertexYet() is false.
    float lastVertexY() const
    {
        if (rows)
            return rows->lastVertexY();
        return verts.empty() ? out.verts.at(out.vertCount() - 1).vy : verts.back().vy;
    }

    // Appends what was gathered to the output path and starts an empty line.
    void flush()
    {
        if (rows) {
            rows->flush();
            return;
        }
        if (!verts.empty()) {
            out.verts.items.append(QList<PathVertex>::const_iterator(verts.data()),
                                   QList<PathVertex>::const_iterator(verts.data() + verts.size()));
            verts.clear();
        }
        if (!prims.empty()) {
            out.prims.items.append(QList<PathPrimitive>::const_iterator(prims.data()),
                                   QList<PathPrimitive>::const_iterator(prims.data() + prims.size()));
            prims.clear();
        }
    }

private:
    // Adds a raster output vertex; returns its index in the output path.
    int32_t vertex(Point2 position, float power, bool sweepStart)
    {
        verts.push_back(rasterOutputVertex(position, power, sweepStart));
        return static_cast<int32_t>(out.verts.size() + static_cast<int>(verts.size()) - 1);
    }

    PathShape &out;
    RasterRowBuilder *rows = nullptr; // not owned
    std::vector<PathVertex> verts;
    std::vector<PathPrimitive> prims;
};
