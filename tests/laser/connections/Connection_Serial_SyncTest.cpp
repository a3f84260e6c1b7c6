// The blocking serial kind against a USB serial adapter emulated by umockdev; the test holds
// the far end of the adapter (the binary re-runs itself under umockdev-wrapper).

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/connections/Connection_Serial_Async.h"
#include "laser/connections/Connection_Serial_Sync.h"
#include "laser/connections/SerialPortList.h"
#include "support/LogCapture.h"
#include "support/UmockdevBed.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>
#include <unistd.h>

namespace {

const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

TEST(Connection_Serial_SyncKind, TheSerialFactoryMakesTheBlockingKind)
{
    registerConnectionKinds();
    std::unique_ptr<Connection> blocking = createConnection(ConnectionKindId::Serial, false);
    EXPECT_NE(dynamic_cast<Connection_Serial_Sync *>(blocking.get()), nullptr);
    // Streaming drivers get the threaded kind.
    std::unique_ptr<Connection> threaded = createConnection(ConnectionKindId::Serial, true);
    EXPECT_NE(dynamic_cast<Connection_Serial_Async *>(threaded.get()), nullptr);
    // Nothing to open: every operation is harmless.
    QByteArray buffer("kept");
    EXPECT_FALSE(blocking->Read(buffer));
    EXPECT_FALSE(blocking->ReadLine(buffer));
    EXPECT_EQ(buffer, QByteArray("kept"));
    EXPECT_EQ(blocking->Write("x", 1), 0);
    blocking->Shutdown();
    EXPECT_FALSE(blocking->IsOpen());
}

// One adapter, opened by the connection; `master` is its far end.
class Connection_Serial_SyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::UmockdevBed::inMockEnvironment())
            GTEST_SKIP() << "umockdev-wrapper is not available";
        ASSERT_TRUE(folder.isValid());
        savedFolder = appGlobals.settingsFolder;
        appGlobals.settingsFolder = folder.path();
        setSerialPortSource({}, {});
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes({});
        bed = std::make_unique<testsupport::UmockdevBed>();
        ASSERT_TRUE(bed->addUsbSerial(testsupport::uniqueTtyName(0), 0x1a86, 0x7523, "QinHeng", "USB Serial", "A0"));
        master = bed->masterFd(testsupport::uniqueTtyName(0));
        ASSERT_GE(master, 0);
        connection = std::make_unique<Connection_Serial_Sync>();
        connection->setTargetPort(QStringLiteral("29987:6790")); // 0x7523:0x1a86
    }
    void TearDown() override
    {
        connection.reset();
        bed.reset();
        appGlobals.settingsFolder = savedFolder;
    }
    void send(const char *text) const
    {
        const ssize_t n = ::write(master, text, strlen(text));
        ASSERT_EQ(n, ssize_t(strlen(text)));
    }
    // Reads until `buffer` holds `size` bytes; each Read waits 1 ms at most.
    void readUntil(QByteArray &buffer, qsizetype size)
    {
        QElapsedTimer timer;
        timer.start();
        while (buffer.size() < size && timer.elapsed() < 2000)
            connection->Read(buffer);
    }

    QTemporaryDir folder;
    QString savedFolder;
    std::unique_ptr<testsupport::UmockdevBed> bed;
    int master = -1;
    std::unique_ptr<Connection_Serial_Sync> connection;
};

TEST_F(Connection_Serial_SyncTest, ReadAppendsWhatArrivedAndClosesAfterThePeerWentAway)
{
    ASSERT_TRUE(connection->OpenWait(0));
    EXPECT_EQ(connection->lastPort, QString::fromStdString(testsupport::uniqueTtyName(0)));
    QByteArray buffer("kept:");
    EXPECT_FALSE(connection->Read(buffer)); // nothing there yet
    EXPECT_EQ(buffer, QByteArray("kept:"));
    send("ok\r\n");
    readUntil(buffer, 9);
    EXPECT_EQ(buffer, QByteArray("kept:ok\r\n"));

    EXPECT_EQ(connection->Write("G0\n", 3), 3);
    connection->WaitForWritesDone(1000);
    char echo[8] = {};
    EXPECT_EQ(::read(master, echo, sizeof echo), 3);

    // The adapter is unplugged: the next reads fail and close the connection.
    ::close(master);
    QElapsedTimer timer;
    timer.start();
    while (connection->IsOpen() && timer.elapsed() < 2000)
        EXPECT_FALSE(connection->Read(buffer));
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_EQ(buffer, QByteArray("kept:ok\r\n"));
    EXPECT_FALSE(connection->ReadLine(buffer));
    EXPECT_FALSE(connection->ReadLineTimeout(buffer, 100));
}

TEST_F(Connection_Serial_SyncTest, LineReadsEndWithinTheirBounds)
{
    ASSERT_TRUE(connection->OpenWait(0));
    QByteArray buffer;
    QElapsedTimer timer;

    // Nothing waiting: ReadLine answers at once and leaves the buffer alone.
    timer.start();
    EXPECT_FALSE(connection->ReadLine(buffer));
    EXPECT_LT(timer.elapsed(), 100);

    // A whole line, then the start of one whose end never comes.
    send("ok 1\nrest");
    timer.restart();
    EXPECT_TRUE(connection->ReadLineTimeout(buffer, 1000));
    EXPECT_EQ(buffer, QByteArray("ok 1\n"));
    // "rest" came with the line and waits in the port: ReadLine takes it, waits its bound
    // for the line end, answers false and keeps the part after what the buffer held.
    buffer = "kept:";
    timer.restart();
    EXPECT_FALSE(connection->ReadLine(buffer));
    EXPECT_GE(timer.elapsed(), Connection_Serial_Sync::kLineRestMs - 50);
    EXPECT_LT(timer.elapsed(), Connection_Serial_Sync::kLineRestMs + 1000);
    EXPECT_EQ(buffer, QByteArray("kept:rest"));

    timer.restart();
    buffer = "x";
    EXPECT_FALSE(connection->ReadLineTimeout(buffer, 100));
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_GE(timer.elapsed(), 90);
    EXPECT_LT(timer.elapsed(), 1000);

    send("ab\ncd");
    EXPECT_TRUE(connection->ReadLineTimeout(buffer, 1000));
    EXPECT_EQ(buffer, QByteArray("ab\n"));
    timer.restart();
    EXPECT_TRUE(connection->ReadLineTimeout(buffer, 100)); // "cd" without its end
    EXPECT_EQ(buffer, QByteArray("cd"));
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(Connection_Serial_SyncTest, ShutdownWithBytesQueuedEndsWithinItsBound)
{
    ASSERT_TRUE(connection->OpenWait(0));
    // The far end never reads, so most of this stays queued.
    const QByteArray data(256 * 1024, 'G');
    EXPECT_EQ(connection->Write(data.constData(), int32_t(data.size())), int32_t(data.size()));
    QElapsedTimer timer;
    timer.start();
    connection->Shutdown();
    // WaitForWritesDone: 1000 ms and one last wait of 500; then the close's 2000 ms.
    EXPECT_LT(timer.elapsed(), 1500 + 2000 + 500);
    EXPECT_FALSE(connection->IsOpen());
}

TEST_F(Connection_Serial_SyncTest, NestedLeasesOpenAndCloseThePortOnce)
{
    testsupport::LogCapture log;
    {
        ConnectionLease outer(connection.get(), 1000, 0);
        ASSERT_TRUE(connection->IsOpen());
        {
            ConnectionLease inner(connection.get(), 1000, 0);
            EXPECT_TRUE(connection->IsOpen());
        }
        EXPECT_TRUE(connection->IsOpen());
        EXPECT_EQ(connection->Write("M5\n", 3), 3);
    }
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_EQ(log.messages().count(QStringLiteral("Port open succeeded")), 1);
    char bytes[8] = {};
    EXPECT_EQ(::read(master, bytes, sizeof bytes), 3); // sent before the close
}

} // namespace
