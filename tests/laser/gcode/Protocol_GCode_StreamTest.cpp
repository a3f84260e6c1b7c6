// Streaming jobs through the G-code worker against a scripted controller: character counting
// against the controller's 127-byte buffer, send-and-wait, the end-of-job report, progress and
// time, and the hand-over from the GUI thread. Every wait is on a condition with a time-out.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include "support/RecordingMessageSink.h"
#include "support/GCodeWorkerWaits.h"
#include "support/ScriptedGrblPeer.h"

#include <gtest/gtest.h>

#include <QMutexLocker>
#include <QRandomGenerator>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>

using testsupport::ScriptedGrblPeer;

namespace {

constexpr int kStartupMs = 6000;
constexpr int kJobMs = 15000;

// The scripted controller, slowed down so that lines pile up in its buffer (only every
// `lag`-th read gets an answer), able to drop the link right after it answered a given line,
// and to refuse reopening.
class StreamPeer : public ScriptedGrblPeer
{
public:
    std::atomic<int> lag{1};
    // Off: one answer per lag-th read, so lines pile up as on a controller that works them
    // off one by one.
    std::atomic<bool> bursts{true};
    std::atomic<bool> refuseOpen{false};
    QByteArray closeAfter; // set under set(); the line whose answer is the last one

    bool ReadLine(QByteArray &buffer) override
    {
        // With a lag the answers come in bursts: every lag-th read starts one, and it runs
        // until the controller has nothing more to say.
        const int every = lag;
        if (every > 1 && !m_burst && (++m_calls % every) != 0) {
            buffer.clear();
            return false;
        }
        bool closeNow = false;
        const bool got = ScriptedGrblPeer::ReadLine(buffer);
        m_burst = got && bursts;
        set([&](ScriptedGrblPeer &) {
            if (closeAfter.isEmpty() || !got)
                return;
            const QList<QByteArray> taken = lines();
            closeNow = got && !closeAfter.isEmpty() && !taken.isEmpty() && taken.last() == closeAfter
                && buffer == "ok";
            if (closeNow)
                closeAfter.clear();
        });
        if (closeNow) {
            refuseOpen = true;
            Close();
        }
        return got;
    }
    void Open() override
    {
        if (!refuseOpen)
            ScriptedGrblPeer::Open();
    }
    bool OpenWait(int32_t ms) override
    {
        if (refuseOpen)
            return false;
        return ScriptedGrblPeer::OpenWait(ms);
    }

private:
    std::atomic<int> m_calls{0};
    std::atomic<bool> m_burst{false};
};

struct StreamRig
{
    explicit StreamRig(Protocol_GCode *gcode)
        : driver(gcode)
    {
        driver->messageCallback = &sink;
        peer.resetClearsBuffer = true;
    }
    ~StreamRig() { driver.reset(); }
    bool start(int ms = kStartupMs)
    {
        driver->SetConnection(&peer);
        return driver->Initialize() && startedUp(ms);
    }
    Protocol_GCode_Thread *worker() const { return driver->workerThread; }
    bool startedUp(int ms = kStartupMs)
    {
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerStartedUp(*driver); }, ms);
    }
    // Hands `job` over and waits until it has been answered.
    bool run(const QByteArray &job, int ms = kJobMs)
    {
        mark();
        if (driver->SendJob(job, QString(), 0) != Protocol::kJobSent)
            return false;
        return jobDone(ms);
    }
    bool jobDone(int ms = kJobMs)
    {
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerJobDone(*driver); }, ms);
    }
    // Messages are counted from the last mark on.
    void mark() { m_mark = sink.messages().size(); }
    int messagesWith(const QString &text, int level) const
    {
        int n = 0;
        for (const auto &m : sink.messages().mid(m_mark))
            n += (m.first == text && m.second == level) ? 1 : 0;
        return n;
    }
    int messagesStartingWith(const QString &text, int level) const
    {
        int n = 0;
        for (const auto &m : sink.messages().mid(m_mark))
            n += (m.first.startsWith(text) && m.second == level) ? 1 : 0;
        return n;
    }
    QList<QByteArray> linesFrom(qsizetype first) const { return peer.lines().mid(first); }

    StreamPeer peer;
    testsupport::RecordingMessageSink sink;
    std::unique_ptr<Protocol_GCode> driver;

private:
    qsizetype m_mark = 0;
};

// A job of `count` lines of 3 to 120 characters with comments, blank lines, "$" lines and layer
// comments; `sent` receives the lines the controller must see, in order.
QByteArray randomJob(int count, quint32 seed, QList<QByteArray> &sent, int &layers)
{
    QRandomGenerator rng(seed);
    const QByteArray alphabet = "GXYZFS0123456789.- ";
    QByteArray job;
    layers = 0;
    for (int i = 0; i < count; ++i) {
        const int kind = int(rng.bounded(20));
        const int length = 3 + int(rng.bounded(118));
        QByteArray line;
        if (kind == 0) {
            line = "; comment " + QByteArray(length, 'c');
        } else if (kind == 1) {
            line = "; Layer L" + QByteArray::number(i);
            ++layers;
        } else if (kind == 2) {
            job += "\n  \r\n";
            continue;
        } else if (kind == 3) {
            line = "$" + QByteArray::number(int(rng.bounded(140))) + "=1";
            sent.append(line);
        } else {
            line = "G1";
            while (line.size() < length)
                line += alphabet.at(int(rng.bounded(alphabet.size())));
            line = line.trimmed();
            sent.append(line);
        }
        job += line + (rng.bounded(4) == 0 ? "\r\n" : "\n");
    }
    return job;
}

} // namespace

// ---- Character counting and send-and-wait on a long job ------------------------------------

TEST(GCodeStream, RandomJobStaysWithinTheBufferInBothModes)
{
    StreamRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start());
    rig.peer.lag = 3;

    for (const bool sendAndWait : {false, true}) {
        SCOPED_TRACE(sendAndWait ? "send-and-wait" : "buffered");
        QList<QByteArray> expected;
        int layers = 0;
        const QByteArray job = randomJob(10000, 20261227u, expected, layers);
        rig.driver->transferMode = sendAndWait;
        rig.peer.lag = sendAndWait ? 1 : 2;
        const qsizetype before = rig.peer.lines().size();
        const bool done = rig.run(job);
        ASSERT_TRUE(done) << "progress " << rig.driver->GetJobProgress() << " taken "
                          << rig.linesFrom(before).size() << " of " << expected.size();

        EXPECT_EQ(rig.linesFrom(before), expected);
        EXPECT_EQ(rig.peer.overruns(), 0);
        Protocol_GCode_Thread *w = rig.worker();
        EXPECT_LE(w->streamMaxBytesInFlight, 127);
        if (sendAndWait)
            EXPECT_LE(w->streamMaxBytesInFlight, 121); // one line of at most 120 characters
        else
            EXPECT_GT(w->streamMaxBytesInFlight, 121); // more than one line was in flight
        EXPECT_EQ(w->streamOkCount, expected.size());
        EXPECT_TRUE(rig.driver->lastReplyOk);
        EXPECT_EQ(rig.messagesStartingWith("Stream completed in ", sendAndWait ? 0 : -1), 1);
        EXPECT_EQ(rig.messagesStartingWith("Layer L", -1), sendAndWait ? 0 : layers);
        EXPECT_EQ(rig.messagesWith("Job halted", 2) + rig.messagesWith("Connection lost", 2), 0);
        EXPECT_FLOAT_EQ(rig.driver->GetJobProgress(), 1.0f);
        EXPECT_FLOAT_EQ(rig.driver->GetElapsedTime(), -1.0f);
    }
    rig.driver->transferMode = false;
}

// ---- Edge cases of one GRBL controller ----------------------------------------------------

struct EdgeCase
{
    const char *name;
    int32_t budget;
    int lag;
    QByteArray job;
    QList<QByteArray> lines; // what the controller takes
    bool lastOk;
    int32_t maxInFlight; // -1: not checked
    QString errorStart;  // a level-2 message that must appear
    bool halted;
    QString ending = {}; // the level -1 text that ends a halted job
};

TEST(GCodeStream, EdgeCases)
{
    StreamRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start());
    QByteArray line125(125, 'X');
    line125[0] = 'G';
    QByteArray line200(200, '1');
    line200.prepend("G1 X");
    QByteArray homeThen200 = "$H\n$32=1\n";
    QList<QByteArray> homeLines = {"$H", "$32=1"};
    for (int i = 0; i < 200; ++i) {
        const QByteArray l = "G1 X" + QByteArray::number(i) + " Y" + QByteArray(30, '7');
        homeThen200 += l + "\n";
        homeLines.append(l);
    }
    const QList<EdgeCase> cases = {
        // 126 bytes with the line feed: sent only once nothing else is in flight.
        {"125 characters at budget 127", 127, 3, "G1 X1\n" + line125 + "\nG1 X2\n",
         {"G1 X1", line125, "G1 X2"}, true, 126, {}, false},
        {"white space only", 128, 1, " \n\t\r\n   \r", {}, true, 0, {}, false},
        {"comments only", 128, 1, "; one\n; Layer Cut\n", {}, true, 0, {}, false},
        // GRBL answers "$" lines too: counting them keeps its buffer from overrunning.
        {"$H then 200 lines", 128, -3, homeThen200, homeLines, true, -1, {}, false},
        {"a line too long for the buffer ends the job", 128, 1, "G1 X1\n" + line200 + "\nG1 X3\n",
         {"G1 X1"}, false, -1, "Line 2 is too long", true, "Stream halted by an error at line 2"},
        {"an error ends the job", 128, 1, "G1 X1\nG1 BAD\nG1 X3\nG1 X4\n", {"G1 X1", "G1 BAD"}, false, -1,
         "error:2", true, "Stream failed: 1 lines refused (error:2)"},
    };
    rig.peer.set([](ScriptedGrblPeer &p) { p.answers["G1 BAD"] = {"error:2"}; });
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        rig.worker()->receiveBufferBudget = c.budget;
        rig.peer.lag = std::abs(c.lag);
        rig.peer.bursts = c.lag > 0; // a negative lag answers one line per lag-th read
        const int overrunsBefore = rig.peer.overruns();
        const qsizetype before = rig.peer.lines().size();
        ASSERT_TRUE(rig.run(c.job));
        const QList<QByteArray> taken = rig.linesFrom(before);
        EXPECT_EQ(taken.mid(0, c.lines.size()), c.lines);
        if (!c.halted) {
            EXPECT_EQ(taken.size(), c.lines.size());
        } else {
            // A halted job resets the controller and switches the laser off; the controller
            // may have worked off one more line before the reset emptied its buffer.
            ASSERT_FALSE(taken.isEmpty());
            EXPECT_EQ(taken.last(), "M5");
            EXPECT_LE(taken.size(), c.lines.size() + 2);
            EXPECT_TRUE(rig.peer.written().contains(char(0x18)));
        }
        EXPECT_EQ(rig.peer.overruns(), overrunsBefore);
        EXPECT_EQ(bool(rig.driver->lastReplyOk), c.lastOk);
        if (c.maxInFlight >= 0) {
            EXPECT_EQ(rig.worker()->streamMaxBytesInFlight, c.maxInFlight);
        }
        if (!c.errorStart.isEmpty()) {
            EXPECT_EQ(rig.messagesStartingWith(c.errorStart, 2), 1);
        }
        EXPECT_EQ(rig.messagesWith("Job halted", 2), c.halted ? 1 : 0);
        // A halted job never reads as completed: its ending is named instead.
        EXPECT_EQ(rig.messagesStartingWith("Stream completed in ", -1), c.halted ? 0 : 1);
        if (c.halted) {
            EXPECT_EQ(rig.messagesWith(c.ending, -1), 1);
            EXPECT_EQ(rig.driver->LastJobEnd().text, c.ending);
        }
        EXPECT_FLOAT_EQ(rig.driver->GetJobProgress(), 1.0f);
    }
    // The error's line number follows the error and its explanation.
    EXPECT_EQ(rig.messagesWith("On or near line 2:", 1), 1);
    rig.worker()->receiveBufferBudget = 128;
}

// An empty program is refused at the hand-over: streamed, it would end at once as a completed
// job that never ran. The driver takes the next real job as before.
TEST(GCodeStream, AnEmptyJobIsRefusedAndNothingIsSent)
{
    for (const bool smoothie : {false, true}) {
        SCOPED_TRACE(smoothie ? "Smoothie" : "GRBL");
        StreamRig rig(smoothie ? static_cast<Protocol_GCode *>(new Protocol_Smoothie)
                               : static_cast<Protocol_GCode *>(new Protocol_GRBL));
        ASSERT_TRUE(rig.start());
        rig.mark();
        const qsizetype before = rig.peer.lines().size();
        EXPECT_EQ(rig.driver->SendJob(QByteArray(), QString(), 0), Protocol::kJobRefused);
        EXPECT_FALSE(rig.driver->IsBusy());
        ASSERT_TRUE(rig.run("G1 X7\n"));
        EXPECT_EQ(rig.linesFrom(before), QList<QByteArray>{"G1 X7"});
        EXPECT_EQ(rig.messagesStartingWith("Stream completed in ", -1), 1);
    }
}

TEST(GCodeStream, CompletionTexts)
{
    struct Case { float seconds; const char *buffered; const char *sendAndWait; };
    const Case cases[] = {
        {90.0f, "Stream completed in 1:30", "Stream completed in 1:30"},
        {3725.4f, "Stream completed in 1:02:05", "Stream completed in 62:05"},
        {0.2f, "Stream completed in 0:00", "Stream completed in 0:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Protocol_GCode_Thread::bufferedCompletionText(c.seconds), QLatin1String(c.buffered));
        EXPECT_EQ(Protocol_GCode_Thread::sendAndWaitCompletionText(c.seconds), QLatin1String(c.sendAndWait));
    }
}

// ---- Progress, time, overrides, the GRBL command path -------------------------------------

TEST(GCodeStream, ProgressTimeOverridesAndPastedBlocks)
{
    StreamRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start());
    rig.peer.set([](ScriptedGrblPeer &p) { p.answers["G4 P9"] = {}; });

    for (const bool sendAndWait : {false, true}) {
        SCOPED_TRACE(sendAndWait ? "send-and-wait" : "buffered");
        rig.driver->transferMode = sendAndWait;
        rig.driver->SetEstimatedTime(50.0f);
        rig.driver->SetEstimatedTime(100.0f); // the second estimate holds
        const QByteArray head = "G1 X1\nG4 P9\n";
        const QByteArray job = head + "G1 X2\nG1 X3\n";
        ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
        // "G4 P9" is never answered: the stream holds there.
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.count("G4 P9") == (sendAndWait ? 2 : 1); }));
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.driver->GetElapsedTime() >= 0.0f; }));
        if (sendAndWait) {
            EXPECT_FLOAT_EQ(rig.driver->GetJobProgress(), float(head.size() - 1) / float(job.size()));
        } else {
            EXPECT_GE(rig.driver->GetJobProgress(), float(head.size()) / float(job.size()));
        }
        // The whole job's estimate, as the preview gives it, however long the job has run.
        EXPECT_FLOAT_EQ(rig.driver->GetTotalTime(), 100.0f);
        EXPECT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobRefused); // busy

        // An override queued now overtakes the next line.
        {
            QMutexLocker lock(&rig.worker()->realtimeLock);
            rig.worker()->realtimeQueue.append(char(0x91));
        }
        rig.peer.inject("ok");
        ASSERT_TRUE(rig.jobDone());
        const QByteArray written = rig.peer.written();
        EXPECT_TRUE(written.contains(char(0x91)));
        if (sendAndWait) {
            EXPECT_LT(written.lastIndexOf(char(0x91)), written.lastIndexOf("G1 X2\n"));
        }
        EXPECT_TRUE(rig.driver->lastReplyOk);
        EXPECT_FLOAT_EQ(rig.driver->GetJobProgress(), 1.0f);
        EXPECT_FLOAT_EQ(rig.driver->GetElapsedTime(), -1.0f);
        EXPECT_FLOAT_EQ(rig.driver->GetTotalTime(), -1.0f);
    }
    rig.driver->transferMode = false;

    // A pasted block larger than GRBL's buffer goes through the counted stream.
    QByteArray block;
    QList<QByteArray> blockLines;
    for (int i = 0; i < 12; ++i) {
        blockLines.append("G1 X" + QByteArray::number(i) + " Y" + QByteArray(20, '5'));
        block += blockLines.last() + "\n";
    }
    ASSERT_GT(block.size(), 127);
    rig.peer.lag = 4;
    const int overruns = rig.peer.overruns();
    const qsizetype before = rig.peer.lines().size();
    EXPECT_TRUE(rig.driver->SendCommand(block, true));
    ASSERT_TRUE(rig.jobDone());
    EXPECT_EQ(rig.linesFrom(before), blockLines);
    EXPECT_EQ(rig.peer.overruns(), overruns);

    // A macro runs send-and-wait and leaves the transfer mode as it was.
    rig.peer.lag = 1;
    rig.mark();
    const qsizetype macroStart = rig.peer.lines().size();
    EXPECT_TRUE(rig.driver->sendCommandSequence("G0 X1\n; note\nG0 X2\n"));
    EXPECT_FALSE(rig.driver->transferMode);
    ASSERT_TRUE(rig.jobDone());
    EXPECT_EQ(rig.linesFrom(macroStart), (QList<QByteArray>{"G0 X1", "G0 X2"}));
    EXPECT_EQ(rig.messagesStartingWith("Stream completed in ", 0), 1);
}

// ---- Ends that are not completions --------------------------------------------------------

// The machine control offers the overrides while the last program handed over is a job; a
// frame or a macro (flags 1) runs at its own speed and power.
TEST(GCodeStream, OverridesAreOfferedAfterAJobOnly)
{
    StreamRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start());
    EXPECT_FALSE(rig.driver->SupportsOverrides(0));
    struct Step
    {
        int flags;
        bool offered;
    };
    for (const Step &step : {Step{0, true}, Step{1, false}, Step{0, true}}) {
        SCOPED_TRACE(step.flags);
        ASSERT_EQ(rig.driver->SendJob("G1 X1\n", QString(), step.flags), Protocol::kJobSent);
        EXPECT_EQ(rig.driver->SupportsOverrides(0), step.offered);
        ASSERT_TRUE(rig.jobDone());
        EXPECT_EQ(rig.driver->SupportsOverrides(0), step.offered);
    }
}

TEST(GCodeStream, LinkLostWithTextLeftIsNotACompletion)
{
    StreamRig rig(new Protocol_GRBL);
    ASSERT_TRUE(rig.start());
    // The 120-character line goes out alone (nothing else fits beside it); the controller
    // answers it and the link drops, so every line sent was answered while text remains.
    QByteArray wide(120, '3');
    wide.prepend("G1 X");
    for (const bool sendAndWait : {false, true}) {
        SCOPED_TRACE(sendAndWait ? "send-and-wait" : "buffered");
        if (sendAndWait) {
            rig.peer.refuseOpen = false;
            rig.peer.Open();
            ASSERT_TRUE(rig.startedUp());
        }
        rig.driver->transferMode = sendAndWait;
        rig.peer.set([&](ScriptedGrblPeer &) { rig.peer.closeAfter = wide; });
        rig.mark();
        ASSERT_EQ(rig.driver->SendJob("G1 X1\n" + wide + "\nG1 X2\nG1 X3\n", QString(), 0), Protocol::kJobSent);
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.messagesWith("Connection lost", 2) == 1; }));
        ASSERT_TRUE(rig.jobDone());
        EXPECT_EQ(rig.messagesStartingWith("Stream completed in ", sendAndWait ? 0 : -1), 0);
        EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::LinkLost);
        // Said once, as the error line: the job's ending does not say it again.
        EXPECT_EQ(rig.messagesWith("Connection lost", 2), 1);
        EXPECT_EQ(rig.messagesWith("Connection lost", -1), 0);
        EXPECT_EQ(rig.messagesWith("Job halted", 2), 0);
        EXPECT_FALSE(rig.driver->lastReplyOk);
        EXPECT_EQ(rig.peer.count("G1 X2"), 0);
    }
}

TEST(GCodeStream, SilentFirmwareGetsNoJob)
{
    StreamRig rig(new Protocol_GRBL);
    rig.peer.setSilent(true);
    rig.driver->SetConnection(&rig.peer);
    ASSERT_TRUE(rig.driver->Initialize());
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.worker()->connected.load(); }));
    EXPECT_EQ(rig.driver->SendJob("G1 X7\n", QString(), 0), Protocol::kJobRefused);
    EXPECT_FALSE(rig.driver->sendCommandSequence("G1 X8\n"));
    rig.peer.setSilent(false);
    ASSERT_TRUE(rig.startedUp());
    EXPECT_EQ(rig.peer.count("G1 X7"), 0);
    EXPECT_EQ(rig.peer.count("G1 X8"), 0);
}

TEST(GCodeStream, SmoothieFireLinesAreNotCounted)
{
    StreamRig rig(new Protocol_Smoothie);
    // Smoothieware answers nothing to "fire": counting it would hold the stream for ever.
    rig.peer.set([](ScriptedGrblPeer &p) {
        p.grblRealtime = false;
        p.banner = "Smoothie command shell";
        p.answers["fire 50"] = {};
    });
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.run("G1 X1\nfire 50\nG1 X2\n"));
    EXPECT_TRUE(rig.driver->lastReplyOk);
    EXPECT_EQ(rig.peer.count("fire 50"), 1);
    EXPECT_EQ(rig.peer.count("G1 X2"), 1);
}
