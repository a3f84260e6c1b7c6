/*
 * Turns a port name or a list of identifier pairs into search targets, then walks the system's
 * serial ports, opens the first one that fits and prepares it for use. The targets set by
 * setTargetPort are read by findAndOpenPort together with the manufacturer list and the last port
 * that worked, and the outcome is kept in `failure`, which GetErrorText reports. settlePort
 * belongs after a successful search, because the port comes back open but with its modem lines not
 * yet set and early input not yet dropped.
 */
#include "laser/connections/Connection_Serial.h"

#include "core/LogHandler.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/ConnectionTrafficLog.h"
#include "laser/connections/SerialPortList.h"
#include "platform/SerialPortNames.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QStringList>
#include <QtDebug>

namespace {

// One part of a "product:vendor" pair: decimal, or hexadecimal after a lower-case "0x".
// Only digits are accepted (no sign, blank or second prefix), and the value must fit 16 bits.
bool parseIdPart(const QString &text, uint32_t &value)
{
    QStringView digits(text);
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"))) {
        digits = digits.mid(2);
        base = 16;
    }
    // A bare "0x" is empty by now and is refused just like an empty part.
    if (digits.isEmpty())
        return false;
    uint32_t result = 0;
    for (const QChar c : digits) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (base == 16 && c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            digit = c.unicode() - 'a' + 10;
        else if (base == 16 && c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        if (digit < 0)
            return false;
        // The result is below 65536 before each step, so a step reaches at most 65535 * 16 + 15 =
        // 1048575. For "0x1a86" it grows 1, 26, 424, 6790.
        result = result * uint32_t(base) + uint32_t(digit);
        if (result >= 65536u) // stops before the sum can overflow
            return false;
    }
    // Written only on success; a refused part leaves the caller's variable as it was.
    value = result;
    return true;
}

TrafficFormat trafficFormat(bool isTextBased)
{
    return isTextBased ? TrafficFormat::Text : TrafficFormat::Hex;
}

// The port selector hands over the node path ("/dev/ttyUSB0") on Linux, where the port
// list's own name is the bare "ttyUSB0"; either names the port.
bool namesPort(const QSerialPortInfo &info, const QString &target)
{
    return info.portName() == target || info.systemLocation() == target;
}

} // namespace

Connection_Serial::Connection_Serial(QObject *parent)
    : Connection(parent)
{
    clock.start();
}

Connection_Serial::~Connection_Serial() = default;

int32_t Connection_Serial::GetType()
{
    return ConnectionKindId::Serial;
}

bool Connection_Serial::IsAvailable()
{
    // The list is fetched anew on each call, so a port plugged in or removed since the last one is
    // noticed.
    const QList<QSerialPortInfo> ports = availableSerialPorts();
    for (const QSerialPortInfo &port : ports) {
        // The same name test as the search, so "available" never promises a port it refuses.
        if (serialPortMatches(port, 0))
            return true;
    }
    return false;
}

QString Connection_Serial::GetErrorText()
{
    return failure.text();
}

QString Connection_Serial::TargetText()
{
    // The port name goes first: when a name and pairs are both set, only the name is shown.
    if (!targetPort.isEmpty())
        return targetPort;
    if (usbIds.isEmpty())
        return tr("automatic serial port");
    QStringList pairs;
    // Each half is padded to four hexadecimal digits, so 0x1A860043 becomes "1a86:0043".
    for (const uint32_t pair : usbIds)
        // Vendor first, as the system's USB listings write a pair.
        pairs << QStringLiteral("%1:%2")
                     .arg(pair >> 16, 4, 16, QLatin1Char('0'))
                     .arg(pair & 0xFFFFu, 4, 16, QLatin1Char('0'));
    return tr("USB %1").arg(pairs.join(QLatin1String(", ")));
}

void Connection_Serial::setTargetPort(const QString &spec)
{
    // The old target's retry delay and error say nothing about the new one. None of the fields
    // changed here is locked, so this must not run while an I/O thread is searching with them.
    backoff.reset();
    failure.clear();
    usbIds.clear();
    // One ':' anywhere makes the whole text a pair list. An empty text has none, so it clears the
    // port name.
    if (!spec.contains(QLatin1Char(':'))) {
        targetPort = spec;
        return;
    }
    const QStringList entries = spec.split(QLatin1Char(','));
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        if (parts.size() != 2)
            continue;
        uint32_t productId = 0;
        uint32_t vendorId = 0;
        if (!parseIdPart(parts.at(0), productId) || !parseIdPart(parts.at(1), vendorId))
            continue;
        // The text has the product first, but the vendor goes into the high half: "0x7523:0x1a86"
        // is stored as 0x1A867523. If no pair is well formed the list stays empty, which the
        // search takes as any identifier.
        usbIds.append((vendorId << 16) | productId);
    }
}

void Connection_Serial::logSearchTargets() const
{
    if (!fileLoggingOn)
        return;
    if (usbIds.isEmpty())
        qDebug() << "Any ID allowed";
    for (const uint32_t pair : usbIds)
        qDebug() << "Allowed VID:" << (pair >> 16) << "PID:" << (pair & 0xFFFFu);
    if (!targetPort.isEmpty())
        qDebug().noquote() << "Looking for port:" << targetPort;
}

// Pairs form the outer loop and ports the inner one, so the order of the pairs outranks the order
// of the ports. With ports A and B, and pairs P and Q where A fits Q and B fits P, B is tried
// first. A port that refuses to open does not end the search; the next candidate is tried.
Connection_Serial::OpenedPort Connection_Serial::findAndOpenPort(const SearchOptions &options)
{
    // `abandon` may be left unset, and calling an empty std::function would throw.
    const auto abandoned = [&options] { return options.abandon && options.abandon(); };
    if (abandoned())
        return {};

    QList<QSerialPortInfo> ports = availableSerialPorts();
    if (!lastPort.isEmpty()) {
        for (qsizetype i = 0; i < ports.size(); ++i) {
            // Only the last working port changes place; the others keep their order. The loop must
            // stop after the move, since the indexes have shifted.
            if (ports.at(i).portName() == lastPort) {
                ports.move(i, 0);
                break;
            }
        }
    }

    // The single pair 0 accepts any identifier, so the loop below still runs once when no pairs
    // are set.
    const QList<uint32_t> pairs = usbIds.isEmpty() ? QList<uint32_t>{0u} : usbIds;
    // With neither a name nor a manufacturer asked for, the identifier test alone decides.
    const bool anyPort = targetPort.isEmpty() && manufacturers.isEmpty();
    // Without a candidate that refused to open, the search simply found nothing.
    QString why = serialFailureText(QSerialPort::DeviceNotFoundError, QString());
    for (const uint32_t pair : pairs) {
        for (const QSerialPortInfo &info : std::as_const(ports)) {
            if (abandoned())
                return {};
            if (!serialPortMatches(info, pair))
                continue;
            const bool logging = fileLoggingOn;
            if (logging) {
                qDebug() << "-- candidate port PID" << info.productIdentifier() << "VID"
                         << info.vendorIdentifier();
                qDebug().noquote() << "    mfr: " + info.manufacturer();
                qDebug().noquote() << "    prod:" << info.description();
                qDebug().noquote() << "    name:" << info.portName();
            }
            if (!anyPort) {
                // A matching manufacturer or a matching port name is enough; both are not needed.
                if (manufacturers.contains(info.manufacturer().toUtf8())) {
                    if (logging)
                        qDebug() << " - found matching manufacturer";
                } else if (!targetPort.isEmpty() && namesPort(info, targetPort)) {
                    if (logging)
                        qDebug() << " - found matching port name";
                } else {
                    continue;
                }
            }
            if (logging) {
                qDebug() << "Found port: PID" << info.productIdentifier() << "VID"
                         << info.vendorIdentifier();
                qDebug().noquote() << "Manufacturer:" << info.manufacturer();
                qDebug().noquote() << "Product:" << info.description();
                qDebug().noquote() << "Name:" << info.portName();
            }

            OpenedPort opened;
            // The port is owned by `opened`, so one that refuses to open is destroyed at the end
            // of this pass, before the next candidate is tried.
            opened.port = std::make_unique<QSerialPort>(info);
            opened.info = std::make_unique<QSerialPortInfo>(info);
            QSerialPort &port = *opened.port;
            // QSerialPort keeps settings made on a closed port and applies them as part of open(),
            // so a setting the device rejects can make the open itself fail.
            port.setBaudRate(baudRate, QSerialPort::AllDirections);
            if (useHardwareFlow) {
                const bool took = port.setFlowControl(QSerialPort::HardwareControl);
                if (logging)
                    qDebug() << "HWFlow:" << took;
            } else {
                port.setFlowControl(QSerialPort::NoFlowControl);
            }
            port.setDataBits(QSerialPort::Data8);
            port.setParity(QSerialPort::NoParity);
            port.setStopBits(QSerialPort::OneStop);
            if (port.open(QIODevice::ReadWrite)) {
                qDebug() << "Port open succeeded";
                lastPort = info.portName();
                if (options.threaded)
                    targetPortOpenFailed = false;
                failure.clear();
                return opened;
            }
            // Must be read while the port object still exists. A later refusal overwrites an
            // earlier one, so the last candidate's reason is the one reported.
            why = serialFailureText(port.error(), port.errorString());
            if (logging)
                qDebug() << "Port open failed";
            // Only the port asked for by name raises this flag; a refusal by a port found through
            // its manufacturer alone leaves it unchanged.
            if (options.threaded && namesPort(info, targetPort))
                targetPortOpenFailed = true;
        }
    }
    // A search cut short proves nothing about the ports, so the earlier failure text is kept.
    if (!abandoned())
        failure.note(why);
    return {};
}

void Connection_Serial::settlePort(QSerialPort &port, bool raiseDtr,
                                   const std::function<void(int32_t)> &wait) const
{
    // Pseudo-terminals and some adapters refuse the modem lines; the port works without them.
    if (raiseDtr)
        port.setDataTerminalReady(true);
    else
        wait(1000);
    // Under hardware flow control the driver drives RTS itself, and QSerialPort rejects setting it
    // by hand.
    if (!useHardwareFlow)
        port.setRequestToSend(true);
    // The refused modem lines leave an error on the port that the first read would take for
    // a broken device.
    port.clearError();
    const QByteArray stale = port.readAll();
    logConnectionTraffic(" II:", stale.constData(), int32_t(stale.size()),
                         trafficFormat(isTextBased));
}
