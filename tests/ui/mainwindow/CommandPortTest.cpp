// The local command port against real sockets on loopback: a client sends from a port of its
// own, the replies are caught on the reply port where every sender gets them. The ports are the
// test process's own pair (support/TestPorts.h), never the user's 19840 and 19841.
#include "ui/mainwindow/CommandPort.h"

#include "support/LogCapture.h"
#include "support/ScratchHome.h"
#include "support/UdpPeer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QUdpSocket>

#include <memory>

namespace {

// Records what the commands asked for; answers as told.
class RecordingTarget : public CommandPortTarget
{
public:
    // The answer given by loadFile, importFile, selectDevice and startJob. The call is recorded
    // whatever the answer, so a test can tell a refusal by the target from one made before the
    // target was asked.
    bool accept = false;
    bool ready = false;
    bool modeless = false;
    QStringList calls;

    // The base class is still consulted, so a real modal box counts as open even while the flag is
    // false.
    bool dialogOpen() const override { return modeless || CommandPortTarget::dialogOpen(); }
    bool loadFile(const QString& path, bool force) override
    {
        calls << (force ? "force:" : "load:") + path;
        return accept;
    }
    bool importFile(const QString& path) override
    {
        calls << "import:" + path;
        return accept;
    }
    bool selectDevice(const QString& name) override
    {
        calls << "laser:" + name;
        return accept;
    }
    // Not recorded in calls, so a row for STATUS expects an empty list even when the device is
    // ready.
    bool deviceReady() const override { return ready; }
    bool startJob() override
    {
        calls << "start";
        return accept;
    }
    void closeAll() override { calls << "close"; }
    void quit() override { calls << "quit"; }
};

// Nothing is served until a test calls tick() itself, so each test decides which datagrams are
// queued before the port reads them.
class CommandPortTest : public ::testing::Test
{
protected:
    // The reply socket must be bound before the first command goes out, since UDP does not keep a
    // reply for a port nobody listens on. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(port.bind()) << "127.0.0.1:" << port.port() << " is taken";
        ASSERT_TRUE(replies.bind(QHostAddress(QHostAddress::LocalHost), port.replyPort()))
            << "127.0.0.1:" << port.replyPort() << " is taken";
    }

    // The client socket stays open for the whole test, so the port can still find the sender when
    // it reads the datagram. A failed ASSERT only leaves this helper; the calling test goes on.
    void send(const QByteArray& datagram)
    {
        ASSERT_EQ(client.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), port.port()),
                  datagram.size());
    }

    // Loopback UDP is queued at the receiver before writeDatagram returns; this only guards
    // against a slow kernel.
    void waitQueued()
    {
        // Running out of time is not reported here; the test then sees it as a missing reply.
        const QDeadlineTimer deadline(3000);
        while (!port.socket()->hasPendingDatagrams() && !deadline.hasExpired())
            port.socket()->waitForReadyRead(50);
    }

    QByteArray nextReply(int ms = 2000)
    {
        if (!replies.hasPendingDatagrams() && !replies.waitForReadyRead(ms))
            return "<none>";
        QByteArray data(int(replies.pendingDatagramSize()), '\0');
        replies.readDatagram(data.data(), data.size());
        return data;
    }

    // Sends one command, ticks once and returns the reply.
    QByteArray ask(const QByteArray& datagram)
    {
        // The order matters: a tick before the datagram is queued would find nothing to read, and
        // the reply would be missed.
        send(datagram);
        waitQueued();
        port.tick(target);
        return nextReply();
    }

    // Declared before the port, which takes its address; members are destroyed in reverse order,
    // so the owner also outlives the port.
    QObject owner;
    CommandPort port{&owner, programPorts().command, programPorts().reply};
    QUdpSocket client;
    QUdpSocket replies;
    RecordingTarget target;
};

TEST_F(CommandPortTest, AnswersEachCommandByItsOwnRule)
{
    struct Row {
        QByteArray datagram;
        bool accept;
        bool ready;
        QByteArray reply;
        // What the target must have recorded; empty means it must not have been asked at all.
        QString call;
    };
    // Words match exactly, so "ping" and "PING " both get "?". After a colon everything is the
    // argument: "LOADFILE: spaced" passes " spaced" with its blank, and "LASER:" still asks the
    // target, with an empty name.
    const Row rows[] = {
        {"PING", false, false, "OK", {}},
        {"ping", false, false, "?", {}},
        {"PING ", false, false, "?", {}},
        {"STATUS", false, false, "!", {}},
        {"STATUS", false, true, "OK", {}},
        // Without a device START is refused before the job path is asked.
        {"START", true, false, "!", {}},
        {"START", true, true, "OK", "start"},
        {"START", false, true, "!", "start"},
        {"LOADFILE:/tmp/plan.kfpj", true, false, "OK", "load:/tmp/plan.kfpj"},
        {"LOADFILE:/tmp/plan.kfpj", false, false, "!", "load:/tmp/plan.kfpj"},
        {"FORCELOAD:/tmp/a b.svg", true, false, "OK", "force:/tmp/a b.svg"},
        {"IMPORT:/tmp/x.dxf", true, false, "OK", "import:/tmp/x.dxf"},
        {"LASER:", false, false, "!", "laser:"},
        {"LASER:My GRBL", true, false, "OK", "laser:My GRBL"},
        {"LOADFILE: spaced", true, false, "OK", "load: spaced"},
        {"loadfile:/x", true, false, "?", {}},
        {"HELLO", true, true, "?", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.datagram.toStdString());
        target.accept = row.accept;
        target.ready = row.ready;
        // The target is shared by all rows, so calls left from the row before would spoil the
        // comparison.
        target.calls.clear();
        EXPECT_EQ(ask(row.datagram), row.reply);
        EXPECT_EQ(target.calls, row.call.isEmpty() ? QStringList() : QStringList{row.call});
    }
}

TEST_F(CommandPortTest, PathsAreReadAsUtf8WithoutTrimming)
{
    target.accept = true;
    // The trailing blank is deliberate: trimming would lose it, and reading the bytes as Latin-1
    // would garble the letters.
    const QString path = QString::fromUtf8("/tmp/Ærø smørrebrød/größe.kfpj ");
    EXPECT_EQ(ask("LOADFILE:" + path.toUtf8()), "OK");
    EXPECT_EQ(target.calls, QStringList{"load:" + path});
}

TEST_F(CommandPortTest, AnEmptyDatagramGetsNoReply)
{
    // Both datagrams are served by one tick. The single "OK" belongs to the PING, and the empty
    // second read shows that the datagram before it was skipped without ending the tick.
    send("");
    send("PING");
    waitQueued();
    port.tick(target);
    EXPECT_EQ(nextReply(), "OK");
    EXPECT_EQ(nextReply(200), "<none>");
}

TEST_F(CommandPortTest, ADialogRefusesAllButPing)
{
    // With the device ready and the target accepting, a "!" below can only come from the open
    // dialog.
    target.ready = true;
    target.accept = true;

    // Shown with show() rather than exec(), which would block here in its own event loop. The flag
    // modeless is still false, so only the base class can report this box.
    QDialog box;
    box.setModal(true);
    box.show();
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ask("PING"), "OK");
    EXPECT_EQ(ask("STATUS"), "!");
    EXPECT_EQ(ask("LOADFILE:/tmp/a.kfpj"), "!");
    box.hide();

    target.modeless = true;
    EXPECT_EQ(ask("PING"), "OK");
    EXPECT_EQ(ask("START"), "!");
    // The list is not cleared between the two halves, so this covers the refused load as well as
    // the refused start.
    EXPECT_TRUE(target.calls.isEmpty()) << target.calls.join(',').toStdString();
}

TEST_F(CommandPortTest, NothingBehindCloseIsReadByThatTick)
{
    for (const QByteArray& command : {QByteArray("CLOSE"), QByteArray("FORCECLOSE")}) {
        SCOPED_TRACE(command.toStdString());
        target.calls.clear();
        // Both datagrams are sent before the tick, so the PING is already waiting when the close
        // command is handled.
        send(command);
        send("PING");
        waitQueued();
        port.tick(target);
        EXPECT_EQ(nextReply(), "OK");
        EXPECT_EQ(nextReply(200), "<none>") << "the PING behind was answered in the same tick";
        EXPECT_EQ(target.calls, QStringList{command == "CLOSE" ? "close" : "quit"});
        // The next tick serves what waited.
        port.tick(target);
        // No new send or wait is needed: the PING stayed in the socket's queue.
        EXPECT_EQ(nextReply(), "OK");
    }
}

TEST_F(CommandPortTest, RepliesGoToTheReplyPortWhateverTheSourcePort)
{
    QUdpSocket fixedSource;
    // Port 0 lets the system pick a free port. Being bound, this socket could receive a reply sent
    // to the source address, which is what the last check rules out.
    ASSERT_TRUE(fixedSource.bind(QHostAddress(QHostAddress::LocalHost), 0));
    fixedSource.writeDatagram("PING", QHostAddress(QHostAddress::LocalHost), port.port());
    waitQueued();
    port.tick(target);
    EXPECT_EQ(nextReply(), "OK");
    EXPECT_FALSE(fixedSource.waitForReadyRead(200)) << "a reply went back to the source port";
}

// The same datagrams from another user's socket and from this user's: only this user's are
// served. Each sender is a process of its own, its socket open until the tick has read it.
TEST_F(CommandPortTest, AnotherUsersDatagramIsDroppedUnansweredAndThisUsersIsServed)
{
    const QString unavailable = testsupport::anotherUserUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    // A target that would agree to everything leaves the sender's user as the only reason for
    // silence.
    target.accept = true;
    target.ready = true;
    struct Case
    {
        QByteArray datagram;
        QString call; // of this user's datagram
    };
    const Case cases[] = {
        {"LOADFILE:/tmp/plan.kfpj", "load:/tmp/plan.kfpj"},
        {"FORCELOAD:/tmp/plan.kfpj", "force:/tmp/plan.kfpj"},
        {"IMPORT:/tmp/x.svg", "import:/tmp/x.svg"},
        {"START", "start"},
        {"CLOSE", "close"},
        {"FORCECLOSE", "quit"},
        {"PING", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.datagram.toStdString());
        for (const bool anotherUser : {true, false}) {
            SCOPED_TRACE(anotherUser ? "another user" : "this user");
            target.calls.clear();
            // A fresh capture for each sender, so the count of one log line below covers this
            // datagram alone.
            testsupport::LogCapture log;
            testsupport::UdpPeerOptions options;
            options.anotherUser = anotherUser;
            options.datagram = c.datagram;
            options.sendTo = port.port();
            // Lives until the end of the loop body, so its socket is still open when the tick
            // looks up the sender.
            testsupport::UdpPeer sender(options);
            ASSERT_TRUE(sender.isReady()) << sender.error().toStdString();
            waitQueued();
            port.tick(target);
            if (anotherUser) {
                EXPECT_EQ(nextReply(300), "<none>");
                EXPECT_TRUE(target.calls.isEmpty()) << target.calls.join(',').toStdString();
                EXPECT_EQ(log.messages().filter("Command from another user ignored").size(), 1)
                    << log.messages().join('\n').toStdString();
                // The refusal is logged without the content, unlike a datagram that is served or
                // merely not understood.
                EXPECT_FALSE(log.contains(QString::fromUtf8(c.datagram))) << "another user's datagram was logged";
            } else {
                EXPECT_EQ(nextReply(), "OK");
                EXPECT_EQ(target.calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
                EXPECT_FALSE(log.contains("ignored"));
            }
        }
    }
}

// A sender gone before the tick read its datagram cannot be told from another user who sent
// and closed at once: dropped, with its own log line.
TEST_F(CommandPortTest, ADatagramWhoseSocketHasClosedIsDropped)
{
    // The load would be accepted and recorded if the datagram were served, so an empty list means
    // it was dropped.
    target.accept = true;
    testsupport::LogCapture log;
    testsupport::UdpPeerOptions options;
    options.datagram = "LOADFILE:/tmp/plan.kfpj";
    options.sendTo = port.port();
    options.closeAfterSending = true;
    testsupport::UdpPeer sender(options);
    ASSERT_TRUE(sender.isReady()) << sender.error().toStdString();
    waitQueued();
    port.tick(target);
    EXPECT_EQ(nextReply(300), "<none>");
    EXPECT_TRUE(target.calls.isEmpty());
    EXPECT_EQ(log.messages().filter("Command from an unknown sender ignored").size(), 1)
        << log.messages().join('\n').toStdString();
    // The next sender, still open, is served as before.
    EXPECT_EQ(ask("PING"), "OK");
}

TEST(CommandPortRebind, ATakenPortIsTriedOnTheFirstTickAndEveryEighthAfter)
{
    // The test's own port, taken by the test itself first.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::LocalHost), programPorts().command));
    QObject owner;
    CommandPort port(&owner, programPorts().command, programPorts().reply);
    CommandPortTarget target;
    // A failed bind leaves no socket behind, so callers must expect null until a later tick
    // succeeds.
    EXPECT_FALSE(port.bind());
    EXPECT_EQ(port.socket(), nullptr);

    port.tick(target); // tick 1: tried, taken
    EXPECT_FALSE(port.isBound());
    // The port is free from here on, so staying unbound through ticks 2 to 8 shows that no attempt
    // is made in between. The next one comes at 1 + 8 = 9.
    holder.close();
    for (int tick = 2; tick <= 8; ++tick) {
        port.tick(target);
        EXPECT_FALSE(port.isBound()) << "bound on tick " << tick;
    }
    port.tick(target); // tick 9
    EXPECT_TRUE(port.isBound());
    EXPECT_EQ(port.socket()->parent(), &owner);
}

TEST(CommandPortRebind, TheSocketGoesWithItsOwner)
{
    // Held by pointer so that it can be destroyed while the port object still exists, the reverse
    // of the fixture's order.
    auto owner = std::make_unique<QObject>();
    CommandPort port(owner.get(), programPorts().command, programPorts().reply);
    ASSERT_TRUE(port.bind());
    // The socket is a child of the owner and is deleted with it; the port must notice this rather
    // than keep a stale pointer.
    owner.reset();
    EXPECT_FALSE(port.isBound());
    // The port is free again for the next window.
    QUdpSocket again;
    EXPECT_TRUE(again.bind(QHostAddress(QHostAddress::LocalHost), programPorts().command));
}

} // namespace
