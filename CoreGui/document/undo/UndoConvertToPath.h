#pragma once
// Replaces a top-level shape of the current document by path shapes that trace its outline,
// one per connected run, in its place in the draw order and the selection. Owns the shape
// while applied and the paths while undone.

#include "document/undo/UndoNode.h"

#include <QList>

#include <cstdint>

class ArrayShape;
class CutSetting;
class Shape;

class UndoConvertToPath final : public UndoNode
{
public:
    // shape: a top-level shape of the current document with an outline (not a group or array).
    explicit UndoConvertToPath(Shape *shape);
    ~UndoConvertToPath() override;

    QString name() const override;
    void undo() override;
    void redo() override;

    // The paths that take the shape's place (the fillet tool goes on with a single one).
    const QList<Shape *> &newPaths() const { return paths; }

private:
    void buildPaths();

    Shape *insertAfter = nullptr; // not owned
    Shape *converted;
    QList<CutSetting *> cutSettings; // not owned
    Shape *followedPath = nullptr; // not owned; what the converted text runs along
    Shape *dependent = nullptr;    // not owned
    ArrayShape *array = nullptr;   // not owned
    QList<Shape *> paths;
    bool ownsConverted = false;
    bool ownsPaths = false;
    int32_t selectionIndex = -1;
};
