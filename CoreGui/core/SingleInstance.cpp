#include "core/SingleInstance.h"

#include "core/ProgramPorts.h"
#include "platform/SocketOwner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLockFile>
#include <QNetworkDatagram>
#include <QStandardPaths>
#include <QThread>
#include <QUdpSocket>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <memory>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kDebugArgument[] = "-d";
// The fallback folder's name in the temporary folder, followed by the user id.
constexpr char kFallbackFolderPrefix[] = "/kerfora-";
constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kOthersBits = 0077;
// With the reply port taken the sending socket still stays open a while: the running instance
// reads its port every 250 ms and drops a datagram whose socket it cannot find any more.
constexpr unsigned long kUnansweredSocketKeptMs = 1000;

bool primaryInstance = true;
std::unique_ptr<QLockFile> heldLock;

// A folder only this user can reach, created when missing; empty when it cannot be had.
QString privateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), kPrivateFolderMode) != 0 && errno != EEXIST) {
        qWarning().noquote() << "Unable to create the single-instance folder" << path << "-"
                             << std::strerror(errno);
        return QString();
    }
    struct stat info{};
    // lstat: a link planted by someone else must not lead the lock elsewhere.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::geteuid() || (info.st_mode & kOthersBits) != 0) {
        qWarning().noquote() << "The single-instance folder" << path
                             << "is not this user's own; no instance lock";
        return QString();
    }
    return path;
}

bool processIsAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    // EPERM: the process exists but belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString singleInstanceLockFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
    return privateFolder(QDir::tempPath() + QLatin1String(kFallbackFolderPrefix)
                         + QString::number(::geteuid()));
}

QString singleInstanceLockPath()
{
    const QString folder = singleInstanceLockFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + programPorts().lockName;
}

InstanceLock takeSingleInstanceLock()
{
    if (heldLock)
        return InstanceLock::Taken;
    const QString path = singleInstanceLockPath();
    if (path.isEmpty())
        return InstanceLock::Unavailable;
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        heldLock = std::move(lock);
        return InstanceLock::Taken;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return InstanceLock::HeldByAnother;
    qWarning().noquote() << "Unable to take the single-instance lock" << path << "- error"
                         << int(lock->error());
    return InstanceLock::Unavailable;
}

bool holdsSingleInstanceLock()
{
    return heldLock != nullptr;
}

void releaseSingleInstanceLock()
{
    if (!heldLock)
        return;
    heldLock->unlock();
    heldLock.reset();
}

bool anotherInstanceHoldsLock()
{
    if (heldLock)
        return false;
    const QString path = singleInstanceLockPath();
    if (path.isEmpty())
        return false;
    qint64 pid = 0;
    QString hostName;
    QString appName;
    if (!QLockFile(path).getLockInfo(&pid, &hostName, &appName))
        return false;
    return pid != ::getpid() && processIsAlive(pid);
}

bool isPrimaryInstance()
{
    return primaryInstance;
}

void setPrimaryInstance(bool primary)
{
    primaryInstance = primary;
}

QString handOffPath(const QString &argument, const QString &workingFolder)
{
    // Linux has no short 8.3 names to expand: the path is the argument, made absolute.
    if (argument.isEmpty())
        return argument;
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument));
}

QByteArray handOffDatagram(const QString &path)
{
    return QByteArray(kHandOffPrefix) + path.toUtf8();
}

HandOffResult forwardToRunningInstance(int argc, char **argv)
{
    HandOffResult result;
    if (argc <= 1 || std::strcmp(argv[1], kDebugArgument) == 0)
        return result;
    if (!anotherInstanceHoldsLock())
        return result;

    const QString path = handOffPath(QString::fromLocal8Bit(argv[argc - 1]), QDir::currentPath());
    const QByteArray datagram = handOffDatagram(path);
    const ProgramPorts &ports = programPorts();
    const QHostAddress loopback(QHostAddress::LocalHost);

    // The path is for this user's own window only.
    if (udpSocketOwner(loopback, ports.command) == SocketOwner::AnotherUser) {
        qWarning().noquote() << "The command port" << ports.command
                             << "is another user's; the file is not handed over";
        result.outcome = HandOff::Unanswered;
        result.path = path;
        return result;
    }

    QUdpSocket socket;
    const bool hearsAnswer = socket.bind(loopback, ports.reply);
    if (!hearsAnswer && !socket.bind(loopback, 0)) {
        qWarning().noquote() << "bind failed with error:" << int(socket.error()) << socket.errorString();
        return result;
    }
    const qint64 sent = socket.writeDatagram(datagram, loopback, ports.command);
    if (sent != datagram.size()) {
        qWarning().noquote() << "sendto failed with error:" << int(socket.error())
                             << socket.errorString();
        return result;
    }
    result.path = path;

    if (!hearsAnswer) {
        qWarning().noquote() << "The reply port" << ports.reply
                             << "is taken; the running instance's answer is not awaited";
        QThread::msleep(kUnansweredSocketKeptMs);
        result.outcome = HandOff::Sent;
        return result;
    }

    const QDeadlineTimer deadline(kHandOffAnswerMs);
    while (socket.waitForReadyRead(int(deadline.remainingTime()))) {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram answer = socket.receiveDatagram();
            // Only the command port itself answers; anything else on the reply port is noise. An
            // answerer that has closed its socket since (a script that answers once and ends)
            // is still the one that held the port.
            if (answer.senderPort() != ports.command
                || udpSocketOwner(answer.senderAddress(), ports.command) == SocketOwner::AnotherUser)
                continue;
            if (answer.data() == "OK") {
                result.outcome = HandOff::Opened;
            } else {
                qWarning().noquote() << "The running instance refused the file:" << answer.data();
                result.outcome = HandOff::Refused;
            }
            return result;
        }
    }
    qWarning().noquote() << "No answer from the running instance within" << kHandOffAnswerMs << "ms";
    result.outcome = HandOff::Unanswered;
    return result;
}
