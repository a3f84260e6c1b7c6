#pragma once
// The modal "External Axis Setup" of a galvo board's two stepper outputs ("Motor 1" is the
// driver's external axis 0, "Motor 2" axis 1): per motor a rotating or linear axis, its steps
// per turn or per millimetre, speeds, acceleration, direction, return and homing. Both
// motors' records are read at the first show and kept while the operator switches between
// them; OK stores both, Cancel neither. Test turns the shown motor once (or moves it 50 mm)
// and back. Built, run and destroyed by its opener, which sets `protocol`, `device` and
// `motor`. GUI thread only.

#include "laser/galvo/ExternalAxisConfig.h"

#include <QDialog>
#include <QShowEvent>

#include <memory>

class DeviceDefinition;
class Protocol;
class Ui_ExternalAxisSetup_Galvo;

class ExternalAxisSetup_Galvo : public QDialog
{
    Q_OBJECT
public:
    // The motor test: the check interval while the motor moves, the margin on the move's
    // expected time, the pause before it moves back (ms) and a linear test's length (mm).
    static constexpr int kTestPollMs = 10;
    static constexpr int kTestMarginMs = 250;
    static constexpr int kTestPauseMs = 1000;
    static constexpr int kLinearTestMm = 50;
    static constexpr int kMotorCount = 2;

    explicit ExternalAxisSetup_Galvo(QWidget *parent = nullptr);
    ~ExternalAxisSetup_Galvo() override;

    Ui_ExternalAxisSetup_Galvo *form() const { return ui.get(); }

    Protocol *protocol = nullptr;       // not owned
    DeviceDefinition *device = nullptr; // not owned, may be null
    int motor = 0;                      // the motor on show, 0 or 1

    bool shown = false;
    bool updating = false;
    ExternalAxisConfig records[kMotorCount];
    ExternalAxisConfig working; // the motor on show, as last shown or taken

    // The form from `working` and `motor`; the form into `working` and the shown motor's record.
    void showValues();
    void takeValues();
    // The longest the test waits for a move of `distance` steps at `maxSpeed` (ms).
    static int testWaitBoundMs(double distance, int maxSpeed, int accelTimeMs);

public slots:
    void showEvent(QShowEvent *event) override;
    void on_ExternalAxisSetup_Galvo_accepted();
    void on_rbRotating_toggled(bool checked);
    void on_rbMotor1_toggled(bool checked);
    void on_cbReturnToStart_stateChanged(int state);
    void on_pbTest_clicked();

private:
    void showStepsLabel(bool rotary);
    std::unique_ptr<Ui_ExternalAxisSetup_Galvo> ui;
};
