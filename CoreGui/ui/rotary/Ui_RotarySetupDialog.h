/*
 * Holds the set-up dialog's widget and layout pointers, all null until setupUi runs, which has to
 * come before retranslateUi. They point into the Qt object tree, so they dangle once the dialog is
 * destroyed and must not be deleted through this class.
 */
#pragma once
// The gantry rotary set-up dialog's widget tree; built and owned by RotarySetupDialog.

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class Ui_RotarySetupDialog
{
public:
    QVBoxLayout *verticalLayout_4 = nullptr;
    QGroupBox *gbRotaryType = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QRadioButton *rbChuckRotary = nullptr;
    QRadioButton *rbRollerRotary = nullptr;
    QCheckBox *cbEnableRotary = nullptr;
    QCheckBox *cbMirrorOutput = nullptr;
    QLabel *lblRotaryImage = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QGroupBox *gbRotaryAxis = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QRadioButton *rb_AxisY = nullptr;
    QRadioButton *rb_AxisZ = nullptr;
    QRadioButton *rb_AxisAU = nullptr;
    QRadioButton *rb_AxisBV = nullptr;
    QLabel *lblCustomAxis = nullptr;
    QPushButton *pbTest = nullptr;
    // Nested in horizontalLayout_2; the dialog's own top-level layout is verticalLayout_4.
    QGridLayout *gridLayout = nullptr;
    QDoubleSpinBox *sbStepsPerRotation = nullptr;
    QLabel *lblStepsPerRot = nullptr;
    QDoubleSpinBox *sbDiameter = nullptr;
    QLabel *lblDiameter = nullptr;
    QLabel *lblRollerDisclaimer = nullptr;
    // Object diameter for the circumference calculator, separate from sbDiameter, which is the
    // roller or object diameter of the set-up itself.
    QDoubleSpinBox *sbDiameter_2 = nullptr;
    QLabel *lblDiameter_2 = nullptr;
    QDoubleSpinBox *sbCircumference = nullptr;
    QLabel *lblCircumference = nullptr;
    QLabel *lblStatus = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QPushButton *pbReadSettings = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *RotarySetupDialog);
    // Can be repeated after a language change, but it also resets the length suffixes to mm and
    // the status line to its first text.
    void retranslateUi(QDialog *RotarySetupDialog);
};
