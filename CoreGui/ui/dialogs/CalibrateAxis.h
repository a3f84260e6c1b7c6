#pragma once
// Corrects one axis's step-length setting from a distance the user asked the machine to move
// and the distance it really moved, and writes that one setting to the controller on OK. The
// values, maps and protocol belong to the caller and outlive the dialog. GUI thread only.

#include "laser/MachineSettingsTable.h"

#include <QChar>
#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QString>

class Protocol;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;

class CalibrateAxis : public QDialog
{
    Q_OBJECT

public:
    CalibrateAxis(const MachineSettingValues &values, const QMap<QChar, int> &axisMap,
                  const QMap<QChar, QString> &names, Protocol *protocol, QWidget *parent = nullptr);

    // The corrected step value for the shown numbers: current x requested / measured, or
    // current x measured / requested for a controller whose setting is a length per step.
    // 0 while either distance is 0.
    static double correctedValue(double current, double requested, double measured, bool inverse);
    double newValue() const;
    QChar axis() const;

    // The widgets, for tests.
    QComboBox *cbAxis = nullptr;
    QLabel *lblCurrent = nullptr;
    QDoubleSpinBox *sbRequested = nullptr;
    QDoubleSpinBox *sbMeasured = nullptr;
    QLabel *lblNew = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

public slots:
    void accept() override;

private:
    void axisChosen();
    void distancesChanged();
    double currentValue() const;

    const MachineSettingValues &values;
    QMap<QChar, int> axisMap;
    QPointer<Protocol> protocol; // not owned; null once the window releases the driver
    bool loading = false;
};
