/*
 * Holds pointers to the form's widgets and layouts, null until setupUi fills them, so that the
 * dialog code can reach the controls directly. setupUi runs once per dialog; retranslateUi relies
 * on its pointers and can be repeated.
 */
#pragma once
// The galvo rotary set-up dialog's widget tree; built and owned by RotarySetupDialog_Galvo.

class QCheckBox;
// Forward declarations are enough for pointer members and keep the Qt widget headers out of the
// files that include this one.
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

// Has no destructor: the widgets belong to their Qt parents, so these pointers dangle once the
// dialog's children are gone.
class Ui_RotarySetupDialog_Galvo
{
public:
    QVBoxLayout *verticalLayout_4 = nullptr;
    QGroupBox *gbRotaryType = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QRadioButton *rbChuckRotary = nullptr;
    QRadioButton *rbRollerRotary = nullptr;
    QCheckBox *cbEnableRotary = nullptr;
    QCheckBox *cbReverseDirection = nullptr;
    QCheckBox *cbReturnToStart = nullptr;
    QLabel *lblRotaryImage = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QGroupBox *groupBox = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QDoubleSpinBox *sbSplitSize = nullptr;
    QLabel *lblSplitSize = nullptr;
    QDoubleSpinBox *sbOverlap = nullptr;
    QLabel *lblOverlap = nullptr;
    QGroupBox *gbRotaryAxis = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QRadioButton *rb_AxisX = nullptr;
    QRadioButton *rb_AxisY = nullptr;
    QLabel *lblAxisIcon = nullptr;
    QPushButton *pbTest = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label_2 = nullptr;
    QDoubleSpinBox *sbStepsPerRotation = nullptr;
    QLabel *lblStepsPerRot = nullptr;
    // The diameter for the rotary itself; sbDiameter_2 and sbCircumference describe the object and
    // serve as a calculator with a roller.
    QDoubleSpinBox *sbDiameter = nullptr;
    QLabel *lblDiameter = nullptr;
    QLabel *lblRollerDisclaimer = nullptr;
    QDoubleSpinBox *sbDiameter_2 = nullptr;
    QLabel *lblDiameter_2 = nullptr;
    QDoubleSpinBox *sbCircumference = nullptr;
    QLabel *lblCircumference = nullptr;
    QLabel *label = nullptr;
    QDoubleSpinBox *sbMinSpeed = nullptr;
    // Captions the minimum speed; the labels numbered 3 to 5 caption the fields declared just
    // before them.
    QLabel *lblStepsPerRot_2 = nullptr;
    QDoubleSpinBox *sbMaxSpeed = nullptr;
    QLabel *lblStepsPerRot_3 = nullptr;
    QDoubleSpinBox *sbAccelTime = nullptr;
    QLabel *lblStepsPerRot_4 = nullptr;
    QDoubleSpinBox *sbReturnSpeed = nullptr;
    QLabel *lblStepsPerRot_5 = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // Ends by calling retranslateUi, so callers need not do so after building.
    void setupUi(QDialog *RotarySetupDialog_Galvo);
    void retranslateUi(QDialog *RotarySetupDialog_Galvo);
};
