/*
 * Turns socket and serial port errors into short translated phrases and keeps the latest one for
 * another thread to read. The two failure functions pick fixed wording for known errors and pass
 * the rest through asPhrase, while note, clear and text share one string under one mutex.
 */
#include "laser/connections/ConnectionFailure.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace {

// Translations are looked up under this context, so it has to match the one in the translation
// files.
const char *const kContext = "Connection";

QString words(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// The system's sentence as part of ours: "Host unreachable" reads "host unreachable".
QString asPhrase(const QString &systemText)
{
    QString text = systemText.trimmed();
    // This catches text that was only white space as well, because the trim comes first.
    if (text.isEmpty())
        return words("unknown error");
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // An upper-case second letter marks an abbreviation, so "USB fault" keeps its capital. The
    // size test also covers text that was a lone full stop and is empty by now.
    if (text.size() > 1 && text.at(0).isUpper() && !text.at(1).isUpper())
        text[0] = text.at(0).toLower();
    return text;
}

} // namespace

void ConnectionFailure::note(const QString &text)
{
    QMutexLocker lock(&mutex);
    last = text;
}

void ConnectionFailure::clear()
{
    QMutexLocker lock(&mutex);
    last.clear();
}

QString ConnectionFailure::text() const
{
    QMutexLocker lock(&mutex);
    // The copy is made before the lock is released, so a later note cannot change what the caller
    // holds.
    return last;
}

QString socketFailureText(QAbstractSocket::SocketError error, const QString &systemText)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return words("connection refused");
    case QAbstractSocket::RemoteHostClosedError:
        return words("closed by the controller");
    case QAbstractSocket::HostNotFoundError:
        return words("host not found");
    case QAbstractSocket::SocketTimeoutError:
        return words("no answer");
    case QAbstractSocket::SocketAccessError:
        return words("not permitted");
    default:
        return asPhrase(systemText);
    }
}

QString serialFailureText(QSerialPort::SerialPortError error, const QString &systemText)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return words("port not found");
    case QSerialPort::PermissionError:
        // The toolkit gives this for a port another program holds as well as for one the user
        // may not open.
        return words("port busy or not permitted");
    case QSerialPort::OpenError:
        return words("port already open");
    case QSerialPort::ResourceError:
        return words("device unplugged");
    default:
        return asPhrase(systemText);
    }
}
