#pragma once
// A line edit that checks its text with a rule its owner installs and reports the verdict with
// the reason: typed, editing finished or set by the program. Lives as a child of its form.

#include <QLineEdit>

#include <functional>

class KFLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum Event { TextEdited = 0, EditingDone = 1, TextSet = 2 };
    Q_ENUM(Event)

    using Validator = std::function<bool(const QString &)>;

    // With a parent, the parent takes focus by tab and by click, so leaving the field for it
    // ends the editing.
    explicit KFLineEdit(QWidget *parent = nullptr);

    // Installs or replaces the rule; an empty one silences the field.
    void setValidator(Validator validator);
    // Sets the text from the program and reports the verdict; the text already shown reports
    // nothing.
    void setTextValidated(const QString &text);

signals:
    void lineEditChanged(bool valid, KFLineEdit::Event event);

public slots:
    void onTextEdited(const QString &text);
    void onEditingDone();

private:
    Validator m_validator;
};
