#pragma once
// Sets vertices of paths (positions, control points, smooth flags). Edits of the same
// vertices in the same order made in quick succession merge into one step, as a drag of the
// node-edit tool makes them. The paths are not owned.

#include "document/shapes/PooledLists.h"
#include "document/undo/UndoNode.h"

#include <QList>

#include <cstdint>

class PathShape;

struct VertexEdit
{
    PathVertex vertex;
    int32_t vertexIndex = -1;
    PathShape *path = nullptr; // not owned
};

class UndoEditVerts final : public UndoNode
{
public:
    // The records carry the new values; the command keeps the ones they replace.
    explicit UndoEditVerts(QList<VertexEdit> edits);
    ~UndoEditVerts() override;

    QString name() const override;
    void undo() override;
    void redo() override;
    int32_t typeId() const override { return UndoType::EditVerts; }
    bool mergeWith(UndoNode *previous) override;

private:
    // Undo runs the records backwards, so a vertex listed twice also comes back.
    void swap(bool backwards);

    QList<VertexEdit> edits;

public:
    int64_t timeStamp; // UndoStack::mergeStamp at construction; callers with a clock of their own restamp
};
