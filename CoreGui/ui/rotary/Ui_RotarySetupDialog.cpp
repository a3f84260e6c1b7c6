/*
 * Builds the rotary set-up dialog from nested layouts: the type group on top, the axis choices
 * beside the number fields, then a status line and the bottom buttons. setupUi creates the widgets
 * with their start values, calls retranslateUi for the texts and connects the signals at the end,
 * so the starting checks and values reach no dialog slot. Number boxes, switches and the picture
 * label come from shared rotaryform helpers. The widgets belong to the dialog or to one of its two
 * group boxes, and the members only point at them.
 */
#include "ui/rotary/Ui_RotarySetupDialog.h"

#include "ui/rotary/RotaryFormParts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>
#include <QVBoxLayout>

using rotaryform::named;

namespace {

constexpr QSize kDialogSize(464, 464);
constexpr int kOuterSpacing = 2;
constexpr QMargins kOuterMargins(2, 3, 2, 3);
constexpr QMargins kTypeMargins(2, 2, 2, 6);
constexpr int kSwitchesLeftMargin = 6;
constexpr int kAxisSpacing = 3;
constexpr int kAxisTopBottomMargin = 4;
constexpr int kGridSpacing = 7;
constexpr int kGridSideMargin = 4;
constexpr int kAxisColumnStretch = 1;
constexpr int kFieldsStretch = 2;

// The form's own values in millimetres; the dialog re-ranges the length fields into the
// device units.
constexpr int kStepsDecimals = 2;
constexpr double kStepsMax = 1000000.0;
constexpr double kStepsStep = 20.0;
constexpr double kStepsValue = 100.0;
constexpr int kLengthDecimals = 3;
constexpr double kDiameterMax = 1000.0;
// Covers the whole diameter range: pi times kDiameterMax is about 3141.59, just under 3150.
// Raising the diameter limit calls for raising this one too.
constexpr double kCircumferenceMax = 3150.0;
constexpr double kLengthStep = 5.0;
constexpr double kDiameterValue = 50.0;

// The texts' translation context, declared so that lupdate files them under it too.
struct RotarySetupTexts
{
    Q_DECLARE_TR_FUNCTIONS(RotarySetupDialog)
};

} // namespace

void Ui_RotarySetupDialog::setupUi(QDialog *RotarySetupDialog)
{
    if (RotarySetupDialog->objectName().isEmpty())
        RotarySetupDialog->setObjectName(QStringLiteral("RotarySetupDialog"));
    RotarySetupDialog->resize(kDialogSize);
    RotarySetupDialog->setWindowIcon(QIcon(QStringLiteral(":/res/icons/rotate-rotary.png")));

    verticalLayout_4 = named(new QVBoxLayout(RotarySetupDialog), "verticalLayout_4");
    verticalLayout_4->setSpacing(kOuterSpacing);
    verticalLayout_4->setContentsMargins(kOuterMargins);

    gbRotaryType = named(new QGroupBox(RotarySetupDialog), "gbRotaryType");
    horizontalLayout = named(new QHBoxLayout(gbRotaryType), "horizontalLayout");
    horizontalLayout->setContentsMargins(kTypeMargins);
    // Created without a parent; addLayout further down hands it to horizontalLayout. The widgets
    // put in it already have the group box as their parent.
    verticalLayout = named(new QVBoxLayout(), "verticalLayout");
    {
        // setContentsMargins replaces all four sides, so the other three are read first and put
        // back. A layout with no parent yet reports 0 for them, so the result is 6, 0, 0, 0.
        const QMargins m = verticalLayout->contentsMargins();
        verticalLayout->setContentsMargins(kSwitchesLeftMargin, m.top(), m.right(), m.bottom());
    }
    rbChuckRotary = named(new QRadioButton(gbRotaryType), "rbChuckRotary");
    // Radio buttons exclude each other within one parent. The type pair sits in gbRotaryType and
    // the axis buttons in gbRotaryAxis, so the two choices are independent, starting at Chuck and
    // Y.
    rbChuckRotary->setChecked(true);
    verticalLayout->addWidget(rbChuckRotary);
    rbRollerRotary = named(new QRadioButton(gbRotaryType), "rbRollerRotary");
    verticalLayout->addWidget(rbRollerRotary);
    cbEnableRotary = rotaryform::switchBox(gbRotaryType, "cbEnableRotary");
    verticalLayout->addWidget(cbEnableRotary);
    cbMirrorOutput = rotaryform::switchBox(gbRotaryType, "cbMirrorOutput");
    verticalLayout->addWidget(cbMirrorOutput);
    horizontalLayout->addLayout(verticalLayout);
    lblRotaryImage = rotaryform::kindPicture(gbRotaryType);
    horizontalLayout->addWidget(lblRotaryImage);
    verticalLayout_4->addWidget(gbRotaryType);

    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    verticalLayout_3 = named(new QVBoxLayout(), "verticalLayout_3");
    verticalLayout_3->setSpacing(0);
    gbRotaryAxis = named(new QGroupBox(RotarySetupDialog), "gbRotaryAxis");
    verticalLayout_2 = named(new QVBoxLayout(gbRotaryAxis), "verticalLayout_2");
    verticalLayout_2->setSpacing(kAxisSpacing);
    {
        // This layout is already installed on the group box, so left and right come from the style
        // and need not be 0. Writing them back pins them, so a later style change no longer alters
        // them.
        const QMargins m = verticalLayout_2->contentsMargins();
        verticalLayout_2->setContentsMargins(m.left(), kAxisTopBottomMargin, m.right(), kAxisTopBottomMargin);
    }
    rb_AxisY = named(new QRadioButton(gbRotaryAxis), "rb_AxisY");
    rb_AxisY->setChecked(true);
    verticalLayout_2->addWidget(rb_AxisY);
    rb_AxisZ = named(new QRadioButton(gbRotaryAxis), "rb_AxisZ");
    verticalLayout_2->addWidget(rb_AxisZ);
    rb_AxisAU = named(new QRadioButton(gbRotaryAxis), "rb_AxisAU");
    verticalLayout_2->addWidget(rb_AxisAU);
    rb_AxisBV = named(new QRadioButton(gbRotaryAxis), "rb_AxisBV");
    verticalLayout_2->addWidget(rb_AxisBV);
    // setupUi hides neither this label nor the four axis buttons; which of them to show is left to
    // the dialog.
    lblCustomAxis = named(new QLabel(gbRotaryAxis), "lblCustomAxis");
    // Fixes the format as HTML, so a translated text is not left to QLabel's automatic detection.
    lblCustomAxis->setTextFormat(Qt::RichText);
    verticalLayout_2->addWidget(lblCustomAxis);
    verticalLayout_3->addWidget(gbRotaryAxis);
    pbTest = named(new QPushButton(RotarySetupDialog), "pbTest");
    verticalLayout_3->addWidget(pbTest);
    // Stretch 1 against 2 for the fields: of the 464 pixels, 460 remain inside the outer margins,
    // so the split is about 153 to 307, minimum sizes permitting.
    horizontalLayout_2->addLayout(verticalLayout_3, kAxisColumnStretch);

    gridLayout = named(new QGridLayout(), "gridLayout");
    gridLayout->setSpacing(kGridSpacing);
    {
        // This grid has no parent yet either, so top and bottom read as 0 and the margins become
        // 4, 0, 4, 0.
        const QMargins m = gridLayout->contentsMargins();
        gridLayout->setContentsMargins(kGridSideMargin, m.top(), kGridSideMargin, m.bottom());
    }
    // The calls to numberBox pass a maximum but no minimum, so the lower bound is the helper's
    // own.
    sbStepsPerRotation = rotaryform::numberBox(RotarySetupDialog, "sbStepsPerRotation", kStepsDecimals,
                                               kStepsMax, kStepsStep, kStepsValue);
    gridLayout->addWidget(sbStepsPerRotation, 0, 0);
    lblStepsPerRot = named(new QLabel(RotarySetupDialog), "lblStepsPerRot");
    gridLayout->addWidget(lblStepsPerRot, 0, 1);
    sbDiameter = rotaryform::numberBox(RotarySetupDialog, "sbDiameter", kLengthDecimals, kDiameterMax,
                                       kLengthStep, kDiameterValue);
    gridLayout->addWidget(sbDiameter, 1, 0);
    lblDiameter = named(new QLabel(RotarySetupDialog), "lblDiameter");
    gridLayout->addWidget(lblDiameter, 1, 1);
    // Spans both columns and parts the settings in rows 0 and 1 from the calculator fields in rows
    // 3 and 4.
    lblRollerDisclaimer = named(new QLabel(RotarySetupDialog), "lblRollerDisclaimer");
    gridLayout->addWidget(lblRollerDisclaimer, 2, 0, 1, 2);
    sbDiameter_2 = rotaryform::numberBox(RotarySetupDialog, "sbDiameter_2", kLengthDecimals, kDiameterMax,
                                         kLengthStep, kDiameterValue);
    gridLayout->addWidget(sbDiameter_2, 3, 0);
    lblDiameter_2 = named(new QLabel(RotarySetupDialog), "lblDiameter_2");
    gridLayout->addWidget(lblDiameter_2, 3, 1);
    // Keeping this field in step with the diameter is not done here: it starts at 0.0, while a
    // diameter of 50 gives about 157.080.
    sbCircumference = rotaryform::numberBox(RotarySetupDialog, "sbCircumference", kLengthDecimals,
                                            kCircumferenceMax, kLengthStep, 0.0);
    gridLayout->addWidget(sbCircumference, 4, 0);
    lblCircumference = named(new QLabel(RotarySetupDialog), "lblCircumference");
    gridLayout->addWidget(lblCircumference, 4, 1);
    horizontalLayout_2->addLayout(gridLayout, kFieldsStretch);
    verticalLayout_4->addLayout(horizontalLayout_2);

    lblStatus = named(new QLabel(RotarySetupDialog), "lblStatus");
    // The Maximum height policy stops the status line from growing past its size hint, so spare
    // height goes to the rows above.
    lblStatus->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum));
    lblStatus->setFrameShape(QFrame::Panel);
    lblStatus->setFrameShadow(QFrame::Sunken);
    verticalLayout_4->addWidget(lblStatus);

    horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
    pbReadSettings = named(new QPushButton(RotarySetupDialog), "pbReadSettings");
    horizontalLayout_3->addWidget(pbReadSettings);
    buttonBox = named(new QDialogButtonBox(RotarySetupDialog), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    horizontalLayout_3->addWidget(buttonBox);
    verticalLayout_4->addLayout(horizontalLayout_3);

    retranslateUi(RotarySetupDialog);

    // Ok has the accept role and Cancel the reject role. Both target slots are virtual, so an
    // override in the dialog is what runs.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, RotarySetupDialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, RotarySetupDialog, &QDialog::reject);
    // The match is made at run time by object name, so renaming a widget cuts off its
    // on_name_signal slot without a build error.
    QMetaObject::connectSlotsByName(RotarySetupDialog);
}

void Ui_RotarySetupDialog::retranslateUi(QDialog *RotarySetupDialog)
{
    RotarySetupDialog->setWindowTitle(RotarySetupTexts::tr("Rotary Setup"));
    gbRotaryType->setTitle(RotarySetupTexts::tr("Rotary Type"));
    rbChuckRotary->setText(RotarySetupTexts::tr("Chuck"));
    rbRollerRotary->setText(RotarySetupTexts::tr("Roller"));
    cbEnableRotary->setText(RotarySetupTexts::tr("Enable Rotary"));
    cbMirrorOutput->setToolTip(RotarySetupTexts::tr(
        "When enabled, vertically flips all output to the rotary.\nReverses the output without "
        "re-wiring, or turning the machine."));
    cbMirrorOutput->setText(RotarySetupTexts::tr("Mirror Output to Rotary"));
    lblRotaryImage->setText(QString());
    gbRotaryAxis->setTitle(RotarySetupTexts::tr("Rotary Axis"));
    rb_AxisY->setText(RotarySetupTexts::tr("Y Axis"));
    rb_AxisZ->setText(RotarySetupTexts::tr("Z Axis"));
    rb_AxisAU->setText(RotarySetupTexts::tr("A Axis"));
    rb_AxisBV->setText(RotarySetupTexts::tr("B Axis"));
    lblCustomAxis->setText(RotarySetupTexts::tr(
        "<html><head/><body><p align=\"center\">Axis configured in<br/>Custom GCode</p></body></html>"));
    pbTest->setText(RotarySetupTexts::tr("Test"));
    lblStepsPerRot->setText(RotarySetupTexts::tr("Steps per Rotation"));
    // The three length fields go back to mm on each call, so a dialog that has switched them to
    // other units has to set its own suffixes again afterwards.
    sbDiameter->setSuffix(RotarySetupTexts::tr("mm"));
    lblDiameter->setText(RotarySetupTexts::tr("Roller or Object Diameter"));
    lblRollerDisclaimer->setText(RotarySetupTexts::tr(
        "For a roller rotary the values below are not required.\nThis is just a useful calculator."));
    sbDiameter_2->setSuffix(RotarySetupTexts::tr("mm"));
    lblDiameter_2->setText(RotarySetupTexts::tr("Object Diameter"));
    sbCircumference->setSuffix(RotarySetupTexts::tr("mm"));
    lblCircumference->setText(RotarySetupTexts::tr("Circumference"));
    lblStatus->setText(RotarySetupTexts::tr("Status"));
    pbReadSettings->setText(RotarySetupTexts::tr("Read Settings"));
}
