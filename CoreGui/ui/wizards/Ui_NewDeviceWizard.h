#pragma once
// The form of NewDeviceWizard: its nine pages in id order with the widgets the wizard's logic
// reads and sets. Owned by the wizard, which deletes it.

class KFLineEdit;
class StatusWidget;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTextEdit;
class QWidget;
class QWizard;
class QWizardPage;

class Ui_NewDeviceWizard
{
public:
    void setupUi(QWizard *wizard);
    void retranslateUi(QWizard *wizard);

    // Page 0: the device type.
    QWizardPage *wp_ChooseDevice = nullptr;
    QLabel *label = nullptr;
    QListWidget *lwDevices = nullptr;
    QLabel *lblTip = nullptr;
    // Page 1: a sub-type.
    QWizardPage *wp_ChooseSubDevice = nullptr;
    QLabel *label_2 = nullptr;
    QListWidget *lwSubDevices = nullptr;
    QLabel *lblSubTip = nullptr;
    // Page 2: the connection.
    QWizardPage *wp_ChooseComm = nullptr;
    QLabel *lblIcon = nullptr;
    QLabel *lblDeviceName = nullptr;
    QLabel *label_3 = nullptr;
    QListWidget *lw_Comms = nullptr;
    // Page 3: the network address.
    QWizardPage *wpNetworkAddress = nullptr;
    QLabel *lblIcon_2 = nullptr;
    QLabel *lblDeviceName_2 = nullptr;
    QLabel *label_4 = nullptr;
    KFLineEdit *tbAddress = nullptr;
    StatusWidget *addressStatWidget = nullptr;
    // The port, for the connection kinds that take one from the device.
    QLabel *lblAddressPort = nullptr;
    QSpinBox *sbAddressPort = nullptr;
    // Page 4: the galvo configuration import.
    QWizardPage *wp_ConfigImport = nullptr;
    QTextEdit *textEZCadSummary = nullptr;
    QLabel *lblStrongRecommend = nullptr;
    QPushButton *pbImportConfig = nullptr;
    // Page 5: name, machine units and work area.
    QWizardPage *wpDeviceName = nullptr;
    QLabel *label_7 = nullptr;
    QLabel *label_9 = nullptr;
    QLineEdit *leDevName = nullptr;
    QGroupBox *grpUnitAndGrids = nullptr;
    QLabel *label_31 = nullptr;
    QLabel *label_32 = nullptr;
    QFrame *line_9 = nullptr;
    QFrame *line_10 = nullptr;
    QFrame *line_11 = nullptr;
    QRadioButton *rbMmSec = nullptr;
    QRadioButton *rbMmMin = nullptr;
    QRadioButton *rbInSec = nullptr;
    QRadioButton *rbInMin = nullptr;
    QRadioButton *rbMixedUnitsSec = nullptr;
    QRadioButton *rbMixedUnitsMin = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *pg_NumericArea = nullptr;
    QLabel *label_5 = nullptr;
    QLabel *lblSizeDesc = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *label_8 = nullptr;
    QDoubleSpinBox *sbSizeX = nullptr;
    QDoubleSpinBox *sbSizeY = nullptr;
    QLabel *lblXUnit = nullptr;
    QLabel *lblYUnit = nullptr;
    QWidget *pg_SelectArea = nullptr;
    QLabel *label_20 = nullptr;
    QLabel *label_21 = nullptr;
    QListWidget *lwSizes = nullptr;
    // Page 6: the origin corner and auto-home.
    QWizardPage *wpOrigin = nullptr;
    QLabel *label_10 = nullptr;
    QLabel *label_11 = nullptr;
    QRadioButton *pbRL = nullptr;
    QRadioButton *pbRR = nullptr;
    QRadioButton *pbFL = nullptr;
    QRadioButton *pbFR = nullptr;
    QLabel *label_13 = nullptr;
    QLabel *label_14 = nullptr;
    QLabel *label_15 = nullptr;
    QLabel *label_16 = nullptr;
    QCheckBox *cbAutoHome = nullptr;
    // Page 7: the custom G-code options.
    QWizardPage *wpFlavor = nullptr;
    QLabel *lblCustomConfig = nullptr;
    // Shown while the flavours' own defaults are not known.
    QLabel *lblFlavorDefaultsMissing = nullptr;
    QLabel *lblFlavor = nullptr;
    QComboBox *cmbFlavor = nullptr;
    QPushButton *pbResetFlavorValues = nullptr;
    QGroupBox *grpOptions = nullptr;
    QCheckBox *cbToolStateAuto = nullptr;
    QCheckBox *cbVarLaserPower = nullptr;
    QLabel *lblFlavor_3 = nullptr;
    QSpinBox *sbSValueMax = nullptr;
    QLabel *lblFlavor_2 = nullptr;
    QComboBox *cmbDwellUnits = nullptr;
    QGroupBox *grpComms = nullptr;
    QCheckBox *cbHardwareFlow = nullptr;
    QCheckBox *cbEnableDTR = nullptr;
    QCheckBox *cbTextBased = nullptr;
    QLabel *lblBaudRate = nullptr;
    QComboBox *cbBaudRate = nullptr;
    QLabel *lblTransferMode = nullptr;
    QComboBox *cbTransferMode = nullptr;
    QLabel *lblTargetBuffer = nullptr;
    QSpinBox *sbTargetBuffer = nullptr;
    QLabel *lblNetworkPort = nullptr;
    QSpinBox *sbNetworkPort = nullptr;
    // Page 8: the summary.
    QWizardPage *wpSummary = nullptr;
    QLabel *label_12 = nullptr;
    QLabel *lblIcon_3 = nullptr;
    QLabel *lblDeviceName_3 = nullptr;
    QLabel *lblConnIcon_3 = nullptr;
    QLabel *lblConnName_3 = nullptr;
    QLabel *lblGivenName = nullptr;
    QLabel *lblSummary = nullptr;
    QLabel *lblSummary2 = nullptr;
    QLabel *label_19 = nullptr;
};
