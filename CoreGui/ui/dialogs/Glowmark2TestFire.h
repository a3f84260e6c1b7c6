#pragma once
// Fires a Glowmark laser continuously at a chosen power while its toggle is on, and offers the
// seven user macros kept in the device definition. The opener sets `protocol` and `device`
// (neither owned) before exec(). Each macro lives in the device settings under its slot name and
// "_Label" / "_Content": MacroA_Label, MacroA_Content … MacroG_Label, MacroG_Content. A click on
// pbMacroA … pbMacroG runs that macro; a right click edits it. GUI thread only.

#include <QDialog>

class DeviceDefinition;
class Protocol;
class QDoubleSpinBox;
class QPoint;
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
    QPushButton *pbMacroA = nullptr;
    QPushButton *pbMacroB = nullptr;
    QPushButton *pbMacroC = nullptr;
    QPushButton *pbMacroD = nullptr;
    QPushButton *pbMacroE = nullptr;
    QPushButton *pbMacroF = nullptr;
    QPushButton *pbMacroG = nullptr;

    // "MacroA" … "MacroG".
    static QString macroName(int index);
    // pbMacroA … pbMacroG by index.
    QPushButton *macroButton(int index) const;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_pbFireLaser_clicked(bool checked);
    void on_sbLaserValue_valueChanged(double value);
    void on_pbMacroA_clicked();
    void on_pbMacroB_clicked();
    void on_pbMacroC_clicked();
    void on_pbMacroD_clicked();
    void on_pbMacroE_clicked();
    void on_pbMacroF_clicked();
    void on_pbMacroG_clicked();
    void on_pbMacroA_customContextMenuRequested(const QPoint &pos);
    void on_pbMacroB_customContextMenuRequested(const QPoint &pos);
    void on_pbMacroC_customContextMenuRequested(const QPoint &pos);
    void on_pbMacroD_customContextMenuRequested(const QPoint &pos);
    void on_pbMacroE_customContextMenuRequested(const QPoint &pos);
    void on_pbMacroF_customContextMenuRequested(const QPoint &pos);
    void on_pbMacroG_customContextMenuRequested(const QPoint &pos);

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
