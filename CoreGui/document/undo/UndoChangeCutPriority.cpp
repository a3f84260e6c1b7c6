#include "document/undo/UndoChangeCutPriority.h"

#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"

UndoChangeCutPriority::UndoChangeCutPriority(CutSetting *layer, int32_t newPriority)
    : layer(layer), oldPriority(layer->priority), newPriority(newPriority)
{
    // The layer list numbers every layer it shows from 0 before any row can be moved; an unused
    // layer's -1 inside the range would push the unused layers to -2.
    Q_ASSERT(oldPriority >= 0);
    redo();
}

QString UndoChangeCutPriority::name() const
{
    return QStringLiteral("Change cut priority");
}

void UndoChangeCutPriority::shiftPriorities(int32_t low, int32_t high, bool up)
{
    const int32_t step = up ? 1 : -1;
    for (bool image : {false, true}) {
        for (CutSetting *s : cutLayerList(image)) {
            if (s->priority >= low && s->priority <= high)
                s->priority += step;
        }
    }
}

void UndoChangeCutPriority::redo()
{
    // The moved layer lies inside the range and shifts with the others before it is placed.
    if (oldPriority < newPriority)
        shiftPriorities(oldPriority, newPriority, false);
    else if (newPriority < oldPriority)
        shiftPriorities(newPriority, oldPriority, true);
    layer->priority = newPriority;
    notify();
}

void UndoChangeCutPriority::undo()
{
    if (oldPriority < newPriority)
        shiftPriorities(oldPriority, newPriority, true);
    else if (newPriority < oldPriority)
        shiftPriorities(newPriority, oldPriority, false);
    layer->priority = oldPriority;
    notify();
}

void UndoChangeCutPriority::notify()
{
    sendLaserEvent(LaserEventType::ShapesChanged);
    sendLaserEvent(LaserEventType::CutListChanged);
}
