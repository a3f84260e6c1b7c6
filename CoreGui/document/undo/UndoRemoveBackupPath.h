#pragma once
// Drops the outline a text kept from a font that was missing when its project was read, so
// that the text is drawn from its font again. Owns that outline while applied.

#include "document/undo/UndoNode.h"

#include <QString>

#include <cstdint>

class PathShape;
class TextShape;

class UndoRemoveBackupPath final : public UndoNode
{
public:
    explicit UndoRemoveBackupPath(TextShape *text);
    ~UndoRemoveBackupPath() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    void changed();

    TextShape *text; // not owned
    PathShape *backupPath;
    QString backupFont;
    uint32_t backupFontFlags;
    // Ownership follows this rather than the text's pointer: a text that was handed a new
    // backup meanwhile must not make the outline look owned by nobody, or by two.
    bool applied = false;
};
