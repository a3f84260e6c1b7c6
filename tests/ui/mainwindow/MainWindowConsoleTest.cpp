// The console dock in the offscreen main window with the real G-code drivers on a scripted
// controller: where the dock is built and listed, when a device offers it, which lines reach
// the controller as which bytes and which are refused, and what the "Show all" switch changes:
// the echo of sent lines, and the controller's status reports.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "support/ConsoleLines.h"
#include "support/FakeProtocol.h"
#include "support/GCodeWorkerWaits.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedGrblPeer.h"
#include "ui/docks/ConsoleLineEdit.h"
#include "ui/docks/ConsoleWidget.h"
#include "ui/mainwindow/DockRegistry.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <functional>
#include <memory>

using testsupport::FakeProtocol;
using testsupport::ScriptedGrblPeer;

namespace {

constexpr int kStartupMs = 8000;
// A few housekeeping ticks: the console is fed on the 250 ms tick.
constexpr int kShownMs = 3000;

// The device's link is a scripted controller of the device's firmware; the window owns it.
class ConsoleWindow : public MainWindow
{
public:
    ScriptedGrblPeer *peer = nullptr;
    bool grblPeer = true;
    // Scripts the next controller before it greets.
    std::function<void(ScriptedGrblPeer &)> scriptPeer;

protected:
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override
    {
        auto link = std::make_unique<ScriptedGrblPeer>();
        if (!grblPeer) {
            link->banner = "start";
            link->grblRealtime = false;
        }
        if (scriptPeer)
            scriptPeer(*link);
        peer = link.get();
        return link;
    }
};

// A driver that records what the switch asks of it.
class SwitchProbe : public FakeProtocol
{
public:
    QList<bool> verboseCalls;
    void setVerboseConsole(bool on) override { verboseCalls.append(on); }
};

using testsupport::consoleLines;
using testsupport::consoleView;
using testsupport::lastConsoleLineIsError;

ConsoleLineEdit *lineOf(ConsoleWidget *dock)
{
    return dock->findChild<ConsoleLineEdit *>(QStringLiteral("leConsoleEntry"));
}

// What reached the controller since `from` bytes, without GRBL's real-time status queries.
QByteArray linesSince(const ScriptedGrblPeer &peer, qsizetype from)
{
    QByteArray bytes = peer.written().mid(from);
    bytes.replace('?', QByteArray());
    return bytes;
}

// The lines since `from` bytes that the driver did not send of its own accord: its keep-alive
// line feeds and Marlin's position query.
QList<QByteArray> foreignLinesSince(const ScriptedGrblPeer &peer, qsizetype from)
{
    QList<QByteArray> out;
    for (const QByteArray &line : linesSince(peer, from).split('\n'))
        if (!line.isEmpty() && line != "M114")
            out.append(line);
    return out;
}

class MainWindowConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<ConsoleWindow>();
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        if (window) {
            window->activateDevice(nullptr, QString(), false);
            appGlobals.device = nullptr;
            appGlobals.document->modified = false;
            window->close();
            window.reset();
        }
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
    }

    // Activates a device of the driver `name` on a fresh scripted controller and waits for the
    // handshake.
    Protocol_GCode_Base *activate(const char *name)
    {
        device.Name = QLatin1String(name);
        device.connectionKind = ConnectionKindId::TCP;
        device.Info = QStringLiteral("127.0.0.1");
        device.Width = 400.0f;
        device.Height = 300.0f;
        window->grblPeer = device.Name != QLatin1String("Marlin");
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), true);
        auto *driver = dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol);
        if (!driver || !window->peer)
            return nullptr;
        if (!QTest::qWaitFor([&] { return testsupport::workerStartedUp(*driver); }, kStartupMs))
            return nullptr;
        return driver;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    std::unique_ptr<ConsoleWindow> window;
};

TEST_F(MainWindowConsoleTest, OneConsoleIsRegisteredTabbedWithTheLayersAndListedBeforeThem)
{
    ConsoleWidget *dock = window->consoleDock;
    ASSERT_TRUE(dock);
    EXPECT_EQ(window->findChildren<ConsoleWidget *>().size(), 1);
    EXPECT_EQ(dockRegistry.docks.value(QStringLiteral("DockState_Console")), dock);
    EXPECT_TRUE(dockRegistry.dockDefaults.value(QStringLiteral("DockState_Console"), false));
    EXPECT_TRUE(window->tabifiedDockWidgets(window->ui->dwCuts).contains(dock));

    const QList<QAction *> menu = window->ui->menuWindow->actions();
    const qsizetype console = menu.indexOf(dock->toggleViewAction());
    ASSERT_GE(console, 0);
    EXPECT_EQ(console + 1, menu.indexOf(window->ui->dwCuts->toggleViewAction()));

    // The registry outlives the window and must not keep its dock.
    window->activateDevice(nullptr, QString(), false);
    appGlobals.document->modified = false;
    window.reset();
    EXPECT_FALSE(dockRegistry.docks.contains(QStringLiteral("DockState_Console")));
}

TEST_F(MainWindowConsoleTest, AConsoleDriverOffersTheConsoleAndNoMachineTakesItAway)
{
    ConsoleWidget *dock = window->consoleDock;
    // The window starts on "No Machine".
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(dock->isEnabled());

    ASSERT_TRUE(activate("GRBL"));
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(dock->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(consoleView(dock)->toPlainText().contains(QStringLiteral("Grbl 1.1f")), kShownMs);

    window->activateDevice(nullptr, QString(), false);
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(dock->isEnabled());
}

TEST_F(MainWindowConsoleTest, OnlyLinesTheControllerTakesAsOneCommandAreSent)
{
    struct Case {
        const char *name;
        const char *driver;
        QString line;
        QByteArray sent;   // empty: refused
        QString refusal;   // the character named in the dark-red line
    };
    const Case cases[] = {
        {"plain G-code", "GRBL", QStringLiteral("G0 X10"), "G0 X10\n", {}},
        {"a tab", "GRBL", QStringLiteral("G0\tX10"), "G0\tX10\n", {}},
        {"a pasted non-breaking space on GRBL", "GRBL", QStringLiteral("G0\u00a0X10"), {}, QStringLiteral("U+00A0")},
        {"an accent on GRBL", "GRBL", QStringLiteral("\u00e9"), {}, QStringLiteral("U+00E9")},
        {"outside Latin-1", "GRBL", QStringLiteral("G0 X10 \u20ac"), {}, QStringLiteral("U+20AC")},
        {"a pasted line end", "GRBL", QStringLiteral("a\nb"), {}, QStringLiteral("U+000A")},
        {"a C1 control", "GRBL", QStringLiteral("G0\u0084"), {}, QStringLiteral("U+0084")},
        {"an accent on Marlin", "Marlin", QStringLiteral("\u00e9"), "\xe9\n", {}},
        {"outside Latin-1 on Marlin", "Marlin", QStringLiteral("\u20ac"), {}, QStringLiteral("U+20AC")},
        {"delete on Marlin", "Marlin", QStringLiteral("G0\u007f"), {}, QStringLiteral("U+007F")},
    };
    ConsoleWidget *dock = window->consoleDock;
    ConsoleLineEdit *line = lineOf(dock);
    QString active;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (active != QLatin1String(c.driver)) {
            ASSERT_TRUE(activate(c.driver));
            active = QLatin1String(c.driver);
        }
        ScriptedGrblPeer *peer = window->peer;
        const qsizetype before = peer->written().size();
        line->setText(c.line);
        QTest::keyClick(line, Qt::Key_Return);
        if (!c.sent.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(linesSince(*peer, before).contains(c.sent), kShownMs);
            EXPECT_EQ(foreignLinesSince(*peer, before), QList<QByteArray>{c.sent.chopped(1)});
            EXPECT_TRUE(line->text().isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(consoleView(dock)->toPlainText().contains(c.line), kShownMs);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(lastConsoleLineIsError(dock, c.refusal), kShownMs);
            EXPECT_EQ(line->text(), c.line);
            EXPECT_EQ(foreignLinesSince(*peer, before), QList<QByteArray>{});
        }
        auto *driver = dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol);
        ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::workerJobDone(*driver); }, kShownMs));
    }
}

TEST_F(MainWindowConsoleTest, TheSwitchReachesOnlyADriverThatStreams)
{
    auto *verbose = window->consoleDock->findChild<QCheckBox *>(QStringLiteral("cbVerbose"));
    ASSERT_TRUE(verbose);
    for (const bool streams : {true, false}) {
        SCOPED_TRACE(streams ? "streaming" : "not streaming");
        SwitchProbe probe;
        probe.answers[QStringLiteral("IsStreaming")] = streams;
        appGlobals.protocol = &probe;
        verbose->setChecked(true);
        verbose->setChecked(false);
        appGlobals.protocol = nullptr;
        EXPECT_EQ(probe.verboseCalls, streams ? (QList<bool>{true, false}) : QList<bool>{});
    }
}

TEST_F(MainWindowConsoleTest, WithTheSwitchOnTheNextDriverEchoesWhatItSends)
{
    auto *verbose = window->consoleDock->findChild<QCheckBox *>(QStringLiteral("cbVerbose"));
    ASSERT_TRUE(verbose);
    verbose->setChecked(true);
    Protocol_GCode_Base *driver = activate("GRBL");
    ASSERT_TRUE(driver);
    EXPECT_TRUE(driver->verbose.load());
    verbose->setChecked(false);
    EXPECT_FALSE(driver->verbose.load());
}

// A GRBL controller talked to with "Show all" off and on. The greeting, the settings, an
// error and the answers of typed commands always show, a typed "?" being a typed command like
// any other; the status reports the driver's position polls bring (the real-time "?" alone,
// answered by its report) and one the controller sends unasked show only with "Show all".
TEST_F(MainWindowConsoleTest, StatusReportsShowOnlyWithShowAllAndEverythingElseAlways)
{
    const QString greeting = QStringLiteral("Grbl 1.1f ['$' for help]");
    const QString polled = QStringLiteral("<Idle|MPos:9.000,9.000,0.000|FS:0,0>");
    const QString unasked = QStringLiteral("<Idle|MPos:7.000,7.000,0.000|FS:0,0>");
    const QString asked = QStringLiteral("<Idle|MPos:4.000,5.000,0.000|FS:0,0>");
    const QString setting = QStringLiteral("$130=400.000");
    const QString refusal = QStringLiteral("error:20");
    window->scriptPeer = [&](ScriptedGrblPeer &peer) {
        peer.answers["$$"] = {"$0=10", setting.toLatin1(), "ok"};
        peer.answers["G5"] = {refusal.toLatin1()};
        peer.statusReport = polled.toLatin1();
    };
    struct Line
    {
        QString text;
        int shownOff; // times shown with "Show all" off; -1: at least once
        int shownOn;
    };
    const Line lines[] = {
        {greeting, 1, 1},
        {setting, 2, 2}, // the start-up's settings query and the typed one
        {refusal, 1, 1},
        {asked, 1, 1},
        {unasked, 0, 1},
        {polled, 0, -1},
    };
    ConsoleWidget *dock = window->consoleDock;
    auto *showAll = dock->findChild<QCheckBox *>(QStringLiteral("cbVerbose"));
    ASSERT_TRUE(showAll);
    ConsoleLineEdit *entry = lineOf(dock);
    const auto shownAfter = [dock](qsizetype from, const QString &text) {
        return consoleLines(dock).mid(from).contains(text);
    };
    // A line the controller says that shows at once: every line it said before has been read.
    const auto allRead = [&](const QString &marker) {
        window->peer->inject(marker.toLatin1());
        return QTest::qWaitFor([&] { return consoleLines(dock).contains(marker); }, kShownMs);
    };
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "Show all on" : "Show all off");
        showAll->setChecked(on);
        consoleView(dock)->clear();
        Protocol_GCode_Base *driver = activate("GRBL");
        ASSERT_TRUE(driver);
        ScriptedGrblPeer *peer = window->peer;
        ASSERT_TRUE(driver->positionTimer.load());

        // Idle: the polls go out and their reports come in.
        const auto polls = [peer] {
            int n = 0;
            for (const auto &w : peer->writes())
                n += w.bytes == "?" ? 1 : 0; // GRBL's real-time query
            return n;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return polls() >= 3; }, 4 * kShownMs));
        ASSERT_TRUE(allRead(QStringLiteral("[MSG:polled]")));

        // The rest without polls, and with a report of its own for a "?".
        driver->positionTimer = false;
        peer->set([&](ScriptedGrblPeer &p) {
            p.statusReport = asked.toLatin1();
            p.answers[""] = {"ok"};
        });
        // Said unasked as the typed command goes out: it may come while the command awaits
        // its answer.
        peer->inject(unasked.toLatin1());
        for (const QString &command : {QStringLiteral("$$"), QStringLiteral("G5"), QStringLiteral("?")}) {
            SCOPED_TRACE(command.toStdString());
            const qsizetype from = consoleLines(dock).size();
            entry->setText(command);
            QTest::keyClick(entry, Qt::Key_Return);
            const QString answer = command == QLatin1String("$$") ? setting : command == QLatin1String("G5") ? refusal : asked;
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownAfter(from, answer); }, kShownMs));
            ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::workerJobDone(*driver); }, kShownMs));
        }
        ASSERT_TRUE(allRead(QStringLiteral("[MSG:all said]")));

        const QStringList shown = consoleLines(dock);
        for (const Line &line : lines) {
            SCOPED_TRACE(line.text.toStdString());
            const int want = on ? line.shownOn : line.shownOff;
            const int got = int(shown.count(line.text));
            if (want < 0)
                EXPECT_GE(got, 1);
            else
                EXPECT_EQ(got, want);
        }
        if (!on) {
            for (const QString &text : shown)
                EXPECT_TRUE(!text.startsWith(QLatin1Char('<')) || text == asked) << text.toStdString();
        }
        window->activateDevice(nullptr, QString(), false);
    }
    showAll->setChecked(false);
}

} // namespace
