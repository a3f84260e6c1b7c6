// A Glowmark 1 driver against grbl-sim on an emulated USB serial adapter: the connect probe is
// a bare line feed (no "G0"), no "$$" goes out whatever the device says, and a job streams
// with every line answered "ok". Skipped unless KF_GRBL_SIM names the binary.
#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_Glowmark.h"

#include "support/GCodeWorkerWaits.h"
#include "support/GrblSimAdapter.h"
#include "support/RecordingMessageSink.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::waitUntil;

namespace {

// Initialised with the program's globals, so the call runs before the tests start. The test names
// it once only to keep it in use.
const bool kReexec = testsupport::grblSimReexec();
// Upper limits in milliseconds. The waits end as soon as their condition holds, so a passing run
// does not take this long.
constexpr int kStartupMs = 10000;
constexpr int kJobMs = 60000;

// The simulator, its connection and a Glowmark 1 driver, torn down in reverse.
struct GlowmarkSimRig
{
    // The driver uses the connection, and the connection comes from the adapter, so the user goes
    // before what it uses.
    ~GlowmarkSimRig()
    {
        driver.reset();
        connection.reset();
        adapter.stop();
    }
    // Returns false at the first step that fails, with the reason in error. The destructor then
    // clears up whatever had been built.
    bool bringUp(std::string &error)
    {
        if (!adapter.start(testsupport::grblSimBinary(), error))
            return false;
        // The banner counts as a reset. Waiting for it ensures that the simulator is listening
        // before the driver sends its probe.
        if (!waitUntil([this] { return adapter.relay().counts().resets > 0; }, testsupport::kGrblSimBannerMs)) {
            error = "the simulator printed no banner";
            return false;
        }
        device.Width = 300.0f;
        device.Height = 200.0f;
        device.HomeOnStartup = false;
        // Switched on deliberately: the check that no "$$" goes out then shows that the driver
        // overrules the device.
        device.Settings = {{"AllowSettingsFetch", true}};
        connection = adapter.makeConnection();
        driver = std::make_unique<Protocol_Glowmark1A4>(&device);
        driver->messageCallback = &messages;
        driver->SetDevice(&device);
        driver->SetConnection(connection.get());
        if (!driver->Initialize()) {
            error = "Initialize failed";
            return false;
        }
        // Initialize() returns before the worker has finished its exchange with the simulator, so
        // the job has to wait for this.
        if (!waitUntil([this] { return testsupport::workerStartedUp(*driver); }, kStartupMs)) {
            error = "the worker did not finish its start-up against the simulator";
            return false;
        }
        return true;
    }

    testsupport::GrblSimAdapter adapter;
    testsupport::RecordingMessageSink messages;
    DeviceDefinition device;
    std::unique_ptr<Connection_Serial_Async> connection;
    std::unique_ptr<Protocol_Glowmark> driver;
};

} // namespace

TEST(Glowmark1GrblSim, ProbesWithALineFeedSkipsTheSettingsAndStreamsAJob)
{
    (void)kReexec;
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    GlowmarkSimRig rig;
    std::string error;
    ASSERT_TRUE(rig.bringUp(error)) << error;

    const QList<QByteArray> startup = rig.adapter.relay().hostLines();
    EXPECT_FALSE(startup.contains("G0"));
    EXPECT_FALSE(startup.contains("$$"));
    EXPECT_GE(rig.adapter.relay().counts().linesSent, 1); // the blank probe line

    // Taken after start-up, so the lines read from this mark belong to the job phase.
    const int64_t mark = rig.adapter.relay().hostLineMark();
    const QByteArray job = "G00 G17 G40 G21 G54\nG90\nM4\nG0 X10 Y10\nG1 X20 S500 F1200\nG1 Y20\n"
                           "G1 S0\nM5\nM2\n";
    ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
    ASSERT_TRUE(waitUntil([&] { return testsupport::workerJobDone(*rig.driver); }, kJobMs));
    EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Completed);
    const QList<QByteArray> sent = rig.adapter.relay().hostLines(mark);
    // The text ends in a line feed, so the split yields an empty last piece, which is skipped.
    // Lines are looked up one by one, so others sent in between do no harm.
    for (const QByteArray &line : job.split('\n')) {
        if (!line.isEmpty())
            EXPECT_TRUE(sent.contains(line)) << line.constData();
    }
    EXPECT_FALSE(rig.adapter.relay().hostLines().contains("$$"));
}
