#pragma once
// The form of FrameContinuous: two centred lines over an OK button. Owned by the dialog; the
// widgets belong to it.

class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLabel;

class Ui_FrameContinuous
{
public:
    static constexpr int kWidth = 337;
    static constexpr int kHeight = 106;

    void setupUi(QDialog *dialog);

    QGridLayout *gridLayout = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
