/*
 * Runs the installed rule on each kind of change and emits its verdict; with no rule nothing is
 * emitted.
 */
#include "ui/widgets/KFLineEdit.h"

#include <utility>

KFLineEdit::KFLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    if (parent)
        parent->setFocusPolicy(Qt::StrongFocus);
    // textEdited comes from the user's edits only, so setText in setTextValidated does not report
    // a second time.
    connect(this, &QLineEdit::textEdited, this, &KFLineEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &KFLineEdit::onEditingDone);
}

void KFLineEdit::setValidator(Validator validator)
{
    m_validator = std::move(validator);
}

void KFLineEdit::setTextValidated(const QString &text)
{
    if (text == this->text())
        return;
    setText(text);
    // Checks the text the field holds, which a length limit may have shortened.
    if (m_validator)
        emit lineEditChanged(m_validator(this->text()), TextSet);
}

void KFLineEdit::onTextEdited(const QString &text)
{
    if (m_validator)
        emit lineEditChanged(m_validator(text), TextEdited);
}

void KFLineEdit::onEditingDone()
{
    if (m_validator)
        emit lineEditChanged(m_validator(text()), EditingDone);
}
