#pragma once
// Why a link is not open, in the operator's words ("connection refused", "port busy"), kept
// by a connection for the status line. The I/O thread notes a failure and the window's thread
// reads it, so the text is kept under its own lock.

#include <QAbstractSocket>
#include <QMutex>
#include <QSerialPort>
#include <QString>

class ConnectionFailure
{
public:
    void note(const QString &text);
    void clear();
    QString text() const;

private:
    mutable QMutex mutex;
    QString last;
};

// What a failed connection attempt or a dropped link came to; `systemText` is the socket's own
// description, used for the errors without words of their own.
QString socketFailureText(QAbstractSocket::SocketError error, const QString &systemText);
// The same for a serial port that did not open or went away.
QString serialFailureText(QSerialPort::SerialPortError error, const QString &systemText);
