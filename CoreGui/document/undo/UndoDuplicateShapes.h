#pragma once
// Duplicates shapes in place and selects the copies; undo selects the duplicated shapes again.

#include "document/undo/UndoCopiedShapes.h"

#include <QList>

class Shape;

class UndoDuplicateShapes final : public UndoCopiedShapes
{
public:
    explicit UndoDuplicateShapes(const QList<Shape *> &shapes);

    QString name() const override;
    void undo() override;
    void redo() override;

    QList<Shape *> duplicatedShapes; // not owned
};
