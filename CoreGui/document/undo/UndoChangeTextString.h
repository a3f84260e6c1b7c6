#pragma once
// Sets the string of a text shape ("Edit Text"). The text belongs to the document. A following
// deletion of the same text absorbs the edit when it left the text blank (merge type 6).

#include "document/undo/UndoNode.h"

#include <QString>

class TextShape;

class UndoChangeTextString final : public UndoNode
{
public:
    UndoChangeTextString(TextShape *text, const QString &string);

    QString name() const override;
    void undo() override;
    void redo() override;
    int32_t typeId() const override { return UndoType::ChangeTextString; }

    TextShape *text = nullptr; // not owned
    QString oldString;
    QString newString;

private:
    void apply(const QString &string);
};
