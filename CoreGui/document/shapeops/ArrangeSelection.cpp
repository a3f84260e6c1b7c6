/*
 * Turns a selection into undo steps for the arrange commands. Apart from breakApart, they first
 * reduce the selection to a working list that drops null entries and treats locked shapes by one
 * of three rules. They then read bounds, work out offsets, factors or a matrix, and push the
 * result onto the shared appGlobals.undoStack. Where a command needs a reference shape, it is the
 * last entry of that list. The x and y variants share one body through the small axis helpers at
 * the top. Checks that can give up come before beginGroup, so an early return never leaves a group
 * open.
 */
#include "document/shapeops/ArrangeSelection.h"

#include "core/AppGlobals.h"
#include "core/geometry/Rect2.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoChangeDrawOrder.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoGroupShapes.h"
#include "document/undo/UndoMirrorShapes.h"
#include "document/undo/UndoMoveShapes.h"
#include "document/undo/UndoRotateShapes.h"
#include "document/undo/UndoScaleShapes.h"
#include "document/undo/UndoSetShapePositions.h"
#include "document/undo/UndoStack.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

// Below this a size is taken as none: dividing by it would blow a shape up without bound.
constexpr float kMinSize = 1e-4f;
// A mirror line shorter than this has no direction to mirror across.
constexpr float kMinLineLength = 1e-4f;
// How far a cubic's sample points may stray from the chord and still count as a mirror line.
constexpr float kStraightTol = 0.25f;
// The ends, t = 0 and t = 1, are left out because they lie on the chord by definition.
constexpr float kCurveSamples[] = {0.25f, 0.5f, 0.75f};

// Axis 0 reads x and width, any other value y and height, so each command can be written once for
// both directions.
float minEdge(const Rect2 &r, int axis) { return axis == 0 ? r.x : r.y; }
float size(const Rect2 &r, int axis) { return axis == 0 ? r.width : r.height; }
float maxEdge(const Rect2 &r, int axis) { return minEdge(r, axis) + size(r, axis); }
float centre(const Rect2 &r, int axis) { return minEdge(r, axis) + size(r, axis) * 0.5f; }
Point2 along(int axis, float d) { return axis == 0 ? Point2(d, 0.0f) : Point2(0.0f, d); }

// The edge or centre an align mode lines up.
float alignKey(const Rect2 &r, int axis, int mode)
{
    // Any mode other than 0 and 1 lands on the maximum edge.
    switch (mode) {
    case 0:
        return minEdge(r, axis);
    case 1:
        return centre(r, axis);
    default:
        return maxEdge(r, axis);
    }
}

// Shifts each listed shape by the reference's key minus its own. In mode 0, with the reference
// starting at 50 and a shape starting at 20, d is 30.
void alignAlong(ShapeSelection &selection, int axis, int mode, const QString &label)
{
    const QList<Shape *> list = alignReferenceList(selection);
    if (list.size() < 2)
        return;
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Align ") + label);
    // Read once before the first push, so all offsets are measured against the same value.
    const float target = alignKey(list.last()->bounds(), axis, mode);
    for (Shape *s : list) {
        const float d = target - alignKey(s->bounds(), axis, mode);
        // Along x even a shape in place gets its (zero) step, so the reference always shows
        // in the record; along y a shape in place records nothing.
        if (axis == 0 || d != 0.0f)
            stack.push(new UndoMoveShapes(s, along(axis, d)));
    }
    stack.endGroup();
}

// Evaluates the cubic Bezier by its four Bernstein weights, which sum to 1. At t = 0.5 they are
// 0.125, 0.375, 0.375 and 0.125.
Point2 cubicPoint(Point2 a, Point2 b, Point2 c, Point2 d, float t)
{
    const float u = 1.0f - t;
    const float w0 = u * u * u;
    const float w1 = 3.0f * u * u * t;
    const float w2 = 3.0f * u * t * t;
    const float w3 = t * t * t;
    return {a.x * w0 + b.x * w1 + c.x * w2 + d.x * w3, a.y * w0 + b.y * w1 + c.y * w2 + d.y * w3};
}

// The end points of a path made of one primitive that is straight or nearly so, through its
// own transform; false for anything else.
bool straightLineEnds(Shape *shape, Point2 &p0, Point2 &p1)
{
    // The kind must be checked before the static_cast below, which does no check of its own.
    if (!shape || shape->kind() != ShapeKind::Path)
        return false;
    auto *path = static_cast<PathShape *>(shape);
    // Valid indices are required here because prim.p0 and prim.p1 are used to look up vertices
    // without another test.
    if (path->prims.size() != 1 || !path->hasValidIndices())
        return false;
    const PathPrimitive prim = path->prims.at(0);
    const PathVertex &a = path->verts.at(prim.p0);
    const PathVertex &b = path->verts.at(prim.p1);
    const Matrix2x3 &m = path->transform;
    p0 = m.map(a.pos());
    p1 = m.map(b.pos());
    // The control points go through the same transform as the ends, so the tolerance applies to
    // the transformed size. A curve that bends too far returns false with p0 and p1 already
    // written, so callers must go by the result alone.
    return !prim.isCubic() || cubicNearlyStraight(p0, m.map(a.c0()), m.map(b.c1()), p1);
}

// Scales each listed shape by reference size over own size along the axis. With a reference of 40
// and an own size of 20 the factor is 2, and keepProportions applies that 2 to the other axis as
// well.
void makeSameSize(ShapeSelection &selection, int axis, bool keepProportions)
{
    const QList<Shape *> list = alignReferenceList(selection);
    if (list.size() < 2)
        return;
    const float reference = size(list.last()->bounds(), axis);
    // A reference of no size would flatten every other shape to a line (or a point) with a
    // singular transform; there is nothing sound to size to.
    if (!(std::fabs(reference) >= kMinSize))
        return;
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(axis == 0 ? QStringLiteral("Make same width") : QStringLiteral("Make same height"));
    for (Shape *s : list) {
        const float own = size(s->bounds(), axis);
        // A shape with next to no size along the axis gets factor 1, which avoids the division
        // and, since the other factor is then 1 too, records no step for it.
        const float f = std::fabs(own) < kMinSize ? 1.0f : reference / own;
        const float other = keepProportions ? f : 1.0f;
        const Point2 factors = axis == 0 ? Point2(f, other) : Point2(other, f);
        // The reference divides by its own size, gets 1 for both factors and so is left out of the
        // record.
        if (factors.x != 1.0f || factors.y != 1.0f)
            stack.push(new UndoScaleShapes(s, factors));
    }
    stack.endGroup();
}

bool shiftHeld()
{
    // Asks for the state of the keys at this moment, not the state as of the last event handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// A shape with its bounds as they were before any move was pushed. Sorting and offsets in
// moveSelectionTogether both use this snapshot, so they do not depend on what a push does to the
// shape.
struct Packed
{
    Shape *shape;
    Rect2 box;
};

} // namespace

bool cubicNearlyStraight(Point2 p0, Point2 c0, Point2 c1, Point2 p1)
{
    // The comparison is negated so that a NaN distance counts as not straight.
    for (float t : kCurveSamples)
        if (!(distanceToLine(cubicPoint(p0, c0, c1, p1, t), p0, p1) <= kStraightTol))
            return false;
    return true;
}

QList<Shape *> unlockedShapes(const ShapeSelection &selection)
{
    QList<Shape *> out;
    for (Shape *s : selection.shapes)
        if (s && !s->isLocked())
            out.append(s);
    return out;
}

// The last entry of the result serves as the reference: the single locked shape if there is
// exactly one, wherever it stood in the selection, otherwise the unlocked shape selected last.
QList<Shape *> alignReferenceList(const ShapeSelection &selection)
{
    QList<Shape *> out;
    Shape *lockedOne = nullptr;
    int lockedCount = 0;
    for (Shape *s : selection.shapes) {
        if (!s)
            continue;
        if (s->isLocked()) {
            lockedOne = s;
            ++lockedCount;
        } else {
            out.append(s);
        }
    }
    // With two or more locked shapes there is no telling which is the reference, so lockedOne is
    // dropped. One unlocked and two locked shapes give a list of one, which the callers turn down.
    if (lockedCount == 1)
        out.append(lockedOne);
    return out;
}

// Locked shapes in the middle of the selection are dropped. An end is added here only when it is
// locked, and unlockedShapes returns no locked ones, so an end is not listed twice.
QList<Shape *> shapesWithLockedEnds(const ShapeSelection &selection, bool keepFirst, bool keepLast)
{
    QList<Shape *> out;
    const QList<Shape *> &all = selection.shapes;
    if (all.isEmpty())
        return out;
    if (keepFirst && all.first() && all.first()->isLocked())
        out.append(all.first());
    out.append(unlockedShapes(selection));
    // The size test keeps a lone locked shape from being added as both first and last. With
    // keepFirst false such a selection gives an empty list.
    if (keepLast && all.size() > 1 && all.last() && all.last()->isLocked())
        out.append(all.last());
    return out;
}

void alignSelectionX(ShapeSelection &selection, int mode, const QString &label)
{
    alignAlong(selection, 0, mode, label);
}

void alignSelectionY(ShapeSelection &selection, int mode, const QString &label)
{
    alignAlong(selection, 1, mode, label);
}

// Moves along both axes in one step per shape. The reference is in the list too and gets a step of
// zero.
void alignSelectionCenters(ShapeSelection &selection)
{
    const QList<Shape *> list = alignReferenceList(selection);
    if (list.size() < 2)
        return;
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Align centers"));
    const Point2 target = list.last()->bounds().center();
    for (Shape *s : list)
        stack.push(new UndoMoveShapes(s, target - s->bounds().center()));
    stack.endGroup();
}

void distributeSelection(int mode, ShapeSelection &selection, const QString &label, int axis)
{
    const QList<Shape *> list = shapesWithLockedEnds(selection, true, true);
    const int n = static_cast<int>(list.size());
    // The two outer shapes stay in place, so fewer than three leave nothing to move.
    if (n < 3)
        return;
    struct Entry
    {
        Shape *shape;
        Rect2 box;
        float key;
    };
    // Bounds are taken once per shape and reused for the sort key, the sizes and the offsets.
    QList<Entry> entries;
    for (Shape *s : list) {
        const Rect2 box = s->bounds();
        entries.append({s, box, mode == 0 ? centre(box, axis) : minEdge(box, axis)});
    }
    // Being stable, the sort leaves shapes with equal keys in list order, so the outcome is
    // predictable.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.key < b.key; });

    QList<Shape *> moved;
    QList<Point2> offsets;
    if (mode == 0) {
        // Centres at 0, 10 and 60 give a step of 30, so the middle shape goes to 30 with an offset
        // of 20.
        const float g = entries.first().key;
        const float h = centre(entries.last().box, axis);
        const float step = (h - g) / static_cast<float>(n - 1);
        float target = g;
        for (int i = 1; i < n - 1; ++i) {
            target += step;
            moved.append(entries[i].shape);
            offsets.append(along(axis, target - centre(entries[i].box, axis)));
        }
    } else {
        // The span of the whole selection less the listed sizes is shared out over n - 1 gaps.
        // Sizes 10, 20 and 10 across a span of 60 leave 20, so each gap is 10. A negative gap is
        // possible and makes the shapes overlap evenly.
        const float extent = size(boundsOfShapes(selection.shapes), axis);
        float sum = 0.0f;
        for (const Entry &e : entries)
            sum += size(e.box, axis);
        const float gap = (extent - sum) / static_cast<float>(n - 1);
        float p = maxEdge(entries.first().box, axis);
        for (int i = 1; i < n - 1; ++i) {
            // p is the running edge: it steps over the gap to where the shape must start, then
            // over the shape's size. In the example it goes from 10 to 20, then to 40.
            p += gap;
            moved.append(entries[i].shape);
            offsets.append(along(axis, p - minEdge(entries[i].box, axis)));
            p += size(entries[i].box, axis);
        }
    }
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Distribute ") + label);
    // moved and offsets run in parallel, so entry i of one belongs to entry i of the other.
    stack.push(new UndoSetShapePositions(moved, offsets));
    stack.endGroup();
}

void makeSameHeight(ShapeSelection &selection, bool keepProportions)
{
    makeSameSize(selection, 1, keepProportions);
}

void makeSameWidth(ShapeSelection &selection, bool keepProportions)
{
    makeSameSize(selection, 0, keepProportions);
}

void makeSameHeight(ShapeSelection &selection)
{
    makeSameSize(selection, 1, shiftHeld());
}

void makeSameWidth(ShapeSelection &selection)
{
    makeSameSize(selection, 0, shiftHeld());
}

// Splits the other shapes by which side of the reference's centre they lie on, then stacks each
// side outwards from the reference without gaps. Any axisName other than 'h' means vertical.
void moveSelectionTogether(ShapeSelection &selection, char axisName)
{
    const QList<Shape *> list = shapesWithLockedEnds(selection, false, true);
    const int n = static_cast<int>(list.size());
    if (n < 2)
        return;
    const int axis = axisName == 'h' ? 0 : 1;
    const Rect2 ref = list.last()->bounds();
    const float lo = minEdge(ref, axis);
    const float hi = maxEdge(ref, axis);
    const float c = (lo + hi) * 0.5f;

    QList<Packed> before;
    QList<Packed> after;
    for (Shape *s : list) {
        const Rect2 box = s->bounds();
        const float g = centre(box, axis);
        // A centre exactly on c goes into neither list, so that shape gets no step while others
        // lie to either side.
        if (g < c)
            before.append({s, box});
        else if (g > c)
            after.append({s, box});
    }
    if (before.isEmpty() && after.isEmpty()) {
        // Every centre sits on the reference's: spread them by their place in the list.
        const int middle = n / 2;
        for (int i = 0; i < n; ++i) {
            if (i < middle)
                before.append({list[i], list[i]->bounds()});
            else if (i > middle)
                after.append({list[i], list[i]->bounds()});
        }
    } else {
        // Nearest first; a stable sort keeps equal centres in the order they were met.
        std::stable_sort(before.begin(), before.end(), [axis](const Packed &a, const Packed &b) {
            return centre(a.box, axis) > centre(b.box, axis);
        });
        std::stable_sort(after.begin(), after.end(), [axis](const Packed &a, const Packed &b) {
            return centre(a.box, axis) < centre(b.box, axis);
        });
    }

    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Move together ")
                       + (axis == 0 ? QStringLiteral("horizontally") : QStringLiteral("vertically")));
    // Sum is the room already taken on this side. With lo = 100, a box from 10 to 30 moves by 70
    // to end at 100; the next, from 0 to 5, moves by 100 - 5 - 20 = 75 to end at 80.
    float sum = 0.0f;
    for (const Packed &e : before) {
        stack.push(new UndoMoveShapes(e.shape, along(axis, lo - maxEdge(e.box, axis) - sum)));
        sum += size(e.box, axis);
    }
    float total = 0.0f;
    for (const Packed &e : after) {
        stack.push(new UndoMoveShapes(e.shape, along(axis, hi - minEdge(e.box, axis) + total)));
        total += size(e.box, axis);
    }
    stack.endGroup();
}

void rotateSelectionShapes(ShapeSelection &selection, float angle, bool viewMirrorX, bool viewMirrorY)
{
    const QList<Shape *> list = unlockedShapes(selection);
    if (list.isEmpty())
        return;
    // The centre is that of the whole selection, so locked shapes count towards the pivot although
    // they are not turned.
    const Point2 c = boundsOfShapes(selection.shapes).center();
    const float a = viewMirrorX != viewMirrorY ? -angle : angle;
    appGlobals.undoStack.push(new UndoRotateShapes(list, a, c));
}

// Mirrors positions as well as shapes: with factors (-1, 1) and the centre at x = 50, a shape
// spanning 10 to 20 ends up spanning 80 to 90. Locked shapes count towards that centre but stay as
// they are.
void flipSelection(ShapeSelection &selection, Point2 factors)
{
    const QList<Shape *> list = unlockedShapes(selection);
    if (list.isEmpty())
        return;
    appGlobals.undoStack.push(new UndoScaleShapes(list, factors, boundsOfShapes(selection.shapes).center()));
}

// Uses the doubled angle of the line. For a horizontal line at y = 5, c is 1, s is 0 and ty is 10,
// so y = 2 maps to 8 and x is unchanged. The points must differ, which mirrorAcrossLine checks
// first.
Matrix2x3 reflectionAcrossLine(Point2 p0, Point2 p1)
{
    // Computed in double: the reflection is applied to copies that must land back on the
    // originals when mirrored twice.
    const double theta = std::atan2(double(p1.y) - p0.y, double(p1.x) - p0.x);
    const double c = std::cos(2.0 * theta);
    const double s = std::sin(2.0 * theta);
    // Row vectors: x' = x c + y s, y' = x s - y c, then P0 - P0 R so that P0 stays put.
    const double tx = p0.x - (p0.x * c + p0.y * s);
    const double ty = p0.y - (p0.x * s - p0.y * c);
    return {float(c), float(s), float(s), float(-c), float(tx), float(ty)};
}

bool mirrorAcrossLine(ShapeSelection &selection)
{
    QList<Shape *> list = shapesWithLockedEnds(selection, false, true);
    if (list.isEmpty())
        return false;
    // Taken out of the list so that the line serves only as the axis and is not mirrored itself.
    // It may be locked, as shapesWithLockedEnds keeps a locked last shape.
    Shape *line = list.takeLast();
    Point2 p0;
    Point2 p1;
    if (!straightLineEnds(line, p0, p1))
        return false;
    // Coinciding ends give no direction; atan2(0, 0) would quietly pick the horizontal.
    if (!(std::hypot(p1.x - p0.x, p1.y - p0.y) >= kMinLineLength))
        return false;
    if (list.isEmpty())
        return false;
    appGlobals.undoStack.push(new UndoMirrorShapes(list, reflectionAcrossLine(p0, p1)));
    return true;
}

// Builds all the pieces first and touches the undo stack only when at least one shape can be
// broken.
void breakApart(ShapeSelection &selection)
{
    QList<Shape *> sources;
    QList<QList<Shape *>> pieces;
    for (Shape *s : selection.shapes) {
        if (!s || s->isLocked())
            continue;
        PathShape *outline = s->outlinePath();
        // An outline of one primitive would only be replaced by itself, and bad indices would make
        // the vertex lookups below fail.
        if (!outline || outline->prims.size() <= 1 || !outline->hasValidIndices())
            continue;
        QList<Shape *> made;
        for (int i = 0; i < outline->prims.size(); ++i) {
            const PathPrimitive prim = outline->prims.at(i);
            auto *p = new PathShape;
            p->copyBaseFrom(*s);
            // Each piece gets its own copies of its two end vertices, so the primitive is
            // renumbered to 0 and 1. A closed outline of three primitives sharing three vertices
            // becomes three paths with six vertices in all.
            p->verts.append(outline->verts.at(prim.p0));
            p->verts.append(outline->verts.at(prim.p1));
            p->prims.append(PathPrimitive{prim.T, 0, 1});
            p->markChanged();
            p->markContentChanged();
            made.append(p);
        }
        // Both lists grow together, so pieces[i] always belongs to sources[i].
        sources.append(s);
        pieces.append(made);
    }
    // Nothing to break leaves the selection and the record as they were.
    if (sources.isEmpty())
        return;
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Break apart"));
    QList<Shape *> all;
    for (int i = 0; i < sources.size(); ++i) {
        // One add step per source, because the pieces must go to the array owner of the shape they
        // came from.
        stack.push(new UndoAddNewShapes(pieces[i], sources[i]->arrayOwner, false));
        all.append(pieces[i]);
    }
    stack.push(new UndoDeleteShapes(sources, false, true));
    // Selects the pieces only after the steps that add them and delete their sources.
    stack.push(new UndoChangeSelection(all));
    stack.endGroup();
}

void groupSelection(ShapeSelection &selection)
{
    const QList<Shape *> list = unlockedShapes(selection);
    if (list.size() > 1)
        appGlobals.undoStack.push(new UndoGroupShapes(list));
}

void changeSelectionDrawOrder(ShapeSelection &selection, bool forward, bool allTheWay)
{
    const QList<Shape *> list = unlockedShapes(selection);
    if (!list.isEmpty())
        appGlobals.undoStack.push(new UndoChangeDrawOrder(list, forward, allTheWay));
}
