// The TopWisdom controller's own parameters for the machine-settings editor, and its user
// origin. The registers are read in one packet of D4 00 records and written in one packet of
// D4 01 records (the value twice), which the controller does not answer.

#include "laser/dsp/Protocol_Topwisdom.h"

#include "laser/MachineSettingsTable.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspControllerSettings.h"
#include "laser/dsp/DspPacket.h"

#include <QDebug>

namespace {

constexpr uint8_t kRegisterTag = 0xD4;
constexpr char kRead = '\x00';
constexpr char kWrite = '\x01';
constexpr qsizetype kRecordSize = 9;
constexpr int kSetOriginCommand = 0xD112;
constexpr int kReadProgressSteps = 3;
// The TopWisdom read shows its window a little later than the others.
constexpr int kProgressDelayMs = 200;

} // namespace

void Protocol_Topwisdom::GetMachineSettingsTable(MachineSettingsTable &table)
{
    buildDspSettingsRows(DspSettingsFamily::TopWisdom, 0, table.rows);
}

bool Protocol_Topwisdom::readRegisterList(const QList<uint16_t> &addresses,
                                          QList<RegisterValue> &out)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    for (uint16_t address : addresses) {
        packet.append(char(kRegisterTag)).append(kRead);
        appendWord(address, packet);
    }
    xorTopWisdomPacket(*this, packet);
    QByteArray answer;
    return transact(packet, answer, addresses.size() * kRecordSize)
           && takeSettingsRecords(answer, 0, kRegisterTag, addresses, out);
}

bool Protocol_Topwisdom::readControllerSettings(QList<RegisterValue> &out)
{
    out.clear();
    openDspSettingsProgress(*this, kReadProgressSteps, dspReadingSettingsLabel(),
                            kProgressDelayMs);
    setDspSettingsProgress(*this, 1);
    setDspSettingsProgress(*this, 2);
    const bool ok = readRegisterList(dspSettingsAddresses(DspSettingsFamily::TopWisdom, 0), out);
    closeDspSettingsProgress(*this);
    return ok;
}

bool Protocol_Topwisdom::ReadMachineSettings(MachineSettingsTable &table)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QList<RegisterValue> registers;
    if (!readControllerSettings(registers))
        return false;
    table.values = dspSettingsFromRegisters(DspSettingsFamily::TopWisdom, 0, registers);
    return true;
}

bool Protocol_Topwisdom::writeControllerSettings(const QList<RegisterValue> &registers)
{
    if (registers.isEmpty())
        return true;
    QByteArray packet(kDspPacketHeadSize, '\0');
    for (const RegisterValue &reg : registers) {
        packet.append(char(kRegisterTag)).append(kWrite);
        appendWord(reg.address, packet);
        appendAbs7(reg.value, packet);
        appendAbs7(reg.value, packet);
    }
    xorTopWisdomPacket(*this, packet);
    QByteArray answer;
    return transact(packet, answer, 0);
}

bool Protocol_Topwisdom::WriteMachineSettings(MachineSettingsTable &table)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    MachineSettingValues values = table.values;
    const QList<uint16_t> missing = dspSettingsMissingWords(DspSettingsFamily::TopWisdom, values);
    if (!missing.isEmpty()) {
        QList<RegisterValue> words;
        if (!readRegisterList(missing, words))
            return false;
        for (const RegisterValue &word : words)
            values.insert(word.address, word.value);
    }
    QList<RegisterValue> registers;
    if (!dspSettingsToRegisters(DspSettingsFamily::TopWisdom, values, registers)) {
        qWarning().noquote() << "TopWisdom: a setting does not fit its register; nothing written";
        return false;
    }
    return writeControllerSettings(registers);
}

bool Protocol_Topwisdom::ReadSimParams(MotionSimSettings &)
{
    return false;
}

bool Protocol_Topwisdom::SetUserOrigin()
{
    return false;
}

bool Protocol_Topwisdom::ClearUserOrigin()
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    if (!JogXY(0.0f, 0.0f, 0.0f, 0.0f, 1))
        return false;
    return sendShortCommand(kSetOriginCommand);
}
