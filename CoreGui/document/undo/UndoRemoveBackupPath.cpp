/*
 * Detaches a text's stored outline together with its missing-font name and flags, and reattaches
 * them on undo. The constructor must copy these values before redo() clears them on the text. The
 * outline itself is never copied, only handed between text and command.
 */
#include "document/undo/UndoRemoveBackupPath.h"

#include "core/LaserEvent.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"

UndoRemoveBackupPath::UndoRemoveBackupPath(TextShape *text)
    : text(text), backupPath(text->backupPath), backupFont(text->missingFontName),
      backupFontFlags(static_cast<uint32_t>(text->missingFontFlags))
{
    Q_ASSERT(text);
    redo();
}

UndoRemoveBackupPath::~UndoRemoveBackupPath()
{
    // After an undo the text holds the outline again, so deleting it here would leave the text a
    // dangling pointer.
    if (applied)
        delete backupPath;
}

QString UndoRemoveBackupPath::name() const
{
    return QStringLiteral("Convert to Text");
}

void UndoRemoveBackupPath::redo()
{
    text->usesBackupPath = false;
    text->backupPath = nullptr;
    text->missingFontName.clear();
    text->missingFontFlags = 0;
    applied = true;
    changed();
}

void UndoRemoveBackupPath::undo()
{
    text->usesBackupPath = true;
    text->backupPath = backupPath;
    text->missingFontName = backupFont;
    text->missingFontFlags = static_cast<int32_t>(backupFontFlags);
    applied = false;
    changed();
}

void UndoRemoveBackupPath::changed()
{
    text->markChanged();
    text->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}
