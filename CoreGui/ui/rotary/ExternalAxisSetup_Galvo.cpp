/*
 * Edits the settings of two motors through one form. The first show reads both records from the
 * protocol; after that, `working` holds the motor on show, showValues copies it to the form and
 * takeValues copies the form back into it and its record. Switching motors takes before it shows,
 * and accepting takes once more and then sends both records. The test moves the shown motor with
 * the values on the form, without storing them through the protocol.
 */
#include "ui/rotary/ExternalAxisSetup_Galvo.h"

#include "laser/Protocol.h"
#include "ui/rotary/GalvoRefusal.h"
#include "ui/rotary/Ui_ExternalAxisSetup_Galvo.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>

namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr double kAccelPhases = 2.0; // speeding up and slowing down

} // namespace

ExternalAxisSetup_Galvo::ExternalAxisSetup_Galvo(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui_ExternalAxisSetup_Galvo>())
{
    ui->setupUi(this);
    // The homing fields follow their switch as the return speed follows its own.
    connect(ui->cbHomeAxis, &QCheckBox::stateChanged, this, [this](int state) {
        ui->sbHomeSpeed->setEnabled(state != Qt::Unchecked);
        ui->sbHomeTimeout->setEnabled(state != Qt::Unchecked);
    });
}

ExternalAxisSetup_Galvo::~ExternalAxisSetup_Galvo() = default;

void ExternalAxisSetup_Galvo::showEvent(QShowEvent *)
{
    if (shown)
        return;
    // Each record starts from defaults, which remain when there is no protocol to read from.
    for (int m = 0; m < kMotorCount; ++m) {
        records[m] = ExternalAxisConfig();
        if (protocol)
            protocol->GetExternalAxisConfig(records[m], m);
    }
    // The opener may have set an index outside 0 and 1; it is corrected before it is used on the
    // array.
    if (motor < 0 || motor >= kMotorCount)
        motor = 0;
    working = records[motor];
    showValues();
    shown = true;
}

void ExternalAxisSetup_Galvo::showStepsLabel(bool rotary)
{
    ui->lblStepsPerUnit->setText(rotary ? tr("Steps per rotation") : tr("Steps per mm"));
}

void ExternalAxisSetup_Galvo::showValues()
{
    // Setting the radio buttons fires their toggled slots at once. Without this flag the motor
    // slot would take a half-filled form into a record. The earlier value is put back, not false,
    // so nested calls stay guarded.
    const bool was = updating;
    updating = true;
    (motor == 0 ? ui->rbMotor1 : ui->rbMotor2)->setChecked(true);
    (working.isRotary ? ui->rbRotating : ui->rbLinear)->setChecked(true);
    showStepsLabel(working.isRotary);
    ui->cbReverseAxis->setChecked(working.reverseDirection);
    ui->sbStepsPerUnit->setValue(double(working.stepsPerUnit));
    ui->sbMinSpeed->setValue(working.minSpeed);
    ui->sbMaxSpeed->setValue(working.maxSpeed);
    ui->sbAccelTime->setValue(working.accelTimeMs);
    ui->cbReturnToStart->setChecked(working.doReturn);
    ui->sbReturnSpeed->setValue(working.returnSpeed);
    ui->cbHomeAxis->setChecked(working.doHome);
    ui->sbHomeSpeed->setValue(working.homeSpeed);
    ui->sbHomeTimeout->setValue(working.homeTimeout);
    // Set explicitly because stateChanged fires only on a real change: a box that already had the
    // right state would leave its fields as they were.
    ui->sbReturnSpeed->setEnabled(working.doReturn);
    ui->sbHomeSpeed->setEnabled(working.doHome);
    ui->sbHomeTimeout->setEnabled(working.doHome);
    updating = was;
}

void ExternalAxisSetup_Galvo::takeValues()
{
    working.isRotary = ui->rbRotating->isChecked();
    working.reverseDirection = ui->cbReverseAxis->isChecked();
    working.stepsPerUnit = float(ui->sbStepsPerUnit->value());
    working.minSpeed = ui->sbMinSpeed->value();
    working.maxSpeed = ui->sbMaxSpeed->value();
    working.accelTimeMs = ui->sbAccelTime->value();
    working.doReturn = ui->cbReturnToStart->isChecked();
    working.returnSpeed = ui->sbReturnSpeed->value();
    working.doHome = ui->cbHomeAxis->isChecked();
    working.homeSpeed = ui->sbHomeSpeed->value();
    working.homeTimeout = ui->sbHomeTimeout->value();
    records[motor] = working;
}

// The form is taken first, since edits to the shown motor may not be in its record yet.
void ExternalAxisSetup_Galvo::on_ExternalAxisSetup_Galvo_accepted()
{
    takeValues();
    if (!protocol)
        return;
    for (int m = 0; m < kMotorCount; ++m)
        protocol->SetExternalAxisConfig(records[m], m);
}

void ExternalAxisSetup_Galvo::on_rbRotating_toggled(bool checked)
{
    if (updating)
        return;
    // Only the caption changes with the axis type; the number of steps is not converted.
    working.isRotary = checked;
    showStepsLabel(checked);
}

void ExternalAxisSetup_Galvo::on_rbMotor1_toggled(bool checked)
{
    if (updating)
        return;
    // Has to run while `motor` is still the old index, so that the edits land in the record of the
    // motor being left.
    takeValues();
    motor = checked ? 0 : 1;
    working = records[motor];
    showValues();
}

void ExternalAxisSetup_Galvo::on_cbReturnToStart_stateChanged(int state)
{
    ui->sbReturnSpeed->setEnabled(state != Qt::Unchecked);
}

int ExternalAxisSetup_Galvo::testWaitBoundMs(double distance, int maxSpeed, int accelTimeMs)
{
    // The division is in floating point. For 3200 steps at 1000 steps per second with 100 ms
    // acceleration: 3200 + 2 * 100 + 250 = 3650 ms.
    return int(distance / maxSpeed * kMsPerSecond + kAccelPhases * accelTimeMs) + kTestMarginMs;
}

void ExternalAxisSetup_Galvo::on_pbTest_clicked()
{
    if (!device || !protocol)
        return;
    takeValues();
    const ExternalAxisConfig &c = working;
    // One turn, or 50 mm: at 100 steps per mm that is 5000 steps. It stays unsigned in effect, for
    // the wait; only `move` carries the direction.
    const double distance = double(c.stepsPerUnit) * (c.isRotary ? 1 : kLinearTestMm);
    int move = int(distance);
    if (c.reverseDirection)
        move = -move;
    // The motor on show is the one tried: its steps and speeds belong to it alone.
    if (!protocol->MoveExternalAxis(motor, c.minSpeed, c.maxSpeed, c.accelTimeMs, move, true)) {
        GalvoRefusal::show(protocol, tr("The motor test"));
        return;
    }
    const int bound = testWaitBoundMs(distance, c.maxSpeed, c.accelTimeMs);
    QElapsedTimer clock;
    clock.start();
    // Ends when the axis and the board are both idle, or at the bound if either keeps reporting
    // busy.
    while (clock.elapsed() < bound && (protocol->IsExternalAxisMoving() || protocol->IsBusy()))
        QThread::msleep(kTestPollMs);
    QThread::msleep(kTestPauseMs);
    protocol->MoveExternalAxis(motor, c.minSpeed, c.maxSpeed, c.accelTimeMs, -move, true);
}
