// The runtime capture calls on the scripted test camera: listing, modes, the stream registry,
// frame planes and the control table.

#include "platform/RTVisionAPI.h"

#include "support/LogCapture.h"
#include "support/ScriptedCaptureBackend.h"
#include "vision/TaskQueue.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace RTVisionAPI;
using Backend = ScriptedCaptureBackend;

namespace {

// Builds a camera that gets one 640x480 YUY2 format at 30/1 frames per second unless the test
// passes its own list. The order of that list matters, since a mode's index is its position there.
Backend::Camera camera(const QString &id, const QString &name, QList<RTCaptureBackend::Format> formats = {})
{
    Backend::Camera c;
    c.id = id;
    c.name = name;
    c.formats = formats.isEmpty() ? QList<RTCaptureBackend::Format>{{QStringLiteral("YUY2"), QSize(640, 480), 30, 1}}
                                  : formats;
    return c;
}

// Turns the callback form of the listing into a plain return value. qWaitFor keeps the event loop
// running, so an answer posted to this thread can arrive. After 5 s without one the expectation
// fails and the list comes back empty. The queue is declared last and so is destroyed before the
// locals that the callback writes to.
QList<QVariantMap> listDevices()
{
    QList<QVariantMap> result;
    bool done = false;
    TaskQueue queue;
    RT_enumerateDevices(queue, [&](QList<QVariantMap> devices) {
        result = devices;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    return result;
}

TEST(RTVisionAPI, ListsOneEntryPerDeviceAndModesByPlatformIndex)
{
    Backend backend;
    // Declared after the backend, so the scope ends first, while the camera script it points to
    // still exists. The other tests keep the same order.
    ScopedCaptureBackend scope(&backend);
    backend.addCamera(camera("cam-a", "Front",
                             {{"YUY2", QSize(1280, 720), 30, 1},
                              {"MJPG", QSize(1920, 1080), 30, 1},
                              {"NV12", QSize(640, 480), 30000, 1001}}));
    backend.addCamera(camera("cam-b", "Side"));
    // A second group whose first source is cam-a's adds nothing; an empty group is passed over.
    backend.groups.append(RTCaptureBackend::SourceGroup{{"depth", "cam-a", "Front depth"}, {"ir", "cam-c", "IR"}});
    backend.groups.append(RTCaptureBackend::SourceGroup{});

    const QList<QVariantMap> devices = listDevices();
    // cam-c is absent too: it stands second in its group, and a group is judged by its first
    // source.
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].value("id").toString(), "cam-a");
    EXPECT_EQ(devices[0].value("name").toString(), "Front");
    EXPECT_EQ(devices[1].value("id").toString(), "cam-b");

    QList<QVariantMap> modes;
    RT_enumerateModes("cam-a", [&](QList<QVariantMap> m) { modes = m; });
    // Read straight after the call, so the callback must have run before RT_enumerateModes
    // returned.
    ASSERT_EQ(modes.size(), 2);
    EXPECT_EQ(modes[0].value("index").toInt(), 0);
    EXPECT_EQ(modes[1].value("index").toInt(), 2) << "MJPG is left out but still counted";
    EXPECT_EQ(modes[1].value("frameSize").toSize(), QSize(640, 480));
    EXPECT_EQ(modes[1].value("mediaType").toString(), "NV12");
    // The rate is the quotient of the two format numbers as a float, 30000 / 1001, and is compared
    // exactly; the next line pins the figure itself.
    EXPECT_EQ(modes[1].value("fps").toFloat(), 30000.0f / 1001.0f);
    EXPECT_NEAR(modes[1].value("fps").toFloat(), 29.97003f, 1e-5);

    // The flag is needed because an expectation inside a callback that never runs cannot fail.
    bool called = false;
    RT_enumerateModes("nobody", [&](QList<QVariantMap> m) {
        called = true;
        EXPECT_TRUE(m.isEmpty());
    });
    EXPECT_TRUE(called);
}

TEST(RTVisionAPI, StartAndStopKeepTheRegistryAndReportFailures)
{
    Backend backend;
    ScopedCaptureBackend scope(&backend);
    backend.addCamera(camera("cam-a", "Front"));
    Backend::Camera refusing = camera("cam-r", "Refuses");
    refusing.refuseOpen = true;
    backend.addCamera(refusing);
    Backend::Camera failing = camera("cam-f", "Fails");
    failing.failStart = true;
    backend.addCamera(failing);
    // The receiver of a frame must hand its reference back through RT_releaseFrame, even when it
    // ignores the picture.
    const FrameCallback ignore = [](uint, QString, QSize, std::vector<VisionPlane>, void *ref) { RT_releaseFrame(ref); };

    struct Case
    {
        const char *id;
        bool ok;
    };
    // The three failures come first, so the stream count must still be 0 after each. cam-a comes
    // last, and its stream stays registered for the blocks below.
    for (const Case &c : {Case{"nobody", false}, Case{"cam-r", false}, Case{"cam-f", false}, Case{"cam-a", true}}) {
        SCOPED_TRACE(c.id);
        testsupport::LogCapture log;
        int started = 0;
        // Starts as the opposite of the expected answer, so a callback that never sets it fails
        // the comparison.
        bool ok = !c.ok;
        RT_startCapture(c.id, 0, ignore, [&](bool result) {
            ++started;
            ok = result;
        });
        EXPECT_EQ(started, 1);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(RT_streamCount(), c.ok ? 1 : 0);
        // The time is logged for failed starts as well, even for an id that no camera has.
        EXPECT_TRUE(log.contains("VISION_WINRT: stream start took "));
    }

    // A second start of the same stream registers over the first, with one warning.
    {
        testsupport::LogCapture log;
        RT_startCapture("cam-a", 0, ignore, [](bool) {});
        EXPECT_EQ(log.messages().filter("STREAM LOST").size(), 1);
        EXPECT_TRUE(log.contains("VISION: RT_setStream entry already existed STREAM LOST"));
        // The registry holds one entry for this id and index, so the second start replaces the
        // first and the count does not reach 2.
        EXPECT_EQ(RT_streamCount(), 1);
    }
    {
        testsupport::LogCapture log;
        int stopped = 0;
        RT_stopCapture("cam-a", 0, [&] { ++stopped; });
        EXPECT_EQ(stopped, 1);
        EXPECT_EQ(RT_streamCount(), 0);
        EXPECT_TRUE(log.contains("VISION_WINRT: stream stop took "));
        // Nothing is registered any more, yet the completion callback must run again, or a caller
        // waiting for the stop would hang.
        RT_stopCapture("cam-a", 0, [&] { ++stopped; });
        EXPECT_EQ(stopped, 2);
        EXPECT_TRUE(log.contains("VISION_WINRT: could not find stop stream "));
    }
    // The stream lost to the second start is still delivering; it is the platform's to drop.
    EXPECT_EQ(backend.openStreams("cam-a"), 1);
}

TEST(RTVisionAPI, FramesCarryPlanesWithoutCopyAndCountOnlyCpuFrames)
{
    Backend backend;
    ScopedCaptureBackend scope(&backend);
    backend.addCamera(camera("cam-a", "Front"));
    // Keeps what the callback received, including the reference, so that no frame is released
    // before the checks below have run.
    struct Got
    {
        uint id;
        QString format;
        QSize size;
        std::vector<VisionPlane> planes;
        void *ref;
    };
    std::vector<Got> got;
    RT_startCapture(
        "cam-a", 0,
        [&](uint id, QString format, QSize size, std::vector<VisionPlane> planes, void *ref) {
            got.push_back({id, format, size, planes, ref});
        },
        [](bool) {});

    // This makes 460,900 bytes. The size differs from height times stride, 480 * 640 = 307,200, so
    // the checks can tell which of the two rules gave a plane its byteCount.
    std::vector<uchar> buffer(640 * 480 * 3 / 2 + 100);
    auto released = std::make_shared<int>(0);
    auto frame = [&](bool cpu, int planeCount) {
        RTCaptureBackend::ArrivedFrame f;
        f.size = QSize(640, 480);
        f.subtype = planeCount == 1 ? "YUY2" : "NV12";
        if (cpu) {
            f.bytes = buffer.data();
            f.capacity = int(buffer.size());
            f.planes.push_back({0, 640, 480, 640});
            // The stride of 656 differs from the plane's width, so a byte count worked out from
            // the width would show.
            if (planeCount == 2)
                f.planes.push_back({640 * 480, 320, 240, 656});
            // A shared_ptr runs its deleter even for a null pointer, once the last copy is gone.
            // The counter therefore rises once for each CPU frame whose buffer is let go.
            f.keepAlive = std::shared_ptr<void>(nullptr, [released](void *) { ++*released; });
        }
        return f;
    };
    EXPECT_TRUE(backend.deliver("cam-a", frame(false, 1))) << "no CPU image: skipped";
    backend.deliver("cam-a", frame(true, 1));
    backend.deliver("cam-a", frame(true, 2));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, 0u) << "the skipped frame does not advance the counter";
    EXPECT_EQ(got[1].id, 1u);
    ASSERT_EQ(got[0].planes.size(), 1u);
    EXPECT_EQ(got[0].planes[0].byteCount, int(buffer.size())) << "one plane: the capacity";
    EXPECT_EQ(got[0].planes[0].data, buffer.data());
    ASSERT_EQ(got[1].planes.size(), 2u);
    // 480 * 640 = 307,200 bytes here and 240 * 656 = 157,440 for the second plane; the spare
    // capacity is not counted in either.
    EXPECT_EQ(got[1].planes[0].byteCount, 480 * 640) << "two planes: height x stride";
    EXPECT_EQ(got[1].planes[1].byteCount, 240 * 656);
    // The plane points into the test's own buffer at the given offset, which shows that no pixels
    // were copied.
    EXPECT_EQ(got[1].planes[1].data, buffer.data() + 640 * 480);
    EXPECT_EQ(got[1].planes[1].bytesPerLine, 656);
    EXPECT_EQ(got[1].format, "NV12");

    // The frames passed to deliver were temporaries and are gone by now, so only the references in
    // got can still hold the buffer.
    EXPECT_EQ(*released, 0) << "the buffer stays held until the frame is released";
    for (const Got &g : got)
        RT_releaseFrame(g.ref);
    EXPECT_EQ(*released, 2);
    RT_stopCapture("cam-a", 0, {});
}

TEST(RTVisionAPI, ControlTableReadsAndWritesAutoBeforeValue)
{
    Backend backend;
    ScopedCaptureBackend scope(&backend);
    Backend::Camera c = camera("cam-a", "Front");
    // The second flag says whether an automatic mode is offered, true here and false for focus.
    // 2000 is the minimum read back below.
    c.controls[RTCaptureBackend::WhiteBalance] = {true, true, 4500, 2000, 10000, 100};
    c.controls[RTCaptureBackend::Focus] = {true, false, 0.5, 0, 1, 0.01};
    backend.addCamera(c);
    // The current reading is kept apart from the control's description: the settings must report
    // 5000, not the 4500 above.
    backend.values[RTCaptureBackend::WhiteBalance] = 5000;
    backend.autoModes[RTCaptureBackend::WhiteBalance] = true;

    // Without a stream: an empty map, and onDone still runs.
    bool answered = false;
    RT_getSettings("cam-a", 0, [&](VisionCameraSettings s) {
        answered = true;
        EXPECT_TRUE(s.isEmpty());
    });
    EXPECT_TRUE(answered);
    bool done = false;
    RT_setSettings("cam-a", 0, {{"focus", {{"value", 0.2}}}}, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(backend.controlCalls.isEmpty());

    RT_startCapture("cam-a", 0, [](uint, QString, QSize, std::vector<VisionPlane>, void *ref) { RT_releaseFrame(ref); },
                    [](bool) {});
    VisionCameraSettings settings;
    RT_getSettings("cam-a", 0, [&](VisionCameraSettings s) { settings = s; });
    // All ten names are present although the camera describes only two controls. An unsupported
    // one such as hue still has an entry, with has_value false and no value key.
    EXPECT_EQ(settings.keys(), (QStringList{"brightness", "contrast", "exposure", "focus", "hue", "pan", "roll",
                                            "tilt", "whitebalance", "zoom"}));
    const QVariantMap wb = settings.value("whitebalance");
    EXPECT_EQ(wb.value("name").toString(), "White Balance");
    EXPECT_EQ(wb.value("value").toDouble(), 5000.0);
    EXPECT_EQ(wb.value("auto").toBool(), true);
    EXPECT_EQ(wb.value("min").toDouble(), 2000.0);
    // The key is missing altogether rather than false, so a reader must test for its presence.
    EXPECT_FALSE(settings.value("focus").contains("auto")) << "no automatic mode offered";
    EXPECT_TRUE(settings.value("focus").contains("value"));
    EXPECT_FALSE(settings.value("hue").contains("value"));
    EXPECT_EQ(settings.value("hue").value("has_value").toBool(), false);

    // Auto before value whatever the map's order; an entry with neither and a foreign key do nothing.
    RT_setSettings("cam-a", 0,
                   {{"whitebalance", {{"value", 5600.0}, {"auto", true}}},
                    {"zoom", {{"step", 3}}},
                    {"sharpness", {{"value", 1.0}}}},
                   [&] {});
    // The whole call list is compared, so it also proves that reading the settings, the write
    // without a stream, zoom and sharpness reached no control.
    EXPECT_EQ(backend.controlCalls,
              (QStringList{QStringLiteral("auto %1 1").arg(int(RTCaptureBackend::WhiteBalance)),
                           QStringLiteral("value %1 5600").arg(int(RTCaptureBackend::WhiteBalance))}));
    RT_stopCapture("cam-a", 0, {});
}

TEST(RTVisionAPI, DeviceObserversStaySilentUntilTheFirstListingCompletes)
{
    Backend backend;
    ScopedCaptureBackend scope(&backend);
    QStringList events;
    RT_initApartment();
    RT_startDeviceObservers([&](QString id, bool active) { events << id + (active ? "+" : "-"); });
    EXPECT_TRUE(backend.watching);
    // This event is dropped, not held back for later: the list checked below starts with cam-a.
    backend.fireDeviceEvent("early", true);
    backend.completeEnumeration();
    backend.fireDeviceEvent("cam-a", true);
    backend.fireDeviceEvent("cam-a", false);
    EXPECT_EQ(events, (QStringList{"cam-a+", "cam-a-"}));
    RT_stopDeviceObservers();
    EXPECT_FALSE(backend.watching);
    // Capturing starts after the first stop, so the message found can only come from the second,
    // which must be harmless apart from that line.
    testsupport::LogCapture log;
    RT_stopDeviceObservers();
    EXPECT_TRUE(log.contains("VISION_WINRT: double stop of device observers"));
}

} // namespace
