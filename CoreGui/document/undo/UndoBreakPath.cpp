/*
 * Opens a path at one vertex by giving that vertex a second copy, so that the segments meeting
 * there no longer share it. A plain loop is turned to start at the vertex, which undo can reverse
 * by arithmetic alone. Any other path is cut and renumbered, which loses the old numbering, so its
 * lists are saved beforehand.
 */
#include "document/undo/UndoBreakPath.h"

#include "core/LaserEvent.h"
#include "document/shapes/PathShape.h"

#include <QList>

#include <vector>

namespace {

// Primitive i runs from vertex i to vertex (i + 1) mod m over m primitives, and no vertex
// lies outside the loop (a stray one would be pulled into the renumbered chain).
bool isPlainLoop(const PathShape &path)
{
    const int32_t m = path.primCount();
    // With no primitives, breakLoop only turns the vertex list and appends a copy, which undo can
    // reverse without saved lists.
    if (m == 0)
        return true;
    if (path.vertCount() != m)
        return false;
    for (int32_t i = 0; i < m; ++i) {
        const PathPrimitive &p = path.prims.at(i);
        if (p.p0 != i || p.p1 != (i + 1) % m)
            return false;
    }
    return true;
}

} // namespace

UndoBreakPath::UndoBreakPath(PathShape *path, int32_t vertexIndex) : path(path), vertexIndex(vertexIndex)
{
    Q_ASSERT(path);
    Q_ASSERT(vertexIndex >= 0 && vertexIndex < path->vertCount());
    // Decided once, before the first break: afterwards the path is no longer a loop, yet undo must
    // take the branch that matches redo.
    simpleLoop = isPlainLoop(*path);
    if (!simpleLoop) {
        savedVertices = path->verts;
        savedPrims = path->prims;
    }
    redo();
}

UndoBreakPath::~UndoBreakPath()
{
    savedVertices.release();
    savedPrims.release();
}

QString UndoBreakPath::name() const
{
    return QStringLiteral("Break path");
}

void UndoBreakPath::redo()
{
    if (simpleLoop)
        breakLoop();
    else
        breakAndRebuild();
    path->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}

// With four vertices and vertexIndex 1, the vertices become 1, 2, 3, 0, 1 and the primitives run
// 0-1, 1-2, 2-3, 3-4, taking their kinds from old primitives 1, 2, 3, 0.
void UndoBreakPath::breakLoop()
{
    const int32_t n = path->vertCount();
    const int32_t m = path->primCount();
    if (n == 0)
        return;
    const int32_t v = vertexIndex;
    const QList<PathVertex> &oldVerts = path->verts.items;
    QList<PathVertex> verts;
    verts.reserve(n + 1);
    for (int32_t i = 0; i < n; ++i)
        verts.append(oldVerts.at((i + v) % n));
    verts.append(oldVerts.at(v));
    QList<PathPrimitive> prims;
    prims.reserve(m);
    for (int32_t i = 0; i < m; ++i)
        prims.append(PathPrimitive{path->prims.at((i + v) % m).T, i, i + 1});
    path->verts.items = std::move(verts);
    path->prims.items = std::move(prims);
}

void UndoBreakPath::breakAndRebuild()
{
    const int32_t v = vertexIndex;
    const int32_t n = path->vertCount();
    auto &prims = path->prims.items;
    // Only the first primitive end found at the vertex moves to the copy; other ends stay on the
    // original. For segments 0-1 and 1-2 cut at 1, the first becomes 0-3, and renumbering then
    // gives 0-1 and 2-3. At the end of an open path the original loses its only user and is
    // dropped below, so nothing comes apart.
    bool cut = false;
    for (PathPrimitive &p : prims) {
        if (p.p0 == v) {
            p.p0 = n;
            cut = true;
        } else if (p.p1 == v) {
            p.p1 = n;
            cut = true;
        }
        if (cut)
            break;
    }
    if (cut)
        path->verts.append(path->verts.at(v));

    // Renumber in order of first use; vertices no primitive uses are left out.
    const QList<PathVertex> &oldVerts = path->verts.items;
    // Sized after the copy was appended, so that its index has a slot too; -1 means not placed
    // yet.
    std::vector<int32_t> remap(static_cast<size_t>(oldVerts.size()), -1);
    QList<PathVertex> verts;
    verts.reserve(oldVerts.size());
    auto place = [&](int32_t &index) {
        int32_t &r = remap[static_cast<size_t>(index)];
        if (r < 0) {
            r = static_cast<int32_t>(verts.size());
            verts.append(oldVerts.at(index));
        }
        index = r;
    };
    for (PathPrimitive &p : prims) {
        place(p.p0);
        place(p.p1);
    }
    path->verts.items = std::move(verts);
}

void UndoBreakPath::undo()
{
    if (simpleLoop) {
        // The closing copy goes first, so that n is the loop's own vertex count again and the turn
        // back uses the right modulus. In the example of four, the vertex at 3 returns to (3 + 1)
        // mod 4 = 0.
        if (!path->verts.isEmpty())
            path->verts.items.removeLast();
        const int32_t n = path->vertCount();
        const int32_t m = path->primCount();
        const int32_t v = vertexIndex;
        if (n > 0) {
            const QList<PathVertex> &current = path->verts.items;
            QList<PathVertex> verts(n);
            for (int32_t c = 0; c < n; ++c)
                verts[(c + v) % n] = current.at(c);
            path->verts.items = std::move(verts);
        }
        if (m > 0) {
            const QList<PathPrimitive> &current = path->prims.items;
            QList<PathPrimitive> prims(m);
            for (int32_t i = 0; i < m; ++i)
                prims[(i + v) % m] = PathPrimitive{current.at(i).T, (i + v) % m, (i + v + 1) % m};
            path->prims.items = std::move(prims);
        }
    } else {
        path->verts.release();
        path->prims.release();
        path->verts = savedVertices;
        path->prims = savedPrims;
    }
    path->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}
