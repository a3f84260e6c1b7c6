/*
 * Scales or flips shapes about a point, choosing for each shape between resizing its geometry and
 * scaling its matrix. Redo appends one entry per processed shape to four parallel lists, and undo
 * reads them back by a running index, so both must skip the same shapes. A flip also collects the
 * array sources it touched, and once all shapes are done mirrorArrays adjusts the layouts. Undo
 * empties the lists, ready for the next redo.
 */
#include "document/undo/UndoScaleShapes.h"

#include "core/LaserEvent.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/PrimitiveShape.h"
#include "document/shapes/TextShape.h"
#include "document/undo/TransformFilter.h"

#include <cmath>

namespace {

// Degrees per radian, as the axis test has always rounded it.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kQuarterTurnDegrees = 90.0f;

// The kinds that resizeGeometry and undo may cast to PrimitiveShape and size through halfWidth and
// halfHeight.
bool resizesAsPrimitive(int kind)
{
    switch (kind) {
    case ShapeKind::Ellipse:
    case ShapeKind::Rect:
    case ShapeKind::Polygon:
    case ShapeKind::Star:
    case ShapeKind::DualStar:
        return true;
    default:
        return false;
    }
}

// A text drawn from its stored backup outline has no font size to change.
bool drawsBackupPath(const TextShape &t)
{
    return t.usesBackupPath && t.backupPath;
}

} // namespace

UndoScaleShapes::UndoScaleShapes(const QList<Shape *> &shapes, Point2 factors, Point2 centre)
    : factors(factors), centre(centre), shapes(shapes)
{
    // Set before redo(), which reads them. Factors (-1, 1) set mirrorX and (1, -1) set mirrorY,
    // while (-2, 2) is an ordinary scale that sets neither.
    mirrorX = factors.x == -1.0f && std::fabs(factors.y) == 1.0f;
    mirrorY = std::fabs(factors.x) == 1.0f && factors.y == -1.0f;
    mirror = mirrorX || mirrorY;
    redo();
}

namespace {

Point2 boundsCentre(Shape *shape)
{
    const Rect2 &b = shape->bounds();
    return Point2(b.x + b.width * 0.5f, b.y + b.height * 0.5f);
}

} // namespace

// The centre is worked out as an argument, before the other constructor's redo() changes the
// bounds.
UndoScaleShapes::UndoScaleShapes(Shape *shape, Point2 factors)
    : UndoScaleShapes(QList<Shape *>{shape}, factors, boundsCentre(shape))
{
}

QString UndoScaleShapes::name() const
{
    return QStringLiteral("Scale Selection");
}

bool UndoScaleShapes::isUniform() const
{
    // The factors are compared with their signs: (2, 2) and (-2, -2) are uniform, (2, -2) is not,
    // as its factors differ by 4.
    return !mirror && std::fabs(factors.x - factors.y) < kUniformTol;
}

bool UndoScaleShapes::skips(const Shape *s, bool uniform) const
{
    return TransformFilter::skips(s, uniform);
}

// Returns false, with the geometry and extents untouched, when the matrix has to carry the scale.
// It reads the shape's transform, so it must run before redo() sets the new one.
bool UndoScaleShapes::resizeGeometry(Shape *s, bool uniform, Point2 *extents) const
{
    const int kind = s->kind();
    const bool primitive = resizesAsPrimitive(kind);
    if (!primitive && kind != ShapeKind::Text)
        return false;

    float rotation = 0.0f;
    float skew = 0.0f;
    Point2 translation;
    Point2 scale;
    s->transform.decompose(&rotation, &translation, &scale, &skew);
    const float degrees = rotation * kDegreesPerRadian;
    const bool axisAligned = std::fabs(skew) < kAxisAlignedTol
                          && std::fabs(std::fmod(degrees, kQuarterTurnDegrees)) < kAxisAlignedTol;
    // A rectangle turned by 30 degrees and scaled by (2, 1) becomes skewed, which half sizes
    // cannot express. A uniform scale keeps the figure at any angle.
    if (!uniform && !axisAligned)
        return false;
    // After a quarter turn (about 1.571) the shape's own height lies along the document's x axis,
    // so factors (2, 1) must double halfHeight and leave halfWidth alone. In a uniform scale the
    // two factors are as good as equal, so the choice does not matter at other angles.
    const bool alongX = std::fabs(rotation) < kNearZeroTurn || std::fabs(rotation) > kNearHalfTurn;

    if (primitive) {
        auto *p = static_cast<PrimitiveShape *>(s);
        *extents = Point2(p->halfWidth, p->halfHeight);
        // Half sizes take the magnitude only; redo() puts the sign into the matrix.
        const float fx = std::fabs(factors.x);
        const float fy = std::fabs(factors.y);
        p->halfWidth *= alongX ? fx : fy;
        p->halfHeight *= alongX ? fy : fx;
    } else {
        auto *t = static_cast<TextShape *>(s);
        // A text is sized by its height alone, so unequal factors, flips included, go to the
        // matrix.
        if (!uniform || drawsBackupPath(*t))
            return false;
        // The factor itself is saved because the bend handle's old position is not; undo
        // multiplies the handle by its inverse.
        const float f = alongX ? factors.x : factors.y;
        *extents = Point2(f, t->height);
        t->height *= std::fabs(f);
        if (t->bend) {
            t->bendHandle.x *= f;
            t->bendHandle.y *= f;
        }
    }
    s->markContentChanged();
    return true;
}

void UndoScaleShapes::redo()
{
    arraySources.clear();
    const bool uniform = isUniform();
    for (Shape *s : std::as_const(shapes)) {
        if (skips(s, uniform))
            continue;
        // Being a set, it counts a shape listed twice once, which matters when mirrorArrays
        // compares its size with the array's source count.
        if (mirror && s->arrayOwner)
            arraySources[s->arrayOwner].insert(s);

        const Matrix2x3 t = s->transform;
        Point2 extents(0.0f, 0.0f);
        const bool geometryResized = resizeGeometry(s, uniform, &extents);
        // Entries are added for shapes that were not resized too, so that one index fits all the
        // lists in undo.
        savedTransforms.append(t);
        savedExtents.append(extents);
        resized.append(geometryResized);

        Matrix2x3 n = t;
        // Positions scale relative to the centre: with centre x 10, factor 2 and dx 14, dx becomes
        // 4, then 8, then 18.
        n.translate(Point2(-centre.x, -centre.y));
        if (geometryResized) {
            // The size went into the geometry: only the position scales, and a negative
            // factor mirrors the orientation.
            n.dx *= factors.x;
            n.dy *= factors.y;
            n.translate(centre);
            if (factors.x < 0.0f) {
                n.m11 = -n.m11;
                n.m21 = -n.m21;
            }
            if (factors.y < 0.0f) {
                n.m12 = -n.m12;
                n.m22 = -n.m22;
            }
        } else {
            // The geometry kept its size here, so the whole matrix is scaled and not just the
            // position.
            n.scaleByPoint(factors);
            n.translate(centre);
        }
        s->setTransform(n);
        // Brings automatic tabs up to date for the new geometry.
        savedTabs.append(s->tabPoints(false, false));
    }
    // Waits for the end of the loop, since the source sets are complete only then.
    if (mirror)
        mirrorArrays();
    notify();
}

void UndoScaleShapes::undo()
{
    // The factors and mirror flags have not changed since redo, so this gives the same answer and
    // the same shapes are skipped.
    const bool uniform = isUniform();
    qsizetype k = 0;
    for (Shape *s : std::as_const(shapes)) {
        if (skips(s, uniform))
            continue;
        // k counts processed shapes only: if the second of three is skipped, the third uses entry
        // 1.
        Q_ASSERT(k < savedTransforms.size());
        if (k >= savedTransforms.size())
            break;
        if (resized[k]) {
            const Point2 saved = savedExtents[k];
            if (s->kind() == ShapeKind::Text) {
                auto *t = static_cast<TextShape *>(s);
                t->height = saved.y;
                if (t->bend) {
                    // With a saved factor of 2 the handle is multiplied by 0.5. The height needs
                    // no such step, as its old value was saved.
                    const float inverse = 1.0f / saved.x;
                    t->bendHandle.x *= inverse;
                    t->bendHandle.y *= inverse;
                }
            } else {
                auto *p = static_cast<PrimitiveShape *>(s);
                p->halfWidth = saved.x;
                p->halfHeight = saved.y;
            }
            s->markContentChanged();
        }
        TransformFilter::restoreManualTabs(s, savedTabs[k]);
        s->setTransform(savedTransforms[k]);
        ++k;
    }
    // Toggling and negating again restores the layout.
    if (mirror)
        mirrorArrays();
    savedTransforms.clear();
    savedExtents.clear();
    resized.clear();
    savedTabs.clear();
    notify();
}

void UndoScaleShapes::mirrorArrays()
{
    // Works from the sets the last redo gathered; undo leaves them in place so that this second
    // pass meets the same arrays.
    for (auto it = arraySources.cbegin(); it != arraySources.cend(); ++it) {
        ArrayShape *array = it.key();
        // Mirroring only some sources moves them within the layout; the layout itself stays.
        if (array->sources.size() != it.value().size())
            continue;
        ArrayParams &params = array->params;
        if (mirrorX) {
            params.colReverseDir = !params.colReverseDir;
            params.rowShift = -params.rowShift;
        } else {
            params.rowReverseDir = !params.rowReverseDir;
            params.colShift = -params.colShift;
        }
    }
}

void UndoScaleShapes::notify()
{
    sendLaserEvent(LaserEventType::ShapePropertiesChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}
