#include "document/shapeops/SlotResizer.h"

#include "core/AppGlobals.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/Shape.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoStack.h"

#include <QHash>

#include <array>
#include <cmath>
#include <utility>

namespace {

// Sides shorter than this have no direction to compare.
constexpr double kMinSideLength = 0.0001;
// How far from -1 the dot product of the two side directions may be: the sides of a slot run
// back along each other.
constexpr double kAntiparallelTol = 0.001;
// How far from 0 the dot product of the side directions at a corner of a four-sided path may
// be for it to count as a rectangle (about 2.9 degrees).
constexpr double kRightAngleTol = 0.05;
// Rectangle shapes skewed by more than this (radians) have no width and height to resize.
constexpr float kMaxRectSkew = 0.01f;
constexpr int kRectCorners = 4;

// The measuring is done in double precision on float positions, so that a side length compared
// with the tolerance does not carry the rounding of the products.
struct Vec
{
    double x = 0.0;
    double y = 0.0;

    Vec operator+(Vec o) const { return {x + o.x, y + o.y}; }
    Vec operator-(Vec o) const { return {x - o.x, y - o.y}; }
    Vec operator*(double s) const { return {x * s, y * s}; }
    double dot(Vec o) const { return x * o.x + y * o.y; }
    double length() const { return std::sqrt(x * x + y * y); }
    // Unchanged when too short to have a direction.
    Vec unit() const
    {
        const double l = length();
        return l > 0.0 ? Vec{x / l, y / l} : *this;
    }
};

Vec toVec(Point2 p)
{
    return {p.x, p.y};
}

Point2 toPoint(Vec v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

// A transform's float entries applied in double, so that a position taken to document space
// and back is rounded to float once, at the end, and a vertex that slides along an edge stays
// on it.
struct FrameD
{
    double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0, dx = 0.0, dy = 0.0;

    static FrameD of(const Matrix2x3 &m) { return {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy}; }
    Vec map(Vec p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
    // The same guard as Matrix2x3::inverted: a singular transform gets a huge finite inverse.
    FrameD inverted() const
    {
        double det = m11 * m22 - m21 * m12;
        if (std::fabs(det) < geom::kDeterminantFloor)
            det = det < 0.0 ? -geom::kDeterminantFloor : geom::kDeterminantFloor;
        const double f = 1.0 / det;
        return {m22 * f, -m12 * f, -m21 * f, m11 * f, (dy * m21 - dx * m22) * f, -(dy * m11 - dx * m12) * f};
    }
};

Vec worldVertex(const PathShape &path, const FrameD &w, int vertex)
{
    return w.map(toVec(path.vertexPos(vertex)));
}

// Twice the signed area (shoelace) of the polygon through the corners.
template <size_t N>
double shoelace(const std::array<Vec, N> &c)
{
    double sum = 0.0;
    for (size_t i = 0; i < N; ++i) {
        const Vec a = c[i];
        const Vec b = c[(i + 1) % N];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// The three primitives of a slot or tab whose bottom is j: the side before it ends where j
// starts, the side after it starts where j ends, both sides are lines.
struct SlotPrims
{
    PathPrimitive prev;
    PathPrimitive bottom;
    PathPrimitive next;
};

bool slotPrimsAt(const PathShape &path, int j, SlotPrims &out)
{
    const int n = path.primCount();
    out.prev = path.prims.at((j - 1 + n) % n);
    out.bottom = path.prims.at(j);
    out.next = path.prims.at((j + 1) % n);
    return out.bottom.p0 == out.prev.p1 && out.bottom.p1 == out.next.p0 && out.prev.isLine()
        && out.next.isLine();
}

// The four corners of a four-vertex path in document space, or false when it has no such
// outline.
bool rectangularPathCorners(Shape *shape, std::array<Vec, kRectCorners> &corners)
{
    PathShape *outline = shape->outlinePath();
    if (!outline || outline->vertCount() != kRectCorners || outline->primCount() != kRectCorners
        || !shape->isClosed())
        return false;
    const FrameD w = FrameD::of(shape->worldTransform());
    for (int i = 0; i < kRectCorners; ++i)
        corners[size_t(i)] = worldVertex(*outline, w, i);
    return true;
}

// From p to the line through a and b (a != b).
double distanceToLine(Vec p, Vec a, Vec b)
{
    const Vec ab = b - a;
    const Vec ap = p - a;
    return std::fabs(ab.x * ap.y - ab.y * ap.x) / ab.length();
}

// Moves both ends of the side a-b apart along it (together when it is too long) so that it
// becomes `length` long about its middle.
void resizeSide(Vec &a, Vec &b, double length)
{
    const Vec along = (b - a).unit();
    const double half = (length - (b - a).length()) / 2.0;
    a = a - along * half;
    b = b + along * half;
}

} // namespace

SlotResizer::SlotResizer() = default;

void SlotResizer::buildTree(const QList<Shape *> &list, QProgressDialog *progressDialog,
                            int progressStart, int progressEnd)
{
    shapes.clear();
    matches.clear();
    tree.clear();
    QList<Shape *> outlines;
    for (Shape *s : list) {
        if (!s || (s->kind() != ShapeKind::Path && s->kind() != ShapeKind::Rect))
            continue;
        shapes.append(s);
        outlines.append(s->outlinePath());
    }
    tree.build(outlines, false, false, true, progressDialog, progressStart, progressEnd);
}

void SlotResizer::setMode(int newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    update();
}

void SlotResizer::setSizes(float newTolerance, float second)
{
    tolerance = newTolerance;
    secondValue = second;
}

void SlotResizer::update()
{
    matches.clear();
    for (Shape *shape : std::as_const(shapes)) {
        PathShape *outline = shape->outlinePath();
        const PathTreeNode *node = outline ? tree.nodeOf.value(outline) : nullptr;
        if (!node || !node->closed || node->area == 0.0f)
            continue;
        const bool reversed = node->area < 0.0f;
        // Slots cut into the outline, tabs stand out of it: the quadrilateral of a slot turns
        // against the outline's own direction, that of a tab with it.
        double sign = reversed ? -1.0 : 1.0;
        if (mode == TabHeight)
            sign = -sign;

        if (matchRectangle(shape, reversed))
            continue;
        if (shape->kind() != ShapeKind::Path || !outline->hasValidIndices())
            continue;

        const FrameD w = FrameD::of(shape->worldTransform());
        const int n = outline->primCount();
        for (int j = 0; j < n; ++j) {
            SlotPrims sp;
            if (!slotPrimsAt(*outline, j, sp))
                continue;
            const std::array<Vec, 4> quad{worldVertex(*outline, w, sp.prev.p0),
                                          worldVertex(*outline, w, sp.bottom.p0),
                                          worldVertex(*outline, w, sp.bottom.p1),
                                          worldVertex(*outline, w, sp.next.p1)};
            if (shoelace(quad) * sign >= 0.0)
                continue;
            const Vec e1 = quad[1] - quad[0];
            const Vec e2 = quad[2] - quad[1];
            const Vec e3 = quad[3] - quad[2];
            const double side1 = e1.length();
            const double bottom = e2.length();
            const double side2 = e3.length();
            if (side1 < kMinSideLength || bottom < kMinSideLength || side2 < kMinSideLength)
                continue;
            if (std::fabs(e3.unit().dot(e1.unit()) + 1.0) > kAntiparallelTol)
                continue;
            if (mode == SlotWidth) {
                if (std::fabs(bottom - oldSize) <= tolerance)
                    matches.append(SlotMatch{shape, j, false, reversed, false, 1.0f});
            } else if (std::fabs(side1 - oldSize) <= tolerance
                       && std::fabs(side2 - oldSize) <= tolerance) {
                matches.append(SlotMatch{shape, j, true, reversed, false, 1.0f});
            }
        }
    }
}

bool SlotResizer::matchRectangle(Shape *shape, bool reversed)
{
    if (shape->kind() == ShapeKind::Rect) {
        // A free rectangle has a width but no depth.
        if (mode != SlotWidth)
            return true;
        float rotation = 0.0f;
        float skew = 0.0f;
        Point2 translation;
        Point2 scale;
        shape->worldTransform().decompose(&rotation, &translation, &scale, &skew);
        if (!(std::fabs(skew) <= kMaxRectSkew))
            return true;
        const auto *rect = static_cast<const RectShape *>(shape);
        const float width = 2.0f * rect->halfWidth * scale.x;
        const float height = 2.0f * rect->halfHeight * scale.y;
        if (width == 0.0f || height == 0.0f)
            return true;
        if (std::fabs(std::fabs(width) - oldSize) <= tolerance)
            matches.append(SlotMatch{shape, 0, false, reversed, true, std::fabs(newSize / width)});
        else if (std::fabs(std::fabs(height) - oldSize) <= tolerance)
            matches.append(SlotMatch{shape, 1, false, reversed, true, std::fabs(newSize / height)});
        return true;
    }

    std::array<Vec, kRectCorners> v;
    if (!rectangularPathCorners(shape, v))
        return false;
    std::array<double, kRectCorners> side{};
    for (int i = 0; i < kRectCorners; ++i) {
        const Vec here = v[size_t(i)];
        const Vec toNext = v[size_t((i + 1) % kRectCorners)] - here;
        const Vec toPrev = v[size_t((i + kRectCorners - 1) % kRectCorners)] - here;
        side[size_t(i)] = toNext.length();
        // A corner of no size has no angle: no rectangle.
        if (toNext.length() < kMinSideLength || toPrev.length() < kMinSideLength)
            return true;
        if (std::fabs(toNext.unit().dot(toPrev.unit())) > kRightAngleTol)
            return true;
    }
    if (std::fabs(side[0] - side[2]) > tolerance || std::fabs(side[1] - side[3]) > tolerance)
        return true;
    const double a = (side[0] + side[2]) / 2.0;
    const double b = (side[1] + side[3]) / 2.0;
    const bool aMatches = std::fabs(a - oldSize) <= tolerance;
    const bool bMatches = std::fabs(b - oldSize) <= tolerance;
    if (!aMatches && !bMatches)
        return false;
    if (mode != SlotWidth)
        return true;
    const double dimension = aMatches ? a : b;
    matches.append(SlotMatch{shape, aMatches ? 0 : 1, false, reversed, true,
                             static_cast<float>(newSize / dimension)});
    return true;
}

bool SlotResizer::apply(QList<Shape *> &result)
{
    QHash<Shape *, Shape *> cloneOf;
    for (const SlotMatch &m : std::as_const(matches)) {
        Shape *source = m.shape;
        if (!source)
            continue;
        const FrameD w = FrameD::of(source->worldTransform());
        const FrameD inverse = w.inverted();
        Shape *&clone = cloneOf[source];
        if (!clone)
            clone = source->clone(nullptr);

        if (m.wholeShape && clone->kind() == ShapeKind::Rect) {
            // Centred on its own origin: scaling a half size keeps the centre.
            auto *rect = static_cast<RectShape *>(clone);
            if (m.index == 1)
                rect->halfHeight *= m.scale;
            else
                rect->halfWidth *= m.scale;
            rect->markContentChanged();
            rect->markChanged();
            continue;
        }
        if (clone->kind() != ShapeKind::Path)
            continue;
        auto *path = static_cast<PathShape *>(clone);

        if (m.wholeShape) {
            std::array<Vec, kRectCorners> v;
            if (!rectangularPathCorners(path, v))
                continue;
            const double target = newSize;
            if (m.index == 1) {
                resizeSide(v[1], v[2], target);
                resizeSide(v[3], v[0], target);
            } else {
                resizeSide(v[0], v[1], target);
                resizeSide(v[2], v[3], target);
            }
            for (int i = 0; i < kRectCorners; ++i)
                path->verts[i].setPos(toPoint(inverse.map(v[size_t(i)])));
            path->markChanged();
            continue;
        }

        SlotPrims sp;
        if (!path->hasValidIndices() || m.index < 0 || m.index >= path->primCount()
            || !slotPrimsAt(*path, m.index, sp))
            continue;
        const std::array<int, 4> ids{sp.prev.p0, sp.bottom.p0, sp.bottom.p1, sp.next.p1};
        std::array<Vec, 4> p;
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = worldVertex(*path, w, ids[i]);
        const double size = newSize;
        if (m.bySides) {
            // The depth (tab height) becomes the new size; the width stays.
            p[1] = p[0] + (p[1] - p[0]).unit() * size;
            p[2] = p[3] + (p[2] - p[3]).unit() * size;
        } else {
            // Both sides move toward each other by d (apart when d is negative): each side's
            // direction turned a quarter clockwise points inside the slot of a
            // counter-clockwise outline.
            const double width = distanceToLine(p[1], p[2], p[3]);
            double d = (width - size) / 2.0;
            if (m.reversed)
                d = -d;
            const Vec u = (p[1] - p[0]).unit();
            const Vec shift1{u.y * d, -u.x * d};
            p[0] = p[0] + shift1;
            p[1] = p[1] + shift1;
            const Vec u2 = (p[3] - p[2]).unit();
            const Vec shift2{u2.y * d, -u2.x * d};
            p[2] = p[2] + shift2;
            p[3] = p[3] + shift2;
        }
        // Positions only, and only those that moved: the control points of curves elsewhere on
        // these vertices stay, and so do the outer ends of the sides when only the depth changes.
        for (size_t i = m.bySides ? 1 : 0; i < (m.bySides ? 3u : p.size()); ++i)
            path->verts[ids[i]].setPos(toPoint(inverse.map(p[i])));
        path->markChanged();
    }

    result.clear();
    result.reserve(shapes.size());
    for (Shape *s : std::as_const(shapes))
        result.append(cloneOf.value(s, s));
    return !cloneOf.isEmpty();
}

bool applyResizeSlots(SlotResizer &resizer)
{
    QList<Shape *> result;
    if (!resizer.apply(result))
        return false;

    // The delete leaves locked shapes and group members where they are, so their clones
    // would stand beside them: those keep their old sizes.
    QList<Shape *> replaced;
    QList<Shape *> clones;
    for (qsizetype i = 0; i < result.size(); ++i) {
        Shape *source = resizer.shapes.at(i);
        if (result.at(i) == source)
            continue;
        if (source->isLocked() || source->parent) {
            delete result.at(i);
            result[i] = source;
            continue;
        }
        replaced.append(source);
        clones.append(result.at(i));
    }
    if (clones.isEmpty())
        return false;

    // A clone takes its source's place in the source's array, one add per array.
    QList<ArrayShape *> arrays;
    QHash<ArrayShape *, QList<Shape *>> clonesOfArray;
    for (qsizetype i = 0; i < clones.size(); ++i) {
        ArrayShape *array = replaced.at(i)->arrayOwner;
        if (!clonesOfArray.contains(array))
            arrays.append(array);
        clonesOfArray[array].append(clones.at(i));
    }

    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Resize Slots"));
    for (ArrayShape *array : std::as_const(arrays))
        stack.push(new UndoAddNewShapes(clonesOfArray.value(array), array, false));
    stack.push(new UndoChangeSelection(result));
    stack.push(new UndoDeleteShapes(replaced, false, true));
    stack.endGroup();

    resizer.buildTree(result);
    resizer.update();
    return true;
}
