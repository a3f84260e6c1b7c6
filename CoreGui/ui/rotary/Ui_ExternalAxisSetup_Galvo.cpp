/*
 * Builds the widgets of the external axis dialog, lays them out and gives them their start values,
 * ranges and texts. setupUi() creates the whole tree under the dialog, then sets the tab order,
 * calls retranslateUi() for the texts and finally connects the signals. That order matters,
 * because the later steps use pointers and object names that the earlier ones set. The code holds
 * no behaviour beyond closing the dialog through its buttons; other reactions belong to slots that
 * the dialog class declares by name.
 */
#include "ui/rotary/Ui_ExternalAxisSetup_Galvo.h"

#include "ui/rotary/RotaryFormParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>

#include <iterator>

using rotaryform::named;

namespace {

// Only the starting size; the dialog can still be resized.
constexpr QSize kDialogSize(580, 348);
constexpr int kOuterVerticalSpacing = 3;
constexpr int kSettingsSpacing = 2;
constexpr int kSettingsMargin = 3;
constexpr int kSpacerWidth = 20;
constexpr int kSpacerHeight = 40;

constexpr int kStepsDecimals = 1;
// A lower limit of 1 keeps zero and negative step counts out of the field.
constexpr double kStepsMin = 1.0;
constexpr double kStepsMax = 256000.0;
constexpr double kStepsValue = 6400.0;
// Upper limits of the whole-number boxes; their lower limit is 1, set in wholeBox().
constexpr int kSpeedMax = 50000;
constexpr int kAccelMax = 3000;
constexpr int kTimeoutMax = 60;
constexpr int kMinSpeedValue = 100;
constexpr int kMaxSpeedValue = 3000;
constexpr int kReturnSpeedValue = 3000;
constexpr int kHomeSpeedValue = 500;

// Names sit right-aligned against their field on the left, units left-aligned against it on the
// right.
constexpr Qt::Alignment kNameAlign = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kUnitAlign = Qt::AlignLeft | Qt::AlignVCenter;

// The texts' translation context, declared so that lupdate files them under it too.
struct ExternalAxisSetupTexts
{
    // Supplies a static tr() bound to this context name. Translations are looked up by context and
    // source text, so renaming the context would lose them.
    Q_DECLARE_TR_FUNCTIONS(ExternalAxisSetup_Galvo)
};

// The label stays empty until retranslateUi() sets its text.
QLabel *alignedLabel(QWidget *parent, const char *name, Qt::Alignment align)
{
    QLabel *l = named(new QLabel(parent), name);
    l->setAlignment(align);
    return l;
}

// The range has to come before the value: QSpinBox starts with 0 to 99 and clamps, so a value of
// 3000 set first would end up as 99.
QSpinBox *wholeBox(QWidget *parent, const char *name, int max, int value)
{
    QSpinBox *box = named(new QSpinBox(parent), name);
    box->setRange(1, max);
    box->setValue(value);
    return box;
}

} // namespace

// Meant to run once for a dialog, before the widget pointers are used. The widgets become children
// of the dialog and are deleted with it, so the pointers must not be used after that.
void Ui_ExternalAxisSetup_Galvo::setupUi(QDialog *ExternalAxisSetup_Galvo)
{
    QDialog *const d = ExternalAxisSetup_Galvo;
    // A name given by the caller beforehand is kept.
    if (d->objectName().isEmpty())
        d->setObjectName(QStringLiteral("ExternalAxisSetup_Galvo"));
    d->resize(kDialogSize);

    // Passing the dialog to the constructor installs this as its main layout. The row layouts
    // below are created without a parent and get one from addLayout().
    gridLayout = named(new QGridLayout(d), "gridLayout");
    gridLayout->setVerticalSpacing(kOuterVerticalSpacing);

    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    label_4 = named(new QLabel(d), "label_4");
    horizontalLayout_2->addWidget(label_4);
    // Radio buttons with the same parent exclude each other by default. The motor and axis type
    // buttons all sit directly on the dialog, so each pair needs its own group; otherwise the four
    // would act as one set and choosing an axis type would clear the motor.
    btnGrpMotors = named(new QButtonGroup(d), "btnGrpMotors");
    rbMotor1 = named(new QRadioButton(d), "rbMotor1");
    rbMotor1->setChecked(true);
    btnGrpMotors->addButton(rbMotor1);
    horizontalLayout_2->addWidget(rbMotor1);
    rbMotor2 = named(new QRadioButton(d), "rbMotor2");
    btnGrpMotors->addButton(rbMotor2);
    horizontalLayout_2->addWidget(rbMotor2);
    gridLayout->addLayout(horizontalLayout_2, 0, 0);

    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    label = named(new QLabel(d), "label");
    horizontalLayout->addWidget(label);
    btnGrpAxisType = named(new QButtonGroup(d), "btnGrpAxisType");
    rbRotating = named(new QRadioButton(d), "rbRotating");
    rbRotating->setChecked(true);
    btnGrpAxisType->addButton(rbRotating);
    horizontalLayout->addWidget(rbRotating);
    rbLinear = named(new QRadioButton(d), "rbLinear");
    btnGrpAxisType->addButton(rbLinear);
    horizontalLayout->addWidget(rbLinear);
    gridLayout->addLayout(horizontalLayout, 1, 0);

    groupBox = named(new QGroupBox(d), "groupBox");
    gridLayout_2 = named(new QGridLayout(groupBox), "gridLayout_2");
    gridLayout_2->setSpacing(kSettingsSpacing);
    gridLayout_2->setContentsMargins(kSettingsMargin, kSettingsMargin, kSettingsMargin, kSettingsMargin);
    cbReverseAxis = named(new QCheckBox(groupBox), "cbReverseAxis");
    gridLayout_2->addWidget(cbReverseAxis, 0, 1, 1, 2);
    lblStepsPerUnit = alignedLabel(groupBox, "lblStepsPerUnit", kNameAlign);
    gridLayout_2->addWidget(lblStepsPerUnit, 1, 0);
    sbStepsPerUnit = named(new QDoubleSpinBox(groupBox), "sbStepsPerUnit");
    // Decimals come first because QDoubleSpinBox rounds its range and value to the precision in
    // force.
    sbStepsPerUnit->setDecimals(kStepsDecimals);
    sbStepsPerUnit->setRange(kStepsMin, kStepsMax);
    sbStepsPerUnit->setValue(kStepsValue);
    gridLayout_2->addWidget(sbStepsPerUnit, 1, 1);
    lblMinSpeed = alignedLabel(groupBox, "lblMinSpeed", kNameAlign);
    gridLayout_2->addWidget(lblMinSpeed, 2, 0);
    sbMinSpeed = wholeBox(groupBox, "sbMinSpeed", kSpeedMax, kMinSpeedValue);
    gridLayout_2->addWidget(sbMinSpeed, 2, 1);
    lblMinSpeedUnit = alignedLabel(groupBox, "lblMinSpeedUnit", kUnitAlign);
    gridLayout_2->addWidget(lblMinSpeedUnit, 2, 2);
    lblMaxSpeed = alignedLabel(groupBox, "lblMaxSpeed", kNameAlign);
    gridLayout_2->addWidget(lblMaxSpeed, 3, 0);
    sbMaxSpeed = wholeBox(groupBox, "sbMaxSpeed", kSpeedMax, kMaxSpeedValue);
    gridLayout_2->addWidget(sbMaxSpeed, 3, 1);
    lblMaxSpeedUnit = alignedLabel(groupBox, "lblMaxSpeedUnit", kUnitAlign);
    gridLayout_2->addWidget(lblMaxSpeedUnit, 3, 2);
    lblAccelTime = alignedLabel(groupBox, "lblAccelTime", kNameAlign);
    gridLayout_2->addWidget(lblAccelTime, 4, 0);
    // Runs from 1 to 3000 ms and starts at the minimum.
    sbAccelTime = wholeBox(groupBox, "sbAccelTime", kAccelMax, 1);
    gridLayout_2->addWidget(sbAccelTime, 4, 1);
    lblAccelTimeUnit = alignedLabel(groupBox, "lblAccelTimeUnit", kUnitAlign);
    gridLayout_2->addWidget(lblAccelTimeUnit, 4, 2);
    cbReturnToStart = named(new QCheckBox(groupBox), "cbReturnToStart");
    gridLayout_2->addWidget(cbReturnToStart, 5, 1, 1, 2);
    // Despite its name, this label and lblMinSpeedUnit_2 belong to the return speed field.
    lblMinSpeed_2 = alignedLabel(groupBox, "lblMinSpeed_2", kNameAlign);
    gridLayout_2->addWidget(lblMinSpeed_2, 6, 0);
    sbReturnSpeed = wholeBox(groupBox, "sbReturnSpeed", kSpeedMax, kReturnSpeedValue);
    gridLayout_2->addWidget(sbReturnSpeed, 6, 1);
    lblMinSpeedUnit_2 = alignedLabel(groupBox, "lblMinSpeedUnit_2", kUnitAlign);
    gridLayout_2->addWidget(lblMinSpeedUnit_2, 6, 2);
    pbTest = named(new QPushButton(groupBox), "pbTest");
    gridLayout_2->addWidget(pbTest, 7, 0, 1, 3);
    // Spans rows 3 and 4. The homing box takes row 3 of the other column and a spacer row 4, so
    // the spacer absorbs the extra height and the homing box isn't stretched to match.
    gridLayout->addWidget(groupBox, 3, 0, 2, 1);

    groupBox_2 = named(new QGroupBox(d), "groupBox_2");
    gridLayout_3 = named(new QGridLayout(groupBox_2), "gridLayout_3");
    cbHomeAxis = named(new QCheckBox(groupBox_2), "cbHomeAxis");
    gridLayout_3->addWidget(cbHomeAxis, 0, 0, 1, 3);
    label_2 = alignedLabel(groupBox_2, "label_2", kNameAlign);
    gridLayout_3->addWidget(label_2, 1, 0);
    sbHomeSpeed = wholeBox(groupBox_2, "sbHomeSpeed", kSpeedMax, kHomeSpeedValue);
    gridLayout_3->addWidget(sbHomeSpeed, 1, 1);
    lblHomeSpeedUnits = alignedLabel(groupBox_2, "lblHomeSpeedUnits", kUnitAlign);
    gridLayout_3->addWidget(lblHomeSpeedUnits, 1, 2);
    label_3 = alignedLabel(groupBox_2, "label_3", kNameAlign);
    gridLayout_3->addWidget(label_3, 2, 0);
    // In seconds, from 1 to 60, unlike the acceleration time, which is in milliseconds.
    sbHomeTimeout = wholeBox(groupBox_2, "sbHomeTimeout", kTimeoutMax, 1);
    gridLayout_3->addWidget(sbHomeTimeout, 2, 1);
    lblHomeTimeUnits = alignedLabel(groupBox_2, "lblHomeTimeUnits", kUnitAlign);
    gridLayout_3->addWidget(lblHomeTimeUnits, 2, 2);
    gridLayout->addWidget(groupBox_2, 3, 1);

    // Spacers are not QObjects, so they carry no object name; the layout owns them once they are
    // added.
    verticalSpacer = new QSpacerItem(kSpacerWidth, kSpacerHeight, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout->addItem(verticalSpacer, 4, 1);
    verticalSpacer_2 = new QSpacerItem(kSpacerWidth, kSpacerHeight, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout->addItem(verticalSpacer_2, 8, 0);

    buttonBox = named(new QDialogButtonBox(d), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    gridLayout->addWidget(buttonBox, 11, 0, 1, 2);

    // Filled only after the widgets exist, as it copies their pointers. Each entry is linked to
    // the one before it, so the 15 widgets need 14 links. A new input should be added here at its
    // place in the reading order.
    QWidget *const order[] = {rbMotor1,       rbMotor2,      rbRotating,    rbLinear,   cbReverseAxis,
                              sbStepsPerUnit, sbMinSpeed,    sbMaxSpeed,    sbAccelTime, cbReturnToStart,
                              sbReturnSpeed,  pbTest,        cbHomeAxis,    sbHomeSpeed, sbHomeTimeout};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    retranslateUi(d);

    // Ok ends the dialog as accepted and Cancel as rejected.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, d, &QDialog::reject);
    // Connects slots named on_<object name>_<signal> to the matching children, so renaming a
    // widget silently breaks its slot apart from a runtime warning. Running last also means that
    // the start values set above don't trigger these slots.
    QMetaObject::connectSlotsByName(d);
}

// Sets texts only and leaves the field values alone, so it can run again after a language change.
// It needs the widgets from setupUi(). The English strings are the lookup keys: editing one drops
// its translation until the catalogues are updated.
void Ui_ExternalAxisSetup_Galvo::retranslateUi(QDialog *ExternalAxisSetup_Galvo)
{
    ExternalAxisSetup_Galvo->setWindowTitle(ExternalAxisSetupTexts::tr("External Axis Setup"));
    label_4->setText(ExternalAxisSetupTexts::tr("Motor #"));
    rbMotor1->setText(ExternalAxisSetupTexts::tr("Motor 1"));
    rbMotor2->setText(ExternalAxisSetupTexts::tr("Motor 2"));
    label->setText(ExternalAxisSetupTexts::tr("Axis type:"));
    rbRotating->setText(ExternalAxisSetupTexts::tr("Rotating"));
    rbLinear->setText(ExternalAxisSetupTexts::tr("Linear"));
    groupBox->setTitle(ExternalAxisSetupTexts::tr("Axis Settings"));
    cbReverseAxis->setText(ExternalAxisSetupTexts::tr("Reverse direction"));
    lblStepsPerUnit->setText(ExternalAxisSetupTexts::tr("Steps per unit:"));
    lblMinSpeed->setText(ExternalAxisSetupTexts::tr("Min Speed:"));
    // The unit labels are separate widgets rather than spin box suffixes, so a change of unit has
    // to be made at each label.
    lblMinSpeedUnit->setText(ExternalAxisSetupTexts::tr("Steps/sec"));
    lblMaxSpeed->setText(ExternalAxisSetupTexts::tr("Max Speed:"));
    lblMaxSpeedUnit->setText(ExternalAxisSetupTexts::tr("Steps/sec"));
    lblAccelTime->setText(ExternalAxisSetupTexts::tr("Acceleration time:"));
    lblAccelTimeUnit->setText(ExternalAxisSetupTexts::tr("ms"));
    cbReturnToStart->setText(ExternalAxisSetupTexts::tr("Return to start position"));
    lblMinSpeed_2->setText(ExternalAxisSetupTexts::tr("Return Speed:"));
    lblMinSpeedUnit_2->setText(ExternalAxisSetupTexts::tr("Steps/sec"));
    pbTest->setText(ExternalAxisSetupTexts::tr("Test"));
    groupBox_2->setTitle(ExternalAxisSetupTexts::tr("Homing"));
    cbHomeAxis->setText(ExternalAxisSetupTexts::tr("Home on start"));
    label_2->setText(ExternalAxisSetupTexts::tr("Speed:"));
    lblHomeSpeedUnits->setText(ExternalAxisSetupTexts::tr("Steps/sec"));
    label_3->setText(ExternalAxisSetupTexts::tr("Timeout:"));
    lblHomeTimeUnits->setText(ExternalAxisSetupTexts::tr("Seconds"));
}
