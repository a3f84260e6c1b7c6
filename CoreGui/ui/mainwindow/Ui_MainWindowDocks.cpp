// The two docks of the main window's form: "Cuts / Layers" (the cut-layer list and the quick
// cut settings) and "Laser" (job buttons, job options, device and port selectors).

#include "ui/mainwindow/Ui_MainWindow.h"

#include "core/InterfaceTables.h"
#include "ui/widgets/QDeviceComboBox.h"
#include "ui/widgets/QDragTreeWidget.h"
#include "ui/widgets/QDynamicComboBox.h"
#include "ui/widgets/LaserStatus.h"
#include "ui/widgets/OriginWidget.h"
#include "ui/widgets/QNumEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr QSize kCutsDockMinimum(393, 302);
constexpr int kCutsContentsMinimumHeight = 280;
constexpr QSize kLaserDockMinimum(397, 290);
// Qt's largest widget size: no upper bound.
constexpr QSize kLaserDockMaximum(524287, 524287);
constexpr int kCutListColumns = 5;
constexpr int kCutListMinimumSection = 30;
constexpr int kCutListDefaultSection = 40;
constexpr QSize kPriorityIconSize(10, 10);
constexpr QSize kListButtonIconSize(16, 16);
constexpr QSize kSendIconSize(16, 16);
constexpr QSize kTabBarBaseSize(40, 16);
constexpr int kSwitchRowMinimumHeight = 24;
constexpr int kJobButtonMinimumWidth = 50;
constexpr int kJobButtonMaximumHeight = 60;
constexpr QSize kOriginMinimum(50, 54);
constexpr int kStatusMinimumHeight = 16;
constexpr int kStatusBaseHeight = 20;
constexpr int kSerialPortMinimumWidth = 60;
constexpr int kDeviceListMinimumWidth = 100;
constexpr int kMultiSubLayersPointSize = 11;

template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

QSpacerItem *makeVerticalSpacer(int height)
{
    return new QSpacerItem(20, height, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

QSpacerItem *makeHorizontalSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QPushButton *iconButton(QWidget *parent, const char *name, const char *icon, QSize iconSize = {})
{
    auto *button = named(new QPushButton(parent), name);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    if (iconSize.isValid())
        button->setIconSize(iconSize);
    return button;
}

QLabel *rightLabel(QWidget *parent, const char *name)
{
    auto *label = named(new QLabel(parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

QDoubleSpinBox *doubleField(QWidget *parent, const char *name, int decimals, double minimum,
                            double maximum, double step, double value)
{
    auto *field = named(new QDoubleSpinBox(parent), name);
    field->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    field->setDecimals(decimals);
    field->setRange(minimum, maximum);
    field->setSingleStep(step);
    field->setValue(value);
    return field;
}

QCheckBox *switchBox(QWidget *parent, const char *name)
{
    auto *box = named(new QCheckBox(parent), name);
    box->setStyleSheet(SwitchStyleSheet);
    return box;
}

// The job buttons share one shape: at least this wide, at most this high, growing in height.
void shapeJobButton(QPushButton *button)
{
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    button->setSizePolicy(policy);
    button->setMinimumWidth(kJobButtonMinimumWidth);
    button->setMaximumHeight(kJobButtonMaximumHeight);
}

} // namespace

void Ui_MainWindow::createCutsDock(QMainWindow *MainWindow)
{
    dwCuts = named(new QDockWidget(MainWindow), "dwCuts");
    dwCuts->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    dwCuts->setMinimumSize(kCutsDockMinimum);
    dwCuts->setAutoFillBackground(true);
    dockWidgetContents = named(new QWidget(), "dockWidgetContents");
    dockWidgetContents->setMinimumHeight(kCutsContentsMinimumHeight);
    verticalLayout_2 = named(new QVBoxLayout(dockWidgetContents), "verticalLayout_2");
    verticalLayout_2->setSpacing(2);
    verticalLayout_2->setContentsMargins(1, 0, 1, 2);

    horizontalLayout_9 = named(new QHBoxLayout(), "horizontalLayout_9");
    horizontalLayout_9->setSpacing(1);
    tvCutSettings = named(new QDragTreeWidget(dockWidgetContents), "tvCutSettings");
    tvCutSettings->setColumnCount(kCutListColumns);
    tvCutSettings->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list turns dragging on itself once it has rows that may move. The mode first: setting
    // it switches dragging on.
    tvCutSettings->setDragDropMode(QAbstractItemView::InternalMove);
    tvCutSettings->setDragEnabled(false);
    tvCutSettings->setRootIsDecorated(false);
    tvCutSettings->setItemsExpandable(false);
    tvCutSettings->header()->setMinimumSectionSize(kCutListMinimumSection);
    tvCutSettings->header()->setDefaultSectionSize(kCutListDefaultSection);
    horizontalLayout_9->addWidget(tvCutSettings, 1);

    verticalLayout = named(new QVBoxLayout(), "verticalLayout");
    verticalLayout->setSpacing(0);
    verticalSpacer = makeVerticalSpacer(2);
    verticalLayout->addItem(verticalSpacer);
    pbDecPriority = iconButton(dockWidgetContents, "pbDecPriority",
                               ":/res/icons/arrow-141-up-128.png", kPriorityIconSize);
    verticalLayout->addWidget(pbDecPriority);
    pbIncPriority = iconButton(dockWidgetContents, "pbIncPriority",
                               ":/res/icons/arrow-203-down-128.png", kPriorityIconSize);
    verticalLayout->addWidget(pbIncPriority);
    verticalSpacer_2 = makeVerticalSpacer(2);
    verticalLayout->addItem(verticalSpacer_2);
    pbDeleteLayer = iconButton(dockWidgetContents, "pbDeleteLayer", ":/res/icons/delete-128.png",
                               kListButtonIconSize);
    verticalLayout->addWidget(pbDeleteLayer);
    verticalSpacer_3 = makeVerticalSpacer(2);
    verticalLayout->addItem(verticalSpacer_3);
    pbCopyCut = iconButton(dockWidgetContents, "pbCopyCut", ":/res/icons/copy-128.png",
                           kListButtonIconSize);
    verticalLayout->addWidget(pbCopyCut);
    pbPasteCut = iconButton(dockWidgetContents, "pbPasteCut", ":/res/icons/paste-icon.png",
                            kListButtonIconSize);
    verticalLayout->addWidget(pbPasteCut);
    verticalSpacer_4 = makeVerticalSpacer(2);
    verticalLayout->addItem(verticalSpacer_4);
    for (int i = 0; i < verticalLayout->count(); ++i)
        verticalLayout->setStretch(i, 1);
    horizontalLayout_9->addLayout(verticalLayout);
    verticalLayout_2->addLayout(horizontalLayout_9, 1);

    stackCutInfo = named(new QStackedWidget(dockWidgetContents), "stackCutInfo");

    // Page 0: the quick cut settings.
    gbCutInfoBox = named(new QGroupBox(), "gbCutInfoBox");
    gbCutInfoBox->setFlat(false);
    gridLayout_4 = named(new QGridLayout(gbCutInfoBox), "gridLayout_4");
    gridLayout_4->setSpacing(6);
    gridLayout_4->setHorizontalSpacing(6);
    gridLayout_4->setVerticalSpacing(1);
    gridLayout_4->setContentsMargins(4, 2, 4, 2);

    layoutTabs = named(new QHBoxLayout(), "layoutTabs");
    layoutTabs->setSpacing(6);
    tabCuts = named(new QTabBar(gbCutInfoBox), "tabCuts");
    tabCuts->setBaseSize(kTabBarBaseSize);
    layoutTabs->addWidget(tabCuts);
    horizontalSpacer = makeHorizontalSpacer();
    layoutTabs->addItem(horizontalSpacer);
    gridLayout_4->addLayout(layoutTabs, 0, 0, 1, 4);

    rbLaser1 = named(new QRadioButton(gbCutInfoBox), "rbLaser1");
    rbLaser2 = named(new QRadioButton(gbCutInfoBox), "rbLaser2");
    for (QRadioButton *laser : {rbLaser1, rbLaser2}) {
        laser->setMinimumHeight(kSwitchRowMinimumHeight);
        // The indicator stands right of the text, next to the field column.
        laser->setLayoutDirection(Qt::RightToLeft);
    }
    gridLayout_4->addWidget(rbLaser1, 1, 0);
    gridLayout_4->addWidget(rbLaser2, 1, 1);
    cbLaserEnabled = switchBox(gbCutInfoBox, "cbLaserEnabled");
    cbLaserEnabled->setMinimumHeight(kSwitchRowMinimumHeight);
    gridLayout_4->addWidget(cbLaserEnabled, 1, 2);
    lblLaser12Spacer = named(new QLabel(gbCutInfoBox), "lblLaser12Spacer");
    gridLayout_4->addWidget(lblLaser12Spacer, 1, 3);

    lblLabelColor = rightLabel(gbCutInfoBox, "lblLabelColor");
    gridLayout_4->addWidget(lblLabelColor, 2, 0);
    lblCutColor = named(new QLabel(gbCutInfoBox), "lblCutColor");
    lblCutColor->setFrameShape(QFrame::Box);
    gridLayout_4->addWidget(lblCutColor, 2, 1);
    lblSpeed = rightLabel(gbCutInfoBox, "lblSpeed");
    gridLayout_4->addWidget(lblSpeed, 2, 2);
    sbSpeed = doubleField(gbCutInfoBox, "sbSpeed", 1, 0, 2000, 5, 0);
    gridLayout_4->addWidget(sbSpeed, 2, 3);

    // Row 3 stays empty.
    lblPasses = rightLabel(gbCutInfoBox, "lblPasses");
    gridLayout_4->addWidget(lblPasses, 4, 0);
    sbNumberOfPasses = named(new QSpinBox(gbCutInfoBox), "sbNumberOfPasses");
    sbNumberOfPasses->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    sbNumberOfPasses->setRange(1, 1000);
    sbNumberOfPasses->setSingleStep(1);
    sbNumberOfPasses->setValue(1);
    gridLayout_4->addWidget(sbNumberOfPasses, 4, 1);
    lblMaxPower = rightLabel(gbCutInfoBox, "lblMaxPower");
    gridLayout_4->addWidget(lblMaxPower, 4, 2);
    sbMaxPower = doubleField(gbCutInfoBox, "sbMaxPower", 2, 0, 100, 2.5, 0);
    gridLayout_4->addWidget(sbMaxPower, 4, 3);

    lblInterval = rightLabel(gbCutInfoBox, "lblInterval");
    gridLayout_4->addWidget(lblInterval, 5, 0);
    // The entry keeps its own range and decimals; the window sets them per unit mode.
    sbInterval = named(new QNumEntry(gbCutInfoBox), "sbInterval");
    sbInterval->setFocusPolicy(Qt::WheelFocus);
    gridLayout_4->addWidget(sbInterval, 5, 1);
    lblMinPower = rightLabel(gbCutInfoBox, "lblMinPower");
    gridLayout_4->addWidget(lblMinPower, 5, 2);
    sbMinPower = doubleField(gbCutInfoBox, "sbMinPower", 2, 0, 100, 2.5, 0);
    gridLayout_4->addWidget(sbMinPower, 5, 3);

    lblSupportHeight = rightLabel(gbCutInfoBox, "lblSupportHeight");
    gridLayout_4->addWidget(lblSupportHeight, 6, 0);
    sbSupportHeight = doubleField(gbCutInfoBox, "sbSupportHeight", 1, 0, 50, 1, 10);
    gridLayout_4->addWidget(sbSupportHeight, 6, 1);
    lblMaterialHeight = rightLabel(gbCutInfoBox, "lblMaterialHeight");
    gridLayout_4->addWidget(lblMaterialHeight, 6, 2);
    sbMaterialHeight = doubleField(gbCutInfoBox, "sbMaterialHeight", 1, 0, 300, 1, 0);
    gridLayout_4->addWidget(sbMaterialHeight, 6, 3);

    lblQPulseWidth = rightLabel(gbCutInfoBox, "lblQPulseWidth");
    gridLayout_4->addWidget(lblQPulseWidth, 7, 0);
    sbQPulseWidth = doubleField(gbCutInfoBox, "sbQPulseWidth", 1, 1, 10000, 1, 10);
    gridLayout_4->addWidget(sbQPulseWidth, 7, 1);
    lblFrequency = rightLabel(gbCutInfoBox, "lblFrequency");
    gridLayout_4->addWidget(lblFrequency, 7, 2);
    sbFrequency = doubleField(gbCutInfoBox, "sbFrequency", 1, 0, 300, 1, 0);
    gridLayout_4->addWidget(sbFrequency, 7, 3);

    for (QLabel *label : {lblPasses, lblMaxPower, lblSpeed, lblMinPower})
        label->setLayoutDirection(Qt::RightToLeft);
    gridLayout_4->setColumnStretch(0, 2);
    stackCutInfo->addWidget(gbCutInfoBox);

    // Page 1: a layer linked to a file.
    pgLinkedLayerDetails = named(new QWidget(), "pgLinkedLayerDetails");
    layoutLinkedLayerDetails =
        named(new QVBoxLayout(pgLinkedLayerDetails), "layoutLinkedLayerDetails");
    layoutLinkedLayerDetails->setSpacing(6);
    layoutLinkedLayerDetails->setContentsMargins(0, 0, 0, 0);
    lblLinkPath = named(new QLabel(pgLinkedLayerDetails), "lblLinkPath");
    layoutLinkedLayerDetails->addWidget(lblLinkPath);
    horizontalLayout_4 = named(new QHBoxLayout(), "horizontalLayout_4");
    horizontalLayout_4->setSpacing(6);
    horizontalSpacer_2 = makeHorizontalSpacer();
    horizontalLayout_4->addItem(horizontalSpacer_2);
    pbUnlinkLayer = iconButton(pgLinkedLayerDetails, "pbUnlinkLayer", ":/res/icons/ban-128.png");
    horizontalLayout_4->addWidget(pbUnlinkLayer);
    horizontalSpacer_3 = makeHorizontalSpacer();
    horizontalLayout_4->addItem(horizontalSpacer_3);
    layoutLinkedLayerDetails->addLayout(horizontalLayout_4);
    stackCutInfo->addWidget(pgLinkedLayerDetails);

    // Page 2: a layer with several sub-layers.
    pgMulti = named(new QWidget(), "pgMulti");
    layoutMulti = named(new QVBoxLayout(pgMulti), "layoutMulti");
    layoutMulti->setSpacing(6);
    layoutMulti->setContentsMargins(0, 0, 0, 0);
    lblMultiSubLayers = named(new QLabel(pgMulti), "lblMultiSubLayers");
    QFont multiFont;
    multiFont.setPointSize(kMultiSubLayersPointSize);
    lblMultiSubLayers->setFont(multiFont);
    lblMultiSubLayers->setAlignment(Qt::AlignCenter);
    layoutMulti->addWidget(lblMultiSubLayers);
    stackCutInfo->addWidget(pgMulti);

    verticalLayout_2->addWidget(stackCutInfo);
    dwCuts->setWidget(dockWidgetContents);
    MainWindow->addDockWidget(Qt::RightDockWidgetArea, dwCuts);
}

void Ui_MainWindow::createLaserDock(QMainWindow *MainWindow)
{
    dwLaser = named(new QDockWidget(MainWindow), "dwLaser");
    dwLaser->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    dwLaser->setMinimumSize(kLaserDockMinimum);
    dwLaser->setMaximumSize(kLaserDockMaximum);
    dockWidgetContents_2 = named(new QWidget(), "dockWidgetContents_2");
    verticalLayout_4 = named(new QVBoxLayout(dockWidgetContents_2), "verticalLayout_4");
    verticalLayout_4->setSpacing(1);
    verticalLayout_4->setContentsMargins(1, 0, 1, 3);

    lsLaserStatus = named(new LaserStatus(dockWidgetContents_2), "lsLaserStatus");
    QSizePolicy statusPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    lsLaserStatus->setSizePolicy(statusPolicy);
    lsLaserStatus->setMinimumHeight(kStatusMinimumHeight);
    lsLaserStatus->setBaseSize(0, kStatusBaseHeight);
    verticalLayout_4->addWidget(lsLaserStatus);

    horizontalLayout_5 = named(new QHBoxLayout(), "horizontalLayout_5");
    horizontalLayout_5->setSpacing(3);
    pbPause = iconButton(dockWidgetContents_2, "pbPause", ":/res/icons/pause-128.png");
    pbStop = iconButton(dockWidgetContents_2, "pbStop", ":/res/icons/stop-128.png");
    pbStart = iconButton(dockWidgetContents_2, "pbStart", ":/res/icons/play-128.png");
    pbSendFile = iconButton(dockWidgetContents_2, "pbSendFile", ":/res/icons/arrow-up-6-128.png",
                            kSendIconSize);
    for (QPushButton *button : {pbPause, pbStop, pbStart, pbSendFile}) {
        shapeJobButton(button);
        horizontalLayout_5->addWidget(button);
    }
    verticalLayout_4->addLayout(horizontalLayout_5);

    horizontalLayout_8 = named(new QHBoxLayout(), "horizontalLayout_8");
    horizontalLayout_8->setSpacing(3);
    pbHomeAlternate =
        iconButton(dockWidgetContents_2, "pbHomeAlternate", ":/res/icons/home-3-128.png");
    pbFrame = iconButton(dockWidgetContents_2, "pbFrame", ":/res/icons/frame-all-128.png");
    pbOFrame = iconButton(dockWidgetContents_2, "pbOFrame", ":/res/icons/circle-dashed-6-256.png");
    pbSaveToUFile = named(new QPushButton(dockWidgetContents_2), "pbSaveToUFile");
    // These two texts are not translated.
    pbSaveToUFile->setText(QStringLiteral("Save cut file"));
    pbRunFile = named(new QPushButton(dockWidgetContents_2), "pbRunFile");
    pbRunFile->setText(QStringLiteral("Run cut file"));
    for (QPushButton *button : {pbHomeAlternate, pbFrame, pbOFrame, pbSaveToUFile, pbRunFile}) {
        shapeJobButton(button);
        horizontalLayout_8->addWidget(button);
    }
    verticalLayout_4->addLayout(horizontalLayout_8);

    gridLayout = named(new QGridLayout(), "gridLayout");
    gridLayout->setSpacing(6);
    gridLayout->setVerticalSpacing(0);
    // -1 keeps the style's margin on the other sides.
    gridLayout->setContentsMargins(-1, 0, -1, -1);
    pbHome = iconButton(dockWidgetContents_2, "pbHome", ":/res/icons/home-3-128.png");
    gridLayout->addWidget(pbHome, 0, 0);
    pbGotoUserOrigin = named(new QPushButton(dockWidgetContents_2), "pbGotoUserOrigin");
    gridLayout->addWidget(pbGotoUserOrigin, 0, 1);
    lblStartPos = named(new QLabel(dockWidgetContents_2), "lblStartPos");
    gridLayout->addWidget(lblStartPos, 0, 2);
    cbCutOrigin = named(new QComboBox(dockWidgetContents_2), "cbCutOrigin");
    gridLayout->addWidget(cbCutOrigin, 0, 3);

    gridLayout_2 = named(new QGridLayout(), "gridLayout_2");
    gridLayout_2->setSpacing(6);
    cbRotaryEnabled = switchBox(dockWidgetContents_2, "cbRotaryEnabled");
    gridLayout_2->addWidget(cbRotaryEnabled, 0, 0);
    pbFocus = iconButton(dockWidgetContents_2, "pbFocus", ":/res/icons/focus.png");
    gridLayout_2->addWidget(pbFocus, 0, 1);
    gridLayout->addLayout(gridLayout_2, 2, 0, 1, 2);
    lblJobOrigin = named(new QLabel(dockWidgetContents_2), "lblJobOrigin");
    gridLayout->addWidget(lblJobOrigin, 2, 2, 3, 1);
    owJobOrigin = named(new OriginWidget(dockWidgetContents_2), "owJobOrigin");
    owJobOrigin->setMinimumSize(kOriginMinimum);
    owJobOrigin->setFocusPolicy(Qt::StrongFocus);
    gridLayout->addWidget(owJobOrigin, 2, 3, 3, 1);

    cbCylCorEnabled = switchBox(dockWidgetContents_2, "cbCylCorEnabled");
    gridLayout->addWidget(cbCylCorEnabled, 3, 0, 2, 2);

    cbCutSelected = switchBox(dockWidgetContents_2, "cbCutSelected");
    gridLayout->addWidget(cbCutSelected, 5, 0, 1, 2);
    pbShowLaserPos =
        iconButton(dockWidgetContents_2, "pbShowLaserPos", ":/res/icons/laserpos-128.png");
    pbShowLaserPos->setCheckable(true);
    gridLayout->addWidget(pbShowLaserPos, 5, 2, 1, 2);

    cbSelectionOrigin = switchBox(dockWidgetContents_2, "cbSelectionOrigin");
    // Only meaningful once "Cut Selected Graphics" is on.
    cbSelectionOrigin->setEnabled(false);
    gridLayout->addWidget(cbSelectionOrigin, 6, 0, 1, 2);
    pbOptimizationSettings =
        named(new QPushButton(dockWidgetContents_2), "pbOptimizationSettings");
    gridLayout->addWidget(pbOptimizationSettings, 6, 2, 1, 2);
    verticalLayout_4->addLayout(gridLayout);

    horizontalLayout_7 = named(new QHBoxLayout(), "horizontalLayout_7");
    horizontalLayout_7->setSpacing(6);
    pbDevices = named(new QPushButton(dockWidgetContents_2), "pbDevices");
    pbDevices->setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalLayout_7->addWidget(pbDevices);
    cbSerialPort = named(new QDynamicComboBox(dockWidgetContents_2), "cbSerialPort");
    cbSerialPort->setMinimumWidth(kSerialPortMinimumWidth);
    cbSerialPort->setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalLayout_7->addWidget(cbSerialPort, 1);
    cbDeviceList = named(new QDeviceComboBox(dockWidgetContents_2), "cbDeviceList");
    cbDeviceList->setMinimumWidth(kDeviceListMinimumWidth);
    cbDeviceList->setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalLayout_7->addWidget(cbDeviceList, 1);
    pbRescan = named(new QPushButton(dockWidgetContents_2), "pbRescan");
    horizontalLayout_7->addWidget(pbRescan);
    verticalLayout_4->addLayout(horizontalLayout_7);

    // Keeps the panel's contents at the top when the dock is taller than they are.
    verticalSpacer_5 = makeVerticalSpacer(1);
    verticalLayout_4->addItem(verticalSpacer_5);

    dwLaser->setWidget(dockWidgetContents_2);
    // Added after dwCuts to the same area, so it stands below it.
    MainWindow->addDockWidget(Qt::RightDockWidgetArea, dwLaser);
}

void Ui_MainWindow::setDockTabOrder()
{
    const QList<QWidget *> chain = {
        pbPause,         pbStop,           pbStart,           pbSendFile,
        pbHomeAlternate, pbFrame,          pbOFrame,          pbSaveToUFile,
        pbRunFile,       pbHome,           pbGotoUserOrigin,  cbCutOrigin,
        owJobOrigin,     cbRotaryEnabled,  pbFocus,           cbCylCorEnabled,
        cbCutSelected,   cbSelectionOrigin, pbShowLaserPos,   pbOptimizationSettings,
        pbDevices,       cbSerialPort,     cbDeviceList,      pbRescan,
        tvCutSettings,   pbDecPriority,    pbIncPriority,     pbDeleteLayer,
        pbCopyCut,       pbPasteCut,       rbLaser1,          rbLaser2,
        cbLaserEnabled,  sbSpeed,          sbNumberOfPasses,  sbMaxPower,
        sbInterval,      sbMinPower,       sbSupportHeight,   sbMaterialHeight,
        sbQPulseWidth,   sbFrequency,      pbUnlinkLayer,
    };
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void Ui_MainWindow::retranslateDocks()
{
    dwCuts->setWindowTitle(tr("Cuts / Layers"));
    for (int column = 0; column < kCutListColumns; ++column)
        tvCutSettings->headerItem()->setText(column, QString::number(column + 1));
    tvCutSettings->setToolTip(tr("Double click an entry to open more settings"));
    pbDecPriority->setToolTip(tr("Move selected layer up"));
    pbDecPriority->setText(QString());
    pbIncPriority->setToolTip(tr("Move selected layer down"));
    pbIncPriority->setText(QString());
    pbDeleteLayer->setToolTip(tr("Delete selected layer and all content"));
    pbDeleteLayer->setText(QString());
    pbCopyCut->setToolTip(tr("Copy the selected cut setting into the cache"));
    pbCopyCut->setText(QString());
    pbPasteCut->setToolTip(tr("Apply the cached cut setting to the selected layer"));
    pbPasteCut->setText(QString());
    gbCutInfoBox->setTitle(QString());
    rbLaser1->setText(tr("Laser 1"));
    rbLaser2->setText(tr("Laser 2"));
    cbLaserEnabled->setText(tr("Enabled"));
    lblLaser12Spacer->setText(QString());
    lblLabelColor->setText(tr("Layer Color"));
    lblCutColor->setText(QString());
    lblSpeed->setText(tr("Speed  (mm/s)"));
    lblPasses->setToolTip(tr("Number of times to repeat this cut"));
    lblPasses->setText(tr("Pass Count"));
    sbNumberOfPasses->setToolTip(tr("Number of times to repeat this cut"));
    lblMaxPower->setText(tr("Power Max (%)"));
    lblInterval->setText(tr("Interval (mm)"));
    lblMinPower->setText(tr("Power Min (%)"));
    lblSupportHeight->setText(tr("Support (mm)"));
    lblMaterialHeight->setText(tr("Material (mm)"));
    lblQPulseWidth->setText(tr("Q-Pulse (ns)"));
    lblFrequency->setText(tr("Frequency (kHz)"));
    lblLinkPath->setText(tr("Link path placeholder"));
    pbUnlinkLayer->setText(tr("Unlink"));
    lblMultiSubLayers->setText(tr("Layer contains multiple sub-layers.\nPlease double click the "
                                  "entry\nabove to edit parameters."));

    dwLaser->setWindowTitle(tr("Laser"));
    pbPause->setText(tr("Pause"));
    pbStop->setText(tr("Stop"));
    pbStart->setToolTip(tr("Send the current design to the laser (Alt+S)"));
    pbStart->setText(tr("Start"));
    pbSendFile->setToolTip(
        tr("Send the current design to the laser as a named file (Alt+Shift+S)"));
    pbSendFile->setText(tr("Send"));
    pbHomeAlternate->setText(tr("Home"));
    pbFrame->setToolTip(tr("Trace the cut boundary with the laser head (beam disabled)\nSpeed is "
                           "taken from the 'Move' panel speed setting. (Alt+R)"));
    pbFrame->setText(tr("Frame"));
    pbOFrame->setToolTip(tr("Trace a rubber-band boundary with the laser head (beam "
                            "disabled)\nSpeed is taken from the 'Move' panel speed setting. "
                            "(Alt+Shift+R)"));
    pbOFrame->setText(tr("Frame"));
    pbSaveToUFile->setToolTip(
        tr("Save the cut data to a file you can upload later (Alt+Shift+L)"));
    pbRunFile->setToolTip(tr("Run a cut file on the laser immediately"));
    pbHome->setToolTip(tr("Home the laser in X / Y"));
    pbHome->setText(tr("Home"));
    pbGotoUserOrigin->setToolTip(tr("Send the laser to the User Origin"));
    pbGotoUserOrigin->setText(tr("Go to Origin"));
    lblStartPos->setText(tr("Start From:"));
    cbCutOrigin->setCurrentText(QString());
    cbRotaryEnabled->setText(tr("Enable Rotary"));
    pbFocus->setText(tr("Focus"));
    lblJobOrigin->setText(tr("Job Origin"));
    cbCylCorEnabled->setText(tr("Enable Cylinder Correction"));
    cbCutSelected->setToolTip(tr("Cut only the items you currently have selected"));
    cbCutSelected->setText(tr("Cut Selected Graphics"));
    pbShowLaserPos->setToolTip(
        tr("Show the last known position of the laser head.\nNote that this only updates with "
           "Click-to-Move or when Get Positions is clicked."));
    pbShowLaserPos->setText(tr("Show Last Position"));
    cbSelectionOrigin->setToolTip(
        tr("When cutting only a selection, compute the origin for just that selection"));
    cbSelectionOrigin->setText(tr("Use Selection Origin"));
    pbOptimizationSettings->setToolTip(
        tr("Change the settings that control how the cut path is planned."));
    pbOptimizationSettings->setText(tr("Optimization Settings"));
    pbDevices->setToolTip(tr("Show a list of devices supported by Kerfora\nRight Click to reset "
                             "the current device connection"));
    pbDevices->setText(tr("Devices"));
    cbSerialPort->setToolTip(tr("Choose the port to connect to here, or (Auto) to select "
                                "automatically if supported."));
    cbDeviceList->setToolTip(QString());
    pbRescan->setToolTip(tr("Re-scan your network for the Kerfora Bridge"));
    pbRescan->setText(tr("Re-scan"));
}
