#pragma once
// Sets primitives of paths (kind and both vertex indices). The paths are not owned.

#include "document/shapes/PooledLists.h"
#include "document/undo/UndoNode.h"

#include <QList>

#include <cstdint>

class PathShape;

struct PrimEdit
{
    PathPrimitive prim;
    int32_t primIndex = -1;
    PathShape *path = nullptr; // not owned
};

class UndoEditPrims final : public UndoNode
{
public:
    // The records carry the new values; the command keeps the ones they replace.
    explicit UndoEditPrims(QList<PrimEdit> edits);
    ~UndoEditPrims() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    // Undo runs the records backwards, so a vertex listed twice also comes back.
    void swap(bool backwards);

    QList<PrimEdit> edits;
};
