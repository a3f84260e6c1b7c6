#pragma once
// Edits one macro: its button label and the controller text it sends. Opened by the macro list
// editor for Add and Edit, and modally on its own by callers that keep a macro elsewhere; the
// opener reads the result with macro() after acceptance. GUI thread only.

#include <QDialog>

struct DeviceMacro;
class QDialogButtonBox;
class QLineEdit;
class QShowEvent;
class QTextEdit;

class MacroEditDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MacroEditDialog(const DeviceMacro &macro, QWidget *parent = nullptr);

    // Writes the edited values into `macro`: the label without surrounding blanks (an empty
    // field keeps the previous label), the content ending with one line feed.
    void macro(DeviceMacro &macro) const;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void onTextEdited(const QString &text);

private:
    void updateOkButton();

    QLineEdit *labelEdit = nullptr;
    QTextEdit *contentEdit = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
