/*
 * Builds the circular array window: helpers create right-aligned labels, one-decimal number fields
 * and ticked check boxes, and setupUi() gives them their ranges and start values before placing
 * them in a grid. Creation comes first and placement second, so the widget order in the code
 * differs from the order on screen. The form does not link the fields, so a change to the step
 * does not alter the copies or the end angle here. connectSlotsByName() runs last because it finds
 * the dialog's slots through the object names.
 */
#include "ui/dialogs/Ui_RadialArrayDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>

namespace {

constexpr int kGridSpacing = 3;
// 1000 full turns either way, so an array may wind round many times. A single step is held to one
// turn by kStepLimit.
constexpr double kAngleLimit = 360000.0;
constexpr double kStepLimit = 360.0;
constexpr int kAngleDecimals = 1;
// The defaults agree with each other: from 0 to 360 in steps of 45 gives 360 / 45 = 8, which is
// kDefaultCopies. Change them together.
constexpr double kDefaultEnd = 360.0;
constexpr double kDefaultStep = 45.0;
constexpr int kMinCopies = 1, kMaxCopies = 720, kDefaultCopies = 8;
constexpr double kCenterLimit = 2000.0;
constexpr int kMinIncrement = 1, kMaxIncrement = 100;
constexpr int kUpperSpacerW = 20, kUpperSpacerH = 10;
constexpr int kLowerSpacerW = 20, kLowerSpacerH = 40;

// The texts' translation context, declared so that lupdate files them under it too.
struct RadialArrayDialogTexts
{
    Q_DECLARE_TR_FUNCTIONS(RadialArrayDialog)
};

QLabel *makeLabel(QDialog *dialog, const char *name, const char *text)
{
    auto *l = new QLabel(RadialArrayDialogTexts::tr(text), dialog);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Makes a field that accepts the same distance below and above zero. The two centre coordinates
// use it as well, so a change to its decimals or alignment reaches them too.
QDoubleSpinBox *angleBox(QDialog *dialog, const char *name, double limit, double value)
{
    auto *b = new QDoubleSpinBox(dialog);
    b->setObjectName(QLatin1String(name));
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b->setDecimals(kAngleDecimals);
    // The range must come before the value. A new field stops at 99.99, so setting the end angle
    // of 360 first would cut it down to that.
    b->setRange(-limit, limit);
    b->setValue(value);
    return b;
}

// Every option made here starts ticked, so an option that should start off needs an explicit
// setChecked(false) afterwards.
QCheckBox *checkBox(QDialog *dialog, const char *name, const char *text)
{
    auto *c = new QCheckBox(RadialArrayDialogTexts::tr(text), dialog);
    c->setObjectName(QLatin1String(name));
    c->setChecked(true);
    return c;
}

} // namespace

void Ui_RadialArrayDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("RadialArrayDialog"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(RadialArrayDialogTexts::tr("Circular Array"));
    dialog->setWindowIcon(QIcon(QStringLiteral(":/res/icons/CircularArray.png")));
    auto *grid = new QGridLayout(dialog);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(kGridSpacing);

    label = makeLabel(dialog, "label", "Start");
    sbStart = angleBox(dialog, "sbStart", kAngleLimit, 0.0);
    label_2 = makeLabel(dialog, "label_2", "End");
    sbEnd = angleBox(dialog, "sbEnd", kAngleLimit, kDefaultEnd);
    label_4 = makeLabel(dialog, "label_4", "Copies");
    sbCopies = new QSpinBox(dialog);
    sbCopies->setObjectName(QStringLiteral("sbCopies"));
    sbCopies->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sbCopies->setRange(kMinCopies, kMaxCopies);
    sbCopies->setValue(kDefaultCopies);
    label_3 = makeLabel(dialog, "label_3", "Step");
    sbStep = angleBox(dialog, "sbStep", kStepLimit, kDefaultStep);
    label_5 = makeLabel(dialog, "label_5", "Center");
    sbCenterX = angleBox(dialog, "sbCenterX", kCenterLimit, 0.0);
    // The suffix marks the axis in place of a second label, so the field reads 0.0x.
    sbCenterX->setSuffix(QStringLiteral("x"));
    sbCenterY = angleBox(dialog, "sbCenterY", kCenterLimit, 0.0);
    sbCenterY->setSuffix(QStringLiteral("y"));

    cbUseLastSelected = checkBox(dialog, "cbUseLastSelected", "Use Last Selected Object Position As Center");
    cbRotateObjects = checkBox(dialog, "cbRotateObjects", "Rotate Object Copies");
    cbIncVariableText = checkBox(dialog, "cbIncVariableText", "Auto-Increment Variable Text");
    cbIncVariableText->setToolTip(RadialArrayDialogTexts::tr("When using variable text objects automatically increment the Offset value "
                                     "for each duplicated text entry"));
    sbIncrementBy = new QSpinBox(dialog);
    sbIncrementBy->setObjectName(QStringLiteral("sbIncrementBy"));
    sbIncrementBy->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // No value is set: the new box holds 0 and the range lifts it to 1.
    sbIncrementBy->setRange(kMinIncrement, kMaxIncrement);
    cbGroupResults = checkBox(dialog, "cbGroupResults", "Group Results");
    cbSelectResults = checkBox(dialog, "cbSelectResults", "Select Results");

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    grid->addWidget(label, 0, 0);
    grid->addWidget(sbStart, 0, 1);
    grid->addWidget(label_2, 1, 0);
    grid->addWidget(sbEnd, 1, 1);
    grid->addWidget(label_4, 1, 2);
    grid->addWidget(sbCopies, 1, 3);
    grid->addWidget(label_3, 2, 0);
    grid->addWidget(sbStep, 2, 1);
    grid->addWidget(label_5, 3, 0);
    grid->addWidget(sbCenterX, 3, 1);
    grid->addWidget(sbCenterY, 3, 2);
    // Fixed height, so this gap between the numbers and the options stays at 10 when the window
    // grows.
    grid->addItem(new QSpacerItem(kUpperSpacerW, kUpperSpacerH, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 1);
    grid->addWidget(cbUseLastSelected, 5, 0);
    grid->addWidget(cbRotateObjects, 6, 0);
    auto *increment = new QHBoxLayout;
    increment->setObjectName(QStringLiteral("horizontalLayout"));
    increment->addWidget(cbIncVariableText);
    increment->addWidget(sbIncrementBy);
    increment->addStretch();
    grid->addLayout(increment, 8, 0);
    // The one row that expands. It takes the spare height and keeps the last two options and the
    // button box at the bottom.
    grid->addItem(new QSpacerItem(kLowerSpacerW, kLowerSpacerH, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 0);
    grid->addWidget(cbGroupResults, 10, 0);
    grid->addWidget(cbSelectResults, 11, 0);
    grid->addWidget(buttonBox, 11, 2);

    // Follows the reading order of the angles, so Step comes before Copies although Copies was
    // created first.
    QWidget::setTabOrder(sbStart, sbEnd);
    QWidget::setTabOrder(sbEnd, sbStep);
    QWidget::setTabOrder(sbStep, sbCopies);
    QWidget::setTabOrder(sbCopies, sbCenterX);
    QWidget::setTabOrder(sbCenterX, sbCenterY);
    QWidget::setTabOrder(sbCenterY, cbUseLastSelected);
    QWidget::setTabOrder(cbUseLastSelected, cbRotateObjects);
    QWidget::setTabOrder(cbRotateObjects, cbIncVariableText);
    QWidget::setTabOrder(cbIncVariableText, sbIncrementBy);
    // Select Results is pulled up behind the increment field, which leaves Group Results to follow
    // it.
    QWidget::setTabOrder(sbIncrementBy, cbSelectResults);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QMetaObject::connectSlotsByName(dialog);
}
