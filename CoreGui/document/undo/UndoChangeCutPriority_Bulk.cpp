#include "document/undo/UndoChangeCutPriority_Bulk.h"

#include "core/LaserEvent.h"
#include "document/CutSetting.h"

#include <QtGlobal>

UndoChangeCutPriority_Bulk::UndoChangeCutPriority_Bulk(const QList<CutSetting *> &layers,
                                                       const QList<int32_t> &newPriorities)
    : layers(layers), newPriorities(newPriorities)
{
    // The sort builds both lists together.
    Q_ASSERT(newPriorities.size() >= layers.size());
    oldPriorities.reserve(layers.size());
    for (const CutSetting *layer : layers) {
        Q_ASSERT(layer);
        oldPriorities.append(layer->priority);
    }
    redo();
}

QString UndoChangeCutPriority_Bulk::name() const
{
    return QStringLiteral("Sort Layer Order");
}

void UndoChangeCutPriority_Bulk::undo()
{
    apply(oldPriorities);
}

void UndoChangeCutPriority_Bulk::redo()
{
    apply(newPriorities);
}

void UndoChangeCutPriority_Bulk::apply(const QList<int32_t> &priorities)
{
    const qsizetype count = qMin(layers.size(), priorities.size());
    for (qsizetype i = 0; i < count; ++i)
        layers[i]->priority = priorities[i];
    sendLaserEvent(LaserEventType::ShapesChanged);
    sendLaserEvent(LaserEventType::CutListChanged);
}
