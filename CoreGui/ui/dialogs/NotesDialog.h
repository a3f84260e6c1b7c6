#pragma once
// The project notes editor: the current document's notes and whether they are shown when the
// project is opened. Built each time it is shown; the document changes only when accepted.

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QPlainTextEdit;

class NotesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NotesDialog(QWidget *parent);

    QPlainTextEdit *textEdit = nullptr;
    QCheckBox *checkBox = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

private slots:
    void on_buttonBox_accepted();
};
