#include "ui/testpatterns/Ui_IntervalTest.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QWidget>

#include <iterator>

namespace {

constexpr QSize kDialogSize(440, 240);
constexpr QSize kButtonIconSize(20, 20);
constexpr QSize kSpacerSize(20, 40);
constexpr int kColumnCount = 6;
// The field columns share the width; the unit columns (2 and 5) keep their text's width.
constexpr int kStretchedColumns[] = {0, 1, 3, 4};

// The form's own values; the dialog's constructor re-ranges the length and speed boxes into
// the display units.
constexpr double kSpeedMin = 1.0;
constexpr double kSpeedMax = 1000.0;
constexpr double kSpeedValue = 100.0;
constexpr double kPowerMin = 1.0;
constexpr double kPowerMax = 100.0;
constexpr double kPowerValue = 15.0;
constexpr double kIntervalMin = 0.01;
constexpr double kIntervalMax = 2.0;
constexpr double kMinIntervalStep = 0.05;
constexpr double kMinIntervalValue = 0.05;
constexpr double kMaxIntervalStep = 0.01;
constexpr double kMaxIntervalValue = 0.13;
constexpr int kIntervalDecimals = 3;
constexpr int kStepsMin = 5;
constexpr int kStepsMax = 25;
constexpr double kSizeMin = 2.0;
constexpr double kSizeMax = 20.0;
constexpr double kSizeValue = 10.0;
constexpr int kSizeDecimals = 2;

// The texts' translation context, declared so that lupdate files them under it too.
struct IntervalTestTexts
{
    Q_DECLARE_TR_FUNCTIONS(IntervalTest)
};

template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

QLabel *fieldLabel(QWidget *parent, const char *name)
{
    auto *label = named(new QLabel(parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

QDoubleSpinBox *valueBox(QWidget *parent, const char *name, int decimals, double min, double max, double value)
{
    auto *box = named(new QDoubleSpinBox(parent), name);
    box->setDecimals(decimals);
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

QPushButton *laserButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = named(new QPushButton(parent), name);
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(kButtonIconSize);
    return button;
}

} // namespace

void Ui_IntervalTest::setupUi(QDialog *IntervalTest)
{
    if (IntervalTest->objectName().isEmpty())
        IntervalTest->setObjectName(QStringLiteral("IntervalTest"));
    IntervalTest->resize(kDialogSize);
    gridLayout = named(new QGridLayout(IntervalTest), "gridLayout");

    label = fieldLabel(IntervalTest, "label");
    gridLayout->addWidget(label, 0, 0);
    sbSpeed = valueBox(IntervalTest, "sbSpeed", 1, kSpeedMin, kSpeedMax, kSpeedValue);
    gridLayout->addWidget(sbSpeed, 0, 1);
    lblSpeedUnit = named(new QLabel(IntervalTest), "lblSpeedUnit");
    gridLayout->addWidget(lblSpeedUnit, 0, 2);
    label_3 = fieldLabel(IntervalTest, "label_3");
    gridLayout->addWidget(label_3, 0, 3);
    sbMinInterval = valueBox(IntervalTest, "sbMinInterval", kIntervalDecimals, kIntervalMin, kIntervalMax,
                             kMinIntervalValue);
    sbMinInterval->setSingleStep(kMinIntervalStep);
    gridLayout->addWidget(sbMinInterval, 0, 4);
    lblSpacingUnitMin = named(new QLabel(IntervalTest), "lblSpacingUnitMin");
    gridLayout->addWidget(lblSpacingUnitMin, 0, 5);

    label_2 = fieldLabel(IntervalTest, "label_2");
    gridLayout->addWidget(label_2, 1, 0);
    sbPower = valueBox(IntervalTest, "sbPower", 1, kPowerMin, kPowerMax, kPowerValue);
    gridLayout->addWidget(sbPower, 1, 1);
    label_10 = named(new QLabel(IntervalTest), "label_10");
    gridLayout->addWidget(label_10, 1, 2);
    label_4 = fieldLabel(IntervalTest, "label_4");
    gridLayout->addWidget(label_4, 1, 3);
    sbMaxInterval = valueBox(IntervalTest, "sbMaxInterval", kIntervalDecimals, kIntervalMin, kIntervalMax,
                             kMaxIntervalValue);
    sbMaxInterval->setSingleStep(kMaxIntervalStep);
    gridLayout->addWidget(sbMaxInterval, 1, 4);
    lblSpacingUnitMax = named(new QLabel(IntervalTest), "lblSpacingUnitMax");
    gridLayout->addWidget(lblSpacingUnitMax, 1, 5);

    label_5 = fieldLabel(IntervalTest, "label_5");
    gridLayout->addWidget(label_5, 2, 0);
    sbSteps = named(new QSpinBox(IntervalTest), "sbSteps");
    sbSteps->setRange(kStepsMin, kStepsMax);
    gridLayout->addWidget(sbSteps, 2, 1);
    label_6 = fieldLabel(IntervalTest, "label_6");
    gridLayout->addWidget(label_6, 2, 3);
    sbSize = valueBox(IntervalTest, "sbSize", kSizeDecimals, kSizeMin, kSizeMax, kSizeValue);
    gridLayout->addWidget(sbSize, 2, 4);
    lblSizeUnit = named(new QLabel(IntervalTest), "lblSizeUnit");
    gridLayout->addWidget(lblSizeUnit, 2, 5);

    line = named(new QFrame(IntervalTest), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(line, 3, 0, 1, kColumnCount);

    rbFill = named(new QRadioButton(IntervalTest), "rbFill");
    rbFill->setChecked(true);
    gridLayout->addWidget(rbFill, 4, 1);
    rbDither = named(new QRadioButton(IntervalTest), "rbDither");
    gridLayout->addWidget(rbDither, 4, 3, 1, 2);

    verticalSpacer = new QSpacerItem(kSpacerSize.width(), kSpacerSize.height(), QSizePolicy::Minimum,
                                     QSizePolicy::Expanding);
    gridLayout->addItem(verticalSpacer, 5, 1);

    gridLayout_2 = named(new QGridLayout(), "gridLayout_2");
    pbPreview = laserButton(IntervalTest, "pbPreview", ":/res/icons/desktop-2-128.png");
    gridLayout_2->addWidget(pbPreview, 0, 0);
    pbFrame = laserButton(IntervalTest, "pbFrame", ":/res/icons/square-dashed-rounded-128.png");
    gridLayout_2->addWidget(pbFrame, 0, 1);
    pbStart = laserButton(IntervalTest, "pbStart", ":/res/icons/play-128.png");
    gridLayout_2->addWidget(pbStart, 0, 2);
    gridLayout->addLayout(gridLayout_2, 6, 0, 1, kColumnCount);

    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    {
        const QMargins m = horizontalLayout->contentsMargins();
        horizontalLayout->setContentsMargins(m.left(), 0, m.right(), m.bottom());
    }
    pbSend = laserButton(IntervalTest, "pbSend", ":/res/icons/arrow-up-6-128.png");
    horizontalLayout->addWidget(pbSend);
    pbSave = laserButton(IntervalTest, "pbSave", ":/res/icons/save-128.png");
    horizontalLayout->addWidget(pbSave);
    gridLayout->addLayout(horizontalLayout, 8, 0, 1, kColumnCount);

    verticalSpacer_2 = new QSpacerItem(kSpacerSize.width(), kSpacerSize.height(), QSizePolicy::Minimum,
                                       QSizePolicy::Expanding);
    gridLayout->addItem(verticalSpacer_2, 10, 1);

    buttonBox = named(new QDialogButtonBox(IntervalTest), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    gridLayout->addWidget(buttonBox, 11, 0, 1, kColumnCount);

    for (const int column : kStretchedColumns)
        gridLayout->setColumnStretch(column, 1);

    QWidget *const order[] = {sbSpeed, sbPower, sbSteps, sbMinInterval, sbMaxInterval, sbSize,
                              pbPreview, pbFrame, pbStart, pbSend, pbSave};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    retranslateUi(IntervalTest);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, IntervalTest, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, IntervalTest, &QDialog::reject);
    QMetaObject::connectSlotsByName(IntervalTest);
}

void Ui_IntervalTest::retranslateUi(QDialog *IntervalTest)
{
    IntervalTest->setWindowTitle(IntervalTestTexts::tr("Interval Test"));
    label->setText(IntervalTestTexts::tr("Speed:"));
    lblSpeedUnit->setText(IntervalTestTexts::tr("mm/sec"));
    label_3->setText(IntervalTestTexts::tr("Min Interval:"));
    lblSpacingUnitMin->setText(IntervalTestTexts::tr("mm"));
    label_2->setText(IntervalTestTexts::tr("Power:"));
    label_10->setText(IntervalTestTexts::tr("%"));
    label_4->setText(IntervalTestTexts::tr("Max Interval:"));
    lblSpacingUnitMax->setText(IntervalTestTexts::tr("mm"));
    label_5->setText(IntervalTestTexts::tr("Steps:"));
    label_6->setText(IntervalTestTexts::tr("Size:"));
    lblSizeUnit->setText(IntervalTestTexts::tr("mm"));
    rbFill->setText(IntervalTestTexts::tr("Simple Fill"));
    rbDither->setText(IntervalTestTexts::tr("Dithered Image"));
    pbPreview->setText(IntervalTestTexts::tr("Preview"));
    pbFrame->setText(IntervalTestTexts::tr("Frame"));
    pbStart->setText(IntervalTestTexts::tr("Start"));
    pbSend->setText(IntervalTestTexts::tr("Send"));
    pbSave->setText(IntervalTestTexts::tr("Save"));
}
