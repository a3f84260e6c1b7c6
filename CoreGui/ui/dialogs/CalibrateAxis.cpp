/*
 * Lets the user pick an axis, enter two distances and see the resulting step value before it is
 * written. Choosing an axis loads its last distances from the preferences; editing a distance
 * refreshes the label, the OK button and those preferences. newValue() reads the widgets afresh on
 * each call, so the label, the button and the write in accept() share one formula. Preferences and
 * protocol may both be null: without the first nothing is remembered, without the second nothing
 * is written.
 */
#include "ui/dialogs/CalibrateAxis.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "laser/Protocol.h"
#include "ui/prefs/AppPrefs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDistanceDecimals = 3;
constexpr double kDistanceMaximum = 100000.0;
constexpr double kDistanceStart = 100.0;
constexpr int kStepDecimals = 3;

// Axis X gets the keys "X/Requested" and "X/Measured", so the axes share one map without
// overwriting each other.
QString requestedKey(QChar axis)
{
    return QString(axis) + QStringLiteral("/Requested");
}
QString measuredKey(QChar axis)
{
    return QString(axis) + QStringLiteral("/Measured");
}

QDoubleSpinBox *distanceBox(QWidget *parent, const char *name)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(kDistanceDecimals);
    // The range must come before the value: a new QDoubleSpinBox ends at 99.99 and would cut the
    // start value of 100 down to that.
    box->setRange(0.0, kDistanceMaximum);
    box->setValue(kDistanceStart);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

CalibrateAxis::CalibrateAxis(const MachineSettingValues &values, const QMap<QChar, int> &axisMap,
                             const QMap<QChar, QString> &names, Protocol *protocol, QWidget *parent)
    : QDialog(parent), values(values), axisMap(axisMap), protocol(protocol)
{
    setObjectName(QStringLiteral("CalibrateAxis"));
    setWindowTitle(tr("Calibrate Axis"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QFormLayout;
    cbAxis = new QComboBox(this);
    cbAxis->setObjectName(QStringLiteral("cbAxis"));
    for (auto it = axisMap.cbegin(); it != axisMap.cend(); ++it) {
        const QString name = names.value(it.key());
        cbAxis->addItem(name.isEmpty() ? QString(it.key()) : QStringLiteral("%1: %2").arg(it.key()).arg(name),
                        QString(it.key()));
    }
    lblCurrent = new QLabel(this);
    lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    sbRequested = distanceBox(this, "sbRequested");
    sbMeasured = distanceBox(this, "sbMeasured");
    lblNew = new QLabel(this);
    lblNew->setObjectName(QStringLiteral("lblNew"));
    grid->addRow(tr("Axis"), cbAxis);
    grid->addRow(tr("Current step value"), lblCurrent);
    grid->addRow(tr("Requested distance"), sbRequested);
    grid->addRow(tr("Measured distance"), sbMeasured);
    grid->addRow(tr("New step value"), lblNew);
    layout->addLayout(grid);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &CalibrateAxis::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &CalibrateAxis::reject);

    if (appGlobals.prefs) {
        // findData gives -1 for an axis that is not in the list, and the first entry then stays
        // chosen.
        const int last = cbAxis->findData(appGlobals.prefs->CalibrateAxisName);
        if (last >= 0)
            cbAxis->setCurrentIndex(last);
    }
    // Connected only after the remembered axis is restored, so filling the list runs no slot; the
    // axisChosen() call below fills the dialog once.
    connect(cbAxis, &QComboBox::currentIndexChanged, this, &CalibrateAxis::axisChosen);
    connect(sbRequested, &QDoubleSpinBox::valueChanged, this, &CalibrateAxis::distancesChanged);
    connect(sbMeasured, &QDoubleSpinBox::valueChanged, this, &CalibrateAxis::distancesChanged);
    axisChosen();
}

double CalibrateAxis::correctedValue(double current, double requested, double measured, bool inverse)
{
    if (requested == 0.0 || measured == 0.0)
        return 0.0;
    // With a setting of 80, 100 requested and 98 measured, the result is 80 x 100 / 98 = 81.633.
    // An inverse setting of 0.0125 becomes 0.0125 x 98 / 100 = 0.01225.
    return inverse ? current * measured / requested : current * requested / measured;
}

QChar CalibrateAxis::axis() const
{
    const QString letter = cbAxis->currentData().toString();
    return letter.isEmpty() ? QChar() : letter.at(0);
}

double CalibrateAxis::currentValue() const
{
    return values.value(axisMap.value(axis(), -1)).toDouble();
}

double CalibrateAxis::newValue() const
{
    const bool inverse = protocol && protocol->UsesInverseAxisScale();
    return correctedValue(currentValue(), sbRequested->value(), sbMeasured->value(), inverse);
}

void CalibrateAxis::axisChosen()
{
    const QChar letter = axis();
    // Each setValue below can run distancesChanged(), which stores both boxes. Without this flag
    // the first call would save the previous axis's measured distance under the new letter before
    // the stored one is read.
    loading = true;
    if (AppPrefs *prefs = appGlobals.prefs; prefs && !letter.isNull()) {
        prefs->CalibrateAxisName = QString(letter);
        sbRequested->setValue(prefs->CalibrateAxisValues.value(requestedKey(letter), kDistanceStart));
        sbMeasured->setValue(prefs->CalibrateAxisValues.value(measuredKey(letter), kDistanceStart));
    }
    loading = false;
    lblCurrent->setText(QString::number(currentValue(), 'f', kStepDecimals));
    distancesChanged();
}

void CalibrateAxis::distancesChanged()
{
    // Rounded for display only; accept() writes the unrounded value.
    lblNew->setText(QString::number(newValue(), 'f', kStepDecimals));
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(newValue() > 0.0);
    const QChar letter = axis();
    if (AppPrefs *prefs = appGlobals.prefs; prefs && !loading && !letter.isNull()) {
        prefs->CalibrateAxisValues.insert(requestedKey(letter), sbRequested->value());
        prefs->CalibrateAxisValues.insert(measuredKey(letter), sbMeasured->value());
    }
}

void CalibrateAxis::accept()
{
    const QChar letter = axis();
    const double corrected = newValue();
    // Checked again at the moment of writing, because the protocol can have gone since the dialog
    // opened. The dialog then stays open and nothing is sent.
    if (!protocol || letter.isNull() || corrected <= 0.0)
        return;
    MachineSettingsTable out;
    out.values.insert(axisMap.value(letter), corrected);
    // A busy controller is not written to at all. Either failure leaves the dialog open with its
    // numbers, so the user can press OK again.
    if (protocol->IsBusy() || !protocol->WriteMachineSettings(out)) {
        MessageBoxes::installed().showCriticalMessage(
            tr("Calibrate Axis"), tr("The new step value could not be written to the controller."));
        return;
    }
    QDialog::accept();
}
