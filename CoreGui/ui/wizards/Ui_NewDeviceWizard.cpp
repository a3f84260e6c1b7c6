#include "ui/wizards/Ui_NewDeviceWizard.h"

#include "ui/widgets/KFLineEdit.h"
#include "ui/widgets/StatusWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

namespace {

constexpr int kFormWidth = 452;
constexpr int kFormHeight = 545;
constexpr int kPromptPointSize = 12;
constexpr int kGivenNamePointSize = 15;
constexpr int kListIconSize = 32;
constexpr int kDeviceListMinHeight = 200;
constexpr double kSizeMaximum = 15000.0;
constexpr double kSizeStep = 10.0;
constexpr int kHeadingPointSize = 11;
constexpr int kSValueMaxMin = 0;
constexpr int kSValueMaxMax = 99999;
constexpr int kSValueMaxInitial = 1000;
constexpr int kTargetBufferMin = 64;
constexpr int kTargetBufferMax = 4096;
constexpr int kTargetBufferInitial = 128;
constexpr int kNetworkPortMin = 0;
constexpr int kNetworkPortMax = 65535;
constexpr int kNetworkPortInitial = 23; // Telnet
constexpr int kAddressPortMin = 1;      // port 0 names no port to connect to
// The baud rates as people write them; the stored rate is read back with digitsToInt.
const char *const kBaudRates[] = {"9,600",   "19,200",  "38,400",  "57,600",
                                  "115,200", "230,400", "250,000", "460,800",
                                  "500,000", "921,600", "1,000,000", "2,000,000"};
constexpr int kBaudRateInitial = 4; // "115,200"

const char *const kContext = "NewDeviceWizard";

// The switch pictures of the auto-home box, drawn 20 pixels square.
const char *const kAutoHomeStyle =
    "QCheckBox::indicator { width: 20px; height: 20px; }\n"
    "QCheckBox::indicator:checked { image: url(:/res/icons/switch-on-128-g.png); }\n"
    "QCheckBox::indicator:unchecked { image: url(:/res/icons/switch-off-128-r.png); }\n"
    "QCheckBox::indicator:checked:disabled { image: url(:/res/icons/switch-on-128-disabled.png); }\n"
    "QCheckBox::indicator:unchecked:disabled { image: url(:/res/icons/switch-off-128-disabled.png); }\n";

QWizardPage *addPage(QWizard *wizard, const char *name)
{
    auto *page = new QWizardPage(wizard);
    page->setObjectName(QLatin1String(name));
    wizard->addPage(page);
    return page;
}

void setPointSize(QWidget *widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

QLabel *newLabel(QWidget *parent, const char *name, int points = 0, bool wrap = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    if (points > 0)
        setPointSize(label, points);
    label->setWordWrap(wrap);
    return label;
}

QLabel *newPrompt(QWidget *parent, const char *name)
{
    return newLabel(parent, name, kPromptPointSize, true);
}

QListWidget *newTypeList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setIconSize(QSize(kListIconSize, kListIconSize));
    list->setMinimumHeight(kDeviceListMinHeight);
    list->setMovement(QListView::Snap);
    list->setViewMode(QListView::ListMode);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QLabel *newIconLabel(QWidget *parent, const char *name)
{
    QLabel *label = newLabel(parent, name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QFrame *newLine(QWidget *parent, const char *name, QFrame::Shape shape)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QRadioButton *newRadio(QWidget *parent, const char *name)
{
    auto *radio = new QRadioButton(parent);
    radio->setObjectName(QLatin1String(name));
    return radio;
}

// The check boxes of the flavour page put their box after the text.
QCheckBox *newOptionBox(QWidget *parent, const char *name)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QSpinBox *newSpinBox(QWidget *parent, const char *name, int minimum, int maximum, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

QComboBox *newCombo(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    return combo;
}

QDoubleSpinBox *newSizeBox(QWidget *parent, const char *name)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(0);
    box->setMaximum(kSizeMaximum);
    box->setSingleStep(kSizeStep);
    return box;
}

// The icon and device name heading pages 2, 3 and 8.
QHBoxLayout *newHeader(QLabel *icon, QLabel *name)
{
    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(name, 1);
    return row;
}

} // namespace

void Ui_NewDeviceWizard::setupUi(QWizard *wizard)
{
    if (wizard->objectName().isEmpty())
        wizard->setObjectName(QLatin1String(kContext));
    wizard->resize(kFormWidth, kFormHeight);
    wizard->setWizardStyle(QWizard::ModernStyle);

    // 0
    wp_ChooseDevice = addPage(wizard, "wp_ChooseDevice");
    {
        auto *layout = new QVBoxLayout(wp_ChooseDevice);
        label = newPrompt(wp_ChooseDevice, "label");
        lwDevices = newTypeList(wp_ChooseDevice, "lwDevices");
        lblTip = newLabel(wp_ChooseDevice, "lblTip", 0, true);
        layout->addWidget(label);
        layout->addWidget(lwDevices, 1);
        layout->addWidget(lblTip);
    }

    // 1
    wp_ChooseSubDevice = addPage(wizard, "wp_ChooseSubDevice");
    {
        auto *layout = new QVBoxLayout(wp_ChooseSubDevice);
        label_2 = newPrompt(wp_ChooseSubDevice, "label_2");
        lwSubDevices = newTypeList(wp_ChooseSubDevice, "lwSubDevices");
        lblSubTip = newLabel(wp_ChooseSubDevice, "lblSubTip", 0, true);
        layout->addWidget(label_2);
        layout->addWidget(lwSubDevices, 1);
        layout->addWidget(lblSubTip);
    }

    // 2
    wp_ChooseComm = addPage(wizard, "wp_ChooseComm");
    {
        auto *layout = new QVBoxLayout(wp_ChooseComm);
        lblIcon = newIconLabel(wp_ChooseComm, "lblIcon");
        lblDeviceName = newLabel(wp_ChooseComm, "lblDeviceName");
        label_3 = newPrompt(wp_ChooseComm, "label_3");
        lw_Comms = new QListWidget(wp_ChooseComm);
        lw_Comms->setObjectName(QStringLiteral("lw_Comms"));
        lw_Comms->setIconSize(QSize(kListIconSize, kListIconSize));
        layout->addLayout(newHeader(lblIcon, lblDeviceName));
        layout->addWidget(label_3);
        layout->addWidget(lw_Comms, 1);
    }

    // 3
    wpNetworkAddress = addPage(wizard, "wpNetworkAddress");
    {
        auto *layout = new QVBoxLayout(wpNetworkAddress);
        lblIcon_2 = newIconLabel(wpNetworkAddress, "lblIcon_2");
        lblDeviceName_2 = newLabel(wpNetworkAddress, "lblDeviceName_2");
        label_4 = newPrompt(wpNetworkAddress, "label_4");
        tbAddress = new KFLineEdit(wpNetworkAddress);
        tbAddress->setObjectName(QStringLiteral("tbAddress"));
        setPointSize(tbAddress, kPromptPointSize);
        tbAddress->setAlignment(Qt::AlignCenter);
        tbAddress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        addressStatWidget = new StatusWidget(wpNetworkAddress);
        addressStatWidget->setObjectName(QStringLiteral("addressStatWidget"));
        lblAddressPort = newLabel(wpNetworkAddress, "lblAddressPort");
        sbAddressPort = newSpinBox(wpNetworkAddress, "sbAddressPort", kAddressPortMin,
                                   kNetworkPortMax, kNetworkPortInitial);
        setPointSize(sbAddressPort, kPromptPointSize);
        auto *portRow = new QHBoxLayout;
        portRow->addStretch(1);
        portRow->addWidget(lblAddressPort);
        portRow->addWidget(sbAddressPort);
        portRow->addStretch(1);
        layout->addLayout(newHeader(lblIcon_2, lblDeviceName_2));
        layout->addWidget(label_4);
        layout->addWidget(tbAddress);
        layout->addWidget(addressStatWidget);
        layout->addLayout(portRow);
        layout->addStretch(1);
    }

    // 4
    wp_ConfigImport = addPage(wizard, "wp_ConfigImport");
    {
        auto *layout = new QVBoxLayout(wp_ConfigImport);
        textEZCadSummary = new QTextEdit(wp_ConfigImport);
        textEZCadSummary->setObjectName(QStringLiteral("textEZCadSummary"));
        textEZCadSummary->setReadOnly(true);
        lblStrongRecommend = newLabel(wp_ConfigImport, "lblStrongRecommend", 0, true);
        pbImportConfig = new QPushButton(wp_ConfigImport);
        pbImportConfig->setObjectName(QStringLiteral("pbImportConfig"));
        layout->addWidget(textEZCadSummary, 1);
        layout->addWidget(lblStrongRecommend);
        layout->addWidget(pbImportConfig);
    }

    // 5
    wpDeviceName = addPage(wizard, "wpDeviceName");
    {
        auto *layout = new QVBoxLayout(wpDeviceName);
        label_7 = newPrompt(wpDeviceName, "label_7");
        label_9 = newLabel(wpDeviceName, "label_9", 0, true);
        leDevName = new QLineEdit(wpDeviceName);
        leDevName->setObjectName(QStringLiteral("leDevName"));
        setPointSize(leDevName, kPromptPointSize);
        layout->addWidget(label_7);
        layout->addWidget(label_9);
        layout->addWidget(leDevName);

        grpUnitAndGrids = new QGroupBox(wpDeviceName);
        grpUnitAndGrids->setObjectName(QStringLiteral("grpUnitAndGrids"));
        auto *grid = new QGridLayout(grpUnitAndGrids);
        label_31 = newLabel(grpUnitAndGrids, "label_31");
        label_32 = newLabel(grpUnitAndGrids, "label_32");
        line_9 = newLine(grpUnitAndGrids, "line_9", QFrame::VLine);
        line_10 = newLine(grpUnitAndGrids, "line_10", QFrame::HLine);
        line_11 = newLine(grpUnitAndGrids, "line_11", QFrame::HLine);
        rbMmSec = newRadio(grpUnitAndGrids, "rbMmSec");
        rbMmMin = newRadio(grpUnitAndGrids, "rbMmMin");
        rbInSec = newRadio(grpUnitAndGrids, "rbInSec");
        rbInMin = newRadio(grpUnitAndGrids, "rbInMin");
        rbMixedUnitsSec = newRadio(grpUnitAndGrids, "rbMixedUnitsSec");
        rbMixedUnitsMin = newRadio(grpUnitAndGrids, "rbMixedUnitsMin");
        rbMmSec->setChecked(true);
        grid->addWidget(label_31, 0, 0);
        grid->addWidget(label_32, 0, 2);
        grid->addWidget(line_10, 1, 0);
        grid->addWidget(line_11, 1, 2);
        grid->addWidget(line_9, 0, 1, 5, 1);
        grid->addWidget(rbMmSec, 2, 0);
        grid->addWidget(rbMmMin, 2, 2);
        grid->addWidget(rbInSec, 3, 0);
        grid->addWidget(rbInMin, 3, 2);
        grid->addWidget(rbMixedUnitsSec, 4, 0);
        grid->addWidget(rbMixedUnitsMin, 4, 2);
        layout->addWidget(grpUnitAndGrids);

        stackedWidget = new QStackedWidget(wpDeviceName);
        stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
        pg_NumericArea = new QWidget;
        pg_NumericArea->setObjectName(QStringLiteral("pg_NumericArea"));
        {
            auto *numeric = new QGridLayout(pg_NumericArea);
            label_5 = newLabel(pg_NumericArea, "label_5", 0, true);
            lblSizeDesc = newLabel(pg_NumericArea, "lblSizeDesc", 0, true);
            label_6 = newLabel(pg_NumericArea, "label_6");
            label_8 = newLabel(pg_NumericArea, "label_8");
            sbSizeX = newSizeBox(pg_NumericArea, "sbSizeX");
            sbSizeY = newSizeBox(pg_NumericArea, "sbSizeY");
            lblXUnit = newLabel(pg_NumericArea, "lblXUnit");
            lblYUnit = newLabel(pg_NumericArea, "lblYUnit");
            numeric->addWidget(label_5, 0, 0, 1, 3);
            numeric->addWidget(lblSizeDesc, 1, 0, 1, 3);
            numeric->addWidget(label_6, 2, 0);
            numeric->addWidget(sbSizeX, 2, 1);
            numeric->addWidget(lblXUnit, 2, 2);
            numeric->addWidget(label_8, 3, 0);
            numeric->addWidget(sbSizeY, 3, 1);
            numeric->addWidget(lblYUnit, 3, 2);
        }
        pg_SelectArea = new QWidget;
        pg_SelectArea->setObjectName(QStringLiteral("pg_SelectArea"));
        {
            auto *select = new QVBoxLayout(pg_SelectArea);
            label_20 = newLabel(pg_SelectArea, "label_20", 0, true);
            label_21 = newLabel(pg_SelectArea, "label_21", 0, true);
            lwSizes = new QListWidget(pg_SelectArea);
            lwSizes->setObjectName(QStringLiteral("lwSizes"));
            lwSizes->setSelectionMode(QAbstractItemView::SingleSelection);
            select->addWidget(label_20);
            select->addWidget(label_21);
            select->addWidget(lwSizes, 1);
        }
        stackedWidget->addWidget(pg_NumericArea);
        stackedWidget->addWidget(pg_SelectArea);
        stackedWidget->setCurrentIndex(0);
        layout->addWidget(stackedWidget, 1);
    }

    // 6
    wpOrigin = addPage(wizard, "wpOrigin");
    {
        auto *layout = new QVBoxLayout(wpOrigin);
        label_10 = newPrompt(wpOrigin, "label_10");
        label_11 = newLabel(wpOrigin, "label_11", 0, true);
        layout->addWidget(label_10);
        layout->addWidget(label_11);
        auto *corners = new QGridLayout;
        pbRL = newRadio(wpOrigin, "pbRL");
        pbRR = newRadio(wpOrigin, "pbRR");
        pbFL = newRadio(wpOrigin, "pbFL");
        pbFR = newRadio(wpOrigin, "pbFR");
        // The right-hand buttons sit against the outer right labels.
        pbRR->setLayoutDirection(Qt::RightToLeft);
        pbFR->setLayoutDirection(Qt::RightToLeft);
        label_13 = newLabel(wpOrigin, "label_13");
        label_14 = newLabel(wpOrigin, "label_14");
        label_15 = newLabel(wpOrigin, "label_15");
        label_16 = newLabel(wpOrigin, "label_16");
        corners->addWidget(label_13, 0, 0);
        corners->addWidget(pbRL, 0, 1);
        corners->addWidget(pbRR, 0, 2);
        corners->addWidget(label_14, 0, 3);
        corners->addWidget(label_15, 1, 0);
        corners->addWidget(pbFL, 1, 1);
        corners->addWidget(pbFR, 1, 2);
        corners->addWidget(label_16, 1, 3);
        auto *centred = new QHBoxLayout;
        centred->addStretch(1);
        centred->addLayout(corners);
        centred->addStretch(1);
        layout->addLayout(centred);
        cbAutoHome = new QCheckBox(wpOrigin);
        cbAutoHome->setObjectName(QStringLiteral("cbAutoHome"));
        setPointSize(cbAutoHome, kPromptPointSize);
        cbAutoHome->setStyleSheet(QLatin1String(kAutoHomeStyle));
        cbAutoHome->setChecked(true);
        layout->addWidget(cbAutoHome);
        layout->addStretch(1);
    }

    // 7
    wpFlavor = addPage(wizard, "wpFlavor");
    {
        auto *layout = new QVBoxLayout(wpFlavor);
        lblCustomConfig = newLabel(wpFlavor, "lblCustomConfig", kHeadingPointSize, true);
        lblCustomConfig->setTextFormat(Qt::RichText);
        lblCustomConfig->setAlignment(Qt::AlignCenter);
        lblFlavorDefaultsMissing = newLabel(wpFlavor, "lblFlavorDefaultsMissing", 0, true);
        lblFlavorDefaultsMissing->hide();
        layout->addWidget(lblCustomConfig);
        layout->addWidget(lblFlavorDefaultsMissing);

        auto *flavorRow = new QHBoxLayout;
        lblFlavor = newLabel(wpFlavor, "lblFlavor");
        cmbFlavor = newCombo(wpFlavor, "cmbFlavor");
        pbResetFlavorValues = new QPushButton(wpFlavor);
        pbResetFlavorValues->setObjectName(QStringLiteral("pbResetFlavorValues"));
        flavorRow->addWidget(lblFlavor);
        flavorRow->addWidget(cmbFlavor, 1);
        flavorRow->addWidget(pbResetFlavorValues);
        layout->addLayout(flavorRow);

        grpOptions = new QGroupBox(wpFlavor);
        grpOptions->setObjectName(QStringLiteral("grpOptions"));
        {
            auto *grid = new QGridLayout(grpOptions);
            cbToolStateAuto = newOptionBox(grpOptions, "cbToolStateAuto");
            cbVarLaserPower = newOptionBox(grpOptions, "cbVarLaserPower");
            lblFlavor_3 = newLabel(grpOptions, "lblFlavor_3");
            sbSValueMax = newSpinBox(grpOptions, "sbSValueMax", kSValueMaxMin, kSValueMaxMax,
                                     kSValueMaxInitial);
            lblFlavor_2 = newLabel(grpOptions, "lblFlavor_2");
            cmbDwellUnits = newCombo(grpOptions, "cmbDwellUnits");
            grid->addWidget(cbToolStateAuto, 0, 0, 1, 2);
            grid->addWidget(cbVarLaserPower, 1, 0, 1, 2);
            grid->addWidget(lblFlavor_3, 2, 0);
            grid->addWidget(sbSValueMax, 2, 1);
            grid->addWidget(lblFlavor_2, 3, 0);
            grid->addWidget(cmbDwellUnits, 3, 1);
        }
        layout->addWidget(grpOptions);

        grpComms = new QGroupBox(wpFlavor);
        grpComms->setObjectName(QStringLiteral("grpComms"));
        grpComms->setCheckable(true);
        {
            auto *grid = new QGridLayout(grpComms);
            cbHardwareFlow = newOptionBox(grpComms, "cbHardwareFlow");
            cbEnableDTR = newOptionBox(grpComms, "cbEnableDTR");
            cbTextBased = newOptionBox(grpComms, "cbTextBased");
            lblBaudRate = newLabel(grpComms, "lblBaudRate");
            cbBaudRate = newCombo(grpComms, "cbBaudRate");
            for (const char *rate : kBaudRates)
                cbBaudRate->addItem(QLatin1String(rate));
            cbBaudRate->setCurrentIndex(kBaudRateInitial);
            lblTransferMode = newLabel(grpComms, "lblTransferMode");
            cbTransferMode = newCombo(grpComms, "cbTransferMode");
            cbTransferMode->addItem(QString());
            cbTransferMode->addItem(QString());
            cbTransferMode->setCurrentIndex(0);
            lblTargetBuffer = newLabel(grpComms, "lblTargetBuffer");
            sbTargetBuffer = newSpinBox(grpComms, "sbTargetBuffer", kTargetBufferMin,
                                        kTargetBufferMax, kTargetBufferInitial);
            lblNetworkPort = newLabel(grpComms, "lblNetworkPort");
            sbNetworkPort = newSpinBox(grpComms, "sbNetworkPort", kNetworkPortMin,
                                       kNetworkPortMax, kNetworkPortInitial);
            grid->addWidget(cbHardwareFlow, 0, 0, 1, 2);
            grid->addWidget(cbEnableDTR, 1, 0, 1, 2);
            grid->addWidget(cbTextBased, 2, 0, 1, 2);
            grid->addWidget(lblBaudRate, 3, 0);
            grid->addWidget(cbBaudRate, 3, 1);
            grid->addWidget(lblTransferMode, 4, 0);
            grid->addWidget(cbTransferMode, 4, 1);
            grid->addWidget(lblTargetBuffer, 5, 0);
            grid->addWidget(sbTargetBuffer, 5, 1);
            grid->addWidget(lblNetworkPort, 6, 0);
            grid->addWidget(sbNetworkPort, 6, 1);
        }
        layout->addWidget(grpComms);
        layout->addStretch(1);
    }

    // 8
    wpSummary = addPage(wizard, "wpSummary");
    {
        auto *layout = new QVBoxLayout(wpSummary);
        label_12 = newPrompt(wpSummary, "label_12");
        lblIcon_3 = newIconLabel(wpSummary, "lblIcon_3");
        lblDeviceName_3 = newLabel(wpSummary, "lblDeviceName_3");
        lblConnIcon_3 = newIconLabel(wpSummary, "lblConnIcon_3");
        lblConnName_3 = newLabel(wpSummary, "lblConnName_3");
        lblGivenName = newLabel(wpSummary, "lblGivenName", kGivenNamePointSize);
        lblSummary = newLabel(wpSummary, "lblSummary", kPromptPointSize, true);
        lblSummary2 = newLabel(wpSummary, "lblSummary2", kPromptPointSize, true);
        label_19 = newLabel(wpSummary, "label_19", 0, true);
        layout->addWidget(label_12);
        layout->addLayout(newHeader(lblIcon_3, lblDeviceName_3));
        layout->addLayout(newHeader(lblConnIcon_3, lblConnName_3));
        layout->addWidget(lblGivenName);
        layout->addWidget(lblSummary);
        layout->addWidget(lblSummary2);
        layout->addStretch(1);
        layout->addWidget(label_19);
    }

    QWidget::setTabOrder(leDevName, lwDevices);
    QWidget::setTabOrder(lwDevices, lw_Comms);

    retranslateUi(wizard);
}

// The texts' translation context, declared so that lupdate files them under it too.
struct NewDeviceWizardTexts
{
    Q_DECLARE_TR_FUNCTIONS(NewDeviceWizard)
};

void Ui_NewDeviceWizard::retranslateUi(QWizard *wizard)
{
    wizard->setWindowTitle(NewDeviceWizardTexts::tr("New Device Wizard"));

    label->setText(NewDeviceWizardTexts::tr("Pick your laser or controller from this list:"));
    label_2->setText(NewDeviceWizardTexts::tr("Pick device model or sub-type from list"));
    label_3->setText(NewDeviceWizardTexts::tr("How do you want to connect to it?"));
    label_4->setText(NewDeviceWizardTexts::tr("What is the IP Address/Hostname of the device?"));
    for (QLabel *icon : {lblIcon, lblIcon_2, lblIcon_3})
        icon->setText(NewDeviceWizardTexts::tr("icon"));
    for (QLabel *name : {lblDeviceName, lblDeviceName_2, lblDeviceName_3})
        name->setText(NewDeviceWizardTexts::tr("DeviceName"));
    const QString addressTip = NewDeviceWizardTexts::tr("IP Address/Hostname to use for an ethernet device");
    tbAddress->setToolTip(addressTip);
    addressStatWidget->setToolTip(addressTip);
    lblAddressPort->setText(NewDeviceWizardTexts::tr("Port"));
    const QString addressPortTip =
        NewDeviceWizardTexts::tr("The network port the device listens on; \"address:port\" typed above sets it too");
    lblAddressPort->setToolTip(addressPortTip);
    sbAddressPort->setToolTip(addressPortTip);

    label_7->setText(NewDeviceWizardTexts::tr("What would you like to call it?"));
    label_9->setText(NewDeviceWizardTexts::tr("(If you have more than one, use this to tell them apart)"));
    grpUnitAndGrids->setTitle(NewDeviceWizardTexts::tr("Machine Units"));
    label_31->setText(NewDeviceWizardTexts::tr("Better for CO2/galvo"));
    label_32->setText(NewDeviceWizardTexts::tr("Better for diode"));
    rbMmSec->setText(NewDeviceWizardTexts::tr("mm / sec"));
    rbMmSec->setToolTip(NewDeviceWizardTexts::tr("mm distances, mm/second speeds"));
    rbMmMin->setText(NewDeviceWizardTexts::tr("mm / min"));
    rbMmMin->setToolTip(NewDeviceWizardTexts::tr("mm distances, mm/minute speeds"));
    rbInSec->setText(NewDeviceWizardTexts::tr("Inches / sec"));
    rbInSec->setToolTip(NewDeviceWizardTexts::tr("Inch distances, inches/second speeds"));
    rbInMin->setText(NewDeviceWizardTexts::tr("Inches / min"));
    rbInMin->setToolTip(NewDeviceWizardTexts::tr("Inch distances, inches/minute speeds"));
    rbMixedUnitsSec->setText(NewDeviceWizardTexts::tr("Inches / mm/sec"));
    rbMixedUnitsSec->setToolTip(NewDeviceWizardTexts::tr("Use Inch distances, with mm/second speeds"));
    rbMixedUnitsMin->setText(NewDeviceWizardTexts::tr("Inches / mm/min"));
    rbMixedUnitsMin->setToolTip(NewDeviceWizardTexts::tr("Use Inch distances, with mm/minute speeds"));
    label_5->setText(NewDeviceWizardTexts::tr("What are the dimensions of the work area?"));
    lblSizeDesc->setText(NewDeviceWizardTexts::tr("(The lengths, in mm, of the X and Y axis of your laser)"));
    label_6->setText(NewDeviceWizardTexts::tr("X Axis Length"));
    label_8->setText(NewDeviceWizardTexts::tr("Y Axis Length"));
    lblXUnit->setText(NewDeviceWizardTexts::tr("mm"));
    lblYUnit->setText(NewDeviceWizardTexts::tr("mm"));
    label_20->setText(NewDeviceWizardTexts::tr("What are the dimensions of the work area?"));
    label_21->setText(NewDeviceWizardTexts::tr("(The lengths, in mm, of the X and Y axis of your laser)"));

    label_10->setText(NewDeviceWizardTexts::tr("Where is the origin of your laser?"));
    label_11->setText(NewDeviceWizardTexts::tr("(Where is X0, Y0 ?)"));
    label_13->setText(NewDeviceWizardTexts::tr("Rear Left"));
    label_14->setText(NewDeviceWizardTexts::tr("Rear Right"));
    label_15->setText(NewDeviceWizardTexts::tr("Front Left"));
    label_16->setText(NewDeviceWizardTexts::tr("Front Right"));
    cbAutoHome->setText(NewDeviceWizardTexts::tr("Auto \"home\" your laser on startup?"));
    cbAutoHome->setToolTip(
        NewDeviceWizardTexts::tr("When enabled, automatically sends the home command after connecting to your laser"));

    lblStrongRecommend->setText(NewDeviceWizardTexts::tr("We *strongly* recommend this.  If you skip this step, you "
                                   "will need to configure your laser manually, and this is not "
                                   "easy."));
    pbImportConfig->setText(NewDeviceWizardTexts::tr("Import EZCad Config"));

    lblCustomConfig->setText(
        NewDeviceWizardTexts::tr("<html><head/><body><p align=\"center\">Please configure the options below for your "
           "device.<br/>These can changed later in Device Settings.<br/>See the documentation "
           "for more details on these options.</p></body></html>"));
    lblFlavorDefaultsMissing->setText(
        NewDeviceWizardTexts::tr("The defaults of each G-code flavour are not available in this version yet. Check "
           "every value below before you go on."));
    lblFlavor->setText(NewDeviceWizardTexts::tr("GCode Flavor"));
    pbResetFlavorValues->setText(NewDeviceWizardTexts::tr("Reset Values"));
    pbResetFlavorValues->setToolTip(NewDeviceWizardTexts::tr("Reset all values to gcode flavor defaults"));
    grpOptions->setTitle(NewDeviceWizardTexts::tr("Misc Options"));
    cbToolStateAuto->setText(NewDeviceWizardTexts::tr("Tool State Automatic"));
    cbToolStateAuto->setToolTip(NewDeviceWizardTexts::tr("Check this box if the device automatically enables/disables "
                                   "the tool based on movement"));
    cbVarLaserPower->setText(NewDeviceWizardTexts::tr("Variable Laser Power"));
    cbVarLaserPower->setToolTip(NewDeviceWizardTexts::tr("Check this box if the device supports variable laser power"));
    lblFlavor_3->setText(NewDeviceWizardTexts::tr("S-value-max"));
    lblFlavor_2->setText(NewDeviceWizardTexts::tr("Dwell Units"));
    grpComms->setTitle(NewDeviceWizardTexts::tr("Supports Communication"));
    cbHardwareFlow->setText(NewDeviceWizardTexts::tr("Use Hardware Flow Control"));
    cbEnableDTR->setText(NewDeviceWizardTexts::tr("Enable DTR Signal"));
    cbTextBased->setText(NewDeviceWizardTexts::tr("Text Based"));
    lblBaudRate->setText(NewDeviceWizardTexts::tr("Baud Rate"));
    lblTransferMode->setText(NewDeviceWizardTexts::tr("Transfer mode"));
    cbTransferMode->setItemText(0, NewDeviceWizardTexts::tr("Buffered"));
    cbTransferMode->setItemText(1, NewDeviceWizardTexts::tr("Synchronous"));
    lblTargetBuffer->setText(NewDeviceWizardTexts::tr("Target Buffer Size"));
    lblNetworkPort->setText(NewDeviceWizardTexts::tr("Network Port"));
    const QString portTip = NewDeviceWizardTexts::tr("Set the network port value used for IP connections (23 is Telnet)");
    lblNetworkPort->setToolTip(portTip);
    sbNetworkPort->setToolTip(portTip);

    label_12->setText(NewDeviceWizardTexts::tr("That's it - you're done.  Here's a summary:"));
    lblConnIcon_3->setText(NewDeviceWizardTexts::tr("icon"));
    lblConnName_3->setText(NewDeviceWizardTexts::tr("ConnName"));
    lblGivenName->setText(NewDeviceWizardTexts::tr("given name"));
    lblSummary->setText(NewDeviceWizardTexts::tr("summary"));
    lblSummary2->setText(NewDeviceWizardTexts::tr("summary2"));
    label_19->setText(NewDeviceWizardTexts::tr("Click \"Finish\" to add the new device."));
}
