#pragma once
// The modal "Rotary Setup" of a gantry laser: the rotary's kind (chuck or roller), its
// enable and mirror switches, the axis that turns it and that axis's travel per turn, and a
// diameter/circumference calculator. It reads the set-up through the driver (from the
// controller where the controller keeps it), traces one turn on the machine to try it, and
// stores it on OK. Built, run and destroyed by the main window, which sets `protocol` and
// `device`. GUI thread only.

#include <QDialog>
#include <QShowEvent>

#include <cstdint>
#include <memory>

class DeviceDefinition;
class Protocol;
class Ui_RotarySetupDialog;

class RotarySetupDialog : public QDialog
{
    Q_OBJECT
public:
    // The device keys the dialog keeps itself; the driver keeps the rest.
    static constexpr char kMirrorKey[] = "mirrorRotaryOutput";
    static constexpr char kIsChuckKey[] = "rotaryIsChuck";
    static constexpr char kObjDiameterKey[] = "rotaryObjDiameter";
    // The one-turn trace: 20 mm along X, one circumference along the rotary, at 30 mm/s with
    // the laser off.
    static constexpr float kTestWidth = 20.0f;
    static constexpr float kTestSpeed = 30.0f;
    static constexpr float kTestPower = 0.0f;
    static constexpr float kPi = 3.1415927f;

    explicit RotarySetupDialog(QWidget *parent = nullptr);
    ~RotarySetupDialog() override;

    Ui_RotarySetupDialog *form() const { return ui.get(); }

    Protocol *protocol = nullptr;       // the current driver; not owned, may be null
    DeviceDefinition *device = nullptr; // the current device; not owned, may be null

    bool updating = true; // the dialog itself is changing widgets: the calculator waits
    bool readOk = false;  // the last read succeeded; OK stores nothing until one has
    bool isChuck = true;
    bool enabled = false;
    bool mirror = false;
    bool diameterDriven = true; // the calculator keeps the diameter (else the circumference)
    int32_t axis = 1;           // 1 Y, 2 Z, 3 A, 4 B
    float stepsPerRotation = 360.0f;
    float diameter = 50.0f;    // mm: the roller's on a roller rotary, the object's on a chuck
    float objDiameter = 50.0f; // mm: the object's on a roller rotary (calculator only)

    // Reads the set-up from the driver and the device into the form.
    void readSettings();
    // Shows what the travel per turn means on `axis` (mm, degrees fixed at 360, or steps).
    void setAxisMode(int axis);
    // Takes the form's values and brings the other calculator fields in line.
    void recalculate();
    // Stores on Accepted (staying open when the driver refuses), then closes.
    void done(int result) override;

public slots:
    void showEvent(QShowEvent *event) override;
    void on_rbChuckRotary_clicked();
    void on_rbRollerRotary_clicked();
    void on_pbTest_clicked();
    void on_buttonBox_accepted();
    void on_rb_AxisY_clicked();
    void on_rb_AxisZ_clicked();
    void on_rb_AxisAU_clicked();
    void on_rb_AxisBV_clicked();
    void on_sbDiameter_valueChanged(double value);
    void on_sbStepsPerRotation_valueChanged(double value);
    void on_sbDiameter_2_valueChanged(double value);
    void on_sbCircumference_valueChanged(double value);
    void on_pbReadSettings_clicked();

private:
    // The axis the buttons choose, or the one read while custom G-code sets the axis.
    int32_t chosenAxis() const;
    float turnSteps(int32_t forAxis, double fieldValue) const;
    void showStatus(const QString &text);
    void applyKind(bool chuck);

    std::unique_ptr<Ui_RotarySetupDialog> ui;
    bool axisFromCustomGCode = false;
};
