#pragma once
// The form of CalibrateSingleAxisDialog: the title over a line, the requested, measured,
// current and adjusted values in a grid, then OK / Cancel. Owned by the dialog; the widgets
// belong to it.

class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;

class Ui_CalibrateSingleAxisDialog
{
public:
    static constexpr int kWidth = 273;
    static constexpr int kHeight = 173;

    void setupUi(QDialog *dialog);

    QLabel *lblTitle = nullptr;
    QFrame *line = nullptr;
    QLabel *label = nullptr;
    QDoubleSpinBox *sbRequested = nullptr;
    QLabel *label_2 = nullptr;
    QDoubleSpinBox *sbMeasured = nullptr;
    QLabel *label_3 = nullptr;
    QDoubleSpinBox *sbCurrent = nullptr;
    QLabel *label_4 = nullptr;
    QDoubleSpinBox *sbAdjusted = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
