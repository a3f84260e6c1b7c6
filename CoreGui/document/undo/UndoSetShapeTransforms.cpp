/*
 * Sets each shape's transform from a list of ready matrices; redo and undo differ only in which
 * list they pass to applyTransforms. The old matrices are read once, in the constructor, so undo
 * returns to that state however often the step is repeated.
 */
#include "document/undo/UndoSetShapeTransforms.h"

#include "core/LaserEvent.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"

#include <QSet>

#include <algorithm>

UndoSetShapeTransforms::UndoSetShapeTransforms(const QList<Shape *> &shapes,
                                               const QList<Matrix2x3> &transforms,
                                               const QString &name)
    : shapes(shapes), newTransforms(transforms),
      stepName(name.isEmpty() ? QStringLiteral("Set shape positions") : name)
{
    Q_ASSERT(shapes.size() == transforms.size());
    oldTransforms.reserve(shapes.size());
    // Must come before redo(), which overwrites these transforms.
    for (const Shape *s : shapes)
        oldTransforms.append(s->transform);
    redo();
}

QString UndoSetShapeTransforms::name() const
{
    return stepName;
}

void UndoSetShapeTransforms::redo()
{
    applyTransforms(newTransforms);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoSetShapeTransforms::undo()
{
    applyTransforms(oldTransforms);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoSetShapeTransforms::applyTransforms(const QList<Matrix2x3> &list)
{
    // A member's new transform changes its groups' bounds, which it does not mark itself.
    QList<Shape *> ancestors;
    // The set keeps a top-level shape from being noted twice, and the list keeps the order in
    // which they were met.
    QSet<Shape *> noted;
    const qsizetype n = std::min(shapes.size(), list.size());
    for (qsizetype i = 0; i < n; ++i) {
        Shape *s = shapes[i];
        s->setTransform(list[i]);
        Shape *top = s;
        // Climbs to the outermost group. A shape without a parent is its own top and is marked as
        // well.
        while (top->parent)
            top = top->parent;
        if (!noted.contains(top)) {
            noted.insert(top);
            ancestors.append(top);
        }
    }
    // Marking waits until the transforms are all set, so a group with three listed members is
    // marked once, with the members already in their new places.
    for (Shape *top : std::as_const(ancestors))
        top->markChanged();
}
