// How a streamed G-code job ends when the controller refuses a line, raises an alarm, garbles
// or withholds its answers, or the link goes: always reported as not completed but as what
// ended it, and, while the link is up, with the controller reset and its laser switched off.
// Every wait is on a condition with a time-out.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"

#include "GCodeJobRig.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>

using namespace gcodetest;

// ---- Faults in the middle of a long job ---------------------------------------------------

TEST(GCodeJobFaults, EveryFaultEndsTheJobSafely)
{
    constexpr int kLines = 10000;
    constexpr int kFaultIndex = kLines / 2; // the 5001st line
    QRandomGenerator rng(20261227u);
    QByteArray garbage;
    while (garbage.size() < 24) {
        const char c = char(rng.bounded(1, 256));
        if (c != '\n' && c != '\r')
            garbage += c;
    }
    garbage[0] = char(0xC3); // not the start of any answer the worker knows

    const QString halted = QStringLiteral("2 Job halted");
    const QString stalled = QStringLiteral("2 Controller stopped answering");
    struct Row
    {
        const char *name;
        ScriptedGrblPeer::Fault fault;
        QByteArray reply;
        QStringList reported; // the non-echo messages in order, the last one the job's ending
        ProtocolJobEnd::Kind end;
        int endLine;
        bool linkUp;
    };
    const Row rows[] = {
        {"the link closes", ScriptedGrblPeer::Fault::CloseLink, {},
         {"2 Connection lost"}, ProtocolJobEnd::LinkLost, 0, false},
        {"one ok is replaced by random bytes", ScriptedGrblPeer::Fault::ReplaceAnswer, garbage,
         {stalled}, ProtocolJobEnd::Silent, 0, true},
        {"the controller stops answering", ScriptedGrblPeer::Fault::FallSilent, {},
         {stalled, halted}, ProtocolJobEnd::Silent, 0, true},
        {"ALARM:1", ScriptedGrblPeer::Fault::ReplaceAnswer, "ALARM:1",
         {"2 ALARM:1",
          QStringLiteral("1 ") + QString::fromLatin1(Protocol_GCode_Thread::grblAlarmText(1)),
          "1 On or near line 5001:", halted, "-1 Stream halted by ALARM:1 at line 5001"},
         ProtocolJobEnd::Halted, 5001, true},
        {"error:20", ScriptedGrblPeer::Fault::ReplaceAnswer, "error:20",
         {"2 error:20",
          QStringLiteral("1 ") + QString::fromLatin1(Protocol_GCode_Thread::grblErrorText(20)),
          "1 On or near line 5001:", halted, "-1 Stream failed: 1 lines refused (error:20)"},
         ProtocolJobEnd::Refused, 5001, true},
    };
    QList<QByteArray> lines;
    const QByteArray job = plainJob(kLines, &lines);
    // One controller for every row: each row ends on a fresh link.
    JobRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start(kShortStallMs));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const uint64_t endsBefore = rig.driver->LastJobEnd().serial;
        const qsizetype linesBefore = rig.peer.lines().size();
        rig.peer.set([&](ScriptedGrblPeer &p) {
            p.fault = row.fault;
            p.faultLine = lines.at(kFaultIndex);
            p.faultReply = row.reply;
        });
        ASSERT_TRUE(rig.send(job));
        // Within the stall bound, the laser-off answer's bound and the rest of the job.
        ASSERT_TRUE(rig.jobDone(kJobMs)) << "progress " << rig.driver->GetJobProgress();
        // No hang: idle at most the stall bound and the laser-off answer's bound after the
        // last job line went out.
        const qint64 idleAt = rig.peer.nowMs();
        qint64 lastLineAt = -1;
        for (const auto &w : rig.writes()) {
            if (w.bytes.startsWith("G1 X"))
                lastLineAt = w.atMs;
        }
        ASSERT_GE(lastLineAt, 0);
        EXPECT_LE(idleAt - lastLineAt, 2 * kShortStallMs + 1500);
        if (row.linkUp) {
            // The worker is idle only once the ending has been written.
            ASSERT_TRUE(rig.waitForWrite(kLaserOff));
        }
        EXPECT_FALSE(rig.driver->lastReplyOk);
        EXPECT_FALSE(rig.driver->IsBusy());

        QStringList reported = rig.reported();
        ASSERT_EQ(reported.size(), row.reported.size()) << reported.join(QLatin1String(" | ")).toStdString();
        for (qsizetype i = 0; i < reported.size(); ++i) {
            EXPECT_TRUE(reported.at(i).startsWith(row.reported.at(i)))
                << reported.at(i).toStdString() << " vs " << row.reported.at(i).toStdString();
        }
        const ProtocolJobEnd end = rig.driver->LastJobEnd();
        EXPECT_EQ(end.serial, endsBefore + 1);
        EXPECT_EQ(end.kind, row.end);
        EXPECT_EQ(end.line, row.endLine);
        // The ending is said once: as the job's last word, unless an error line of the job
        // said it already.
        const QStringList saying = reported.filter(QRegularExpression(
            QStringLiteral("^-?\\d+ ") + QRegularExpression::escape(end.text) + QLatin1Char('$')));
        EXPECT_EQ(saying.size(), 1) << reported.join(QLatin1String(" | ")).toStdString();
        const bool saidAtTheEnd = row.reported.last().startsWith(QLatin1String("-1 "));
        if (saidAtTheEnd)
            EXPECT_EQ(QStringLiteral("-1 ") + end.text, reported.last());

        const qint64 reset = rig.writtenAt(QByteArray(1, kSoftReset));
        const qint64 laserOff = rig.writtenAt(kLaserOff);
        if (row.linkUp) {
            ASSERT_GE(reset, 0);
            EXPECT_GE(laserOff - reset, kSpacingMinMs);
            EXPECT_LE(laserOff - reset, kSpacingMaxMs);
            // The ending is named once the controller was halted.
            qint64 endAt = -1;
            for (const auto &m : rig.messages()) {
                if (m.level == ProtocolMsgCallback::kLevelStatus)
                    endAt = m.atMs;
            }
            if (saidAtTheEnd)
                EXPECT_GE(endAt, laserOff);
        } else {
            EXPECT_EQ(reset, -1);
            EXPECT_EQ(laserOff, -1);
        }
        if (row.fault == ScriptedGrblPeer::Fault::FallSilent
            || row.reply == garbage) {
            // A quiet GRBL controller is asked for its state before it is given up.
            EXPECT_GE(rig.writtenAt(QByteArrayLiteral("?")), 0);
        }
        // The last line of the job never went out after a fault in its middle, except where
        // the controller went on answering every other line.
        EXPECT_EQ(rig.peer.lines().mid(linesBefore).count(lines.last()), row.reply == garbage ? 1 : 0);

        // Nothing of the job, and no abort, reaches the controller on the next link.
        ASSERT_TRUE(rig.reconnect());
        const QByteArray after = rig.written();
        EXPECT_FALSE(after.contains(kSoftReset));
        EXPECT_FALSE(after.contains("M5"));
        EXPECT_FALSE(after.contains("G1 X"));
    }
}

// ---- Answers no line owns -------------------------------------------------------------------

// A controller that answers one line twice is one line ahead of the stream from then on: every
// later answer would be taken for the wrong line. The job is halted, not taken for a lost link.
TEST(GCodeJobFaults, AnAnswerTooManyHaltsTheJobInBothModes)
{
    QList<QByteArray> lines;
    const QByteArray job = plainJob(400, &lines);
    const QByteArray doubled = lines.at(199);
    JobRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start());
    for (const bool sendAndWait : {false, true}) {
        SCOPED_TRACE(sendAndWait ? "send-and-wait" : "buffered");
        rig.driver->transferMode = sendAndWait;
        rig.peer.set([&](ScriptedGrblPeer &p) { p.answers[doubled] = {"ok", "ok"}; });
        ASSERT_TRUE(rig.send(job));
        ASSERT_TRUE(rig.jobDone());
        ASSERT_TRUE(rig.waitForWrite(kLaserOff));
        EXPECT_GE(rig.writtenAt(QByteArray(1, kSoftReset)), 0);
        const QString fault = Protocol_GCode_Thread::protocolFaultText();
        const QStringList reported = rig.reported();
        EXPECT_EQ(reported.filter(QStringLiteral("2 ") + fault).size(), 1) << reported.join(" | ").toStdString();
        // Said by the fault as it halts the job, and not again as the job's ending.
        EXPECT_EQ(reported.filter(fault).size(), 1) << reported.join(" | ").toStdString();
        EXPECT_EQ(reported.filter(QStringLiteral("Connection lost")).size(), 0);
        EXPECT_EQ(reported.filter(QStringLiteral("Stream completed")).size(), 0);
        const ProtocolJobEnd end = rig.driver->LastJobEnd();
        EXPECT_EQ(end.kind, ProtocolJobEnd::Halted);
        EXPECT_EQ(end.text, fault);
        EXPECT_FALSE(rig.driver->lastReplyOk);
        EXPECT_EQ(rig.taken(lines.last()), 0);
    }
    rig.driver->transferMode = false;
}
