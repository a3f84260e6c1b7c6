// Where the machine stands after a Stop or a fault, as the operator meets it: the real window
// (offscreen) with a real GRBL driver activated over TCP, and the scripted GRBL controller
// behind a loopback socket keeping GRBL's states (motion, feed hold, the alarm of a reset in
// motion, the lock). Each row is what the controller does, what the operator does in the
// window, and what the window shows and the wire carries. Every wait is on a condition with a
// time-out, the window's housekeeping run on each pass as its timer would.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/ReconnectBackoff.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "support/DroppingPeer.h"
#include "support/GCodeWorkerWaits.h"
#include "support/LoopbackPeer.h"
#include "support/RefusingPort.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedGrblPeer.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/JobLog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/LaserStatus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

namespace {

using testsupport::ScriptedGrblPeer;
using testsupport::ScriptedMessageBoxes;
using Tone = LaserStatus::Tone;

constexpr int kStartupMs = 8000;
constexpr int kJobMs = 20000;
constexpr int kMoveMs = 10000; // a motion line keeps the modelled machine running this long
constexpr int kHeldMs = 20000; // the first cut is answered after this: longer than any row runs
constexpr int kShortMoveMs = 300;
constexpr int kTcpReceiveBuffer = 128;
constexpr int kStrayAnswers = 50;
constexpr int kHaltWithinMs = 1000;  // the reset and the laser-off text after a protocol fault
constexpr int kResetWithinMs = 1200; // the reset after a Stop whose feed hold never settles
// The stall bound of the silent row: above the one second after which GRBL is queried.
constexpr int kShortStallMs = 1300;
// Slack for a bound under the sanitizers with other tests running side by side.
constexpr int kSlackMs = 1000;
// A gap between two connection attempts may look this much shorter than the schedule: the
// accept is noted a moment after the attempt started.
constexpr int kGapToleranceMs = 100;
constexpr char kSoftReset = 0x18;
const QByteArray kFeedHold = QByteArrayLiteral("!");
const QByteArray kLaserOff = QByteArrayLiteral("M5\n");
// The job's cuts start so ("G1 X40S200F6000"); the modelled controller takes them for motion.
const QByteArray kCutPrefix = QByteArrayLiteral("G1 ");
constexpr int kCuts = 12; // the sides of the document's three rectangles

const QString kLockedTitle = QStringLiteral("Controller locked");
const QString kLockedText =
    QStringLiteral("The controller is locked after an alarm. Home the machine, or unlock it, then start again.");
const QString kLaserModeTitle = QStringLiteral("Laser mode is off");
const QString kLaserModeText =
    QStringLiteral("Laser mode is off on the controller ($32=0): the beam stays on during rapid moves between "
                   "shapes and will mark the work. Start anyway?");
constexpr int kUnlock = 1;
constexpr int kCancel = 2;

// The window with every console line recorded on its way to the real console.
class StateWindow : public MainWindow
{
public:
    struct Line
    {
        QString text;
        bool error;
    };
    QList<Line> console;

protected:
    void appendConsoleMessage(const QString &text, bool error) override
    {
        console.append({text, error});
        MainWindow::appendConsoleMessage(text, error);
    }
};

// The scripted controller behind a socket. The socket goes first: its thread serves the model.
struct Controller
{
    Controller()
    {
        model.modelMotion = true;
        model.moveMs = kMoveMs;
        model.receiveBuffer = kTcpReceiveBuffer;
        model.resetClearsBuffer = true;
        socket.setServer([this](const QByteArray &received, bool opened) { return model.serve(received, opened); });
    }
    ScriptedGrblPeer model;
    testsupport::LoopbackPeer socket;
};

class MainWindowControllerStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<StateWindow>();
        appGlobals.displayUnits.setKind(0);
        appGlobals.prefs->SaveJobLog = true;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(JobLog::filePath()).path()));
        // Three shapes on the line layer, so the job moves between cuts.
        for (const float x : {60.0f, 160.0f, 260.0f}) {
            auto *r = new RectShape;
            r->halfWidth = 20.0f;
            r->halfHeight = 10.0f;
            r->cutSetting = cutSettingAt(0, false);
            r->setTransform(Matrix2x3::fromTranslation({x, 100.0f}));
            appGlobals.document->addShape(r, true);
        }
    }
    void TearDown() override
    {
        release();
        appGlobals.document->modified = false;
        window.reset();
    }

    // ---- The device and its link ----

    void activate(uint16_t port, bool polling)
    {
        device = std::make_unique<DeviceDefinition>();
        device->Name = QStringLiteral("GRBL");
        device->DisplayName = QStringLiteral("Controller state test");
        device->connectionKind = ConnectionKindId::TCP;
        device->Info = QStringLiteral("127.0.0.1");
        device->Width = 400.0f;
        device->Height = 300.0f;
        device->PositionTimerEnable = polling;
        device->Settings.insert(QStringLiteral("NetworkPort"), port);
        appGlobals.device = device.get();
        window->activateDevice(device.get(), QString(), true);
        window->setStartFromMode(JobSetup::StartFromAbsoluteCoords, false);
    }
    // The driver and its connection go before the device and the controller they were made for.
    void release()
    {
        if (window)
            window->activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        device.reset();
        controller.reset();
    }
    Protocol_GCode_Base *driver() const { return dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol); }
    ScriptedGrblPeer &model() const { return controller->model; }

    // ---- Waiting with the window running ----

    // Runs the window's event loop and housekeeping until `done`, at most `ms`; each pass also
    // notes the status line's text.
    bool pumpUntil(const std::function<bool()> &done, int ms)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            QCoreApplication::processEvents();
            window->housekeepingSteps();
            const QString shown = status();
            if (statusSeen.isEmpty() || statusSeen.last() != shown)
                statusSeen.append(shown);
            if (done())
                return true;
            if (deadline.hasExpired())
                return false;
            QThread::msleep(2);
        }
    }
    // Until the status line reads `text`; a failure tells what it read instead.
    ::testing::AssertionResult statusBecomes(const QString &text, int ms = 3000)
    {
        if (pumpUntil([&] { return status() == text; }, ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the status line reads \"" << status().toStdString() << "\"";
    }
    bool startedUp()
    {
        return pumpUntil([this] { return driver() && testsupport::workerStartedUp(*driver()); }, kStartupMs);
    }
    bool jobEnded(uint64_t endsBefore, int ms = kJobMs)
    {
        return pumpUntil(
            [&] {
                return driver()->LastJobEnd().serial > endsBefore && testsupport::workerJobDone(*driver())
                       && statusBar() == driver()->LastJobEnd().text;
            },
            ms);
    }
    // Until the controller has taken the job's first cut, which it works on for kHeldMs.
    bool atFirstCut()
    {
        return pumpUntil(
            [this] {
                for (const QByteArray &line : model().lines())
                    if (line.startsWith(kCutPrefix))
                        return true;
                return false;
            },
            kJobMs);
    }

    // ---- The operator ----

    void click(QPushButton *button)
    {
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void start() { click(window->ui->pbStart); }
    void stop() { click(window->ui->pbStop); }

    // ---- What the window shows ----

    QString status() const { return window->ui->lsLaserStatus->text(); }
    Tone tone() const { return window->ui->lsLaserStatus->tone(); }
    QString toolTip() const { return window->ui->lsLaserStatus->toolTip(); }
    QString statusBar() const { return window->statusLabel2->text(); }
    bool consoleHas(const QString &start, bool error) const
    {
        for (const auto &line : window->console)
            if (line.error == error && line.text.startsWith(start))
                return true;
        return false;
    }
    int consoleCount(const QString &text) const
    {
        int n = 0;
        for (const auto &line : window->console)
            n += line.text == text ? 1 : 0;
        return n;
    }
    QList<QByteArray> jobLog() const
    {
        QFile f(JobLog::filePath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = f.readAll().split('\n');
        lines.removeLast();
        return lines;
    }
    // The boxes shown since `mark`, and their titles.
    QList<ScriptedMessageBoxes::Shown> shownSince(qsizetype mark) const { return boxes.shown.mid(mark); }

    // ---- What the wire carries ----

    // The time of the first write at or after `since` that holds `bytes`, or -1.
    qint64 writeAt(const QByteArray &bytes, qint64 since) const
    {
        for (const auto &w : model().writes())
            if (w.atMs >= since && w.bytes.contains(bytes))
                return w.atMs;
        return -1;
    }
    QByteArray wireSince(qint64 since) const
    {
        QByteArray all;
        for (const auto &w : model().writes())
            if (w.atMs >= since)
                all += w.bytes;
        return all;
    }
    // The lines the controller took from `mark` on, without the empty ones of status polls.
    QList<QByteArray> linesSince(qsizetype mark) const
    {
        QList<QByteArray> out;
        for (const QByteArray &line : model().lines().mid(mark))
            if (!line.isEmpty())
                out.append(line);
        return out;
    }
    int cutsSince(qsizetype mark) const
    {
        int n = 0;
        for (const QByteArray &line : linesSince(mark))
            n += line.startsWith(kCutPrefix) && (line.contains('X') || line.contains('Y')) ? 1 : 0;
        return n;
    }

    // A job started with Start runs to its end: every cut answered, "Stream completed" in the
    // status bar and the job log.
    void nextStartRunsToTheEnd()
    {
        model().set([](ScriptedGrblPeer &p) { p.slowMs = 0; });
        const qsizetype logBefore = jobLog().size();
        const qsizetype lines = model().lines().size();
        const qsizetype shown = boxes.shown.size();
        const uint64_t endsBefore = driver()->LastJobEnd().serial;
        start();
        EXPECT_TRUE(shownSince(shown).isEmpty());
        ASSERT_TRUE(jobEnded(endsBefore));
        EXPECT_EQ(driver()->LastJobEnd().kind, ProtocolJobEnd::Completed);
        static const QRegularExpression completed(QStringLiteral("^Stream completed in \\d+:\\d\\d$"));
        EXPECT_TRUE(completed.match(statusBar()).hasMatch()) << statusBar().toStdString();
        EXPECT_EQ(cutsSince(lines), kCuts);
        ASSERT_TRUE(pumpUntil([&] { return jobLog().size() > logBefore; }, 2000));
        EXPECT_TRUE(jobLog().last().endsWith("," + JobLog::field(statusBar()).toUtf8())) << jobLog().last().constData();
        EXPECT_TRUE(statusBecomes(QStringLiteral("Ready")));
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    std::unique_ptr<Controller> controller;
    std::unique_ptr<DeviceDefinition> device;
    std::unique_ptr<StateWindow> window;
    QStringList statusSeen;
};

} // namespace

TEST_F(MainWindowControllerStateTest, EachBehaviourShowsInTheWindowAndOnTheWire)
{
    // Stop holds the machine first only in laser mode, where the hold darkens the beam.
    const auto holdTheFirstCut = [](ScriptedGrblPeer &p) {
        p.slowPrefix = kCutPrefix;
        p.slowMs = kHeldMs;
        p.answers.insert("$$", {"$32=1", "ok"});
    };
    struct Row
    {
        const char *name;
        // The scripted controller's behaviour before the link opens (null: as it comes), or a
        // row that brings its own far end and activates the device itself.
        std::function<void(ScriptedGrblPeer &)> controller;
        bool ownFarEnd;
        bool polling; // the device asks for the position every half second
        // The operator's steps after start-up, and what the window and the wire show.
        std::function<void()> steps;
    };
    const Row rows[] = {
        {"Stop in motion: held, then reset; no alarm; Ready; a new Start runs to the end", holdTheFirstCut, false, true,
         [&] {
             const qsizetype logBefore = jobLog().size();
             start();
             ASSERT_TRUE(atFirstCut());
             ASSERT_EQ(model().modelState(), "Run");
             const uint64_t endsBefore = driver()->LastJobEnd().serial;
             const qint64 stopAt = model().nowMs();
             stop();
             ASSERT_TRUE(jobEnded(endsBefore, Protocol_GCode_Thread::kHoldSettleMs + 3000));
             const QByteArray wire = wireSince(stopAt);
             const qsizetype holdAt = wire.indexOf(kFeedHold);
             const qsizetype resetAt = wire.indexOf(kSoftReset);
             ASSERT_GE(holdAt, 0);
             EXPECT_GT(resetAt, holdAt);
             EXPECT_GT(wire.indexOf(kLaserOff, resetAt), resetAt);
             EXPECT_FALSE(consoleHas(QStringLiteral("ALARM:"), true));
             EXPECT_TRUE(statusBecomes(QStringLiteral("Ready")));
             EXPECT_EQ(tone(), Tone::Good);
             EXPECT_EQ(statusBar(), QStringLiteral("Stream stopped"));
             ASSERT_TRUE(pumpUntil([&] { return jobLog().size() > logBefore; }, 2000));
             EXPECT_TRUE(jobLog().last().endsWith(",Stream stopped")) << jobLog().last().constData();
             nextStartRunsToTheEnd();
             EXPECT_EQ(model().count("$X"), 0);
         }},
        {"Stop with a hold that never settles: reset within 1.2 s; shown Locked (alarm 3)",
         [&](ScriptedGrblPeer &p) {
             holdTheFirstCut(p);
             p.holdNeverSettles = true;
         },
         false, true,
         [&] {
             start();
             ASSERT_TRUE(atFirstCut());
             const uint64_t endsBefore = driver()->LastJobEnd().serial;
             const qint64 stopAt = model().nowMs();
             stop();
             ASSERT_TRUE(jobEnded(endsBefore, Protocol_GCode_Thread::kHoldSettleMs + 3000));
             const qint64 holdAt = writeAt(kFeedHold, stopAt);
             const qint64 resetAt = writeAt(QByteArray(1, kSoftReset), stopAt);
             ASSERT_GE(holdAt, 0);
             ASSERT_GE(resetAt, holdAt);
             EXPECT_LE(resetAt - stopAt, kResetWithinMs);
             EXPECT_GE(writeAt(kLaserOff, resetAt), resetAt);
             EXPECT_TRUE(statusBecomes(QStringLiteral("Locked (alarm 3)")));
             EXPECT_EQ(tone(), Tone::Warning);
             EXPECT_TRUE(consoleHas(QStringLiteral("ALARM:3"), true));
             EXPECT_EQ(statusBar(), QStringLiteral("Stream stopped"));
             // Nothing unlocked it behind the operator's back.
             EXPECT_EQ(model().count("$X"), 0);
         }},
        {"A new Start while locked: refused; Cancel sends nothing, Unlock sends $X", nullptr, false, true, [&] {
             // A hard-limit alarm while idle: GRBL says so, asks to be unlocked and refuses G-code.
             model().set([](ScriptedGrblPeer &p) { p.locked = true; });
             model().inject("ALARM:1");
             model().inject("[MSG:'$H'|'$X' to unlock]");
             ASSERT_TRUE(statusBecomes(QStringLiteral("Locked (alarm 1)")));
             const ScriptedMessageBoxes::Shown refusal(QStringLiteral("warning"), kLockedTitle, kLockedText,
                                                       {"Home", "Unlock", "Cancel"}, QStringLiteral("Cancel"));
             const qsizetype lines = model().lines().size();
             qsizetype shown = boxes.shown.size();
             boxes.choiceAnswers = {kCancel};
             start();
             EXPECT_EQ(shownSince(shown), QList<ScriptedMessageBoxes::Shown>{refusal});
             shown = boxes.shown.size();
             boxes.choiceAnswers = {kUnlock};
             start();
             EXPECT_EQ(shownSince(shown), QList<ScriptedMessageBoxes::Shown>{refusal});
             // The unlock is the first and only line since the refusals: the Cancel sent nothing,
             // and neither refusal sent anything of the job.
             ASSERT_TRUE(pumpUntil([&] { return model().count("$X") == 1; }, 3000));
             EXPECT_TRUE(statusBecomes(QStringLiteral("Ready")));
             EXPECT_EQ(linesSince(lines), QList<QByteArray>{"$X"});
             EXPECT_EQ(tone(), Tone::Good);
             nextStartRunsToTheEnd();
             EXPECT_EQ(model().count("$X"), 1);
         }},
        {"A job answered error:9 from line 1: failed, not completed, in the status bar and the job log",
         nullptr, false, false, [&] {
             // Locked without a word the driver heard, and no position polls to show it: the
             // window cannot know, and every line of the job is refused.
             model().set([](ScriptedGrblPeer &p) { p.locked = true; });
             const qsizetype logBefore = jobLog().size();
             const qsizetype lines = model().lines().size();
             const qsizetype shown = boxes.shown.size();
             const uint64_t endsBefore = driver()->LastJobEnd().serial;
             const qint64 startAt = model().nowMs();
             start();
             EXPECT_TRUE(shownSince(shown).isEmpty());
             ASSERT_TRUE(jobEnded(endsBefore));
             // Every line the controller took was refused, but the ending's laser-off text after the
             // reset, which is none of the job's.
             const QList<QByteArray> taken = linesSince(lines);
             ASSERT_FALSE(taken.isEmpty());
             EXPECT_EQ(taken.last(), kLaserOff.trimmed());
             const QByteArray wire = wireSince(startAt);
             ASSERT_GE(wire.indexOf(kSoftReset), 0);
             EXPECT_GT(wire.indexOf(kLaserOff, wire.indexOf(kSoftReset)), wire.indexOf(kSoftReset));
             const int refused = int(taken.size()) - 1;
             ASSERT_GE(refused, 1);
             EXPECT_EQ(driver()->LastJobEnd().line, 1);
             EXPECT_EQ(statusBar(), QStringLiteral("Stream failed: %1 lines refused (error:9)").arg(refused));
             ASSERT_TRUE(pumpUntil([&] { return jobLog().size() > logBefore; }, 2000));
             EXPECT_TRUE(jobLog().last().endsWith("," + JobLog::field(statusBar()).toUtf8()))
                 << jobLog().last().constData();
             EXPECT_FALSE(consoleHas(QStringLiteral("Stream completed"), false));
             EXPECT_FALSE(consoleHas(QStringLiteral("Stream completed"), true));
             // The status line tells the controller's real state.
             EXPECT_TRUE(pumpUntil([this] { return status().startsWith(QLatin1String("Locked")); }, 3000))
                 << status().toStdString();
         }},
        {"$32=0 at start-up: Start asks first; No sends nothing of the job",
         [](ScriptedGrblPeer &p) { p.answers.insert("$$", {"$30=1000", "$32=0", "ok"}); }, false, true, [&] {
             EXPECT_TRUE(consoleHas(QStringLiteral("Laser mode is off ($32=0)"), true));
             const ScriptedMessageBoxes::Shown question(QStringLiteral("warning"), kLaserModeTitle, kLaserModeText,
                                                        {"Yes", "No"}, QStringLiteral("No"));
             const qsizetype lines = model().lines().size();
             const qsizetype shown = boxes.shown.size();
             boxes.yesNoAnswers = {false};
             start();
             EXPECT_EQ(shownSince(shown), QList<ScriptedMessageBoxes::Shown>{question});
             // A command sent now is the first line since: the declined Start sent nothing.
             ASSERT_TRUE(driver()->SendCommand("$I\n", true));
             EXPECT_EQ(linesSince(lines), QList<QByteArray>{"$I"});
         }},
        {"The link dropped and reopened: the start-up queries arrive again on the new link", nullptr, false, true, [&] {
             testsupport::LoopbackPeer &socket = controller->socket;
             ASSERT_EQ(socket.accepted(), 1);
             for (const QByteArray query : {"$I\n", "$$\n", "$#\n"})
                 EXPECT_TRUE(socket.received(0).contains(query)) << query.constData();
             // The next position poll finds the link gone.
             socket.dropAfter(int(socket.received(0).size()) + 1);
             ASSERT_TRUE(pumpUntil([&] { return socket.accepted() == 2; }, kStartupMs));
             ASSERT_TRUE(pumpUntil([&] { return socket.received(1).contains("$#\n"); }, kStartupMs));
             const QByteArray second = socket.received(1);
             EXPECT_TRUE(second.contains("$I\n"));
             EXPECT_TRUE(second.contains("$$\n"));
             EXPECT_LT(second.indexOf("$I\n"), second.indexOf("$#\n"));
             EXPECT_TRUE(startedUp());
             EXPECT_TRUE(statusBecomes(QStringLiteral("Ready")));
         }},
        {"A refused connection: the address and the reason in the tool tip; then a slow retry", nullptr, true, true,
         [&] {
             const testsupport::RefusingPort refusing;
             ASSERT_NE(refusing.port(), 0);
             activate(refusing.port(), true);
             const QString target = QStringLiteral("127.0.0.1:%1").arg(refusing.port());
             const QString problem = target + QStringLiteral(": connection refused");
             EXPECT_TRUE(pumpUntil([&] { return toolTip() == problem; }, 3000)) << toolTip().toStdString();
             EXPECT_EQ(status(), QStringLiteral("Disconnected"));
             EXPECT_EQ(consoleCount(problem), 1);

             // A controller that takes each link and drops it at once, so the attempts can be
             // counted: a few quick ones, then at most one every two seconds.
             testsupport::DroppingPeer dropping;
             ASSERT_NE(dropping.port(), 0);
             release();
             activate(dropping.port(), true);
             constexpr size_t kSeen = ReconnectBackoff::kQuickAttempts + 2;
             ASSERT_TRUE(pumpUntil([&] { return dropping.accepts().size() >= kSeen; },
                                   2 * ReconnectBackoff::kSlowIntervalMs + 3000));
             const std::vector<int64_t> accepts = dropping.accepts();
             for (size_t i = ReconnectBackoff::kQuickAttempts; i < accepts.size(); ++i) {
                 SCOPED_TRACE(i);
                 EXPECT_GE(accepts[i] - accepts[i - 1], ReconnectBackoff::kSlowIntervalMs - kGapToleranceMs);
             }
             // Between two attempts the tool tip says where they go.
             const QString droppingTarget = QStringLiteral("127.0.0.1:%1").arg(dropping.port());
             EXPECT_TRUE(pumpUntil([&] { return toolTip().startsWith(droppingTarget); }, 3000))
                 << toolTip().toStdString();
             release();
         }},
        {"50 unexpected ok lines mid-job: halted within 1 s, and the fault named, not a lost link", holdTheFirstCut,
         false, true, [&] {
             const qsizetype logBefore = jobLog().size();
             start();
             ASSERT_TRUE(atFirstCut());
             const uint64_t endsBefore = driver()->LastJobEnd().serial;
             const qint64 strayAt = model().nowMs();
             for (int i = 0; i < kStrayAnswers; ++i)
                 model().inject("ok");
             ASSERT_TRUE(pumpUntil([&] { return writeAt(kLaserOff, strayAt) >= 0; }, kHaltWithinMs + kSlackMs));
             const qint64 resetAt = writeAt(QByteArray(1, kSoftReset), strayAt);
             const qint64 laserOffAt = writeAt(kLaserOff, strayAt);
             ASSERT_GE(resetAt, 0);
             EXPECT_LE(resetAt - strayAt, kHaltWithinMs);
             EXPECT_LE(laserOffAt - strayAt, kHaltWithinMs);
             EXPECT_GT(laserOffAt, resetAt);
             ASSERT_TRUE(jobEnded(endsBefore));
             const QString fault =
                 QStringLiteral("The controller sent answers for lines it was never sent: the job was halted.");
             EXPECT_TRUE(consoleHas(fault, true));
             EXPECT_EQ(statusBar(), fault);
             ASSERT_TRUE(pumpUntil([&] { return jobLog().size() > logBefore; }, 2000));
             EXPECT_TRUE(jobLog().last().endsWith("," + JobLog::field(fault).toUtf8())) << jobLog().last().constData();
             EXPECT_EQ(consoleCount(QStringLiteral("Connection lost")), 0);
             // One line says it: the job's ending does not repeat the error that named it.
             EXPECT_EQ(consoleCount(fault), 1);
             // Reset in motion, the controller lost its position and says so.
             EXPECT_TRUE(statusBecomes(QStringLiteral("Locked (alarm 3)")));
         }},
        {"A reply that cannot be read mid-job: halted, and the console says so once", holdTheFirstCut, false, true,
         [&] {
             const qsizetype logBefore = jobLog().size();
             start();
             ASSERT_TRUE(atFirstCut());
             const uint64_t endsBefore = driver()->LastJobEnd().serial;
             const qint64 garbledAt = model().nowMs();
             model().inject(QByteArray(Protocol_GCode_Thread::kGarbledReplyChars + 44, 'x'));
             ASSERT_TRUE(pumpUntil([&] { return writeAt(kLaserOff, garbledAt) >= 0; }, kHaltWithinMs + kSlackMs));
             ASSERT_TRUE(jobEnded(endsBefore));
             const QString fault =
                 QStringLiteral("The controller sent a reply that cannot be read: the job was halted.");
             ASSERT_TRUE(pumpUntil([&] { return jobLog().size() > logBefore; }, 2000));
             EXPECT_TRUE(consoleHas(fault, true));
             EXPECT_EQ(consoleCount(fault), 1);
             EXPECT_EQ(statusBar(), fault);
             EXPECT_TRUE(jobLog().last().endsWith("," + JobLog::field(fault).toUtf8())) << jobLog().last().constData();
         }},
        {"A controller that stops answering mid-job: halted; Not answering until it answers, then Ready",
         [&](ScriptedGrblPeer &p) {
             holdTheFirstCut(p);
             // At rest by the time the stall bound halts it: the reset raises no alarm.
             p.moveMs = kShortMoveMs;
         },
         false, true, [&] {
             driver()->workerThread->stallBoundMs = kShortStallMs;
             const qsizetype logBefore = jobLog().size();
             start();
             ASSERT_TRUE(atFirstCut());
             const uint64_t endsBefore = driver()->LastJobEnd().serial;
             const qint64 silentAt = model().nowMs();
             model().setSilent(true);
             statusSeen.clear();
             ASSERT_TRUE(jobEnded(endsBefore, kShortStallMs + Protocol_GCode_Thread::kQuietEndingWaitMs + kJobMs));
             EXPECT_EQ(driver()->LastJobEnd().kind, ProtocolJobEnd::Silent);
             const QByteArray wire = wireSince(silentAt);
             ASSERT_GE(wire.indexOf(kSoftReset), 0);
             EXPECT_GT(wire.indexOf(kLaserOff, wire.indexOf(kSoftReset)), wire.indexOf(kSoftReset));
             EXPECT_TRUE(consoleHas(QStringLiteral("Controller stopped answering"), true));
             EXPECT_EQ(statusBar(), QStringLiteral("Controller stopped answering"));
             ASSERT_TRUE(pumpUntil([&] { return jobLog().size() > logBefore; }, 2000));
             EXPECT_TRUE(jobLog().last().endsWith(",Controller stopped answering")) << jobLog().last().constData();
             EXPECT_EQ(consoleCount(QStringLiteral("Controller stopped answering")), 1);
             EXPECT_TRUE(statusBecomes(QStringLiteral("Not answering")));
             EXPECT_EQ(tone(), Tone::Warning);
             // Still quiet when asked again for its state: never Ready meanwhile.
             EXPECT_FALSE(pumpUntil([this] { return status() != QLatin1String("Not answering"); },
                                    Protocol_GCode_Thread::kStallQueryMs + 500))
                 << status().toStdString();
             EXPECT_FALSE(statusSeen.contains(QStringLiteral("Ready"))) << statusSeen.join(" | ").toStdString();
             model().setSilent(false);
             EXPECT_TRUE(statusBecomes(QStringLiteral("Ready"), 2 * Protocol_GCode_Thread::kStallQueryMs + kSlackMs));
             EXPECT_EQ(tone(), Tone::Good);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        window->console.clear();
        statusSeen.clear();
        if (!row.ownFarEnd) {
            controller = std::make_unique<Controller>();
            if (row.controller)
                row.controller(controller->model);
            activate(controller->socket.port(), row.polling);
            ASSERT_TRUE(startedUp());
        }
        row.steps();
        release();
    }
}
