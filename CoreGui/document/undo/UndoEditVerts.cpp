#include "document/undo/UndoEditVerts.h"

#include "core/LaserEvent.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoStack.h"

#include <utility>

UndoEditVerts::UndoEditVerts(QList<VertexEdit> edits)
    : edits(std::move(edits)), timeStamp(UndoStack::mergeStamp())
{
    swap(false);
}

UndoEditVerts::~UndoEditVerts() = default;

QString UndoEditVerts::name() const
{
    return QStringLiteral("Edit Vertices");
}

void UndoEditVerts::undo()
{
    swap(true);
}

void UndoEditVerts::redo()
{
    swap(false);
}

void UndoEditVerts::swap(bool backwards)
{
    const qsizetype count = edits.size();
    for (qsizetype k = 0; k < count; ++k) {
        VertexEdit &e = edits[backwards ? count - 1 - k : k];
        Q_ASSERT(e.path && e.vertexIndex >= 0 && e.vertexIndex < e.path->vertCount());
        std::swap(e.vertex, e.path->verts[e.vertexIndex]);
        e.path->markChanged();
    }
    sendLaserEvent(LaserEventType::GeometryChanged);
}

bool UndoEditVerts::mergeWith(UndoNode *previous)
{
    if (!previous || previous->typeId() != UndoType::EditVerts)
        return false;
    auto *earlier = static_cast<UndoEditVerts *>(previous);
    if (!UndoStack::stampsMerge(earlier->timeStamp, timeStamp) || earlier->edits.size() != edits.size())
        return false;
    for (qsizetype i = 0; i < edits.size(); ++i) {
        const VertexEdit &a = edits.at(i);
        const VertexEdit &b = earlier->edits.at(i);
        if (a.path != b.path || a.vertexIndex != b.vertexIndex)
            return false;
    }
    // The earlier records hold the values from before the whole drag.
    edits = earlier->edits;
    return true;
}
