// The camera service on a scripted local camera: selection, the mode choice, photos, wizard
// streams, settings, the frame-rate choosers, the preview and the network cameras of drivers.
#include "core/AppGlobals.h"
#include "core/NetworkCameras.h"
#include "document/DeviceDefinition.h"
#include "support/LogCapture.h"
#include "support/ScriptedCaptureBackend.h"
#include "ui/camera/CameraCap.h"
#include "ui/prefs/AppPrefs.h"
#include "vision/HTTPVisionDeviceSource.h"
#include "vision/VisionDevice.h"
#include "vision/VisionStreamer.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTcpSocket>
#include <QHostAddress>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using testsupport::LogCapture;

constexpr int kWaitMs = 10000;

// Each test builds its own CameraCap on two scripted cameras, one that opens and one that refuses.
// The application's preferences and device are swapped for the test and put back afterwards.
class CameraCapBed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousPrefs = appGlobals.prefs;
        previousDevice = appGlobals.device;
        appGlobals.prefs = &prefs;
        // With no device there is no preferred frame rate; tests about rates set a device of their
        // own.
        appGlobals.device = nullptr;
        // The larger mode is the slower one, so choosing by size and choosing by nearest rate give
        // different results: 1920x1080 at 5 against 1280x720 at 30.
        addCamera("cam-a", "Front", {{"BGRA", QSize(1280, 720), 30, 1}, {"BGRA", QSize(1920, 1080), 5, 1}});
        ScriptedCaptureBackend::Camera refusing;
        refusing.id = "cam-r";
        refusing.name = "Refuses";
        refusing.formats = {{"BGRA", QSize(640, 480), 30, 1}};
        refusing.refuseOpen = true;
        backend.addCamera(refusing);
    }

    void TearDown() override
    {
        // The service goes before the globals are put back, so it ends with the same preferences
        // it was built with.
        cap.reset();
        appGlobals.prefs = previousPrefs;
        appGlobals.device = previousDevice;
    }

    void addCamera(const QString &id, const QString &name, QList<RTCaptureBackend::Format> formats)
    {
        ScriptedCaptureBackend::Camera cam;
        cam.id = id;
        cam.name = name;
        cam.formats = formats;
        backend.addCamera(cam);
    }

    // The service with the scripted camera listed.
    CameraCap &service()
    {
        // Tests that call this in a loop reset `cap` first; the assignment alone would build the
        // new service while the old one still exists.
        cap = std::make_unique<CameraCap>();
        cap->SetUseWinRT(true);
        cap->InitSources();
        backend.completeEnumeration();
        cap->sourceList.sources[0]->enumerateDevices();
        // Two is the number of cameras SetUp adds. Refreshing is repeated because enumeration
        // finishes while the event loop runs.
        EXPECT_TRUE(QTest::qWaitFor([&] { return cap->RefreshCameraList() >= 2; }, kWaitMs));
        return *cap;
    }

    bool selectAndWait(const QString &id)
    {
        // The spy is made before the selection so that an early signal is not missed. The result
        // is true only if the id was found, the signal came in time and it carried true.
        QSignalSpy ready(cap.get(), &CameraCap::readyForCapture);
        if (!cap->SelectCamera(id))
            return false;
        return QTest::qWaitFor([&] { return ready.count() > 0; }, kWaitMs) && ready.last().at(0).toBool();
    }

    // A BGRA frame of 4x2 filled with `value`, in a heap buffer freed when the camera gets it back.
    RTCaptureBackend::ArrivedFrame frame(uchar value)
    {
        // 4 x 2 pixels of 4 bytes are 32 bytes, and a row is 16. With all bytes equal, reading one
        // byte tells which frame an image came from.
        auto pixels = std::make_shared<std::vector<uchar>>(32, value);
        RTCaptureBackend::ArrivedFrame f;
        f.size = QSize(4, 2);
        f.subtype = "BGRA";
        f.bytes = pixels->data();
        f.capacity = int(pixels->size());
        f.planes = {{0, 4, 2, 16}};
        f.keepAlive = pixels;
        return f;
    }

    AppPrefs prefs;
    AppPrefs *previousPrefs = nullptr;
    DeviceDefinition *previousDevice = nullptr;
    ScriptedCaptureBackend backend;
    ScopedCaptureBackend scope{&backend};
    // Declared last and so destroyed first, while the backend it runs on still exists, even if
    // TearDown has not reset it.
    std::unique_ptr<CameraCap> cap;
};

TEST_F(CameraCapBed, SelectionFindsTheDeviceInItsOwnCaseAndRemembersAnAbsentOne)
{
    CameraCap &c = service();
    // Values the service would not return, so the sizes read below must have been written by the
    // call.
    int w = -1, h = -1;
    EXPECT_TRUE(c.GetFrameSize(w, h));
    // With no camera chosen the call succeeds and gives 400x300.
    EXPECT_EQ(QSize(w, h), QSize(400, 300));
    EXPECT_FALSE(c.SelectCamera(QStringLiteral("cam-zz")));
    // A failed selection still stores the id as the current one, although HasCamera() is false.
    EXPECT_EQ(c.CurrentCameraId(), QStringLiteral("cam-zz"));
    EXPECT_FALSE(c.HasCamera());
    QSignalSpy ready(&c, &CameraCap::readyForCapture);
    // The id is matched without regard to case, but CurrentCameraId() then gives the device's own
    // spelling.
    ASSERT_TRUE(c.SelectCamera(QStringLiteral("CAM-A")));
    EXPECT_FALSE(c.GetFrameSize(w, h)) << "a size before the mode choice";
    EXPECT_EQ(c.CurrentCameraId(), QStringLiteral("cam-a"));
    // SelectCamera() returns before the mode is chosen. Code that needs the frame size has to wait
    // for this signal; until it comes GetFrameSize() returns false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 1; }, kWaitMs));
    EXPECT_TRUE(ready.at(0).at(0).toBool());
    EXPECT_TRUE(c.GetFrameSize(w, h));
    EXPECT_EQ(QSize(w, h), QSize(1920, 1080));
    EXPECT_EQ(c.RefreshCameraList(), 2);
    EXPECT_EQ(c.cameras.at(0), qMakePair(QStringLiteral("Front"), QStringLiteral("cam-a")));
}

TEST_F(CameraCapBed, ModeChoicePrefersTheLargestAndFallsBackToOneFps)
{
    struct Case
    {
        const char *what;
        float modeFps;
        float preferred; // 0: not set on the device
        QSize size;
        float rate;
    };
    // modeRate is the wanted rate, not that of the chosen mode: the first row expects 30 although
    // the 1920x1080 mode runs at 5. The device's preference comes first, then the application's,
    // then 1.0; in the third row 12.5 wins over 30.
    const Case cases[] = {
        {"the largest beats a nearer rate", 30, 0, QSize(1920, 1080), 30},
        {"no preference at all gives 1.0", 0, 0, QSize(1920, 1080), 1.0f},
        {"the device's preferred rate goes first", 30, 12.5f, QSize(1920, 1080), 12.5f},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.what);
        prefs.CameraModeFps = tc.modeFps;
        DeviceDefinition device;
        // Left unset for 0, so these rows test a device without the setting and not one with a
        // stored zero.
        if (tc.preferred != 0)
            device.setFloat(QStringLiteral("preferredCameraFPS"), tc.preferred);
        appGlobals.device = &device;
        service();
        ASSERT_TRUE(selectAndWait(QStringLiteral("cam-a")));
        int w = 0, h = 0;
        EXPECT_TRUE(cap->GetFrameSize(w, h));
        EXPECT_EQ(QSize(w, h), tc.size);
        EXPECT_FLOAT_EQ(cap->modeRate, tc.rate);
        // `device` ends with this round, so the service that reads it goes first and the global
        // pointer is cleared after.
        cap.reset();
        appGlobals.device = nullptr;
    }
}

TEST_F(CameraCapBed, PhotosCountFromTwoSkipFramesAndOwnTheirPixels)
{
    CameraCap &c = service();
    ASSERT_TRUE(selectAndWait(QStringLiteral("cam-a")));
    QSignalSpy photos(&c, &CameraCap::processCapturedImage);
    // Three frames are skipped and the fourth becomes the photo.
    ASSERT_TRUE(c.TakePhoto(3));
    ASSERT_NE(c.captureStreamer, nullptr);
    // Frames go one at a time, each delivered and released before the next.
    for (uchar value = 1; value <= 6 && photos.isEmpty(); ++value) {
        // deliver() reports whether the camera took the frame, so a refused frame is offered again
        // and the count of frames stays exact. The values are 10, 20, 30, 40 and so on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return backend.deliver(QStringLiteral("cam-a"), frame(value * 10)); },
                                    kWaitMs));
        QTest::qWait(30);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return photos.count() == 1; }, kWaitMs));
    EXPECT_EQ(photos.at(0).at(0).toInt(), 2);
    // The streamer is dropped by the service itself once the photo is out, possibly a little later
    // than the signal.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.captureStreamer == nullptr; }, kWaitMs));
    // The camera's buffer has gone back (and been freed); the photo still reads its own pixels.
    QTest::qWait(50);
    const QImage photo = photos.at(0).at(1).value<QImage>();
    ASSERT_EQ(photo.size(), QSize(4, 2));
    // The frames were filled with 10, 20, 30 and 40, so 40 proves that three were skipped. The
    // buffer was released before this read, so a photo that merely pointed into it would not be
    // reliable here.
    EXPECT_EQ(photo.constScanLine(1)[3], 40) << "not the fourth frame";
}

TEST_F(CameraCapBed, WithoutACameraOperationsReportAbsence)
{
    CameraCap &c = service();
    QSignalSpy ready(&c, &CameraCap::readyForCapture);
    // Closing with nothing open still succeeds and announces, once, that no camera is ready.
    EXPECT_TRUE(c.CloseCamera());
    ASSERT_EQ(ready.count(), 1);
    EXPECT_FALSE(ready.at(0).at(0).toBool());
    EXPECT_FALSE(c.TakePhoto(0));
    EXPECT_EQ(c.Stream(0, 1, 0, [](VisionFrame) {}, [] {}), nullptr);
    bool stopped = false;
    // With no camera the callback runs inside the call: the flag is checked at once, without
    // running the event loop. Code that waits for the stop is therefore not left hanging.
    c.StopCamera([&] { stopped = true; });
    EXPECT_TRUE(stopped);
    QStackedWidget stack;
    Cancellable cancel;
    EXPECT_FALSE(c.StartPreview(&stack, cancel));
    QEvent swallowed(QEvent::Type(CameraCap::kSwallowedEventType));
    // True means the service consumed the event itself.
    EXPECT_TRUE(c.event(&swallowed));
}

TEST_F(CameraCapBed, SettingsWaitForARunningCamera)
{
    CameraCap &c = service();
    QSignalSpy updates(&c, &CameraCap::settingsUpdate);
    ASSERT_TRUE(c.SelectCamera(QStringLiteral("cam-a")));
    c.RequestSettings(); // still starting
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.currentDevice->state == VisionDevice::Running; }, kWaitMs));
    QTest::qWait(100);
    // The request made during the start has brought no update even after the camera reached
    // Running, so a caller has to ask again once frames flow.
    EXPECT_EQ(updates.count(), 0);
    // The local camera describes its controls while it streams.
    auto stream = c.Stream(0, -1, 0, [](VisionFrame) {}, nullptr);
    QTest::qWait(100);
    c.RequestSettings();
    ASSERT_TRUE(QTest::qWaitFor([&] { return updates.count() == 1; }, kWaitMs));
    EXPECT_EQ(updates.at(0).at(0).toString(), QStringLiteral("cam-a"));
}

TEST_F(CameraCapBed, RateChoosersShowTwoDigitsAndKeepTheExactRate)
{
    // Added before service() so that the enumeration there finds it. None of its rates equals the
    // preference of 15 set below.
    addCamera("cam-m", "Many rates",
              {{"BGRA", QSize(640, 480), 5, 1}, {"BGRA", QSize(640, 480), 10, 1}, {"BGRA", QSize(640, 480), 30, 1}});
    DeviceDefinition device;
    appGlobals.device = &device;
    CameraCap &c = service();
    QComboBox box;
    // Without a preferred rate the list has a single entry.
    c.FillFpsCombo(&box);
    EXPECT_EQ(box.count(), 1);
    device.setFloat(QStringLiteral("preferredCameraFPS"), 29.97f);
    c.FillFpsCombo(&box);
    // Two entries and not three: the second fill replaces the first instead of adding to it.
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.currentIndex(), 1);
    // The text is rounded, 29.97 to 30, while the item data keeps 29.97. Code that stores the
    // choice has to read the data, or the exact rate is lost.
    EXPECT_EQ(box.itemText(1), QStringLiteral("30 fps"));
    EXPECT_FLOAT_EQ(float(box.itemData(1).toDouble()), 29.97f);

    device.setFloat(QStringLiteral("preferredCameraFPS"), 15);
    ASSERT_TRUE(selectAndWait(QStringLiteral("cam-m")));
    c.FillModeFpsCombo(&box);
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    // The preferred 15 is not among the camera's rates 5, 10 and 30, so it is put in at its sorted
    // place and selected.
    EXPECT_EQ(texts, (QStringList{"-", "5 fps", "10 fps", "15 fps", "30 fps"}));
    EXPECT_EQ(box.currentText(), QStringLiteral("15 fps"));
}

// A stack whose page 1 holds the preview label.
struct PreviewStack
{
    PreviewStack()
    {
        stack.addWidget(new QWidget);
        auto *page = new QWidget;
        label = new QLabel(page);
        // No layout sizes the label, so it is given a size by hand; frames are scaled to it.
        label->resize(200, 150);
        // The stack takes ownership of the page and, through it, of the label, so `label` is a
        // plain pointer that ends with the stack.
        stack.addWidget(page);
        stack.resize(200, 150);
    }
    QStackedWidget stack;
    QLabel *label = nullptr;
};

TEST_F(CameraCapBed, APreviewCancelledBeforeItsStartNeverDraws)
{
    CameraCap &c = service();
    PreviewStack view;
    LogCapture logs;
    // Not selectAndWait(): the preview has to be asked for while the camera is still starting, so
    // that the cancel below falls between the request and the actual start.
    ASSERT_TRUE(c.SelectCamera(QStringLiteral("cam-a")));
    Cancellable cancel;
    ASSERT_TRUE(c.StartPreview(&view.stack, cancel));
    cancel.cancel();
    // The log line is the sign that the delayed start ran and saw the cancel. Checking for a
    // missing streamer earlier would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return logs.contains(QStringLiteral("CAMERA: preview stream took too long, camera changed.")); },
        kWaitMs));
    EXPECT_EQ(c.previewStreamer, nullptr);
    // A frame that comes after the cancelled start must not reach the label either; the wait gives
    // it time to do so.
    backend.deliver(QStringLiteral("cam-a"), frame(10));
    QTest::qWait(100);
    EXPECT_TRUE(view.label->pixmap().isNull());
}

TEST_F(CameraCapBed, APreviewDrawsScaledFramesAndAStoppedOneLeavesItEmpty)
{
    CameraCap &c = service();
    PreviewStack view;
    ASSERT_TRUE(selectAndWait(QStringLiteral("cam-a")));
    Cancellable cancel;
    ASSERT_TRUE(c.StartPreview(&view.stack, cancel));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.previewStreamer != nullptr; }, kWaitMs));
    EXPECT_EQ(view.stack.toolTip(), QStringLiteral("1920x1080 BGRA 5fps"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Sent on every poll and the result ignored, because a frame offered before the stream
            // can take it may be lost.
            backend.deliver(QStringLiteral("cam-a"), frame(10));
            return !view.label->pixmap().isNull();
        },
        kWaitMs));
    // The 4x2 frame could grow 50 times in width and 75 times in height; the smaller factor keeps
    // the aspect and gives 200x100 in the 200x150 label.
    EXPECT_EQ(view.label->pixmap().size(), QSize(200, 100)) << "not scaled to the label, aspect kept";
    c.StopPreview();
    // Checked without running the event loop, so StopPreview() has to clear the label itself.
    EXPECT_TRUE(view.label->pixmap().isNull());
    // Frames still queued to the worker land before the camera goes.
    QTest::qWait(100);
    // Read after the wait, so a late frame that put the text back would be noticed.
    EXPECT_TRUE(view.stack.toolTip().isEmpty());
}

TEST_F(CameraCapBed, ACameraThatCannotBeOpenedIsNamedInThePreviewUntilAGoodStart)
{
    CameraCap &c = service();
    PreviewStack view;
    QSignalSpy errors(&c, &CameraCap::displayCaptureError);
    // The selection succeeds because the camera is listed; that it refuses to open shows only
    // later, through the error signal.
    ASSERT_TRUE(c.SelectCamera(QStringLiteral("cam-r")));
    Cancellable cancel;
    ASSERT_TRUE(c.StartPreview(&view.stack, cancel));
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.count() == 1; }, kWaitMs));
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("Camera could not be opened: Refuses"));
    EXPECT_EQ(view.label->text(), QStringLiteral("Camera could not be opened: Refuses"));
    EXPECT_EQ(view.stack.toolTip(), QStringLiteral("Camera could not be opened: Refuses"));

    // The first preview is cancelled and its camera closed before another is chosen. The new
    // preview gets its own Cancellable, as the first one stays cancelled.
    cancel.cancel();
    c.CloseCamera();
    ASSERT_TRUE(selectAndWait(QStringLiteral("cam-a")));
    Cancellable second;
    ASSERT_TRUE(c.StartPreview(&view.stack, second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.previewStreamer != nullptr; }, kWaitMs));
    // The mode replaces the error text once a stream runs, and the unchanged error count shows
    // that the good start raised none.
    EXPECT_EQ(view.stack.toolTip(), QStringLiteral("1920x1080 BGRA 5fps"));
    EXPECT_EQ(errors.count(), 1);
}

// A previewed camera that goes away keeps its device in the source, so nothing else stops the
// preview: it must say the camera is not answering instead of showing the last frame, whether
// the source reports the camera gone or the frames simply stop, and clear that when frames
// come again.
TEST_F(CameraCapBed, ALostCameraIsNamedInThePreviewUntilItsFramesReturn)
{
    // The watch time separates the two causes. At 60000 ms the frame watch cannot fire within the
    // 10000 ms wait, so only the source's report can name the loss; at 300 ms with the camera
    // still listed, only the watch can.
    struct Row { const char *what; bool unplugged; int watchMs; };
    const Row rows[] = {
        {"the source reports it gone", true, 60000},
        {"its frames stop", false, 300},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        CameraCap &c = service();
        // Set before the preview starts so that the watch uses this row's time from its beginning.
        c.frameWatchMs = row.watchMs;
        PreviewStack view;
        ASSERT_TRUE(selectAndWait(QStringLiteral("cam-a")));
        Cancellable cancel;
        ASSERT_TRUE(c.StartPreview(&view.stack, cancel));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Frames are sent until one is drawn, since the loss is only meaningful after the
                // preview has shown a picture.
                backend.deliver(QStringLiteral("cam-a"), frame(10));
                return !view.label->pixmap().isNull();
            },
            kWaitMs));
        const QString lost = QStringLiteral("Camera not answering: Front");
        if (row.unplugged) {
            // The camera leaves the backend before the event is fired, so a source that looks
            // again on the event no longer finds it.
            backend.removeCamera(QStringLiteral("cam-a"));
            backend.fireDeviceEvent(QStringLiteral("cam-a"), false);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.label->text() == lost; }, kWaitMs));
        EXPECT_TRUE(view.label->pixmap().isNull()) << "the last frame is not left on show";
        EXPECT_EQ(view.stack.toolTip(), lost);
        // Still named while nothing comes.
        QTest::qWait(2 * std::min(row.watchMs, 500));
        // The wait above was 2 x 500 = 1000 ms for the first row and 2 x 300 = 600 ms for the
        // second, two full watch periods, so a message that cleared itself would be caught.
        EXPECT_EQ(view.label->text(), lost);

        if (row.unplugged) {
            // The camera returns under the same id and with the same modes, before the event that
            // announces it.
            addCamera("cam-a", "Front", {{"BGRA", QSize(1280, 720), 30, 1}, {"BGRA", QSize(1920, 1080), 5, 1}});
            backend.fireDeviceEvent(QStringLiteral("cam-a"), true);
        }
        // Nobody calls StartPreview() again: the running preview has to take up the new frames and
        // clear its message by itself.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                backend.deliver(QStringLiteral("cam-a"), frame(20));
                return !view.label->pixmap().isNull();
            },
            kWaitMs));
        EXPECT_TRUE(view.label->text().isEmpty());
        EXPECT_TRUE(view.stack.toolTip().isEmpty());
        cancel.cancel();
        c.CloseCamera();
        // Frames still queued to the worker land before the camera goes.
        QTest::qWait(200);
        // The service goes while `view` still exists, since it draws into that label; `c` must not
        // be used after this.
        cap.reset();
    }
}

TEST_F(CameraCapBed, ANetworkCameraThatIsDownIsNamedInThePreview)
{
    // The machine camera's port on loopback; the test needs nothing to listen there.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, 8001);
    // A listener on that port would let the camera open, and the failure this test waits for would
    // not come.
    if (probe.waitForConnected(500))
        GTEST_SKIP() << "something listens on 127.0.0.1:8001";
    CameraCap &c = service();
    PreviewStack view;
    QSignalSpy errors(&c, &CameraCap::displayCaptureError);
    // The name and the address make the listed name "name @ address", and the address after the
    // prefix KFUDP: makes the id used for the selection.
    c.AddNetworkCamera(QStringLiteral("Glowmark"), QStringLiteral("127.0.0.1"));
    QSignalSpy ready(&c, &CameraCap::readyForCapture);
    ASSERT_TRUE(c.SelectCamera(QStringLiteral("KFUDP:127.0.0.1")));
    Cancellable cancel;
    ASSERT_TRUE(c.StartPreview(&view.stack, cancel));
    // The failed connection is reported once, with the listed name, and the preview shows the same
    // text on the label and the tool tip.
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.count() == 1; }, kWaitMs));
    const QString text = QStringLiteral("Camera could not be opened: Glowmark @ 127.0.0.1");
    EXPECT_EQ(errors.at(0).at(0).toString(), text);
    EXPECT_EQ(view.label->text(), text);
    EXPECT_EQ(view.stack.toolTip(), text);
    ASSERT_EQ(ready.count(), 1) << "a camera without modes is still ready";
    int w = -1, h = -1;
    // Being ready does not imply a size: without a chosen mode there is none to give.
    EXPECT_FALSE(c.GetFrameSize(w, h));
    bool stopped = false;
    c.StopCamera([&] { stopped = true; });
    // A camera that never opened still answers the stop, so a caller waiting for the callback can
    // go on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stopped; }, kWaitMs));
}

TEST_F(CameraCapBed, DriversAddAndHideTheirNetworkCamera)
{
    CameraCap &c = service();
    // Drivers reach the service only through this interface, so the test uses it too for adding
    // and removing.
    ASSERT_EQ(&NetworkCameras::installed(), &c);
    // Listing needs no answer from the address; 192.0.2.x is reserved for documentation, so no
    // machine is expected there.
    NetworkCameras::installed().AddNetworkCamera(QStringLiteral("Glowmark"), QStringLiteral("192.0.2.9"));
    ASSERT_EQ(c.RefreshCameraList(), 3);
    EXPECT_EQ(c.cameras.last(), qMakePair(QStringLiteral("Glowmark @ 192.0.2.9"), QStringLiteral("KFUDP:192.0.2.9")));
    // Removal goes by address and only hides the entry; the source keeps it for a later add.
    NetworkCameras::installed().RemoveNetworkCamera(QStringLiteral("192.0.2.9"));
    EXPECT_EQ(c.RefreshCameraList(), 2);
    EXPECT_EQ(c.networkSource->names.size(), 1) << "a hidden camera is still listed by its source";
    // The address identifies the camera: adding it again shows the old entry under its first name,
    // and the new name is ignored.
    NetworkCameras::installed().AddNetworkCamera(QStringLiteral("Other"), QStringLiteral("192.0.2.9"));
    ASSERT_EQ(c.RefreshCameraList(), 3);
    EXPECT_EQ(c.cameras.last().first, QStringLiteral("Glowmark @ 192.0.2.9"));
    c.ClearSources();
    // Clearing the sources also withdraws the service as the installed one, and installed() still
    // returns an object.
    EXPECT_NE(&NetworkCameras::installed(), &c);
    EXPECT_TRUE(c.sourceList.sources.isEmpty());
}

TEST_F(CameraCapBed, TheFixedCameraFollowsItsTwoAddressPreferences)
{
    // 127.0.0.1 is always held by the loopback interface; 192.0.2.77 (TEST-NET-1) by none.
    struct Case
    {
        const char *what;
        const char *machine;
        const char *local;
        bool shown;
    };
    const Case cases[] = {
        {"both set, local address held", "192.0.2.10", "127.0.0.1", true},
        {"machine address empty", "", "127.0.0.1", false},
        {"local address empty", "192.0.2.10", "", false},
        {"local address not held", "192.0.2.10", "192.0.2.77", false},
        {"a name, not an IPv4 address", "camera.local", "127.0.0.1", false},
    };
    // `cameras` is a list made by the last refresh, so it is refreshed before looking.
    const auto fixedShown = [](CameraCap &c) {
        c.RefreshCameraList();
        return c.cameras.contains(qMakePair(QStringLiteral("WeCreat Camera"), QStringLiteral("KFHTTP:wecreat")));
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Both preferences are set before service(), as the new service hands them to its network
        // source while it is being built.
        prefs.FixedCameraMachineAddress = QString::fromLatin1(k.machine);
        prefs.FixedCameraLocalAddress = QString::fromLatin1(k.local);
        CameraCap &c = service();
        EXPECT_EQ(c.networkSource->fixedMachineAddress, prefs.FixedCameraMachineAddress);
        EXPECT_EQ(c.networkSource->fixedLocalAddress, prefs.FixedCameraLocalAddress);
        // The service's own check timer (1000 ms) makes the camera.
        if (k.shown) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return fixedShown(c); }, 3000));
        } else {
            // Longer than one check interval, so the absence is tested after a check has run and
            // not merely before the first.
            QTest::qWait(1300);
            EXPECT_FALSE(fixedShown(c));
            // In these rows the camera was never made, which is more than being hidden: a hidden
            // one would still be found in its source.
            EXPECT_EQ(c.networkSource->deviceById(QStringLiteral("KFHTTP:wecreat")), nullptr);
        }
        cap.reset();
    }

    // Cleared, the shown camera goes off at the next check; set again, it comes back as it was.
    prefs.FixedCameraMachineAddress = QStringLiteral("192.0.2.10");
    prefs.FixedCameraLocalAddress = QStringLiteral("127.0.0.1");
    CameraCap &c = service();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixedShown(c); }, 3000));
    // Empty addresses turn the camera off at the next check, without rebuilding the service.
    c.SetFixedCameraAddresses(QString(), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fixedShown(c); }, 3000));
    EXPECT_TRUE(c.networkSource->names.contains(QStringLiteral("WeCreat Camera"))) << "hidden, still listed";
    // The spaces around the machine address are deliberate input: the camera must come back in
    // spite of them.
    c.SetFixedCameraAddresses(QStringLiteral(" 192.0.2.10 "), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixedShown(c); }, 3000));
}

} // namespace
