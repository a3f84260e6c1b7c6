#pragma once
// The rotary framing window's widget tree; built and owned by RotaryRunner_Frame.

class QDialog;
class QGridLayout;
class QLabel;
class QPushButton;

class Ui_RotaryRunner_Frame
{
public:
    QGridLayout *gridLayout = nullptr;
    QPushButton *pbPrevSlice = nullptr;
    QPushButton *pbNextSlice = nullptr;
    QLabel *lblStatus = nullptr;

    void setupUi(QDialog *RotaryRunner_Frame);
};
