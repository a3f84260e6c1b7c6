// The laser panel's job buttons clicked on the offscreen window with a recording driver and
// scripted message boxes: which refusal each state meets, what reaches the driver, the
// framing seams, the job log the started jobs write, and the menu and key commands that run
// what the buttons run.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/RectShape.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/JobLog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/move/MoveLaserWidget.h"
#include "ui/move/Ui_MoveLaserWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QDynamicComboBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <memory>

using testsupport::FakeProtocol;
using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// The bed size goes to the device and to both workspace sizes in SetUp, so a shape's place on or
// off the bed can be read from its coordinates: a rectangle centred at x = 100 is inside the 200
// wide bed, one centred at x = 400 is outside.
constexpr float kBedWidth = 200.0f;
constexpr float kBedHeight = 100.0f;
constexpr float kTol = 1e-3f;

// The window with the framing seams recorded.
class ButtonsWindow : public MainWindow
{
public:
    // Arguments of one frameShapes call. The defaults for power and restore are the opposite of
    // what the frame test expects (0 and false), so an entry that was not filled in cannot pass
    // for a recorded call.
    struct Frame
    {
        Rect2 jobBounds;
        Rect2 frameRect;
        float power = -1.0f;
        bool restore = true;
    };
    QList<Frame> frames;
    QList<QList<Point2>> outlines;
    int galvoFrameDialogs = 0;
    QList<QPair<QString, bool>> console; // each line, and whether it was an error line

protected:
    // The base version is not called: lines are kept here instead of being shown, and the flag
    // stays with the text so that a test can pick out the error lines.
    void appendConsoleMessage(const QString &text, bool error) override { console.append({text, error}); }
    void frameShapes(const Rect2 &jobBounds, const Rect2 &frameRect, float power, bool restore) override
    {
        frames.append({jobBounds, frameRect, power, restore});
    }
    // Only the points are stored, so power and restore are checked here, during the click. A wrong
    // value is reported against the test that caused the call, even if that test looks at nothing
    // but the outline.
    void frameOutline(const QList<Point2> &points, const JobSetup &, float power, bool restore) override
    {
        EXPECT_EQ(power, 0.0f);
        EXPECT_FALSE(restore);
        outlines.append(points);
    }
    // Counting replaces opening the dialog, so a click that leads here returns at once and the
    // test reads the counter.
    void openGalvoFrameDialog() override { ++galvoFrameDialogs; }
};

// Sizes are given as halves, the way RectShape stores them: centre (100, 50) with halves 10 and 5
// covers x 90 to 110 and y 45 to 55. The rectangle goes on layer 0, whose setting must be
// reachable through cutSettingAt, so call this after the window has been built.
RectShape *rectAt(Point2 centre, float halfWidth, float halfHeight)
{
    auto *r = new RectShape;
    r->halfWidth = halfWidth;
    r->halfHeight = halfHeight;
    r->cutSetting = cutSettingAt(0, false);
    r->setTransform(Matrix2x3::fromTranslation(centre));
    return r;
}

// Titles come out in the order in which the boxes were shown. Comparing the whole list therefore
// checks the number and order of the boxes too, and an empty list means that no box appeared.
QStringList titles(const ScriptedMessageBoxes &boxes)
{
    QStringList out;
    for (const auto &s : boxes.shown)
        out << s.title;
    return out;
}

class MainWindowJobButtonsTest : public ::testing::Test
{
protected:
    // Builds the window first, then points the globals at the device and driver owned by the
    // fixture. Connection kind 1 is the state in which the serial port box does not hold up a
    // start; choosePortPlaceholder switches to kind 0 for the opposite. Tests change the globals,
    // the device and the driver freely after this.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<ButtonsWindow>();
        ASSERT_NE(appGlobals.document, nullptr);
        device.Name = QStringLiteral("Buttons test");
        device.DisplayName = QStringLiteral("Buttons test");
        device.connectionKind = 1;
        device.Width = kBedWidth;
        device.Height = kBedHeight;
        appGlobals.device = &device;
        appGlobals.protocol = &fake;
        appGlobals.rotaryStateRead = true;
        appGlobals.workspace.workspaceSize = {kBedWidth, kBedHeight};
        appGlobals.workspace.machineSize = {kBedWidth, kBedHeight};
        // The bytes the fake driver gives as its encoded job. Uploads and saved files are later
        // compared with this field, so a test can tell a generated job from a machine file read
        // from disk.
        fake.generatedOutput = "G0 X0 Y0\n";
        // With absolute coordinates the expected frame is simply the place of the shape on the
        // bed. The assertion stops the test early if the mode did not take, since the frame
        // numbers would then be misleading.
        window->setStartFromMode(JobSetup::StartFromAbsoluteCoords, false);
        ASSERT_EQ(window->startFromMode(), JobSetup::StartFromAbsoluteCoords);
    }
    // The order matters. Closing the window releases the current driver and deletes it, and here
    // both driver and device are plain members of the fixture, so the globals are set to null
    // before the window goes. The reset does no harm when a test has already destroyed the window
    // itself.
    void TearDown() override
    {
        appGlobals.selection->clear();
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        window.reset();
    }

    // Adds a rectangle on layer 0, 20 by 10 unless other halves are given. The returned pointer
    // stays useful after the shape is in the document: tests move the shape to another layer or
    // select it through this pointer.
    RectShape *addRect(Point2 centre, float halfWidth = 10.0f, float halfHeight = 5.0f)
    {
        RectShape *r = rectAt(centre, halfWidth, halfHeight);
        appGlobals.document->addShape(r, true);
        return r;
    }
    // A disabled button ignores mouse clicks, so it is enabled first. What a test sees is then the
    // refusal made by the click handler, not the button's greyed state. The button's visibility is
    // left as it is.
    void click(QPushButton *button)
    {
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Leaves the placeholder as the sole entry, which makes it the current one, and sets
    // connection kind 0. A test that reuses the device for other cases has to set the kind back to
    // 1 itself.
    void choosePortPlaceholder()
    {
        window->ui->cbSerialPort->clear();
        window->ui->cbSerialPort->addItem(QStringLiteral("(Choose)"), QString::fromLatin1(MainWindow::kChoosePortData));
        device.connectionKind = 0;
    }
    // Filters the driver's log by operation name. The opening bracket is part of the match, so
    // asking for "Stop" finds "Stop()" but not a longer name that begins the same way. Arguments
    // stay in the result and can be compared.
    QStringList operations(const char *name) const
    {
        QStringList out;
        for (const QString &op : fake.operations())
            if (op.startsWith(QLatin1String(name) + QLatin1Char('(')))
                out << op;
        return out;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    FakeProtocol fake;
    std::unique_ptr<ButtonsWindow> window;
};

} // namespace

// One table drives the start button through its checks. Protocol, driver state, device settings
// and port box are set again for each row, because the window and the fake driver are shared by
// the whole table and would otherwise carry one row's state into the next.
TEST_F(MainWindowJobButtonsTest, StartMeetsEachRefusalOrFramesFirstOrStarts)
{
    addRect({100, 50});
    const QString noPort = QStringLiteral("No communication port chosen");
    // The fields up to connected are the state before the click, the rest is the outcome. In
    // answers, an empty list means that no reply is scripted; started counts jobs that reached the
    // driver and galvoFrames counts openings of the galvo frame dialog.
    struct Case
    {
        const char *label;
        bool protocol;
        bool galvo;
        QJsonObject settings;
        bool rotaryOn;
        bool doorOpen;
        QString checklist;
        QList<bool> answers;
        bool portPlaceholder;
        bool canSend;
        bool connected;
        QStringList shown;
        QStringList icons;
        int started;
        int galvoFrames;
    };
    const QJsonObject checklistOn{{"Checklist", true}};
    // Read the rows in pairs. A galvo opens its frame dialog unless the rule is off or the rotary
    // is on, while a plain device starts unless the rule is set explicitly. The placeholder port
    // gives the same title with and without a protocol, but as a critical box in the first case
    // and a warning in the second.
    const Case cases[] = {
        {"plain device starts", true, false, {}, false, false, "", {}, false, true, true, {}, {}, 1, 0},
        {"galvo frames first", true, true, {}, false, false, "", {}, false, true, true, {}, {}, 0, 1},
        {"galvo without the frame rule", true, true, {{"RequireFrameBeforeStart", false}}, false, false, "", {},
         false, true, true, {}, {}, 1, 0},
        {"galvo with rotary on", true, true, {}, true, false, "", {}, false, true, true, {}, {}, 1, 0},
        {"frame rule on a plain device", true, false, {{"RequireFrameBeforeStart", true}}, false, false, "", {},
         false, true, true, {}, {}, 0, 0},
        {"door open", true, false, {}, false, true, "", {}, false, true, true, {"Cannot start with door open"},
         {"critical"}, 0, 0},
        {"checklist declined", true, false, checklistOn, false, false, "Goggles on?", {false}, false, true, true,
         {"Confirm Start"}, {"info"}, 0, 0},
        {"checklist accepted", true, false, checklistOn, false, false, "Goggles on?", {true}, false, true, true,
         {"Confirm Start"}, {"info"}, 1, 0},
        {"not connected", true, false, {}, false, false, "", {}, false, false, false, {"No device found"},
         {"critical"}, 0, 0},
        {"(Choose) with a protocol", true, false, {}, false, false, "", {}, true, false, true, {noPort},
         {"critical"}, 0, 0},
        {"(Choose) without a protocol", false, false, {}, false, false, "", {}, true, true, true, {noPort},
         {"warning"}, 0, 0},
        {"no protocol, port chosen", false, false, {}, false, false, "", {}, false, true, true, {}, {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        appGlobals.protocol = c.protocol ? &fake : nullptr;
        fake.galvo = c.galvo;
        fake.rotaryEnabled = c.rotaryOn;
        fake.answers = {{"IsDoorOpen", c.doorOpen},
                        {"CanSend", c.canSend},
                        {"IsConnectionAvailable", c.connected},
                        {"SupportsAutoPort", false}};
        device.Settings = c.settings;
        device.Checklist = c.checklist;
        // Kind and port box go back to the plain state before the placeholder is applied, since
        // choosePortPlaceholder changes both. Without this the two rows after the placeholder
        // rows' change of kind would depend on their position in the table.
        device.connectionKind = 1;
        window->ui->cbSerialPort->clear();
        if (c.portPlaceholder)
            choosePortPlaceholder();
        // The recorders add up over clicks, so they are emptied here and the counts below belong
        // to this row alone. A frame through frameShapes is expected for one row, the plain device
        // with the rule set to true; the galvo row that has the key holds false.
        fake.sentJobs.clear();
        window->frames.clear();
        window->galvoFrameDialogs = 0;
        ScriptedMessageBoxes boxes;
        boxes.yesNoAnswers = c.answers;
        InstalledMessageBoxes installed(boxes);
        click(window->ui->pbStart);
        EXPECT_EQ(titles(boxes), c.shown);
        QStringList icons;
        for (const auto &s : boxes.shown)
            icons << s.icon;
        EXPECT_EQ(icons, c.icons);
        EXPECT_EQ(fake.sentJobs.size(), c.started);
        EXPECT_EQ(window->galvoFrameDialogs, c.galvoFrames);
        // The frame rule on a plain device frames the rectangle of the job instead.
        EXPECT_EQ(window->frames.size(), c.settings.contains("RequireFrameBeforeStart") && !c.galvo
                                             && c.settings.value("RequireFrameBeforeStart").toBool() ? 1 : 0);
    }

    // A busy driver is left alone.
    appGlobals.protocol = &fake;
    // Assigning the map drops the answers of the last table row, and the protocol, which that row
    // had set to null, is put back first. Being busy is thus what keeps this start from sending a
    // job; it does so without a message box.
    fake.answers = {{"IsBusy", true}};
    device.Settings = {};
    fake.sentJobs.clear();
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    click(window->ui->pbStart);
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(fake.sentJobs.isEmpty());
}

TEST_F(MainWindowJobButtonsTest, StartGoesOnOnlyOnceTestFiringIsKnownOff)
{
    addRect({100, 50});
    // Test firing is on, and the controller does not take the fire-off text.
    fake.answers = {{"SupportsLaserFire", true}};
    // Start sends the fire-off text because the tool settings say that firing is enabled. With
    // SendCommand made to fail, the job must not follow, and the exact list below also shows that
    // the text was sent once and as a waiting command.
    appGlobals.toolModel.settings()->setFireEnabled(true, nullptr);
    fake.results[QStringLiteral("SendCommand")] = false;
    click(window->ui->pbStart);
    EXPECT_TRUE(fake.sentJobs.isEmpty());
    EXPECT_EQ(operations("SendCommand"), QStringList{"SendCommand(FIRE OFF, wait)"});

    // Acknowledged: the job follows the fire-off text.
    appGlobals.toolModel.settings()->setFireEnabled(true, nullptr);
    fake.results[QStringLiteral("SendCommand")] = true;
    // Starts as false and turns true only if SendCommand is seen while no job has been sent, so
    // both a missing fire-off and one that comes after the job fail the check.
    bool fireOffBeforeJob = false;
    fake.onOperation = [&](const FakeProtocol::Call &call) {
        if (call.name == "SendCommand")
            fireOffBeforeJob = fake.sentJobs.isEmpty();
    };
    click(window->ui->pbStart);
    EXPECT_EQ(fake.sentJobs.size(), 1);
    EXPECT_TRUE(fireOffBeforeJob);
    // The hook holds a reference to a local variable of this test, and the fake driver lives
    // longer than that variable, so the hook is removed before the test ends.
    fake.onOperation = nullptr;
}

TEST_F(MainWindowJobButtonsTest, PauseAndResumeChangeTheTextOnlyWhenTheDriverConfirms)
{
    QPushButton *pause = window->ui->pbPause;
    // Here confirms is the driver's reply to either operation, op is the one call expected (empty
    // when the click must not reach the driver), and text is the button's label afterwards.
    struct Case
    {
        const char *label;
        bool pausedBefore;
        bool confirms;
        bool galvoDoorOpen;
        QString op;
        QString text;
        QStringList shown;
    };
    // The label follows the confirmed state and not the click. In "pause not confirmed" the driver
    // receives Pause() and the button still reads Pause; in "resume not confirmed" it receives
    // Resume(false) and the button still reads Resume. With the galvo door open the driver is not
    // called at all.
    const Case cases[] = {
        {"pause confirmed", false, true, false, "Pause()", "Resume", {}},
        {"pause not confirmed", false, false, false, "Pause()", "Pause", {}},
        {"resume confirmed", true, true, false, "Resume(false)", "Pause", {}},
        {"resume not confirmed", true, false, false, "Resume(false)", "Resume", {}},
        {"resume with a galvo door open", true, true, true, "", "Resume", {"Cannot resume with door open"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fake.paused = c.pausedBefore;
        fake.confirmsPause = c.confirms;
        fake.galvo = c.galvoDoorOpen;
        fake.answers = {{"IsDoorOpen", c.galvoDoorOpen}};
        // The flag and the label describe the same state and are set together here, to start a row
        // in the middle of a pause without having clicked through one. After the click they must
        // still agree.
        window->pauseShowsPause = !c.pausedBefore;
        pause->setText(c.pausedBefore ? "Resume" : "Pause");
        // Some text has to be there for its clearing to be seen. The note goes as soon as Resume
        // is sent, even when the driver does not confirm it, but stays when the open door stops
        // the click earlier.
        window->statusLabel2->setText("paused by the door");
        fake.log.clear();
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        click(pause);
        const QStringList ops = operations("Pause") + operations("Resume");
        EXPECT_EQ(ops, c.op.isEmpty() ? QStringList{} : QStringList{c.op});
        EXPECT_EQ(pause->text(), c.text);
        EXPECT_EQ(window->pauseShowsPause, c.text == "Pause");
        EXPECT_EQ(titles(boxes), c.shown);
        // Resuming clears the note of why the job was held.
        EXPECT_EQ(window->statusLabel2->text().isEmpty(), c.op.startsWith("Resume"));
    }
}

// The hook reads the label at the moment Stop reaches the driver, which proves the order: the
// button already says Pause by then, and not just after the click has returned.
TEST_F(MainWindowJobButtonsTest, StopPutsThePauseTextBackFirstAndIsNeverIgnored)
{
    QString pauseTextAtStop;
    fake.onOperation = [&](const FakeProtocol::Call &call) {
        if (call.name == "Stop")
            pauseTextAtStop = window->ui->pbPause->text();
    };
    // Begins as if a job were paused, with flag and label both on Resume, so that putting the text
    // back is a visible change.
    window->pauseShowsPause = false;
    window->ui->pbPause->setText("Resume");
    // A driver whose worker cannot take new work is still told to stop.
    fake.answers = {{"CanSend", false}};
    click(window->ui->pbStop);
    EXPECT_EQ(operations("Stop"), QStringList{"Stop()"});
    EXPECT_EQ(pauseTextAtStop, "Pause");
    EXPECT_TRUE(window->pauseShowsPause);
}

// The steps build on each other: the pause has to be confirmed for the next click on the same
// button to count as a resume. That resume is dropped, so the driver stays paused, and Stop then
// acts although the display is still off.
TEST_F(MainWindowJobButtonsTest, WithTheDisplayOffStartAndResumeAreIgnoredButStopAndPauseAct)
{
    addRect({100, 50});
    window->monitorOff = true;
    appGlobals.prefs->IgnoreStartIfMonitorOff = true;

    click(window->ui->pbStart);
    EXPECT_TRUE(fake.sentJobs.isEmpty());

    click(window->ui->pbPause);
    EXPECT_EQ(operations("Pause"), QStringList{"Pause()"});
    EXPECT_EQ(window->ui->pbPause->text(), "Resume");

    click(window->ui->pbPause); // now a Resume
    EXPECT_TRUE(operations("Resume").isEmpty());
    EXPECT_TRUE(fake.paused);

    click(window->ui->pbStop);
    EXPECT_EQ(operations("Stop"), QStringList{"Stop()"});
    EXPECT_EQ(window->ui->pbPause->text(), "Pause");

    // The guard is a preference: off, the same dark display starts the job.
    appGlobals.prefs->IgnoreStartIfMonitorOff = false;
    // The earlier resume was ignored, so the fake driver is still marked as paused. It is put back
    // by hand, which leaves the preference as the one guard being tried by this start.
    fake.paused = false;
    click(window->ui->pbStart);
    EXPECT_EQ(fake.sentJobs.size(), 1);
}

TEST_F(MainWindowJobButtonsTest, ALockedControllerRefusesTheStartAndSendsOnlyWhatTheOperatorPresses)
{
    addRect({100, 50});
    // The whole box is compared, not just its title: icon, text, the three buttons in order and
    // Cancel as the default. A change of wording in the window has to be made here as well.
    const ScriptedMessageBoxes::Shown refusal(
        "warning", "Controller locked",
        "The controller is locked after an alarm. Home the machine, or unlock it, then start again.",
        {"Home", "Unlock", "Cancel"}, "Cancel");
    const QJsonObject checklistOn{{"Checklist", true}};
    struct Case
    {
        const char *label;
        // Numbers are positions in the button list of the box: 0 is Home, 1 is Unlock, 2 is
        // Cancel. Closing the box, like Cancel, sends nothing.
        QList<int> answers; // none: the box was closed
        QByteArray unlockText;
        QJsonObject settings;
        QStringList operations;
    };
    // Unlock sends the driver's own unlock text, without waiting. When that text is empty, the
    // same choice sends nothing. The last row has the checklist on, and the single box seen proves
    // that the lock is looked at before that question.
    const Case cases[] = {
        {"cancel", {2}, "$X\n", {}, {}},
        {"closed", {}, "$X\n", {}, {}},
        {"unlock", {1}, "$X\n", {}, {"SendCommand($X\n, nowait)"}},
        {"home", {0}, "$X\n", {}, {"Home(...)"}},
        {"unlock on a driver without an unlock command", {1}, "", {}, {}},
        {"refused before the checklist is asked", {2}, "$X\n", checklistOn, {}},
    };
    fake.locked = true;
    fake.alarmCode = 3;
    device.Checklist = QStringLiteral("Goggles on?");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fake.unlockText = c.unlockText;
        device.Settings = c.settings;
        // Only the operation log is emptied per row. The lists of generated and sent jobs are left
        // to grow, so finding them empty in a later row also covers the rows before it.
        fake.log.clear();
        ScriptedMessageBoxes boxes;
        boxes.choiceAnswers = c.answers;
        InstalledMessageBoxes installed(boxes);
        click(window->ui->pbStart);
        EXPECT_EQ(boxes.shown, QList<ScriptedMessageBoxes::Shown>{refusal});
        // Nothing of the job: not planned, not encoded, not sent.
        EXPECT_TRUE(fake.generated.isEmpty());
        EXPECT_TRUE(fake.sentJobs.isEmpty());
        // Home is recorded with arguments that do not matter here, so they are replaced by dots
        // before comparing. Other operations keep their full text, and the list must match
        // exactly, so an extra call would show.
        QStringList ops = fake.operations();
        for (QString &op : ops)
            if (op.startsWith(QLatin1String("Home(")))
                op = QStringLiteral("Home(...)");
        EXPECT_EQ(ops, c.operations);
    }

    // Unlocked, the same button starts the job.
    fake.locked = false;
    // The last row left the checklist switched on and no scripted boxes are installed at this
    // point, so the setting is cleared to let the start go through without a question.
    device.Settings = {};
    click(window->ui->pbStart);
    EXPECT_EQ(fake.sentJobs.size(), 1);
}

TEST_F(MainWindowJobButtonsTest, ALaserModeOffAsksBeforeTheJobAndDeclinesByDefault)
{
    addRect({100, 50});
    // Yes and No are offered with No as the default, and closing the box counts as declining. The
    // text is compared in full once per row that shows this question.
    const ScriptedMessageBoxes::Shown question(
        "warning", "Laser mode is off",
        "Laser mode is off on the controller ($32=0): the beam stays on during rapid moves between shapes "
        "and will mark the work. Start anyway?",
        {"Yes", "No"}, "No");
    struct Case
    {
        const char *label;
        bool laserModeOff;
        bool locked;
        QList<bool> answers; // none: the box was closed
        QStringList shown;
        int started;
    };
    // In the last row the controller is locked and has laser mode off as well. The yes is scripted
    // but not asked for: the lock box comes first, is answered with Cancel, and no job is started.
    const Case cases[] = {
        {"declined", true, false, {false}, {"Laser mode is off"}, 0},
        {"closed", true, false, {}, {"Laser mode is off"}, 0},
        {"started anyway", true, false, {true}, {"Laser mode is off"}, 1},
        {"laser mode on asks nothing", false, false, {}, {}, 1},
        {"a lock is refused first", true, true, {true}, {"Controller locked"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fake.answers = {{"LaserModeOff", c.laserModeOff}};
        fake.locked = c.locked;
        fake.sentJobs.clear();
        fake.generated.clear();
        ScriptedMessageBoxes boxes;
        boxes.yesNoAnswers = c.answers;
        // Position 2 is Cancel in the lock box. The laser mode question takes its reply from
        // yesNoAnswers, so this entry matters for the locked row alone.
        boxes.choiceAnswers = {2};
        InstalledMessageBoxes installed(boxes);
        click(window->ui->pbStart);
        EXPECT_EQ(titles(boxes), c.shown);
        if (c.shown == QStringList{"Laser mode is off"}) {
            EXPECT_EQ(boxes.shown[0], question);
        }
        EXPECT_EQ(fake.sentJobs.size(), c.started);
        // Generated and sent counts must be equal, which shows that the question comes before the
        // job is encoded: declining leaves 0 generated jobs and not just 0 sent ones.
        EXPECT_EQ(fake.generated.size(), c.started);
    }
}

TEST_F(MainWindowJobButtonsTest, RemoteStartIsRefusedUnlessAllowedAndThenMeetsTheStartChecks)
{
    addRect({100, 50});
    // Two sockets are needed because the reply does not go back to the sender's port. It goes to
    // the fixed reply port, which the second socket has to hold before the first command is sent.
    QUdpSocket client;
    QUdpSocket replies;
    const CommandPort &port = window->commandPort();
    // The ports are fixed, so another program on the same machine can be holding them. The test
    // then stops with the address in its message instead of failing later for an unclear reason.
    ASSERT_TRUE(port.isBound()) << "127.0.0.1:" << port.port() << " is taken";
    ASSERT_TRUE(replies.bind(QHostAddress(QHostAddress::LocalHost), port.replyPort()))
        << "127.0.0.1:" << port.replyPort() << " is taken";
    const auto ask = [&](const QByteArray &datagram) {
        client.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), port.port());
        const QDeadlineTimer deadline(3000);
        QUdpSocket *socket = port.socket();
        while (!socket->hasPendingDatagrams() && !deadline.hasExpired())
            socket->waitForReadyRead(50);
        window->readCommandData();
        if (!replies.hasPendingDatagrams() && !replies.waitForReadyRead(2000))
            return QByteArray("<none>");
        QByteArray data(int(replies.pendingDatagramSize()), '\0');
        replies.readDatagram(data.data(), data.size());
        return data;
    };

    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    // The preference has not been switched on yet, so the reply is "!" and the start checks are
    // not reached: there is neither a job nor a box.
    EXPECT_EQ(ask("START"), "!");
    EXPECT_TRUE(fake.sentJobs.isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());

    appGlobals.prefs->AllowRemoteStart = true;
    fake.answers = {{"IsDoorOpen", true}};
    // OK says that the command was accepted, not that a job is running. Here the door check
    // refuses the start with its usual box, and the sender still gets OK.
    EXPECT_EQ(ask("START"), "OK");
    EXPECT_EQ(titles(boxes), QStringList{"Cannot start with door open"});
    EXPECT_TRUE(fake.sentJobs.isEmpty());

    fake.answers = {};
    EXPECT_EQ(ask("START"), "OK");
    EXPECT_EQ(fake.sentJobs.size(), 1);

    // A locked controller refuses a remote start as it refuses the button.
    fake.locked = true;
    // One set of scripted boxes serves the whole test, so the door box is removed from the list
    // before the next title is checked. The job count is not reset and stays at 1 from the start
    // before.
    boxes.shown.clear();
    EXPECT_EQ(ask("START"), "OK");
    EXPECT_EQ(titles(boxes), QStringList{"Controller locked"});
    EXPECT_EQ(fake.sentJobs.size(), 1);
}

TEST_F(MainWindowJobButtonsTest, FrameTracesTheJobRectangleOrSaysWhyNothingIsFramed)
{
    // Nothing at all: silent.
    {
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        click(window->ui->pbFrame);
        EXPECT_TRUE(boxes.shown.isEmpty());
        EXPECT_TRUE(window->frames.isEmpty());
    }
    RectShape *inside = addRect({100, 50}, 10, 5);
    click(window->ui->pbFrame);
    ASSERT_EQ(window->frames.size(), 1);
    EXPECT_NEAR(window->frames[0].frameRect.x, 90, kTol);
    EXPECT_NEAR(window->frames[0].frameRect.right(), 110, kTol);
    EXPECT_NEAR(window->frames[0].frameRect.y, 45, kTol);
    EXPECT_NEAR(window->frames[0].frameRect.top(), 55, kTol);
    EXPECT_EQ(window->frames[0].power, 0.0f);
    EXPECT_FALSE(window->frames[0].restore);

    // Cut Selected with every selected shape off the bed, discarding in absolute mode.
    appGlobals.prefs->DiscardOutOfBoundsShapes = true;
    // Centred at x = 400 with a half width of 10, it covers 390 to 410 and lies wholly beyond the
    // 200 wide bed.
    RectShape *outside = addRect({400, 50}, 10, 5);
    window->ui->cbCutSelected->setChecked(true);
    struct Case
    {
        const char *label;
        bool cutSelected;
        QList<Shape *> selected;
        bool insideOutputs;
        QString title;
    };
    // The words "within bounds" depend on whether something was dropped. A selected shape off the
    // bed gives the longer title, an empty selection the plain one. The third row ignores the
    // selection and lets only the layer of the off-bed shape output.
    const Case cases[] = {
        {"selection off the bed", true, {outside}, true, "Nothing Selected within bounds"},
        {"nothing selected", true, {}, true, "Nothing Selected"},
        {"only the off-bed shape outputs", false, {}, false, "No Layers set to Output within bounds"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        window->ui->cbCutSelected->setChecked(c.cutSelected);
        appGlobals.selection->setShapes(c.selected);
        // The outside shape moves to layer 1, which outputs in all rows, while the inside shape
        // stays on layer 0. Output can then be switched per shape through the layers, which the
        // third row needs.
        CutSetting *offLayer = cutSettingAt(1, false);
        outside->cutSetting = offLayer;
        offLayer->doOutput = true;
        cutSettingAt(0, false)->doOutput = c.insideOutputs;
        cutSettingAt(0, false)->frame = c.insideOutputs;
        inside->cutSetting = cutSettingAt(0, false);
        window->frames.clear();
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        click(window->ui->pbFrame);
        EXPECT_EQ(titles(boxes), QStringList{c.title});
        EXPECT_TRUE(window->frames.isEmpty());
    }
}

TEST_F(MainWindowJobButtonsTest, OutlineFrameOfAnArrayFollowsTheHullOfItsCopies)
{
    // One 10 x 4 source at (20, 50) repeated three times 40 mm apart: the copies reach x = 105.
    RectShape *source = addRect({20, 50}, 5, 2);
    auto *array = new ArrayShape;
    // The spacing runs from centre to centre, so the three columns sit at x = 20, 60 and 100. With
    // a half width of 5 the hull runs from 15 to 105, and the half height of 2 gives y 48 to 52.
    // Measured between edges, the same 40 would put the columns 50 apart.
    array->params.numCols = 3;
    array->params.colSpace = 40.0f;
    array->params.colSpaceFromCenter = true;
    array->addSources({source});
    appGlobals.document->addShape(array, true);

    click(window->ui->pbOFrame);
    ASSERT_EQ(window->outlines.size(), 1);
    const QList<Point2> &hull = window->outlines[0];
    ASSERT_GE(hull.size(), 5);
    // The limits start far outside the bed, so the first point replaces all four. Checking the
    // extent instead of single points leaves the order and the starting point of the hull open.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Point2 p : hull) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minX, 15, kTol);
    EXPECT_NEAR(maxX, 105, kTol);
    EXPECT_NEAR(minY, 48, kTol);
    EXPECT_NEAR(maxY, 52, kTol);
    // The generated copies are gone again: the document holds the source and the array.
    EXPECT_EQ(appGlobals.document->shapeCount(), 2);

    // Cut Selected with nothing selected says so and frames nothing.
    window->ui->cbCutSelected->setChecked(true);
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    click(window->ui->pbOFrame);
    EXPECT_EQ(titles(boxes), QStringList{"Nothing Selected"});
    EXPECT_EQ(window->outlines.size(), 1);
}

TEST_F(MainWindowJobButtonsTest, RunFileAndSendMeetTheirChecksBeforeAnythingReachesTheDriver)
{
    addRect({100, 50});
    // The folder and the machine file in it are removed when the test ends. The file is written in
    // an inner block so that it is closed, and its bytes are on disk, before the window reads it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString machineFile = folder.filePath(QStringLiteral("nameplate.gc"));
    {
        QFile f(machineFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("G0 X1 Y1\n");
    }
    const QJsonObject checklistOn{{"Checklist", true}};
    struct Case
    {
        const char *label;
        const char *button; // "run" or "send"
        QString driverName;
        QJsonObject settings;
        QList<bool> answers; // the checklist question
        bool connected;
        // Drives two things in the loop: the driver's reply to the fire-off text, and whether
        // firing is switched on beforehand. False means that firing is on and the driver will not
        // confirm that it stopped.
        bool fireOffAcknowledged;
        QStringList shown;
        int fileDialogs;
        int sent;     // SendJob calls
        int uploaded; // UploadFile calls
        int uploadFlags;
    };
    // The counts show how far a click got. Refused runs have 0 file dialogs, so the connection and
    // the beam are checked before a file is asked for. The driver's name alone turns a run into an
    // upload, with flag 1 where a sent job uploads with 0.
    const Case cases[] = {
        {"run file sends the chosen file", "run", "Fake", {}, {}, true, true, {}, 1, 1, 0, 0},
        {"run file on a Glowmark Pro only uploads", "run", "Glowmark Pro", {}, {}, true, true, {}, 1, 0, 1, 1},
        {"run file unconnected", "run", "Fake", {}, {}, false, true, {"No device found"}, 0, 0, 0, 0},
        {"run file while the beam may be on", "run", "Fake", {}, {}, true, false, {}, 0, 0, 0, 0},
        {"send uploads the job", "send", "Fake", {}, {}, true, true, {}, 0, 0, 1, 0},
        {"send with the checklist declined", "send", "Fake", checklistOn, {false}, true, true, {"Confirm Start"}, 0, 0,
         0, 0},
        {"send with the checklist accepted", "send", "Fake", checklistOn, {true}, true, true, {"Confirm Start"}, 0, 0,
         1, 0},
        {"send unconnected", "send", "Fake", {}, {}, false, true, {"No device found"}, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fake.name = c.driverName;
        fake.answers = {{"CanSend", c.connected}, {"IsConnectionAvailable", c.connected}, {"SupportsLaserFire", true}};
        fake.results[QStringLiteral("SendCommand")] = c.fireOffAcknowledged;
        appGlobals.toolModel.settings()->setFireEnabled(!c.fireOffAcknowledged, nullptr);
        device.Settings = c.settings;
        // The checklist text is filled in just for the rows that script an answer to it.
        device.Checklist = c.answers.isEmpty() ? QString() : QStringLiteral("Lid closed?");
        fake.sentJobs.clear();
        fake.uploadedJobs.clear();
        ScriptedMessageBoxes boxes;
        boxes.yesNoAnswers = c.answers;
        boxes.fileAnswers = {{machineFile}};
        InstalledMessageBoxes installed(boxes);
        click(QLatin1String(c.button) == QLatin1String("run") ? window->ui->pbRunFile : window->ui->pbSendFile);
        EXPECT_EQ(titles(boxes), c.shown);
        EXPECT_EQ(boxes.fileRequests.size(), c.fileDialogs);
        ASSERT_EQ(fake.sentJobs.size(), c.sent);
        ASSERT_EQ(fake.uploadedJobs.size(), c.uploaded);
        if (QLatin1String(c.button) == QLatin1String("run")) {
            // A machine file goes out byte for byte, under its own name in capitals.
            for (const auto &t : fake.sentJobs + fake.uploadedJobs) {
                EXPECT_EQ(t.data, QByteArray("G0 X1 Y1\n"));
                EXPECT_EQ(t.name, QStringLiteral("NAMEPLATE"));
            }
        } else {
            for (const auto &t : fake.uploadedJobs)
                EXPECT_EQ(t.data, fake.generatedOutput);
        }
        for (const auto &t : fake.uploadedJobs)
            EXPECT_EQ(t.flags, c.uploadFlags);
    }
    // The firing switch sits in the globals, and neither SetUp nor TearDown resets it, so it is
    // turned off here whatever the last row left behind.
    appGlobals.toolModel.settings()->setFireEnabled(false, nullptr);
}

TEST_F(MainWindowJobButtonsTest, StartedJobsWriteTheLogWithItsHeaderOnceAndSurviveAnUnwritableFolder)
{
    addRect({100, 50});
    appGlobals.prefs->SaveJobLog = true;
    // Both values need special treatment in a CSV file. A leading equals sign would make a
    // spreadsheet read the name as a formula, and it is expected with an apostrophe in front; the
    // comma in the file path makes that field need quotes.
    device.DisplayName = QStringLiteral("=HYPERLINK(1)");
    appGlobals.document->filePath = QStringLiteral("/home/u/a,b.kfpj2");
    const QString path = JobLog::filePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile::remove(path);
    // Splitting text that ends in a line end leaves an empty last piece: "a\nb\n" gives a, b and
    // an empty one. That piece is checked and dropped, so the size of the result is the number of
    // lines, header included.
    const auto lines = [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QList<QByteArray>{"<missing>"};
        QList<QByteArray> out = f.readAll().split('\n');
        EXPECT_TRUE(out.last().isEmpty()) << "the last line has no line end";
        out.removeLast();
        return out;
    };

    // A direct start is written once its driver tells how it ended.
    const auto runToItsEnd = [&](ProtocolJobEnd::Kind kind, const QString &text) {
        // The first housekeeping pass runs while the job is still open, the second after the
        // driver has reported the ending, and it is this second pass that writes the entry.
        click(window->ui->pbStart);
        window->housekeepingSteps();
        fake.endJob(kind, text);
        window->housekeepingSteps();
    };
    click(window->ui->pbStart);
    window->housekeepingSteps();
    EXPECT_EQ(lines(), QList<QByteArray>{"<missing>"});
    fake.endJob(ProtocolJobEnd::Completed, QStringLiteral("Stream completed in 0:01"));
    window->housekeepingSteps();
    runToItsEnd(ProtocolJobEnd::Refused, QStringLiteral("Stream failed: 2 lines refused (error:9, error:9)"));
    QList<QByteArray> log = lines();
    // Two finished jobs give three lines, which shows that the header was written once, with the
    // first entry. The assertion also guards the indexing below.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0], QByteArray(JobLog::kHeader));
    // No sent file; the result is the ending's own text.
    const QRegularExpression entry(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d,'=HYPERLINK\(1\),"/home/u/a,b\.kfpj2",,)"));
    EXPECT_TRUE(entry.match(QString::fromUtf8(log[1])).hasMatch()) << log[1].toStdString();
    EXPECT_TRUE(log[1].endsWith(",,Stream completed in 0:01")) << log[1].toStdString();
    EXPECT_TRUE(log[2].endsWith(",,\"Stream failed: 2 lines refused (error:9, error:9)\"")) << log[2].toStdString();

    // A transfer the driver refused writes nothing.
    fake.sendJobResult = Protocol::kJobRefused;
    {
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        click(window->ui->pbStart);
    }
    EXPECT_EQ(lines().size(), 3);
    fake.sendJobResult = Protocol::kJobSent;

    // Deleted between jobs: the header again.
    ASSERT_TRUE(QFile::remove(path));
    runToItsEnd(ProtocolJobEnd::Stopped, QStringLiteral("Stream stopped"));
    log = lines();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], QByteArray(JobLog::kHeader));

    // A Documents "folder" that is a plain file cannot hold the log, whoever runs the test:
    // the entry is lost and the job still runs.
    const QString documents = QFileInfo(path).path();
    // The log's folder is replaced by an empty file of the same name, so a path below it cannot be
    // created. Unlike a change of permissions, this works even for a user who may write
    // everywhere.
    ASSERT_TRUE(QDir(documents).removeRecursively());
    {
        QFile blocker(documents);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // Earlier starts in this test are still in the list, so the check asks for one more job than
    // before and not for a fixed number.
    const qsizetype sentBefore = fake.sentJobs.size();
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    click(window->ui->pbStart);
    EXPECT_EQ(fake.sentJobs.size(), sentBefore + 1);
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(QFileInfo(documents).isFile());
}

TEST_F(MainWindowJobButtonsTest, AFreshHomeGetsItsDocumentsFolderAndALostLogEntryIsToldOnce)
{
    addRect({100, 50});
    appGlobals.prefs->SaveJobLog = true;
    appGlobals.document->controllerFileName = "PLATE";
    // The path is written out here, where other tests ask JobLog for it, so this test also pins
    // the folder and the file name of the log.
    const QString documents = home.home() + QStringLiteral("/Documents");
    const QString path = documents + QStringLiteral("/KerforaJobs.csv");
    // Counts line ends and takes off one for the header: a header and one entry make two line
    // ends, so 1. A file that cannot be opened gives -1, which differs from a log without entries.
    const auto entries = [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return qsizetype(-1);
        return f.readAll().count('\n') - 1; // without the header
    };
    const auto errorLines = [&] {
        QStringList out;
        for (const auto &line : std::as_const(window->console))
            if (line.second)
                out << line.first;
        return out;
    };

    // A home without Documents: the folder is made and the entry written.
    ASSERT_TRUE(QDir(documents).removeRecursively());
    ASSERT_FALSE(QFileInfo::exists(documents));
    // An upload is logged as soon as it ends, so this test can check the file right after the
    // click, with no housekeeping pass and no ending reported by the driver.
    click(window->ui->pbSendFile);
    ASSERT_EQ(fake.uploadedJobs.size(), 1);
    EXPECT_TRUE(QFileInfo(documents).isDir());
    EXPECT_EQ(entries(), 1);
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'|').toStdString();

    // Something else holds the folder's name: every job still goes out, the console tells once.
    ASSERT_TRUE(QDir(documents).removeRecursively());
    {
        QFile blocker(documents);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    for (int i = 0; i < 3; ++i)
        click(window->ui->pbSendFile);
    // One upload from the first part and three from the loop make 4, so the lost entries did not
    // hold up a job. Three failures in a row still give one error line.
    EXPECT_EQ(fake.uploadedJobs.size(), 4);
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines().first().contains(QStringLiteral("job log could not be written")));
    EXPECT_TRUE(errorLines().first().contains(path)) << errorLines().first().toStdString();
    EXPECT_TRUE(boxes.shown.isEmpty());

    // Writable again: the entry goes in silently; a new failure after it is told again.
    ASSERT_TRUE(QFile::remove(documents));
    // This successful write does two things: it starts a new log, so the count is 1 again and not
    // 2, and it ends the run of failures, so the next failure will be reported once more.
    click(window->ui->pbSendFile);
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(errorLines().size(), 1);
    ASSERT_TRUE(QDir(documents).removeRecursively());
    {
        QFile blocker(documents);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    click(window->ui->pbSendFile);
    click(window->ui->pbSendFile);
    // The line from the first run of failures and one for the two failed entries just now make 2.
    EXPECT_EQ(errorLines().size(), 2);
}

TEST_F(MainWindowJobButtonsTest, EachJobLogEntrySaysHowTheJobEndedOrThatNobodyKnows)
{
    addRect({100, 50});
    appGlobals.prefs->SaveJobLog = true;
    appGlobals.document->controllerFileName = "PLATE";
    const QString path = JobLog::filePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile::remove(path);
    // Gives the last line of the log, or a marker text when there is no file or nothing beyond the
    // header. The markers match none of the expected endings, so a missing entry fails with a
    // readable message.
    const auto lastLine = [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
        return lines.size() < 2 ? QByteArray("<no entry>") : lines.last();
    };

    // Stored in the controller's memory: written as the upload ends.
    click(window->ui->pbSendFile);
    ASSERT_EQ(fake.uploadedJobs.size(), 1);
    EXPECT_TRUE(lastLine().endsWith(",PLATE,Sent")) << lastLine().toStdString();

    // A job started directly, on a driver the device release takes down (so one of its own).
    enum Then { RunsOn, EndsUnseen, NeverSaid, WindowCloses };
    struct Case
    {
        const char *label;
        Then then;
        QByteArray result;
    };
    // The three sources of a result are told apart here: a job still busy at release is unknown
    // because the device was let go, a reported ending is used even if no housekeeping pass picked
    // it up, and an idle driver with no ending is unknown because it did not say. The closing
    // window comes last because later rows would have no window to click.
    const Case cases[] = {
        {"released while it runs", RunsOn, ",,Unknown: the program let the device go while the job ran"},
        {"released after an ending no tick saw yet", EndsUnseen, ",,Stream stopped"},
        {"released after a driver that never says", NeverSaid, ",,Unknown: the driver did not say how the job ended"},
        {"the window closes while it runs", WindowCloses, ",,Unknown: the program let the device go while the job ran"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Created on the heap because the release deletes it, which the fixture's own member could
        // not survive. The QPointer turns null when the object is deleted, so the deletion can be
        // checked without touching freed memory.
        QPointer<FakeProtocol> driver = new FakeProtocol;
        driver->generatedOutput = fake.generatedOutput;
        appGlobals.protocol = driver;
        click(window->ui->pbStart);
        ASSERT_EQ(driver->sentJobs.size(), 1);
        window->housekeepingSteps();
        const QByteArray before = lastLine();
        if (c.then == EndsUnseen)
            driver->endJob(ProtocolJobEnd::Stopped, QStringLiteral("Stream stopped"));
        else if (c.then != NeverSaid)
            driver->answers[QStringLiteral("IsBusy")] = true;
        EXPECT_EQ(lastLine(), before) << "not written while the job may still run";
        if (c.then == WindowCloses)
            window.reset();
        else
            window->releaseDevice();
        EXPECT_TRUE(driver.isNull()) << "the release deletes the driver";
        EXPECT_TRUE(lastLine().endsWith(c.result)) << lastLine().toStdString();
    }
}

// Each laser command of the menus and keys reaches the driver exactly as its button in the laser
// or move dock does, and only while that button is offered.
TEST_F(MainWindowJobButtonsTest, EachLaserCommandSendsWhatItsDockButtonSends)
{
    addRect({100, 50});
    fake.answers = {{"SupportsGoToOrigin", true}};
    fake.userOrigin[0] = 30.0f;
    fake.userOrigin[1] = 20.0f;
    Ui_MainWindow &f = *window->ui;
    Ui_MoveLaserWidget &panel = *window->moveDock->moveLaserWidget()->form();
    // A child of a disabled widget stays disabled even if it is enabled itself, so the dock has to
    // be enabled before the buttons of its panel can be pressed.
    window->moveDock->setEnabled(true);
    appGlobals.toolModel.settings()->setJogDistance(10.0f, nullptr);
    // The device rules, which are not run here, show these for a driver like this one.
    for (QPushButton *button : {f.pbGotoUserOrigin, f.pbFrame, f.pbOFrame, f.pbSendFile})
        button->show();
    // The move panel lays out no buttons while the window is not shown, so a mouse would miss.
    const auto press = [](QPushButton *button) {
        button->setEnabled(true);
        button->click();
    };
    // Triggering a disabled action does nothing, so the action is enabled first. An action that
    // still has no effect below was therefore stopped by the state of its button or by the driver,
    // not by its own greyed state.
    const auto trigger = [](QAction *action) {
        // Which actions the device offers is the device rules' business, not this test's.
        action->setEnabled(true);
        action->trigger();
    };

    struct Machine
    {
        const char *label;
        QAction *action;
        QPushButton *button;
    };
    // The same home action is paired with three buttons, which requires all three to send the same
    // operations. The jog rows use the distance of 10 set above for both the button and the
    // action.
    const Machine moves[] = {
        {"home", f.actionHome_Laser, f.pbHome},
        {"home as the second home button", f.actionHome_Laser, f.pbHomeAlternate},
        {"home as the move panel", f.actionHome_Laser, panel.pbHomeXY},
        {"jog left", f.actionJog_Laser_Left, panel.pbJogXNeg},
        {"jog right", f.actionJog_Laser_Right, panel.pbJogXPos},
        {"jog down", f.actionJog_Laser_Down, panel.pbJogYNeg},
        {"jog up", f.actionJog_Laser_Up, panel.pbJogYPos},
        {"user origin", f.actionGo_to_User_Origin, f.pbGotoUserOrigin},
    };
    // The button's operations are recorded first and serve as the expected result for the action.
    // They must not be empty, because two clicks that both send nothing would otherwise count as a
    // match.
    for (const Machine &m : moves) {
        SCOPED_TRACE(m.label);
        fake.log.clear();
        press(m.button);
        const QStringList byButton = fake.operations();
        EXPECT_FALSE(byButton.isEmpty());
        fake.log.clear();
        trigger(m.action);
        EXPECT_EQ(fake.operations(), byButton);
    }
    // A galvo head is not homed, and a hidden origin button takes its twin with it.
    fake.galvo = true;
    fake.log.clear();
    trigger(f.actionHome_Laser);
    EXPECT_TRUE(fake.operations().isEmpty());
    fake.galvo = false;
    f.pbGotoUserOrigin->hide();
    trigger(f.actionGo_to_User_Origin);
    EXPECT_TRUE(fake.operations().isEmpty());
    f.pbGotoUserOrigin->show();

    // Frame and the outline frame: the same rectangle or outline, not while the button is off.
    click(f.pbFrame);
    click(f.pbOFrame);
    ASSERT_EQ(window->frames.size(), 1);
    ASSERT_EQ(window->outlines.size(), 1);
    trigger(f.actionFrame_Laser);
    trigger(f.actionRubber_Band_Frame_Laser);
    ASSERT_EQ(window->frames.size(), 2);
    EXPECT_EQ(window->frames[1].jobBounds, window->frames[0].jobBounds);
    EXPECT_EQ(window->frames[1].frameRect, window->frames[0].frameRect);
    ASSERT_EQ(window->outlines.size(), 2);
    EXPECT_EQ(window->outlines[1], window->outlines[0]);
    // Two ways of withdrawing a button are tried: Frame is disabled and the outline frame is
    // hidden. In both cases the action is enabled by the helper and still must not add a recorded
    // frame.
    f.pbFrame->setEnabled(false);
    f.pbOFrame->hide();
    trigger(f.actionFrame_Laser);
    trigger(f.actionRubber_Band_Frame_Laser);
    EXPECT_EQ(window->frames.size(), 2);
    EXPECT_EQ(window->outlines.size(), 2);
    f.pbOFrame->show();

    // Send: the same job uploaded, and nothing while the button is hidden.
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    fake.uploadedJobs.clear();
    click(f.pbSendFile);
    trigger(f.actionSend_to_Laser);
    ASSERT_EQ(fake.uploadedJobs.size(), 2);
    EXPECT_EQ(fake.uploadedJobs[1].data, fake.uploadedJobs[0].data);
    f.pbSendFile->hide();
    trigger(f.actionSend_to_Laser);
    EXPECT_EQ(fake.uploadedJobs.size(), 2);
    f.pbSendFile->show();

    // Save cut file: the same job file as the laser dock's save button writes.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString byButton = folder.filePath(QStringLiteral("button.gc"));
    const QString byMenu = folder.filePath(QStringLiteral("menu.gc"));
    // The answers are used in order, so the button's save gets the first name and the menu's the
    // second. Swapping the two lines below would swap the files.
    boxes.fileAnswers = {{byButton}, {byMenu}};
    click(f.pbSaveToUFile);
    trigger(f.actionSave_cut_file);
    EXPECT_EQ(boxes.fileRequests.size(), 2);
    QFile written(byButton);
    QFile twin(byMenu);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(twin.open(QIODevice::ReadOnly));
    // Reading moves the file to its end, and a second read would give nothing, so the bytes are
    // kept for both comparisons.
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(bytes, fake.generatedOutput);
    EXPECT_EQ(twin.readAll(), bytes);
}
