/*
 * Builds the galvo rotary set-up form in code: a type box across the top, split, axis and test
 * controls on the left, size and motor fields on the right, OK and Cancel below. setupUi creates
 * the widgets, stores their pointers in the class's members and chains the tab order, then has
 * retranslateUi fill in the texts and makes the signal connections last. retranslateUi
 * dereferences those members, so it must not run before setupUi has created them, but it may be
 * repeated afterwards, since it changes texts and leaves the entered values alone.
 */
#include "ui/rotary/Ui_RotarySetupDialog_Galvo.h"

#include "ui/rotary/RotaryFormParts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <iterator>

using rotaryform::named;
using rotaryform::numberBox;

namespace {

// Opening size, applied with resize rather than as a fixed size, so the dialog can still grow or
// shrink within what its layouts allow.
constexpr QSize kDialogSize(550, 569);
constexpr int kOuterSpacing = 2;
constexpr QMargins kOuterMargins(2, 3, 2, 3);
constexpr QMargins kTypeMargins(2, 2, 2, 6);
constexpr int kSwitchesSpacing = 4;
constexpr int kSwitchesLeftMargin = 6;
constexpr int kAxisTopBottomMargin = 4;
constexpr int kGridHorizontalSpacing = 6;
constexpr int kGridVerticalSpacing = 5;
constexpr int kGridSideMargin = 4;
// Stretch shares of the two columns under the type box. Width is divided about 4 to 5, so 900
// pixels give roughly 400 to the left column and 500 to the fields, minimum sizes permitting.
constexpr int kLeftColumnStretch = 4;
constexpr int kFieldsStretch = 5;
// Within the fields grid the number boxes take 2 parts of the width and their captions 5, which
// leaves room for the longer translated captions.
constexpr int kFieldColumnStretch = 2;
constexpr int kLabelColumnStretch = 5;

// The form's own values (millimetres, pulses per second, milliseconds); the dialog re-ranges
// the length fields into the device units.
constexpr int kSplitDecimals = 3;
constexpr double kSplitSizeMax = 100.0;
constexpr double kSplitSizeStep = 2.5;
constexpr double kSplitSizeValue = 5.0;
constexpr double kOverlapMax = 5.0;
constexpr double kOverlapStep = 0.1;
constexpr double kOverlapValue = 0.1;
constexpr int kStepsDecimals = 2;
constexpr double kStepsMax = 1000000.0;
constexpr double kStepsStep = 20.0;
constexpr double kStepsValue = 100.0;
constexpr int kDiameterDecimals = 2;
// One decimal more than the diameter has: a diameter change of 0.01 moves the circumference by
// about 0.031, which two decimals would round to 0.03.
constexpr int kCircumferenceDecimals = 3;
constexpr double kDiameterMax = 1000.0;
// Just above pi times the largest diameter (1000 x 3.1416 = 3141.6), so the circumference of the
// widest object the form accepts still fits the field.
constexpr double kCircumferenceMax = 3150.0;
constexpr double kLengthStep = 5.0;
constexpr double kDiameterValue = 50.0;
// This limit, the step and the value below also serve the acceleration time, so changing them for
// the speeds changes that millisecond field as well.
constexpr double kSpeedMax = 100000.0;
constexpr double kSpeedStep = 20.0;
constexpr double kSpeedValue = 100.0;
constexpr double kMaxSpeedValue = 3000.0;

// The texts' translation context, declared so that lupdate files them under it too.
struct RotarySetupGalvoTexts
{
    // Translations are looked up by this context together with the source text. Renaming the
    // context would make existing translations miss and the form fall back to its English texts.
    Q_DECLARE_TR_FUNCTIONS(RotarySetupDialog_Galvo)
};

} // namespace

// Expects a live dialog and fills it once. Widgets get the dialog or a group box as parent, so Qt
// deletes them with the dialog and this class needs no clean-up of its own.
void Ui_RotarySetupDialog_Galvo::setupUi(QDialog *RotarySetupDialog_Galvo)
{
    QDialog *const d = RotarySetupDialog_Galvo;
    // A name the caller has already set is kept; the default is used only for an unnamed dialog.
    if (d->objectName().isEmpty())
        d->setObjectName(QStringLiteral("RotarySetupDialog_Galvo"));
    d->resize(kDialogSize);
    d->setWindowIcon(QIcon(QStringLiteral(":/res/icons/rotate-rotary.png")));

    // Constructing the layout with the dialog as its argument installs it as the dialog's
    // top-level layout; the later sections are added to it from top to bottom.
    verticalLayout_4 = named(new QVBoxLayout(d), "verticalLayout_4");
    verticalLayout_4->setSpacing(kOuterSpacing);
    verticalLayout_4->setContentsMargins(kOuterMargins);

    gbRotaryType = named(new QGroupBox(d), "gbRotaryType");
    horizontalLayout = named(new QHBoxLayout(gbRotaryType), "horizontalLayout");
    horizontalLayout->setContentsMargins(kTypeMargins);
    // Created without a parent because it nests inside horizontalLayout; addLayout below takes it
    // over.
    verticalLayout = named(new QVBoxLayout(), "verticalLayout");
    verticalLayout->setSpacing(kSwitchesSpacing);
    {
        // setContentsMargins replaces all four sides at once, so the current ones are read first
        // and handed back, leaving just the left indent changed.
        const QMargins m = verticalLayout->contentsMargins();
        verticalLayout->setContentsMargins(kSwitchesLeftMargin, m.top(), m.right(), m.bottom());
    }
    // Radio buttons with the same parent widget exclude one another. Chuck and roller share
    // gbRotaryType, so checking one clears the other without touching the axis pair, which sits in
    // a different box.
    rbChuckRotary = named(new QRadioButton(gbRotaryType), "rbChuckRotary");
    rbChuckRotary->setChecked(true);
    verticalLayout->addWidget(rbChuckRotary);
    rbRollerRotary = named(new QRadioButton(gbRotaryType), "rbRollerRotary");
    verticalLayout->addWidget(rbRollerRotary);
    cbEnableRotary = rotaryform::switchBox(gbRotaryType, "cbEnableRotary");
    verticalLayout->addWidget(cbEnableRotary);
    cbReverseDirection = rotaryform::switchBox(gbRotaryType, "cbReverseDirection");
    verticalLayout->addWidget(cbReverseDirection);
    cbReturnToStart = rotaryform::switchBox(gbRotaryType, "cbReturnToStart");
    // Returning to the start is preset to on, whereas this function leaves the enable and reverse
    // switches as switchBox made them.
    cbReturnToStart->setChecked(true);
    verticalLayout->addWidget(cbReturnToStart);
    horizontalLayout->addLayout(verticalLayout);
    lblRotaryImage = rotaryform::kindPicture(gbRotaryType);
    horizontalLayout->addWidget(lblRotaryImage);
    verticalLayout_4->addWidget(gbRotaryType);

    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    verticalLayout_3 = named(new QVBoxLayout(), "verticalLayout_3");
    verticalLayout_3->setSpacing(0);

    // The parent is the dialog although the box is placed in verticalLayout_3: a layout is not a
    // widget and cannot be a widget's parent.
    groupBox = named(new QGroupBox(d), "groupBox");
    gridLayout_2 = named(new QGridLayout(groupBox), "gridLayout_2");
    sbSplitSize = numberBox(groupBox, "sbSplitSize", kSplitDecimals, kSplitSizeMax, kSplitSizeStep,
                            kSplitSizeValue);
    // Both grids put the number box in column 0 and its caption in column 1.
    gridLayout_2->addWidget(sbSplitSize, 0, 0);
    lblSplitSize = named(new QLabel(groupBox), "lblSplitSize");
    gridLayout_2->addWidget(lblSplitSize, 0, 1);
    sbOverlap = numberBox(groupBox, "sbOverlap", kSplitDecimals, kOverlapMax, kOverlapStep, kOverlapValue);
    gridLayout_2->addWidget(sbOverlap, 1, 0);
    lblOverlap = named(new QLabel(groupBox), "lblOverlap");
    gridLayout_2->addWidget(lblOverlap, 1, 1);
    verticalLayout_3->addWidget(groupBox);

    gbRotaryAxis = named(new QGroupBox(d), "gbRotaryAxis");
    gridLayout_3 = named(new QGridLayout(gbRotaryAxis), "gridLayout_3");
    {
        // The left and right margins stay at the layout's current values; top and bottom alone are
        // tightened.
        const QMargins m = gridLayout_3->contentsMargins();
        gridLayout_3->setContentsMargins(m.left(), kAxisTopBottomMargin, m.right(), kAxisTopBottomMargin);
    }
    // These two form their own exclusive pair through their parent gbRotaryAxis, with Y as the
    // starting choice.
    rb_AxisX = named(new QRadioButton(gbRotaryAxis), "rb_AxisX");
    gridLayout_3->addWidget(rb_AxisX, 0, 0);
    rb_AxisY = named(new QRadioButton(gbRotaryAxis), "rb_AxisY");
    rb_AxisY->setChecked(true);
    gridLayout_3->addWidget(rb_AxisY, 1, 0);
    lblAxisIcon = named(new QLabel(gbRotaryAxis), "lblAxisIcon");
    lblAxisIcon->setAlignment(Qt::AlignCenter);
    // Starts at row 0, column 1 and spans two rows, so the picture stands centred beside both axis
    // buttons.
    gridLayout_3->addWidget(lblAxisIcon, 0, 1, 2, 1);
    verticalLayout_3->addWidget(gbRotaryAxis);
    pbTest = named(new QPushButton(d), "pbTest");
    verticalLayout_3->addWidget(pbTest);
    horizontalLayout_2->addLayout(verticalLayout_3, kLeftColumnStretch);

    gridLayout = named(new QGridLayout(), "gridLayout");
    gridLayout->setHorizontalSpacing(kGridHorizontalSpacing);
    gridLayout->setVerticalSpacing(kGridVerticalSpacing);
    {
        const QMargins m = gridLayout->contentsMargins();
        gridLayout->setContentsMargins(kGridSideMargin, m.top(), kGridSideMargin, m.bottom());
    }
    // Running grid row, advanced once per finished line. The heading takes row 0, the steps field
    // row 1 and the diameter row 2, so a new line can be inserted without renumbering those after
    // it.
    int row = 0;
    label_2 = named(new QLabel(d), "label_2");
    gridLayout->addWidget(label_2, row++, 0, 1, 2);
    // Places a box and its new caption on one line. The row advances only with the second
    // addWidget, so both land on the same row, and text is a reference to the pointer, so the
    // caption is stored in the class member passed in.
    const auto addRow = [&](QDoubleSpinBox *box, QLabel *&text, const char *textName) {
        gridLayout->addWidget(box, row, 0);
        text = named(new QLabel(d), textName);
        gridLayout->addWidget(text, row++, 1);
    };
    sbStepsPerRotation = numberBox(d, "sbStepsPerRotation", kStepsDecimals, kStepsMax, kStepsStep, kStepsValue);
    addRow(sbStepsPerRotation, lblStepsPerRot, "lblStepsPerRot");
    sbDiameter = numberBox(d, "sbDiameter", kDiameterDecimals, kDiameterMax, kLengthStep, kDiameterValue);
    addRow(sbDiameter, lblDiameter, "lblDiameter");
    // The text set in retranslateUi speaks of "the next two values", so sbDiameter_2 and
    // sbCircumference must stay directly below this line.
    lblRollerDisclaimer = named(new QLabel(d), "lblRollerDisclaimer");
    gridLayout->addWidget(lblRollerDisclaimer, row++, 0, 1, 2);
    sbDiameter_2 = numberBox(d, "sbDiameter_2", kDiameterDecimals, kDiameterMax, kLengthStep, kDiameterValue);
    addRow(sbDiameter_2, lblDiameter_2, "lblDiameter_2");
    // Starts at 0 although the diameter above starts at 50, whose circumference would be about
    // 157.08; nothing in this function links the two fields.
    sbCircumference = numberBox(d, "sbCircumference", kCircumferenceDecimals, kCircumferenceMax, kLengthStep, 0.0);
    addRow(sbCircumference, lblCircumference, "lblCircumference");
    label = named(new QLabel(d), "label");
    gridLayout->addWidget(label, row++, 0, 1, 2);
    // Zero decimals from here down: speeds and times are entered as whole numbers, though the
    // boxes still hold doubles.
    sbMinSpeed = numberBox(d, "sbMinSpeed", 0, kSpeedMax, kSpeedStep, kSpeedValue);
    addRow(sbMinSpeed, lblStepsPerRot_2, "lblStepsPerRot_2");
    sbMaxSpeed = numberBox(d, "sbMaxSpeed", 0, kSpeedMax, kSpeedStep, kMaxSpeedValue);
    addRow(sbMaxSpeed, lblStepsPerRot_3, "lblStepsPerRot_3");
    // A time in milliseconds, despite the speed constants: it starts at 100 and moves in steps of
    // 20.
    sbAccelTime = numberBox(d, "sbAccelTime", 0, kSpeedMax, kSpeedStep, kSpeedValue);
    addRow(sbAccelTime, lblStepsPerRot_4, "lblStepsPerRot_4");
    sbReturnSpeed = numberBox(d, "sbReturnSpeed", 0, kSpeedMax, kSpeedStep, kSpeedValue);
    addRow(sbReturnSpeed, lblStepsPerRot_5, "lblStepsPerRot_5");
    gridLayout->setColumnStretch(0, kFieldColumnStretch);
    gridLayout->setColumnStretch(1, kLabelColumnStretch);
    horizontalLayout_2->addLayout(gridLayout, kFieldsStretch);
    verticalLayout_4->addLayout(horizontalLayout_2);

    horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
    buttonBox = named(new QDialogButtonBox(d), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    // The standard buttons bring their own texts and roles, so retranslateUi has nothing to set
    // for them; the roles decide which of the two signals connected below is emitted.
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    horizontalLayout_3->addWidget(buttonBox);
    verticalLayout_4->addLayout(horizontalLayout_3);

    // Keyboard order, down the left side before the right. A new input field belongs in this list
    // too, or its place in the tab order depends on when it was created.
    QWidget *const order[] = {rbChuckRotary, rbRollerRotary, cbEnableRotary, cbReverseDirection,
                              cbReturnToStart, sbSplitSize, sbOverlap, rb_AxisX, rb_AxisY, pbTest,
                              sbStepsPerRotation, sbDiameter, sbDiameter_2, sbCircumference,
                              sbMinSpeed, sbMaxSpeed, sbAccelTime, sbReturnSpeed};
    // Links neighbours pairwise, so it starts at 1: 18 widgets give 17 links. They must run in
    // sequence, each one continuing from the widget the previous link ended on.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // Has to wait until the last label exists, because it writes through the member pointers
    // without checking them.
    retranslateUi(d);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, d, &QDialog::reject);
    // Connects slots of the dialog named on_object_signal by matching the children's object names,
    // so renaming a widget silently drops its slot. Running last, it also keeps the initial
    // setChecked calls above from triggering such slots.
    QMetaObject::connectSlotsByName(d);
}

// Sets titles, captions, tool tips and unit suffixes, and may be called again after a language
// change. The parameter serves the window title alone; the rest goes through the members.
void Ui_RotarySetupDialog_Galvo::retranslateUi(QDialog *RotarySetupDialog_Galvo)
{
    RotarySetupDialog_Galvo->setWindowTitle(RotarySetupGalvoTexts::tr("Rotary Setup"));
    gbRotaryType->setTitle(RotarySetupGalvoTexts::tr("Rotary Type"));
    rbChuckRotary->setText(RotarySetupGalvoTexts::tr("Chuck"));
    rbRollerRotary->setText(RotarySetupGalvoTexts::tr("Roller"));
    cbEnableRotary->setText(RotarySetupGalvoTexts::tr("Enable Rotary"));
    cbReverseDirection->setToolTip(
        RotarySetupGalvoTexts::tr("When enabled, vertically flips all output to the rotary.\nReverses "
                                  "the output without re-wiring, or turning the machine."));
    cbReverseDirection->setText(RotarySetupGalvoTexts::tr("Reverse Rotary Direction"));
    cbReturnToStart->setToolTip(
        RotarySetupGalvoTexts::tr("When rotary marking is complete, reset the rotary to the starting position"));
    cbReturnToStart->setText(RotarySetupGalvoTexts::tr("Return to starting point"));
    lblRotaryImage->setText(QString());
    groupBox->setTitle(RotarySetupGalvoTexts::tr("Split Setup"));
    lblSplitSize->setText(RotarySetupGalvoTexts::tr("Split size (mm)"));
    lblOverlap->setText(RotarySetupGalvoTexts::tr("Overlap (mm)"));
    gbRotaryAxis->setTitle(RotarySetupGalvoTexts::tr("Rotary Axis"));
    rb_AxisX->setToolTip(RotarySetupGalvoTexts::tr("X Axis is wrapped around the object"));
    rb_AxisX->setText(RotarySetupGalvoTexts::tr("X Axis"));
    rb_AxisY->setToolTip(RotarySetupGalvoTexts::tr("Y Axis is wrapped around the object"));
    rb_AxisY->setText(RotarySetupGalvoTexts::tr("Y Axis"));
    lblAxisIcon->setText(QString());
    pbTest->setText(RotarySetupGalvoTexts::tr("Test"));
    label_2->setText(RotarySetupGalvoTexts::tr("Rotary settings:"));
    lblStepsPerRot->setText(RotarySetupGalvoTexts::tr("Steps per Rotation"));
    // The unit is part of the field here, so 50 shows as 50.00mm in an English locale, while the
    // split fields carry their unit in the caption.
    sbDiameter->setSuffix(RotarySetupGalvoTexts::tr("mm"));
    lblDiameter->setText(RotarySetupGalvoTexts::tr("Roller or Object Diameter"));
    lblRollerDisclaimer->setText(RotarySetupGalvoTexts::tr(
        "With a roller rotary, the next two values are not used.\nThis is provided as a helpful calculator."));
    sbDiameter_2->setSuffix(RotarySetupGalvoTexts::tr("mm"));
    lblDiameter_2->setText(RotarySetupGalvoTexts::tr("Object Diameter"));
    sbCircumference->setSuffix(RotarySetupGalvoTexts::tr("mm"));
    lblCircumference->setText(RotarySetupGalvoTexts::tr("Circumference"));
    label->setText(RotarySetupGalvoTexts::tr("Motor speed settings:"));
    // The numbered lblStepsPerRot labels caption the motor fields, not steps: _2 and _3 are the
    // minimum and maximum speed, _4 the acceleration time and _5 the return speed.
    lblStepsPerRot_2->setText(RotarySetupGalvoTexts::tr("Min Speed (pulses/sec)"));
    lblStepsPerRot_3->setText(RotarySetupGalvoTexts::tr("Max Speed (pulses/sec)"));
    lblStepsPerRot_4->setText(RotarySetupGalvoTexts::tr("Acceleration Time (ms)"));
    lblStepsPerRot_5->setText(RotarySetupGalvoTexts::tr("Return Speed (pulses/sec)"));
}
