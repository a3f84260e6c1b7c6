// The Ruida set-up: the link's settings, the key search and model detection, Initialize and
// the status word. Register reads go through the packet layer.

#include "laser/dsp/Protocol_Ruida.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/connections/Connection_CDM.h"
#include "laser/connections/Connection_Serial.h"
#include "laser/connections/Connection_TCP_Relay.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/RuidaModels.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

namespace {
constexpr int32_t kSerialBaudRate = 115200;
// FTDI 0x0403:0x6001 and 0x0525:0xA4A7, as decimal product:vendor pairs.
constexpr char kRuidaUsbIds[] = "24577:1027,42151:1317";

// A network controller that stays silent this many attempts after the first is not there.
constexpr int kSilentAttemptLimit = 2;
constexpr qsizetype kRegisterValueOffset = 4;
constexpr qsizetype kTextEchoBytes = 4;
constexpr float kMicrometresPerMm = 1000.0f;
constexpr int kModelRdc644xs = 8;
constexpr int kModelRdc5121 = 12;
constexpr int32_t kTubeBits = 0x3;

constexpr uint16_t kSystemRegister = 0x0004;
constexpr uint16_t kTubeRegister = 0x0010;
constexpr uint16_t kStartupRegister = 0x001E;
constexpr uint16_t kBedWidthReadbackRegister = 0x0021;
constexpr uint16_t kBedWidthRegister = 0x0026;
constexpr uint16_t kBedHeightReadbackRegister = 0x0031;
constexpr uint16_t kBedHeightRegister = 0x0036;
constexpr uint16_t kStatusRegister = 0x0400;
constexpr uint16_t kFirmwareRegister = 0x057F;
} // namespace

void Protocol_Ruida::descrambleAnswer(QByteArray &answer) const
{
    descrambleRuidaAnswer(keyState.key, answer);
}

void Protocol_Ruida::SetConnection(Connection *connection)
{
    // Configures the link only; the lease opens it when a command runs. A new serial or FTDI
    // link may reach another controller, so its key is searched again; a network link keeps
    // the search state it had.
    Protocol::SetConnection(connection);
    if (!connection)
        return;
    switch (connection->GetType()) {
    case ConnectionKindId::Serial:
        if (auto *serial = qobject_cast<Connection_Serial *>(connection)) {
            serial->baudRate = kSerialBaudRate;
            serial->useHardwareFlow = true;
            serial->enableDTR = true;
            if (serial->targetPort.isEmpty())
                serial->setTargetPort(QString::fromLatin1(kRuidaUsbIds));
        }
        keySearch = true;
        break;
    case ConnectionKindId::CDM:
        if (auto *ftdi = qobject_cast<Connection_CDM *>(connection)) {
            if (ftdi->deviceName.isEmpty())
                ftdi->setDeviceSpec(QString::fromLatin1(kRuidaUsbIds));
        }
        keySearch = true;
        break;
    default:
        break;
    }
}

bool Protocol_Ruida::Initialize()
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    LoadSettings();
    auto *relay = qobject_cast<Connection_TCP_Relay *>(connection());
    if (relay && relay->bridgeMissing()) {
        tellUser(QCoreApplication::translate("RuidaProtocol", "Kerfora Bridge not found"), ProtocolMsgCallback::kLevelInfo);
        return false;
    }
    if (!detectController()) {
        tellUser(relay ? QCoreApplication::translate("RuidaProtocol", "No device connected to Kerfora Bridge")
                       : QCoreApplication::translate("RuidaProtocol", "No device found"),
                 ProtocolMsgCallback::kLevelInfo);
        qDebug().noquote() << "StartCommand failed";
        return false;
    }
    qDebug().noquote() << "StartCommand success";
    modelName = ruidaModelName(m_modelIndex);
    // Sent also when empty: the listener clears what an earlier device announced.
    tellUser(ruidaModelMessage(m_modelIndex, keyState.key), ProtocolMsgCallback::kLevelInfo);

    bool ok = readScaled(kBedWidthRegister, kMicrometresPerMm, bedWidth);
    ok = readScaled(kBedHeightRegister, kMicrometresPerMm, bedHeight) && ok;
    int32_t value = 0;
    ok = readMemoryValue(kBedWidthReadbackRegister, value) && ok;
    ok = readMemoryValue(kBedHeightReadbackRegister, value) && ok;
    int32_t tubes = 0;
    if (readMemoryValue(kTubeRegister, tubes))
        qDebug().noquote() << "Tube enable mask:" << (tubes & kTubeBits) << "forcing to 3";
    else
        ok = false;
    enabledLaserMask = Laser2Enabled && GetLaserCount() > 1 ? 3 : 1;
    ok = readMemoryValue(kStartupRegister, value) && ok;
    ok = readMemoryValue(kSystemRegister, value) && ok;
    return ok;
}

void Protocol_Ruida::selectKey(int index)
{
    keyIndex = ((index % kKeyCandidateCount) + kKeyCandidateCount) % kKeyCandidateCount;
    keyState.setKey(kRuidaKeyBytes[size_t(keyIndex)]);
}

bool Protocol_Ruida::giveUpDetection()
{
    ready = false;
    keyState.setKey(kRuidaDefaultKey);
    return false;
}

bool Protocol_Ruida::detectController()
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    QElapsedTimer clock;
    clock.start();
    Connection *link = connection();
    if (!link || !link->IsOpen()) {
        ready = false;
        return false;
    }
    const int32_t kind = link->GetType();
    const bool datagrams = kind == ConnectionKindId::UDP || kind == ConnectionKindId::TCP_R;
    int lastAttempt = keySearch && !datagrams ? kKeyCandidateCount : 1;
    QByteArray reply;
    uint8_t answer = 0;

    if (keySearch && datagrams) {
        // A controller under another key still acknowledges, with its own key's byte, which
        // names the key to try first.
        qDebug().noquote() << "Sending initial test query";
        selectKey(keyIndex);
        if (probeMemory(kHardwareRegister, reply, kRegisterAnswerSize, answer)) {
            keySearch = false;
            lastAttempt = 0;
        } else {
            uint8_t found = 0;
            if (answer != 0 && findRuidaKeyByte(found, answer, kRuidaAckPlain)) {
                qDebug().noquote() << QStringLiteral("Found magic: %1 (0x%2)")
                                          .arg(found)
                                          .arg(found, 2, 16, QLatin1Char('0'));
                const auto it = std::find(kRuidaKeyBytes.begin(), kRuidaKeyBytes.end(), found);
                if (it != kRuidaKeyBytes.end())
                    selectKey(int(it - kRuidaKeyBytes.begin()));
            }
            lastAttempt = kKeyCandidateCount;
        }
    }

    for (int attempt = 0;; ++attempt) {
        if (attempt >= kKeyCandidateCount)
            return giveUpDetection();
        qDebug().noquote() << "Checking key" << keyIndex;
        selectKey(keyIndex);
        answer = 0;
        if (probeMemory(kHardwareRegister, reply, kRegisterAnswerSize, answer)) {
            keySearch = false;
            return identifyController(reply);
        }
        // A silent network controller is not there under any key: three attempts or the
        // time-out settle it.
        if (datagrams && answer == 0
            && (attempt >= kSilentAttemptLimit || clock.elapsed() >= networkTimeout))
            return giveUpDetection();
        if (keySearch)
            selectKey(keyIndex + 1);
        // No attempt brought the hardware word: nothing was found, whatever the last datagram
        // was, so neither the family nor the key is taken from it.
        if (attempt + 1 > lastAttempt)
            return giveUpDetection();
    }
}

bool Protocol_Ruida::identifyController(const QByteArray &reply)
{
    ready = true;
    int32_t value = 0;
    if (!readAbs(reply, kRegisterValueOffset, value))
        return giveUpDetection();
    const auto word = uint16_t(uint32_t(value) >> 16);
    int model = kDefaultModelIndex;
    if (!ruidaModelOfHardwareWord(word, model))
        keySearch = true; // an unknown board: look again next time
    m_modelIndex = model;
    qDebug().noquote() << "Hardware: 0x" + QString::number(uint32_t(value), 16);

    int32_t readBack = 0;
    if (!readMemoryValue(kHardwareRegister, readBack) || !readMemoryValue(kSystemRegister, readBack))
        return false;
    if (model == kModelRdc644xs && !readMemoryValue(kSystemRegister, readBack))
        return false;
    if (model != kModelRdc5121)
        return true;
    QByteArray text;
    if (!requestMemory(kFirmwareRegister) || !readStringAnswer(text))
        return false;
    text.remove(0, kTextEchoBytes);
    if (text.endsWith('\0'))
        text.chop(1);
    firmwareText = QString::fromLatin1(text);
    qDebug().noquote() << "5121 FW Ver:" << firmwareText;
    combinedXYMoves = false;
    return true;
}

bool Protocol_Ruida::readScaled(uint16_t address, float divisor, float &value)
{
    int32_t raw = 0;
    if (!readMemoryValue(address, raw))
        return false;
    value = float(raw) / divisor;
    return true;
}

bool Protocol_Ruida::readStatusWord(int32_t &status)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    int32_t wake = 0;
    if (!readMemoryValue(kHardwareRegister, wake))
        return false;
    // takeRegisterAnswer holds the answer to DA 01 04 00.
    return readMemoryValue(kStatusRegister, status);
}

bool Protocol_Ruida::readStatus(int32_t &status)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!readStatusWord(status))
        return false;
    int32_t unused = 0;
    for (const uint16_t address : {kBedWidthRegister, kBedHeightRegister,
                                   kBedWidthReadbackRegister, kBedHeightReadbackRegister})
        if (!readMemoryValue(address, unused))
            return false;
    return true;
}

bool Protocol_Ruida::checkIdle()
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!detectController())
        return false;
    int32_t status = 0;
    if (!readStatusWord(status) || (status & kStatusRunning))
        return false;
    return detectController();
}

bool Protocol_Ruida::IsPaused()
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    int32_t status = 0;
    if (!detectController() || !readStatus(status))
        return false;
    QString names;
    if (status & kStatusRunning)
        names += QStringLiteral("running:");
    if (status & kStatusPaused)
        names += QStringLiteral("paused:");
    if (status & kStatusFraming)
        names += QStringLiteral("framing:");
    if (!names.isEmpty())
        qDebug().noquote() << "Ruida status:" << names;
    return (status & kStatusRunning) && (status & kStatusPaused);
}

QStringList Protocol_Ruida::GetControllerModels()
{
    QStringList names;
    for (const RuidaModelInfo &info : ruidaModelTable())
        names << info.name;
    return names;
}

bool Protocol_Ruida::readMemoryValue(uint16_t address, int32_t &value)
{
    QByteArray answer;
    if (!requestMemory(address) || !readAnswer(answer, kRegisterAnswerSize))
        return false;
    return takeRegisterAnswer(answer, address, value);
}

bool Protocol_Ruida::takeRegisterAnswer(const QByteArray &answer, uint16_t address, int32_t &value)
{
    // DA 01, the address, the value: a shorter or garbled datagram, or the late answer to an
    // earlier read of another register, is not this register's value. Bytes after the record
    // are allowed, as a datagram may carry them.
    int echoed = -1;
    if (answer.size() < kRegisterAnswerSize || uint8_t(answer[0]) != 0xDA || answer[1] != 0x01
        || !readWord(answer, 2, echoed) || echoed != address) {
        qWarning().noquote() << "Ruida: register" << Qt::hex << address << "answered"
                             << answer.toHex(' ');
        return false;
    }
    return readAbs(answer, 4, value);
}

