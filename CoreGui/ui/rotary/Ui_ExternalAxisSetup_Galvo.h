/*
 * Gives the dialog's code direct access to its widgets through plain pointers, which are null
 * until setupUi() fills them.
 */
#pragma once
// The external axis set-up dialog's widget tree; built and owned by ExternalAxisSetup_Galvo.

class QButtonGroup;
// Forward declarations are enough for pointers and keep the Qt widget headers out of the files
// that include this one.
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
class QSpacerItem;
class QSpinBox;

// There is no destructor because nothing is deleted here: the dialog owns the widgets as their Qt
// parent. Member names match the object names used for connecting slots, so both must change
// together.
class Ui_ExternalAxisSetup_Galvo
{
public:
    QGridLayout *gridLayout = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *label_4 = nullptr;
    QRadioButton *rbMotor1 = nullptr;
    QRadioButton *rbMotor2 = nullptr;
    // Keeps the motor choice independent of the axis type choice.
    QButtonGroup *btnGrpMotors = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *label = nullptr;
    QRadioButton *rbRotating = nullptr;
    QRadioButton *rbLinear = nullptr;
    QButtonGroup *btnGrpAxisType = nullptr;
    QGroupBox *groupBox = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QCheckBox *cbReverseAxis = nullptr;
    QLabel *lblStepsPerUnit = nullptr;
    QDoubleSpinBox *sbStepsPerUnit = nullptr;
    QLabel *lblMinSpeed = nullptr;
    QSpinBox *sbMinSpeed = nullptr;
    QLabel *lblMinSpeedUnit = nullptr;
    QLabel *lblMaxSpeed = nullptr;
    QSpinBox *sbMaxSpeed = nullptr;
    QLabel *lblMaxSpeedUnit = nullptr;
    QLabel *lblAccelTime = nullptr;
    QSpinBox *sbAccelTime = nullptr;
    QLabel *lblAccelTimeUnit = nullptr;
    QCheckBox *cbReturnToStart = nullptr;
    // Caption of sbReturnSpeed, not of a second minimum speed.
    QLabel *lblMinSpeed_2 = nullptr;
    QSpinBox *sbReturnSpeed = nullptr;
    QLabel *lblMinSpeedUnit_2 = nullptr;
    QPushButton *pbTest = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QCheckBox *cbHomeAxis = nullptr;
    QLabel *label_2 = nullptr;
    QSpinBox *sbHomeSpeed = nullptr;
    QLabel *lblHomeSpeedUnits = nullptr;
    QLabel *label_3 = nullptr;
    QSpinBox *sbHomeTimeout = nullptr;
    QLabel *lblHomeTimeUnits = nullptr;
    QSpacerItem *verticalSpacer = nullptr;
    QSpacerItem *verticalSpacer_2 = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // Call once, before the members are used.
    void setupUi(QDialog *ExternalAxisSetup_Galvo);
    // Can be repeated to refresh the texts.
    void retranslateUi(QDialog *ExternalAxisSetup_Galvo);
};
