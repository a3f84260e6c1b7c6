#pragma once
// The form of RadialArrayDialog: the angle fields, the copy count, the centre, the options and
// OK / Cancel. Owned by the dialog; the widgets belong to it.

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

class Ui_RadialArrayDialog
{
public:
    static constexpr int kWidth = 358;
    static constexpr int kHeight = 252;

    void setupUi(QDialog *dialog);

    QLabel *label = nullptr;
    QDoubleSpinBox *sbStart = nullptr;
    QLabel *label_2 = nullptr;
    QDoubleSpinBox *sbEnd = nullptr;
    QLabel *label_4 = nullptr;
    QSpinBox *sbCopies = nullptr;
    QLabel *label_3 = nullptr;
    QDoubleSpinBox *sbStep = nullptr;
    QLabel *label_5 = nullptr;
    QDoubleSpinBox *sbCenterX = nullptr;
    QDoubleSpinBox *sbCenterY = nullptr;
    QCheckBox *cbUseLastSelected = nullptr;
    QCheckBox *cbRotateObjects = nullptr;
    QCheckBox *cbIncVariableText = nullptr;
    QSpinBox *sbIncrementBy = nullptr;
    QCheckBox *cbGroupResults = nullptr;
    QCheckBox *cbSelectResults = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
