/*
 * Projects a mesh onto the page by dropping z after a 3-D transform, and offers the result as flat
 * bounds and as a path. The work waits behind dirty flags and runs in a chain: ensureCombined
 * prepares the matrix, bounds3d maps the vertices with it, updateBounds flattens that box, and
 * outlinePath builds either a wireframe or a rectangular footprint. setTransform3d and
 * notifyDependents set flags for the next request. Neither touches localBoxDirty, so code that
 * changes the vertices has to set it as well.
 */
#include "document/shapes/ModelShape.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <bit>
#include <cmath>

namespace {
// A new 3-D transform moves everything: positions, bounds, the outline and the closed answers.
constexpr uint8_t kTransform3dChanged = ShapeCache::kGeometryChanged | ShapeCache::outlineDirty;

// The exact position of a projected vertex as a hash key. -0.0 and 0.0 compare equal, so
// they get one key; a NaN equals nothing and is never looked up.
quint64 positionKey(float x, float y)
{
    // The assignment looks idle but replaces -0.0, whose sign bit would otherwise give a different
    // key.
    if (x == 0.0f)
        x = 0.0f;
    if (y == 0.0f)
        y = 0.0f;
    return (static_cast<quint64>(std::bit_cast<quint32>(x)) << 32) | std::bit_cast<quint32>(y);
}

// An edge in either direction.
quint64 edgeKey(int32_t a, int32_t b)
{
    // Sorting the ends makes 7 to 3 and 3 to 7 the same key, with 3 in the upper half and 7 in the
    // lower.
    const auto lo = static_cast<quint32>(std::min(a, b));
    const auto hi = static_cast<quint32>(std::max(a, b));
    return (static_cast<quint64>(lo) << 32) | hi;
}
} // namespace

ModelShape::ModelShape() = default;

ModelShape::~ModelShape() = default;

Shape *ModelShape::clone(CloneObserver *observer)
{
    // Only the mesh and its settings are copied below; the outline and the boxes are left for the
    // copy to build itself.
    auto *copy = new ModelShape;
    copy->copyBaseFrom(*this);
    copy->vertices = vertices;
    copy->faces = faces;
    copy->asWireframe = asWireframe;
    copy->ppmm = ppmm;
    copy->transform3d = transform3d;
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

void ModelShape::notifyDependents()
{
    previewDirty = true;
    previewStateDirty[0] = previewStateDirty[1] = true;
    centreDirty = true;
    combinedDirty = true;
    box3dDirty = true;
    Shape::notifyDependents();
}

void ModelShape::setTransform3d(const Matrix3x4 &m)
{
    // The mesh's own box and centre stay valid, as they are measured before this transform; only
    // what is derived from combined is marked stale.
    transform3d = m;
    cacheFlags |= kTransform3dChanged;
    previewDirty = true;
    box3dDirty = true;
    combinedDirty = true;
    markOutputDirty();
    invalidateChildren();
    notifyDependents();
}

void ModelShape::updateMatrix()
{
    // There are two levels of reuse: the pass over all vertices runs when localBoxDirty is set,
    // while a mere change of transform3d needs just the multiplication at the end.
    if (centreDirty) {
        if (localBoxDirty) {
            localBox = Box3();
            if (!vertices.isEmpty()) {
                localBox = Box3::atPoint(vertices.first());
                for (const Point3 &v : std::as_const(vertices))
                    localBox.uniteWithPoint(v);
            }
            localBoxDirty = false;
        }
        // A box starting at x = 10 with width 4 has its centre at 12; centring then shifts the
        // mesh by -12 along x.
        centre = Point3(localBox.x + localBox.width / 2.0f, localBox.y + localBox.height / 2.0f,
                        localBox.z + localBox.depth / 2.0f);
        centring = Matrix3x4::fromTranslation(Point3() - centre);
        centreDirty = false;
    }
    // Centring is the first factor, so a rotation in transform3d turns the mesh about the middle
    // of its box instead of the file's origin.
    combined = centring.multiply(transform3d);
}

void ModelShape::ensureCombined()
{
    if (combinedDirty) {
        updateMatrix();
        combinedDirty = false;
    }
}

const Box3 &ModelShape::bounds3d()
{
    if (box3dDirty) {
        ensureCombined();
        box3d = Box3();
        // Each vertex is mapped, not the corners of localBox, because a rotated box can be larger
        // than the rotated mesh inside it. Without vertices the default Box3 is the answer.
        for (qsizetype i = 0; i < vertices.size(); ++i) {
            Point3 p;
            combined.map(vertices[i], &p);
            if (i == 0)
                box3d = Box3::atPoint(p);
            else
                box3d.uniteWithPoint(p);
        }
        box3dDirty = false;
    }
    return box3d;
}

void ModelShape::updateBounds()
{
    const Matrix2x3 d = worldTransform();
    const Box3 &b = bounds3d();
    // The x and y extent of the 3-D box is a flat rectangle; its four corners go through the world
    // transform because rotation can make any of them an extreme.
    Rect2 r = Rect2::atPoint(d.map({b.x, b.y}));
    r.uniteWithPoint(d.map({b.x + b.width, b.y}));
    r.uniteWithPoint(d.map({b.x, b.y + b.height}));
    r.uniteWithPoint(d.map({b.x + b.width, b.y + b.height}));
    cachedBounds = r;
    cachedControlBounds = r;
    // The half sizes are a product of this method, so they are current only after it has run; the
    // footprint in rebuildOutline relies on that.
    halfWidth = r.width / 2.0f;
    halfHeight = r.height / 2.0f;
}

PathShape *ModelShape::outlinePath()
{
    if (hasCache(ShapeCache::outlineDirty) || !outline) {
        rebuildOutline();
        cacheFlags &= ~ShapeCache::outlineDirty;
    }
    // The shape keeps ownership. A rebuild refills the same path object, so the contents behind a
    // pointer obtained earlier can change.
    return outline.get();
}

void ModelShape::appendWireframe(PathShape &path)
{
    ensureCombined();
    const qsizetype vertexCount = vertices.size();
    // First vertex of the outline at each exact projected position, and the edges made so
    // far: the same order as searching the lists, without the quadratic search.
    QHash<quint64, int32_t> vertexAt;
    QSet<quint64> edges;
    vertexAt.reserve(vertexCount);
    QList<PathVertex> &verts = path.verts.items;
    QList<PathPrimitive> &prims = path.prims.items;

    // Gives the outline index for a mesh vertex, adding it on first use. Vertices that differ only
    // in depth share one index, since z takes no part in the key.
    auto outlineVertex = [&](int32_t meshIndex) {
        Point3 p;
        combined.map(vertices[meshIndex], &p);
        // A vertex with a NaN coordinate skips the table and is appended anew at each use.
        const bool comparable = !std::isnan(p.x) && !std::isnan(p.y);
        if (comparable) {
            const auto it = vertexAt.constFind(positionKey(p.x, p.y));
            if (it != vertexAt.constEnd())
                return it.value();
        }
        const auto index = static_cast<int32_t>(verts.size());
        verts.append(PathVertex::at({p.x, p.y}));
        if (comparable)
            vertexAt.insert(positionKey(p.x, p.y), index);
        return index;
    };

    int skippedFaces = 0;
    for (const ModelFace &face : std::as_const(faces)) {
        const QList<int32_t> &idx = face.indices;
        bool valid = true;
        // The whole face is checked before its first edge, so a rejected face leaves no stray
        // vertices behind.
        for (int32_t i : idx)
            valid = valid && i >= 0 && i < vertexCount;
        if (!valid) {
            ++skippedFaces;
            continue;
        }
        const qsizetype n = idx.size();
        // A face 0, 1, 2 yields the edges 2-0, 0-1 and 1-2. A face without indices yields none.
        for (qsizetype e = 0; e < n; ++e) {
            // The closing edge (last to first) comes first, then each index to the next.
            const int32_t from = e == 0 ? idx[n - 1] : idx[e - 1];
            const int32_t to = idx[e];
            const int32_t a = outlineVertex(from);
            const int32_t b = outlineVertex(to);
            // The key uses outline indices, so an edge shared by two faces is drawn once, and so
            // are different mesh edges that coincide after projection.
            if (!edges.contains(edgeKey(a, b))) {
                edges.insert(edgeKey(a, b));
                prims.append({PathPrimitive::Line, a, b});
            }
        }
    }
    if (skippedFaces > 0)
        qWarning().noquote() << QStringLiteral("Model: %1 face(s) name vertices the mesh does not have "
                                               "and are left out of the wireframe")
                                    .arg(skippedFaces);
    qDebug().noquote() << QStringLiteral("Vert count: %1").arg(verts.size());
    qDebug().noquote() << QStringLiteral("Prim count: %1").arg(prims.size());
}

void ModelShape::rebuildOutline()
{
    if (!outline) {
        outline = std::make_unique<PathShape>();
        outline->cutSetting = cutSetting;
    }
    PathShape &path = *outline;
    path.clearGeometry();
    if (asWireframe) {
        appendWireframe(path);
    } else {
        // The footprint has the half sizes of the bounds.
        if (hasCache(ShapeCache::kAnyBoundsDirty)) {
            // updateBounds is called directly here, so the dirty bits have to be cleared by hand;
            // left set, they would cause the same work again.
            updateBounds();
            cacheFlags &= ~ShapeCache::kAnyBoundsDirty;
        }
        // The corners go round the rectangle, so joining each to the next gives its four sides,
        // with 3 to 0 closing it.
        const Point2 corners[4] = {{halfWidth, -halfHeight}, {-halfWidth, -halfHeight},
                                   {-halfWidth, halfHeight}, {halfWidth, halfHeight}};
        for (const Point2 &c : corners)
            path.verts.append(PathVertex::at(c));
        for (int i = 0; i < 4; ++i)
            path.prims.append({PathPrimitive::Line, i, (i + 1) % 4});
    }
    // Taken over on each rebuild, as the reused path would otherwise keep the values of the
    // previous one.
    path.cutOrder = cutOrder;
    path.powerScale = powerScale;
    // The path object is reused, so whatever it cached about its old geometry goes.
    path.cacheFlags |= ShapeCache::kGeometryChanged;
}
