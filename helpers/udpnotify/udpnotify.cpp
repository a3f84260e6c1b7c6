// The program's file hand-over helper, for desktop entries and scripts: "udpnotify <file>"
// hands the file to the running Kerfora of this user as "LOADFILE:<absolute path>" on its
// command port, or starts Kerfora (beside this program) with the file when none runs.
//
// Exit codes: 2 the file was handed over; 0 Kerfora was started with it; 1 no file given;
// -1 no socket could be bound; -2 the datagram could not be sent; -3 the command port is
// another user's (nothing sent); -4 Kerfora could not be started.

#include "core/ProgramPorts.h"
#include "core/SingleInstance.h"
#include "platform/SocketOwner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QUdpSocket>
#include <QtDebug>

namespace {

constexpr int kHandedOver = 2;
constexpr int kStarted = 0;
constexpr int kNoArgument = 1;
constexpr int kBindFailed = -1;
constexpr int kSendFailed = -2;
constexpr int kAnotherUsersPort = -3;
constexpr int kStartFailed = -4;

QString programPath()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Kerfora.exe");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Kerfora");
#endif
}

// The running window serves only senders it can tell are its own user's, which it tells by the
// sending socket: that socket stays open until the answer comes or the wait is over.
int handOver(const QString &path)
{
    const ProgramPorts &ports = programPorts();
    const QHostAddress loopback(QHostAddress::LocalHost);
    if (udpSocketOwner(loopback, ports.command) == SocketOwner::AnotherUser) {
        qWarning().noquote() << "udpnotify: the command port" << ports.command << "is another user's; nothing sent";
        return kAnotherUsersPort;
    }
    QUdpSocket socket;
    // From the reply port the answer comes back to this socket; with that port taken, any port.
    if (!socket.bind(loopback, ports.reply) && !socket.bind(loopback, 0)) {
        qWarning().noquote() << "udpnotify: bind failed:" << socket.errorString();
        return kBindFailed;
    }
    const QByteArray datagram = handOffDatagram(path);
    if (socket.writeDatagram(datagram, loopback, ports.command) != datagram.size()) {
        qWarning().noquote() << "udpnotify: sendto failed:" << socket.errorString();
        return kSendFailed;
    }
    const QDeadlineTimer deadline(kHandOffAnswerMs);
    while (socket.waitForReadyRead(int(deadline.remainingTime()))) {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram answer = socket.receiveDatagram();
            if (answer.senderPort() == ports.command)
                return kHandedOver;
        }
    }
    return kHandedOver;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return kNoArgument;
    setProgramPorts(programPortsFromEnvironment());
    // The running window opens the file the user meant, whatever its own working folder.
    const QString path = handOffPath(QString::fromLocal8Bit(argv[1]), QDir::currentPath());
    if (anotherInstanceHoldsLock())
        return handOver(path);
    if (!QProcess::startDetached(programPath(), {path})) {
        qWarning().noquote() << "udpnotify: could not start" << programPath();
        return kStartFailed;
    }
    return kStarted;
}
