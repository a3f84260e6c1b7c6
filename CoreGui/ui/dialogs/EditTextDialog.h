#pragma once
// The text editor of one text shape: the string in a multi-line box above the text options
// bar of its own (without the variable-text controls). It edits the shape live and keeps a
// backup of the state it was opened on; its close handler in the main window turns the edit
// into one undo step, or puts the backup back. Parented to the main window, shown as its
// modeless dialog; the shape belongs to the document. GUI thread.

#include "document/shapes/TextShape.h"

#include <QDialog>

class QDialogButtonBox;
class QPlainTextEdit;
class QTextOptions;

class EditTextDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EditTextDialog(QWidget *parent);

    // The text to edit; its state now becomes the backup.
    void setShape(TextShape *shape);
    TextShape *shape() const { return m_shape; }
    const TextShape &backup() const { return m_backup; }

    QPlainTextEdit *textEdit = nullptr;
    QTextOptions *textOptions = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

private:
    void textEdited();

    TextShape *m_shape = nullptr; // the document's
    TextShape m_backup;           // outside any list
};
