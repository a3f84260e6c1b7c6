// The command port as another program sees it: socat sends the datagrams and catches the
// replies on 127.0.0.1:19841 (CommandPort::kReplyPort), so our own socket code is not the judge.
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
    SocatReceiver()
    {
        process.start(socat(), {"-u", "UDP4-RECVFROM:19841,bind=127.0.0.1,fork", "STDOUT"});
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

void socatSend(const QByteArray& datagram)
{
    QProcess sender;
    sender.start(socat(), {"-u", "STDIN", "UDP4-SENDTO:127.0.0.1:19840"});
    ASSERT_TRUE(sender.waitForStarted(3000));
    sender.write(datagram);
    sender.closeWriteChannel();
    ASSERT_TRUE(sender.waitForFinished(3000));
}

TEST(CommandPortOracle, SocatGetsTheRepliesOnPort19841)
{
    if (socat().isEmpty())
        GTEST_SKIP() << "socat is not installed (scripts/install-deps.sh installs it)";
    QObject owner;
    CommandPort port(&owner);
    ASSERT_TRUE(port.bind());
    SocatReceiver receiver;
    ASSERT_TRUE(receiver.started());

    // The receiver binds after it starts; PING until the first answer arrives.
    CommandPortTarget noDevice;
    QByteArray got;
    for (int attempt = 0; attempt < 20 && got.isEmpty(); ++attempt) {
        socatSend("PING");
        port.socket()->waitForReadyRead(1000);
        port.tick(noDevice);
        got = receiver.waitFor(2, 250);
    }
    ASSERT_EQ(got, "OK");

    // Without a device: STATUS and START are refused, an unknown word is not understood, and
    // all of it is answered at once, not held until a device connects.
    for (const QByteArray& command : {QByteArray("STATUS"), QByteArray("START"), QByteArray("Hello")}) {
        socatSend(command);
        port.socket()->waitForReadyRead(1000);
        port.tick(noDevice);
    }
    EXPECT_EQ(receiver.waitFor(5), "OK!!?");
}

} // namespace
