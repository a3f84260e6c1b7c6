#pragma once
// The form of DeviceSettingsDialog_Galvo: the galvo and basic settings, the ports and laser
// page (its two groups filled by the laser source and I/O port code) and the simulation
// values, with the object names, ranges and texts the dialog's logic reads and sets. Owned by
// the dialog, which deletes it; the widgets belong to the dialog's tree.

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

class Ui_DeviceSettingsDialog_Galvo
{
public:
    static constexpr int kWidth = 868;
    static constexpr int kHeight = 712;

    void setupUi(QDialog *dialog);

    QTabWidget *twTabs = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // "Galvo and Basic Settings"
    QWidget *tpBasicSettings = nullptr;
    QGroupBox *grpLayout = nullptr;
    QLabel *lblPageWidth = nullptr;
    QDoubleSpinBox *sbPageWidth = nullptr;
    QPushButton *pbCalibrateField = nullptr;
    QLabel *lblPageHeight = nullptr;
    QDoubleSpinBox *sbPageHeight = nullptr;
    QDoubleSpinBox *sbOffsetX = nullptr;
    QDoubleSpinBox *sbOffsetY = nullptr;
    QDoubleSpinBox *sbRotAngle = nullptr;
    QGroupBox *grpUnitAndGrids = nullptr;
    QRadioButton *rbMmSec = nullptr;
    QRadioButton *rbMmMin = nullptr;
    QRadioButton *rbInSec = nullptr;
    QRadioButton *rbInMin = nullptr;
    QRadioButton *rbMixedUnitsSec = nullptr;
    QRadioButton *rbMixedUnitsMin = nullptr;
    QGroupBox *groupBox = nullptr;
    QDoubleSpinBox *sbPointerOffsetX = nullptr;
    QDoubleSpinBox *sbPointerOffsetY = nullptr;
    QDoubleSpinBox *sbPointerScaleX = nullptr;
    QDoubleSpinBox *sbPointerScaleY = nullptr;
    QDoubleSpinBox *sbPointerRestX = nullptr;
    QDoubleSpinBox *sbPointerRestY = nullptr;

    QGroupBox *grpControllerStacks = nullptr;
    QPushButton *pbLoadCorFile = nullptr;
    QPushButton *pbClearCorFile = nullptr;
    QLineEdit *leCorFilePath = nullptr;
    QGroupBox *gbGalvo1 = nullptr;
    QCheckBox *cbGalvo1IsX = nullptr;
    QCheckBox *cbG1_Reverse = nullptr;
    QLabel *lblG1_Scale = nullptr;
    QDoubleSpinBox *sbG1_Scale = nullptr;
    QPushButton *pbCalibrateG1 = nullptr;
    QLabel *lblG1_Bulge = nullptr;
    QDoubleSpinBox *sbG1_Bulge = nullptr;
    QLabel *lblG1_Skew = nullptr;
    QDoubleSpinBox *sbG1_Skew = nullptr;
    QLabel *lblG1_Trapezoid = nullptr;
    QDoubleSpinBox *sbG1_Trapezoid = nullptr;
    QGroupBox *gbGalvo2 = nullptr;
    QCheckBox *cbGalvo2IsX = nullptr;
    QCheckBox *cbG2_Reverse = nullptr;
    QLabel *lblG2_Scale = nullptr;
    QDoubleSpinBox *sbG2_Scale = nullptr;
    QPushButton *pbCalibrateG2 = nullptr;
    QLabel *lblG2_Bulge = nullptr;
    QDoubleSpinBox *sbG2_Bulge = nullptr;
    QLabel *lblG2_Skew = nullptr;
    QDoubleSpinBox *sbG2_Skew = nullptr;
    QLabel *lblG2_Trapezoid = nullptr;
    QDoubleSpinBox *sbG2_Trapezoid = nullptr;

    QGroupBox *groupBox_5 = nullptr;
    QSpinBox *sbFrameSpeed = nullptr;
    QSpinBox *sbMaxSpeed = nullptr;
    QSpinBox *sbJumpSpeed = nullptr;
    QSpinBox *sbMinJumpDelay = nullptr;
    QSpinBox *sbMaxJumpDelay = nullptr;
    QDoubleSpinBox *sbJumpDistLimit = nullptr;
    QGroupBox *groupBox2 = nullptr;
    QSpinBox *sbLaserOnTC = nullptr;
    QSpinBox *sbLaserOffTC = nullptr;
    QSpinBox *sbEndTC = nullptr;
    QSpinBox *sbPolygonTC = nullptr;
    QGroupBox *groupBox_7 = nullptr;
    QCheckBox *cbJobFinishedSound = nullptr;
    QCheckBox *cbRequireFraming = nullptr;
    QCheckBox *cbChecklist = nullptr;
    QPushButton *pbEditChecklist = nullptr;
    QCheckBox *cbSaveRotaryConfig = nullptr;

    // "Ports and Laser Settings": the groups the I/O port and laser source code fill.
    QWidget *tbPortAndLaserSettings = nullptr;
    QGroupBox *groupBox_6 = nullptr;
    QGroupBox *groupBox_4 = nullptr;

    // "IO Ports": the live input strip, then per line a combo ("None", "0" ... "15") and a
    // level button ("High" checked, "Low" not).
    static constexpr int kPortItems = 17;
    QLabel *lblPortsDebug = nullptr;
    QLabel *lblReadyPort = nullptr;
    QComboBox *cbReadyPort = nullptr;
    QPushButton *pbReadyHiLo = nullptr;
    QLabel *lblBusyPort = nullptr;
    QComboBox *cbBusyPort = nullptr;
    QPushButton *pbBusyHiLo = nullptr;
    QLabel *lblRedLightPort = nullptr;
    QComboBox *cbRedLightPort = nullptr;
    QPushButton *pbRedLightHiLo = nullptr;
    QCheckBox *cbRedLightAlways = nullptr;
    QCheckBox *cbRedLightBlanking = nullptr;
    QLabel *lblRedLightBlanking = nullptr;
    QSpinBox *sbRedLightDelay = nullptr;
    QLabel *lblStartFramePort = nullptr;
    QComboBox *cbStartFramePort = nullptr;
    QPushButton *pbStartFrameHiLo = nullptr;
    QLabel *lblStartMarkPort = nullptr;
    QComboBox *cbStartMarkPort = nullptr;
    QPushButton *pbStartMarkHiLo = nullptr;
    QCheckBox *cbStartMarkPulseMode = nullptr;
    QLabel *lblStopMarkPort = nullptr;
    QComboBox *cbStopMarkPort = nullptr;
    QPushButton *pbStopMarkHiLo = nullptr;
    QLabel *lblDoneMarkPort = nullptr;
    QComboBox *cbDoneMarkPort = nullptr;
    QPushButton *pbDoneMarkHiLo = nullptr;
    QLabel *lblDoneMarkDuration = nullptr;
    QSpinBox *sbDoneMarkDuration = nullptr;
    QLabel *lblDoorProtectPort = nullptr;
    QComboBox *cbDoorProtectPort = nullptr;
    QPushButton *pbDoorProtectHiLo = nullptr;
    QLabel *lblChooseLaser2 = nullptr;
    QComboBox *cbChooseLaser2Port = nullptr;
    QPushButton *pbChooseLaser2HiLo = nullptr;
    QLabel *lblFocusLight = nullptr;
    QComboBox *cbFocusLightPort = nullptr;
    QPushButton *pbFocusLightHiLo = nullptr;

    // "Laser Source Configuration": a check box's text is its row's label.
    QLabel *lblLaserType = nullptr;
    QComboBox *cbLaserType = nullptr;
    QLabel *lblFiberType = nullptr;
    QComboBox *cbFiberType = nullptr;
    QCheckBox *cbEnableQPulseWidth = nullptr;
    QCheckBox *cbEnableOnDemand = nullptr;
    QLabel *lblOpenMODelay = nullptr;
    QDoubleSpinBox *sbOpenMODelay = nullptr;
    QCheckBox *cbEnablePWM = nullptr;
    QLabel *lblMaxFreq = nullptr;
    QDoubleSpinBox *sbMaxFreq = nullptr;
    QLabel *lblMinFreq = nullptr;
    QDoubleSpinBox *sbMinFreq = nullptr;
    QCheckBox *cbEnableAnalogOut = nullptr;
    QCheckBox *cbEnableTickle = nullptr;
    QLabel *lblTicklePulse = nullptr;
    QDoubleSpinBox *sbTicklePulse = nullptr;
    QLabel *lblTickleFreq = nullptr;
    QDoubleSpinBox *sbTickleFreq = nullptr;
    QCheckBox *cbEnableFPK = nullptr;
    QLabel *lblFPKStart = nullptr;
    QDoubleSpinBox *sbFPKStart = nullptr;
    QLabel *lblFPKIncrement = nullptr;
    QDoubleSpinBox *sbFPKIncrement = nullptr;
    QLabel *lblUVMinPulse = nullptr;
    QDoubleSpinBox *sbUVMinPulse = nullptr;
    QLabel *lblUVMaxPulse = nullptr;
    QDoubleSpinBox *sbUVMaxPulse = nullptr;
    QLabel *lblSPISimmer = nullptr;
    QDoubleSpinBox *sbSPISimmer = nullptr;

    // "Additional Settings"
    QWidget *tpSimulation = nullptr;
    QGroupBox *groupBox_3 = nullptr;
    QLabel *lblSimulationInfoTop = nullptr;
    QLabel *lblSimulationInfoBottom = nullptr;
    QDoubleSpinBox *sbMaxSpeedX = nullptr;
    QDoubleSpinBox *sbMaxSpeedY = nullptr;
    QDoubleSpinBox *sbAccelX = nullptr;
    QDoubleSpinBox *sbAccelY = nullptr;
    QDoubleSpinBox *sbScanAccelX = nullptr;
    QDoubleSpinBox *sbScanAccelY = nullptr;
    QDoubleSpinBox *sbRapidSpeed = nullptr;
    QDoubleSpinBox *sbCornerTolerance = nullptr;
    QDoubleSpinBox *sbCornerSpeed = nullptr;
    QDoubleSpinBox *sbCutSpeedScale = nullptr;
    QDoubleSpinBox *sbGlobalSpeedScale = nullptr;
    QPushButton *pbReadSimParams = nullptr;
};
