#pragma once
// The form of TaperWarpDialog: which side is the object's top, its two diameters and its
// length with their units, the correction read-out, the picture and OK / Cancel. Owned by the
// dialog; the widgets belong to it.

class QComboBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;

class Ui_TaperWarpDialog
{
public:
    static constexpr int kWidth = 465;
    static constexpr int kHeight = 247;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

    QGridLayout *gridLayout = nullptr;
    QLabel *label_7 = nullptr;
    QComboBox *cbOrientation = nullptr;
    QLabel *label_5 = nullptr;
    QLabel *label = nullptr;
    QDoubleSpinBox *sbTopDiam = nullptr;
    QLabel *lblTopUnit = nullptr;
    QLabel *lblImage = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *label_3 = nullptr;
    QDoubleSpinBox *sbLength = nullptr;
    QLabel *lblLengthUnit = nullptr;
    QLabel *label_2 = nullptr;
    QDoubleSpinBox *sbBotDiam = nullptr;
    QLabel *lblBotUnit = nullptr;
    QLabel *lblCorrection = nullptr;
    QLabel *label_4 = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
