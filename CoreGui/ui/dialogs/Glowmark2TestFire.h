#pragma once
// Fires a Glowmark laser continuously at a chosen power while its toggle is on, and offers the
// seven user macros kept in the device definition. The opener sets `protocol` and `device`
// (neither owned) before exec(). GUI thread only.

#include <QDialog>

class DeviceDefinition;
class Protocol;
class QDoubleSpinBox;
class QPushButton;
class QShowEvent;

class Glowmark2TestFire : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMacroCount = 7;

    explicit Glowmark2TestFire(QWidget *parent = nullptr);
    // Switches the beam off, waiting for the controller to take the command.
    ~Glowmark2TestFire() override;

    Protocol *protocol = nullptr;
    DeviceDefinition *device = nullptr;

    QPushButton *pbFireLaser = nullptr;
    QDoubleSpinBox *sbLaserValue = nullptr;
    QPushButton *macroButtons[kMacroCount] = {};

    // "MacroA" … "MacroG".
    static QString macroName(int index);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_pbFireLaser_clicked(bool checked);
    void on_sbLaserValue_valueChanged(double value);

private:
    // Hands "fire <power>" (or "fire off" at 0) to the driver; the fire-off waits for the
    // controller's answer. True when the driver took it.
    bool sendFire(double power);
    void showFiring(bool firing);
    void updateMacroButtons();
    void runMacro(const QString &name);
    void editMacro(const QString &name);
    QString macroLabel(const QString &name) const;
    QString macroContent(const QString &name) const;
};
