/*
 * Swaps the vertex that two lines share for a run of cubic segments, and back. The constructor
 * records that vertex, both lines and the segment count, then calls redo(). Both directions work
 * on stored indices, so each must find the path's lists as the other left them.
 */
#include "document/undo/UndoFilletCorner.h"

#include "core/LaserEvent.h"
#include "document/shapes/PathShape.h"
#include "document/undo/PathIndexShift.h"

#include <utility>

namespace {

constexpr int32_t kPointsPerSegment = 4;

} // namespace

UndoFilletCorner::UndoFilletCorner(PathShape *path, int32_t primIndex, QList<Point2> arcPoints)
    : primIndex(primIndex), path(path), arcPoints(std::move(arcPoints))
{
    Q_ASSERT(path);
    const int32_t n = path->primCount();
    Q_ASSERT(primIndex >= 0 && primIndex < n);
    // Wraps round: with 4 primitives, the corner after primitive 3 leads into primitive 0.
    nextPrimIndex = (primIndex + 1) % n;
    oldPrim = path->prims.at(primIndex);
    oldNextPrim = path->prims.at(nextPrimIndex);
    // The fillet tool only rounds a corner where one line runs into the next.
    Q_ASSERT(oldPrim.isLine() && oldNextPrim.isLine());
    // The lines must share one vertex index; two vertices at equal coordinates do not count as a
    // corner here.
    Q_ASSERT(oldPrim.p1 == oldNextPrim.p0);
    Q_ASSERT(this->arcPoints.size() % kPointsPerSegment == 0);
    cornerVertex = oldPrim.p1;
    savedCorner = path->verts.at(cornerVertex);
    segmentCount = static_cast<int32_t>(this->arcPoints.size() / kPointsPerSegment);
    redo();
}

UndoFilletCorner::~UndoFilletCorner() = default;

QString UndoFilletCorner::name() const
{
    return QStringLiteral("Radius corner");
}

void UndoFilletCorner::redo()
{
    // Makes room in the numbering before anything is inserted. With corner 5 and two segments, old
    // vertex 6 becomes 8, the first line ends at 5, the cubics run 5-6 and 6-7, and the second
    // line starts at 7.
    pathindex::shiftFrom(*path, cornerVertex + 1, segmentCount);
    path->prims[primIndex].p1 = cornerVertex;
    path->prims[nextPrimIndex].p0 = cornerVertex + segmentCount;

    auto &verts = path->verts.items;
    auto &prims = path->prims.items;
    int32_t m = cornerVertex;
    int32_t l = nextPrimIndex;
    for (int32_t k = 0; k < segmentCount; ++k) {
        const Point2 p0 = arcPoints.at(kPointsPerSegment * k);
        const Point2 p1 = arcPoints.at(kPointsPerSegment * k + 1);
        const Point2 p2 = arcPoints.at(kPointsPerSegment * k + 2);
        const Point2 p3 = arcPoints.at(kPointsPerSegment * k + 3);
        if (k == 0) {
            verts[cornerVertex] = PathVertex::at(p0);
            m = cornerVertex + 1;
        }
        // Valid only until the insert below, which may move the list's storage.
        PathVertex &start = verts[m - 1];
        start.setC0(p1);
        // The arc is one curve: only its own inner joints are smooth, not where it meets the lines.
        if (k > 0)
            start.sm = 1;
        PathVertex end = PathVertex::at(p3);
        end.setC1(p2);
        verts.insert(m, end);
        prims.insert(l, PathPrimitive{PathPrimitive::Cubic, m - 1, m});
        ++m;
        ++l;
    }
    path->updateBounds();
    path->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoFilletCorner::undo()
{
    // Taking the arc out first makes primIndex right again: an arc inserted at 0 had pushed the
    // first line back.
    path->prims.items.remove(nextPrimIndex, segmentCount);
    // Leaves the arc's last vertex at cornerVertex, where the saved corner then overwrites it.
    path->verts.items.remove(cornerVertex, segmentCount);
    path->verts[cornerVertex] = savedCorner;
    pathindex::shiftFrom(*path, cornerVertex + 1, -segmentCount);
    path->prims[primIndex] = oldPrim;
    path->prims[nextPrimIndex] = oldNextPrim;
    path->updateBounds();
    path->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}
