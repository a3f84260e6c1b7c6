// The runtime source's worker and camera list on the scripted test camera: the worker's
// operations by state, frames in flight, the mode list, open failures and the reconciliation.

#include "platform/RTVisionAPI.h"
#include "vision/RTPixelDecode.h"
#include "vision/RTVisionDeviceSource.h"
#include "vision/RTVisionWorker.h"
#include "vision/VisionDevice.h"
#include "vision/VisionMetaTypes.h"

#include "support/LogCapture.h"
#include "support/ScriptedCaptureBackend.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using W = RTVisionWorker;

// Shared setup for both groups of tests. The three cameras offer the same two formats and differ
// in how an open ends: cam-a works, cam-r refuses the open, cam-f fails at the start.
class RTWorkerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerVisionMetaTypes();
        ScriptedCaptureBackend::Camera cam;
        cam.id = "cam-a";
        cam.name = "Front";
        cam.formats = {{"YUY2", QSize(640, 480), 30, 1}, {"NV12", QSize(1280, 720), 30, 1}};
        backend.addCamera(cam);
        // Copying the working camera keeps the formats identical, so a failure in a test comes
        // from the one flag set below and not from a difference in modes.
        ScriptedCaptureBackend::Camera refusing = cam;
        refusing.id = "cam-r";
        refusing.name = "Refuses";
        refusing.refuseOpen = true;
        backend.addCamera(refusing);
        ScriptedCaptureBackend::Camera failing = cam;
        failing.id = "cam-f";
        failing.name = "Fails";
        failing.failStart = true;
        backend.addCamera(failing);
    }

    // A YUY2 frame of 4x2 whose buffer counts its releases.
    RTCaptureBackend::ArrivedFrame frame()
    {
        // YUY2 takes two bytes a pixel, so a 4x2 frame is 8 bytes a row and 16 in all, exactly the
        // size of pixels. Changing the size means changing the array and the plane together.
        RTCaptureBackend::ArrivedFrame f;
        f.size = QSize(4, 2);
        f.subtype = "YUY2";
        // Points into the fixture's own array, which keepAlive does not own, so a frame must not
        // be read after the fixture is gone.
        f.bytes = pixels;
        f.capacity = sizeof(pixels);
        f.planes = {{0, 4, 2, 8}};
        auto counter = released;
        // A shared_ptr built from null with a deleter still runs that deleter when its last copy
        // goes. Each frame therefore adds one to the count once, however often it was copied, and
        // the captured counter stays valid even if a frame outlives the fixture.
        f.keepAlive = std::shared_ptr<void>(nullptr, [counter](void *) { ++*counter; });
        return f;
    }

    // Must stay declared before scope, which holds its address: members are destroyed in reverse
    // order, so the scope ends while the backend still exists.
    ScriptedCaptureBackend backend;
    ScopedCaptureBackend scope{&backend};
    uchar pixels[16] = {};
    std::shared_ptr<int> released = std::make_shared<int>(0);
};

// Puts a new worker into each state, runs one operation and checks the log, the next state, the
// finished signals and the number of open streams.
TEST_F(RTWorkerFixture, OperationsByState)
{
    struct Case
    {
        const char *name;
        int state;     // set before the operation; Starting and Running have a stream on mode 0
        std::function<void(W &)> operation;
        // Null also asserts something: no line may contain "VISION_WINRT: st", the shared start of
        // the starting, stopped and stopping lines.
        const char *log; // a line the operation logs, or null for none
        int next;
        int finishedCount;
        int streams;
    };
    // The rules the rows fix: a start is accepted from Idle alone, and a stopMode for a mode other
    // than the running one is ignored. A stop from Idle or Running emits finished at once and ends
    // in Idle, while from Stopping it moves to Finishing without the signal.
    const Case cases[] = {
        {"Idle startMode", W::Idle, [](W &w) { w.startMode(0); }, "VISION_WINRT: starting camera stream 0", W::Running, 0, 1},
        {"Stopping startMode", W::Stopping, [](W &w) { w.startMode(0); }, "starting camera stream 0  - already stopping", W::Stopping, 0, 0},
        {"Starting startMode", W::Starting, [](W &w) { w.startMode(1); }, "starting camera stream 1  - already started", W::Starting, 0, 1},
        {"Running startMode", W::Running, [](W &w) { w.startMode(1); }, "starting camera stream 1  - already started", W::Running, 0, 1},
        {"Finishing startMode", W::Finishing, [](W &w) { w.startMode(0); }, "starting camera stream 0  - already finishing", W::Finishing, 0, 0},
        {"Idle stopMode", W::Idle, [](W &w) { w.stopMode(0); }, nullptr, W::Idle, 0, 0},
        {"Running stopMode other", W::Running, [](W &w) { w.stopMode(1); }, nullptr, W::Running, 0, 1},
        {"Running stopMode", W::Running, [](W &w) { w.stopMode(0); }, "VISION_WINRT: stopped camera stream 0", W::Idle, 0, 0},
        {"Starting stopMode", W::Starting, [](W &w) { w.stopMode(0); }, "VISION_WINRT: stopped camera stream 0", W::Idle, 0, 0},
        {"Stopping stopMode", W::Stopping, [](W &w) { w.stopMode(-1); }, nullptr, W::Stopping, 0, 0},
        {"Idle stop", W::Idle, [](W &w) { w.stop(); }, "VISION_WINRT: stopping camera device", W::Idle, 1, 0},
        {"Stopping stop", W::Stopping, [](W &w) { w.stop(); }, "VISION_WINRT: stopping camera device", W::Finishing, 0, 0},
        {"Running stop", W::Running, [](W &w) { w.stop(); }, "VISION_WINRT: finished camera stream 0", W::Idle, 1, 0},
        {"Finishing stop", W::Finishing, [](W &w) { w.stop(); }, "VISION_WINRT: stopping camera device", W::Finishing, 0, 0},
        {"Idle stopStream finish", W::Idle, [](W &w) { w.stopStream(true); }, nullptr, W::Idle, 1, 0},
        {"Idle stopStream", W::Idle, [](W &w) { w.stopStream(); }, nullptr, W::Idle, 0, 0},
        {"Running stopStream", W::Running, [](W &w) { w.stopStream(); }, "VISION_WINRT: stopped camera stream 0", W::Idle, 0, 0},
        {"Stopping stopStream finish", W::Stopping, [](W &w) { w.stopStream(true); }, nullptr, W::Finishing, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        W worker({{"id", "cam-a"}, {"name", "Front"}});
        // Writing the state alone would leave no stream open. Starting and Running therefore go
        // through a real startMode, so that "Starting stopMode", for example, can show the stream
        // count falling from 1 to 0.
        if (c.state == W::Starting || c.state == W::Running) {
            worker.startMode(0);
            ASSERT_EQ(worker.state, W::Running);
        }
        worker.state = c.state;
        // The spy and the log capture are attached after the setup, so the signals and lines of
        // the preparing startMode are not counted for the operation.
        QSignalSpy finished(&worker, &VisionWorker::finished);
        testsupport::LogCapture log;
        c.operation(worker);
        if (c.log)
            EXPECT_TRUE(log.contains(c.log)) << log.messages().join("\n").toStdString();
        else
            EXPECT_TRUE(log.messages().filter("VISION_WINRT: st").isEmpty()) << log.messages().join("\n").toStdString();
        EXPECT_EQ(worker.state, c.next);
        EXPECT_EQ(finished.count(), c.finishedCount);
        EXPECT_EQ(RTVisionAPI::RT_streamCount(), c.streams);
        // Some rows end with stream 0 still open, and others in Stopping or Finishing. Forcing
        // Running makes stopStream close what is left, as the "Running stopStream" row shows, so
        // the next row starts from a count of 0.
        worker.state = W::Running;
        worker.stopStream();
        EXPECT_EQ(RTVisionAPI::RT_streamCount(), 0);
    }
}

TEST_F(RTWorkerFixture, TwoFramesInFlightAndTheThirdReleased)
{
    W worker({{"id", "cam-a"}, {"name", "Front"}});
    QList<VisionFrame> frames;
    // Keeps the frames without accepting them, so each one goes on holding its place in flight
    // until the test calls accepted.
    QObject::connect(&worker, &VisionWorker::frameReady, [&] {
        int mode = -1;
        VisionFrame f;
        ASSERT_TRUE(worker.takeFrame(mode, f));
        EXPECT_EQ(mode, 1);
        frames.append(f);
    });
    worker.startMode(1);
    // Changes the state but leaves the stream open, so the backend still delivers and it is the
    // worker that has to turn the frame away.
    worker.state = W::Idle;
    backend.deliver("cam-a", frame());
    QCoreApplication::processEvents();
    EXPECT_EQ(frames.size(), 0);
    EXPECT_EQ(*released, 1) << "a frame while not streaming goes back at once";
    worker.state = W::Running;

    // The release count stands at 1 from the frame above. Of these three, two are kept and one is
    // returned, which makes it 2.
    for (int i = 0; i < 3; ++i)
        backend.deliver("cam-a", frame());
    QCoreApplication::processEvents();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(*released, 2) << "the third frame goes back at once";
    EXPECT_EQ(worker.framesInFlight.load(), 2);

    // The frame decodes through its code, bound to its planes.
    EXPECT_EQ(frames[0].data->getImage().size(), QSize(4, 2));
    // A row is 8 bytes but 4 pixels, so a width of 4 shows that the decoded matrix counts pixels.
    EXPECT_EQ(frames[0].data->getMat().cols, 4);

    // The buffer is released here although the list still holds frames[0]: accepting a frame
    // returns its buffer, not the end of the last VisionFrame copy. The image must be read before
    // this call.
    worker.accepted(frames[0].data->ref);
    EXPECT_EQ(*released, 3);
    backend.deliver("cam-a", frame());
    QCoreApplication::processEvents();
    EXPECT_EQ(frames.size(), 3) << "after one accepted the next frame is delivered";
    worker.accepted(frames[1].data->ref);
    worker.accepted(frames[2].data->ref);
    // A null reference must not be counted as a frame: the count ends at 0, not at -1.
    worker.accepted(nullptr);
    EXPECT_EQ(worker.framesInFlight.load(), 0);
    worker.stop();
}

// Frames arrive from a capture thread; the callback only posts (run under TSan as well).
TEST_F(RTWorkerFixture, FramesFromACaptureThreadArriveQueued)
{
    constexpr int kFrames = 500;
    W worker({{"id", "cam-a"}, {"name", "Front"}});
    int delivered = 0;
    QObject::connect(&worker, &VisionWorker::frameReady, [&] {
        int mode = -1;
        VisionFrame f;
        ASSERT_TRUE(worker.takeFrame(mode, f));
        ++delivered;
        // Accepting inside the handler frees the place at once, so a later frame can be taken.
        worker.accepted(f.data->ref);
    });
    worker.startMode(0);
    std::thread capture([&] {
        for (int i = 0; i < kFrames; ++i)
            backend.deliver("cam-a", frame());
    });
    // The main thread runs no events while it waits here, so what the capture thread posted is
    // handled afterwards, in the loop that qWaitFor runs.
    capture.join();
    // Each of the 500 buffers must come back exactly once, whether its frame was taken and
    // accepted or turned away. How many are taken depends on the limit in flight, so the next
    // check asks for more than 0 and no exact number.
    EXPECT_TRUE(QTest::qWaitFor([&] { return *released == kFrames; }, 10000));
    EXPECT_GT(delivered, 0);
    EXPECT_EQ(worker.framesInFlight.load(), 0);
    worker.stop();
}

// The worker is destroyed without a stop, so its destructor alone has to close the stream and end
// the delivery.
TEST_F(RTWorkerFixture, AWorkerGoneWithItsStreamOpenClosesIt)
{
    {
        W worker({{"id", "cam-a"}, {"name", "Front"}});
        worker.startMode(0);
        ASSERT_EQ(RTVisionAPI::RT_streamCount(), 1);
    }
    EXPECT_EQ(RTVisionAPI::RT_streamCount(), 0);
    EXPECT_FALSE(backend.deliver("cam-a", frame())) << "no frame reaches the worker that is gone";
}

TEST_F(RTWorkerFixture, ModesSortedByAreaSettingsOnlyWithAStream)
{
    W worker({{"id", "cam-a"}, {"name", "Front"}});
    QSignalSpy started(&worker, &VisionWorker::started);
    QSignalSpy settings(&worker, &VisionWorker::cameraSettings);
    worker.start();
    ASSERT_EQ(started.count(), 1);
    ASSERT_EQ(worker.modes.modes.size(), 2u);
    // The fixture lists 640x480 first. Sorting puts the larger area in front, 921600 pixels
    // against 307200, so mode 0 is the 1280x720 one and an index counts in the sorted list, not
    // the camera's.
    EXPECT_EQ(worker.modes.modes[0]->size, QSize(1280, 720));
    EXPECT_EQ(worker.modes.modes[1]->size, QSize(640, 480));

    worker.emit_modes({});
    EXPECT_EQ(started.count(), 2) << "an empty list is announced too";
    EXPECT_TRUE(worker.modes.modes.empty());

    // Without a stream the request is dropped, not kept for later: after startMode, a second
    // request brings the count to 1, not 2.
    worker.requestSettings();
    EXPECT_EQ(settings.count(), 0);
    worker.startMode(0);
    worker.requestSettings();
    EXPECT_EQ(settings.count(), 1);
    worker.stop();
}

// A refused open and a failed start must look the same from outside: one openFailed carrying the
// camera's name, given before startMode returns, since no events are run in between.
TEST_F(RTWorkerFixture, AFailedOpenOrStartIsReportedOnceWithTheName)
{
    for (const char *id : {"cam-r", "cam-f"}) {
        SCOPED_TRACE(id);
        const QString name = backend.cameras[id].name;
        W worker({{"id", id}, {"name", name}});
        QSignalSpy failed(&worker, &VisionWorker::openFailed);
        worker.startMode(0);
        ASSERT_EQ(failed.count(), 1);
        EXPECT_EQ(failed.first().first().toString(), name);
        EXPECT_EQ(worker.state, W::Running) << "the start still ends as usual";
        QSignalSpy finished(&worker, &VisionWorker::finished);
        worker.stop();
        EXPECT_EQ(finished.count(), 1) << "the stop finds no stream and completes at once";
        EXPECT_EQ(failed.count(), 1);
    }
    // The counter-check: a camera that works must not report a failure.
    W worker({{"id", "cam-a"}, {"name", "Front"}});
    QSignalSpy failed(&worker, &VisionWorker::openFailed);
    worker.startMode(0);
    EXPECT_EQ(failed.count(), 0);
    worker.stop();
}

class RTSourceFixture : public RTWorkerFixture
{
protected:
    // The second argument of deviceList is the list of names; index picks which emission to read.
    QStringList published(QSignalSpy &spy, int index) { return spy.at(index).at(1).toStringList(); }
    // Runs the queued device events, then the listings they asked for.
    void settle(const RTVisionDeviceSource &source)
    {
        // The order matters. Without this first pass a listing may not have been asked for yet, so
        // listingsIdle could be true too early. The last pass delivers what a finished listing has
        // queued for this thread.
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return source.listingsIdle(); }, 5000));
        QCoreApplication::processEvents();
    }
};

TEST_F(RTSourceFixture, ReconcilesPresenceWithoutNewDevices)
{
    RTVisionDeviceSource source;
    EXPECT_EQ(source.typeName(), "WinRT");
    QSignalSpy lists(&source, &VisionDeviceSource::deviceList);
    backend.completeEnumeration();

    source.enumerateDevices();
    settle(source);
    ASSERT_EQ(lists.count(), 1);
    EXPECT_EQ(published(lists, 0), (QStringList{"Front", "Refuses", "Fails"}));
    EXPECT_EQ(lists.at(0).at(2).toInt(), -1);
    ASSERT_EQ(source.devices.size(), 3);
    // Kept to prove later that the returning camera gets this same object and not a new one.
    VisionDevice *front = source.devices[0];

    // A platform event that changes nothing publishes nothing; the first listing always did.
    backend.fireDeviceEvent("cam-a", true);
    settle(source);
    EXPECT_EQ(lists.count(), 1);

    // Removing the camera changes what the platform lists; the event after it is what makes the
    // source look again.
    backend.removeCamera("cam-a");
    backend.fireDeviceEvent("cam-a", false);
    settle(source);
    ASSERT_EQ(lists.count(), 2);
    EXPECT_EQ(published(lists, 1), (QStringList{"Refuses", "Fails"}));
    // The worker of a missing camera is kept and marked absent. It leaves the published names but
    // not the source's own list, which is how its place and its device survive until it returns.
    EXPECT_FALSE(source.workers.value("cam-a")->isPresent());

    // Back at the end of the platform's list: same device, first-seen order.
    ScriptedCaptureBackend::Camera again = backend.cameras["cam-a"];
    backend.addCamera(again);
    backend.fireDeviceEvent("cam-a", true);
    settle(source);
    ASSERT_EQ(lists.count(), 3);
    EXPECT_EQ(published(lists, 2), (QStringList{"Front", "Refuses", "Fails"}));
    EXPECT_EQ(source.devices.size(), 3);
    EXPECT_EQ(source.devices[0], front);
    EXPECT_TRUE(source.workers.value("cam-a")->isPresent());

    source.enumerateDevices();
    settle(source);
    EXPECT_EQ(lists.count(), 4) << "enumerateDevices always publishes";
}

// A platform whose listing holds until the test lets it go, and that records in order when a
// listing returns and when the test saw the source go.
class HeldListingBackend : public ScriptedCaptureBackend
{
public:
    QList<SourceGroup> sourceGroups() override
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Counted before the wait, so that waitForListing can tell a listing has begun while
            // it is still held.
            ++listings;
            changed.notify_all();
            // The wait gives up the mutex, so note and release can run meanwhile. As released is
            // never set back, later listings pass straight through.
            changed.wait(lock, [this] { return released; });
        }
        // Outside the block above on purpose: note takes the same mutex, which is not recursive,
        // and would deadlock if it were still held.
        const QList<SourceGroup> result = ScriptedCaptureBackend::sourceGroups();
        note("listing returned");
        return result;
    }
    void note(const char *event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events << QString::fromLatin1(event);
    }
    // Returns false if no listing has begun within ten seconds, so a broken source fails the test
    // and does not hang it.
    bool waitForListing()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return listings > 0; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }

    // Guards listings, released and events, which the listing's thread and the test's threads
    // share.
    std::mutex mutex;
    std::condition_variable changed;
    int listings = 0;
    bool released = false;
    QStringList events;
};

TEST_F(RTSourceFixture, AListingUnderWayEndsBeforeItsSourceAndPublishesNothing)
{
    HeldListingBackend held;
    ScriptedCaptureBackend::Camera cam = backend.cameras["cam-a"];
    held.addCamera(cam);
    // Takes the place of the fixture's backend for this test. Declared before the source, so the
    // source is gone before the scope and the backend end.
    ScopedCaptureBackend heldScope(&held);
    auto source = std::make_unique<RTVisionDeviceSource>();
    QSignalSpy lists(source.get(), &VisionDeviceSource::deviceList);
    source->enumerateDevices();
    source->enumerateDevices(); // queued behind the first: dropped, never begun
    // The listing must have begun before the source is destroyed, or it could be dropped like the
    // second one and there would be nothing to wait for.
    ASSERT_TRUE(held.waitForListing());
    // The listing is let go only once the source is being destroyed (or, if the destructor did
    // not wait, some time after it returned).
    std::thread releaser([&] {
        // Gives reset below time to enter the destructor. If that did not wait for the listing,
        // "source gone" would be noted first and the order of events would be reversed.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.release();
    });
    source.reset();
    held.note("source gone");
    releaser.join();
    // Read without the lock, which is sound here because the listing has ended and the releaser
    // has been joined.
    EXPECT_EQ(held.events, (QStringList{"listing returned", "source gone"}));
    EXPECT_EQ(held.listings, 1);
    EXPECT_EQ(lists.count(), 0) << "a source being destroyed publishes no list";
    // Runs whatever is still queued: the second request must not begin a listing after its source
    // is gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(held.listings, 1);
}

} // namespace
