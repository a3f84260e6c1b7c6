/*
 * Turns a few parameters into a cached outline path and answers bounds, snapping and property
 * requests from it. A property setter stores the value, then propertyChanged marks the derived
 * state stale; outlinePath rebuilds the same outline object when it is next asked for. Kinds plug
 * in through hooks: appendOutline supplies the geometry, finishOutline the bounds, appendPointHits
 * the snap points. The cache flags of the shape and of its outline are separate sets, and each
 * step must clear only what it has really brought up to date.
 */
#include "document/shapes/PrimitiveShape.h"

#include "core/geometry/CubicBezier.h"
#include "document/CutSetting.h"

#include <QCoreApplication>
#include <QDebug>

#include <cstdint>
#include <limits>

namespace {
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr float kLengthStep = 1.0f;

// Compares squares to spare the root. The test is strict: a point exactly at the tolerance misses,
// and a tolerance of 0 matches nothing.
bool withinTolerance(Point2 a, Point2 b, float tolerance)
{
    return (a - b).lengthSquared() < tolerance * tolerance;
}
} // namespace

PrimitiveShape::PrimitiveShape() = default;

PrimitiveShape::~PrimitiveShape() = default;

// The shape keeps ownership, and a rebuild refills the same object, so the pointer outlives
// parameter changes. The dirty flag is still set while rebuildOutline runs, so a finishOutline
// that asks for outlinePath again would start another rebuild; boundsFromOutline does ask for it.
PathShape *PrimitiveShape::outlinePath()
{
    if (hasCache(ShapeCache::outlineDirty) || !cachedOutline) {
        rebuildOutline();
        cacheFlags &= ~ShapeCache::outlineDirty;
    }
    return cachedOutline.get();
}

void PrimitiveShape::rebuildOutline()
{
    if (!cachedOutline) {
        cachedOutline = std::make_unique<PathShape>();
        // Set only at creation; afterwards placeOutline keeps the transform in step.
        cachedOutline->transform = transform;
        cachedOutline->cutSetting = cutSetting;
    }
    PathShape &outline = *cachedOutline;
    outline.clearGeometry();
    appendOutline(outline);
    // The layer may have changed since the outline was made.
    outline.cutSetting = cutSetting;
    outline.cutOrder = cutOrder;
    outline.powerScale = powerScale;
    // The outline object is reused, so whatever it cached about its old geometry goes.
    outline.cacheFlags |= ShapeCache::kGeometryChanged;
    outline.cacheFlags &= ~ShapeCache::outlineDirty;
    // Must follow the raising of the cache flags: copyBoundsToOutline, for one, clears
    // boundsDirty, and raising flags afterwards could undo that.
    finishOutline(outline);
}

void PrimitiveShape::placeOutline(PathShape &outline, const Matrix2x3 &m)
{
    // Not through setTransform: refreshing a cache must not mark the layer's output stale.
    outline.transform = m;
    // Both depend on the transform; the geometry itself has not changed.
    outline.cacheFlags |= ShapeCache::inverseDirty | ShapeCache::kAnyBoundsDirty;
}

// Brings this shape's own bounds up to date first, then hands them over. Only cachedBounds is
// copied, so the outline's control bounds keep whatever state their flag gives.
void PrimitiveShape::copyBoundsToOutline(PathShape &outline)
{
    if (hasCache(ShapeCache::kAnyBoundsDirty)) {
        updateBounds();
        cacheFlags &= ~ShapeCache::kAnyBoundsDirty;
    }
    outline.cachedBounds = cachedBounds;
    outline.cacheFlags &= ~ShapeCache::boundsDirty;
}

void PrimitiveShape::refreshOutlineBounds(PathShape &outline, const Matrix2x3 &m)
{
    placeOutline(outline, m);
    outline.updateBounds();
    // placeOutline has just raised these flags, so they can be cleared only after updateBounds.
    outline.cacheFlags &= ~ShapeCache::kAnyBoundsDirty;
}

// Leaves the outline placed at the world transform. This shape's own dirty flags stay set; callers
// such as collectHits clear them after updateBounds.
void PrimitiveShape::boundsFromOutline()
{
    PathShape *outline = outlinePath();
    refreshOutlineBounds(*outline, worldTransform());
    cachedBounds = outline->cachedBounds;
    cachedControlBounds = outline->cachedControlBounds;
}

// Passes extra on to the outline instead of folding it into the transform, so the outline itself
// stays at the world transform.
void PrimitiveShape::outputBoundsFromOutline(const Matrix2x3 *extra, Rect2 &bounds, bool &started,
                                             bool anyOutput, bool anyFrame)
{
    PathShape *outline = outlinePath();
    outline->cutSetting = cutSetting; // its layer decides whether it counts
    placeOutline(*outline, worldTransform());
    outline->addToOutputBounds(extra, bounds, started, anyOutput, anyFrame);
}

void PrimitiveShape::notifyDependents()
{
    // With no outline yet there is nothing to move: rebuildOutline gives a new one the current
    // transform.
    if (cachedOutline)
        placeOutline(*cachedOutline, transform);
    Shape::notifyDependents();
}

void PrimitiveShape::copyPrimitiveTo(PrimitiveShape &copy) const
{
    copy.copyBaseFrom(*this);
    copy.halfWidth = halfWidth;
    copy.halfHeight = halfHeight;
    // The copy owns an outline of its own. No observer is passed, so this internal path is not
    // reported as a cloned shape.
    if (cachedOutline)
        copy.cachedOutline.reset(static_cast<PathShape *>(cachedOutline->clone(nullptr)));
}

Matrix2x3 PrimitiveShape::outputTransform(const Matrix2x3 *extra) const
{
    Matrix2x3 m = worldTransform();
    if (extra)
        Matrix2x3::multiply(m, &m, *extra);
    return m;
}

int PrimitiveShape::boundedVertexCount(int count, int perStep, bool log)
{
    if (count <= 0)
        return 0;
    // Multiplied in 64 bits: 2,000,000,000 steps of 2 vertices make 4,000,000,000, which an int
    // cannot hold. The narrowing at the end is exact because the limit is 1,048,576, itself still
    // accepted.
    const int64_t vertices = static_cast<int64_t>(count) * perStep;
    if (vertices > kMaxGeneratedVertices) {
        if (log)
            qWarning().noquote() << QStringLiteral("Shape: %1 outline vertices asked for, more than "
                                                   "the %2 an outline may have; outline left empty")
                                        .arg(vertices)
                                        .arg(kMaxGeneratedVertices);
        return 0;
    }
    return static_cast<int>(vertices);
}

void PrimitiveShape::addPointHit(QList<ShapeHit> &hits, Point2 q, int kind, Point2 point, float tolerance)
{
    if (!withinTolerance(q, point, tolerance))
        return;
    ShapeHit hit;
    hit.x = q.x;
    hit.y = q.y;
    hit.kind = kind;
    hits.append(hit);
}

// Relies on the vertices lying in order round a closed outline: each midpoint joins vertex i to
// the next, and with n = 6 vertex 5 pairs with vertex 0. Midpoints are averaged in local
// coordinates and then mapped, which an affine transform allows.
void PrimitiveShape::outlineVertexHits(const Matrix2x3 &w, Point2 point, float tolerance,
                                       QList<ShapeHit> &hits, int filter)
{
    const PathShape *outline = outlinePath();
    if (!outline)
        return;
    const int n = outline->vertCount();
    for (int i = 0; i < n; ++i) {
        const Point2 v = outline->vertexPos(i);
        if (!(filter & HitFilter::noVertices))
            addPointHit(hits, w.map(v), HitKind::Vertex, point, tolerance);
        if (!(filter & HitFilter::noMidpoints)) {
            const Point2 mid = (v + outline->vertexPos((i + 1) % n)) * 0.5f;
            addPointHit(hits, w.map(mid), HitKind::Midpoint, point, tolerance);
        }
    }
}

void PrimitiveShape::collectHits(Point2 point, float tolerance, QList<ShapeHit> &hits, int filter)
{
    if ((filter & HitFilter::skipLocked) && isLocked())
        return;
    if (hasCache(ShapeCache::kAnyBoundsDirty)) {
        updateBounds();
        cacheFlags &= ~ShapeCache::kAnyBoundsDirty;
    }
    if (!Rect2::containsPointTolerant(cachedBounds, point, tolerance))
        return;

    const Matrix2x3 w = worldTransform();
    if (!(filter & HitFilter::noCentre))
        addPointHit(hits, w.map(Point2()), HitKind::BoundsCentre, point, tolerance);

    // Counted after the centre test, so a centre hit does not suppress the nearest-point search,
    // while a vertex or midpoint hit does.
    const qsizetype before = hits.size();
    appendPointHits(w, point, tolerance, hits, filter);
    if (hits.size() != before || (filter & HitFilter::noNearest))
        return;

    const PathShape *outline = outlinePath();
    if (!outline)
        return;
    const int count = outline->primCount();
    for (int i = 0; i < count; ++i) {
        const PathPrimitive &prim = outline->prims.at(i);
        const Point2 a = w.map(outline->vertexPos(prim.p0));
        const Point2 b = w.map(outline->vertexPos(prim.p1));
        CubicBezier curve;
        // Once taken as a curve, a primitive is finished here, hit or not; its chord is not tried
        // as well.
        if (!nearestOnChords() && outline->bezierAt(i, curve)) {
            const Point2 c1 = w.map(curve.control1);
            const Point2 c2 = w.map(curve.control2);
            float t = 0.0f;
            const float d = distanceToBezier(point, a, c1, c2, b, &t);
            if (t >= 0.0f && t <= 1.0f && d < tolerance) {
                const Point2 q = CubicBezier::pointAt(a, c1, c2, b, t);
                hits.append({q.x, q.y, HitKind::Nearest, i, this, ShapeHit::kUnsetDistance});
            }
            continue;
        }
        if (a == b)
            continue; // a zero-length edge has no direction to project onto
        float t = 0.0f;
        const float d = projectOntoLine(point, a, b, &t);
        // For an edge from (0,0) to (10,0), a foot at x = 12 has t = 1.2 and is no hit, however
        // close the point is to the line. Near a corner both edges can each add a hit.
        if (t >= 0.0f && t <= 1.0f && d < tolerance) {
            const Point2 q = Point2::lerp(a, b, t);
            hits.append({q.x, q.y, HitKind::Nearest, i, this, ShapeHit::kUnsetDistance});
        }
    }
}

bool PrimitiveShape::propertyInfo(int id, ShapePropertyInfo &info) const
{
    if (id < ShapeProperty::kFirstKindProperty)
        return Shape::propertyInfo(id, info);
    // Every field set here is a default that a kind overrides where it differs. For an unknown id
    // the record is overwritten all the same, so callers must go by the return value.
    info.id = id;
    info.name.clear();
    info.description.clear();
    info.type = PropertyType::Length;
    info.setFloatRange(0.0f, kLargestFloat, kLengthStep);
    info.flag = false;
    switch (id) {
    case WidthProperty:
        info.name = QCoreApplication::translate(propertyContext(), "Width");
        return true;
    case HeightProperty:
        info.name = QCoreApplication::translate(propertyContext(), "Height");
        return true;
    default:
        return kindPropertyInfo(id, info);
    }
}

bool PrimitiveShape::getFloatProperty(int id, float &value) const
{
    switch (id) {
    case WidthProperty:
        value = 2.0f * halfWidth;
        return true;
    case HeightProperty:
        value = 2.0f * halfHeight;
        return true;
    default:
        if (id < ShapeProperty::kFirstKindProperty)
            return Shape::getFloatProperty(id, value);
        return getKindFloat(id, value);
    }
}

bool PrimitiveShape::getIntProperty(int id, int &value) const
{
    if (id < ShapeProperty::kFirstKindProperty)
        return Shape::getIntProperty(id, value);
    return getKindInt(id, value);
}

// Width and height arrive as full sizes: 30 is stored as a half width of 15, and the getter
// doubles it again. Base ids return straight from Shape, and a refused kind id returns false, both
// without reaching propertyChanged.
bool PrimitiveShape::setFloatProperty(int id, float value)
{
    switch (id) {
    case WidthProperty:
        halfWidth = value * 0.5f;
        break;
    case HeightProperty:
        halfHeight = value * 0.5f;
        break;
    default:
        if (id < ShapeProperty::kFirstKindProperty)
            return Shape::setFloatProperty(id, value);
        if (!setKindFloat(id, value))
            return false;
        break;
    }
    propertyChanged();
    return true;
}

bool PrimitiveShape::setIntProperty(int id, int value)
{
    if (id < ShapeProperty::kFirstKindProperty)
        return Shape::setIntProperty(id, value);
    if (!setKindInt(id, value))
        return false;
    propertyChanged();
    return true;
}

// Call it only after the new value is stored. The virtual notifyDependents also puts an existing
// outline back at this shape's own transform.
void PrimitiveShape::propertyChanged()
{
    notifyDependents();
    markContentChanged();
    // Both bounds: the control bounds follow the outline's control points, which just moved.
    cacheFlags |= ShapeCache::kAnyBoundsDirty;
}

// These defaults refuse the id, so a kind overrides only the value types it has; the polygon
// replaces the int pair and leaves the float pair.
bool PrimitiveShape::kindPropertyInfo(int id, ShapePropertyInfo &info) const
{
    Q_UNUSED(id)
    Q_UNUSED(info)
    return false;
}

bool PrimitiveShape::getKindFloat(int id, float &value) const
{
    Q_UNUSED(id)
    Q_UNUSED(value)
    return false;
}

bool PrimitiveShape::setKindFloat(int id, float value)
{
    Q_UNUSED(id)
    Q_UNUSED(value)
    return false;
}

bool PrimitiveShape::getKindInt(int id, int &value) const
{
    Q_UNUSED(id)
    Q_UNUSED(value)
    return false;
}

// Returning false keeps setIntProperty from announcing a change.
bool PrimitiveShape::setKindInt(int id, int value)
{
    Q_UNUSED(id)
    Q_UNUSED(value)
    return false;
}
