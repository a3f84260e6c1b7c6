/*
 * Holds the handles through which code reaches the widgets of one form: a fixed default size, one
 * build method and a public pointer per named widget. setupUi is the step that comes first,
 * because each pointer starts out null and reading a setting through it before then would
 * dereference null. Afterwards data moves both ways through the same pointers, values being put
 * into the fields to show a device and read back from them later. The pointers are plain ones, so
 * none of them is reset when its widget is destroyed.
 */
#pragma once
// The form of DeviceSettingsDialog: five tabs of device options with the object names the
// dialog's logic reads and sets, laid out and with their texts, ranges and form defaults.
// Owned by the dialog, which deletes it; the widgets belong to the dialog's tree.

#include <QList>

// Forward declarations are enough for pointer members and keep the widget headers out of each
// includer. Code that calls a method on one of these, or passes it where a QWidget is expected,
// has to include that class's own header first, since the base class is unknown here.
class CornerWidget;
class CustomGCodeConfig;
class KFLineEdit;
class StatusWidget;
class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QWidget;

// Not a QObject, so it has no signals, slots or parent of its own; connections are made on the
// widgets it points to.
class Ui_DeviceSettingsDialog
{
public:
    // Static constants, so the size can be read as Ui_DeviceSettingsDialog::kWidth without an
    // instance.
    static constexpr int kWidth = 703;
    static constexpr int kHeight = 553;

    void setupUi(QDialog *dialog);

    // The tabs scroll inside it: the tallest page is higher than a 768-pixel screen leaves
    // room for, and OK and Cancel below it must stay on the screen.
    QScrollArea *saTabs = nullptr;
    // The tw prefix covers two kinds of widget: this is a tab widget, while twScanOffset further
    // down is a tree.
    QTabWidget *twTabs = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // "Dimensions / Units"
    QWidget *tpDimensions = nullptr;
    QGroupBox *grpLayout = nullptr;
    QLabel *lblPageWidth = nullptr;
    QDoubleSpinBox *sbPageWidth = nullptr;
    QLabel *lblPageHeight = nullptr;
    QDoubleSpinBox *sbPageHeight = nullptr;
    QCheckBox *cbNegativeWorkspace = nullptr;
    QCheckBox *cbMachineCoordinates = nullptr;
    CornerWidget *cwOrigin = nullptr;
    // The number in a groupBox name says nothing about its place: groupBox_2 is on this tab,
    // groupBox_5 on the second, groupBox_4 and groupBox on the third and groupBox_3 on the last.
    QGroupBox *groupBox_2 = nullptr;
    QCheckBox *cbEnableProcessOffset = nullptr;
    QLabel *lblProcessOffsetX = nullptr;
    QDoubleSpinBox *sbProcessOffsetX = nullptr;
    QLabel *lblProcessOffsetY = nullptr;
    QDoubleSpinBox *sbProcessOffsetY = nullptr;
    QLabel *lblZFocus = nullptr;
    QDoubleSpinBox *sbZFocusOffset = nullptr;
    QCheckBox *cbEnableU = nullptr;
    QGroupBox *grpUnitAndGrids = nullptr;
    // Qt makes radio buttons under one parent exclusive by default, so these six act as a single
    // choice as long as they share a parent. Checking one then unchecks the previous one, which
    // emits toggled for both.
    QRadioButton *rbMmSec = nullptr;
    QRadioButton *rbMmMin = nullptr;
    QRadioButton *rbInSec = nullptr;
    QRadioButton *rbInMin = nullptr;
    QRadioButton *rbMixedUnitsSec = nullptr;
    QRadioButton *rbMixedUnitsMin = nullptr;
    QGroupBox *grpZControl = nullptr;
    QCheckBox *cbEnableZ = nullptr;
    QCheckBox *cbNegativeZ = nullptr;
    QCheckBox *cbRelativeZOnly = nullptr;
    QCheckBox *cbOstrelPolar = nullptr;
    QCheckBox *cbOptimizeZMoves = nullptr;

    // "Basic Settings"
    QWidget *tpBasicSettings = nullptr;
    QGroupBox *groupBox_5 = nullptr;
    QLabel *lblTabPulseWidth = nullptr;
    QDoubleSpinBox *sbTabPulseWidth = nullptr;
    QCheckBox *cbChecklist = nullptr;
    QPushButton *pbChecklist = nullptr;
    QCheckBox *cbContinuousFrame = nullptr;
    QCheckBox *cbOverwriteFileByDefault = nullptr;
    QCheckBox *cbSwapXYOutput = nullptr;
    QCheckBox *cbSaveRotaryConfig = nullptr;
    QGroupBox *grpControllerStacks = nullptr;
    // A stacked widget shows one page at a time. Fields on a page that is not current keep their
    // values and can still be read and set.
    QStackedWidget *swControllerStack = nullptr;
    QWidget *pgGCode = nullptr;
    QCheckBox *cbAutoHome = nullptr;
    QCheckBox *cbWhiteSkip = nullptr;
    QDoubleSpinBox *sbWhiteSkip = nullptr;
    QLabel *lblSkipSpeed = nullptr;
    QCheckBox *cbEnableNewGrblJog = nullptr;
    QCheckBox *cbEnableDTR = nullptr;
    QCheckBox *cbEnableLaserFire = nullptr;
    QCheckBox *cbLaserOnWhenFraming = nullptr;
    QDoubleSpinBox *sbFirePower = nullptr;
    QCheckBox *cbEnableBoundsWarning = nullptr;
    QCheckBox *cbEnableGCodeClustering = nullptr;
    QCheckBox *cbFastPause = nullptr;
    QCheckBox *cbUseFinishPosition = nullptr;
    QLabel *lblFinishPosX = nullptr;
    QDoubleSpinBox *sbFinishPosX = nullptr;
    QLabel *lblFinishPosY = nullptr;
    QDoubleSpinBox *sbFinishPosY = nullptr;
    QGroupBox *grpMarlinLaserControl = nullptr;
    QRadioButton *rbM106M107 = nullptr;
    QRadioButton *rbM3M5 = nullptr;
    QRadioButton *rbInlinePower = nullptr;
    QCheckBox *cbPositionQuery = nullptr;
    QGroupBox *grpAirAssist = nullptr;
    // Radio buttons despite the cb prefix, which elsewhere stands on check boxes and on combo
    // boxes such as cbBaudRate. Check the declared type before choosing a signal or a getter.
    QRadioButton *cbAirAssistM7 = nullptr;
    QRadioButton *cbAirAssistM8 = nullptr;
    QFrame *lnSeparator = nullptr;
    QLabel *lblSRange = nullptr;
    // An integer box, unlike most sb fields here: value() and valueChanged carry int, not double.
    QSpinBox *sbSValueMax = nullptr;
    QLabel *lblBaudRate = nullptr;
    QComboBox *cbBaudRate = nullptr;
    QLabel *lblNetworkPort = nullptr;
    QSpinBox *sbNetworkPort = nullptr;
    QLabel *lblToolIndex = nullptr;
    QSpinBox *sbToolIndex = nullptr;
    QLabel *lblTransferMode = nullptr;
    QComboBox *cbTransferMode = nullptr;
    QWidget *pgDSP = nullptr;
    QLabel *lblStartDelay = nullptr;
    QDoubleSpinBox *sbStartDelay = nullptr;
    QLabel *lblStartDelayUnit = nullptr;
    QLabel *lblEndDelay = nullptr;
    QDoubleSpinBox *sbEndDelay = nullptr;
    QLabel *lblEndDelayUnit = nullptr;
    QCheckBox *cbLaser1IsRF = nullptr;
    QCheckBox *cbEnableLaser2 = nullptr;
    QCheckBox *cbOnlyOneLaserAtOnce = nullptr;
    QCheckBox *cbLaser2IsRF = nullptr;
    QCheckBox *cbEnableLaser2Offset = nullptr;
    QLabel *lblLaser2OffsetX = nullptr;
    QDoubleSpinBox *sbLaser2OffsetX = nullptr;
    QLabel *lblLaser2OffsetY = nullptr;
    QDoubleSpinBox *sbLaser2OffsetY = nullptr;
    QCheckBox *cbAutoIncrementUploads = nullptr;
    QCheckBox *cbDisableStart = nullptr;
    QCheckBox *cbFrameBoundsCheck = nullptr;
    QLabel *lblNetTimeout = nullptr;
    QSpinBox *sbNetTimeout = nullptr;
    QLabel *lblIPAddress = nullptr;
    KFLineEdit *tbIPAddress = nullptr;
    StatusWidget *addressStatWidget = nullptr;
    QPushButton *pbBridgeScan = nullptr;
    QCheckBox *cbAlternateMachineID = nullptr;
    QGroupBox *grpScanCompensation = nullptr;
    QCheckBox *cbEnableReverseInterval = nullptr;
    QRadioButton *rbLaser1Offsets = nullptr;
    QRadioButton *rbLaser2Offsets = nullptr;
    QTreeWidget *twScanOffset = nullptr;
    QPushButton *pbAddOffset = nullptr;
    QPushButton *pbDeleteOffset = nullptr;
    QPushButton *pbReadOffsets = nullptr;
    QPushButton *pbImportOffsets = nullptr;
    QPushButton *pbExportOffsets = nullptr;
    QPushButton *pbWriteOffsets = nullptr;

    // "GCode"
    QWidget *tpGCode = nullptr;
    QGroupBox *groupBox_4 = nullptr;
    QLabel *label_24 = nullptr;
    // Plain-text editors: toPlainText() returns the lines joined by a newline character, with no
    // markup.
    QPlainTextEdit *txtPreGcode = nullptr;
    QPlainTextEdit *txtPostGCode = nullptr;
    QGroupBox *groupBox = nullptr;
    QCheckBox *cbUseG0ForOverscan = nullptr;
    QCheckBox *cbForceSParamOutput = nullptr;
    QCheckBox *cbFetchSettingsOnConnect = nullptr;

    // "Custom GCode"
    QWidget *tpCustomGCode = nullptr;
    CustomGCodeConfig *customCustomConfig = nullptr;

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
    // The tab chain below holds plain pointers and owns nothing, so a widget deleted early would
    // leave a dangling entry in it. It is a member by value, which is why QList is the one Qt
    // class included in full.
    QPushButton *pbReadSimParams = nullptr;

    // The focus chain as setupUi set it: page by page in table order, the simulation fields
    // last; the tab widget follows the last.
    QList<QWidget *> tabChain;
};
