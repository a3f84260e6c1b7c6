// The xTool driver against a scripted xTool controller (no GRBL real-time bytes): the connect
// sequence, the machine's own working state after a streamed job, pause and stop while it
// works, error explanations, positions, a lost link, jogs and the frame with its bounded wait.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_XTool.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "planning/JobSetup.h"
#include "support/GCodeWorkerWaits.h"
#include "support/RecordingMessageSink.h"
#include "support/ScriptedGrblPeer.h"
#include "support/ScriptedMessageBoxes.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::ScriptedGrblPeer;

namespace {

constexpr int kStartupMs = 6000;
constexpr int kJobMs = 10000;
constexpr int kShortStallMs = 1500;

// A driver wired to a scripted xTool machine. A test builds the rig, adjusts the device settings
// or the scripted answers, then calls start(). The members are declared so that the driver is
// built after, and destroyed before, the device, peer and sink it points to.
struct XToolPeerRig
{
    explicit XToolPeerRig(const QByteArray &name = QByteArrayLiteral("xTool D1 Pro"))
        : driver(std::make_unique<Protocol_XTool>(&device))
    {
        device.Width = 400.0f;
        device.Height = 300.0f;
        device.HomeOnStartup = false;
        peer.grblRealtime = false;
        peer.banner.clear();
        peer.statusReport.clear();
        // The reply to "M100" is two lines, the quoted name and then "ok". The driver tells the
        // models apart by this name, which decides for example the homing command.
        peer.answers.insert("M100", {"M100 \"" + name + "\"", "ok"});
        // Tests that leave this answer alone have the head at (12.5, 7.25); the position checks
        // and the first frame test count on it.
        peer.answers.insert("?", {"<Idle|MPos:12.500,7.250,0.000>", "ok"});
        driver->messageCallback = &sink;
    }
    ~XToolPeerRig()
    {
        driver.reset();
    }
    // Returns false if Initialize() fails or the worker has not started up within 6 s. The stall
    // bound is written to the worker after Initialize(); a test that needs a wait to give up early
    // passes a shorter one.
    bool start(int stallMs = Protocol_GCode_Thread::kStallBoundMs)
    {
        driver->SetConnection(&peer);
        if (!driver->Initialize())
            return false;
        driver->workerThread->stallBoundMs = stallMs;
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerStartedUp(*driver); },
                                         kStartupMs);
    }
    QList<std::pair<QString, int>> reported(int level) const
    {
        QList<std::pair<QString, int>> out;
        for (const auto &m : sink.messages()) {
            if (m.second == level)
                out.append(m);
        }
        return out;
    }
    bool said(const QString &text, int level) const
    {
        for (const auto &m : sink.messages()) {
            if (m.first == text && m.second == level)
                return true;
        }
        return false;
    }

    DeviceDefinition device;
    ScriptedGrblPeer peer;
    testsupport::RecordingMessageSink sink;
    std::unique_ptr<Protocol_XTool> driver;
};

} // namespace

TEST(XToolController, ConnectsWithItsOwnProbeAndLearnsTheName)
{
    struct Case
    {
        QByteArray name;
        bool asksForBuild;
    };
    // The flag covers two differences: the S1 is asked for its build with "$I" and homes with
    // "M111 S3", while the D1 Pro is not asked and homes with "M28".
    const Case cases[] = {{"xTool D1 Pro", false}, {"xTool S1", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        XToolPeerRig rig(c.name);
        ASSERT_TRUE(rig.start());
        // HomeCommand() and the "$I" query depend on the name, so the test goes on only once the
        // reply to "M100" has been taken in.
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.driver->reportedName() == QString::fromLatin1(c.name); }));
        const QList<QByteArray> lines = rig.peer.lines();
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.at(0), QByteArray("M116"));
        EXPECT_EQ(lines.at(1), QByteArray("M2002"));
        EXPECT_EQ(lines.at(2), QByteArray("M100"));
        if (c.asksForBuild)
            EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.count("$I") == 1; }));
        else
            EXPECT_EQ(rig.peer.count("$I"), 0);
        EXPECT_EQ(rig.driver->HomeCommand(),
                  c.asksForBuild ? QByteArray("M111 S3\n") : QByteArray("M28\n"));
        EXPECT_EQ(rig.peer.count("G0"), 0) << "the GRBL probe went out";
    }
}

TEST(XToolController, AStreamedJobStaysBusyWhileTheMachineWorks)
{
    XToolPeerRig rig;
    // "M18" is the last line of the job. Answering it with a working state instead of a plain "ok"
    // leaves the machine at work after everything has been streamed.
    rig.peer.answers.insert("M18", {"ok:WORKING_ONLINE"});
    ASSERT_TRUE(rig.start());
    Protocol_GCode_Thread *worker = rig.driver->workerThread;
    const QByteArray job = "G91\nG1 X1Y0S500F1200\nG1 X0Y1\nM18\n";
    ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.count("M18") == 1; }));
    // The peer has "M18" before the worker has read the answer to it, so the flag needs a wait of
    // its own.
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return worker->deviceWorking.load(); }));

    // Streamed to the end, and still working: busy, and pause and stop reach the worker.
    EXPECT_TRUE(rig.driver->IsBusy());
    EXPECT_TRUE(rig.driver->Pause());
    EXPECT_TRUE(worker->pauseRequest);
    EXPECT_TRUE(rig.driver->Resume(false));
    EXPECT_FALSE(worker->pauseRequest);

    rig.peer.inject("ok:IDLE");
    EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] { return !rig.driver->IsBusy(); }, kJobMs));
    EXPECT_TRUE(testsupport::workerJobDone(*rig.driver));
    // Still false, so the job ended with the idle report and not through an abort.
    EXPECT_FALSE(worker->abortRequest);
}

TEST(XToolController, StopWhileTheMachineWorksEndsTheJob)
{
    XToolPeerRig rig;
    rig.peer.answers.insert("M18", {"ok:WORKING_ONLINE"});
    ASSERT_TRUE(rig.start());
    Protocol_GCode_Thread *worker = rig.driver->workerThread;
    ASSERT_EQ(rig.driver->SendJob("G91\nG1 X1Y0S500F1200\nM18\n", QString(), 0), Protocol::kJobSent);
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return worker->deviceWorking.load(); }));
    EXPECT_TRUE(rig.driver->Stop());
    // The abort request ends the wait; the worker ends the machine's job with its abort text.
    EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.count("M108") >= 1; }, kJobMs));
    EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerJobDone(*rig.driver); }, kJobMs));

    // Idle, a stop sends the abort text as a command.
    rig.peer.inject("ok:IDLE");
    // The script has no idle report to follow "M108", so one is injected; the second Stop() has to
    // find the driver no longer busy to take the command path.
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return !rig.driver->IsBusy(); }, kJobMs));
    // The abort above may have sent "M108" more than once, as its check for at least one allows,
    // so the idle stop is measured as one more than the count so far.
    const int before = rig.peer.count("M108");
    EXPECT_TRUE(rig.driver->Stop());
    EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.count("M108") == before + 1; }));
}

TEST(XToolController, ErrorsPositionsAndALostLink)
{
    XToolPeerRig rig;
    rig.peer.answers.insert("G1 X5", {"error:9"});
    ASSERT_TRUE(rig.start());

    // An error of a job line is explained as GRBL would, though this is no GRBL.
    ASSERT_EQ(rig.driver->SendJob("G91\nG1 X5\n", QString(), 0), Protocol::kJobSent);
    EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] {
        return rig.said(QStringLiteral("G-code locked out during alarm or jog state."),
                        ProtocolMsgCallback::kLevelDetail);
    }, kJobMs));
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerJobDone(*rig.driver); }, kJobMs));

    // The position is the reported machine position, also as the work position.
    OptionalFloat x, y, z, u;
    ASSERT_TRUE(rig.driver->GetPosition(x, y, z, u));
    EXPECT_FLOAT_EQ(x.value, 12.5f);
    EXPECT_FLOAT_EQ(y.value, 7.25f);
    EXPECT_FLOAT_EQ(appGlobals.toolModel.state()->positionOf(PositionSpace::Work).y.value, 7.25f);
    // With the worker running, the script is changed through set() and not directly as before
    // start(). The new answer moves the head to (3, 4) and writes "mpos" in lower case, so the
    // origin below must come from a fresh report, read in either case.
    rig.peer.set([](ScriptedGrblPeer &p) { p.answers.insert("?", {"<Idle|mpos:3.000,4.000,0.000>", "ok"}); });
    ASSERT_TRUE(rig.driver->SetUserOrigin());
    EXPECT_FLOAT_EQ(rig.driver->userOriginX, 3.0f);
    EXPECT_FLOAT_EQ(rig.driver->userOriginY, 4.0f);
    float stored = 0.0f;
    EXPECT_TRUE(rig.device.getFloat(QStringLiteral("UserOriginY"), stored));
    EXPECT_FLOAT_EQ(stored, 4.0f);

    // The link drops while a job longer than the machine's buffer streams: the job ends
    // lost, and nothing of it (nor of its ending) reaches the link when it comes back.
    QByteArray job("G91\n");
    // With "G91" the job has 201 lines. The link closes at "G1 X5Y0", the seventh, so 194 lines
    // still lie behind the fault.
    for (int i = 0; i < 200; ++i)
        job += "G1 X" + QByteArray::number(i) + "Y0\n";
    rig.peer.set([](ScriptedGrblPeer &p) {
        p.fault = ScriptedGrblPeer::Fault::CloseLink;
        p.faultLine = "G1 X5Y0";
    });
    ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
    EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] {
        return rig.said(QStringLiteral("Connection lost"), ProtocolMsgCallback::kLevelError);
    }, kJobMs));
    EXPECT_FALSE(rig.driver->lastReplyOk);
    // The mark is taken after the worker has noticed the loss and before the link is opened again:
    // lines sent before the drop stay out of the check, and what follows the reopening is in it.
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return !rig.driver->workerThread->connected; }, kJobMs));
    const int mark = int(rig.peer.lines().size());
    rig.peer.Open();
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerStartedUp(*rig.driver); }, kStartupMs));
    for (const QByteArray &line : rig.peer.lines().mid(mark))
        EXPECT_FALSE(line.startsWith("G1") || line == "M108") << line.toStdString();
}

TEST(XToolController, JogsAndTheFrameGoOutAsSmallPrograms)
{
    XToolPeerRig rig;
    ASSERT_TRUE(rig.start());
    // The speed is per second and the power in percent: 10 becomes F600 and 20 becomes S200. The
    // last argument, 0, makes the move relative (G91), and the program goes back to G90 so that
    // the mode does not carry over into later lines.
    ASSERT_TRUE(rig.driver->JogXY(1.5f, -2.0f, 10.0f, 20.0f, 0));
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerJobDone(*rig.driver); }, kJobMs));
    EXPECT_TRUE(rig.peer.written().contains("M17 S1\nM106 S1\nG21\nG91\nG1  X1.5 Y-2 F600 S200\nG90\nM18\n"))
        << rig.peer.written().toStdString();

    // The head (12.5, 7.25) is within 0.1 mm of the frame's first point: no travel to it, and
    // the first cut carries every word.
    JobSetup setup;
    setup.startFrom = JobSetup::StartFromAbsoluteCoords;
    // The head is 0.05 mm off in X and in Y, about 0.07 mm in all, which is why it counts as being
    // at the first point.
    const QList<Point2> outline = {{12.55f, 7.2f}, {22.55f, 7.2f}, {22.55f, 17.2f}};
    const int mark = int(rig.peer.lines().size());
    ASSERT_TRUE(rig.driver->ShowTightFrame(outline, setup, 50.0f, 0.0f, false, false));
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerJobDone(*rig.driver); }, kJobMs));
    const QList<QByteArray> lines = rig.peer.lines().mid(mark);
    // The cuts begin with the second outline point and end at the first, which closes the frame. S
    // and F stand on the first cut only, as they stay in force: 50 gives F3000 and no power gives
    // S0. The leading "?" is a position query ahead of the program.
    const QList<QByteArray> expected = {"?",   "M17 S1", "M106 S1", "G0", "G21", "G54", "G90",
                                        "M4", "G1 X22.55Y7.2S0F3000", "G1 X22.55Y17.2",
                                        "G1 X12.55Y7.2", "G90", "M18"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(rig.driver->rotaryLetter, 'Y');
}

TEST(XToolController, AFrameWaitEndsWhenTheMachineNeverReportsIdle)
{
    XToolPeerRig rig;
    rig.peer.answers.insert("M18", {"ok:WORKING_ONLINE"});
    ASSERT_TRUE(rig.start(kShortStallMs));
    JobSetup setup;
    setup.startFrom = JobSetup::StartFromCurrentPosition;
    QElapsedTimer timer;
    timer.start();
    // The last argument makes the call itself wait for the machine to finish, where the other
    // frame tests pass false and wait on the worker. A wait that runs out comes back as false.
    EXPECT_FALSE(rig.driver->ShowTightFrame({{0, 0}, {5, 0}, {5, 5}}, setup, 50.0f, 0.0f, false, true));
    // Settling, then the stall bound, with room for a loaded machine.
    EXPECT_GE(timer.elapsed(), kShortStallMs);
    EXPECT_LT(timer.elapsed(), kShortStallMs + 4000);
    // The frame went out once to its last line, so it is the wait that failed and not the sending.
    EXPECT_TRUE(rig.peer.count("M18") == 1);
}

TEST(XToolController, AFinishPositionOutsideTheBedIsAskedFor)
{
    XToolPeerRig rig;
    // X 450 lies beyond the 400 wide bed while Y stays inside, so one axis is enough to raise the
    // question.
    rig.peer.answers.insert("?", {"<Idle|MPos:450.000,7.250,0.000>", "ok"});
    ASSERT_TRUE(rig.start());
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    rig.driver->enableUserFinish = false;

    // On a no, neither the flag nor the device settings may change; the yes below, at the same
    // position, sets both.
    boxes.yesNoAnswers = {false};
    EXPECT_FALSE(rig.driver->SetFinishPosition());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, QStringLiteral("Coordinate out of bounds"));
    EXPECT_EQ(boxes.shown.first().text,
              QStringLiteral("The current position (450 x, 7.25 y) is outside the workspace.  Are you sure?"));
    EXPECT_FALSE(rig.driver->enableUserFinish);
    EXPECT_FALSE(rig.device.Settings.contains(QStringLiteral("UserFinishX")));

    boxes.yesNoAnswers = {true};
    EXPECT_TRUE(rig.driver->SetFinishPosition());
    EXPECT_TRUE(rig.driver->enableUserFinish);
    EXPECT_FLOAT_EQ(rig.driver->userFinishX, 450.0f);
    float stored = 0.0f;
    EXPECT_TRUE(rig.device.getFloat(QStringLiteral("UserFinishY"), stored));
    EXPECT_FLOAT_EQ(stored, 7.25f);
}

TEST(XToolController, JogAndFrameProgramsCarryTheMachinesWords)
{
    XToolPeerRig rig;
    // In the expected texts JogZ() sends 2 as -2 with this setting, while JogXYZ() sends its Z of
    // 3 as given.
    rig.device.Settings.insert(QStringLiteral("NegativeZ"), true);
    ASSERT_TRUE(rig.start());
    JobSetup fromHere;
    fromHere.startFrom = JobSetup::StartFromCurrentPosition;
    fromHere.originX = 2.0f;
    fromHere.originY = 3.0f;
    struct Case
    {
        const char *name;
        std::function<bool(Protocol_XTool &)> send;
        QByteArray expected;
    };
    // The whole text of each program is compared, spacing included. In the Z and A jogs a speed of
    // 0 gives a rapid G0 without F or S; otherwise the speed is taken times 60 and the power times
    // 10, so JogZ(2, 5, 30, 1) gives F300 S300. The last argument picks G90 for 1 and G91 for 0.
    const Case cases[] = {
        {"XYZ to a point", [](Protocol_XTool &p) { return p.JogXYZ(1, 2, 3, 10, 5, 0, 1); },
         "M17 S1\nM106 S1\nG21\nG54\nG90\nG1  X1 Y2 F600 S0\nG1  Z3 F300\nG90\nM2\n"},
        {"Z by a rapid step, negated", [](Protocol_XTool &p) { return p.JogZ(2, 0, 0, 0); },
         "G21\nG54\nG91\nG0 Z -2\nG90\n"},
        {"Z to a height with the laser on", [](Protocol_XTool &p) { return p.JogZ(2, 5, 30, 1); },
         "G21\nG54\nG90\nG1 Z -2F300 S300\nG90\nM3\nG1 F100 S300\n"},
        {"A by a rapid step", [](Protocol_XTool &p) { return p.JogA(90, 0, 0, 0); },
         "G21\nG54\nG91\nG0  A90\nG90\n"},
        // The head (12.5, 7.25) is far from the first point: a forced travel first, the laser
        // off and back to where the frame started at the end.
        {"a frame at 10 % from the current position",
         [&](Protocol_XTool &p) {
             // The origin (2, 3) is taken as the place where the head is, so the first point (5,
             // 5) becomes the travel X3 Y2. The sides X10, Y5 and X-10 Y-5 add up to nothing, so
             // X-3 Y-2 leads back to the start.
             return p.ShowTightFrame({{5, 5}, {15, 5}, {15, 10}}, fromHere, 50.0f, 10.0f, false, false);
         },
         "?\nM17 S1\nM106 S1\nG0\nG21\nG54\nG91\nM5 S0\nG0 X3Y2\nM4\nM4\nG1 X10Y0S100F3000\n"
         "G1 X0Y5\nG1 X-10Y-5\nM5\nM9 S0 N0\nM5 S0\nG0 X-3Y-2\nG0\nG90\nM18\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writes from this index on belong to this case alone, because the case before was waited
        // for until its job was done.
        const int mark = int(rig.peer.writes().size());
        ASSERT_TRUE(c.send(*rig.driver));
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerJobDone(*rig.driver); }, kJobMs));
        QByteArray written;
        const auto writes = rig.peer.writes();
        for (int i = mark; i < writes.size(); ++i)
            written += writes.at(i).bytes;
        EXPECT_EQ(written.toStdString(), c.expected.toStdString());
    }
}
