#pragma once
// Adds mirrored copies of shapes beside them: each copy takes its source's transform followed
// by the given reflection. The copies belong to the document while the step is applied and to
// the command while it is undone.

#include "core/geometry/Matrix2x3.h"
#include "document/undo/UndoNode.h"

#include <QList>

class Shape;

class UndoMirrorShapes final : public UndoNode
{
public:
    UndoMirrorShapes(const QList<Shape *> &sources, const Matrix2x3 &mirror);
    ~UndoMirrorShapes() override;

    QString name() const override;
    void undo() override;
    void redo() override;

    QList<Shape *> copies; // in the order of the sources
    bool ownsCopies = false;

private:
    void addCopies();
};
