/*
 * Runs a G-code program through a translator and returns the path it draws, with each primitive
 * also reduced to a segment. The caller owns the translator, so its head position and flags can be
 * read after the import.
 */
#pragma once
// Shared by the G-code import tests: a program imported into its drawn lines.

#include "document/CutLayerLists.h"
#include "document/shapes/PathShape.h"
#include "fileio/GCodeTranslator.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace gcodeimport {

struct Segment
{
    double x0, y0, x1, y1;
};

// Entry i belongs to primitive i, and a curve becomes its chord. A null path gives no segments.
inline std::vector<Segment> segmentsOf(const PathShape *path)
{
    std::vector<Segment> out;
    if (!path)
        return out;
    for (int i = 0; i < path->primCount(); ++i) {
        const PathPrimitive &p = path->prims.at(i);
        const Point2 a = path->vertexPos(p.p0);
        const Point2 b = path->vertexPos(p.p1);
        out.push_back({a.x, a.y, b.x, b.y});
    }
    return out;
}

struct Imported
{
    std::unique_ptr<PathShape> path;
    std::vector<Segment> lines;
};

inline Imported importProgram(GCodeTranslator &t, const QByteArray &program)
{
    buildDefaultCutLayers();
    Imported r;
    r.path.reset(t.importData(program.constData(), program.size()));
    r.lines = segmentsOf(r.path.get());
    return r;
}

} // namespace gcodeimport
