// The move panel of a shown main window on a real X server, jogging the real GRBL driver on
// a scripted controller: step jogs send one jog line each, and a continuous jog pressed on
// the panel is cancelled exactly once however the press ends, and the override page starts
// from the controller's reset overrides; Fire refused by a busy driver shows off; Return in a
// Saved Positions cell ends that cell's edit, not the dialog. Screenshots of both pages are
// kept under screenshots/. The test runs itself again under xvfb-run; skipped where xvfb-run
// or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "support/GCodeWorkerWaits.h"
#include "support/GrblTestDevices.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedGrblPeer.h"
#include "support/XvfbRun.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/move/MoveLaserWidget.h"
#include "ui/move/StoredCoordinatesEditor.h"
#include "ui/move/Ui_MoveLaserWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Passed to runUnderXvfb by the parent test and looked for by inChild, so both sides must use this
// one name.
const char *const kChildVariable = "KF_MOVE_XVFB_CHILD";
// Also the limit for the driver to come idle after Stop. It has to exceed the 4000 ms for which
// the scripted controller is told to be slow on one line; kReplyMs would run out first.
constexpr int kStartupMs = 8000;
// An upper limit for polling waits, which go on as soon as their condition holds, so raising it
// doesn't slow a passing run.
constexpr int kReplyMs = 3000;
// Long enough for a second, wrong stop to have reached the controller.
constexpr int kQuietMs = 400;
// GRBL's real-time jog cancel, one raw byte with no line end. The cast is needed because 0x85 does
// not fit a signed char.
constexpr char kJogCancel = char(0x85);

bool inChild()
{
    // Only the presence of the variable counts; an empty value also makes this process the child.
    return qEnvironmentVariableIsSet(kChildVariable);
}

// A real main window whose device link is replaced by the scripted controller; the panel, the dock
// and the driver are the program's own.
class ScriptedLinkWindow : public MainWindow
{
public:
    // Not owned. Null until the window asks for a connection, and valid only while the connection
    // handed out below lives.
    testsupport::ScriptedGrblPeer *peer = nullptr;

protected:
    // Both arguments are ignored, so whatever kind of link is asked for, the scripted one is
    // given.
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override
    {
        auto link = std::make_unique<testsupport::ScriptedGrblPeer>();
        // The raw pointer has to be taken before the return moves ownership to the caller.
        peer = link.get();
        return link;
    }
};

// Counts over everything the peer has received since it was made, so callers take a count first
// and compare the difference.
int jogLines(const testsupport::ScriptedGrblPeer &peer)
{
    int n = 0;
    for (const QByteArray &line : peer.lines())
        if (line.startsWith("$J="))
            ++n;
    return n;
}

// Searches the raw bytes rather than the lines, because a real-time byte does not belong to a
// line. This count covers the peer's whole life too.
int cancels(const testsupport::ScriptedGrblPeer &peer)
{
    return int(peer.written().count(kJogCancel));
}

// Runs under xvfb-run only, on a scratch home and settings folder of its own.
class MoveLaserWidgetXvfb : public ::testing::Test
{
protected:
    // A skip or a failed assertion here keeps the test body from running, so in an ordinary run no
    // window is opened.
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MoveLaserWidgetXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
    }

    // Both members are built before the test body and destroyed after it, so the window made in
    // the body lives entirely inside the scratch folders.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
};

TEST_F(MoveLaserWidgetXvfb, JogsOnAScriptedGrblControllerAlwaysStop)
{
    // Declared outside the inner block so that it outlives the window, which is given its address.
    DeviceDefinition grbl = testsupport::loopbackGrblDevice();
    grbl.JogContinuous = false;
    // jogLines recognises only $J= commands, so the driver must be set to jog with them.
    grbl.setBool(QStringLiteral("EnableGrblJCommand"), true);
    {
        ScriptedLinkWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));

        appGlobals.device = &grbl;
        // Activation makes the driver and, through createDeviceConnection, fills window.peer; both
        // are checked before use.
        window.activateDevice(&grbl, QString(), true);
        auto *driver = dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol);
        ASSERT_TRUE(driver);
        ASSERT_TRUE(window.peer);
        // The counts below should start from a controller that has finished its greeting and setup
        // exchange.
        QTRY_VERIFY_WITH_TIMEOUT(testsupport::workerStartedUp(*driver), kStartupMs);
        testsupport::ScriptedGrblPeer &peer = *window.peer;

        MoveLaserDock *dock = window.moveDock;
        MoveLaserWidget *panel = dock->moveLaserWidget();
        Ui_MoveLaserWidget *f = panel->form();
        dock->show();
        QTRY_VERIFY_WITH_TIMEOUT(f->pbJogXPos->isVisible(), kReplyMs);
        ASSERT_TRUE(dock->isEnabled());
        ASSERT_TRUE(f->cbJogContinuous->isVisible());
        ASSERT_FALSE(f->cbJogContinuous->isChecked());
        ASSERT_TRUE(f->pbJogXPos->isEnabled());
        EXPECT_FALSE(testsupport::keepWidgetShot(panel, "move_panel_move_page.png").isNull());

        // Step jogs: one jog line per click.
        const int before = jogLines(peer);
        // Two different axes and directions, so two separate lines are expected.
        QTest::mouseClick(f->pbJogXPos, Qt::LeftButton);
        QTest::mouseClick(f->pbJogYNeg, Qt::LeftButton);
        // Reaching the count shows that both lines arrived; the quiet wait and second comparison
        // show that no third one followed.
        QTRY_COMPARE_WITH_TIMEOUT(jogLines(peer), before + 2, kReplyMs);
        QTest::qWait(kQuietMs);
        EXPECT_EQ(jogLines(peer), before + 2);
        EXPECT_EQ(cancels(peer), 0);

        // The click goes near the left edge, onto the indicator. A check box stretched by its
        // layout reacts only over its indicator and text, so a click at its centre could miss.
        QTest::mouseClick(f->cbJogContinuous, Qt::LeftButton, {}, QPoint(8, f->cbJogContinuous->height() / 2));
        ASSERT_TRUE(f->cbJogContinuous->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(appGlobals.toolModel.settings()->continuousJog(), kReplyMs);

        // A second top-level window of the same application, there only to take the activation
        // away from the main window.
        QWidget other;
        other.setWindowTitle(QStringLiteral("Other window"));
        other.resize(200, 100);
        // One way for a press to end: the name goes into failure messages, bySpace chooses the
        // space key over the mouse for the press, and end performs the ending.
        struct Ending
        {
            const char *name;
            bool bySpace;
            std::function<void()> end;
        };
        const Ending endings[] = {
            {"mouse release", false, [&] { QTest::mouseRelease(f->pbJogXPos, Qt::LeftButton); }},
            {"space release", true, [&] { QTest::keyRelease(f->pbJogXPos, Qt::Key_Space); }},
            {"focus moved", false, [&] { f->sbJogSpeed->setFocus(Qt::TabFocusReason); }},
            {"another window activated", true, [&] {
                 other.show();
                 other.activateWindow();
                 QTRY_VERIFY_WITH_TIMEOUT(other.isActiveWindow(), kReplyMs);
             }},
            {"button disabled", false, [&] { f->pbJogXPos->setEnabled(false); }},
            {"dock closed", true, [&] { dock->close(); }},
        };
        for (const Ending &e : endings) {
            SCOPED_TRACE(e.name);
            // Undoes what an earlier ending may have left behind: a closed dock, a disabled button
            // or a main window that is not active.
            dock->show();
            f->pbJogXPos->setEnabled(true);
            window.activateWindow();
            // The cast makes the lookup of isActiveWindow start in QWidget.
            QTRY_VERIFY_WITH_TIMEOUT(static_cast<QWidget &>(window).isActiveWindow(), kReplyMs);
            // Taken anew in each round because the peer's record keeps growing. In the third round
            // jogsBefore is before + 4, from two step jogs and two earlier endings, and
            // cancelsBefore is 2.
            const int jogsBefore = jogLines(peer);
            const int cancelsBefore = cancels(peer);
            if (e.bySpace) {
                // The button needs the focus here so that activating another window or closing the
                // dock takes it away in the middle of the press.
                f->pbJogXPos->setFocus(Qt::TabFocusReason);
                QTest::keyPress(f->pbJogXPos, Qt::Key_Space);
            } else {
                QTest::mousePress(f->pbJogXPos, Qt::LeftButton);
            }
            // The jog must have reached the controller before the press ends; otherwise the round
            // would not test the cancelling of a running jog.
            QTRY_COMPARE_WITH_TIMEOUT(jogLines(peer), jogsBefore + 1, kReplyMs);
            e.end();
            QTRY_COMPARE_WITH_TIMEOUT(cancels(peer), cancelsBefore + 1, kReplyMs);
            // A late release of the button or key sends nothing more.
            if (e.bySpace)
                QTest::keyRelease(f->pbJogXPos, Qt::Key_Space);
            else
                QTest::mouseRelease(f->pbJogXPos, Qt::LeftButton);
            QTest::qWait(kQuietMs);
            EXPECT_EQ(cancels(peer), cancelsBefore + 1);
            EXPECT_EQ(jogLines(peer), jogsBefore + 1);
            // A stop still pending here could be sent during the next round and be counted there.
            EXPECT_EQ(panel->pendingJogStops(), 0);
            other.hide();
        }

        // Opening the override page resets the controller's feed and laser overrides, so the
        // two 100 % labels are what it runs.
        dock->show();
        // A byte offset into the raw record. Only what is written after it counts, so earlier
        // override bytes cannot satisfy the checks.
        const qsizetype mark = peer.written().size();
        panel->showAdjustPage();
        ASSERT_EQ(f->swPanes->currentWidget(), f->pg_Adjust);
        // Reads the peer again at each call, so the polling wait sees bytes that arrive later.
        const auto sinceMark = [&] { return peer.written().mid(mark); };
        // Waits for both bytes in either order; the counts that follow then rule out a repeated
        // reset.
        QTRY_VERIFY_WITH_TIMEOUT(sinceMark().contains(char(0x90)) && sinceMark().contains(char(0x99)), kReplyMs);
        EXPECT_EQ(sinceMark().count(char(0x90)), 1);
        EXPECT_EQ(sinceMark().count(char(0x99)), 1);
        EXPECT_FALSE(testsupport::keepWidgetShot(panel, "move_panel_adjust_page.png").isNull());
        panel->showMovePage();

        // Fire while a job runs: the driver sends nothing, so the button and the request go
        // back to off, and a later jog carries no beam.
        for (QWidget *w : {static_cast<QWidget *>(f->lblPower), static_cast<QWidget *>(f->sbFirePower),
                           static_cast<QWidget *>(f->pbFire)})
            w->show();
        panel->setFirePower(5.0f);
        // The prefix matches the second line of the job below, G1 X9 Y9, so the driver is kept
        // busy for about four seconds while Fire is clicked.
        peer.set([](testsupport::ScriptedGrblPeer &p) {
            p.slowPrefix = QByteArrayLiteral("G1 X9");
            p.slowMs = 4000;
        });
        ASSERT_EQ(driver->SendJob(QByteArrayLiteral("G0 X1 Y1\nG1 X9 Y9\n"), QString(), 0), Protocol::kJobSent);
        QTRY_VERIFY_WITH_TIMEOUT(driver->IsBusy(), kReplyMs);
        QTest::mouseClick(f->pbFire, Qt::LeftButton);
        // There is no wait before these two checks: the refusal has to be settled by the time the
        // click returns.
        EXPECT_FALSE(f->pbFire->isChecked());
        EXPECT_FALSE(appGlobals.toolModel.settings()->fireEnabled());
        driver->Stop();
        QTRY_VERIFY_WITH_TIMEOUT(!driver->IsBusy(), kStartupMs);
        // Back to step mode, so that the next click gives one jog line and needs no release to
        // stop it.
        QTest::mouseClick(f->cbJogContinuous, Qt::LeftButton, {}, QPoint(8, f->cbJogContinuous->height() / 2));
        ASSERT_FALSE(f->cbJogContinuous->isChecked());
        const qsizetype linesBefore = peer.lines().size();
        const int jogsBeforeStep = jogLines(peer);
        QTest::mouseClick(f->pbJogXPos, Qt::LeftButton);
        // The lines are looked at only once the jog has arrived, so an M3 sent ahead of it would
        // be among them.
        QTRY_COMPARE_WITH_TIMEOUT(jogLines(peer), jogsBeforeStep + 1, kReplyMs);
        for (const QByteArray &line : peer.lines().mid(linesBefore))
            EXPECT_FALSE(line.startsWith("M3")) << line.toStdString();

        // The device is detached and the global pointer cleared while grbl still exists, because
        // it is a local of this test.
        driver->Stop();
        window.activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        // Marked unmodified so that closing the window has no changes to ask about.
        appGlobals.document->modified = false;
        ASSERT_TRUE(window.close());
    }
}

// Saved Positions from the panel's Manage button: Return in an X or Y cell (and Z where it is
// offered) takes the typed value and ends that cell's edit; the dialog stays until its OK.
TEST_F(MoveLaserWidgetXvfb, ReturnInASavedPositionCellEndsItsEditNotTheDialog)
{
    DeviceDefinition grbl = testsupport::loopbackGrblDevice();
    // The starting values 10 and 20 differ from the numbers typed later, so an edit that was not
    // taken would show.
    grbl.UserCoords = {UserCoord{QStringLiteral("Corner"), 10.0f, 20.0f, 0.0f, false}};
    {
        ScriptedLinkWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        appGlobals.device = &grbl;
        window.activateDevice(&grbl, QString(), false);
        MoveLaserDock *dock = window.moveDock;
        Ui_MoveLaserWidget *f = dock->moveLaserWidget()->form();
        dock->show();
        QTRY_VERIFY_WITH_TIMEOUT(f->pbManagePositions->isVisible(), kReplyMs);
        ASSERT_TRUE(f->pbManagePositions->isEnabled());

        QList<int> edited;
        bool sawEditor = false;
        // The click on Manage does not return until the modal dialog is closed, so the dialog has
        // to be driven from a timer that fires inside its event loop.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *editor = qobject_cast<StoredCoordinatesEditor *>(QApplication::activeModalWidget());
            if (!editor || sawEditor)
                return;
            // Set before the first wait. The waits below run the event loop, so the timer fires
            // again meanwhile and must not start a second pass.
            sawEditor = true;
            QTableWidget *table = editor->table;
            ASSERT_EQ(table->rowCount(), 1);
            for (const int column : {int(StoredCoordinatesEditor::XColumn), int(StoredCoordinatesEditor::YColumn),
                                     int(StoredCoordinatesEditor::ZColumn)}) {
                if (table->isColumnHidden(column))
                    continue;
                SCOPED_TRACE(column);
                auto *box = qobject_cast<QDoubleSpinBox *>(table->cellWidget(0, column));
                ASSERT_NE(box, nullptr);
                // A third of the way across lands on the text and keeps clear of the arrow buttons
                // at the side.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 3, box->height() / 2));
                ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, kReplyMs));
                // Typing then replaces the old number instead of being inserted into it.
                box->selectAll();
                // Each column gets its own number, so values stored in the wrong coordinate are
                // noticed; a column with index 1 gets 101.
                const int typed = 100 + column;
                QTest::keyClicks(box, QString::number(typed));
                QTest::keyClick(box, Qt::Key_Return);
                // Lets the dialog handle anything Return has queued before its state is checked.
                QTest::qWait(50);
                EXPECT_TRUE(editor->isVisible());
                // An accepted dialog would have the result 1. Zero is also the result of a
                // rejected one, which is why visibility is checked as well.
                EXPECT_EQ(editor->result(), 0);
                EXPECT_DOUBLE_EQ(box->value(), double(typed));
                EXPECT_FALSE(box->hasFocus());
                edited.append(column);
            }
            // Closing the dialog with OK is what lets the click on Manage return.
            QTest::mouseClick(editor->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        watch.start(20);
        QTest::mouseClick(f->pbManagePositions, Qt::LeftButton);
        watch.stop();
        ASSERT_TRUE(sawEditor);
        // X and Y have to be offered; Z makes a third entry only when its column is shown.
        ASSERT_GE(edited.size(), 2);
        ASSERT_EQ(grbl.UserCoords.size(), 1);
        // Read from the device itself, after OK, so this covers the way back from the table into
        // UserCoords.
        EXPECT_FLOAT_EQ(grbl.UserCoords.at(0).XPos, 100.0f + StoredCoordinatesEditor::XColumn);
        EXPECT_FLOAT_EQ(grbl.UserCoords.at(0).YPos, 100.0f + StoredCoordinatesEditor::YColumn);
        if (edited.contains(StoredCoordinatesEditor::ZColumn))
            EXPECT_FLOAT_EQ(grbl.UserCoords.at(0).ZPos, 100.0f + StoredCoordinatesEditor::ZColumn);

        window.activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        ASSERT_TRUE(window.close());
    }
}

TEST(MoveLaserWidgetXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter keeps this test out of the child run, since its suite name goes on
    // with Run. The screen is larger than the 1400 by 900 window.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MoveLaserWidgetXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
