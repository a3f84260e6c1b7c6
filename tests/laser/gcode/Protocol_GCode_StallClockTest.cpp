// The stall clock of a streamed G-code job: a GRBL controller that answers its status queries
// with a long move or a feed hold goes on working, one that owes an answer and says it is idle
// is given up, and so is a send-and-wait line that gets no reply, each after the bound this
// test shortens; other firmware is kept alive by any line it says. Every wait is on a condition with a time-out.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"

#include "GCodeJobRig.h"

#include <gtest/gtest.h>

using namespace gcodetest;

TEST(GCodeStallClock, SparesAWorkingMachineAndGivesUpAQuietOne)
{
    struct Row
    {
        const char *name;
        bool sendAndWait;
        QByteArray report; // the controller's answer to "?"
        bool endsAsError;
    };
    const Row rows[] = {
        {"a long move", false, "<Run|MPos:1.000,2.000,0.000|FS:100,0>", false},
        {"a feed hold", false, "<Hold:0|MPos:1.000,2.000,0.000|FS:0,0>", false},
        {"an idle controller owes an answer", false, "<Idle|MPos:1.000,2.000,0.000|FS:0,0>", true},
        {"send-and-wait without a reply", true, "<Run|MPos:1.000,2.000,0.000|FS:100,0>", true},
    };
    JobRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start(kShortStallMs));
    // Too long for the next line to go out beside it.
    const QByteArray held = padded("G1 X50 F10 Y", 121);
    rig.peer.set([&](ScriptedGrblPeer &p) { p.answers[held] = {}; });
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        rig.driver->transferMode = row.sendAndWait;
        rig.peer.set([&](ScriptedGrblPeer &p) {
            p.statusReport = row.report;
            p.reportMoves = row.report.startsWith("<Run"); // a long move reports its progress
        });
        const qsizetype linesBefore = rig.peer.lines().size();
        ASSERT_TRUE(rig.send("G1 X1\n" + held + "\nG1 X2\n"));
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.taken(held) > 0; }));
        if (!row.endsAsError) {
            // Two queries answered by a working machine: the second past the stall bound.
            ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.written().count('?') >= 2; }, 4000));
            EXPECT_TRUE(rig.worker()->busy);
            EXPECT_EQ(rig.reported().filter(QStringLiteral("stopped answering")).size(), 0);
            rig.peer.inject("ok");
            ASSERT_TRUE(rig.jobDone());
            EXPECT_TRUE(rig.driver->lastReplyOk);
            EXPECT_EQ(rig.writtenAt(QByteArray(1, kSoftReset)), -1);
            // The status reports it asked for are not shown.
            for (const auto &m : rig.messages())
                EXPECT_FALSE(m.text.startsWith(QLatin1Char('<'))) << m.text.toStdString();
        } else {
            ASSERT_TRUE(rig.jobDone(4 * kShortStallMs + 2000));
            ASSERT_TRUE(rig.waitForWrite(kLaserOff));
            EXPECT_FALSE(rig.driver->lastReplyOk);
            EXPECT_EQ(rig.reported().filter(QStringLiteral("2 Controller stopped answering")).size(), 1);
            EXPECT_GE(rig.writtenAt(QByteArray(1, kSoftReset)), 0);
            EXPECT_EQ(rig.peer.lines().mid(linesBefore).count("G1 X2"), 0);
        }
    }
    rig.driver->transferMode = false;
}

TEST(GCodeStallClock, OtherFirmwareIsKeptAliveByAnyLine)
{
    struct Row
    {
        const char *name;
        int chatterEveryMs;
        bool endsAsError;
    };
    const Row rows[] = {
        {"a busy controller says so", 300, false},
        {"a quiet controller is given up", 0, true},
    };
    JobRig rig(new Protocol_Marlin);
    rig.peer.banner = "start";
    rig.peer.grblRealtime = false;
    rig.peer.chatter = "echo:busy: processing";
    ASSERT_TRUE(rig.start(kShortStallMs));
    const QByteArray held = padded("G1 X50 F10 Y", 121);
    const QByteArray laserOff = rig.driver->LaserOffCommand(false, true);
    rig.peer.set([&](ScriptedGrblPeer &p) { p.answers[held] = {}; });
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(rig.send("G1 X1\n" + held + "\nG1 X2\n"));
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.taken(held) > 0; }));
        rig.peer.set([&](ScriptedGrblPeer &p) { p.chatterEveryMs = row.chatterEveryMs; });
        if (!row.endsAsError) {
            // Keep-alives past the stall bound.
            const auto chatters = [&] {
                int n = 0;
                for (const auto &m : rig.messages())
                    n += m.text == QLatin1String("echo:busy: processing") ? 1 : 0;
                return n;
            };
            ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return chatters() >= 6; }, 4000));
            EXPECT_TRUE(rig.worker()->busy);
            EXPECT_EQ(rig.reported().filter(QStringLiteral("stopped answering")).size(), 0);
            rig.peer.set([](ScriptedGrblPeer &p) { p.chatterEveryMs = 0; });
            rig.peer.inject("ok");
            ASSERT_TRUE(rig.jobDone());
            EXPECT_TRUE(rig.driver->lastReplyOk);
            EXPECT_EQ(rig.taken("G1 X2"), 1);
        } else {
            ASSERT_TRUE(rig.jobDone(4 * kShortStallMs + 2000));
            ASSERT_TRUE(rig.waitForWrite(laserOff));
            EXPECT_FALSE(rig.driver->lastReplyOk);
            EXPECT_EQ(rig.reported().filter(QStringLiteral("2 Controller stopped answering")).size(), 1);
            EXPECT_EQ(rig.taken("G1 X2"), 0);
            // Nothing is queried: "?" means nothing to this firmware.
            EXPECT_FALSE(rig.written().contains('?'));
        }
    }
}
