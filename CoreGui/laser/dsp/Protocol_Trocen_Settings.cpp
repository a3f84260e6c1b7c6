// The Trocen controller's own parameters for the machine-settings editor, the motion limits
// the simulation takes from them, and its user origin. The registers are read in one packet
// of D7 00 records and written in one packet of D7 01 records (the value once), each after
// the 00 01 lead; writes wait for an idle controller.

#include "laser/dsp/Protocol_Trocen.h"

#include "laser/MachineSettingsTable.h"
#include "laser/connections/Connection.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspControllerSettings.h"
#include "laser/dsp/DspPacket.h"
#include "planning/MotionSimSettings.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr uint8_t kRegisterTag = 0xD7;
constexpr char kRead = '\x00';
constexpr char kWrite = '\x01';
constexpr qsizetype kRecordSize = 9;
constexpr qsizetype kAnswerHead = 4;
constexpr int kReadProgressSteps = 3;
constexpr int kIdleReadsBeforeWrite = 2;
constexpr float kTrocenGlobalFactor = 0.8f;
const QByteArray kClearOrigin = QByteArray::fromHex("d855");

QByteArray leadPacket()
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    return packet.append('\0').append('\1');
}

} // namespace

void Protocol_Trocen::GetMachineSettingsTable(MachineSettingsTable &table)
{
    buildDspSettingsRows(DspSettingsFamily::Trocen, 0, table.rows);
}

bool Protocol_Trocen::readRegisterList(const QList<uint16_t> &addresses, QList<RegisterValue> &out)
{
    if (!connection() || !connection()->IsOpen())
        return false;
    QByteArray packet = leadPacket();
    for (uint16_t address : addresses) {
        packet.append(char(kRegisterTag)).append(kRead);
        appendWord(address, packet);
    }
    xorTrocenPacket(*this, packet);
    QByteArray answer;
    return transact(packet, answer, kAnswerHead + addresses.size() * kRecordSize)
           && takeSettingsRecords(answer, answerOffset, kRegisterTag, addresses, out);
}

bool Protocol_Trocen::readControllerSettings(QList<RegisterValue> &out)
{
    if (!connection())
        return false;
    out.clear();
    openDspSettingsProgress(*this, kReadProgressSteps, dspReadingSettingsLabel());
    setDspSettingsProgress(*this, 1);
    setDspSettingsProgress(*this, 2);
    const bool ok = readRegisterList(dspSettingsAddresses(DspSettingsFamily::Trocen, 0), out);
    closeDspSettingsProgress(*this);
    return ok;
}

bool Protocol_Trocen::ReadMachineSettings(MachineSettingsTable &table)
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QList<RegisterValue> registers;
    if (!readControllerSettings(registers))
        return false;
    table.values = dspSettingsFromRegisters(DspSettingsFamily::Trocen, 0, registers);
    return true;
}

bool Protocol_Trocen::writeControllerSettings(const QList<RegisterValue> &registers)
{
    if (!connection())
        return false;
    for (int i = 0; i < kIdleReadsBeforeWrite; ++i) {
        int status = -1;
        if (!readStatusWord(status) || status != 0)
            return false;
    }
    QByteArray packet = leadPacket();
    for (const RegisterValue &reg : registers) {
        packet.append(char(kRegisterTag)).append(kWrite);
        appendWord(reg.address, packet);
        appendAbs(reg.value, packet);
    }
    xorTrocenPacket(*this, packet);
    QByteArray answer;
    return transact(packet, answer, kAckReplySize);
}

bool Protocol_Trocen::WriteMachineSettings(MachineSettingsTable &table)
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    MachineSettingValues values = table.values;
    const QList<uint16_t> missing = dspSettingsMissingWords(DspSettingsFamily::Trocen, values);
    if (!missing.isEmpty()) {
        // A bit without its whole word starts from the controller's word.
        QList<RegisterValue> words;
        if (!readRegisterList(missing, words))
            return false;
        for (const RegisterValue &word : words)
            values.insert(word.address, word.value);
    }
    QList<RegisterValue> registers;
    if (!dspSettingsToRegisters(DspSettingsFamily::Trocen, values, registers)) {
        qWarning().noquote() << "Trocen: a setting does not fit its register; nothing written";
        return false;
    }
    return writeControllerSettings(registers);
}

bool Protocol_Trocen::ReadSimParams(MotionSimSettings &settings)
{
    if (!connection())
        return false;
    MachineSettingsTable table;
    if (!ReadMachineSettings(table))
        return false;
    const MachineSettingValues &v = table.values;
    settings.setGantryDefaults();
    for (int id : {0x023, 0x033, 0x005, 0x202, 0x025, 0x035, 0x225})
        if (!v.contains(id))
            return false;
    auto f = [&v](int id) { return v.value(id).toFloat(); };
    settings.maxSpeedX = f(0x023);
    settings.maxSpeedY = f(0x033);
    settings.rapidSpeed = f(0x005);
    settings.maxAccelX = std::min(f(0x202), f(0x025));
    settings.maxAccelY = std::min(f(0x202), f(0x035));
    settings.scanAccelX = std::min(f(0x025), f(0x225));
    settings.scanAccelY = std::min(f(0x035), f(0x225));
    settings.globalFactor = kTrocenGlobalFactor;
    return true;
}

bool Protocol_Trocen::SetUserOrigin()
{
    return false;
}

bool Protocol_Trocen::ClearUserOrigin()
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    if (!JogXY(0.0f, 0.0f, 0.0f, 0.0f, 1))
        return false;
    if (!connection() || !connection()->IsOpen())
        return false;
    QByteArray packet = leadPacket() + kClearOrigin;
    return sendCommand(packet);
}
