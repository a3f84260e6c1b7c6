// Network cameras against a scripted camera in a child process on loopback: the configuration
// parser, the probe, the request pacing as the camera sees it, stopping mid-request, cameras
// that are down, silent or send too much, and the source's camera list and announcements.
#include "support/LogCapture.h"
#include "support/ScriptedCameraServer.h"
#include "vision/HTTPVisionDeviceSource.h"
#include "vision/HTTPVisionWorker.h"
#include "vision/VisionDevice.h"
#include "vision/VisionStreamer.h"

#include <gtest/gtest.h>

#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include <sys/resource.h>

#include <cstring>
#include <memory>

namespace {

using testsupport::LogCapture;
using testsupport::ScriptedCameraServer;

// Upper bound in milliseconds for a wait on the event loop. qWaitFor returns as soon as its
// condition holds, so a passing test does not spend this time.
constexpr int kWaitMs = 15000;

// The cast is unchecked. It holds here because the devices passed in come from an
// HTTPVisionDeviceSource.
HTTPVisionWorker *workerOf(VisionDevice *device)
{
    return static_cast<HTTPVisionWorker *>(device->worker);
}

// Starts the device and waits for its answer; the modes it started with (null: none came).
ModeList *startAndWait(VisionDevice *device, int waitMs = kWaitMs)
{
    // The flag is kept apart from the pointer so that an answer carrying null also ends the wait.
    // Without it such an answer would look like no answer until waitMs had run out. The caller
    // gets null in both cases.
    bool done = false;
    ModeList *got = nullptr;
    device->Start([&](ModeList *modes) {
        done = true;
        got = modes;
    });
    return QTest::qWaitFor([&] { return done; }, waitMs) ? got : nullptr;
}

// Runs the event loop until the Stop callback arrives. False means that it did not come within
// kWaitMs.
bool stopAndWait(VisionDevice *device)
{
    bool done = false;
    device->Stop([&] { done = true; });
    return QTest::qWaitFor([&] { return done; }, kWaitMs);
}

// Members are destroyed in reverse order, so the source goes before the scripted camera that its
// devices talk to. A fatal failure in SetUp keeps the test body from running.
class NetworkCameraBed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << "the scripted camera did not start";
        frame = server.writePicture(64, 48, "JPG");
    }

    // Creates the camera under a fixed id and looks it up again by that id. The rate of 2 frames a
    // second is what the 500 ms delays in these tests follow from (1000 / 2). The server's address
    // is fixed at this point, so a server that is restarted later must come back on the same port.
    VisionDevice *kfCamera()
    {
        source.CreateKFIPCamera(QStringLiteral("KFUDP:127.0.0.1"), QStringLiteral("KF IP Camera @ 127.0.0.1"),
                                server.baseUrl(), 2.0f);
        return source.deviceById(QStringLiteral("KFUDP:127.0.0.1"));
    }

    ScriptedCameraServer server;
    HTTPVisionDeviceSource source;
    QString frame;
};

// A mode's number is its position among the usable streams, while the stream's key survives only
// in the path. In the first case keys "2" and "0" are visited as "0", "2", so mode 1 is 640x480
// and fetches /streamJpg/2. In the second case streams 0 to 3 are unusable, so stream 4 becomes
// mode 0.
TEST_F(NetworkCameraBed, ConfigurationGivesModesNumberedByUsableStreams)
{
    struct Case
    {
        const char *what;
        const char *config;
        QList<QSize> sizes;     // device mode i has sizes[i]
        QStringList framePaths; // and streams framePaths[i]
    };
    const Case cases[] = {
        {"keys visited sorted", R"({"Stream":{"2":{"resolution":{"value":"640x480@30"}},
                                             "0":{"resolution":{"value":"1920x1080@15"}}}})",
         {QSize(1920, 1080), QSize(640, 480)}, {"/streamJpg/0", "/streamJpg/2"}},
        {"unusable values use no number", R"({"Stream":{"0":{"resolution":{"value":"640x480"}},
                                                       "1":{"resolution":{"value":"1x2x3@5"}},
                                                       "2":{"resolution":{"value":5}},
                                                       "3":{"resolution":{}},
                                                       "4":{"resolution":{"value":"800x600@10"}}}})",
         {QSize(800, 600)}, {"/streamJpg/4"}},
        {"non-numbers read as 0", R"({"Stream":{"7":{"resolution":{"value":"axb@1"}}}})", {QSize(0, 0)},
         {"/streamJpg/7"}},
        {"empty Stream starts with no modes", R"({"Stream":{}})", {}, {}},
        {"no Stream starts with no modes", R"({"Other":1})", {}, {}},
        {"garbage starts with no modes", "\x01\x02not json", {}, {}},
    };
    // One device goes through all the cases, so each start must replace what the previous one
    // left. The cases that expect no modes come after cases that had some, which would show a
    // stale list.
    VisionDevice *device = kfCamera();
    ASSERT_NE(device, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.setText(QStringLiteral("/config"), QString::fromUtf8(c.config));
        // A new spy for each case starts its count at zero, so a failure is charged to the case
        // that caused it.
        QSignalSpy failed(device->worker, &VisionWorker::openFailed);
        ModeList *modes = startAndWait(device);
        ASSERT_NE(modes, nullptr) << "no started";
        EXPECT_EQ(device->state, VisionDevice::Running);
        ASSERT_EQ(int(modes->modes.size()), c.sizes.size());
        HTTPVisionWorker *worker = workerOf(device);
        for (int i = 0; i < c.sizes.size(); ++i) {
            // The number nearestRate gives must equal the list position, because the same number
            // is the key into generators below.
            EXPECT_EQ(modes->modes[i]->nearestRate(2.0f), i);
            EXPECT_EQ(modes->modes[i]->size, c.sizes[i]);
            ASSERT_TRUE(worker->generators.contains(i));
            // The generator returns the request as a value, so its address, delay and mode can be
            // checked without starting a stream.
            const HTTPVisionWorker::HTTPRequest r = worker->generators[i](worker);
            EXPECT_EQ(r.url, server.baseUrl() + c.framePaths[i]);
            // The delay comes from the rate the camera was created with, not from the
            // configuration: a stream announced as "@30" or "@15" is still asked for every 500 ms.
            EXPECT_EQ(r.delay, 500);
            EXPECT_EQ(r.mode, i);
        }
        EXPECT_EQ(failed.count(), 0) << "an answering camera was opened";
        ASSERT_TRUE(stopAndWait(device));
        // Stopping must drop the generators; otherwise the next case could find entries for modes
        // it does not have.
        EXPECT_TRUE(worker->generators.isEmpty());
    }
}

// No configuration is served here. The size of the single mode comes from the picture at the
// camera's address, 40x30, and the format is the one given at creation. A rate of 0.3 gives 1000 /
// 0.3 = 3333.3, cut to a delay of 3333 ms.
TEST_F(NetworkCameraBed, ProbeGivesOneModeOfThePictureSize)
{
    const QString png = server.writePicture(40, 30, "PNG");
    server.setFile(QStringLiteral("/camera/take_photo"), png);
    source.CreateHTTPCamera(QStringLiteral("KFHTTP:test"), QStringLiteral("Probe"),
                            server.baseUrl() + QStringLiteral("/camera/take_photo"), QStringLiteral("PNG"), 0.3f);
    VisionDevice *device = source.deviceById(QStringLiteral("KFHTTP:test"));
    ModeList *modes = startAndWait(device);
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->modes.size(), 1u);
    EXPECT_EQ(modes->modes[0]->size, QSize(40, 30));
    EXPECT_EQ(modes->modes[0]->format, QStringLiteral("PNG"));
    EXPECT_EQ(workerOf(device)->generators[0](workerOf(device)).delay, 3333);
    EXPECT_EQ(HTTPVisionDeviceSource::paceMs(2.0f), 500);
    EXPECT_EQ(HTTPVisionDeviceSource::paceMs(0.5f), 2000);
}

TEST_F(NetworkCameraBed, StreamsOneRequestAtATimeEachAfterItsPace)
{
    server.setText(QStringLiteral("/config"), R"({"Stream":{"0":{"resolution":{"value":"64x48@2"}}}})");
    server.setFile(QStringLiteral("/streamJpg/0"), frame);
    VisionDevice *device = kfCamera();
    ASSERT_NE(startAndWait(device), nullptr);
    int frames = 0;
    // The third argument limits the number of frames. With -1 the stream runs until Stop, while a
    // later test passes 2 and waits for exactly two frames.
    auto streamer = device->Stream(0, 0, -1, 0.0f, [&](VisionFrame f) {
        EXPECT_EQ(f.data->getImage().size(), QSize(64, 48));
        ++frames;
    }, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 5; }, kWaitMs));
    streamer->Stop();
    // The device is stopped before the log is read, so no request of this stream is still being
    // added to it.
    ASSERT_TRUE(stopAndWait(device));
    const auto log = server.log();
    QList<ScriptedCameraServer::Request> stream;
    for (const auto &r : log) {
        // The count includes the request itself, so 1 means that nothing else was open. The check
        // covers the whole log, the configuration request included.
        EXPECT_EQ(r.openAtStart, 1) << "two requests open at " << r.path.toStdString();
        if (r.path == QStringLiteral("/streamJpg/0"))
            stream.append(r);
    }
    ASSERT_GE(stream.size(), 5);
    // The worker's timer starts when it has the whole answer, a moment after the camera's log.
    constexpr double kLogSlackMs = 15;
    // The pause is measured from the end of one answer to the start of the next request, so a slow
    // answer does not shorten it. With the slack the smallest accepted gap is 485 ms. There is no
    // upper limit, so a loaded machine does not fail the test.
    for (int i = 1; i < stream.size(); ++i)
        EXPECT_GE(stream[i].startMs - stream[i - 1].endMs, 500 - kLogSlackMs) << "request " << i;
}

TEST_F(NetworkCameraBed, AStopDuringARequestDeliversNothingAndSendsNothingMore)
{
    server.setText(QStringLiteral("/config"), R"({"Stream":{"0":{"resolution":{"value":"64x48@2"}}}})");
    // The answer is held back for 1.5 s, which leaves time to stop the stream while its request is
    // still open.
    server.setStall(QStringLiteral("/streamJpg/0"), 1.5);
    VisionDevice *device = kfCamera();
    ASSERT_NE(startAndWait(device), nullptr);
    int frames = 0;
    auto streamer = device->Stream(0, 0, -1, 0.0f, [&](VisionFrame) { ++frames; }, nullptr);
    HTTPVisionWorker *worker = workerOf(device);
    // A reply that is not null shows that the request is under way. Stopping earlier would test a
    // stream that had not asked for anything yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->reply != nullptr; }, kWaitMs));
    // From here the path has a real picture to give, so a further request would be answered with a
    // frame and be noticed.
    server.setFile(QStringLiteral("/streamJpg/0"), frame);
    streamer->Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->mode == -1; }, kWaitMs));
    EXPECT_EQ(worker->reply, nullptr);
    EXPECT_TRUE(worker->queue.isEmpty());
    // Longer than the stall and one pace together (1500 + 500 ms), so a late answer or a follow-up
    // request would have shown by now.
    QTest::qWait(2500);
    EXPECT_EQ(frames, 0);
    int streamRequests = 0;
    for (const auto &r : server.log())
        streamRequests += r.path == QStringLiteral("/streamJpg/0");
    EXPECT_EQ(streamRequests, 1);
}

TEST_F(NetworkCameraBed, ACameraDownAtItsFirstStartRunsWithoutModesAndStreamsWhenBack)
{
    // The port is kept because the device holds the address it was created with; the server must
    // return on the same one to be found.
    const quint16 port = server.port();
    server.stop();
    VisionDevice *device = kfCamera();
    QSignalSpy failed(device->worker, &VisionWorker::openFailed);
    ModeList *modes = startAndWait(device);
    ASSERT_NE(modes, nullptr) << "a camera that is off never started";
    EXPECT_TRUE(modes->modes.empty());
    EXPECT_EQ(device->state, VisionDevice::Running);
    // The start succeeds and the failure is told separately, through openFailed with the camera's
    // name. A caller that looks only at the start answer sees an empty mode list.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("KF IP Camera @ 127.0.0.1"));
    ASSERT_TRUE(stopAndWait(device));

    server.setText(QStringLiteral("/config"), R"({"Stream":{"0":{"resolution":{"value":"64x48@2"}}}})");
    server.setFile(QStringLiteral("/streamJpg/0"), frame);
    ASSERT_TRUE(server.start(port));
    // The second start reads the configuration afresh on the same device, so the camera recovers
    // without being created again.
    modes = startAndWait(device);
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->modes.size(), 1u);
    int frames = 0;
    auto streamer = device->Stream(0, 0, 2, 0.0f, [&](VisionFrame) { ++frames; }, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames == 2; }, kWaitMs));
    // Still 1, from the first start: the second one added no failure.
    EXPECT_EQ(failed.count(), 1);
}

TEST_F(NetworkCameraBed, ACameraThatNeverAnswersRunsWithoutModesAfterTheTimeOut)
{
    server.setStall(QStringLiteral("/config"), 60);
    VisionDevice *device = kfCamera();
    QSignalSpy failed(device->worker, &VisionWorker::openFailed);
    QElapsedTimer clock;
    clock.start();
    // This wait sets the upper limit and the elapsed check below the lower one. A later answer
    // would mean that the time-out did not end the request, an earlier one that the start gave up
    // without waiting for it.
    ModeList *modes = startAndWait(device, HTTPVisionWorker::kTransferTimeoutMs + 5000);
    ASSERT_NE(modes, nullptr);
    // Qt runs the transfer time-out on a coarse timer, which may fire up to 5% early.
    EXPECT_GE(clock.elapsed(), HTTPVisionWorker::kTransferTimeoutMs * 95 / 100 - 50);
    EXPECT_TRUE(modes->modes.empty());
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(stopAndWait(device)) << "the stop callback never ran";
}

// Linux reports ru_maxrss in KiB. It is a high-water mark that never falls, so the difference of
// two readings shows only growth beyond the earlier peak. That is why "big" is measured before
// "bigstream": a body read up to the cap first would raise the peak and hide a later, smaller one.
long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(NetworkCameraBed, AnOversizedBodyIsAbortedAndTheStreamGoesOn)
{
    server.setText(QStringLiteral("/config"), R"({"Stream":{"0":{"resolution":{"value":"64x48@2"}}}})");
    VisionDevice *device = kfCamera();
    ASSERT_NE(startAndWait(device), nullptr);
    HTTPVisionWorker *worker = workerOf(device);
    // An announced length is refused before the body is read; without one, the body is read
    // up to the cap, with the network layer holding no more than its read-ahead.
    for (const char *kind : {"big", "bigstream"}) {
        SCOPED_TRACE(kind);
        server.setKind(QStringLiteral("/streamJpg/0"), QString::fromLatin1(kind));
        // Created anew in each pass, so the "aborted" message of the first kind cannot satisfy the
        // wait for the second.
        LogCapture logs;
        const long before = peakRssKiB();
        int frames = 0;
        auto streamer = device->Stream(0, 0, -1, 0.0f, [&](VisionFrame) { ++frames; }, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return logs.contains(QStringLiteral("aborted")); }, 60000));
        EXPECT_LE(worker->buffer.size(), HTTPVisionWorker::kMaxBodyBytes);
        const long after = peakRssKiB();
        std::printf("%s: peak RSS before %ld KiB, after the oversized body %ld KiB (+%ld KiB)\n", kind, before,
                    after, after - before);
        // The limit is a quarter of the cap, converted to KiB; a cap of 64 MiB, for example, would
        // allow 16384 KiB. It applies only to the announced length, since the other kind may be
        // read up to the cap.
        if (std::strcmp(kind, "big") == 0)
            EXPECT_LT(after - before, HTTPVisionWorker::kMaxBodyBytes / 1024 / 4) << "the announced body was read";
        // The same streamer keeps running while the answer is swapped for a normal picture. A
        // frame arriving now proves that the worker went on to its next request after the abort.
        server.setFile(QStringLiteral("/streamJpg/0"), frame);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frames >= 1; }, kWaitMs)) << "the stream did not go on";
        streamer->Stop();
    }
}

// The device is never started. The signal is counted without running the event loop, so
// requestSettings has to emit before it returns.
TEST_F(NetworkCameraBed, SettingsAreEmptyAndIgnored)
{
    VisionDevice *device = kfCamera();
    HTTPVisionWorker *worker = workerOf(device);
    QSignalSpy settings(worker, &VisionWorker::cameraSettings);
    worker->requestSettings();
    ASSERT_EQ(settings.count(), 1);
    EXPECT_TRUE(settings.at(0).at(0).value<VisionCameraSettings>().isEmpty());
    worker->updateSettings({{QStringLiteral("zoom"), {{QStringLiteral("value"), 2}}}});
    EXPECT_EQ(worker->reply, nullptr);
    EXPECT_TRUE(worker->queue.isEmpty());
}

// The list is published three times: for the first add, for the explicit UpdateDeviceList, and
// when the hidden camera is added again. Adding the camera while it is shown publishes nothing.
TEST(HTTPVisionDeviceSource, KnownCamerasKeepTheirFirstNameAndHiddenOnesAreListed)
{
    HTTPVisionDeviceSource source;
    QSignalSpy lists(&source, &VisionDeviceSource::deviceList);
    source.CreateKFIPCamera(QStringLiteral("KFUDP:10.0.0.5"), QStringLiteral("KF IP Camera @ 10.0.0.5"),
                            QStringLiteral("http://10.0.0.5:8001"), 2.0f);
    source.CreateHTTPCamera(QStringLiteral("KFUDP:10.0.0.5"), QStringLiteral("Glowmark @ 10.0.0.5"),
                            QStringLiteral("http://10.0.0.5:8001/streamJpg/2"), QStringLiteral("JPG"), 2.0f);
    ASSERT_EQ(source.devices.size(), 1);
    EXPECT_EQ(source.devices[0]->name, QStringLiteral("KF IP Camera @ 10.0.0.5"));
    EXPECT_EQ(lists.count(), 1) << "a shown camera added again publishes nothing";
    workerOf(source.devices[0])->present = false;
    source.UpdateDeviceList();
    // A camera that is not present keeps its place in the names; hiding does not take it off the
    // list.
    EXPECT_EQ(source.names, QStringList{QStringLiteral("KF IP Camera @ 10.0.0.5")});
    source.CreateHTTPCamera(QStringLiteral("KFUDP:10.0.0.5"), QStringLiteral("Glowmark @ 10.0.0.5"),
                            QStringLiteral("http://10.0.0.5:8001/streamJpg/2"), QStringLiteral("JPG"), 2.0f);
    // Adding a known id again makes the camera present but ignores the new name and keeps the
    // first.
    EXPECT_TRUE(workerOf(source.devices[0])->present);
    EXPECT_EQ(source.devices[0]->name, QStringLiteral("KF IP Camera @ 10.0.0.5"));
    EXPECT_EQ(lists.count(), 3);
    EXPECT_EQ(source.typeName(), QStringLiteral("HTTP"));
}

// The camera appears only when both addresses are set and the local one belongs to this computer.
// When that stops being true it is marked as not present, but its device stays in the list.
TEST(HTTPVisionDeviceSource, TheFixedCameraStaysOffWithoutItsAddresses)
{
    HTTPVisionDeviceSource source;
    source.CheckFixedCamera();
    EXPECT_TRUE(source.devices.isEmpty());
    // The computer's loopback address stands in for the one the machine's network gives it.
    source.fixedLocalAddress = QStringLiteral("127.0.0.1");
    source.CheckFixedCamera();
    EXPECT_TRUE(source.devices.isEmpty()) << "one address alone shows the camera";
    source.fixedMachineAddress = QStringLiteral("192.0.2.7");
    source.CheckFixedCamera();
    ASSERT_EQ(source.devices.size(), 1);
    EXPECT_EQ(source.devices[0]->id, QStringLiteral("KFHTTP:wecreat"));
    EXPECT_EQ(source.devices[0]->name, QStringLiteral("WeCreat Camera"));
    source.fixedLocalAddress = QStringLiteral("192.0.2.200");
    source.CheckFixedCamera();
    EXPECT_FALSE(workerOf(source.devices[0])->present);
}

// The loopback interface is the one whose verdict is the same on any machine. The others depend on
// the host's network, and the test asserts nothing about them.
TEST(HTTPVisionDeviceSource, DiscoveryListensOnlyOnWiredMulticastInterfaces)
{
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            EXPECT_FALSE(HTTPVisionDeviceSource::qualifiesForDiscovery(iface)) << iface.name().toStdString();
        }
    }
}

TEST(HTTPVisionDeviceSource, AnnouncementsAddEachSenderOnceAndSkipEmptyDatagrams)
{
    HTTPVisionDeviceSource source;
    auto *listener = new QUdpSocket(&source);
    // Port 0 lets the system pick a free port, which localPort() then gives to the sender. The
    // socket is not connected to the source here, so the test calls ReadAnnouncements itself.
    ASSERT_TRUE(listener->bind(QHostAddress::LocalHost, 0));
    source.sockets.append(listener);
    QUdpSocket sender;
    const auto send = [&](const QByteArray &bytes) {
        sender.writeDatagram(bytes, QHostAddress::LocalHost, listener->localPort());
    };
    // An empty datagram still counts as pending, so the wait ends and the read really meets it.
    send(QByteArray());
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener->hasPendingDatagrams(); }, kWaitMs));
    source.ReadAnnouncements();
    EXPECT_TRUE(source.devices.isEmpty()) << "an empty datagram announced a camera";
    send("hello");
    send("again");
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener->hasPendingDatagrams(); }, kWaitMs));
    // The wait above ends with the first datagram. The pause gives the second time to arrive, so
    // that one read meets both and must still add a single camera.
    QTest::qWait(50);
    source.ReadAnnouncements();
    ASSERT_EQ(source.devices.size(), 1);
    // Id and name are built from the sender's address; the text of the datagram plays no part in
    // them.
    EXPECT_EQ(source.devices[0]->id, QStringLiteral("KFUDP:127.0.0.1"));
    EXPECT_EQ(source.devices[0]->name, QStringLiteral("KF IP Camera @ 127.0.0.1"));
    workerOf(source.devices[0])->present = false;
    send("later");
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener->hasPendingDatagrams(); }, kWaitMs));
    source.ReadAnnouncements();
    // An announcement differs here from CreateHTTPCamera, which makes a hidden camera present
    // again.
    EXPECT_FALSE(workerOf(source.devices[0])->present) << "a hidden camera came back by announcement";
}

} // namespace
