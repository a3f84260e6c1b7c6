#include "ui/dialogs/BlockEdit.h"

BlockEdit::BlockEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

BlockEdit::~BlockEdit() = default;

void BlockEdit::focusInEvent(QFocusEvent *event)
{
    if (toPlainText().isEmpty() && !placeholderText().isEmpty())
        setPlainText(placeholderText());
    QPlainTextEdit::focusInEvent(event);
}

void BlockEdit::focusOutEvent(QFocusEvent *event)
{
    // An untouched copy of the default goes back to meaning "the default".
    const QString text = toPlainText();
    if (!text.isEmpty() && text == placeholderText())
        clear();
    QPlainTextEdit::focusOutEvent(event);
}
