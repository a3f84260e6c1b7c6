#include "ui/camera/Ui_CameraControlWidget.h"

#include "ui/widgets/QDynamicComboBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr QSize kDockSize(371, 394);
// The camera row: the label, the camera list and the frame rates share it 1 : 4 : 1.
constexpr int kLabelStretch = 1;
constexpr int kCameraStretch = 4;
constexpr int kFpsStretch = 1;
constexpr int kTabFontWeight = 400;
constexpr int kSaveMinimumWidth = 24;
// The overlay's fine adjustment: the size in percent, the shift in millimetres.
constexpr double kScaleLimit = 50.0;
constexpr double kShiftLimit = 500.0;
constexpr double kAdjustStep = 0.5;
constexpr int kAdjustDecimals = 2;

QDoubleSpinBox *adjustBox(QWidget *parent, const char *name, double limit, const QString &suffix)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(kAdjustDecimals);
    box->setRange(-limit, limit);
    box->setSingleStep(kAdjustStep);
    box->setValue(0.0);
    box->setSuffix(suffix);
    return box;
}

QLabel *namedLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

void Ui_CameraControlWidget::setupUi(QDockWidget *CameraControlWidget)
{
    if (CameraControlWidget->objectName().isEmpty())
        CameraControlWidget->setObjectName(QStringLiteral("CameraControlWidget"));
    CameraControlWidget->resize(kDockSize);
    CameraControlWidget->setContextMenuPolicy(Qt::CustomContextMenu);

    actionExport_Camera_Settings = new QAction(CameraControlWidget);
    actionExport_Camera_Settings->setObjectName(QStringLiteral("actionExport_Camera_Settings"));
    actionExport_Camera_Settings->setIcon(QIcon(QStringLiteral(":/res/icons/export-icon.png")));
    actionImport_Camera_Settings = new QAction(CameraControlWidget);
    actionImport_Camera_Settings->setObjectName(QStringLiteral("actionImport_Camera_Settings"));
    actionImport_Camera_Settings->setIcon(QIcon(QStringLiteral(":/res/icons/import-icon.png")));

    dockWidgetContents = new QWidget();
    dockWidgetContents->setObjectName(QStringLiteral("dockWidgetContents"));
    verticalLayout = new QVBoxLayout(dockWidgetContents);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(3, 3, 3, 3);

    cameraRow = new QHBoxLayout();
    cameraRow->setObjectName(QStringLiteral("cameraRow"));
    lblCamera = namedLabel(dockWidgetContents, "lblCamera");
    cameraRow->addWidget(lblCamera, kLabelStretch);
    cbCamera = new QDynamicComboBox(dockWidgetContents);
    cbCamera->setObjectName(QStringLiteral("cbCamera"));
    cameraRow->addWidget(cbCamera, kCameraStretch);
    cbCameraFPS = new QComboBox(dockWidgetContents);
    cbCameraFPS->setObjectName(QStringLiteral("cbCameraFPS"));
    cameraRow->addWidget(cbCameraFPS, kFpsStretch);
    verticalLayout->addLayout(cameraRow);

    twCameraOptions = new QTabWidget(dockWidgetContents);
    twCameraOptions->setObjectName(QStringLiteral("twCameraOptions"));
    QFont tabFont = twCameraOptions->font();
    tabFont.setWeight(QFont::Weight(kTabFontWeight));
    twCameraOptions->setFont(tabFont);

    tbCapture = new QWidget();
    tbCapture->setObjectName(QStringLiteral("tbCapture"));
    captureLayout = new QGridLayout(tbCapture);
    captureLayout->setObjectName(QStringLiteral("captureLayout"));
    cbFade = new QCheckBox(tbCapture);
    cbFade->setObjectName(QStringLiteral("cbFade"));
    cbFade->setChecked(true);
    captureLayout->addWidget(cbFade, 0, 0);
    pbUpdateOverlay = new QPushButton(tbCapture);
    pbUpdateOverlay->setObjectName(QStringLiteral("pbUpdateOverlay"));
    pbUpdateOverlay->setEnabled(false);
    captureLayout->addWidget(pbUpdateOverlay, 0, 1);
    cbShowBackground = new QCheckBox(tbCapture);
    cbShowBackground->setObjectName(QStringLiteral("cbShowBackground"));
    cbShowBackground->setChecked(true);
    captureLayout->addWidget(cbShowBackground, 1, 0);
    pbTrace = new QPushButton(tbCapture);
    pbTrace->setObjectName(QStringLiteral("pbTrace"));
    pbTrace->setEnabled(false);
    captureLayout->addWidget(pbTrace, 1, 1);
    twCameraOptions->addTab(tbCapture, QString());

    tbAdjust = new QWidget();
    tbAdjust->setObjectName(QStringLiteral("tbAdjust"));
    adjustLayout = new QGridLayout(tbAdjust);
    adjustLayout->setObjectName(QStringLiteral("adjustLayout"));
    lblWidth = namedLabel(tbAdjust, "lblWidth");
    sbWidth = adjustBox(tbAdjust, "sbWidth", kScaleLimit, QStringLiteral("%"));
    lblHeight = namedLabel(tbAdjust, "lblHeight");
    sbHeight = adjustBox(tbAdjust, "sbHeight", kScaleLimit, QStringLiteral("%"));
    lblXShift = namedLabel(tbAdjust, "lblXShift");
    sbXShift = adjustBox(tbAdjust, "sbXShift", kShiftLimit, QStringLiteral("mm"));
    lblYShift = namedLabel(tbAdjust, "lblYShift");
    sbYShift = adjustBox(tbAdjust, "sbYShift", kShiftLimit, QStringLiteral("mm"));
    adjustLayout->addWidget(lblWidth, 0, 0);
    adjustLayout->addWidget(sbWidth, 0, 1);
    adjustLayout->addWidget(lblXShift, 0, 2);
    adjustLayout->addWidget(sbXShift, 0, 3);
    adjustLayout->addWidget(lblHeight, 1, 0);
    adjustLayout->addWidget(sbHeight, 1, 1);
    adjustLayout->addWidget(lblYShift, 1, 2);
    adjustLayout->addWidget(sbYShift, 1, 3);
    pbSave = new QPushButton(tbAdjust);
    pbSave->setObjectName(QStringLiteral("pbSave"));
    pbSave->setMinimumWidth(kSaveMinimumWidth);
    adjustLayout->addWidget(pbSave, 0, 4, 2, 1);
    twCameraOptions->addTab(tbAdjust, QString());

    tbStatus = new QWidget();
    tbStatus->setObjectName(QStringLiteral("tbStatus"));
    statusLayout = new QVBoxLayout(tbStatus);
    statusLayout->setObjectName(QStringLiteral("statusLayout"));
    lblStatus = namedLabel(tbStatus, "lblStatus");
    lblStatus->setWordWrap(true);
    statusLayout->addWidget(lblStatus);
    twCameraOptions->addTab(tbStatus, QString());
    verticalLayout->addWidget(twCameraOptions);

    swPreviewStack = new QStackedWidget(dockWidgetContents);
    swPreviewStack->setObjectName(QStringLiteral("swPreviewStack"));
    pg1_CamView = new QWidget();
    pg1_CamView->setObjectName(QStringLiteral("pg1_CamView"));
    swPreviewStack->addWidget(pg1_CamView);
    pg2_Label = new QWidget();
    pg2_Label->setObjectName(QStringLiteral("pg2_Label"));
    labelLayout = new QVBoxLayout(pg2_Label);
    labelLayout->setObjectName(QStringLiteral("labelLayout"));
    labelLayout->setContentsMargins(0, 0, 0, 0);
    lblImg = namedLabel(pg2_Label, "lblImg");
    lblImg->setAlignment(Qt::AlignCenter);
    lblImg->setWordWrap(true);
    lblImg->setMinimumSize(1, 1);
    labelLayout->addWidget(lblImg);
    swPreviewStack->addWidget(pg2_Label);
    verticalLayout->addWidget(swPreviewStack, 1);

    CameraControlWidget->setWidget(dockWidgetContents);

    retranslateUi(CameraControlWidget);
    twCameraOptions->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(CameraControlWidget);
}

void Ui_CameraControlWidget::retranslateUi(QDockWidget *CameraControlWidget)
{
    CameraControlWidget->setWindowTitle(tr("Camera Control"));
    actionExport_Camera_Settings->setText(tr("Export Camera Settings"));
    actionImport_Camera_Settings->setText(tr("Import Camera Settings"));
    lblCamera->setText(tr("Camera:"));
    cbFade->setText(tr("Fade"));
    cbFade->setToolTip(tr("Fade the background camera image, making it easier to see your project.\nTurn this off "
                          "to get a clearer camera image"));
    pbUpdateOverlay->setText(tr("Update Overlay"));
    pbUpdateOverlay->setToolTip(tr("Update the background camera capture"));
    cbShowBackground->setText(tr("Show"));
    cbShowBackground->setToolTip(tr("Toggle to show or hide the background camera capture image."));
    pbTrace->setText(tr("Trace"));
    pbTrace->setToolTip(tr("Capture then trace the captured camera image"));
    lblWidth->setText(tr("Width"));
    lblHeight->setText(tr("Height"));
    lblXShift->setText(tr("X Shift"));
    lblYShift->setText(tr("Y Shift"));
    sbWidth->setToolTip(tr("Scale the camera capture horizontally to fine tune placement, if necessary"));
    sbHeight->setToolTip(tr("Scale the camera capture vertically to fine tune placement, if necessary"));
    sbXShift->setToolTip(tr("Shift the camera capture horizontally to fine tune placement, if necessary"));
    sbYShift->setToolTip(tr("Shift the camera capture vertically to fine tune placement, if necessary"));
    pbSave->setText(tr("Save"));
    pbSave->setToolTip(tr("Save the Shift and Size adjustments"));
    twCameraOptions->setTabText(twCameraOptions->indexOf(tbCapture), tr("Capture"));
    twCameraOptions->setTabText(twCameraOptions->indexOf(tbAdjust), tr("Adjust"));
    twCameraOptions->setTabText(twCameraOptions->indexOf(tbStatus), QStringLiteral("\u26A0"));
}
