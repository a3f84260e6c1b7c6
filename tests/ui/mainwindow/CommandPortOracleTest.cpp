// The command port as another program sees it: socat sends the datagrams and catches the
// replies on the reply port, so our own socket code is not the judge. The ports are the test
// process's own pair, which the program's 19840 and 19841 are moved to.
#include "ui/mainwindow/CommandPort.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUdpSocket>

namespace {

QString socat()
{
    return QStandardPaths::findExecutable("socat");
}

// socat's receiver prints every datagram it gets, without separators.
class SocatReceiver
{
public:
    explicit SocatReceiver(quint16 port)
    {
        process.start(socat(), {"-u", QStringLiteral("UDP4-RECVFROM:%1,bind=127.0.0.1,fork").arg(port), "STDOUT"});
    }
    ~SocatReceiver()
    {
        process.kill();
        process.waitForFinished(2000);
    }
    bool started() { return process.waitForStarted(3000); }
    QByteArray waitFor(int bytes, int ms = 3000)
    {
        const QDeadlineTimer deadline(ms);
        while (output.size() < bytes && !deadline.hasExpired()) {
            process.waitForReadyRead(50);
            output += process.readAllStandardOutput();
        }
        return output;
    }

private:
    QProcess process;
    QByteArray output;
};

// One socat for all the commands: each write to its input goes out as one datagram, from a
// socket that stays open until the port has read it (the port serves only senders it can
// still find).
class SocatSender
{
public:
    explicit SocatSender(quint16 port)
    {
        process.start(socat(), {"-u", "STDIN", QStringLiteral("UDP4-SENDTO:127.0.0.1:%1").arg(port)});
    }
    ~SocatSender()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(2000);
    }
    bool started() { return process.waitForStarted(3000); }
    void send(const QByteArray& datagram)
    {
        process.write(datagram);
        process.waitForBytesWritten(3000);
    }

private:
    QProcess process;
};

TEST(CommandPortOracle, SocatGetsTheRepliesOnTheReplyPort)
{
    if (socat().isEmpty())
        GTEST_SKIP() << "socat is not installed (scripts/install-deps.sh installs it)";
    QObject owner;
    CommandPort port(&owner, programPorts().command, programPorts().reply);
    ASSERT_TRUE(port.bind());
    SocatReceiver receiver(port.replyPort());
    ASSERT_TRUE(receiver.started());
    SocatSender sender(port.port());
    ASSERT_TRUE(sender.started());

    // The receiver binds after it starts; PING until the first answer arrives.
    CommandPortTarget noDevice;
    QByteArray got;
    for (int attempt = 0; attempt < 20 && got.isEmpty(); ++attempt) {
        sender.send("PING");
        port.socket()->waitForReadyRead(1000);
        port.tick(noDevice);
        got = receiver.waitFor(2, 250);
    }
    ASSERT_EQ(got, "OK");

    // Without a device: STATUS and START are refused, an unknown word is not understood, and
    // all of it is answered at once, not held until a device connects.
    for (const QByteArray& command : {QByteArray("STATUS"), QByteArray("START"), QByteArray("Hello")}) {
        sender.send(command);
        port.socket()->waitForReadyRead(1000);
        port.tick(noDevice);
    }
    EXPECT_EQ(receiver.waitFor(5), "OK!!?");
}

} // namespace
