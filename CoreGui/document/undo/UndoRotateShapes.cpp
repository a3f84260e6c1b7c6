/*
 * Rotates shapes about one common centre, keeping a matrix for each shape that the filter lets
 * through. Undo walks the list with the same filter and takes the matrices in the same order, so
 * TransformFilter::skips must answer alike both times.
 */
#include "document/undo/UndoRotateShapes.h"

#include "core/LaserEvent.h"
#include "document/shapes/Shape.h"
#include "document/undo/TransformFilter.h"

UndoRotateShapes::UndoRotateShapes(const QList<Shape *> &shapes, float angle, Point2 centre)
    : centre(centre), angle(angle), shapes(shapes)
{
    redo();
}

QString UndoRotateShapes::name() const
{
    return QStringLiteral("Rotate Selection");
}

void UndoRotateShapes::redo()
{
    for (Shape *s : std::as_const(shapes)) {
        if (TransformFilter::skips(s))
            continue;
        Matrix2x3 m = s->transform;
        savedTransforms.append(m);
        // The centre is moved to the origin, turned about and moved back: with centre (10, 0) and
        // a half turn, (12, 0) goes to (2, 0), (-2, 0) and then (8, 0).
        m.translate(Point2(-centre.x, -centre.y));
        m.rotate(angle);
        m.translate(centre);
        s->setTransform(m);
    }
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

void UndoRotateShapes::undo()
{
    qsizetype k = 0;
    for (Shape *s : std::as_const(shapes)) {
        if (TransformFilter::skips(s))
            continue;
        Q_ASSERT(k < savedTransforms.size());
        if (k >= savedTransforms.size())
            break;
        s->setTransform(savedTransforms[k++]);
    }
    // Redo appends, so entries left here would be matched to the wrong apply next time.
    savedTransforms.clear();
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}
