#include "document/undo/UndoEditTextShape.h"

#include "core/LaserEvent.h"

UndoEditTextShape::UndoEditTextShape(TextShape *target, const TextShape *edited) : target(target)
{
    oldState.copyFrom(*target);
    newState.copyFrom(*edited);
    redo();
}

QString UndoEditTextShape::name() const
{
    return QStringLiteral("Edit Text Shape");
}

void UndoEditTextShape::undo()
{
    apply(oldState);
}

void UndoEditTextShape::redo()
{
    apply(newState);
}

void UndoEditTextShape::apply(const TextShape &state)
{
    target->copyFrom(state);
    // The copied outline was laid out where the state was made: straight for an editor's
    // copy, which follows no path. The target lays itself out again where it stands and
    // tells its array and layer output.
    target->markChanged();
    target->markContentChanged();
    sendLaserEvent(LaserEventType::SelectionChanged);
    sendLaserEvent(LaserEventType::ShapesChanged);
    sendLaserEvent(LaserEventType::ViewChanged);
}
