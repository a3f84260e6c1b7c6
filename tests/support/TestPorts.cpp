#include "support/TestPorts.h"

#include "core/ProgramPorts.h"

#include <QDir>
#include <QHostAddress>
#include <QLockFile>
#include <QUdpSocket>

#include <memory>

#include <unistd.h>

namespace testsupport {

namespace {

// One claim per pair in the temporary folder: a test process that has picked a pair has not
// bound it yet, so the kernel alone cannot keep two processes off the same one.
constexpr char kClaimName[] = "/kerfora-test-ports-%1.lock";

std::unique_ptr<QLockFile> claim;

bool pairIsFree(quint16 port)
{
    QUdpSocket command;
    QUdpSocket reply;
    return command.bind(QHostAddress(QHostAddress::LocalHost), port)
           && reply.bind(QHostAddress(QHostAddress::LocalHost), quint16(port + 1));
}

} // namespace

bool useTestProgramPorts()
{
    const int pairs = (kLastTestPort - kFirstTestPort) / 2;
    // Processes started together begin at different pairs.
    const int first = int(::getpid() % pairs);
    for (int i = 0; i < pairs; ++i) {
        const auto port = quint16(kFirstTestPort + 2 * ((first + i) % pairs));
        auto lock = std::make_unique<QLockFile>(QDir::tempPath() + QString::fromLatin1(kClaimName).arg(port));
        // A claim is given up only with its process, however long that runs.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0) || !pairIsFree(port))
            continue;
        claim = std::move(lock);
        ProgramPorts ports = programPortsAt(port);
        ports.cameraDiscovery = 0;
        setProgramPorts(ports);
        qputenv(kCommandPortVariable, QByteArray::number(ports.command));
        return true;
    }
    return false;
}

} // namespace testsupport
