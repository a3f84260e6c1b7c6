// The Qt Multimedia source and worker behind scripted camera inputs: the scan, streaming,
// frames in flight, the controls and open failures.

#include "vision/Qt6VisionDeviceSource.h"
#include "vision/Qt6VisionWorker.h"
#include "vision/VisionDevice.h"
#include "vision/VisionMetaTypes.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A camera whose state is a plain struct the test reads and writes.
class ScriptedCamera : public Qt6Camera
{
public:
    // The script lives outside the camera, so a test can set it before the camera is opened and
    // read the recorded calls after the worker has released the camera.
    struct Script
    {
        Qt6CameraControls controls;
        int currentFormat = 0;
        bool becomesActive = true;
        bool errorOnStart = false;
        QStringList calls;
        bool active = false;
    };
    explicit ScriptedCamera(Script *script) : m_script(script) {}

    int currentFormat() const override { return m_script->currentFormat; }
    void setFormat(int index) override { m_script->calls << QStringLiteral("format %1").arg(index); }
    void attachSink() override { m_script->calls << "sink"; }
    // The call is recorded, then the state set, then the error emitted, all before the function
    // returns. With becomesActive false and no error the camera stays inactive without a word, the
    // case that only a time-out can detect.
    void setActive(bool active) override
    {
        m_script->calls << (active ? "active" : "inactive");
        m_script->active = active && m_script->becomesActive;
        if (active && m_script->errorOnStart)
            emit errorOccurred("device busy");
    }
    bool isActive() const override { return m_script->active; }
    Qt6CameraControls controls() const override { return m_script->controls; }
    void setWhiteBalanceMode(QCamera::WhiteBalanceMode mode) override
    {
        m_script->calls << QStringLiteral("wb mode %1").arg(int(mode));
    }
    void setColorTemperature(int kelvin) override { m_script->calls << QStringLiteral("wb %1").arg(kelvin); }
    void setExposureMode(QCamera::ExposureMode mode) override
    {
        m_script->calls << QStringLiteral("exposure mode %1").arg(int(mode));
    }
    void setManualExposureTime(float s) override { m_script->calls << QStringLiteral("exposure %1").arg(s); }
    void setFocusMode(QCamera::FocusMode mode) override { m_script->calls << QStringLiteral("focus mode %1").arg(int(mode)); }
    void setFocusDistance(float d) override { m_script->calls << QStringLiteral("focus %1").arg(d); }

    // Stands in for the camera delivering a picture. The signal is emitted in the caller's thread,
    // so directly connected receivers have run when push returns.
    void push(const QVideoFrame &frame) { emit videoFrame(frame); }

private:
    // Not owned. It points into the map of ScriptedInputs, which must outlive the camera.
    Script *m_script;
};

class ScriptedInputs : public Qt6CameraInputs
{
public:
    QList<Qt6CameraInput> inputs;
    // Indexing creates a default script for an id that has none yet. A std::map keeps its values
    // in place when others are added, so the pointers held by cameras stay valid. It is mutable
    // because openCamera is const.
    mutable std::map<QString, ScriptedCamera::Script> scripts;
    // Valid only while the worker holds the camera, since ownership went out with the unique_ptr.
    mutable ScriptedCamera *lastCamera = nullptr;

    QList<Qt6CameraInput> videoInputs() const override { return inputs; }
    std::unique_ptr<Qt6Camera> openCamera(const Qt6CameraInput &input) const override
    {
        auto camera = std::make_unique<ScriptedCamera>(&scripts[input.id]);
        lastCamera = camera.get();
        return camera;
    }
};

// The formats are out of size order on purpose for the sorting check: the largest, 1920x1080, is
// at index 1 and the smallest at index 3.
Qt6CameraInput input(const QString &id, const QString &name)
{
    return {id, name,
            {{QSize(640, 480), "YUYV", 30}, {QSize(1920, 1080), "MJPG", 30}, {QSize(1280, 720), "NV12", 30},
             {QSize(320, 240), "YUYV", 30}}};
}

QStringList lastNames(QSignalSpy &spy) { return spy.last().at(1).toStringList(); }

TEST(Qt6VisionSource, ScanKeepsOneDevicePerCameraAndPublishesOnChange)
{
    auto owned = std::make_unique<ScriptedInputs>();
    // Kept because ownership moves into the source below, while the test goes on changing the list
    // of inputs.
    ScriptedInputs *inputs = owned.get();
    inputs->inputs = {input("a", "Alpha")};
    Qt6VisionDeviceSource source(std::move(owned));
    EXPECT_EQ(source.typeName(), "Qt6");
    QSignalSpy lists(&source, &VisionDeviceSource::deviceList);
    ASSERT_EQ(source.devices.size(), 1) << "the silent first scan";
    EXPECT_EQ(lists.count(), 0);

    struct Step
    {
        const char *name;
        QList<Qt6CameraInput> now;
        bool force; // enumerateDevices rather than inputsChanged
        // The count runs across the steps: "unplugged" expects 2 because "forced" published once
        // before it. A step that repeats the previous number must not publish.
        int published;  // deviceList count after the step
        QStringList names;
        int devices;
    };
    // A device outlives its camera: after "unplugged" no name is listed but one device remains.
    // When the camera returns as "Alpha renamed" it gets the same device under its first name, and
    // Beta is placed after it although the system lists Beta first.
    const Step steps[] = {
        {"unchanged", {input("a", "Alpha")}, false, 0, {}, 1},
        {"forced", {input("a", "Alpha")}, true, 1, {"Alpha"}, 1},
        {"unplugged", {}, false, 2, {}, 1},
        {"none, forced", {}, true, 3, {}, 1},
        {"new camera in front of the old one", {input("b", "Beta"), input("a", "Alpha renamed")}, false, 4,
         {"Alpha", "Beta"}, 2},
        {"same again", {input("b", "Beta"), input("a", "Alpha")}, false, 4, {"Alpha", "Beta"}, 2},
    };
    VisionDevice *alpha = source.devices[0];
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        inputs->inputs = s.now;
        if (s.force)
            source.enumerateDevices();
        else
            source.inputsChanged();
        ASSERT_EQ(lists.count(), s.published);
        // Before the first publication the spy is empty and has no last entry to read.
        if (s.published > 0) {
            EXPECT_EQ(lastNames(lists), s.names);
        }
        EXPECT_EQ(source.devices.size(), s.devices);
        EXPECT_EQ(source.devices[0], alpha);
    }
}

class Qt6WorkerFixture : public ::testing::Test
{
protected:
    void SetUp() override { registerVisionMetaTypes(); }
    // Declared before the worker, which takes its address, so it is built first and destroyed
    // last.
    ScriptedInputs inputs;
    Qt6VisionWorker worker{input("a", "Alpha"), &inputs};
    ScriptedCamera::Script &script() { return inputs.scripts["a"]; }
};

// Mode numbers are the camera's own format indices, not positions in the sorted list. Format 2,
// 1280x720, comes second in the list, yet startMode(2) calls setFormat with 2.
TEST_F(Qt6WorkerFixture, StreamsOneModeAtATimeAndDropsTheThirdFrame)
{
    script().currentFormat = 2;
    QSignalSpy started(&worker, &VisionWorker::started);
    worker.start();
    ASSERT_EQ(started.count(), 1);
    ASSERT_EQ(worker.modes.modes.size(), 4u);
    EXPECT_EQ(worker.modes.modes[0]->size, QSize(1920, 1080)) << "largest first";
    EXPECT_EQ(worker.modes.modes[3]->size, QSize(320, 240));
    ASSERT_NE(worker.modes.current, nullptr);
    EXPECT_EQ(worker.modes.current->size, QSize(1280, 720)) << "the camera's current format is flagged";

    worker.startMode(2);
    worker.startMode(3);
    EXPECT_EQ(worker.mode, 2);
    // One sequence only, so startMode(3) did not touch the camera while mode 2 was running. The
    // sink is attached before the camera is made active.
    EXPECT_EQ(script().calls, (QStringList{"format 2", "sink", "active"}));

    QList<VisionFrame> frames;
    QObject::connect(&worker, &VisionWorker::frameReady, [&] {
        int mode = -1;
        VisionFrame f;
        ASSERT_TRUE(worker.takeFrame(mode, f));
        EXPECT_EQ(mode, 2);
        frames.append(f);
    });
    QVideoFrame qframe(QVideoFrameFormat(QSize(8, 4), QVideoFrameFormat::Format_BGRA8888));
    // At most two frames may be out at once, so the third push is dropped and counted.
    for (int i = 0; i < 3; ++i)
        inputs.lastCamera->push(qframe);
    EXPECT_EQ(frames.size(), 2);
    EXPECT_EQ(worker.dropped, 1);
    EXPECT_EQ(frames[0].data->size, QSize(8, 4));
    EXPECT_NE(frames[0].data->ref, nullptr);
    EXPECT_EQ(frames[0].data->getImage().size(), QSize(8, 4));
    // The place is freed by handing the ref back, not by letting go of the frame: the list still
    // holds the first frame, and yet the next push gets through.
    worker.accepted(frames[0].data->ref);
    inputs.lastCamera->push(qframe);
    EXPECT_EQ(frames.size(), 3);

    worker.stopMode(3);
    EXPECT_EQ(worker.mode, 2) << "another mode's stop is ignored";
    worker.stopMode(2);
    EXPECT_EQ(worker.mode, -1);
    QSignalSpy finished(&worker, &VisionWorker::finished);
    worker.stop();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(worker.camera, nullptr);
}

TEST_F(Qt6WorkerFixture, ControlsReportedAndApplied)
{
    QSignalSpy settings(&worker, &VisionWorker::cameraSettings);
    // Before start there is no open camera, so a request is left unanswered and an update has
    // nothing to act on.
    worker.requestSettings();
    worker.updateSettings({{"whitebalance", {{"value", 5600.7}}}});
    EXPECT_EQ(settings.count(), 0) << "nothing before start";

    // Only the focus feature is set, so "focus" must be the only key reported.
    script().controls.features = QCamera::Feature::FocusDistance;
    script().controls.focusDistance = 0.25f;
    worker.start();
    worker.requestSettings();
    ASSERT_EQ(settings.count(), 1);
    const VisionCameraSettings only = settings.last().first().value<VisionCameraSettings>();
    ASSERT_EQ(only.keys(), QStringList{"focus"});
    EXPECT_TRUE(only["focus"]["has_value"].toBool());
    EXPECT_FLOAT_EQ(only["focus"]["value"].toFloat(), 0.25f);

    struct Case
    {
        const char *name;
        VisionCameraSettings settings;
        QStringList calls;
    };
    // 5600.7 is cut to 5600, not rounded to 5601. In the exposure case "value" is written first,
    // but the mode must be set before the time. The script announces only focus support, yet white
    // balance and exposure calls still reach the camera, so updates are not filtered by the
    // reported features.
    const Case cases[] = {
        {"fractional white balance", {{"whitebalance", {{"value", 5600.7}}}}, {"wb 5600"}},
        {"auto false alone", {{"whitebalance", {{"auto", false}}}},
         {QStringLiteral("wb mode %1").arg(int(QCamera::WhiteBalanceManual))}},
        {"exposure and focus, auto first",
         {{"exposure", {{"value", 0.5}, {"auto", false}}}, {"focus", {{"auto", true}}}},
         {QStringLiteral("exposure mode %1").arg(int(QCamera::ExposureManual)), "exposure 0.5",
          QStringLiteral("focus mode %1").arg(int(QCamera::FocusModeAuto))}},
        {"reported only, or unknown", {{"iso", {{"value", 400}}}, {"exposure compensation", {{"value", 1}}},
                                       {"zoom", {{"value", 2}}}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script().calls.clear();
        worker.updateSettings(c.settings);
        EXPECT_EQ(script().calls, c.calls);
    }
    worker.stop();
}

// In the "error" case the camera also never becomes active, so both the error and the 50 ms
// time-out could report; only one report may come. The one worker is started again for each case,
// which shows that the once-only rule is reset by a new start.
TEST_F(Qt6WorkerFixture, AFailedOpenIsReportedOncePerStart)
{
    struct Case
    {
        const char *name;
        bool errorOnStart;
        bool becomesActive;
        int reports;
    };
    for (const Case &c : {Case{"error", true, false, 1}, Case{"never active", false, false, 1},
                          Case{"fine", false, true, 0}}) {
        SCOPED_TRACE(c.name);
        script().errorOnStart = c.errorOnStart;
        script().becomesActive = c.becomesActive;
        worker.activateTimeoutMs = 50;
        QSignalSpy failed(&worker, &VisionWorker::openFailed);
        worker.start();
        worker.startMode(0);
        // Three times the time-out, so a second report from it would have arrived before the count
        // is checked.
        QTest::qWait(150); // past the activation timeout
        ASSERT_EQ(failed.count(), c.reports);
        if (c.reports) {
            EXPECT_EQ(failed.first().first().toString(), "Alpha");
        }
        worker.stop();
    }
}

} // namespace
