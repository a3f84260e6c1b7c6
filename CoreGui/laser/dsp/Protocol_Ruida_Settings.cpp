// The Ruida controller's own parameters for the machine-settings editor, the motion limits
// the simulation takes from them, the scanning-offset table, the rotary switch and the user
// origin. Registers are read one at a time (DA 00) and written one at a time (DA 01); every
// register change ends with the two closing writes.

#include "laser/dsp/Protocol_Ruida.h"

#include "document/ScanOffsetTable.h"
#include "laser/MachineSettingsTable.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspControllerSettings.h"
#include "planning/MotionSimSettings.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// Controller parameters move between registers and the editor's table, with conversion kept apart
// from communication so that unsuitable values are refused before anything is written. Readers and
// writers take a lease, check that the controller is idle, then go register by register and give
// up at the first failure. Successful register changes finish with closingWrites. The motion
// limits for the simulation are built on the same full settings read, and scanning offsets use a
// tagged header followed by paired speed and shift registers.
constexpr uint16_t kClosingRegisterA = 0x0207;
constexpr uint16_t kClosingRegisterB = 0x020B;
constexpr uint16_t kRotaryRegister = 0x0226;
constexpr int32_t kRotaryBit = 0x1;

constexpr uint16_t kScanHeaderRegister = 0x0544;
// Entry i uses this register plus i for its speed and the shift register plus i for its offsets.
// The two blocks start 16 apart, so an index of 16 would run from the speeds into the shifts.
constexpr uint16_t kScanSpeedRegister = 0x0545;
constexpr uint16_t kScanShiftRegister = 0x0555;
constexpr uint32_t kScanHeaderTag = 0x77885500u;
constexpr uint32_t kScanHeaderTagMask = 0xFFFFFF00u;

constexpr double kUmPerMm = 1000.0;
constexpr float kScanAccelShare = 0.925f;
constexpr float kPercent = 100.0f;

// The upper three bytes must match the tag and the lowest byte is the entry count: 0x77885503
// means three entries. An empty table is valid. A count above the limit is still stored but
// returns false.
bool scanHeaderCount(int32_t header, int &count)
{
    if ((uint32_t(header) & kScanHeaderTagMask) != kScanHeaderTag)
        return false;
    count = header & 0xFF;
    return count <= Protocol_Ruida::kScanOffsetLimit;
}

// In millimetres the range is -32.768 to 32.767. NaN fails both comparisons and is therefore
// refused too.
bool fitsShort(double um)
{
    return um >= -32768.0 && um <= 32767.0;
}

} // namespace

// Fills the row descriptions only, without contacting the controller; the values come from
// ReadMachineSettings.
void Protocol_Ruida::GetMachineSettingsTable(MachineSettingsTable &table)
{
    buildDspSettingsRows(DspSettingsFamily::Ruida, m_modelIndex, table.rows);
}

// Expects the caller to hold the lease. After a failed read, out holds the registers read so far,
// so it is usable only on true.
bool Protocol_Ruida::readControllerSettings(QList<RegisterValue> &out)
{
    if (!checkIdle() || !detectController())
        return false;
    const QList<uint16_t> addresses = dspSettingsAddresses(DspSettingsFamily::Ruida, m_modelIndex);
    out.clear();
    openDspSettingsProgress(*this, int(addresses.size()), dspReadingSettingsLabel());
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        int32_t value = 0;
        if (!readMemoryValue(addresses[i], value)) {
            // Every way out after the progress was opened has to close it.
            closeDspSettingsProgress(*this);
            return false;
        }
        out.append({addresses[i], value});
        setDspSettingsProgress(*this, int(i));
    }
    closeDspSettingsProgress(*this);
    return true;
}

bool Protocol_Ruida::ReadMachineSettings(MachineSettingsTable &table)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    QList<RegisterValue> registers;
    if (!readControllerSettings(registers))
        return false;
    // Reached only after a complete read, so a failure leaves the table's earlier values alone.
    table.values = dspSettingsFromRegisters(DspSettingsFamily::Ruida, m_modelIndex, registers);
    return true;
}

bool Protocol_Ruida::closingWrites()
{
    return writeMemory(kClosingRegisterA, 0) && writeMemory(kClosingRegisterB, 0);
}

// Registers are written in list order without rollback. If one fails, those before it keep their
// new values and the closing writes are not sent.
bool Protocol_Ruida::writeControllerSettings(const QList<RegisterValue> &registers)
{
    if (!checkIdle() || !detectController())
        return false;
    openDspSettingsProgress(*this, int(registers.size()), dspWritingSettingsLabel());
    for (qsizetype i = 0; i < registers.size(); ++i) {
        if (!writeMemory(uint16_t(registers[i].address), registers[i].value)) {
            closeDspSettingsProgress(*this);
            qWarning().noquote() << "Ruida: settings write failed at register"
                                 << QString::number(registers[i].address, 16);
            return false;
        }
        setDspSettingsProgress(*this, int(i));
    }
    closeDspSettingsProgress(*this);
    return closingWrites();
}

bool Protocol_Ruida::WriteMachineSettings(MachineSettingsTable &table)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    // Works on a copy, so words fetched from the controller do not end up in the caller's table.
    MachineSettingValues values = table.values;
    // A bit or field without its whole word starts from the controller's word.
    for (uint16_t address : dspSettingsMissingWords(DspSettingsFamily::Ruida, values)) {
        int32_t word = 0;
        if (!detectController() || !readMemoryValue(address, word))
            return false;
        values.insert(address, word);
    }
    QList<RegisterValue> registers;
    // All values are converted before the first write, so one that does not fit stops the whole
    // change.
    if (!dspSettingsToRegisters(DspSettingsFamily::Ruida, values, registers)) {
        qWarning().noquote() << "Ruida: a setting does not fit its register; nothing written";
        return false;
    }
    return writeControllerSettings(registers);
}

// If the settings cannot be read, the caller's struct is untouched. If a required id is missing,
// it holds the gantry defaults and none of the controller's values.
bool Protocol_Ruida::ReadSimParams(MotionSimSettings &settings)
{
    MachineSettingsTable table;
    if (!ReadMachineSettings(table))
        return false;
    const MachineSettingValues &v = table.values;
    settings.setGantryDefaults();
    for (int id : {0x023, 0x033, 0x005, 0x202, 0x025, 0x035, 0x225, 0x235})
        if (!v.contains(id))
            return false;
    // Relies on the check above for the required ids; 0x21A is optional and has its own test.
    auto f = [&v](int id) { return v.value(id).toFloat(); };
    settings.maxSpeedX = f(0x023);
    settings.maxSpeedY = f(0x033);
    settings.rapidSpeed = f(0x005);
    // The lower of the shared limit and the axis limit applies: 3000 and 2000 give 2000.
    settings.maxAccelX = std::min(f(0x202), f(0x025));
    settings.maxAccelY = std::min(f(0x202), f(0x035));
    if (v.contains(0x21A)) {
        // The register holds a percentage, so 80 scales by 0.8. The Z value scaled here is still
        // the default, and the scan accelerations below are not scaled by this factor.
        const float factor = f(0x21A) / kPercent;
        settings.maxAccelX *= factor;
        settings.maxAccelY *= factor;
        settings.maxAccelZ *= factor;
    }
    // With limits of 10000 and 8000, the lower one times 0.925 gives 7400.
    settings.scanAccelX = std::min(f(0x025), f(0x225)) * kScanAccelShare;
    settings.scanAccelY = std::min(f(0x035), f(0x235)) * kScanAccelShare;
    settings.globalFactor = 1.0f;
    return true;
}

// Asks the controller itself, so false can also mean that it is busy or did not answer.
bool Protocol_Ruida::SupportsScanOffsetIO()
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    int32_t header = 0;
    int count = 0;
    return checkIdle() && readMemoryValue(kScanHeaderRegister, header)
           && scanHeaderCount(header, count);
}

bool Protocol_Ruida::ReadScanOffsets(ScanOffsetTable &table)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    int32_t header = 0;
    int count = 0;
    if (!checkIdle() || !readMemoryValue(kScanHeaderRegister, header)
        || !scanHeaderCount(header, count))
        return false;
    // Cleared only once the header has proved valid. A read that fails later leaves the table with
    // just the entries read so far.
    table.clear();
    for (int i = 0; i < count; ++i) {
        int32_t speed = 0, shifts = 0;
        if (!readMemoryValue(uint16_t(kScanSpeedRegister + i), speed)
            || !readMemoryValue(uint16_t(kScanShiftRegister + i), shifts))
            return false;
        ReverseInterval entry;
        entry.Speed = float(double(speed) / kUmPerMm);
        // The upper half is LineShift and the lower half StartAdjust, both signed. 0xFFCE0064
        // splits into -50 and 100, giving -0.05 mm and 0.1 mm.
        entry.LineShift = float(double(int16_t(uint32_t(shifts) >> 16)) / kUmPerMm);
        entry.StartAdjust = float(double(int16_t(shifts & 0xFFFF)) / kUmPerMm);
        table.append(entry);
    }
    return true;
}

bool Protocol_Ruida::WriteScanOffsets(const ScanOffsetTable &table)
{
    // Entries beyond the limit are left out without an error.
    const int count = int(std::min<qsizetype>(table.size(), kScanOffsetLimit));
    QList<RegisterValue> words;
    for (int i = 0; i < count; ++i) {
        const ReverseInterval &entry = table[i];
        const double speed = std::trunc(double(entry.Speed) * kUmPerMm);
        const double shift = std::round(double(entry.LineShift) * kUmPerMm);
        const double adjust = std::round(double(entry.StartAdjust) * kUmPerMm);
        // Each half of the word holds a signed 16-bit count of micrometres; a value beyond it
        // would reach the controller as another offset.
        if (!fitsShort(shift) || !fitsShort(adjust) || !(speed >= 0.0 && speed <= 2147483647.0)) {
            qWarning().noquote() << "Ruida: scanning offset" << i
                                 << "does not fit the controller's table; nothing written";
            return false;
        }
        words.append({kScanSpeedRegister + i, int32_t(speed)});
        const uint32_t high = uint32_t(int32_t(shift)) << 16;
        // The mask keeps the sign bits of a negative value out of the upper half: -1 becomes
        // 0xFFFF, not 0xFFFFFFFF, which would overwrite the shift.
        const uint32_t low = uint32_t(int32_t(adjust)) & 0xFFFF;
        words.append({kScanShiftRegister + i, int32_t(high | low)});
    }
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!checkIdle() || !detectController())
        return false;
    // The count is added to the tag, so three entries give 0x77885503. It fits the lowest byte
    // that scanHeaderCount reads back.
    if (!writeMemory(kScanHeaderRegister, int32_t(kScanHeaderTag + uint32_t(count))))
        return false;
    for (const RegisterValue &word : words)
        if (!writeMemory(uint16_t(word.address), word.value))
            return false;
    return closingWrites();
}

bool Protocol_Ruida::SetRotaryEnabled(bool enabled)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!checkIdle() || !detectController())
        return false;
    int32_t flags = 0;
    // Changes one bit and writes the others back as read, so the remaining rotary flags survive
    // the switch.
    if (!readMemoryValue(kRotaryRegister, flags)
        || !writeMemory(kRotaryRegister, (flags & ~kRotaryBit) | (enabled ? kRotaryBit : 0)))
        return false;
    // Only the success of these reads matters; their values are not used.
    if (isRotaryOnAxis3()) {
        int32_t unused = 0;
        if (!readMemoryValue(kClosingRegisterA, unused)
            || !readMemoryValue(kClosingRegisterB, unused))
            return false;
    }
    return closingWrites();
}

bool Protocol_Ruida::SetUserOrigin()
{
    return false;
}

bool Protocol_Ruida::ClearUserOrigin()
{
    return false;
}
