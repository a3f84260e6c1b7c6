#pragma once
// The form of GetTargetFilenameDialog: the label and line edit in one row, the overwrite box,
// a spacer and OK / Cancel. Owned by the dialog; the widgets belong to it.

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

class Ui_GetTargetFilenameDialog
{
public:
    static constexpr int kWidth = 267;
    static constexpr int kHeight = 119;

    void setupUi(QDialog *dialog);

    QLabel *lblLabel = nullptr;
    QLineEdit *leEdit = nullptr;
    QCheckBox *defaultOverwrite = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
