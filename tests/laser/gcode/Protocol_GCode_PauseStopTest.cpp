// Pausing, resuming and stopping streamed G-code jobs against a scripted GRBL controller: the
// pause and resume texts by laser mode, the pause reserve, the elapsed time across a pause,
// the feed hold and the abort texts with their spacing, and a stop raised while a command or
// the homing is outstanding. Every wait is on a condition with a time-out.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_GRBL_M3.h"

#include "GCodeJobRig.h"

#include <gtest/gtest.h>

using namespace gcodetest;

// ---- Pause and resume ---------------------------------------------------------------------

TEST(GCodePause, PauseAndResumeWriteTheirTextsAndFreezeTheClock)
{
    enum class Kind { Grbl, GrblM3 };
    struct Row
    {
        const char *name;
        Kind kind;
        bool sendAndWait;
        QByteArray head;    // the job's laser texts before the held line
        int heldLength;     // of the line that is answered only when the test says so
        QByteArray pause;   // what the pause writes; empty: nothing
        QByteArray resume;
        bool reserveWaits;  // the held line leaves no room for the pause texts
    };
    const Row rows[] = {
        {"variable power, buffered", Kind::Grbl, false, "M4\n", 114, "!", "~", false},
        {"variable power, send-and-wait", Kind::Grbl, true, "M4\n", 114, "!", "~", false},
        {"constant power with the laser on, buffered", Kind::GrblM3, false, "M3\n", 114, "M5\n", "M3\n", false},
        {"constant power with the laser on, send-and-wait", Kind::GrblM3, true, "M3\n", 114, "M5\n", "M3\n",
         false},
        {"constant power with the laser off", Kind::GrblM3, false, "M3\nG1 X0\nM5\n", 114, {}, {}, false},
        // 121 bytes in flight and 6 of pause texts reach the budget of 127.
        {"the pause waits for its reserve", Kind::GrblM3, false, "M3\n", 120, "M5\n", "M3\n", true},
    };
    std::unique_ptr<JobRig> grbl, grblM3;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<JobRig> &slot = row.kind == Kind::Grbl ? grbl : grblM3;
        if (!slot) {
            slot = std::make_unique<JobRig>(row.kind == Kind::Grbl ? static_cast<Protocol_GCode *>(new Protocol_GRBL)
                                                                : new Protocol_GRBL_M3);
            ASSERT_TRUE(slot->start());
        }
        JobRig &rig = *slot;
        rig.worker()->receiveBufferBudget = 127;
        rig.driver->transferMode = row.sendAndWait;
        const QByteArray held1 = padded("G1 X10 Y", row.heldLength);
        const QByteArray held2 = padded("G1 X20 Y", row.heldLength);
        // Too long to go out beside a held line, so nothing is sent past it.
        const QByteArray next = padded("G1 X30 Y", 20);
        rig.peer.set([&](ScriptedGrblPeer &p) {
            p.answers[held1] = {};
            p.answers[held2] = {};
        });
        const int laserOffBefore = int(row.head.count("M5"));
        const int laserOnBefore = int(row.head.count("M3"));
        ASSERT_TRUE(rig.send(row.head + "G1 X1 S10\n" + held1 + "\n" + next + "\n" + held2 + "\nG1 X40\n"));
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.taken(held1) == 1; }));

        ASSERT_TRUE(rig.driver->Pause());
        EXPECT_TRUE(rig.driver->IsPaused());
        if (row.reserveWaits) {
            EXPECT_FALSE(ScriptedGrblPeer::waitFor([&] { return rig.written().contains(row.pause); }, 300));
        }
        rig.peer.inject("ok"); // held1 answered
        if (!row.pause.isEmpty()) {
            ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.written().contains(row.pause); }));
        }
        // Paused: nothing more goes out and the elapsed time stands still.
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.driver->GetElapsedTime() >= 0.0f; }));
        const float before = rig.driver->GetElapsedTime();
        EXPECT_FALSE(ScriptedGrblPeer::waitFor([&] { return rig.taken(next) > 0; }, 600));
        EXPECT_EQ(rig.driver->GetElapsedTime(), before);

        ASSERT_TRUE(rig.driver->Resume(false));
        EXPECT_FALSE(rig.driver->IsPaused());
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.taken(held2) == 1; }));
        const float after = rig.driver->GetElapsedTime();
        EXPECT_GE(after, before);
        EXPECT_LT(after, before + 0.4f); // the 0.6 s pause is not counted

        const QByteArray written = rig.written();
        const qsizetype nextAt = written.indexOf(next + '\n');
        if (!row.pause.isEmpty()) {
            const qsizetype pauseAt = written.indexOf(row.pause, written.indexOf(held1));
            const qsizetype resumeAt = written.indexOf(row.resume, pauseAt + row.pause.size());
            EXPECT_GT(pauseAt, 0);
            EXPECT_GT(resumeAt, pauseAt);
            EXPECT_GT(nextAt, resumeAt);
        }
        rig.peer.inject("ok"); // held2 answered
        ASSERT_TRUE(rig.jobDone());
        // Laser texts of a pause are lines the controller answers: counted, and answered.
        EXPECT_TRUE(rig.driver->lastReplyOk);
        const bool textLines = row.pause.endsWith('\n');
        EXPECT_EQ(rig.taken("M5"), laserOffBefore + (textLines ? 1 : 0));
        EXPECT_EQ(rig.taken("M3"), laserOnBefore + (textLines ? 1 : 0));
        EXPECT_EQ(rig.takenLines().last(), "G1 X40");
    }
}

// ---- Stop ---------------------------------------------------------------------------------

TEST(GCodeStop, StopEndsTheJobThenResetsTheController)
{
    struct Row
    {
        const char *name;
        bool sendAndWait;
        bool textLeft;   // stopped with lines unsent, or in the final wait for answers
        bool halted;     // "Job halted" is reported
    };
    const Row rows[] = {
        {"buffered with text left", false, true, true},
        {"buffered in the final wait", false, false, false},
        {"send-and-wait with text left", true, true, false},
    };
    JobRig rig(new Protocol_GRBL);
    // Laser mode on: the feed hold darkens the beam, so Stop holds the machine first.
    rig.peer.answers.insert("$$", {"$32=1", "ok"});
    ASSERT_TRUE(rig.start());
    const QByteArray held = "G4 P9";
    const QByteArray hold = "!";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        rig.driver->transferMode = row.sendAndWait;
        // A controller busy with a long line answers nothing more until it is reset.
        rig.peer.set([&](ScriptedGrblPeer &p) {
            p.fault = ScriptedGrblPeer::Fault::FallSilent;
            p.faultLine = held;
        });
        // Without text left the held line is the last: everything is out once it is taken.
        const QByteArray job = "G1 X1\n" + held + "\n" + (row.textLeft ? plainJob(50) : QByteArray());
        ASSERT_TRUE(rig.send(job));
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.taken(held) > 0; }));
        const uint64_t endsBefore = rig.driver->LastJobEnd().serial;
        ASSERT_TRUE(rig.driver->Stop());
        rig.peer.setSilent(false); // it answers again, its status reports showing it at rest
        ASSERT_TRUE(rig.jobDone());
        ASSERT_TRUE(rig.waitForWrite(kLaserOff));
        EXPECT_FALSE(rig.driver->lastReplyOk);

        // The operator's stop names itself, last, and never as a completion.
        const QStringList reported = rig.reported();
        ASSERT_FALSE(reported.isEmpty());
        EXPECT_EQ(reported.last(), QStringLiteral("-1 Stream stopped"));
        EXPECT_EQ(reported.filter(QStringLiteral("Stream completed")).size(), 0);
        EXPECT_EQ(reported.filter(QStringLiteral("Job halted")).size(), row.halted ? 1 : 0);
        EXPECT_EQ(reported.filter(QStringLiteral("Connection lost")).size(), 0);
        const ProtocolJobEnd end = rig.driver->LastJobEnd();
        EXPECT_EQ(end.kind, ProtocolJobEnd::Stopped);
        EXPECT_EQ(end.serial, endsBefore + 1);

        // GRBL is held first, reset once the hold has settled, and its laser switched off.
        const qint64 holdAt = rig.writtenAt(hold);
        const qint64 resetAt = rig.writtenAt(QByteArray(1, kSoftReset));
        const qint64 laserOffAt = rig.writtenAt(kLaserOff);
        ASSERT_GE(holdAt, 0);
        EXPECT_GE(resetAt, holdAt);
        EXPECT_LE(resetAt - holdAt, Protocol_GCode_Thread::kHoldSettleMs);
        EXPECT_GE(laserOffAt - resetAt, kSpacingMinMs);
        EXPECT_LE(laserOffAt - resetAt, kSpacingMaxMs);
        EXPECT_GE(rig.messageAt(QStringLiteral("Stream stopped")), laserOffAt);

        // The stop is spent: the next job runs to its end.
        QList<QByteArray> lines;
        const qsizetype before = rig.peer.lines().size();
        ASSERT_TRUE(rig.run(plainJob(20, &lines)));
        EXPECT_TRUE(rig.driver->lastReplyOk);
        EXPECT_EQ(rig.peer.lines().mid(before), lines);
        EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Completed);
    }
    rig.driver->transferMode = false;
}

TEST(GCodeStop, StopWhileACommandOrTheHomingIsOutstandingActsAtOnce)
{
    struct Row
    {
        const char *name;
        bool homing;
    };
    const Row rows[] = {{"the start-up homing", true}, {"a command", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        JobRig rig(new Protocol_GRBL, row.homing);
        const QByteArray held = row.homing ? QByteArray("$H") : QByteArray("G4 P60");
        rig.peer.set([&](ScriptedGrblPeer &p) { p.answers[held] = {}; });
        if (row.homing) {
            rig.driver->SetConnection(&rig.peer);
            ASSERT_TRUE(rig.driver->Initialize());
        } else {
            ASSERT_TRUE(rig.start());
            ASSERT_TRUE(rig.driver->SendCommand(held + "\n", false));
        }
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.taken(held) == 1; }, kStartupMs));
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.driver->IsBusy(); }));
        rig.mark();
        const qint64 stoppedAt = rig.peer.nowMs();
        ASSERT_TRUE(rig.driver->Stop());
        ASSERT_TRUE(rig.waitForWrite(QByteArray(1, kSoftReset)));
        EXPECT_LT(rig.writtenAt(QByteArray(1, kSoftReset)) - stoppedAt, 150);
        ASSERT_TRUE(rig.waitForWrite(kLaserOff));
        EXPECT_GE(rig.writtenAt(kLaserOff) - rig.writtenAt(QByteArray(1, kSoftReset)), kSpacingMinMs);
        ASSERT_TRUE(rig.startedUp());

        QList<QByteArray> lines;
        const qsizetype before = rig.peer.lines().size();
        ASSERT_TRUE(rig.run(plainJob(20, &lines)));
        EXPECT_TRUE(rig.driver->lastReplyOk);
        EXPECT_EQ(rig.peer.lines().mid(before), lines);
        EXPECT_EQ(rig.reported().filter(QStringLiteral("Job halted")).size(), 0);
    }
}

// ---- Answers without a job -----------------------------------------------------------------

TEST(GCodeStop, PauseResumeAndStopWithoutAJob)
{
    {
        // No worker: nothing to hold or stop.
        Protocol_GRBL idle;
        EXPECT_TRUE(idle.Pause());
        EXPECT_TRUE(idle.Resume(false));
        EXPECT_TRUE(idle.Stop());
        EXPECT_FALSE(idle.IsPaused());
    }
    JobRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start());
    rig.mark();
    EXPECT_FALSE(rig.driver->Pause()); // nothing runs
    EXPECT_FALSE(rig.driver->IsPaused());
    // Resume on a machine held outside a job sends the resume command; Stop the abort command.
    EXPECT_TRUE(rig.driver->Resume(false));
    ASSERT_TRUE(rig.waitForWrite("~"));
    ASSERT_TRUE(rig.startedUp());
    EXPECT_TRUE(rig.driver->Stop());
    ASSERT_TRUE(rig.waitForWrite(QByteArray(1, kSoftReset)));
    ASSERT_TRUE(rig.startedUp());
    EXPECT_EQ(rig.writtenAt(kLaserOff), -1);

    // A pause asked for while a command was outstanding does not hold the next job.
    rig.peer.set([](ScriptedGrblPeer &p) { p.answers["G4 P60"] = {}; });
    ASSERT_TRUE(rig.driver->SendCommand("G4 P60\n", false));
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.taken("G4 P60") == 1; }));
    EXPECT_TRUE(rig.driver->Pause());
    rig.peer.inject("ok");
    ASSERT_TRUE(rig.startedUp());
    QList<QByteArray> lines;
    ASSERT_TRUE(rig.run(plainJob(20, &lines)));
    EXPECT_TRUE(rig.driver->lastReplyOk);
    EXPECT_EQ(rig.takenLines(), lines);
    EXPECT_FALSE(rig.driver->IsPaused());
}
