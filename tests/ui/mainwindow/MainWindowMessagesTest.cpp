// The protocol messages and the window's timers on a real main window, offscreen: each queued
// message routed by its level to the console, the status bar or a prompt; the status line and
// the Pause button following the driver; the Position Laser revert, the auto-save under a modal
// dialog and the galvo inputs, all on a clock the test sets by hand.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MillisecondClock.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/ShapeSelection.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/LaserStatus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimerEvent>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

using testsupport::FakeProtocol;

// Time stands still unless a test moves `now`, so a wait of 15 s costs no real time and a boundary
// can be hit to the millisecond. Both readings come from the one counter and cannot drift apart.
// Seconds are cut down, not rounded: with now = 15999 the second reading is kEpochBase + 15.
class ManualClock : public MillisecondClock
{
public:
    int64_t nowMs() const override { return now; }
    int64_t secondsSinceEpoch() const override { return kEpochBase + now / 1000; }
    static constexpr int64_t kEpochBase = 1'800'000'000;
    int64_t now = 0;
};

// A driver whose run state and inputs are plain switches; paused is the fake's own, which
// Pause and Resume set.
class MachineProtocol : public FakeProtocol
{
public:
    bool console = true;
    bool ready = true;
    // Not ready, yet the link is up: a driver that counts a silent controller as not ready.
    bool linkUpWhileNotReady = false;
    bool busy = false;
    bool doorOpen = false;
    bool rotaryOnController = false;
    bool overrides = false;
    bool startInput = false;
    bool frameInput = false;
    // A negative progress or time stands for "not known"; the rows for a galvo loop or a job
    // without progress rely on it. Zero would be a real reading.
    float progress = -1.0f;
    float elapsed = -1.0f;
    float total = -1.0f;

    bool HasConsole() override { return console; }
    bool IsReady() override { return ready; }
    // A ready driver counts as connected whatever the extra switch says, so the switch matters
    // just while `ready` is false. That combination is what separates "Not answering" from
    // "Disconnected" in the status line.
    bool IsConnected() override { return ready || linkUpWhileNotReady; }
    bool IsBusy() override { return busy; }
    bool IsDoorOpen() override { return doorOpen; }
    bool RotaryIsOnController() override { return rotaryOnController; }
    bool SupportsOverrides(int) override { return overrides; }
    float GetJobProgress() override { return progress; }
    float GetElapsedTime() override { return elapsed; }
    float GetTotalTime() override { return total; }
    // Like the GRBL family: a reply at the soft limit is not worth the console.
    bool IsTravelLimitError(const QString &reply) override { return reply.startsWith(QLatin1String("error:15")); }
    // Each input answers once per press, as a controller's edge flag does.
    bool ExternalStartTriggered() override { return std::exchange(startInput, false); }
    // std::exchange hands back the press and clears it in one step, so a second poll gets false
    // until the test sets the switch again. The tests also read the switch afterwards: still true
    // means that the window has not polled the input.
    bool ExternalFrameTriggered() override { return std::exchange(frameInput, false); }
};

// The window with the parts that are not built yet recorded, and its deferred calls run on
// the test's clock.
class MessagesWindow : public MainWindow
{
public:
    struct Line
    {
        QString text;
        bool error;
        // Lets a whole entry be compared at once, so that a right text with the wrong error flag
        // still fails.
        bool operator==(const Line &o) const { return text == o.text && error == o.error; }
    };
    // A call the window asked for but that has not run. dueMs is a point on the test's clock, used
    // by advance() to pick what to run; delayMs keeps the delay as it was asked for, so a test can
    // check for 50 ms without knowing what time it was.
    struct Deferred
    {
        int64_t dueMs;
        int delayMs;
        DeferredCall member;
    };
    // As a member of the derived class it is built after the MainWindow part and destroyed before
    // it. The base constructor therefore cannot have used it, and the base destructor must not.
    ManualClock clock;
    QList<Line> console;
    int consoleRaised = 0;
    QList<Deferred> deferred;
    QString highlit;
    int highlitShown = 0;
    int autoSaves = 0;
    int starts = 0;
    int frames = 0;
    QStringList movePanel; // "overrides" or "reset", per tick

    MessagesWindow() { setClock(&clock); }
    // Takes the clock back while it still exists. Without this the pointer handed out in the
    // constructor would dangle during the MainWindow destructor, which runs after `clock` is gone.
    ~MessagesWindow() override { setClock(nullptr); }

    // Moves the clock on and runs the deferred calls that have come due, in order.
    void advance(int64_t ms)
    {
        // The whole step is made before anything runs, so a deferred call sees the final time and
        // not the moment it was due.
        clock.now += ms;
        // The index stays put after a removal, because the next entry slides into the freed place.
        // The size is read afresh each round, so a call that defers another one is handled as
        // well: the new entry lands at the end and is kept if its time has not come. Calls due in
        // the same step run in the order they were queued, even if a later entry had the earlier
        // due time.
        for (qsizetype i = 0; i < deferred.size();) {
            if (deferred[i].dueMs <= clock.now) {
                // The entry leaves the list before its member runs, so the member may append to
                // `deferred` without upsetting an entry still in use.
                const DeferredCall member = deferred.takeAt(i).member;
                (this->*member)();
            } else {
                ++i;
            }
        }
    }
    // Calls the handler directly with a made-up event. No real timer has to fire and no event loop
    // has to turn, and the work is finished when this returns.
    void deliverTimer(int id)
    {
        QTimerEvent event(id);
        timerEvent(&event);
    }
    // Goes through the view's host, as a tool change made in the view would, rather than writing
    // toolId. The revert test needs the window to learn of the change and start its wait.
    void selectToolByView(int id) { ewEdit->host().selectTool(id); }
    int currentToolId() const { return ewEdit->toolId; }

protected:
    void showConsole() override { ++consoleRaised; }
    void appendConsoleMessage(const QString &text, bool error) override { console.append({text, error}); }
    // Stores the pointer to member instead of starting a timer. A test can then compare which
    // prompt was queued without running it, or run it at a chosen time through advance().
    void callLater(int delayMs, DeferredCall member) override
    {
        deferred.append({clock.now + delayMs, delayMs, member});
    }
    void showHighlitMessage(const QString &text, bool) override
    {
        highlit = text;
        ++highlitShown;
    }
    void clearHighlitMessage() override { highlit.clear(); }
    // Stands in for the real save and restarts the wait as part of it. If autoSaveStartedAt stayed
    // where it was, the next autoSaveTick() would find the save still due and count a second one.
    void autoSave() override
    {
        ++autoSaves;
        autoSaveStartedAt = clock.secondsSinceEpoch();
    }
    void on_pbStart_clicked() override { ++starts; }
    void on_pbFrame_clicked() override { ++frames; }
    void showMoveOverrides() override { movePanel << QStringLiteral("overrides"); }
    void resetMoveOverrides() override { movePanel << QStringLiteral("reset"); }
};

// A loaded translation of the G-code link's connection message.
class GcodeThreadTranslation : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "gcode_thread") == 0 && qstrcmp(source, "Connection lost") == 0)
            return QStringLiteral("Verbindung verloren");
        // A null string tells Qt that this translator has nothing for the text, so every other
        // string falls back to its source.
        return {};
    }
    // No translation file is loaded into the base class, so it would report itself empty; this
    // makes Qt treat it as a translator with content.
    bool isEmpty() const override { return false; }
};

// Gives each test a fresh window and driver. The driver belongs to the fixture, and appGlobals
// holds just a plain pointer to it, so a test may set that pointer to null and back without losing
// the driver.
class MainWindowMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with a null
        // window. TearDown still runs, and resetting the empty pointers does no harm.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // The translator is in place just while the window is constructed. The connection-loss
        // rows send their messages long after it is removed, so they hold only if the window looks
        // the translated text up during construction and keeps it.
        QCoreApplication::installTranslator(&translation);
        window = std::make_unique<MessagesWindow>();
        QCoreApplication::removeTranslator(&translation);
        protocol = std::make_unique<MachineProtocol>();
        appGlobals.protocol = protocol.get();
    }
    void TearDown() override
    {
        // The driver is the test's: the window must not release it.
        appGlobals.protocol = nullptr;
        // The window goes while the driver object still exists. Left to the member destructors the
        // order would be the reverse, since `protocol` is declared after `window` and so would be
        // destroyed first.
        window.reset();
        protocol.reset();
    }

    // Declared ahead of the window, so both scratch places outlive it and it never runs against
    // folders that have already been removed.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    GcodeThreadTranslation translation;
    std::unique_ptr<MessagesWindow> window;
    std::unique_ptr<MachineProtocol> protocol;
};

// Pins what ProtocolMessage() stores, before any routing. Leading blanks survive ("  $10=1 \r\n"
// becomes "  $10=1"), and so does a line break inside the text. A message that is empty, or
// becomes empty, still takes its place in the queue.
TEST_F(MainWindowMessagesTest, OnlyTheTrailingWhiteSpaceIsStrippedOnQueueing)
{
    struct Case
    {
        QString text;
        QString queued;
    };
    const Case cases[] = {
        {QStringLiteral("ok  \n"), QStringLiteral("ok")},
        {QStringLiteral("ALARM:2 "), QStringLiteral("ALARM:2")},
        {QStringLiteral(" \t\r\n"), QString()},
        {QString(), QString()},
        {QStringLiteral("  $10=1 \r\n"), QStringLiteral("  $10=1")},
        {QStringLiteral("a b\u00a0\u2003"), QStringLiteral("a b")}, // no-break and em spaces are spaces
        {QStringLiteral("x\ny\n"), QStringLiteral("x\ny")},
    };
    appGlobals.protocol = nullptr; // keeps them queued
    for (const Case &c : cases)
        window->ProtocolMessage(c.text, 0);
    const QList<QPair<QString, int>> queued = window->queuedMessages();
    // Fatal on purpose: the loop below indexes the queue by case number and would run past its end
    // if a blank message had been dropped.
    ASSERT_EQ(queued.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(queued[qsizetype(i)].first, cases[i].queued) << i;
}

// With a console, each message goes there and level -1 also sets the status label. A level above 0
// raises the console unless the driver calls the text a travel limit. Without a console the text
// goes to the label alone and no prompt follows. Prompts go by the text after trimming, compared
// whole: "ALARM:2 " matches and "ALARM:20" does not, and "ALARM:2" at level -1 still asks for its
// help.
TEST_F(MainWindowMessagesTest, EachMessageGoesWhereItsLevelAndTheDriversConsoleSay)
{
    using W = MainWindow;
    // Put in the label before each row. It matches none of the messages, so finding it afterwards
    // proves that the label was not written.
    const QString kBefore = QStringLiteral("before");
    struct Case
    {
        const char *label;
        bool console;
        QString text;
        int level;
        bool alarmHelper;
        QString statusText;        // the message label afterwards
        int consoleLines;          // 0 or 1
        bool consoleRaised;
        W::DeferredCall prompt;    // queued 50 ms on, or null
    };
    const QString lost = QStringLiteral("Verbindung verloren");
    const Case cases[] = {
        {"error", true, "error:20", 2, true, kBefore, 1, true, nullptr},
        {"detail line of an error", true, "Unsupported command", 1, true, kBefore, 1, true, nullptr},
        {"travel limit", true, "error:15", 2, true, kBefore, 1, false, nullptr},
        {"travel limit with its text", true, "error:15 (Travel exceeded)", 2, true, kBefore, 1, false, nullptr},
        {"plain output", true, "ok", 0, true, kBefore, 1, false, nullptr},
        {"status", true, "<Idle|MPos:0,0,0>", -1, true, "<Idle|MPos:0,0,0>", 1, false, nullptr},
        {"white space only status", true, "  \r\n", -1, true, "", 1, false, nullptr},
        {"pause notice", true, "Paused", -2, true, kBefore, 1, false, nullptr},
        {"machine size", true, "Machine size 500x300", -3, true, kBefore, 1, false, &W::ShowMachineSizeMismatch},
        {"ALARM:2 with a blank, helper on", true, "ALARM:2 ", 2, true, kBefore, 1, true, &W::ShowAlarm2Help},
        {"ALARM:2, helper off", true, "ALARM:2", 2, false, kBefore, 1, true, nullptr},
        {"ALARM:2 as a status line", true, "ALARM:2", -1, true, "ALARM:2", 1, false, &W::ShowAlarm2Help},
        {"ALARM:20 is another alarm", true, "ALARM:20", 2, true, kBefore, 1, true, nullptr},
        {"translated connection loss", true, lost, 2, true, kBefore, 1, true, &W::ShowConnectionLostHelp},
        {"untranslated connection loss", true, "Connection lost", 2, true, kBefore, 1, true, nullptr},
        {"no console: error", false, "error:20", 2, true, "error:20", 0, false, nullptr},
        {"no console: machine size", false, "Machine size", -3, true, "Machine size", 0, false, nullptr},
        {"no console: ALARM:2", false, "ALARM:2", 2, true, "ALARM:2", 0, false, nullptr},
        {"no console: connection loss", false, lost, 2, true, lost, 0, false, nullptr},
        {"no console: plain output", false, "ok", 0, true, "ok", 0, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        protocol->console = c.console;
        appGlobals.prefs->ShowAlarm2Helper = c.alarmHelper;
        appGlobals.prefs->ShowConnectionLostHelper = true;
        window->statusLabel2->setText(kBefore);
        // One window serves all the rows, so what the last row recorded is cleared first. This
        // also throws away its queued prompt, which is compared but never run.
        window->console.clear();
        window->consoleRaised = 0;
        window->deferred.clear();

        window->ProtocolMessage(c.text, c.level);
        // Nothing happens on the calling thread's side of the queue.
        EXPECT_EQ(window->statusLabel2->text(), kBefore);
        window->housekeepingSteps();

        EXPECT_TRUE(window->queuedMessages().isEmpty());
        EXPECT_EQ(window->statusLabel2->text(), c.statusText);
        // Fatal, because console[0] is read next and must exist when a line is expected.
        ASSERT_EQ(window->console.size(), c.consoleLines);
        if (c.consoleLines) {
            EXPECT_EQ(window->console[0].text, c.text.trimmed());
            // Levels 1 and 2 both count as errors; 0 and the negative levels do not.
            EXPECT_EQ(window->console[0].error, c.level > 0);
        }
        EXPECT_EQ(window->consoleRaised > 0, c.consoleRaised);
        if (c.prompt) {
            ASSERT_EQ(window->deferred.size(), 1);
            EXPECT_TRUE(window->deferred[0].member == c.prompt);
            EXPECT_EQ(window->deferred[0].delayMs, 50);
        } else {
            EXPECT_TRUE(window->deferred.isEmpty());
        }
    }
}

TEST_F(MainWindowMessagesTest, MessagesWaitWithoutADriverAndAllGoOutInOrderOnTheNextTick)
{
    appGlobals.protocol = nullptr;
    for (int i = 0; i < 10; ++i)
        window->ProtocolMessage(QStringLiteral("line %1\n").arg(i), i % 2 ? 2 : 0);
    window->housekeepingSteps();
    EXPECT_EQ(window->queuedMessages().size(), 10);
    EXPECT_TRUE(window->console.isEmpty());
    EXPECT_EQ(window->ui->lsLaserStatus->state(), LaserStatus::Disconnected);

    appGlobals.protocol = protocol.get();
    window->housekeepingSteps();
    EXPECT_TRUE(window->queuedMessages().isEmpty());
    ASSERT_EQ(window->console.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(window->console[i], (MessagesWindow::Line{QStringLiteral("line %1").arg(i), i % 2 == 1}));
}

TEST_F(MainWindowMessagesTest, TheStatusLinePauseButtonAndPanelsFollowTheDriver)
{
    // `state` is what LaserStatus::state() returns: 0 in the not-ready rows, 1 when idle, 2 for a
    // running job, 3 for a galvo loop without a time and 6 for a paused one. Not ready outranks
    // the rest, and idle outranks paused: a driver that says paused but not busy gives 1. The move
    // panel follows override support and progress instead, so "not ready after a pause" still
    // expects "overrides".
    struct Case
    {
        const char *label;
        bool ready, busy, galvo, paused;
        float elapsed, progress;
        bool overrides;
        bool pauseWasResume;
        int state;
        const char *pauseText;
        const char *movePanel;
    };
    const Case cases[] = {
        {"idle", true, false, false, false, -1.0f, -1.0f, true, false, 1, "Pause", "reset"},
        {"idle after a pause", true, false, false, false, -1.0f, -1.0f, false, true, 1, "Pause", "reset"},
        {"running with overrides", true, true, false, false, 3.0f, 0.25f, true, false, 2, "Pause", "overrides"},
        {"running without overrides", true, true, false, false, 3.0f, 0.25f, false, false, 2, "Pause", "reset"},
        {"running, progress unknown", true, true, false, false, 3.0f, -1.0f, true, false, 2, "Pause", "reset"},
        {"paused job keeps Resume", true, true, false, true, 3.0f, 0.5f, false, true, 6, "Resume", "reset"},
        {"galvo loop without a time", true, true, true, false, -1.0f, -1.0f, false, false, 3, "Pause", "reset"},
        {"galvo loop paused", true, true, true, true, -1.0f, -1.0f, false, false, 6, "Pause", "reset"},
        {"paused, then idle without a resume", true, false, false, true, 3.0f, 0.5f, false, true, 1, "Pause", "reset"},
        {"gantry without a time", true, true, false, false, -1.0f, -1.0f, false, false, 2, "Pause", "reset"},
        {"not ready", false, false, false, false, -1.0f, -1.0f, false, false, 0, "Pause", "reset"},
        {"not ready after a pause", false, true, false, true, 3.0f, 0.5f, true, true, 0, "Pause", "overrides"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        protocol->ready = c.ready;
        protocol->busy = c.busy;
        protocol->galvo = c.galvo;
        protocol->paused = c.paused;
        protocol->elapsed = c.elapsed;
        protocol->progress = c.progress;
        protocol->overrides = c.overrides;
        // The flag and the button's text say the same thing twice and must start out in agreement.
        // Housekeeping turns Resume back to Pause but not the other way: "galvo loop paused"
        // starts at Pause and keeps it, though its state is 6.
        window->pauseShowsPause = !c.pauseWasResume;
        window->ui->pbPause->setText(c.pauseWasResume ? QStringLiteral("Resume") : QStringLiteral("Pause"));
        window->movePanel.clear();

        window->housekeepingSteps();
        EXPECT_EQ(window->ui->lsLaserStatus->state(), c.state);
        EXPECT_EQ(window->ui->pbPause->text(), QLatin1String(c.pauseText));
        EXPECT_EQ(window->pauseShowsPause, window->ui->pbPause->text() == QLatin1String("Pause"));
        // Comparing the whole list also proves that one tick makes exactly one of the two panel
        // calls.
        EXPECT_EQ(window->movePanel, QStringList{QLatin1String(c.movePanel)});
    }
}

// Pause and Resume as the operator clicks them, and a hold the controller makes itself: while
// the job is held the status line names it and keeps its progress and times; on resume it
// reads as the running job again. The rows run in order on one window.
TEST_F(MainWindowMessagesTest, TheStatusLineReadsPausedUntilTheJobResumes)
{
    MessagesWindow &w = *window;
    QPushButton *pause = w.ui->pbPause;
    // A disabled button ignores mouse clicks, so it is enabled first; the step is about what a
    // click does, not about when the button is enabled.
    const auto click = [pause] {
        pause->setEnabled(true);
        QTest::mouseClick(pause, Qt::LeftButton);
    };
    struct Step
    {
        const char *what;
        std::function<void()> act;
        const char *status;
        const char *button;
    };
    const Step steps[] = {
        {"running", [] {}, "Busy  50%  0:00:30 / 0:01:00", "Pause"},
        {"Pause clicked", click, "Paused  50%  0:00:30 / 0:01:00", "Resume"},
        {"still held a tick later", [] {}, "Paused  50%  0:00:30 / 0:01:00", "Resume"},
        {"Resume clicked", click, "Busy  50%  0:00:30 / 0:01:00", "Pause"},
        {"the controller holds the job", [this] { protocol->paused = true; }, "Paused  50%  0:00:30 / 0:01:00",
         "Resume"},
        {"Resume clicked after the controller's hold", click, "Busy  50%  0:00:30 / 0:01:00", "Pause"},
        {"a galvo loop without an end", [this] {
             protocol->galvo = true;
             protocol->progress = -1.0f;
             // Progress and elapsed time are now unknown while `total` stays at 60. The expected
             // text is a bare "Running", so a known total alone must not bring the times back.
             protocol->elapsed = -1.0f;
         }, "Running", "Pause"},
        {"the loop paused", click, "Paused", "Resume"},
        {"the loop resumed", click, "Running", "Pause"},
    };
    // These values hold for all the steps up to the galvo loop: 0.5 is shown as 50%, and 30 of 60
    // seconds as 0:00:30 / 0:01:00.
    protocol->busy = true;
    protocol->progress = 0.5f;
    protocol->elapsed = 30.0f;
    protocol->total = 60.0f;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Both ticks are needed. When the controller holds the job itself, inputTick() is what
        // turns the button to Resume; housekeepingSteps() then writes the status line and would
        // turn the button back once the job is no longer held.
        w.inputTick();
        w.housekeepingSteps();
        EXPECT_EQ(w.ui->lsLaserStatus->text(), QLatin1String(step.status));
        EXPECT_EQ(pause->text(), QLatin1String(step.button));
    }
}

// The rows run in order on one window, so each also shows the way out of the row before.
TEST_F(MainWindowMessagesTest, TheStatusLineTellsALockedOrSilentControllerFromOneReadyForWork)
{
    using Tone = LaserStatus::Tone;
    // The rows fix an order of precedence: a link that is down comes first, then a silent
    // controller, then a lock, then a running job, then ready. A locked controller with a busy
    // driver therefore reads "Locked (alarm 9)", not "Busy". Alarm 0 means that no number is
    // known, and the brackets are left out.
    struct Case
    {
        const char *label;
        bool ready, busy, locked;
        int alarm;
        bool answering;
        const char *text;
        Tone tone;
        // Rows that leave this out get false. That changes nothing for a ready driver, which
        // counts as connected anyway.
        bool linkUp = false; // while not ready
    };
    const Case cases[] = {
        {"idle", true, false, false, 0, true, "Ready", Tone::Good},
        {"locked after ALARM:3", true, false, true, 3, true, "Locked (alarm 3)", Tone::Warning},
        {"unlocked again", true, false, false, 0, true, "Ready", Tone::Good},
        {"locked by a report that names no alarm", true, false, true, 0, true, "Locked", Tone::Warning},
        {"locked while the driver still runs the job", true, true, true, 9, true, "Locked (alarm 9)", Tone::Warning},
        {"running", true, true, false, 0, true, "Busy", Tone::Working},
        {"silent after a job", true, false, false, 0, false, "Not answering", Tone::Warning},
        {"silent says more than a stale lock", true, false, true, 3, false, "Not answering", Tone::Warning},
        {"silent, the driver not ready on a link still up", false, false, false, 0, false, "Not answering",
         Tone::Warning, true},
        {"answering again", true, false, false, 0, true, "Ready", Tone::Good},
        {"the link is down, whatever was known", false, false, true, 3, false, "Disconnected", Tone::Offline},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        protocol->ready = c.ready;
        protocol->linkUpWhileNotReady = c.linkUp;
        protocol->busy = c.busy;
        protocol->locked = c.locked;
        protocol->alarmCode = c.alarm;
        protocol->answers[QStringLiteral("ControllerAnswering")] = c.answering;
        window->housekeepingSteps();
        const LaserStatus *status = window->ui->lsLaserStatus;
        EXPECT_EQ(status->text(), QLatin1String(c.text));
        EXPECT_EQ(status->tone(), c.tone);
    }
}

TEST_F(MainWindowMessagesTest, ADownLinkSaysWhyInTheToolTipAndOnceInTheConsole)
{
    const QString refused = QStringLiteral("127.0.0.1:2323: connection refused");
    const QString noRoute = QStringLiteral("127.0.0.1:2323: no route to host");
    // The rows build on each other, because the window remembers the last reason it reported. The
    // same reason stays quiet while the link is down, a different one is reported, and a
    // connection in between clears the memory: noRoute is written again after the connected row
    // although its text has not changed.
    struct Case
    {
        const char *label;
        bool haveDriver, console, ready;
        QString problem;
        QString toolTip;
        QStringList newLines; // what the console gets over five ticks
    };
    const Case cases[] = {
        {"refused, tried again and again", true, true, false, refused, refused, {refused}},
        {"still refused", true, true, false, refused, refused, {}},
        {"a new reason", true, true, false, noRoute, noRoute, {noRoute}},
        {"connected: a stale problem is not shown", true, true, true, noRoute, {}, {}},
        {"down again for the same reason", true, true, false, noRoute, noRoute, {noRoute}},
        {"down without a known reason", true, true, false, {}, {}, {}},
        {"a driver without a console: the tool tip alone", true, false, false, refused, refused, {}},
        {"no driver", false, true, false, refused, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        appGlobals.protocol = c.haveDriver ? protocol.get() : nullptr;
        protocol->console = c.console;
        protocol->ready = c.ready;
        protocol->connectionProblem = c.problem;
        window->console.clear();
        // Several ticks, because one could not tell "once" from "on every tick". The console was
        // cleared just before, so it holds this row's lines alone.
        for (int tick = 0; tick < 5; ++tick)
            window->housekeepingSteps();
        EXPECT_EQ(window->ui->lsLaserStatus->toolTip(), c.toolTip);
        QStringList lines;
        for (const auto &line : window->console) {
            EXPECT_FALSE(line.error) << line.text.toStdString();
            lines << line.text;
        }
        EXPECT_EQ(lines, c.newLines);
        EXPECT_EQ(window->ui->lsLaserStatus->state(),
                  c.ready && c.haveDriver ? LaserStatus::Ready : LaserStatus::Disconnected);
    }
}

// An ending outranks the status lines around it, including one queued after it: a single tick both
// drains the queue and leaves the ending's text in the label.
TEST_F(MainWindowMessagesTest, TheStatusBarEndsOnHowTheJobEnded)
{
    MessagesWindow &w = *window;
    const QString halted = QStringLiteral("Stream halted at line 7: ALARM:3");
    // The driver's last status lines and its ending arrive between two ticks.
    w.ProtocolMessage(QStringLiteral("Layer Cut 2"), ProtocolMsgCallback::kLevelStatus);
    protocol->endJob(ProtocolJobEnd::Halted, halted, 7);
    w.ProtocolMessage(QStringLiteral("<Alarm|MPos:1,2,0>"), ProtocolMsgCallback::kLevelStatus);
    w.housekeepingSteps();
    EXPECT_EQ(w.statusLabel2->text(), halted);

    // Shown once: a later status line stands until the next ending, even one with the same text.
    w.ProtocolMessage(QStringLiteral("Homing"), ProtocolMsgCallback::kLevelStatus);
    w.housekeepingSteps();
    // The second tick shows that the old ending is not written again over "Homing".
    w.housekeepingSteps();
    EXPECT_EQ(w.statusLabel2->text(), QStringLiteral("Homing"));
    // Same kind, text and line as before, yet it must be shown again. A window that compared texts
    // to spot a new ending would miss this one.
    protocol->endJob(ProtocolJobEnd::Halted, halted, 7);
    w.housekeepingSteps();
    EXPECT_EQ(w.statusLabel2->text(), halted);
}

// With a rotary the switch is enabled if the machine is ready or the controller does not turn the
// rotary itself. In those three rows it starts in the opposite state, so the result proves that
// the tick set it. The last two rows start as they should end, since nothing may touch the switch
// there.
TEST_F(MainWindowMessagesTest, TheRotarySwitchWaitsForTheMachineOnlyWhenTheControllerTurnsIt)
{
    struct Case
    {
        bool supports, ready, onController;
        bool enabledBefore;
        bool enabled;
    };
    const Case cases[] = {
        {true, true, true, false, true},
        {true, false, true, true, false},
        {true, false, false, false, true},
        {false, false, true, true, true}, // left alone without a rotary
        {false, true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.supports << c.ready << c.onController << c.enabledBefore);
        protocol->rotary = c.supports;
        protocol->ready = c.ready;
        protocol->rotaryOnController = c.onController;
        window->ui->cbRotaryEnabled->setEnabled(c.enabledBefore);
        window->housekeepingSteps();
        // isEnabledTo() with the direct parent reads the switch's own state. isEnabled() would
        // also be false whenever a widget further up was disabled.
        EXPECT_EQ(window->ui->cbRotaryEnabled->isEnabledTo(window->ui->cbRotaryEnabled->parentWidget()), c.enabled);
    }
}

// On the test's clock: the tool is chosen at 0, the program's move comes at 10000 and restarts the
// wait, 25000 is exactly 15 s later and changes nothing, and 25001 reverts the tool.
TEST_F(MainWindowMessagesTest, PositionLaserGoesBackToSelectionFifteenSecondsAfterTheLastProgramMove)
{
    MessagesWindow &w = *window;
    w.selectToolByView(ToolCatalogue::kPositionLaserId);
    ASSERT_EQ(w.currentToolId(), ToolCatalogue::kPositionLaserId);

    w.advance(10000);
    w.housekeepingSteps();
    EXPECT_EQ(w.currentToolId(), ToolCatalogue::kPositionLaserId);

    // The program moved the laser at 10 s: the wait starts again from there.
    ASSERT_TRUE(sendLaserEvent(1027));
    w.advance(15000);
    w.housekeepingSteps();
    EXPECT_EQ(w.currentToolId(), ToolCatalogue::kPositionLaserId) << "exactly 15 s is not over 15 s";
    w.advance(1);
    w.housekeepingSteps();
    EXPECT_EQ(w.currentToolId(), 1);
    // The revert also clears the delay, so no wait is left running for a tool that is no longer in
    // use.
    EXPECT_EQ(w.toolRevertDelayMs, 0);

    // Any other tool stays however long it is left.
    w.selectToolByView(3);
    // Four times the wait, to show that the time limit belongs to the Position Laser tool and not
    // to tools in general.
    w.advance(60000);
    w.housekeepingSteps();
    EXPECT_EQ(w.currentToolId(), 3);
    // Without a driver too: the revert comes before the driver is looked at.
    w.selectToolByView(ToolCatalogue::kPositionLaserId);
    appGlobals.protocol = nullptr;
    w.advance(15001);
    w.housekeepingSteps();
    EXPECT_EQ(w.currentToolId(), 1);
}

// Everything is made due first: a modified document, an auto-save wait of 120 s already used up, a
// layer in use and a start press waiting. Only the timer id then decides what runs.
TEST_F(MainWindowMessagesTest, EachTimersEventRunsItsOwnWorkAndOtherTimersAreIgnored)
{
    MessagesWindow &w = *window;
    appGlobals.prefs->AutoSaveSeconds = 120;
    appGlobals.document->modified = true;
    w.autoSaveStartedAt = w.clock.secondsSinceEpoch() - 120;
    cutSettingAt(5, false)->priority = 0;
    protocol->startInput = true;
    // Ids no timer of the window has: nothing runs.
    w.autoSaveTimerId = 9001;
    w.inputTimerId = 9002;
    w.deliverTimer(9003);
    EXPECT_EQ(w.autoSaves, 0);
    EXPECT_TRUE(protocol->startInput);

    w.deliverTimer(9001);
    EXPECT_EQ(w.autoSaves, 1);
    // The press is still there, so the auto-save timer's event did not poll the inputs.
    EXPECT_TRUE(protocol->startInput);
    w.deliverTimer(9002);
    EXPECT_EQ(w.starts, 1);
    EXPECT_EQ(w.autoSaves, 1);
    w.autoSaveTimerId = 0;
    w.inputTimerId = 0;
    // The cut layers live outside the window, so the one put to use above would otherwise carry
    // over into the next test.
    buildDefaultCutLayers();
}

TEST_F(MainWindowMessagesTest, AnAutoSaveDueUnderAModalDialogWaitsUntilItClosesAndThePushedBackTime)
{
    MessagesWindow &w = *window;
    appGlobals.prefs->AutoSaveSeconds = 120;
    appGlobals.document->modified = true;
    w.autoSaveStartedAt = w.clock.secondsSinceEpoch();
    // Takes a time since the start of the test, not a step: tickAt(175) after tickAt(170) moves
    // the clock on by 5 s. Times must not go backwards, as the step would then be negative.
    const auto tickAt = [&](int64_t seconds) {
        w.advance(seconds * 1000 - w.clock.now);
        w.autoSaveTick();
    };

    for (int64_t t = 10; t <= 110; t += 10)
        tickAt(t);
    EXPECT_EQ(w.autoSaves, 0);

    // A modal dialog from 110 s to 170 s: the save due at 120 s waits.
    auto dialog = std::make_unique<QDialog>(&w);
    dialog->setWindowModality(Qt::ApplicationModal);
    // show() returns at once, where exec() would hold the test in an event loop of its own. The
    // dialog has to be visible to become the active modal widget.
    dialog->show();
    ASSERT_EQ(QApplication::activeModalWidget(), dialog.get());
    for (int64_t t = 120; t <= 170; t += 10)
        tickAt(t);
    EXPECT_EQ(w.autoSaves, 0);
    dialog->hide();
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);

    // Six ticks pushed the wait back by 60 s: due at 180 s, not on the first tick after closing.
    tickAt(175);
    EXPECT_EQ(w.autoSaves, 0);
    tickAt(180);
    EXPECT_EQ(w.autoSaves, 1);
    // The save at 180 s restarted the wait, so the next one is not due before 300 s.
    tickAt(190);
    EXPECT_EQ(w.autoSaves, 1);

    // Due, but nothing to save, or the auto-save switched off.
    appGlobals.document->modified = false;
    tickAt(400);
    EXPECT_EQ(w.autoSaves, 1);
    appGlobals.document->modified = true;
    appGlobals.prefs->AutoSaveSeconds = 0;
    tickAt(410);
    EXPECT_EQ(w.autoSaves, 1);
    appGlobals.prefs->AutoSaveSeconds = 120;
    // 240 s after the last save, so it runs at once. The two skipped ticks at 400 s and 410 s must
    // not have restarted the wait, or 420 s would be too early.
    tickAt(420);
    EXPECT_EQ(w.autoSaves, 2);
}

TEST_F(MainWindowMessagesTest, AnExternalStartOrFrameRunsTheJobButtonOnlyWithSomethingToMark)
{
    const QString nothingSelected = QStringLiteral("Start Marking triggered, but nothing selected.");
    const QString noLayers = QStringLiteral("Start Marking triggered, but no layers set to output.");
    // The default layers are all unused (priority -1); each case puts one to use.
    enum Layers { ACutLayer, ToolLayers, AnImageLayer, ACutLayerSwitchedOff, NoneUsed };
    // An open job dialog blocks both inputs. Otherwise "cut selected" is looked at before the
    // layers: with no layer in use as well, the message is still the one about the selection. A
    // frame press that finds nothing to mark gives the same "Start Marking" text as a start press.
    struct Case
    {
        const char *label;
        bool start, frame;
        bool cutSelected;
        Layers layers;
        bool jobDialog;
        int starts, frames;
        QString message;
    };
    const Case cases[] = {
        {"start", true, false, false, ACutLayer, false, 1, 0, {}},
        {"frame", false, true, false, ACutLayer, false, 0, 1, {}},
        {"both: the frame wins", true, true, false, ACutLayer, false, 0, 1, {}},
        {"no input", false, false, false, ACutLayer, false, 0, 0, {}},
        {"cut selected, nothing selected", true, false, true, ACutLayer, false, 0, 0, nothingSelected},
        {"tool layers do not output", true, false, false, ToolLayers, false, 0, 0, noLayers},
        {"a layer switched off does not output", true, false, false, ACutLayerSwitchedOff, false, 0, 0, noLayers},
        {"unused layers do not output", false, true, false, NoneUsed, false, 0, 0, noLayers},
        {"an image layer outputs", true, false, false, AnImageLayer, false, 1, 0, {}},
        {"cut selected skips the layer search", true, false, true, NoneUsed, false, 0, 0, nothingSelected},
        {"a job dialog is open", true, true, false, ACutLayer, true, 0, 0, {}},
    };
    MessagesWindow &w = *window;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Puts every layer back to unused, so neither a priority nor a switched-off output from
        // the row before can decide this one.
        buildDefaultCutLayers();
        switch (c.layers) {
        case ACutLayer:
            cutSettingAt(5, false)->priority = 0;
            break;
        case ACutLayerSwitchedOff:
            cutSettingAt(5, false)->priority = 0;
            cutSettingAt(5, false)->doOutput = false;
            break;
        case ToolLayers:
            for (CutSetting *layer : cutLayerList(false)) {
                if (layer->subLayers.first().type == CutType::Tool) {
                    layer->priority = 0;
                    // Output is switched on deliberately: the row then shows that a tool layer is
                    // passed over for its type, not for its switch.
                    layer->doOutput = true;
                }
            }
            break;
        case AnImageLayer:
            cutSettingAt(3, true)->priority = 0;
            break;
        case NoneUsed:
            break;
        }
        w.ui->cbCutSelected->setChecked(c.cutSelected);
        w.jobDialogOpen = c.jobDialog;
        protocol->startInput = c.start;
        protocol->frameInput = c.frame;
        w.starts = w.frames = 0;
        w.highlit.clear();
        w.deferred.clear();

        w.inputTick();
        EXPECT_EQ(w.starts, c.starts);
        EXPECT_EQ(w.frames, c.frames);
        EXPECT_EQ(w.highlit, c.message);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(w.deferred.isEmpty());
            continue;
        }
        // Shown for two seconds, then cleared.
        w.advance(1999);
        // The clearing call is due 2000 ms after the message, so it must survive 1999 ms and go on
        // the next millisecond.
        EXPECT_EQ(w.highlit, c.message);
        w.advance(1);
        EXPECT_TRUE(w.highlit.isEmpty());
        EXPECT_TRUE(w.deferred.isEmpty());
    }
    // The last row leaves this set to true, which would block the external inputs from here on.
    w.jobDialogOpen = false;
    buildDefaultCutLayers();
}

TEST_F(MainWindowMessagesTest, AnExternalStartUnderAModalDialogIsDropped)
{
    MessagesWindow &w = *window;
    auto dialog = std::make_unique<QDialog>(&w);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    protocol->startInput = true;
    w.inputTick();
    EXPECT_EQ(w.starts, 0);
    // Polling cleared the switch although no job was started. The tick after the dialog closes
    // therefore has no press left to act on.
    EXPECT_FALSE(protocol->startInput) << "the press is taken, not kept for later";
    dialog->hide();
    w.inputTick();
    EXPECT_EQ(w.starts, 0);
}

// A tick that finds the driver paused turns the button to Resume; an open door adds its text to
// the label at that same moment. Both happen on the change, not for as long as the pause lasts.
TEST_F(MainWindowMessagesTest, ADoorOpeningWhilePausedTurnsPauseIntoResumeOnce)
{
    MessagesWindow &w = *window;
    const QString doorText = QStringLiteral("Door opened - automatically paused.");
    protocol->busy = true;

    w.inputTick();
    EXPECT_EQ(w.ui->pbPause->text(), QStringLiteral("Pause"));

    protocol->paused = true;
    protocol->doorOpen = true;
    w.inputTick();
    EXPECT_EQ(w.ui->pbPause->text(), QStringLiteral("Resume"));
    EXPECT_EQ(w.statusLabel2->text(), doorText);
    EXPECT_FALSE(w.pauseShowsPause);

    // The next ticks leave both alone, as does the housekeeping while the job stays paused.
    w.statusLabel2->setText(QStringLiteral("later status"));
    // The door stays open and the job stays paused through these rounds, so a window that wrote
    // the door's text on each tick would overwrite "later status".
    for (int i = 0; i < 3; ++i) {
        w.inputTick();
        w.housekeepingSteps();
    }
    EXPECT_EQ(w.statusLabel2->text(), QStringLiteral("later status"));
    EXPECT_EQ(w.ui->pbPause->text(), QStringLiteral("Resume"));

    // Once idle the button reads Pause again; a pause from the controller without the door
    // flips it without the door's text.
    protocol->busy = false;
    protocol->paused = false;
    // This tick has to come before the next pause: it puts the button back to Pause, so that the
    // following inputTick() has a change to make.
    w.housekeepingSteps();
    EXPECT_EQ(w.ui->pbPause->text(), QStringLiteral("Pause"));
    protocol->paused = true;
    protocol->doorOpen = false;
    // The driver is no longer busy here, yet the button still turns to Resume: inputTick() goes by
    // the paused state alone.
    w.inputTick();
    EXPECT_EQ(w.ui->pbPause->text(), QStringLiteral("Resume"));
    EXPECT_EQ(w.statusLabel2->text(), QStringLiteral("later status"));
}

} // namespace
