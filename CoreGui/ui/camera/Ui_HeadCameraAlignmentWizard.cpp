#include "ui/camera/Ui_HeadCameraAlignmentWizard.h"

#include "ui/image/BitmapInteractionWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kLeftColumnWidth = 330;
constexpr int kPreviewMinWidth = 320, kPreviewMinHeight = 280;
constexpr int kPatternPreviewMin = 160, kPatternPreviewMax = 200;
constexpr int kSmallPadButton = 28;
constexpr int kSmallPadIconW = 20, kSmallPadIconH = 18;
constexpr int kDefaultSampleItem = 4; // "8"
constexpr int kAutomatedModeItem = 1;
constexpr double kPixelsPerMmMax = 1000.0, kPixelsPerMmDefault = 50.0;
constexpr double kPowerMin = 0.5, kPowerMax = 100.0, kPowerStep = 5.0;
constexpr int kPowerDecimals = 2;

// The texts' translation context, declared so that lupdate files them under it too.
struct HeadCameraAlignmentWizardTexts
{
    Q_DECLARE_TR_FUNCTIONS(HeadCameraAlignmentWizard)
};

template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *textLabel(QWidget *parent, const char *name, const char *text)
{
    return named(new QLabel(HeadCameraAlignmentWizardTexts::tr(text), parent), name);
}

QPushButton *button(QWidget *parent, const char *name, const char *text)
{
    auto *b = named(new QPushButton(HeadCameraAlignmentWizardTexts::tr(text), parent), name);
    b->setAutoDefault(false);
    return b;
}

QPushButton *padButton(QWidget *parent, const char *name, const char *icon, const char *tip, bool small)
{
    auto *b = named(new QPushButton(parent), name);
    b->setIcon(QIcon(QLatin1String(icon)));
    b->setToolTip(HeadCameraAlignmentWizardTexts::tr(tip));
    b->setAutoDefault(false);
    if (small) {
        b->setMinimumSize(kSmallPadButton, kSmallPadButton);
        b->setIconSize(QSize(kSmallPadIconW, kSmallPadIconH));
    }
    return b;
}

QDoubleSpinBox *spin(QWidget *parent, const char *name)
{
    return named(new QDoubleSpinBox(parent), name);
}

QDoubleSpinBox *powerBox(QWidget *parent, const char *name)
{
    QDoubleSpinBox *box = spin(parent, name);
    box->setRange(kPowerMin, kPowerMax);
    box->setSingleStep(kPowerStep);
    box->setDecimals(kPowerDecimals);
    return box;
}

} // namespace

void Ui_HeadCameraAlignmentWizard::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("HeadCameraAlignmentWizard"));
    dialog->setWindowTitle(HeadCameraAlignmentWizardTexts::tr("Head-Mounted Camera Alignment"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *root = new QVBoxLayout(dialog);
    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);

    // Left column: preview, jog pad, distances, Z option, tag read-outs.
    auto *leftWidget = new QWidget(dialog);
    leftWidget->setFixedWidth(kLeftColumnWidth);
    auto *left = new QVBoxLayout(leftWidget);
    left->setContentsMargins(0, 0, 0, 0);
    swPreviewStack = named(new QStackedWidget(leftWidget), "swPreviewStack");
    swPreviewStack->setMinimumSize(kPreviewMinWidth, kPreviewMinHeight);
    pg0_Blank = named(new QWidget, "pg0_Blank");
    pg1_CamView = named(new QWidget, "pg1_CamView");
    auto *camLayout = new QVBoxLayout(pg1_CamView);
    camLayout->setContentsMargins(0, 0, 0, 0);
    gvWorkspace = named(new QGraphicsView(pg1_CamView), "gvWorkspace");
    camLayout->addWidget(gvWorkspace);
    pg2_Image = named(new QWidget, "pg2_Image");
    auto *imageLayout = new QVBoxLayout(pg2_Image);
    lblImage = named(new QLabel(pg2_Image), "lblImage");
    imageLayout->addWidget(lblImage);
    swPreviewStack->addWidget(pg0_Blank);
    swPreviewStack->addWidget(pg1_CamView);
    swPreviewStack->addWidget(pg2_Image);
    left->addWidget(swPreviewStack, 1);

    auto *pad = new QGridLayout;
    pbYRear = padButton(leftWidget, "pbYRear", ":/res/icons/arrow-141-up-128.png", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Jog Y+"), false);
    pbLeft = padButton(leftWidget, "pbLeft", ":/res/icons/arrow-88-left-128.png", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Jog X-"), false);
    pbHomeXY = padButton(leftWidget, "pbHomeXY", ":/res/icons/home-3-128.png", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Home"), true);
    pbRight = padButton(leftWidget, "pbRight", ":/res/icons/arrow-24-right-128.png", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Jog X+"), false);
    pbYFront = padButton(leftWidget, "pbYFront", ":/res/icons/arrow-203-down-128.png", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Jog Y-"), false);
    pbJogZPos = padButton(leftWidget, "pbJogZPos", ":/res/icons/arrow-up-6-128.png", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Jog Z+"), true);
    pbJogZNeg = padButton(leftWidget, "pbJogZNeg", ":/res/icons/arrow-down-6-128.png", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Jog Z-"), true);
    pad->addWidget(pbYRear, 0, 1);
    pad->addWidget(pbJogZPos, 0, 3);
    pad->addWidget(pbLeft, 1, 0);
    pad->addWidget(pbHomeXY, 1, 1);
    pad->addWidget(pbRight, 1, 2);
    pad->addWidget(pbYFront, 2, 1);
    pad->addWidget(pbJogZNeg, 2, 3);
    left->addLayout(pad);

    auto *distances = new QGridLayout;
    lbDist = textLabel(leftWidget, "lbDist", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Distance"));
    sbDistance = spin(leftWidget, "sbDistance");
    lbDistUnits = named(new QLabel(leftWidget), "lbDistUnits");
    lbZDist = textLabel(leftWidget, "lbZDist", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Z-Distance"));
    sbZDistance = spin(leftWidget, "sbZDistance");
    lbZDistUnits = named(new QLabel(leftWidget), "lbZDistUnits");
    distances->addWidget(lbDist, 0, 0);
    distances->addWidget(sbDistance, 0, 1);
    distances->addWidget(lbDistUnits, 0, 2);
    distances->addWidget(lbZDist, 1, 0);
    distances->addWidget(sbZDistance, 1, 1);
    distances->addWidget(lbZDistUnits, 1, 2);
    left->addLayout(distances);
    cbSaveZPosition = named(new QCheckBox(HeadCameraAlignmentWizardTexts::tr("Save Z Position"), leftWidget), "cbSaveZPosition");
    cbSaveZPosition->setEnabled(false);
    left->addWidget(cbSaveZPosition);

    swTagProperties = named(new QStackedWidget(leftWidget), "swTagProperties");
    page = named(new QWidget, "page");
    page_3 = named(new QWidget, "page_3");
    auto *p3 = new QGridLayout(page_3);
    lbPosHead = textLabel(page_3, "lbPosHead", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Position:"));
    lbPosX = textLabel(page_3, "lbPosX", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "0"));
    lbPosY = textLabel(page_3, "lbPosY", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "0"));
    pbAutoCenter = button(page_3, "pbAutoCenter", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Auto Center"));
    label = textLabel(page_3, "label", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Samples:"));
    cbSamples = named(new QComboBox(page_3), "cbSamples");
    for (const char *n : {"32", "24", "16", "12", "8", "6", "4", "3", "2", "1"})
        cbSamples->addItem(QLatin1String(n));
    cbSamples->setCurrentIndex(kDefaultSampleItem);
    lbFrames = textLabel(page_3, "lbFrames", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "frames"));
    p3->addWidget(lbPosHead, 0, 0);
    p3->addWidget(lbPosX, 0, 1);
    p3->addWidget(lbPosY, 0, 2);
    p3->addWidget(pbAutoCenter, 1, 0, 1, 3);
    p3->addWidget(label, 2, 0);
    p3->addWidget(cbSamples, 2, 1);
    p3->addWidget(lbFrames, 2, 2);
    page_4 = named(new QWidget, "page_4");
    auto *p4 = new QHBoxLayout(page_4);
    label_2 = textLabel(page_4, "label_2", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Scale:"));
    sbPixelsPerMM = spin(page_4, "sbPixelsPerMM");
    sbPixelsPerMM->setDecimals(1);
    sbPixelsPerMM->setRange(0.0, kPixelsPerMmMax);
    sbPixelsPerMM->setSingleStep(1.0);
    sbPixelsPerMM->setValue(kPixelsPerMmDefault);
    lbPixelsPerMM = textLabel(page_4, "lbPixelsPerMM", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "pixels per mm"));
    p4->addWidget(label_2);
    p4->addWidget(sbPixelsPerMM);
    p4->addWidget(lbPixelsPerMM);
    swTagProperties->addWidget(page);
    swTagProperties->addWidget(page_3);
    swTagProperties->addWidget(page_4);
    left->addWidget(swTagProperties);
    body->addWidget(leftWidget);

    // Right: the two pages.
    swPages = named(new QStackedWidget(dialog), "swPages");
    pg_TargetSetup = named(new QWidget, "pg_TargetSetup");
    auto *setup = new QVBoxLayout(pg_TargetSetup);
    label_3 = textLabel(pg_TargetSetup, "label_3",
                        QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard",
                                          "First, we're going to engrave a small pattern to find the offset between "
                                          "the camera and the laser."));
    label_3->setWordWrap(true);
    setup->addWidget(label_3);
    auto *modeRow = new QHBoxLayout;
    cbMode = named(new QComboBox(pg_TargetSetup), "cbMode");
    cbMode->addItem(HeadCameraAlignmentWizardTexts::tr("Manual Alignment"));
    cbMode->addItem(HeadCameraAlignmentWizardTexts::tr("Automated Alignment"));
    cbMode->setCurrentIndex(kAutomatedModeItem);
    lbPatternPreview = named(new QLabel(pg_TargetSetup), "lbPatternPreview");
    lbPatternPreview->setMinimumSize(kPatternPreviewMin, kPatternPreviewMin);
    lbPatternPreview->setMaximumSize(kPatternPreviewMax, kPatternPreviewMax);
    lbPatternPreview->setScaledContents(true);
    modeRow->addWidget(cbMode, 0, Qt::AlignTop);
    modeRow->addWidget(lbPatternPreview);
    setup->addLayout(modeRow);

    gbPattern = named(new QGroupBox(HeadCameraAlignmentWizardTexts::tr("Pattern"), pg_TargetSetup), "gbPattern");
    auto *pattern = new QGridLayout(gbPattern);
    lbTagSize = textLabel(gbPattern, "lbTagSize", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Tag Size:"));
    sbTagSize = spin(gbPattern, "sbTagSize");
    lbTagSizeUnits = named(new QLabel(gbPattern), "lbTagSizeUnits");
    lbTextSize = textLabel(gbPattern, "lbTextSize", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Text Size:"));
    sbTextSize = spin(gbPattern, "sbTextSize");
    lbTextSizeUnits = named(new QLabel(gbPattern), "lbTextSizeUnits");
    cbEnableText = named(new QCheckBox(HeadCameraAlignmentWizardTexts::tr("Enable Text"), gbPattern), "cbEnableText");
    cbEnableText->setChecked(true);
    pattern->addWidget(lbTagSize, 0, 0);
    pattern->addWidget(sbTagSize, 0, 1);
    pattern->addWidget(lbTagSizeUnits, 0, 2);
    pattern->addWidget(lbTextSize, 1, 0);
    pattern->addWidget(sbTextSize, 1, 1);
    pattern->addWidget(lbTextSizeUnits, 1, 2);
    pattern->addWidget(cbEnableText, 2, 0, 1, 3);
    setup->addWidget(gbPattern);

    auto layerGroup = [&](const char *name, const char *title, QLabel *&lbSpeed, QDoubleSpinBox *&sbSpeed,
                          QLabel *&lbSpeedUnits, QLabel *&lbPower, QDoubleSpinBox *&sbPower, QLabel *&lbPowerUnits,
                          QPushButton *&pbEdit, const char *const names[7]) {
        auto *group = named(new QGroupBox(HeadCameraAlignmentWizardTexts::tr(title), pg_TargetSetup), name);
        auto *grid = new QGridLayout(group);
        lbSpeed = textLabel(group, names[0], QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Speed:"));
        sbSpeed = spin(group, names[1]);
        lbSpeedUnits = named(new QLabel(group), names[2]);
        lbPower = textLabel(group, names[3], QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Power:"));
        sbPower = powerBox(group, names[4]);
        lbPowerUnits = textLabel(group, names[5], QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "%"));
        pbEdit = button(group, names[6], QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", " Settings"));
        grid->addWidget(lbSpeed, 0, 0);
        grid->addWidget(sbSpeed, 0, 1);
        grid->addWidget(lbSpeedUnits, 0, 2);
        grid->addWidget(lbPower, 1, 0);
        grid->addWidget(sbPower, 1, 1);
        grid->addWidget(lbPowerUnits, 1, 2);
        grid->addWidget(pbEdit, 0, 3, 2, 1);
        setup->addWidget(group);
        return group;
    };
    static const char *const fillNames[7] = {"lbFillSpeed", "sbFillSpeed", "lbFillSpeedUnits", "lbFillPower",
                                             "sbFillPower", "lbFillPowerUnits", "pbEditFillMat"};
    static const char *const lineNames[7] = {"lbLineSpeed", "sbLineSpeed", "lbLineSpeedUnits", "lbLinePower",
                                             "sbLinePower", "lbLinePowerUnits", "pbEditLineMat"};
    groupBox_2 = layerGroup("groupBox_2", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Filled labels"), lbFillSpeed, sbFillSpeed, lbFillSpeedUnits, lbFillPower,
                            sbFillPower, lbFillPowerUnits, pbEditFillMat, fillNames);
    groupBox = layerGroup("groupBox", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Grid lines"), lbLineSpeed, sbLineSpeed, lbLineSpeedUnits, lbLinePower,
                          sbLinePower, lbLinePowerUnits, pbEditLineMat, lineNames);

    grpHeightControl = named(new QGroupBox(HeadCameraAlignmentWizardTexts::tr("Height Control"), pg_TargetSetup), "grpHeightControl");
    auto *heights = new QGridLayout(grpHeightControl);
    lbSupport = textLabel(grpHeightControl, "lbSupport", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Support Height:"));
    sbSupportHeight = spin(grpHeightControl, "sbSupportHeight");
    lbSupportUnits = named(new QLabel(grpHeightControl), "lbSupportUnits");
    lbMaterial = textLabel(grpHeightControl, "lbMaterial", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Material Thickness:"));
    sbMaterialHeight = spin(grpHeightControl, "sbMaterialHeight");
    lbMaterialUnits = named(new QLabel(grpHeightControl), "lbMaterialUnits");
    heights->addWidget(lbSupport, 0, 0);
    heights->addWidget(sbSupportHeight, 0, 1);
    heights->addWidget(lbSupportUnits, 0, 2);
    heights->addWidget(lbMaterial, 1, 0);
    heights->addWidget(sbMaterialHeight, 1, 1);
    heights->addWidget(lbMaterialUnits, 1, 2);
    setup->addWidget(grpHeightControl);

    groupBox_3 = named(new QGroupBox(HeadCameraAlignmentWizardTexts::tr("Laser"), pg_TargetSetup), "groupBox_3");
    auto *laser = new QHBoxLayout(groupBox_3);
    pbPreview = button(groupBox_3, "pbPreview", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Preview"));
    pbFrame = button(groupBox_3, "pbFrame", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Frame"));
    pbSave = button(groupBox_3, "pbSave", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Save"));
    pbSend = button(groupBox_3, "pbSend", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Send"));
    pbStart = button(groupBox_3, "pbStart", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Start"));
    pbPause = button(groupBox_3, "pbPause", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Pause"));
    pbStop = button(groupBox_3, "pbStop", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Stop"));
    for (QPushButton *b : {pbPreview, pbFrame, pbSave, pbSend, pbStart, pbPause, pbStop})
        laser->addWidget(b);
    setup->addWidget(groupBox_3);
    setup->addStretch();

    page_2 = named(new QWidget, "page_2");
    auto *steps = new QVBoxLayout(page_2);
    bmPreview = named(new BitmapInteractionWidget(page_2), "bmPreview");
    steps->addWidget(bmPreview, 1);
    lblInstructions = textLabel(page_2, "lblInstructions", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Instructions:"));
    lblInstructions->setWordWrap(true);
    steps->addWidget(lblInstructions);
    swPages->addWidget(pg_TargetSetup);
    swPages->addWidget(page_2);
    body->addWidget(swPages, 1);

    auto *bottom = new QHBoxLayout;
    lbStatus = textLabel(dialog, "lbStatus", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "status"));
    pbBack = button(dialog, "pbBack", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Back"));
    pbNext = button(dialog, "pbNext", QT_TRANSLATE_NOOP("HeadCameraAlignmentWizard", "Next"));
    bottom->addWidget(lbStatus, 1);
    bottom->addWidget(pbBack);
    bottom->addWidget(pbNext);
    root->addLayout(bottom);
}
