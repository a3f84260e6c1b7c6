#include "ui/rotary/RotarySetupDialog.h"

#include "core/AppGlobals.h"
#include "core/DisplayUnits.h"
#include "core/geometry/Point2.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "planning/JobSetup.h"
#include "ui/rotary/Ui_RotarySetupDialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// The length fields' ranges in millimetres, with their step and millimetre decimals.
constexpr float kDiameterMax = 1000.0f;
constexpr float kCircumferenceMax = 3150.0f;
constexpr float kLengthStep = 5.0f;
constexpr int kLengthPower = 3;

// What the travel per turn means on an axis (Protocol::RotaryAxisMode).
constexpr int kModeMillimetres = 0;
constexpr int kModeDegrees = 1;
constexpr int kModeSteps = 2;
constexpr float kDegreesPerTurn = 360.0f;

constexpr int32_t kAxisY = 1;
constexpr int32_t kAxisZ = 2;
constexpr int32_t kAxisA = 3;
constexpr int32_t kAxisB = 4;

// The values a read starts from; what the driver and the device hold replaces them.
constexpr int32_t kResetAxis = kAxisY;
constexpr float kResetSteps = 360.0f;
constexpr float kResetDiameter = 50.0f;

// The one-turn trace: placed from the current position, left and bottom aligned.
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignBottom = 2;

const DisplayUnits &units()
{
    return appGlobals.deviceUnits;
}

} // namespace

RotarySetupDialog::RotarySetupDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui_RotarySetupDialog>())
{
    ui->setupUi(this);
    ui->lblCustomAxis->hide();
    const DisplayUnits &u = units();
    const QString suffix = QLatin1Char(' ') + u.lengthAbbrev;
    u.setupLengthSpinBox(ui->sbDiameter, 0.0f, kDiameterMax, kLengthStep, kLengthPower);
    u.setupLengthSpinBox(ui->sbDiameter_2, 0.0f, kDiameterMax, kLengthStep, kLengthPower);
    u.setupLengthSpinBox(ui->sbCircumference, 0.0f, kCircumferenceMax, kLengthStep, kLengthPower);
    for (QDoubleSpinBox *box : {ui->sbDiameter, ui->sbDiameter_2, ui->sbCircumference})
        box->setSuffix(suffix);
    updating = false;
}

RotarySetupDialog::~RotarySetupDialog() = default;

void RotarySetupDialog::showEvent(QShowEvent *)
{
    if (readOk)
        return;
    if (protocol && !protocol->RotaryIsOnController()) {
        ui->lblStatus->hide();
        ui->pbReadSettings->hide();
    }
    readSettings();
}

void RotarySetupDialog::readSettings()
{
    enabled = false;
    diameterDriven = true;
    axis = kResetAxis;
    stepsPerRotation = kResetSteps;
    diameter = kResetDiameter;
    objDiameter = kResetDiameter;
    bool result = false;

    if (device && protocol) {
        if (protocol->RotaryIsOnController()) {
            result = protocol->GetRotaryConfig(enabled, axis, stepsPerRotation, diameter);
            ui->lblStatus->setText(result ? tr("Settings read from controller successfully")
                                          : tr("Error: Settings could not be read from controller"));
        } else {
            protocol->GetRotaryConfig(enabled, axis, stepsPerRotation, diameter);
            result = true;
        }
        device->getBool(QLatin1String(kMirrorKey), mirror);
        device->getBool(QLatin1String(kIsChuckKey), isChuck);
        device->getFloat(QLatin1String(kObjDiameterKey), objDiameter);
    }

    updating = true;
    ui->rbChuckRotary->setChecked(isChuck);
    ui->rbRollerRotary->setChecked(!isChuck);
    ui->cbMirrorOutput->setChecked(mirror);
    ui->cbEnableRotary->setChecked(enabled);
    QRadioButton *const buttons[] = {ui->rb_AxisY, ui->rb_AxisZ, ui->rb_AxisAU, ui->rb_AxisBV};
    for (int32_t number = kAxisY; number <= kAxisB; ++number) {
        QRadioButton *button = buttons[number - kAxisY];
        if (number == axis)
            button->setChecked(true);
        button->show();
    }
    ui->lblCustomAxis->hide();
    axisFromCustomGCode = false;
    if (protocol) {
        for (int32_t number = kAxisY; number <= kAxisB; ++number)
            buttons[number - kAxisY]->setEnabled(protocol->SupportsRotaryAxis(number));
        if (!protocol->SupportsRotaryAxis(kAxisB))
            ui->rb_AxisBV->hide();
        if (protocol->IsCustomGCode()) {
            ui->lblCustomAxis->show();
            for (QRadioButton *button : buttons)
                button->hide();
            axisFromCustomGCode = true;
        }
    }

    const float f = units().lengthFactor;
    ui->sbStepsPerRotation->setValue(stepsPerRotation);
    ui->sbDiameter->setValue(double(diameter * f));
    if (!isChuck)
        ui->sbDiameter_2->setValue(double(objDiameter * f));

    updating = false;
    setAxisMode(axis);
    readOk = result;
    recalculate();
    if (isChuck)
        QTimer::singleShot(0, this, &RotarySetupDialog::on_rbChuckRotary_clicked);
    else
        QTimer::singleShot(0, this, &RotarySetupDialog::on_rbRollerRotary_clicked);
}

void RotarySetupDialog::setAxisMode(int forAxis)
{
    if (!protocol)
        return;
    const int mode = protocol->RotaryAxisMode(forAxis);
    ui->sbStepsPerRotation->setEnabled(mode != kModeDegrees);
    switch (mode) {
    case kModeMillimetres:
        ui->lblStepsPerRot->setText(tr("mm per rotation"));
        break;
    case kModeDegrees:
        ui->lblStepsPerRot->setText(tr("degrees per rotation"));
        ui->sbStepsPerRotation->setValue(double(kDegreesPerTurn));
        break;
    case kModeSteps:
        ui->lblStepsPerRot->setText(tr("steps per rotation"));
        break;
    default:
        break;
    }
}

int32_t RotarySetupDialog::chosenAxis() const
{
    if (axisFromCustomGCode)
        return axis;
    if (ui->rb_AxisBV->isChecked())
        return kAxisB;
    if (ui->rb_AxisAU->isChecked())
        return kAxisA;
    if (ui->rb_AxisZ->isChecked())
        return kAxisZ;
    return kAxisY;
}

float RotarySetupDialog::turnSteps(int32_t forAxis, double fieldValue) const
{
    if (protocol && protocol->RotaryAxisMode(forAxis) == kModeDegrees)
        return kDegreesPerTurn;
    return float(fieldValue);
}

void RotarySetupDialog::recalculate()
{
    if (updating)
        return;
    updating = true;
    const float f = units().lengthFactor;
    isChuck = ui->rbChuckRotary->isChecked();
    axis = chosenAxis();
    stepsPerRotation = turnSteps(axis, ui->sbStepsPerRotation->value());
    if (diameterDriven) {
        diameter = float(ui->sbDiameter->value()) / f;
        if (isChuck) {
            ui->sbCircumference->setValue(double(kPi * diameter * f));
        } else {
            objDiameter = float(ui->sbDiameter_2->value()) / f;
            ui->sbCircumference->setValue(double(kPi * objDiameter * f));
        }
    } else {
        const float d = float(ui->sbCircumference->value()) / f / kPi;
        if (isChuck) {
            diameter = d;
            ui->sbDiameter->setValue(double(d * f));
        } else {
            diameter = float(ui->sbDiameter->value()) / f;
            objDiameter = d;
            ui->sbDiameter_2->setValue(double(d * f));
        }
    }
    updating = false;
}

void RotarySetupDialog::applyKind(bool chuck)
{
    ui->lblDiameter->setText(chuck ? tr("Object Diameter") : tr("Roller Diameter"));
    ui->lblRollerDisclaimer->setVisible(!chuck);
    if (chuck) {
        ui->lblDiameter_2->setText(tr("-- unused --"));
        ui->lblDiameter_2->hide();
        ui->sbDiameter_2->hide();
        const bool wasUpdating = updating;
        updating = true;
        ui->sbDiameter_2->setValue(double(objDiameter * units().lengthFactor));
        updating = wasUpdating;
    } else {
        ui->lblDiameter_2->setText(tr("Object Diameter"));
        ui->lblDiameter_2->show();
        ui->sbDiameter_2->show();
    }
    ui->lblRotaryImage->setPixmap(QPixmap(chuck ? QStringLiteral(":/res/graphics/ChuckRotary.png")
                                                : QStringLiteral(":/res/graphics/RollerRotary.png")));
    repaint();
}

void RotarySetupDialog::on_rbChuckRotary_clicked()
{
    applyKind(true);
}

void RotarySetupDialog::on_rbRollerRotary_clicked()
{
    applyKind(false);
}

void RotarySetupDialog::showStatus(const QString &text)
{
    ui->lblStatus->setText(text);
    // A driver that keeps its set-up in the device hides the status line; its refusal is
    // still shown.
    ui->lblStatus->show();
}

void RotarySetupDialog::on_pbTest_clicked()
{
    if (!device)
        return;
    // The set-up in force before the test is put back afterwards: the driver's own where it
    // answers, else what the dialog holds.
    bool keptEnabled = enabled;
    int32_t keptAxis = axis;
    float keptSteps = stepsPerRotation;
    float keptDiameter = diameter;
    if (protocol) {
        bool e = false;
        int32_t a = 0;
        float s = 0.0f, d = 0.0f;
        if (protocol->GetRotaryConfig(e, a, s, d)) {
            keptEnabled = e;
            keptAxis = a;
            keptSteps = s;
            keptDiameter = d;
        }
    }

    axis = chosenAxis();
    recalculate();
    if (!protocol || !protocol->SetRotaryConfig(true, axis, stepsPerRotation, diameter)) {
        showStatus(tr("Error: Settings could not be written to controller"));
        return;
    }

    const float turn = kPi * diameter;
    const QList<Point2> outline = {{0.0f, 0.0f}, {kTestWidth, 0.0f}, {kTestWidth, turn}, {0.0f, turn}};
    JobSetup setup;
    setup.originX = 0.0f;
    setup.originY = 0.0f;
    setup.startFrom = JobSetup::StartFromCurrentPosition;
    setup.alignH = kAlignLeft;
    setup.alignV = kAlignBottom;
    setup.mirrorX = false;
    setup.mirrorY = false;
    setup.rotaryEnabled = true;
    setup.rotaryAxis = axis;
    setup.rotarySteps = stepsPerRotation;
    setup.rotaryDiameter = diameter;
    setup.feederEnable = false;
    protocol->ShowTightFrame(outline, setup, kTestSpeed, kTestPower, false, false);

    if (!protocol->SetRotaryConfig(keptEnabled, keptAxis, keptSteps, keptDiameter))
        showStatus(tr("Error: Settings could not be restored to controller after test run"));
}

void RotarySetupDialog::done(int result)
{
    if (result == Accepted && readOk) {
        enabled = ui->cbEnableRotary->isChecked();
        mirror = ui->cbMirrorOutput->isChecked();
        axis = chosenAxis();
        recalculate();
        if (device) {
            device->setBool(QLatin1String(kMirrorKey), mirror);
            device->setBool(QLatin1String(kIsChuckKey), isChuck);
            if (!isChuck)
                device->setFloat(QLatin1String(kObjDiameterKey), objDiameter);
        }
        if (!protocol || !protocol->SetRotaryConfig(enabled, axis, stepsPerRotation, diameter)) {
            showStatus(tr("Error: Settings could not be written to controller"));
            return;
        }
    }
    QDialog::done(result);
}

void RotarySetupDialog::on_buttonBox_accepted()
{
    // The form already connects the OK button to accept(); accepting here again would store
    // the set-up twice, or try a refused store twice.
}

void RotarySetupDialog::on_rb_AxisY_clicked()
{
    setAxisMode(kAxisY);
}

void RotarySetupDialog::on_rb_AxisZ_clicked()
{
    setAxisMode(kAxisZ);
}

void RotarySetupDialog::on_rb_AxisAU_clicked()
{
    setAxisMode(kAxisA);
}

void RotarySetupDialog::on_rb_AxisBV_clicked()
{
    setAxisMode(kAxisB);
}

void RotarySetupDialog::on_sbDiameter_valueChanged(double)
{
    if (updating)
        return;
    diameterDriven = true;
    recalculate();
}

void RotarySetupDialog::on_sbStepsPerRotation_valueChanged(double value)
{
    stepsPerRotation = turnSteps(chosenAxis(), value);
}

void RotarySetupDialog::on_sbDiameter_2_valueChanged(double)
{
    if (updating)
        return;
    diameterDriven = true;
    recalculate();
}

void RotarySetupDialog::on_sbCircumference_valueChanged(double)
{
    if (updating)
        return;
    diameterDriven = false;
    recalculate();
}

void RotarySetupDialog::on_pbReadSettings_clicked()
{
    readSettings();
}
