// The laser source page of the galvo settings dialog: the rows that apply to the chosen laser
// type are enabled, the others only greyed out, so the operator always sees every value the
// drivers will read.

#include "ui/dialogs/DeviceSettingsDialog_Galvo.h"

#include "core/DeviceTables.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog_Galvo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>

namespace {

// The values are the indices of the laser type combo: applyLaserTypeRule is handed a combo index
// and writeLaserSource stores that index as "Laser_Type". Reordering either the entries or these
// numbers alone would change the meaning of stored devices.
enum LaserType { kCO2 = 0, kFiber = 1, kUV = 2, kSPI = 3 };

// The fiber sources whose Q-pulse width the cut settings can show: JPT and IPG_YLPM.
bool hasQPulseWidth(const QVariant &source)
{
    // An empty combo or an index of -1 gives an invalid QVariant, which becomes -1 here and so
    // matches no source.
    const int id = source.isValid() ? source.toInt() : -1;
    return id == 1 || id == 3;
}

// The open-MO delay is stored in microseconds and shown in milliseconds.
constexpr double kMicrosPerMilli = 1000.0;

// In stored units: 8000 microseconds is loaded as 8 in the box, and writeLaserSource multiplies
// that 8 by 1000 again.
constexpr float kDefaultOpenMODelay = 8000.0f;
constexpr float kDefaultMaxFreq = 80.0f, kDefaultMinFreq = 20.0f;
constexpr float kDefaultTicklePulse = 1.0f, kDefaultTickleFreq = 5.0f;
constexpr float kDefaultFPKStart = 10.0f, kDefaultFPKIncrement = 10.0f;
constexpr float kDefaultUVMinPulse = 1.0f, kDefaultUVMaxPulse = 20.0f;

const QString kTarvoType = QStringLiteral("TARVOFiber");

void enableRow(QLabel *label, QWidget *field, bool on)
{
    label->setEnabled(on);
    field->setEnabled(on);
}

// The fallback is placed in the variable before the call, so these readers rely on the getter
// leaving it alone when the key is absent.
bool readBool(const DeviceDefinition *d, const char *key, bool missing)
{
    bool v = missing;
    d->getBool(QLatin1String(key), v);
    return v;
}

int readInt(const DeviceDefinition *d, const char *key, int missing)
{
    int32_t v = missing;
    d->getInt(QLatin1String(key), v);
    return v;
}

double readFloat(const DeviceDefinition *d, const char *key, float missing)
{
    float v = missing;
    d->getFloat(QLatin1String(key), v);
    return double(v);
}

} // namespace

// Changes only which rows are enabled, not their values, so switching the type back and forth
// loses nothing that was typed. For kUV (2) the PWM, tickle and FPK rows and the two UV rows are
// on, while the fiber, analog and simmer rows are off. An index outside 0 to 3, such as -1, turns
// off every row handled here.
void DeviceSettingsDialog_Galvo::applyLaserTypeRule(int type)
{
    Ui_DeviceSettingsDialog_Galvo &f = *form;
    const bool fiber = type == kFiber;
    const bool pulsed = type == kCO2 || type == kUV;
    enableRow(f.lblFiberType, f.cbFiberType, fiber);
    f.cbEnableQPulseWidth->setEnabled(fiber && hasQPulseWidth(f.cbFiberType->currentData()));
    enableRow(f.lblOpenMODelay, f.sbOpenMODelay, fiber);
    f.cbEnableOnDemand->setEnabled(fiber);
    // The frequency rows follow "Enable PWM" alone.
    f.cbEnablePWM->setEnabled(pulsed);
    f.cbEnableTickle->setEnabled(pulsed);
    enableRow(f.lblTicklePulse, f.sbTicklePulse, pulsed);
    enableRow(f.lblTickleFreq, f.sbTickleFreq, pulsed);
    f.cbEnableFPK->setEnabled(pulsed);
    enableRow(f.lblFPKStart, f.sbFPKStart, pulsed);
    enableRow(f.lblFPKIncrement, f.sbFPKIncrement, pulsed);
    f.cbEnableAnalogOut->setEnabled(type == kCO2);
    enableRow(f.lblUVMinPulse, f.sbUVMinPulse, type == kUV);
    enableRow(f.lblUVMaxPulse, f.sbUVMaxPulse, type == kUV);
    enableRow(f.lblSPISimmer, f.sbSPISimmer, type == kSPI);
}

void DeviceSettingsDialog_Galvo::on_cbLaserType_currentIndexChanged(int index)
{
    applyLaserTypeRule(index);
}

// Looks at the source alone, not at the laser type. The combo is enabled for fiber only, so an
// operator's pick fits; during loading, applyLaserTypeRule runs afterwards and settles the box by
// both conditions.
void DeviceSettingsDialog_Galvo::on_cbFiberType_currentIndexChanged(int index)
{
    form->cbEnableQPulseWidth->setEnabled(hasQPulseWidth(form->cbFiberType->itemData(index)));
}

void DeviceSettingsDialog_Galvo::on_cbEnablePWM_stateChanged(int state)
{
    enableRow(form->lblMaxFreq, form->sbMaxFreq, state != Qt::Unchecked);
    enableRow(form->lblMinFreq, form->sbMinFreq, state != Qt::Unchecked);
}

// Needs both device and protocol set. The order matters: the sources are filled before one is
// selected, and the source is selected before the type rule, which reads the current source's id.
void DeviceSettingsDialog_Galvo::loadLaserSource()
{
    Ui_DeviceSettingsDialog_Galvo &f = *form;
    const DeviceDefinition *d = device;

    // 1. The offered sources, by id.
    f.cbFiberType->clear();
    // Each entry carries its id as item data, so the device stores the id and not the position in
    // the list. An id without an entry in LaserSourceSupported is left out.
    for (auto it = LaserSourceNames.cbegin(); it != LaserSourceNames.cend(); ++it)
        if (LaserSourceSupported.value(it.key(), false))
            f.cbFiberType->addItem(it.value(), it.key());
    if (f.cbFiberType->count() > 0)
        f.cbFiberType->setCurrentIndex(0);

    // 2. A source that is not offered leaves the first one.
    const int source = f.cbFiberType->findData(readInt(d, "Laser_FiberType", 0));
    if (source >= 0) {
        f.cbFiberType->setCurrentIndex(source);
        // Called directly because setCurrentIndex emits nothing when the index stays the same, as
        // it does when the stored source is the first entry.
        on_cbFiberType_currentIndexChanged(source);
    }

    // 3.
    const int type = readInt(d, "Laser_Type", kFiber);
    f.cbLaserType->setCurrentIndex(type);
    // Takes the index the combo really has, which can differ from the stored number when that
    // number has no entry. The direct call also covers a type that was already current and so sent
    // no signal.
    applyLaserTypeRule(f.cbLaserType->currentIndex());

    // 4. Only the Tarvo driver drives an analog output.
    f.sbMaxFreq->setValue(readFloat(d, "Laser_MaxFreq", kDefaultMaxFreq));
    f.sbMinFreq->setValue(readFloat(d, "Laser_MinFreq", kDefaultMinFreq));
    f.sbTicklePulse->setValue(readFloat(d, "Laser_TicklePulse", kDefaultTicklePulse));
    f.sbTickleFreq->setValue(readFloat(d, "Laser_TickleFreq", kDefaultTickleFreq));
    f.cbEnableTickle->setChecked(readBool(d, "Laser_TickleEnable", true));
    const bool pwm = readBool(d, "Laser_PWMEnabled", true);
    f.cbEnablePWM->setChecked(pwm);
    if (protocol->GetName() == kTarvoType) {
        f.cbEnableAnalogOut->setChecked(readBool(d, "Laser_AnalogEnabled", false));
    } else {
        f.cbEnableAnalogOut->setChecked(false);
        f.cbEnableAnalogOut->setEnabled(false);
        // Hidden as well as disabled, because choosing CO2 later enables the box again through
        // applyLaserTypeRule. With the check cleared, OK stores false for these drivers.
        f.cbEnableAnalogOut->setVisible(false);
    }
    f.cbEnableOnDemand->setChecked(readBool(d, "Laser_OscillatorOnDemand", false));
    f.cbEnableQPulseWidth->setChecked(readBool(d, "Laser_QPulseWidthEnabled", false));
    f.sbUVMinPulse->setValue(readFloat(d, "Laser_UV_MinPulse", kDefaultUVMinPulse));
    f.sbUVMaxPulse->setValue(readFloat(d, "Laser_UV_MaxPulse", kDefaultUVMaxPulse));
    f.sbSPISimmer->setValue(readFloat(d, "Laser_SPI_Simmer", 0.0f));

    // 5. The check box's own signal may not have fired: the stored state equals the form's.
    const int shownType = f.cbLaserType->currentIndex();
    // Only CO2 and UV lose the frequency rows when PWM is off. Type 2 with PWM off gives false;
    // type 1 with PWM off gives true, since a fiber laser's PWM box is greyed out and could not
    // bring the rows back.
    const bool freqRows = !((shownType == kCO2 || shownType == kUV) && !pwm);
    enableRow(f.lblMaxFreq, f.sbMaxFreq, freqRows);
    enableRow(f.lblMinFreq, f.sbMinFreq, freqRows);

    // 6-7.
    f.sbOpenMODelay->setValue(readFloat(d, "Laser_OpenMODelay", kDefaultOpenMODelay)
                              / kMicrosPerMilli);
    f.cbEnableFPK->setChecked(readBool(d, "Laser_CO2FPKEnable", false));
    f.sbFPKStart->setValue(readFloat(d, "Laser_CO2FPKStart", kDefaultFPKStart));
    f.sbFPKIncrement->setValue(readFloat(d, "Laser_CO2FPKIncrement", kDefaultFPKIncrement));
}

// Writes to the given target and leaves the device member alone, so the same code can fill a
// scratch definition for comparison. A key read in loadLaserSource needs its counterpart here, in
// the same unit.
void DeviceSettingsDialog_Galvo::writeLaserSource(DeviceDefinition *t) const
{
    const Ui_DeviceSettingsDialog_Galvo &f = *form;
    const auto setF = [t](const char *key, double v) { t->setFloat(QLatin1String(key), float(v)); };
    const auto setB = [t](const char *key, bool v) { t->setBool(QLatin1String(key), v); };
    // Every key whatever the laser type, disabled rows included.
    t->setInt(QStringLiteral("Laser_Type"), f.cbLaserType->currentIndex());
    // With no source in the combo this stores 0, the same id loadLaserSource assumes for a missing
    // key.
    const QVariant source = f.cbFiberType->currentData();
    t->setInt(QStringLiteral("Laser_FiberType"), source.isValid() ? source.toInt() : 0);
    setF("Laser_MinFreq", f.sbMinFreq->value());
    setF("Laser_MaxFreq", f.sbMaxFreq->value());
    setF("Laser_TicklePulse", f.sbTicklePulse->value());
    setF("Laser_TickleFreq", f.sbTickleFreq->value());
    setB("Laser_TickleEnable", f.cbEnableTickle->isChecked());
    setB("Laser_PWMEnabled", f.cbEnablePWM->isChecked());
    setB("Laser_AnalogEnabled", f.cbEnableAnalogOut->isChecked());
    // The box keeps its check mark while greyed out, so its enabled state is tested too: true is
    // stored only for a fiber laser with a fitting source. isEnabled is also false when a parent
    // widget is disabled, so disabling the whole page before writing would store false.
    setB("Laser_QPulseWidthEnabled",
         f.cbEnableQPulseWidth->isChecked() && f.cbEnableQPulseWidth->isEnabled());
    setB("Laser_OscillatorOnDemand", f.cbEnableOnDemand->isChecked());
    setF("Laser_UV_MinPulse", f.sbUVMinPulse->value());
    setF("Laser_UV_MaxPulse", f.sbUVMaxPulse->value());
    setF("Laser_SPI_Simmer", f.sbSPISimmer->value());
    setF("Laser_OpenMODelay", f.sbOpenMODelay->value() * kMicrosPerMilli);
    setB("Laser_CO2FPKEnable", f.cbEnableFPK->isChecked());
    setF("Laser_CO2FPKStart", f.sbFPKStart->value());
    setF("Laser_CO2FPKIncrement", f.sbFPKIncrement->value());
}
