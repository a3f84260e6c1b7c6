// The Glowmark 1 drivers on the scripted GRBL controller: the bare line-feed probe, no
// settings query whatever the device says, homing on start-up as the device says, and a job
// streamed with every line answered "ok".
#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_Glowmark.h"

#include "support/GCodeWorkerWaits.h"
#include "support/RecordingMessageSink.h"
#include "support/ScriptedGrblPeer.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::ScriptedGrblPeer;

namespace {
constexpr int kStartupMs = 6000;
} // namespace

TEST(Glowmark1Worker, ProbesWithALineFeedAndNeverFetchesSettings)
{
    for (const bool a3 : {true, false}) {
        for (const bool home : {false, true}) {
            SCOPED_TRACE(std::string(a3 ? "A3" : "A4") + (home ? ", homing" : ""));
            ScriptedGrblPeer peer;
            peer.kind = ConnectionKindId::Serial;
            testsupport::RecordingMessageSink sink;
            DeviceDefinition device;
            device.HomeOnStartup = home;
            // Fetching is allowed here, so the zero count of "$$" further down shows that the
            // driver ignores the setting; a device without it could not show that.
            device.Settings = {{"AllowSettingsFetch", true}};
            // The cast names the base as the common type of the two arms, since the conditional
            // operator does not look for a shared base class by itself.
            std::unique_ptr<Protocol_Glowmark> driver(a3 ? static_cast<Protocol_Glowmark *>(new Protocol_Glowmark1A3)
                                                         : new Protocol_Glowmark1A4);
            driver->messageCallback = &sink;
            driver->SetDevice(&device);
            driver->SetConnection(&peer);
            ASSERT_TRUE(driver->Initialize());
            ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerStartedUp(*driver); },
                                                  kStartupMs));
            const QList<QByteArray> lines = peer.lines();
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines.first(), QByteArray()); // the probe: a bare "\n"
            // An empty first entry says only that nothing came before the end of the line; the raw
            // byte shows that the line feed was the first thing written.
            EXPECT_EQ(peer.written().left(1), QByteArray("\n"));
            EXPECT_EQ(peer.count("G0"), 0);
            EXPECT_EQ(peer.count("$$"), 0);
            EXPECT_EQ(peer.count("$H"), home ? 1 : 0);

            const QByteArray job = "G00 G17 G40 G21 G54\nG90\nM4\nG0 X10 Y10\nG1 X20 S500 F1200\n"
                                   "G1 Y20\nG1 S0\nM5\nM2\n";
            ASSERT_EQ(driver->SendJob(job, QString(), 0), Protocol::kJobSent);
            ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerJobDone(*driver); }, 5000));
            EXPECT_EQ(driver->LastJobEnd().kind, ProtocolJobEnd::Completed);
            // The job ends with a line feed, so split() yields a last empty piece, which is
            // skipped. The lines all differ, so a count of 1 means sent once; a line repeated in
            // the job would break this check.
            for (const QByteArray &line : job.split('\n')) {
                if (!line.isEmpty())
                    EXPECT_EQ(peer.count(line), 1) << line.constData();
            }
            EXPECT_EQ(peer.overruns(), 0);
            // The driver was given plain pointers to the sink, the device and the peer, so it is
            // destroyed while they still exist.
            driver.reset();
        }
    }
}
