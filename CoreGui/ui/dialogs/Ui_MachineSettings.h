#pragma once
// The form of MachineSettings: the property tree, the status line, the two rows of buttons
// and OK / Cancel. Owned by the dialog; the widgets belong to it.

class PropertyTreeEditor;
class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class Ui_MachineSettings
{
public:
    static constexpr int kWidth = 485;
    static constexpr int kHeight = 605;

    void setupUi(QDialog *dialog);

    QVBoxLayout *verticalLayout = nullptr;
    PropertyTreeEditor *widget = nullptr;
    QLabel *lblStatus = nullptr;
    QGridLayout *gridLayout = nullptr;
    QPushButton *pbSave = nullptr;
    QPushButton *pbCalibrate = nullptr;
    QPushButton *pbRead = nullptr;
    QPushButton *pbLoad = nullptr;
    QPushButton *pbLoadBackup = nullptr;
    QPushButton *pbWrite = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
