#pragma once
// The form of InitialDeviceDialog: the message and the three ways on. Owned by the dialog.

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

class Ui_InitialDeviceDialog
{
public:
    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

    QVBoxLayout *verticalLayout = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *pbGoBack = nullptr;
    QPushButton *pbNoDevice = nullptr;
    QPushButton *pbQuit = nullptr;
};
