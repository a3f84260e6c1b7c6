#include "ui/testpatterns/Ui_FocusTest.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr QSize kDialogSize(419, 192);
constexpr int kColumnCount = 4;
constexpr int kButtonMinimumHeight = 30;
// The form's own values; the dialog puts the unit ranges and the stored values over them.
constexpr double kEndDefault = 20.0;
constexpr double kSpeedMax = 500.0;
constexpr double kSpeedStep = 10.0;
constexpr double kSpeedDefault = 50.0;
constexpr int kStepsMin = 2;
constexpr int kStepsMax = 30;
constexpr int kStepsDefault = 20;
constexpr double kMaxPowerMin = 1.0;
constexpr double kMaxPowerDefault = 50.0;
constexpr double kMinPowerDefault = 5.0;
// Grid rows.
constexpr int kStartRow = 2;
constexpr int kEndRow = 3;
constexpr int kSpeedRow = 4;
constexpr int kHighPowerRow = 5;
constexpr int kActionRow = 7;
constexpr int kButtonBoxRow = 8;

// The texts' translation context, declared so that lupdate files them under it too.
struct FocusTestTexts
{
    Q_DECLARE_TR_FUNCTIONS(FocusTest)
};

template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

QLabel *rightLabel(QWidget *parent, const char *name)
{
    auto *label = named(new QLabel(parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

QPushButton *actionButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = named(new QPushButton(parent), name);
    button->setMinimumHeight(kButtonMinimumHeight);
    button->setIcon(QIcon(QLatin1String(icon)));
    return button;
}

} // namespace

void Ui_FocusTest::setupUi(QDialog *FocusTest)
{
    if (FocusTest->objectName().isEmpty())
        FocusTest->setObjectName(QStringLiteral("FocusTest"));
    FocusTest->resize(kDialogSize);
    FocusTest->setWindowIcon(QIcon(QStringLiteral(":/res/glowmark/calibration.png")));

    gridLayout = named(new QGridLayout(FocusTest), "gridLayout");
    for (int c = 0; c < kColumnCount; ++c)
        gridLayout->setColumnStretch(c, 1);

    label = rightLabel(FocusTest, "label");
    gridLayout->addWidget(label, kStartRow, 0);
    sbStart = named(new QDoubleSpinBox(FocusTest), "sbStart");
    gridLayout->addWidget(sbStart, kStartRow, 1);
    lblMaxPower = rightLabel(FocusTest, "lblMaxPower");
    gridLayout->addWidget(lblMaxPower, kStartRow, 2);
    sbMaxPower = named(new QDoubleSpinBox(FocusTest), "sbMaxPower");
    sbMaxPower->setMinimum(kMaxPowerMin);
    sbMaxPower->setValue(kMaxPowerDefault);
    gridLayout->addWidget(sbMaxPower, kStartRow, 3);

    label_2 = rightLabel(FocusTest, "label_2");
    gridLayout->addWidget(label_2, kEndRow, 0);
    sbEnd = named(new QDoubleSpinBox(FocusTest), "sbEnd");
    sbEnd->setValue(kEndDefault);
    gridLayout->addWidget(sbEnd, kEndRow, 1);
    lblMinPower = rightLabel(FocusTest, "lblMinPower");
    gridLayout->addWidget(lblMinPower, kEndRow, 2);
    sbMinPower = named(new QDoubleSpinBox(FocusTest), "sbMinPower");
    sbMinPower->setMinimum(0.0);
    sbMinPower->setValue(kMinPowerDefault);
    gridLayout->addWidget(sbMinPower, kEndRow, 3);

    label_5 = rightLabel(FocusTest, "label_5");
    gridLayout->addWidget(label_5, kSpeedRow, 0);
    sbSpeed = named(new QDoubleSpinBox(FocusTest), "sbSpeed");
    sbSpeed->setMaximum(kSpeedMax);
    sbSpeed->setSingleStep(kSpeedStep);
    sbSpeed->setValue(kSpeedDefault);
    gridLayout->addWidget(sbSpeed, kSpeedRow, 1);
    label_6 = rightLabel(FocusTest, "label_6");
    gridLayout->addWidget(label_6, kSpeedRow, 2);
    sbSteps = named(new QSpinBox(FocusTest), "sbSteps");
    sbSteps->setRange(kStepsMin, kStepsMax);
    sbSteps->setValue(kStepsDefault);
    gridLayout->addWidget(sbSteps, kSpeedRow, 3);

    cbHighPowerLaser = named(new QCheckBox(FocusTest), "cbHighPowerLaser");
    gridLayout->addWidget(cbHighPowerLaser, kHighPowerRow, 3);

    pbPreview = actionButton(FocusTest, "pbPreview", ":/res/icons/desktop-2-128.png");
    gridLayout->addWidget(pbPreview, kActionRow, 0);
    pbFrame = actionButton(FocusTest, "pbFrame", ":/res/icons/square-dashed-rounded-128.png");
    gridLayout->addWidget(pbFrame, kActionRow, 1);
    pbSave = actionButton(FocusTest, "pbSave", ":/res/icons/save-128.png");
    gridLayout->addWidget(pbSave, kActionRow, 2);
    pbStart = actionButton(FocusTest, "pbStart", ":/res/icons/play-128.png");
    gridLayout->addWidget(pbStart, kActionRow, 3, 1, 2);

    buttonBox = named(new QDialogButtonBox(FocusTest), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, kButtonBoxRow, 0, 1, kColumnCount);

    QWidget::setTabOrder(sbStart, sbEnd);
    QWidget::setTabOrder(sbEnd, sbSpeed);
    QWidget::setTabOrder(sbSpeed, sbMaxPower);
    QWidget::setTabOrder(sbMaxPower, sbMinPower);
    QWidget::setTabOrder(sbMinPower, sbSteps);
    QWidget::setTabOrder(sbSteps, cbHighPowerLaser);
    QWidget::setTabOrder(cbHighPowerLaser, pbPreview);
    QWidget::setTabOrder(pbPreview, pbFrame);
    QWidget::setTabOrder(pbFrame, pbSave);
    QWidget::setTabOrder(pbSave, pbStart);

    retranslateUi(FocusTest);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, FocusTest, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, FocusTest, &QDialog::reject);
    QMetaObject::connectSlotsByName(FocusTest);
}

void Ui_FocusTest::retranslateUi(QDialog *FocusTest)
{
    FocusTest->setWindowTitle(FocusTestTexts::tr("Focus Test"));
    label->setText(FocusTestTexts::tr("Start Z"));
    lblMaxPower->setText(FocusTestTexts::tr("Max Power"));
    label_2->setText(FocusTestTexts::tr("End Z"));
    lblMinPower->setText(FocusTestTexts::tr("Min Power"));
    label_5->setText(FocusTestTexts::tr("Speed"));
    label_6->setText(FocusTestTexts::tr("Steps"));
    cbHighPowerLaser->setToolTip(FocusTestTexts::tr("Enable if you have a high power laser and the text is being over burned."));
    cbHighPowerLaser->setText(FocusTestTexts::tr("High Power Laser Mode"));
    pbPreview->setText(FocusTestTexts::tr("Preview"));
    pbFrame->setText(FocusTestTexts::tr("Frame"));
    pbSave->setText(FocusTestTexts::tr("Save"));
    pbStart->setText(FocusTestTexts::tr("Start"));
}
