#include "document/undo/UndoEditPrims.h"

#include "core/LaserEvent.h"
#include "document/shapes/PathShape.h"

#include <utility>

UndoEditPrims::UndoEditPrims(QList<PrimEdit> edits) : edits(std::move(edits))
{
    swap(false);
}

UndoEditPrims::~UndoEditPrims() = default;

QString UndoEditPrims::name() const
{
    return QStringLiteral("Edit Prims");
}

void UndoEditPrims::undo()
{
    swap(true);
}

void UndoEditPrims::redo()
{
    swap(false);
}

void UndoEditPrims::swap(bool backwards)
{
    const qsizetype count = edits.size();
    for (qsizetype k = 0; k < count; ++k) {
        PrimEdit &e = edits[backwards ? count - 1 - k : k];
        Q_ASSERT(e.path && e.primIndex >= 0 && e.primIndex < e.path->primCount());
        std::swap(e.prim, e.path->prims[e.primIndex]);
        e.path->markChanged();
    }
    sendLaserEvent(LaserEventType::GeometryChanged);
}
