#pragma once
// The form of ChecklistEditDialog: a group box with the hint and the text field, then OK /
// Cancel. Owned by the dialog; the widgets belong to it.

class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;

class Ui_ChecklistEditDialog
{
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void setupUi(QDialog *dialog);

    QGroupBox *groupBox = nullptr;
    QLabel *label = nullptr;
    QPlainTextEdit *teChecklist = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
