// The camera device against a scripted worker on a real thread: the start/stop state machine,
// subscriptions with skip, count and rate limits, frames given back only when released, the
// worker's two-frames-out rule, the source list and the diagnostics lines.
#include "core/MillisecondClock.h"
#include "support/LogCapture.h"
#include "vision/ScriptedWorker.h"
#include "vision/VisionDevice.h"
#include "vision/VisionDeviceSource.h"
#include "vision/VisionSourceList.h"
#include "vision/VisionStreamer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace {

using testsupport::LogCapture;
using testsupport::ScriptedWorker;

constexpr int kWaitMs = 10000;

// Time stands still until a test sets it. The monotonic and the wall time are separate values, so
// one can jump while the other runs on, and they are atomic so that another thread may read them
// meanwhile.
class ManualClock : public MillisecondClock
{
public:
    int64_t nowMs() const override { return now.load(); }
    int64_t secondsSinceEpoch() const override { return wallSeconds.load(); }
    std::atomic<int64_t> now{1000};
    std::atomic<int64_t> wallSeconds{1800000000};
};

// Enumerating only emits the signal, on the caller's thread, and leaves the device list as it is.
// The fixture can therefore add its device by hand and a test can enumerate as often as it likes.
class ScriptedSource : public VisionDeviceSource
{
public:
    QString typeName() const override { return QStringLiteral("Scripted"); }
    void enumerateDevices() override { emit deviceList(this, names, -1); }
};

// One camera: a scripted worker, its thread and its device inside a source of the list.
class DeviceBed : public ::testing::Test
{
protected:
    DeviceBed()
    {
        cameraThread.start();
        auto *source = new ScriptedSource;
        list.addSource(source);
        device = new VisionDevice(source, &clock);
        device->thread = &cameraThread;
        // A plain pointer: the worker stays owned by the fixture, which lets a test destroy it
        // while the device lives on.
        device->worker = worker.get();
        device->id = QStringLiteral("cam-1");
        device->name = QStringLiteral("Scripted camera");
        source->devices.append(device);
    }
    ~DeviceBed() override
    {
        // The list is cleared first, while the worker exists and its thread still handles queued
        // calls. The thread must then have ended before the members go, because destroying a
        // running QThread aborts the program.
        list.clear();
        cameraThread.quit();
        cameraThread.wait();
    }

    bool startDevice()
    {
        // With no callback to wait for, the state is polled instead. On a device that is already
        // running the condition holds at once, so a test may call this repeatedly.
        device->Start(nullptr);
        return QTest::qWaitFor([&] { return device->state == VisionDevice::Running; }, kWaitMs);
    }
    // Every callback answered and the machine at rest.
    bool settle()
    {
        return QTest::qWaitFor(
            [&] {
                // A device at rest passes at the first check, so the Start or Stop under test has
                // to be called before this. The two lists are checked as well, since a resting
                // state alone does not show that the callbacks have been answered.
                return device->pendingStart.empty() && device->pendingStop.empty() &&
                       (device->state == VisionDevice::Running || device->state == VisionDevice::Stopped);
            },
            kWaitMs);
    }

    ManualClock clock;
    QThread cameraThread;
    std::unique_ptr<ScriptedWorker> worker = std::make_unique<ScriptedWorker>();
    VisionSourceList list;
    VisionDevice *device = nullptr; // owned by its source
};

TEST_F(DeviceBed, StateMachineAnswersEveryStartAndStopInTurn)
{
    enum Op { HoldStart, ReleaseStart, Start, Stop, Settle };
    struct Step
    {
        Op op;
        const char *label = "";
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        QStringList answers; // each callback with the state it saw
        QStringList workerCalls;
    };
    // States are printed as their numbers: 3 while running, 0 when stopped. In the first case b
    // arrives while the start is held. After the release a is still answered in 3, although a stop
    // is waiting, and only then does the device go down and answer b in 0.
    const Case cases[] = {
        {"stop while starting waits for started, the full stop and finished",
         {{HoldStart}, {Start, "a"}, {Stop, "b"}, {ReleaseStart}, {Settle}},
         {"a started in 3", "b stopped in 0"},
         {"start", "stop"}},
        {"start while stopping waits for finished and a fresh start",
         {{Start, "a"}, {Settle}, {Stop, "b"}, {Start, "c"}, {Settle}},
         {"a started in 3", "b stopped in 0", "c started in 3"},
         {"start", "stop", "start"}},
        {"starts while starting share one worker start",
         {{HoldStart}, {Start, "a"}, {Start, "b"}, {ReleaseStart}, {Settle}},
         {"a started in 3", "b started in 3"},
         {"start"}},
        {"stop when stopped and start when running answer at once",
         {{Stop, "a"}, {Start, "b"}, {Settle}, {Start, "c"}},
         {"a stopped in 0", "b started in 3", "c started in 3"},
         {"start"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new worker, thread and device, so neither the log nor the state carries
        // over. The device is declared last and so destroyed first, while the worker and the
        // thread object it points to still exist.
        auto bedWorker = std::make_unique<ScriptedWorker>();
        QThread thread;
        thread.start();
        VisionDevice machine(nullptr, &clock);
        machine.thread = &thread;
        machine.worker = bedWorker.get();
        QStringList answers;
        for (const Step &step : c.steps) {
            const QString label = QString::fromLatin1(step.label);
            switch (step.op) {
            case HoldStart:
                bedWorker->holdStart(true);
                break;
            case ReleaseStart:
                // Nothing is answered while the worker has not started.
                EXPECT_TRUE(bedWorker->sync());
                // The sync has shown that start already ran on the worker, so the empty list is
                // due to the held answer and not to a slow thread.
                EXPECT_TRUE(answers.isEmpty()) << answers.join(", ").toStdString();
                EXPECT_EQ(machine.state, VisionDevice::Starting);
                bedWorker->releaseStart();
                break;
            case Start:
                // The label is captured by value because the callback may run in a later step,
                // when this step's string is gone.
                machine.Start([&answers, &machine, label](ModeList *modes) {
                    EXPECT_NE(modes, nullptr);
                    answers.append(QStringLiteral("%1 started in %2").arg(label).arg(machine.state));
                });
                break;
            case Stop:
                machine.Stop([&answers, &machine, label] {
                    answers.append(QStringLiteral("%1 stopped in %2").arg(label).arg(machine.state));
                });
                break;
            case Settle:
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        return machine.pendingStart.empty() && machine.pendingStop.empty() &&
                               (machine.state == VisionDevice::Running || machine.state == VisionDevice::Stopped);
                    },
                    kWaitMs));
                break;
            }
        }
        // Lets the calls still queued to the worker run before its log is compared.
        ASSERT_TRUE(bedWorker->sync());
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(bedWorker->slotNames(), c.workerCalls);
        for (const ScriptedWorker::Call &call : bedWorker->calls())
            EXPECT_EQ(call.thread, &thread) << call.slot.toStdString();
        // The thread object dies at the end of this pass and must have finished by then.
        thread.quit();
        thread.wait();
    }
}

TEST_F(DeviceBed, ModesRunWhileSubscribedAndCountsEndStreams)
{
    ASSERT_TRUE(startDevice());
    // Two streams on one mode: one startMode, and stopMode only when the second goes.
    auto first = device->Stream(0, 0, 0, 0, nullptr, nullptr);
    // A stream on a mode that already has one adds no second startMode, as the unchanged log below
    // shows.
    auto second = device->Stream(0, 0, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(worker->sync());
    EXPECT_EQ(worker->slotNames(), (QStringList{"start", "startMode 0"}));
    first->Stop();
    ASSERT_TRUE(worker->sync());
    EXPECT_EQ(worker->slotNames(), (QStringList{"start", "startMode 0"}));
    second->Stop();
    ASSERT_TRUE(worker->sync());
    EXPECT_EQ(worker->slotNames(), (QStringList{"start", "startMode 0", "stopMode 0"}));

    // Skip 2, take 1: the third frame only; stopMode is queued before onStopped runs.
    LogCapture log;
    QList<int> got;
    int stops = 0;
    // The numbers are the mode, the frames to skip, the frames to take and the fps limit, where 0
    // means no limit. Stream takes mode 1 although the worker's table lists only mode 0; the
    // lookup by index is StreamMode's.
    auto counted = device->Stream(
        1, 2, 1, 0, [&](VisionFrame frame) { got.append(ScriptedWorker::frameNumber(frame.data->ref)); },
        [&] {
            ++stops;
            qDebug("onStopped ran");
        });
    // The worker raises its frame number and its offered count together, so the next frame is
    // offered() + 1. Nothing was offered before, so this is 1: frames 1 and 2 are skipped, 3 is
    // delivered and ends the stream, and 4 shows that nothing follows.
    const int firstFrame = worker->offered() + 1;
    for (int n = 1; n <= 4; ++n) { // one at a time, so that the worker never drops one
        worker->produce(1, 1);
        // Skipped frames are given back too, so the accepted list grows by one per pass whether or
        // not the stream got the frame.
        ASSERT_TRUE(QTest::qWaitFor([&] { return worker->acceptedFrames().size() == n; }, kWaitMs));
    }
    EXPECT_EQ(got, QList<int>{firstFrame + 2});
    EXPECT_EQ(stops, 1);
    const QStringList lines = log.messages();
    const qsizetype stopLine = lines.indexOf(QStringLiteral("VISION: stream stop"));
    // indexOf gives -1 for a missing line, which would pass the comparison below, so the line must
    // be found first.
    ASSERT_GE(stopLine, 0) << lines.join(" | ").toStdString();
    EXPECT_LT(stopLine, lines.indexOf(QStringLiteral("onStopped ran")));
    // The count has already ended this stream, so stopping it again must neither call onStopped
    // nor send another stopMode.
    counted->Stop();
    EXPECT_EQ(stops, 1);
    ASSERT_TRUE(worker->sync());
    EXPECT_EQ(worker->slotNames().count(QStringLiteral("stopMode 1")), 1);
    EXPECT_TRUE(device->streams.empty());
}

TEST_F(DeviceBed, StopsInsideOnFrameLeaveTheOtherDeliveriesOfThatFrame)
{
    struct Case
    {
        const char *name;
        bool stopOthers; // the first subscriber stops every stream, else only itself
        QStringList delivered;
    };
    // In the first case frame one reaches a, b and c, then a is gone and frame two reaches b and
    // c, five entries in all. In the second, frame two finds no stream left.
    const Case cases[] = {
        {"one stops itself", false, {"a", "b", "c", "b", "c"}},
        {"all stop themselves", true, {"a", "b", "c"}},
    };
    ASSERT_TRUE(startDevice());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList delivered;
        std::shared_ptr<VisionStreamer> streams[3];
        const char *names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            // The lambda holds the array by reference because its own element is filled only when
            // Stream returns. The index is copied, since the loop changes it.
            streams[i] = device->Stream(
                0, 0, 0, 0,
                [&, i, stopOthers = c.stopOthers](VisionFrame) {
                    delivered.append(QString::fromLatin1(names[i]));
                    // Each subscriber stops its own stream here: only a does so when the flag is
                    // false, all three when it is true.
                    if (i == 0 || stopOthers)
                        streams[i]->Stop();
                },
                nullptr);
        }
        worker->produce(0, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 3; }, kWaitMs));
        worker->produce(0, 1);
        // The second frame may reach nobody, so there is no count to wait for. The first sync
        // covers the offer and its delivery, the second whatever that delivery posted to the
        // worker.
        ASSERT_TRUE(worker->sync());
        ASSERT_TRUE(worker->sync());
        EXPECT_EQ(delivered, c.delivered);
        for (auto &streamer : streams)
            streamer->Stop();
        EXPECT_TRUE(device->streams.empty());
    }
}

TEST_F(DeviceBed, StreamsOnAStoppedDeviceEndAtOnceAndBadModesAreInert)
{
    bool stoppedBeforeReturn = false;
    int frames = 0;
    int stops = 0;
    auto streamer = device->Stream(0, 0, 0, 0, [&](VisionFrame) { ++frames; }, [&] { ++stops; });
    // Read straight after Stream with no event processed, so onStopped must have run inside the
    // call.
    stoppedBeforeReturn = stops == 1;
    EXPECT_TRUE(stoppedBeforeReturn);
    streamer->Stop();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(device->streams.empty());

    ASSERT_TRUE(startDevice());
    worker->produce(0, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->acceptedFrames().size() == 2; }, kWaitMs));
    EXPECT_EQ(frames, 0);
    // With no stream left the frames still come back to the worker, which would otherwise run out
    // of room after two. No startMode appears, because the stream on the stopped device never
    // switched its mode on.
    EXPECT_EQ(worker->slotNames(), QStringList({"start", "accepted", "accepted"}));

    // The list holds one mode, so -1 and 1 lie just outside it on either side. The inert stream
    // calls neither callback, not even onStopped.
    for (int bad : {-1, 1}) {
        SCOPED_TRACE(bad);
        bool called = false;
        auto inert = device->StreamMode(bad, 30.0f, 0, 0, 0, [&](VisionFrame) { called = true; }, [&] { called = true; });
        EXPECT_EQ(inert->mode, -1);
        inert->Stop();
        EXPECT_FALSE(called);
    }
    // The table gives mode 0 a rate of 30, and asking with 29 still finds it by its index.
    auto byIndex = device->StreamMode(0, 29.0f, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(byIndex->mode, 0);
    byIndex->Stop();

    // Restarting: until the worker has refilled its modes, a mode by index is inert.
    device->Stop(nullptr);
    ASSERT_TRUE(settle());
    // Set while the worker is stopped, so that the next start reads it and the device stays in
    // Starting for the lookup below.
    worker->holdStart(true);
    device->Start(nullptr);
    EXPECT_EQ(device->state, VisionDevice::Starting);
    auto whileStarting = device->StreamMode(0, 29.0f, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(whileStarting->mode, -1);
    whileStarting->Stop();
    worker->releaseStart();
    ASSERT_TRUE(settle());
    // The same call as during the held start; only the completed start makes the index valid
    // again.
    auto afterRestart = device->StreamMode(0, 29.0f, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(afterRestart->mode, 0);
    afterRestart->Stop();
}

TEST_F(DeviceBed, RateLimitsRunOnTheMonotonicClock)
{
    struct Interval
    {
        float fps;
        int64_t ms;
    };
    // The interval is 1000 / fps with the fraction cut off: 2.5 gives 400 and 3 gives 333. The
    // rows of 0.1 and below expect 0, which means no limit.
    for (const Interval &row : {Interval{2.5f, 400}, Interval{3.0f, 333}, Interval{0.1f, 0}, Interval{0.05f, 0},
                                Interval{0.0f, 0}}) {
        SCOPED_TRACE(row.fps);
        ASSERT_TRUE(startDevice());
        auto streamer = device->Stream(0, 0, 0, row.fps, nullptr, nullptr);
        EXPECT_EQ(streamer->minIntervalMs, row.ms);
        streamer->Stop();
    }

    // Frames every 100 ms to a 2.5 fps stream; the wall clock set back an hour (a time-server
    // correction) after the second frame changes nothing.
    struct Case
    {
        const char *name;
        int64_t wallStepSeconds;
    };
    for (const Case &c : {Case{"steady wall clock", 0}, Case{"wall clock set back an hour", -3600}}) {
        SCOPED_TRACE(c.name);
        // Both cases start from the same monotonic time, so they must deliver the same frames.
        clock.now = 50000;
        QList<int> got;
        auto streamer = device->Stream(
            0, 0, 0, 2.5f, [&](VisionFrame frame) { got.append(ScriptedWorker::frameNumber(frame.data->ref)); },
            nullptr);
        // Frame 1 comes at 50100 and is delivered, which makes the next one due at 50500. Frame 5
        // arrives exactly then and is passed over, so frame 6 at 50600 is taken. The same step of
        // five leads to 11 and 16.
        for (int n = 1; n <= 16; ++n) {
            clock.now = 50000 + 100 * n;
            if (n == 2)
                clock.wallSeconds += c.wallStepSeconds;
            auto data = std::make_shared<VisionFrameData>();
            data->ref = reinterpret_cast<void *>(quintptr(n));
            // Called directly, so the worker's limit on frames in flight plays no part and each
            // frame is judged at the clock value just set.
            device->workerFrameReady(0, VisionFrame(data));
        }
        // Due at 400 ms after each delivery, and a frame exactly then is not late enough.
        EXPECT_EQ(got, (QList<int>{1, 6, 11, 16}));
        streamer->Stop();
    }
}

TEST_F(DeviceBed, FramesGoBackOnlyWhenTheirLastCopyGoes)
{
    ASSERT_TRUE(startDevice());
    LogCapture log;
    std::vector<VisionFrame> held;
    auto holder = device->Stream(0, 0, 0, 0, [&](VisionFrame frame) { held.push_back(frame); }, nullptr);
    // Keeps no copy, so its return must not give a frame back while the other stream still holds
    // one.
    auto glancer = device->Stream(0, 0, 0, 0, [](VisionFrame) {}, nullptr);

    // A slow subscriber: the worker never has more than two out and drops the rest itself.
    worker->produce(0, 10);
    ASSERT_TRUE(worker->sync());
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 2; }, kWaitMs));
    ASSERT_TRUE(worker->sync());
    EXPECT_EQ(held.size(), 2u);
    EXPECT_EQ(worker->offered(), 10);
    // Frames 1 and 2 are held by the subscriber, so the other eight of the ten find no room.
    EXPECT_EQ(worker->dropped(), 8);
    EXPECT_EQ(worker->mostInFlight(), 2);
    EXPECT_TRUE(worker->acceptedFrames().isEmpty());

    // The first copy let go gives its frame back; a second release accepts nothing.
    VisionFrame second = held[1];
    // Frame 1 loses its last copy here and goes back alone.
    held.erase(held.begin());
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->acceptedFrames() == QList<int>{1}; }, kWaitMs));
    // Frame 2 leaves the list, but the local copy still shares its data, so the accepted list must
    // stay at 1.
    held.clear();
    ASSERT_TRUE(worker->sync());
    EXPECT_EQ(worker->acceptedFrames(), QList<int>{1});
    // Gives frame 2 back by hand while a copy is alive. Dropping that copy on the next line
    // releases it again, and this second release must only be logged.
    second.data->onRelease(second.data.get());
    second = VisionFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->acceptedFrames() == (QList<int>{1, 2}); }, kWaitMs));
    EXPECT_TRUE(log.contains(QStringLiteral("  workerFrameReady accept_fn: already accepted")));
    // Gives a wrongly repeated accepted call the chance to run before the list is read again. A
    // double return would also show in the in-flight count.
    ASSERT_TRUE(worker->sync());
    EXPECT_EQ(worker->acceptedFrames(), (QList<int>{1, 2}));
    EXPECT_EQ(worker->framesInFlight.load(), 0);

    // With room again the worker delivers again.
    worker->produce(0, 1);
    // This is frame 11, as dropped frames use up numbers too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 1; }, kWaitMs));
    held.clear();
    holder->Stop();
    glancer->Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->framesInFlight.load() == 0; }, kWaitMs));
}

TEST_F(DeviceBed, AFrameHeldPastItsWorkerIsLetGoWithoutIt)
{
    // The camera library closes while a preview frame is still queued: the worker goes first,
    // and the last copy of the frame must not call it.
    ASSERT_TRUE(startDevice());
    std::vector<VisionFrame> held;
    auto holder = device->Stream(0, 0, 0, 0, [&](VisionFrame frame) { held.push_back(frame); }, nullptr);
    worker->produce(0, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 1; }, kWaitMs));
    holder->Stop();
    device->Stop(nullptr);
    ASSERT_TRUE(settle());
    // The thread is joined before the worker is destroyed, so no slot can be running in it at that
    // moment.
    cameraThread.quit();
    ASSERT_TRUE(cameraThread.wait(kWaitMs));
    // Cleared before the worker goes, so the device is not left with a pointer to a destroyed
    // object.
    device->worker = nullptr;
    worker.reset();
    // Drops the last copy, which runs the frame's release with no worker to return it to.
    held.clear();
    // Runs what the release may have posted to this thread while the test can still fail because
    // of it.
    QCoreApplication::processEvents();
}

TEST_F(DeviceBed, SettingsCallbacksAnswerTheNextSettingsOnce)
{
    ASSERT_TRUE(startDevice());
    QList<QVariant> seen;
    for (int i = 0; i < 2; ++i)
        device->settingsCallbacks.push_back(
            [&](VisionCameraSettings settings) { seen.append(settings.value("exposure").value("value")); });
    QMetaObject::invokeMethod(worker.get(), "requestSettings", Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, kWaitMs));
    // Both callbacks were served by one answer and removed, so the second request below finds none
    // and the list of values stays at two.
    EXPECT_TRUE(device->settingsCallbacks.empty());
    QMetaObject::invokeMethod(worker.get(), "requestSettings", Qt::QueuedConnection);
    ASSERT_TRUE(worker->sync());
    EXPECT_EQ(seen, (QList<QVariant>{10, 10}));
}

TEST_F(DeviceBed, SourceListFindsDevicesAndDebouncesChanges)
{
    // The fixture added its source before this spy existed. The signal is still caught because the
    // list sends it later, from the event loop.
    QSignalSpy changes(&list, &VisionSourceList::deviceChange);
    ASSERT_TRUE(changes.wait(kWaitMs)); // the one of addSource
    auto *source = static_cast<ScriptedSource *>(list.sources.first());
    for (int i = 0; i < 3; ++i)
        source->enumerateDevices();
    ASSERT_TRUE(changes.wait(kWaitMs));
    // The spy keeps counting across waits: one change for the added source and one for the three
    // enumerations together.
    EXPECT_EQ(changes.count(), 2);

    struct Case
    {
        const char *id;
        bool retry;
        bool found;
    };
    // With retry the lookup also ignores case, so "CAM-1" is found only then. "cam-2" shows that a
    // retry does not settle for some other device.
    for (const Case &c : {Case{"cam-1", false, true}, Case{"CAM-1", false, false}, Case{"CAM-1", true, true},
                          Case{"cam-2", true, false}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(list.FindDeviceId(QString::fromLatin1(c.id), c.retry), c.found ? device : nullptr);
    }
    EXPECT_EQ(source->deviceById(QStringLiteral("cam-1")), device);
    // The source's own lookup compares exactly and has no retry.
    EXPECT_EQ(source->deviceById(QStringLiteral("CAM-1")), nullptr);
}

TEST_F(DeviceBed, DiagnosticsListBusyDevicesOnly)
{
    {
        LogCapture log;
        VisionSourceList empty;
        empty.logDiagnostics();
        EXPECT_EQ(log.messages(), (QStringList{"Camera Diagnostics:", "  no camera devices"}));
    }
    {
        LogCapture log;
        list.logDiagnostics(); // an idle device prints no line
        // The "no camera devices" line is missing as well, since the list does hold a device.
        EXPECT_EQ(log.messages(), QStringList{"Camera Diagnostics:"});
    }
    // The held start keeps its callback pending, so there is something to count. The worker can
    // deliver frames all the same, because produce does not wait for started.
    worker->holdStart(true);
    device->Start([](ModeList *) {});
    std::vector<VisionFrame> held;
    auto first = device->Stream(0, 0, 0, 0, [&](VisionFrame frame) { held.push_back(frame); }, nullptr);
    auto second = device->Stream(0, 0, 0, 0, nullptr, nullptr);
    worker->produce(0, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 1; }, kWaitMs));
    {
        LogCapture log;
        list.logDiagnostics();
        // One frame is still held (cart:1), one start callback is waiting (starts:1), and mode 0
        // has two streams (0(2)).
        EXPECT_EQ(log.messages(), (QStringList{"Camera Diagnostics:", "  cam-1 on cart:1 starts:1 listen: 0(2)"}));
    }
    // Changes three parts of the line: the worker is reported as off, the frame has gone back, and
    // a stop now waits behind the start that is still held.
    worker->present = false;
    held.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->framesInFlight.load() == 0; }, kWaitMs));
    device->Stop([] {});
    {
        LogCapture log;
        list.logDiagnostics();
        EXPECT_EQ(log.messages(), (QStringList{"Camera Diagnostics:", "  cam-1 off cart:0 starts:1 stops:1 listen: 0(2)"}));
    }
    // Lets the held start be answered first and the waiting stop after it.
    worker->releaseStart();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(device->streams.empty()); // the full stop ended both streams
}

} // namespace
