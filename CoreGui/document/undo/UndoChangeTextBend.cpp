/*
 * Sets a text's bend flag and handle together and restores both on undo. The constructor saves the
 * old pair and applies the new one, and all changes pass through apply(), which marks the text
 * before sending the geometry events.
 */
#include "document/undo/UndoChangeTextBend.h"

#include "core/LaserEvent.h"
#include "document/shapes/TextShape.h"

UndoChangeTextBend::UndoChangeTextBend(TextShape *text, bool bend, Point2 bendVector)
    : text(text), oldBend(text->bend), oldBendVector(text->bendHandle), newBend(bend),
      newBendVector(bendVector)
{
    redo();
}

QString UndoChangeTextBend::name() const
{
    return newBend ? QStringLiteral("Set text bend") : QStringLiteral("Clear text bend");
}

void UndoChangeTextBend::undo()
{
    apply(oldBend, oldBendVector);
}

void UndoChangeTextBend::redo()
{
    apply(newBend, newBendVector);
}

void UndoChangeTextBend::apply(bool bend, Point2 vector)
{
    // Layout derives bendActive again; both start equal so nothing reads a stale one first.
    text->bend = bend;
    text->bendActive = bend;
    text->bendHandle = vector;
    text->markChanged();
    text->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

// Flag and handle are taken over as a pair. If straight text is bent and its handle is then moved
// twice, the merged command still starts from the straight state, so one undo straightens it.
bool UndoChangeTextBend::mergeWith(UndoNode *previous)
{
    if (!previous || previous->typeId() != UndoType::ChangeTextBend)
        return false;
    auto *earlier = static_cast<UndoChangeTextBend *>(previous);
    if (earlier->text != text)
        return false;
    oldBend = earlier->oldBend;
    oldBendVector = earlier->oldBendVector;
    return true;
}
