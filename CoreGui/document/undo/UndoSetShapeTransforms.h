#pragma once
// Gives each shape a transform of its own, under a step name the caller chooses. Shapes inside
// groups may be listed; their top-level groups are marked changed once each. The shapes are
// not owned.

#include "core/geometry/Matrix2x3.h"
#include "document/undo/UndoNode.h"

#include <QList>
#include <QString>

class Shape;

class UndoSetShapeTransforms final : public UndoNode
{
public:
    // One transform per shape, in the same order; an empty name gives the default one.
    UndoSetShapeTransforms(const QList<Shape *> &shapes, const QList<Matrix2x3> &transforms,
                           const QString &name);

    QString name() const override;
    void undo() override;
    void redo() override;

    void applyTransforms(const QList<Matrix2x3> &list);

    QList<Shape *> shapes; // not owned
    QList<Matrix2x3> newTransforms;
    QList<Matrix2x3> oldTransforms; // at construction
    QString stepName;
};
