#include "ui/rotary/RotarySetupDialog_Galvo.h"

#include "core/AppGlobals.h"
#include "core/DisplayUnits.h"
#include "document/GalvoRotaryConfig.h"
#include "laser/Protocol.h"
#include "ui/rotary/GalvoRefusal.h"
#include "ui/rotary/Ui_RotarySetupDialog_Galvo.h"

#include <QCheckBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {

constexpr float kDiameterMax = 1000.0f;
constexpr float kCircumferenceMax = 3142.0f;
constexpr float kLengthStep = 5.0f;
constexpr int kLengthPower = 3;

constexpr int kModeMillimetres = 0;
constexpr int kModeDegrees = 1;
constexpr int kModeSteps = 2;
constexpr float kDegreesPerTurn = 360.0f;

constexpr int32_t kAxisX = 0;
constexpr int32_t kAxisY = 1;
constexpr int kExternalAxis = 0;
constexpr QSize kAxisPictureSize(96, 96);
constexpr double kMsPerSecond = 1000.0;
constexpr double kAccelPhases = 2.0; // speeding up and slowing down

// The working values before anything is read.
constexpr int32_t kResetAxis = kAxisX;
constexpr float kResetSteps = 5000.0f;
constexpr float kResetDiameter = 50.0f;
constexpr int32_t kResetMinSpeed = 200;
constexpr int32_t kResetMaxSpeed = 3000;
constexpr int32_t kResetAccelTimeMs = 100;
constexpr int32_t kResetReturnSpeed = 3000;
constexpr float kResetSplitSize = 5.0f;
constexpr float kResetSplitOverlap = 0.1f;
constexpr float kResetOutputCenter = 0.0f;

const DisplayUnits &units()
{
    return appGlobals.deviceUnits;
}

} // namespace

RotarySetupDialog_Galvo::RotarySetupDialog_Galvo(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui_RotarySetupDialog_Galvo>())
{
    ui->setupUi(this);
    const DisplayUnits &u = units();
    const QString suffix = QLatin1Char(' ') + u.lengthAbbrev;
    u.setupLengthSpinBox(ui->sbDiameter, 0.0f, kDiameterMax, kLengthStep, kLengthPower);
    u.setupLengthSpinBox(ui->sbDiameter_2, 0.0f, kDiameterMax, kLengthStep, kLengthPower);
    u.setupLengthSpinBox(ui->sbCircumference, 0.0f, kCircumferenceMax, kLengthStep, kLengthPower);
    for (QDoubleSpinBox *box : {ui->sbDiameter, ui->sbDiameter_2, ui->sbCircumference})
        box->setSuffix(suffix);
    updating = false;
}

RotarySetupDialog_Galvo::~RotarySetupDialog_Galvo() = default;

void RotarySetupDialog_Galvo::showEvent(QShowEvent *)
{
    if (readOk)
        return;
    if (protocol)
        protocol->RotaryIsOnController();
    readSettings();
}

void RotarySetupDialog_Galvo::resetWorkingValues()
{
    axis = kResetAxis;
    stepsPerRotation = kResetSteps;
    diameter = kResetDiameter;
    objDiameter = kResetDiameter;
    minSpeed = kResetMinSpeed;
    maxSpeed = kResetMaxSpeed;
    accelTimeMs = kResetAccelTimeMs;
    returnSpeed = kResetReturnSpeed;
    doReturn = true;
    splitSize = kResetSplitSize;
    splitOverlap = kResetSplitOverlap;
    outputCenter = kResetOutputCenter;
    enabled = false;
    diameterDriven = true;
}

void RotarySetupDialog_Galvo::readSettings()
{
    resetWorkingValues();
    if (hideEnable)
        ui->cbEnableRotary->hide();
    bool result = false;
    if (device && protocol) {
        GalvoRotaryConfig config;
        protocol->GetGalvoRotaryConfig(config);
        protocol->GetRotaryEnabled(enabled);
        axis = config.axis;
        stepsPerRotation = config.stepsPerUnit;
        minSpeed = config.minSpeed;
        maxSpeed = config.maxSpeed;
        accelTimeMs = config.accelTimeMs;
        returnSpeed = config.returnSpeed;
        reverseDirection = config.reverseDirection;
        doReturn = config.doReturn;
        diameter = config.diameter;
        objDiameter = config.objDiameter;
        isChuck = config.isChuck;
        splitSize = config.splitSize;
        splitOverlap = config.splitOverlap;
        outputCenter = config.outputCenter;
        result = true;
    }

    updating = true;
    const float f = units().lengthFactor;
    ui->rbChuckRotary->setChecked(isChuck);
    ui->rbRollerRotary->setChecked(!isChuck);
    ui->cbReverseDirection->setChecked(reverseDirection);
    ui->cbEnableRotary->setChecked(enabled);
    ui->cbReturnToStart->setChecked(doReturn);
    if (axis == kAxisX)
        ui->rb_AxisX->setChecked(true);
    else if (axis == kAxisY)
        ui->rb_AxisY->setChecked(true);
    ui->sbStepsPerRotation->setValue(double(stepsPerRotation));
    ui->sbDiameter->setValue(double(diameter * f));
    if (!isChuck)
        ui->sbDiameter_2->setValue(double(objDiameter * f));
    ui->sbSplitSize->setValue(double(splitSize));
    ui->sbOverlap->setValue(double(splitOverlap));
    ui->sbMinSpeed->setValue(minSpeed);
    ui->sbMaxSpeed->setValue(maxSpeed);
    ui->sbAccelTime->setValue(accelTimeMs);
    ui->sbReturnSpeed->setValue(returnSpeed);

    updating = false;
    setAxisMode(axis);
    readOk = result;
    recalculate();
    if (isChuck)
        QTimer::singleShot(0, this, &RotarySetupDialog_Galvo::on_rbChuckRotary_clicked);
    else
        QTimer::singleShot(0, this, &RotarySetupDialog_Galvo::on_rbRollerRotary_clicked);
}

void RotarySetupDialog_Galvo::setAxisMode(int forAxis)
{
    if (!protocol)
        return;
    const int mode = protocol->RotaryAxisMode(forAxis);
    ui->sbStepsPerRotation->setEnabled(mode != kModeDegrees);
    QPixmap picture;
    if (forAxis == kAxisX)
        picture = QPixmap(QStringLiteral(":/res/graphics/RotaryAxisX.png"));
    else if (forAxis == kAxisY)
        picture = QPixmap(QStringLiteral(":/res/graphics/RotaryAxisY.png"));
    if (!picture.isNull())
        picture = picture.scaled(kAxisPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ui->lblAxisIcon->setPixmap(picture);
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

int32_t RotarySetupDialog_Galvo::chosenAxis() const
{
    return ui->rb_AxisY->isChecked() ? kAxisY : kAxisX;
}

void RotarySetupDialog_Galvo::recalculate()
{
    if (updating)
        return;
    updating = true;
    const float f = units().lengthFactor;
    isChuck = ui->rbChuckRotary->isChecked();
    axis = chosenAxis();
    stepsPerRotation = protocol && protocol->RotaryAxisMode(axis) == kModeDegrees
                           ? kDegreesPerTurn
                           : float(ui->sbStepsPerRotation->value());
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

void RotarySetupDialog_Galvo::applyKind(bool chuck)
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

void RotarySetupDialog_Galvo::on_rbChuckRotary_clicked()
{
    applyKind(true);
}

void RotarySetupDialog_Galvo::on_rbRollerRotary_clicked()
{
    applyKind(false);
}

int RotarySetupDialog_Galvo::testWaitBoundMs(float steps, int32_t topSpeed, int32_t accelTime)
{
    if (topSpeed <= 0)
        return 0;
    const double expected = double(steps) / double(topSpeed) * kMsPerSecond + kAccelPhases * accelTime;
    return int(expected) + kTestMarginMs;
}

void RotarySetupDialog_Galvo::on_pbTest_clicked()
{
    if (!device || !protocol)
        return;
    const float steps = float(ui->sbStepsPerRotation->value());
    const auto whole = [](const QDoubleSpinBox *box) { return int32_t(box->value()); };
    const int32_t startSpeed = whole(ui->sbMinSpeed);
    const int32_t topSpeed = whole(ui->sbMaxSpeed);
    const int32_t accel = whole(ui->sbAccelTime);
    // A move at no top speed never ends, and the wait below would have no bound.
    if (topSpeed <= 0) {
        qDebug().noquote() << "Rotary: no motor test with a top speed of 0";
        return;
    }
    int32_t distance = int32_t(steps);
    if (ui->cbReverseDirection->isChecked())
        distance = -distance;
    if (!protocol->MoveExternalAxis(kExternalAxis, startSpeed, topSpeed, accel, distance, true)) {
        GalvoRefusal::show(protocol, tr("The motor test"));
        return;
    }

    const int bound = testWaitBoundMs(steps, topSpeed, accel);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < bound && (protocol->IsExternalAxisMoving() || protocol->IsBusy()))
        QThread::msleep(kTestPollMs);
    QThread::msleep(kTestPauseMs);
    protocol->MoveExternalAxis(kExternalAxis, startSpeed, topSpeed, accel, -distance, true);
}

void RotarySetupDialog_Galvo::done(int result)
{
    if (result == Accepted && protocol) {
        enabled = ui->cbEnableRotary->isChecked();
        isChuck = ui->rbChuckRotary->isChecked();
        reverseDirection = ui->cbReverseDirection->isChecked();
        doReturn = ui->cbReturnToStart->isChecked();
        axis = chosenAxis();
        minSpeed = int32_t(ui->sbMinSpeed->value());
        maxSpeed = int32_t(ui->sbMaxSpeed->value());
        accelTimeMs = int32_t(ui->sbAccelTime->value());
        returnSpeed = int32_t(ui->sbReturnSpeed->value());
        splitSize = float(ui->sbSplitSize->value());
        splitOverlap = float(ui->sbOverlap->value());
        recalculate();

        GalvoRotaryConfig config;
        protocol->GetGalvoRotaryConfig(config);
        config.axis = axis;
        config.stepsPerUnit = stepsPerRotation;
        config.minSpeed = minSpeed;
        config.maxSpeed = maxSpeed;
        config.accelTimeMs = accelTimeMs;
        config.returnSpeed = returnSpeed;
        config.reverseDirection = reverseDirection;
        config.doReturn = doReturn;
        config.diameter = diameter;
        config.objDiameter = objDiameter;
        config.isChuck = isChuck;
        config.splitSize = splitSize;
        config.splitOverlap = splitOverlap;
        config.outputCenter = outputCenter;
        if (!protocol->SetGalvoRotaryConfig(config) || !protocol->SetRotaryEnabled(enabled)) {
            GalvoRefusal::show(protocol, tr("Storing the rotary set-up"));
            return;
        }
    }
    QDialog::done(result);
}

void RotarySetupDialog_Galvo::on_rb_AxisX_clicked()
{
    setAxisMode(kAxisX);
}

void RotarySetupDialog_Galvo::on_rb_AxisY_clicked()
{
    setAxisMode(kAxisY);
}

void RotarySetupDialog_Galvo::on_sbDiameter_valueChanged(double)
{
    if (updating)
        return;
    diameterDriven = true;
    recalculate();
}

void RotarySetupDialog_Galvo::on_sbStepsPerRotation_valueChanged(double value)
{
    stepsPerRotation = float(value);
}

void RotarySetupDialog_Galvo::on_sbDiameter_2_valueChanged(double)
{
    if (updating)
        return;
    diameterDriven = true;
    recalculate();
}

void RotarySetupDialog_Galvo::on_sbCircumference_valueChanged(double)
{
    if (updating)
        return;
    diameterDriven = false;
    recalculate();
}

void RotarySetupDialog_Galvo::on_pbReadSettings_clicked()
{
    readSettings();
}

void RotarySetupDialog_Galvo::on_sbMinSpeed_editingFinished()
{
    if (ui->sbMinSpeed->value() > ui->sbMaxSpeed->value())
        ui->sbMaxSpeed->setValue(ui->sbMinSpeed->value());
}

void RotarySetupDialog_Galvo::on_sbMaxSpeed_editingFinished()
{
    if (ui->sbMaxSpeed->value() < ui->sbMinSpeed->value())
        ui->sbMinSpeed->setValue(ui->sbMaxSpeed->value());
}
