#include "laser/connections/Connection_Serial_Sync.h"

#include "laser/connections/ConnectionTrafficLog.h"

#include <QElapsedTimer>
#include <QMetaEnum>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>
#include <QtDebug>

namespace {

TrafficFormat trafficFormat(bool isTextBased)
{
    return isTextBased ? TrafficFormat::Text : TrafficFormat::Hex;
}

bool hasRealError(const QSerialPort &port)
{
    const QSerialPort::SerialPortError error = port.error();
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}

void clearTimeoutError(QSerialPort &port)
{
    if (port.error() == QSerialPort::TimeoutError)
        port.clearError();
}

} // namespace

Connection_Serial_Sync::Connection_Serial_Sync(QObject *parent)
    : Connection_Serial(parent)
{
}

Connection_Serial_Sync::~Connection_Serial_Sync()
{
    Close();
}

void Connection_Serial_Sync::Open()
{
    if (port)
        return;
    logSearchTargets();
    OpenedPort opened = findAndOpenPort(SearchOptions{});
    if (!opened.port)
        return;
    // The blocking kind always waits the second out instead of raising DTR.
    settlePort(*opened.port, false, [](int32_t ms) { QThread::msleep(ulong(ms)); });
    port = std::move(opened.port);
    portInfo = std::move(opened.info);
    open = true;
}

bool Connection_Serial_Sync::OpenWait(int32_t timeoutMs)
{
    Q_UNUSED(timeoutMs);
    Open();
    return open;
}

bool Connection_Serial_Sync::IsOpen()
{
    return open;
}

void Connection_Serial_Sync::Close()
{
    if (port) {
        port->clearError();
        // One deadline for the whole drain: a device that takes a byte now and then would
        // otherwise keep each wait succeeding and the close going on for ever.
        QElapsedTimer timer;
        timer.start();
        while (port->isOpen() && !hasRealError(*port) && port->bytesToWrite() > 0) {
            const qint64 left = 2000 - timer.elapsed();
            if (left <= 0 || !port->waitForBytesWritten(int(left)))
                break;
        }
        port.reset();
    }
    portInfo.reset();
    open = false;
}

void Connection_Serial_Sync::Disconnect()
{
    Close();
}

void Connection_Serial_Sync::Shutdown()
{
    WaitForWritesDone(1000);
    Close();
}

void Connection_Serial_Sync::Reopen()
{
    Disconnect();
    Open();
}

int32_t Connection_Serial_Sync::Write(const char *data, int32_t length)
{
    if (!port || length <= 0)
        return 0;
    int32_t written = 0;
    while (written < length) {
        const qint64 n = port->write(data + written, length - written);
        if (n < 0)
            break;
        written += int32_t(n);
        port->waitForBytesWritten(15);
        clearTimeoutError(*port);
        // A port that takes nothing would keep this loop going for ever.
        if (n == 0 && hasRealError(*port))
            break;
    }
    logConnectionTraffic("O:", data, written, trafficFormat(isTextBased));
    return written;
}

void Connection_Serial_Sync::WaitForSpace(int32_t bytes)
{
    Q_UNUSED(bytes);
}

void Connection_Serial_Sync::ClearBuffers()
{
    if (port)
        port->flush();
}

void Connection_Serial_Sync::WaitForWritesDone(int32_t timeoutMs)
{
    if (!port)
        return;
    clearTimeoutError(*port);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs && port->isOpen()) {
        if (hasRealError(*port) || port->bytesToWrite() == 0)
            break;
        if (!port->waitForBytesWritten(500))
            break;
    }
}

void Connection_Serial_Sync::failRead()
{
    const QSerialPort::SerialPortError error = port->error();
    qWarning().noquote() << "Serial read error:"
                         << QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(error)
                         << port->errorString();
    Disconnect();
}

bool Connection_Serial_Sync::Read(QByteArray &buffer)
{
    if (!port || !open)
        return false;
    qint64 n = port->bytesAvailable();
    if (n == 0) {
        const bool ready = port->waitForReadyRead(1);
        // On Linux a tty whose other end went away shows here, as a read error without data.
        if (!ready && hasRealError(*port)) {
            failRead();
            return false;
        }
        n = port->bytesAvailable();
        if (n == 0) {
            clearTimeoutError(*port);
            return false;
        }
    }
    if (port->error() == QSerialPort::TimeoutError) {
        port->clearError();
    } else if (hasRealError(*port)) {
        failRead();
        return false;
    }
    const QByteArray bytes = port->read(n);
    buffer.append(bytes);
    if (hasRealError(*port)) {
        const QSerialPort::SerialPortError error = port->error();
        qWarning().noquote() << "Serial read error:"
                             << QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(error)
                             << port->errorString();
        return false;
    }
    clearTimeoutError(*port);
    logConnectionTraffic("  I:", bytes.constData(), int32_t(bytes.size()),
                         trafficFormat(isTextBased));
    return !bytes.isEmpty();
}

bool Connection_Serial_Sync::ReadLine(QByteArray &buffer)
{
    if (!port || !open || port->bytesAvailable() == 0)
        return false;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        char c = 0;
        if (port->getChar(&c)) {
            buffer.append(c);
            if (c == '\n')
                return open;
            continue;
        }
        // The rest of the line is late: wait for it in short steps, but not for a device
        // that stopped sending.
        if (timer.elapsed() >= kLineRestMs)
            return false;
        if (!port->waitForReadyRead(1) && hasRealError(*port)) {
            failRead();
            return false;
        }
    }
}

bool Connection_Serial_Sync::ReadLineTimeout(QByteArray &buffer, int32_t timeoutMs)
{
    if (!port || !open)
        return false;
    buffer.clear();
    QElapsedTimer timer;
    timer.start();
    while (open && timer.elapsed() < timeoutMs) {
        if (port->bytesAvailable() == 0) {
            if (!port->waitForReadyRead(1) && hasRealError(*port)) {
                failRead(); // clears `open`
                break;
            }
        }
        char c = 0;
        if (port->getChar(&c)) {
            buffer.append(c);
            if (c == '\n')
                break;
        }
    }
    return !buffer.isEmpty();
}
