// The threaded serial kind against USB serial adapters emulated by umockdev; the test holds
// the far end of each adapter (the binary re-runs itself under umockdev-wrapper).

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "document/DocumentPrefs.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_Serial_Async.h"
#include "laser/connections/SerialPortList.h"
#include "support/GrblSimMotion.h"
#include "support/LogCapture.h"
#include "support/UmockdevBed.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

constexpr uint16_t kVendor = 0x1a86;
constexpr uint16_t kProduct = 0x7523;
const char kIds[] = "29987:6790"; // product:vendor of the adapters below
// Slack for a bound under the sanitizers with many tests running side by side.
constexpr int kSlackMs = 400;

// Polls `done` every millisecond for at most `ms`; answers its last value.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= ms)
            return done();
        QThread::msleep(1);
    }
    return true;
}

// The far end of one adapter, non-blocking.
class Peer
{
public:
    explicit Peer(int fd = -1) { reset(fd); }
    void reset(int masterFd)
    {
        fd = masterFd;
        if (fd >= 0)
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    // Writes all of `data`, waiting for room at most 2 s.
    bool send(const QByteArray &data) const
    {
        QElapsedTimer timer;
        timer.start();
        qsizetype done = 0;
        while (done < data.size() && timer.elapsed() < 2000) {
            const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
            if (n > 0)
                done += n;
            else
                poll(nullptr, 0, 1);
        }
        return done == data.size();
    }
    // Reads what arrives within `ms`, ending early once `size` bytes are in.
    QByteArray receive(qsizetype size, int ms) const
    {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        while (got.size() < size) {
            const qint64 left = ms - timer.elapsed();
            if (left <= 0)
                break;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, int(std::min<qint64>(left, 10))) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, size_t(std::min<qsizetype>(qsizetype(sizeof buffer), size - got.size())));
            if (n > 0)
                got.append(buffer, n);
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                break;
        }
        return got;
    }

    int fd = -1;
};

QByteArray pattern(qsizetype size, char first)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(first + i % 20);
    return data;
}

class Connection_Serial_AsyncTest : public ::testing::Test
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
        connection = std::make_unique<Connection_Serial_Async>();
        connection->setTargetPort(QString::fromLatin1(kIds));
        connection->enableDTR = true; // no settle second
    }
    void TearDown() override
    {
        connection.reset();
        for (int fd : held)
            ::close(fd);
        bed.reset();
        appGlobals.settingsFolder = savedFolder;
    }
    // Plugs in adapter `index` and answers its far end.
    Peer plug(int index)
    {
        const std::string name = tty(index);
        std::string serialNumber(1, 'A');
        serialNumber += std::to_string(index);
        EXPECT_TRUE(bed->addUsbSerial(name, kVendor, kProduct, "QinHeng", "USB Serial", serialNumber));
        const int fd = bed->masterFd(name);
        EXPECT_GE(fd, 0);
        return Peer(fd);
    }
    // Unplugs the adapter behind `peer`. The test keeps a descriptor on the old node, so that
    // umockdev does not hand its freed pseudo-terminal to the next adapter.
    void unplug(Peer &peer, int index)
    {
        const std::string node = "/dev/" + tty(index);
        const int hold = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(hold, 0);
        held.push_back(hold);
        ::close(peer.fd);
        peer.fd = -1;
    }
    static std::string tty(int index) { return testsupport::uniqueTtyName(index); }
    // Offers `data` until all is taken, waiting for room in between.
    void writeAll(const QByteArray &data)
    {
        qsizetype done = 0;
        QElapsedTimer timer;
        timer.start();
        while (done < data.size() && timer.elapsed() < 5000) {
            done += connection->Write(data.constData() + done, int32_t(data.size() - done));
            connection->WaitForSpace(1024);
        }
        ASSERT_EQ(done, data.size());
    }
    // Offers `data` over and over until the port and the pseudo-terminal take no more and the
    // write ring stays full.
    bool fillUntilStalled(const QByteArray &data)
    {
        QElapsedTimer timer, full;
        timer.start();
        while (timer.elapsed() < 5000) {
            connection->Write(data.constData(), int32_t(data.size()));
            if (connection->writeRing.count() < Connection_Serial_Async::kWriteRingSize)
                full.invalidate();
            else if (!full.isValid())
                full.start();
            else if (full.elapsed() >= 100)
                return true;
            QThread::msleep(2);
        }
        return false;
    }

    QTemporaryDir folder;
    QString savedFolder;
    std::unique_ptr<testsupport::UmockdevBed> bed;
    std::vector<int> held;
    std::unique_ptr<Connection_Serial_Async> connection;
};

TEST(Connection_Serial_AsyncKind, WithoutAThreadBytesWaitAndNothingBlocks)
{
    registerConnectionKinds();
    std::unique_ptr<Connection> made = createConnection(ConnectionKindId::Serial, true);
    ASSERT_NE(dynamic_cast<Connection_Serial_Async *>(made.get()), nullptr);
    auto &c = static_cast<Connection_Serial_Async &>(*made);
    EXPECT_EQ(c.readRing.capacity(), 2048);
    EXPECT_EQ(c.writeRing.capacity(), 8192);
    EXPECT_FALSE(c.IsOpen());
    // Bytes are queued whether or not a port is open; a full ring takes what fits.
    const QByteArray data = pattern(10000, 'A');
    EXPECT_EQ(c.Write(data.constData(), 10000), 8192);
    EXPECT_EQ(c.Write(data.constData(), 10), 0);
    EXPECT_EQ(c.Write(data.constData(), 0), 0);
    QElapsedTimer timer;
    timer.start();
    c.WaitForSpace(100);       // not open: no wait
    c.WaitForWritesDone(1000); // no thread: no wait
    EXPECT_LT(timer.elapsed(), 100);
    QByteArray buffer("old");
    EXPECT_FALSE(c.ReadLine(buffer));
    EXPECT_TRUE(buffer.isEmpty());
    buffer = "kept";
    EXPECT_FALSE(c.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("kept"));
    c.Reopen(); // no thread: nothing to reset
    c.Disconnect();
    EXPECT_EQ(c.writeRing.count(), 0);
}

TEST_F(Connection_Serial_AsyncTest, ALongWriteIsTakenInPartsAndArrivesWhole)
{
    Peer peer = plug(0);
    ASSERT_TRUE(connection->OpenWait(2000));
    const QByteArray data = pattern(10000, 'a');
    const int32_t first = connection->Write(data.constData(), 10000);
    EXPECT_EQ(first, 8192);
    writeAll(data.mid(first));
    EXPECT_EQ(peer.receive(10000, 3000), data);
}

TEST_F(Connection_Serial_AsyncTest, LinesComeWholeAndClearBuffersDropsOnlyInput)
{
    Peer peer = plug(0);
    ASSERT_TRUE(connection->OpenWait(2000));
    QByteArray line("old");
    ASSERT_TRUE(peer.send("ok"));
    ASSERT_TRUE(waitFor([&] { return connection->readRing.count() == 2; }, 2000));
    EXPECT_FALSE(connection->ReadLine(line)); // no terminator yet
    EXPECT_TRUE(line.isEmpty());
    ASSERT_TRUE(peer.send("\r\nerror:2\r\nrest"));
    EXPECT_TRUE(connection->ReadLineTimeout(line, 2000));
    EXPECT_EQ(line, QByteArray("ok\r\n"));
    EXPECT_TRUE(connection->ReadLineTimeout(line, 2000));
    EXPECT_EQ(line, QByteArray("error:2\r\n"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(connection->ReadLineTimeout(line, 50)); // "rest" has no end
    EXPECT_GE(timer.elapsed(), 50);
    EXPECT_LT(timer.elapsed(), 50 + kSlackMs);

    // Received bytes are dropped, queued output still goes out.
    EXPECT_EQ(connection->Write("$X\n", 3), 3);
    connection->ClearBuffers();
    EXPECT_FALSE(connection->ReadLine(line));
    EXPECT_EQ(peer.receive(3, 2000), QByteArray("$X\n"));
    ASSERT_TRUE(peer.send("ok\n"));
    QByteArray all("kept:");
    EXPECT_TRUE(waitFor([&] { connection->Read(all); return all.size() >= 8; }, 2000));
    EXPECT_EQ(all, QByteArray("kept:ok\n"));
}

TEST_F(Connection_Serial_AsyncTest, OpenWaitEndsAfterTheFirstFailedSearch)
{
    plug(0);
    connection->setTargetPort(QStringLiteral("1:1")); // matches no adapter
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(connection->OpenWait(5000));
    EXPECT_LT(timer.elapsed(), 1000);
    // The thread keeps looking; bytes written meanwhile wait for the port.
    EXPECT_EQ(connection->Write("G90\n", 4), 4);
    connection->Close();
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_EQ(connection->writeRing.count(), 0);
}

// What the status line is told while no port is open: the port asked for and why it is not
// open, nothing once it is.
TEST_F(Connection_Serial_AsyncTest, SaysWhichPortAndWhyItIsNotOpen)
{
    EXPECT_EQ(connection->TargetText(), QStringLiteral("USB 1a86:7523"));
    EXPECT_FALSE(connection->OpenWait(1000));
    EXPECT_EQ(connection->GetErrorText(), QStringLiteral("port not found"));

    Peer peer = plug(0);
    ASSERT_TRUE(waitFor([&] { return connection->IsOpen(); }, 3000));
    EXPECT_TRUE(connection->GetErrorText().isEmpty());

    // A second program's connection to the same port finds it taken.
    Connection_Serial_Async second;
    const QString node = QStringLiteral("/dev/") + QString::fromStdString(tty(0));
    second.setTargetPort(node);
    second.enableDTR = true;
    EXPECT_EQ(second.TargetText(), node);
    EXPECT_FALSE(second.OpenWait(1000));
    EXPECT_EQ(second.GetErrorText(), QStringLiteral("port busy or not permitted"));
    second.Close();

    // Unplugged, the adapter is looked for again and not found.
    unplug(peer, 0);
    EXPECT_TRUE(waitFor([&] { return connection->GetErrorText() == QStringLiteral("port not found"); }, 2000))
        << connection->GetErrorText().toStdString();
    EXPECT_FALSE(connection->IsOpen());
    connection->Close();
    Connection_Serial_Async automatic;
    EXPECT_EQ(automatic.TargetText(), QStringLiteral("automatic serial port"));
}

TEST_F(Connection_Serial_AsyncTest, BytesWrittenBeforeThePortAppearedWaitForIt)
{
    EXPECT_FALSE(connection->OpenWait(100));
    EXPECT_EQ(connection->Write("G21\n", 4), 4);
    Peer peer = plug(0);
    ASSERT_TRUE(waitFor([&] { return connection->IsOpen(); }, 3000));
    EXPECT_EQ(peer.receive(4, 2000), QByteArray("G21\n"));
}

TEST_F(Connection_Serial_AsyncTest, ShutdownSendsTheQueueInBlocksFirst)
{
    Peer peer = plug(0);
    ASSERT_TRUE(connection->OpenWait(2000));
    testsupport::LogCapture log;
    const bool wasLogging = fileLoggingOn.exchange(true);
    const QByteArray data = pattern(5000, 'A');
    ASSERT_EQ(connection->Write(data.constData(), 5000), 5000);
    QByteArray got;
    std::thread reader([&] { got = peer.receive(5000, 3000); });
    QElapsedTimer timer;
    timer.start();
    connection->Shutdown();
    const qint64 took = timer.elapsed();
    reader.join();
    fileLoggingOn = wasLogging;
    EXPECT_LT(took, Connection_Serial_Async::kStopWaitMs);
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_EQ(got, data);
    // Each "O:" line is one block handed to the port.
    int sent = 0;
    for (const QString &line : log.messages()) {
        if (!line.startsWith(QLatin1String("O:")))
            continue;
        const int block = int(line.size() - 2) / 2; // hexadecimal digits
        EXPECT_LE(block, 3968);
        sent += block;
    }
    EXPECT_EQ(sent, 5000);
}

TEST_F(Connection_Serial_AsyncTest, ReopenClosesInBetweenAndTriesTheLastPortFirst)
{
    // Two adapters that both fit; without a last port the search takes the first listed.
    Peer first = plug(1);
    Peer last = plug(0);
    const QList<QSerialPortInfo> ports = availableSerialPorts();
    qsizetype firstAt = -1, lastAt = -1;
    for (qsizetype i = 0; i < ports.size(); ++i) {
        if (ports.at(i).portName() == QString::fromStdString(tty(1)))
            firstAt = i;
        if (ports.at(i).portName() == QString::fromStdString(tty(0)))
            lastAt = i;
    }
    ASSERT_GE(firstAt, 0);
    ASSERT_GT(lastAt, firstAt);
    connection->lastPort = QString::fromStdString(tty(0));
    connection->enableDTR = false; // the settle second makes the closed stretch visible
    ASSERT_TRUE(connection->OpenWait(3000));

    testsupport::LogCapture log;
    connection->Reopen();
    EXPECT_TRUE(waitFor([&] { return !connection->IsOpen(); }, 1000 + kSlackMs));
    EXPECT_TRUE(waitFor([&] { return connection->IsOpen(); }, 2000 + kSlackMs));
    EXPECT_EQ(log.messages().count(QStringLiteral("Port open succeeded")), 1);
    ASSERT_EQ(connection->Write("?", 1), 1);
    EXPECT_EQ(last.receive(1, 2000), QByteArray("?"));
    EXPECT_TRUE(first.receive(1, 50).isEmpty());
    connection->Close();
    EXPECT_EQ(connection->lastPort, QString::fromStdString(tty(0)));
}

TEST_F(Connection_Serial_AsyncTest, AnUnpluggedAdapterDropsTheJobAndTheNewOneGetsNoneOfIt)
{
    Peer peer = plug(0);
    ASSERT_TRUE(connection->OpenWait(2000));
    testsupport::LogCapture log;
    // The peer takes the start of a long job slowly, then stops reading.
    const QByteArray job = pattern(14000, 'G');
    qsizetype offered = connection->Write(job.constData(), int32_t(job.size()));
    QByteArray got;
    while (got.size() < 2000) {
        const QByteArray part = peer.receive(256, 2000);
        ASSERT_FALSE(part.isEmpty());
        got += part;
        offered += connection->Write(job.constData() + offered, int32_t(job.size() - offered));
        QThread::msleep(2);
    }
    EXPECT_EQ(got, job.left(got.size()));
    // Then it stops reading: the rest of the job stays queued.
    ASSERT_TRUE(fillUntilStalled(job.left(8192)));
    ASSERT_GE(connection->writeRing.count(), 6 * 1024);

    unplug(peer, 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(waitFor([&] { return !connection->IsOpen(); }, 500));
    // The serial thread empties both rings just after it marks the port closed.
    EXPECT_TRUE(waitFor([&] { return connection->writeRing.count() == 0 && connection->readRing.count() == 0; },
                        500));
    EXPECT_EQ(connection->writeRing.count(), 0);
    EXPECT_EQ(connection->readRing.count(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Serial device became unavailable"))
                || log.contains(QStringLiteral("Serial write error")));

    // A new adapter with the same identifiers: found by them, and fed only what comes now.
    Peer replugged = plug(1);
    ASSERT_TRUE(waitFor([&] { return connection->IsOpen(); }, 3000));
    EXPECT_TRUE(replugged.receive(1, 100).isEmpty());
    ASSERT_EQ(connection->Write("$H\n", 3), 3);
    EXPECT_EQ(replugged.receive(100, 500), QByteArray("$H\n"));
    connection->Close();
    EXPECT_EQ(connection->lastPort, QString::fromStdString(tty(1)));
}

TEST_F(Connection_Serial_AsyncTest, GarbledInputComesOutInFullRingsAndWritesKeepFlowing)
{
    Peer peer = plug(0);
    ASSERT_TRUE(connection->OpenWait(2000));
    QByteArray noise(10 * 1024, Qt::Uninitialized);
    QRandomGenerator random(60);
    for (char &c : noise) {
        do
            c = char(random.bounded(256));
        while (c == '\r' || c == '\n');
    }
    std::thread sender([&] { peer.send(noise); });
    QByteArray received;
    QByteArray line;
    int writes = 0;
    QElapsedTimer timer;
    timer.start();
    while (received.size() < noise.size() && timer.elapsed() < 5000) {
        if (connection->ReadLineTimeout(line, 20)) {
            EXPECT_EQ(line.size(), Connection_Serial_Async::kReadRingSize);
            received += line;
        }
        writes += connection->Write("?", 1);
    }
    sender.join();
    EXPECT_EQ(received, noise);
    EXPECT_EQ(peer.receive(writes, 2000), QByteArray(writes, '?'));
}

TEST_F(Connection_Serial_AsyncTest, APeerThatNeverReadsCannotHoldAnyCallPastItsBound)
{
    plug(0); // its far end never reads
    ASSERT_TRUE(connection->OpenWait(2000));
    // Fill the port and the ring; the peer takes nothing.
    const QByteArray job = pattern(8192, 'G');
    ASSERT_TRUE(fillUntilStalled(job));
    const struct
    {
        const char *what;
        std::function<void()> call;
        int boundMs;
    } calls[] = {
        {"WaitForSpace", [&] { connection->WaitForSpace(4096); }, 1000},
        {"WaitForWritesDone", [&] { connection->WaitForWritesDone(-300); }, 300},
        {"Shutdown", [&] { connection->Shutdown(); }, Connection_Serial_Async::kStopWaitMs},
        {"Close", [&] {
             ASSERT_TRUE(connection->OpenWait(2000));
             ASSERT_EQ(connection->Write(job.constData(), 8192), 8192);
             // The pseudo-terminal is still full from before: these stay queued.
             connection->Close();
         }, Connection_Serial_Async::kStopWaitMs},
    };
    for (const auto &c : calls) {
        SCOPED_TRACE(c.what);
        QElapsedTimer timer;
        timer.start();
        c.call();
        EXPECT_LT(timer.elapsed(), c.boundMs + kSlackMs);
    }
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_EQ(connection->writeRing.count(), 0);
}

TEST_F(Connection_Serial_AsyncTest, DestructionDuringASearchOrADrainEndsInTime)
{
    // Searching: no adapter fits.
    connection->setTargetPort(QStringLiteral("1:1"));
    EXPECT_FALSE(connection->OpenWait(1000)); // back from its first search, searching on
    QElapsedTimer timer;
    timer.start();
    connection.reset();
    EXPECT_LT(timer.elapsed(), 2000);

    // Draining into a peer that never reads.
    plug(0); // its far end never reads
    connection = std::make_unique<Connection_Serial_Async>();
    connection->setTargetPort(QString::fromLatin1(kIds));
    connection->enableDTR = true;
    ASSERT_TRUE(connection->OpenWait(2000));
    ASSERT_TRUE(fillUntilStalled(pattern(8192, 'G')));
    std::thread shutdown([&] { connection->Shutdown(); });
    timer.restart();
    shutdown.join();
    EXPECT_LT(timer.elapsed(), 2000 + kSlackMs);
    connection.reset();
}

// Random bytes in random chunks and pauses; every byte comes out once, in order, as lines
// that end in CR or LF or fill the ring.
TEST_F(Connection_Serial_AsyncTest, FuzzedInputComesOutWholeAsLines)
{
    constexpr qsizetype kFuzzBytes = 512 * 1024;
    Peer peer = plug(0);
    ASSERT_TRUE(connection->OpenWait(2000));
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    QByteArray sent(kFuzzBytes, Qt::Uninitialized);
    for (char &c : sent) {
        // Line ends are frequent enough to make lines of every length.
        c = random.bounded(40) == 0 ? (random.bounded(2) ? '\n' : '\r') : char(random.bounded(256));
    }
    std::atomic<bool> sendOk{true};
    std::atomic<bool> sendDone{false};
    std::thread sender([&] {
        QRandomGenerator pace(seed + 1);
        for (qsizetype at = 0; at < sent.size();) {
            const qsizetype n = std::min<qsizetype>(1 + pace.bounded(3000), sent.size() - at);
            if (!peer.send(sent.mid(at, n))) {
                sendOk = false;
                return;
            }
            at += n;
            if (pace.bounded(4) == 0)
                QThread::usleep(pace.bounded(2000));
        }
        sendDone = true;
    });
    QByteArray received;
    QByteArray line;
    QElapsedTimer timer;
    timer.start();
    while (received.size() < sent.size() && timer.elapsed() < 20000) {
        if (!connection->ReadLineTimeout(line, 5)) {
            // All in but a tail without a line end.
            if (sendDone.load() && received.size() + connection->readRing.count() == sent.size())
                break;
            continue;
        }
        const char end = line.back();
        if (end != '\r' && end != '\n') {
            EXPECT_EQ(line.size(), Connection_Serial_Async::kReadRingSize);
        }
        received += line;
    }
    sender.join();
    EXPECT_TRUE(sendOk.load());
    connection->Read(received); // a tail without a line end
    ASSERT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);
}


// A GRBL controller simulated by grbl-sim (its binary named by KF_GRBL_SIM) on the far end
// of an adapter: the settings query answers through this kind before and after a reset.
class Connection_Serial_AsyncGrblTest : public Connection_Serial_AsyncTest
{
    static constexpr unsigned long kGrblSimByteGapMs = 5;

protected:
    void SetUp() override
    {
        const char *sim = std::getenv("KF_GRBL_SIM");
        if (!sim || !*sim || access(sim, X_OK) != 0)
            GTEST_SKIP() << "KF_GRBL_SIM does not name a grbl-sim binary";
        Connection_Serial_AsyncTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(bed->addUsbSerial(tty(0), kVendor, kProduct, "QinHeng", "USB Serial", "A0"));
        const int master = bed->masterFd(tty(0));
        ASSERT_GE(master, 0);
        // A descriptor on the node keeps the simulator's side from a hang-up while the
        // connection closes the port for a reset.
        const int hold = ::open(("/dev/" + tty(0)).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(hold, 0);
        held.push_back(hold);
        ASSERT_TRUE(workFolder.isValid());
        const QByteArray folder = workFolder.path().toLocal8Bit();
        simulator = fork();
        ASSERT_GE(simulator, 0);
        if (simulator == 0) {
            // The simulator speaks on its standard input and output.
            fcntl(master, F_SETFL, fcntl(master, F_GETFL) & ~O_NONBLOCK);
            dup2(master, STDIN_FILENO);
            dup2(master, STDOUT_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            // The simulator keeps its settings in "EEPROM.DAT" of its working folder; a fresh
            // folder gives it the defaults (after an "error:7" at start-up, as a blank GRBL).
            if (chdir(folder.constData()) != 0)
                _exit(126);
            // "-n": replies without the "# " comment prefix, as host software reads them; the
            // block report goes away from the replies.
            execl(sim, sim, "-n", "-b", "/dev/null", static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    void TearDown() override
    {
        connection.reset();
        if (simulator > 0) {
            kill(simulator, SIGTERM);
            waitpid(simulator, nullptr, 0);
        }
        Connection_Serial_AsyncTest::TearDown();
    }
    // Reads until the simulator's banner: what it says before (a blank settings file's
    // "error:7") answers no query of ours.
    bool waitForBanner()
    {
        QByteArray line;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < testsupport::kGrblSimBannerMs) {
            if (connection->ReadLineTimeout(line, 100) && line.trimmed() == testsupport::kGrblSimBanner)
                return true;
        }
        return false;
    }
    // Sends "$$" and collects the answer up to its "ok".
    QList<QByteArray> settings()
    {
        connection->ClearBuffers();
        // A byte at a time: grbl-sim polls its input with select() and reads it through
        // stdio, so bytes that arrive together can sit unread in its buffer.
        for (const char c : {'$', '$', '\n'}) {
            EXPECT_EQ(connection->Write(&c, 1), 1);
            QThread::msleep(kGrblSimByteGapMs);
        }
        QList<QByteArray> lines;
        QByteArray line;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            if (!connection->ReadLineTimeout(line, 100))
                continue;
            line = line.trimmed();
            if (line.isEmpty())
                continue;
            lines.append(line);
            if (line == "ok" || line.startsWith("error"))
                break;
        }
        return lines;
    }

    QTemporaryDir workFolder;
    pid_t simulator = -1;
};

TEST_F(Connection_Serial_AsyncGrblTest, SettingsQueryAnswersBeforeAndAfterAReopen)
{
    ASSERT_TRUE(connection->OpenWait(3000));
    ASSERT_TRUE(waitForBanner());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            testsupport::LogCapture log;
            connection->Reopen();
            ASSERT_TRUE(waitFor([&] {
                return log.messages().contains(QStringLiteral("Port open succeeded"))
                       && connection->IsOpen();
            }, 3000));
        }
        const QList<QByteArray> lines = settings();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.back(), QByteArray("ok"));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const QByteArray &l) { return l.startsWith("$0="); }));
    }
}

} // namespace
