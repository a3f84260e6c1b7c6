// The controller's Z travel and homing flag cross threads: the G-code worker stores them in the
// current device each time it has read the settings after connecting, while the GUI thread
// copies and reads the device at any moment. A reader sees only values the controller
// reported, in the order it reported them, and the last report in the end.
#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"

#include "support/RecordingMessageSink.h"
#include "support/ScriptedGrblPeer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

using testsupport::ScriptedGrblPeer;

namespace {

constexpr int kConnectMs = 6000; // one start-up sleeps about 1.3 s of its own

// The GRBL driver, counting the configuration checks its worker has finished.
class CountingGrbl : public Protocol_GRBL
{
public:
    using Protocol_GRBL::Protocol_GRBL;
    // The worker calls this class's override: it stops before this part is gone.
    ~CountingGrbl() override { stopWorker(); }

    void ParseMachineConfiguration() override
    {
        Protocol_GRBL::ParseMachineConfiguration();
        ++parsed;
    }

    std::atomic<int> parsed{0};
};

// What the controller reports on one connection.
struct Report
{
    QList<QByteArray> settings; // the answer to "$$"
    float zTravel;
    bool homing;
    bool sizeMismatch; // the reported X and Y travel against the 400 x 300 mm bed
};

// Sets the device as the current one for the test's life.
class CurrentDevice
{
public:
    explicit CurrentDevice(DeviceDefinition *device) : m_saved(appGlobals.device) { appGlobals.device = device; }
    ~CurrentDevice() { appGlobals.device = m_saved; }

private:
    DeviceDefinition *m_saved;
};

} // namespace

TEST(ControllerValuesAcrossThreads, ReadersSeeOnlyReportedValuesInOrder)
{
    // Distinct Z travels, so the order they were seen in shows.
    const Report reports[] = {
        {{"$22=1", "$130=400.000", "$131=300.000", "$132=50.000", "ok"}, 50.0f, true, false},
        {{"$22=0", "$130=400.000", "$131=300.000", "$132=20.500", "ok"}, 20.5f, false, false},
        {{"$22=1", "$130=500.000", "$131=300.000", "$132=35.250", "ok"}, 35.25f, true, true},
    };
    constexpr int kReports = int(sizeof(reports) / sizeof(reports[0]));

    DeviceDefinition device;
    device.Width = 400.0f;
    device.Height = 300.0f;
    CurrentDevice current(&device);

    // The Z travels in the order a reader may meet them, the default first.
    QList<float> zOrder{float(device.controllerZTravel)};
    for (const Report &r : reports)
        zOrder << r.zTravel;

    ScriptedGrblPeer peer;
    peer.answers["$$"] = reports[0].settings;
    testsupport::RecordingMessageSink sink;
    auto driver = std::make_unique<CountingGrbl>(&device);
    driver->messageCallback = &sink;
    driver->homeOnStartup = false;

    // The GUI side: a copy of the current device, and the shared one read directly. Every Z
    // travel must be one of zOrder, never earlier than the last one seen; the homing flag may
    // only change as often as the reports change it.
    int reads = 0, foreign = 0, backwards = 0, homingChanges = 0;
    qsizetype zSeen = 0;
    bool lastHoming = device.controllerHomingEnabled;
    const auto readOnce = [&] {
        const DeviceDefinition copy = *appGlobals.device;
        for (const float z : {float(copy.controllerZTravel), float(appGlobals.device->controllerZTravel)}) {
            const qsizetype at = zOrder.indexOf(z);
            if (at < 0)
                ++foreign;
            else if (at < zSeen)
                ++backwards;
            else
                zSeen = at;
        }
        const bool homing = copy.controllerHomingEnabled;
        if (homing != lastHoming)
            ++homingChanges;
        lastHoming = homing;
        ++reads;
    };
    // Reads without pause until `condition` holds; false when it did not within kConnectMs.
    const auto readWhileWaiting = [&](const std::function<bool()> &condition) {
        QDeadlineTimer deadline(kConnectMs);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            readOnce();
            QThread::yieldCurrentThread();
        }
        return true;
    };

    driver->SetConnection(&peer);
    ASSERT_TRUE(driver->Initialize());
    for (int k = 0; k < kReports; ++k) {
        SCOPED_TRACE(k);
        if (k > 0) {
            // A new connection: the worker starts up again and reads the settings anew.
            peer.set([&](ScriptedGrblPeer &p) { p.answers["$$"] = reports[k].settings; });
            peer.Close();
            ASSERT_TRUE(readWhileWaiting([&] { return !driver->IsConnected(); }));
            peer.Open();
        }
        ASSERT_TRUE(readWhileWaiting([&] { return driver->parsed.load() > k; }));
        EXPECT_EQ(float(device.controllerZTravel), reports[k].zTravel);
        EXPECT_EQ(bool(device.controllerHomingEnabled), reports[k].homing);
        EXPECT_EQ(driver->machineSizeMismatch.load(), reports[k].sizeMismatch);
    }
    EXPECT_EQ(driver->parsed.load(), kReports);
    EXPECT_EQ(peer.count("$$"), kReports);
    EXPECT_EQ(foreign, 0) << "of " << reads << " reads";
    EXPECT_EQ(backwards, 0) << "of " << reads << " reads";
    EXPECT_LE(homingChanges, kReports) << "of " << reads << " reads";
    int mismatchMessages = 0;
    for (const auto &m : sink.messages())
        mismatchMessages += m.first == QStringLiteral("Machine size mismatch") ? 1 : 0;
    EXPECT_EQ(mismatchMessages, 1);

    const DeviceDefinition copy = device;
    EXPECT_EQ(float(copy.controllerZTravel), reports[kReports - 1].zTravel);
    EXPECT_EQ(bool(copy.controllerHomingEnabled), reports[kReports - 1].homing);
}
