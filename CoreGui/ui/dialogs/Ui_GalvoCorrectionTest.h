#pragma once
// The form of GalvoCorrectionTest: the preview on the left, the field, size and the two axes'
// scale, bulge, trapezoid and skew boxes in a grid on the right, OK / Cancel below. Owned by
// the dialog; the widgets belong to it.

class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;

class Ui_GalvoCorrectionTest
{
public:
    static constexpr int kWidth = 739;
    static constexpr int kHeight = 526;

    void setupUi(QDialog *dialog);

    QLabel *lblImage = nullptr;
    QDoubleSpinBox *sbField = nullptr;
    QDoubleSpinBox *sbSize = nullptr;
    QDoubleSpinBox *sbXScale = nullptr;
    QDoubleSpinBox *sbXBulge = nullptr;
    QDoubleSpinBox *sbXTrap = nullptr;
    QDoubleSpinBox *sbXSkew = nullptr;
    QFrame *line = nullptr;
    QDoubleSpinBox *sbYScale = nullptr;
    QDoubleSpinBox *sbYBulge = nullptr;
    QDoubleSpinBox *sbYTrap = nullptr;
    QDoubleSpinBox *sbYSkew = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
