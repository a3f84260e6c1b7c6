/*
 * Runs a Python child that owns a UDP socket and passes it the options as command-line arguments.
 * The constructor blocks until the child prints its bound port, so a ready peer has already sent
 * its datagram. Failure leaves the port at 0 and stores a reason. The child's standard input acts
 * as its lifetime: the destructor closes it and waits.
 */
#include "support/UdpPeer.h"

#include "support/ScratchHome.h"

#include <QStringList>

namespace testsupport {

namespace {

constexpr int kPeerStartMs = 10000;
constexpr int kPeerStopMs = 5000;

// argv: bind port, share (0/1), send-to port (0: none), close after sending (0/1), datagram hex.
// Prints the bound port once the datagram is on its way.
constexpr char kPeerProgram[] = R"(import socket, sys
port, share, send_to, close_after = int(sys.argv[1]), sys.argv[2] == '1', int(sys.argv[3]), sys.argv[4] == '1'
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
if share:
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', port))
bound = s.getsockname()[1]
if send_to:
    s.sendto(bytes.fromhex(sys.argv[5]), ('127.0.0.1', send_to))
if close_after:
    s.close()
print(bound, flush=True)
if not close_after:
    sys.stdin.read()
)";

} // namespace

UdpPeer::UdpPeer(const UdpPeerOptions &options)
{
    // With "-c" as sys.argv[0], the bind port is sys.argv[1], so this order must match the
    // program's. An empty datagram becomes an empty hex argument.
    const QStringList args{QStringLiteral("-c"),
                           QString::fromLatin1(kPeerProgram),
                           QString::number(options.bindPort),
                           options.shareAddress ? QStringLiteral("1") : QStringLiteral("0"),
                           QString::number(options.sendTo),
                           options.closeAfterSending ? QStringLiteral("1") : QStringLiteral("0"),
                           QString::fromLatin1(options.datagram.toHex())};
    const QString python = QStringLiteral(KF_PYTHON3);
    if (options.anotherUser) {
        if (!startAsAnotherUser(m_process, python, args)) {
            m_error = anotherUserUnavailable();
            return;
        }
    } else {
        m_process.start(python, args);
    }
    QByteArray said;
    // The line may arrive in pieces, so reading goes on until the newline. The time limit applies
    // to each wait, and a peer that exits early ends the loop too.
    while (!said.contains('\n') && m_process.waitForReadyRead(kPeerStartMs))
        said += m_process.readAllStandardOutput();
    bool ok = false;
    const uint port = said.trimmed().toUInt(&ok);
    // Port 0 is refused because isReady() takes it to mean "not ready".
    if (!ok || port == 0 || port > 0xffff) {
        m_error = QStringLiteral("the peer said \"%1\": %2")
                      .arg(QString::fromUtf8(said), QString::fromLocal8Bit(m_process.readAllStandardError()));
        return;
    }
    m_port = quint16(port);
}

UdpPeer::~UdpPeer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the peer ends when its input does
    if (!m_process.waitForFinished(kPeerStopMs)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

} // namespace testsupport
