#pragma once
// The form of PortraitToLandscapeChooser: the three orientation buttons with the turn
// pictures between them, and OK / Cancel. Owned by the chooser; the widgets belong to it.

class QDialog;
class QDialogButtonBox;
class QLabel;
class QPushButton;

class Ui_PortraitToLandscapeChooser
{
public:
    static constexpr int kWidth = 541;
    static constexpr int kHeight = 234;

    void setupUi(QDialog *dialog);

    QLabel *label_3 = nullptr;
    QLabel *label_spacer = nullptr;
    QPushButton *pbOrig = nullptr;
    QPushButton *pbCCW = nullptr;
    QPushButton *pbCW = nullptr;
    QLabel *lblCCWPicture = nullptr;
    QLabel *lblCWPicture = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
