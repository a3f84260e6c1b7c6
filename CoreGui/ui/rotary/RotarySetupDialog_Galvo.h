#pragma once
// The modal "Rotary Setup" of a galvo laser: the rotary's kind, enable, direction and return
// switches, how a long design is split into slices, which galvo axis wraps around the object,
// the motor's steps per turn and speeds, and the diameter/circumference calculator. It reads
// and stores the driver's GalvoRotaryConfig and tries the motor with one turn there and back.
// Built, run and destroyed by its opener (the main window or the galvo rotary runner, which
// sets `hideEnable`), which sets `protocol` and `device`. GUI thread only.

#include <QDialog>
#include <QShowEvent>

#include <cstdint>
#include <memory>

class DeviceDefinition;
class Protocol;
class Ui_RotarySetupDialog_Galvo;

class RotarySetupDialog_Galvo : public QDialog
{
    Q_OBJECT
public:
    static constexpr float kPi = 3.1415927f;
    // The motor test: the check interval while the axis turns, the margin on the expected
    // time of the turn, and the pause before it turns back (ms).
    static constexpr int kTestPollMs = 10;
    static constexpr int kTestMarginMs = 250;
    static constexpr int kTestPauseMs = 500;

    explicit RotarySetupDialog_Galvo(QWidget *parent = nullptr);
    ~RotarySetupDialog_Galvo() override;

    Ui_RotarySetupDialog_Galvo *form() const { return ui.get(); }

    Protocol *protocol = nullptr;       // the driver; not owned
    DeviceDefinition *device = nullptr; // the device; not owned, may be null
    bool hideEnable = false;            // opened by the rotary runner: the enable switch is hidden

    bool updating = true;
    bool readOk = false;
    bool isChuck = true;
    bool enabled = false;
    bool diameterDriven = true;
    // The working copy of the shown fields, before a read.
    int32_t axis = 0; // 0 X, 1 Y
    float stepsPerRotation = 5000.0f;
    float diameter = 50.0f;
    float objDiameter = 50.0f;
    int32_t minSpeed = 200;
    int32_t maxSpeed = 3000;
    int32_t accelTimeMs = 100;
    int32_t returnSpeed = 3000;
    bool reverseDirection = false;
    bool doReturn = true;
    float splitSize = 5.0f;
    float splitOverlap = 0.1f;
    float outputCenter = 0.0f;

    void readSettings();
    void setAxisMode(int axis);
    void recalculate();
    // The longest the motor test waits for a turn of `steps` (ms); 0 when the top speed
    // cannot finish one.
    static int testWaitBoundMs(float steps, int32_t topSpeed, int32_t accelTimeMs);
    // Stores on Accepted, staying open without a message when the driver refuses; then closes.
    void done(int result) override;
    // Reads the set-up again (no button of the form offers it).
    void on_pbReadSettings_clicked();

public slots:
    void showEvent(QShowEvent *event) override;
    void on_rbChuckRotary_clicked();
    void on_rbRollerRotary_clicked();
    void on_pbTest_clicked();
    void on_rb_AxisX_clicked();
    void on_rb_AxisY_clicked();
    void on_sbDiameter_valueChanged(double value);
    void on_sbStepsPerRotation_valueChanged(double value);
    void on_sbDiameter_2_valueChanged(double value);
    void on_sbCircumference_valueChanged(double value);
    void on_sbMinSpeed_editingFinished();
    void on_sbMaxSpeed_editingFinished();

private:
    void resetWorkingValues();
    void applyKind(bool chuck);
    int32_t chosenAxis() const;

    std::unique_ptr<Ui_RotarySetupDialog_Galvo> ui;
};
