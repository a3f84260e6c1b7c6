/*
 * Swaps a text shape's string between the one it held at construction and the new one. Building
 * the command already makes the edit, by way of redo, so it must not be redone before an undo.
 */
#include "document/undo/UndoChangeTextString.h"

#include "core/LaserEvent.h"
#include "document/shapes/TextShape.h"

UndoChangeTextString::UndoChangeTextString(TextShape *text, const QString &string)
    : text(text), oldString(text->text), newString(string)
{
    redo();
}

QString UndoChangeTextString::name() const
{
    return QStringLiteral("Edit Text");
}

void UndoChangeTextString::undo()
{
    apply(oldString);
}

void UndoChangeTextString::redo()
{
    apply(newString);
}

void UndoChangeTextString::apply(const QString &string)
{
    text->setText(string);
    text->markChanged();
    text->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}
