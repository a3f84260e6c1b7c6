// The Glowmark test-fire dialog, the Glowmark Pro Wi-Fi wizard and the Kelvo device
// information dialog, opened from the shown main window's own key and menus on a real X server
// and driven with QTest: on a recording driver, on scripted Glowmark 2 and Pro controllers
// (the Pro's also behind a real TCP link, whose traffic is logged), and on a scripted Kelvo
// controller. Each dialog is kept as a screenshot. The test runs itself again under
// xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "support/FakeProtocol.h"
#include "support/GCodeWorkerWaits.h"
#include "support/GlowmarkRig.h"
#include "support/KelvoScriptedPeer.h"
#include "support/LaserEventRecorder.h"
#include "support/LogCapture.h"
#include "support/LoopbackPeer.h"
#include "support/ConsoleLines.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"

#include "core/LogHandler.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_TCP.h"
#include "laser/device_protocols/KelvoReplies.h"
#include "laser/device_protocols/Protocol_GRBL_Kelvo.h"
#include "ui/dialogs/Glowmark2TestFire.h"
#include "ui/dialogs/Glowmark3WifiWizard.h"
#include "ui/dialogs/KelvoDeviceInfo.h"
#include "ui/docks/MacroEditDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// UnderARealXServer hands this name to runUnderXvfb(), and inChild() looks for it. Both ends must
// use the same constant, or the fixture's tests would be skipped in the inner run too.
const char *const kChildVariable = "KF_DEVICE_DIALOGS_XVFB_CHILD";
// An upper limit, not a delay: the waits given this value return as soon as their condition holds,
// so the full time is spent only when a test is about to fail.
constexpr int kWaitMs = 5000;

// Only the presence of the variable counts. qEnvironmentVariableIsSet() is true for an empty value
// as well.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Runs `open`, which shows a modal Dialog, and `drive` on that dialog once it is up; the
// dialog is closed afterwards unless `drive` closed it. False when no such dialog came.
template <typename Dialog>
bool driveModal(const std::function<void()> &open, const std::function<void(Dialog *)> &drive)
{
    // Polled rather than waited for: `open` may run the event loop before the dialog is up.
    constexpr int kPollMs = 20;
    // Written from the timer's lambda while open() is still blocked in the dialog's own event
    // loop, and read after open() has returned. The lambda holds references to locals, which is
    // sound because the timer is a local too and dies with them.
    bool came = false;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The cast lets through only the dialog type asked for. With another modal widget in
        // front, such as a message box, the result is null and polling goes on.
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before drive() runs, because drive() spins the event loop itself (qWaitFor,
        // mouse clicks) and a live timer would start it a second time on the same dialog. It also
        // lets driveModal() be nested: the inner call polls for its own dialog with its own timer.
        poll.stop();
        came = true;
        // drive() may close the dialog, and closing may delete it. The QPointer turns null in that
        // case, so the check below never touches a dead object.
        QPointer<Dialog> guard(dialog);
        drive(dialog);
        // Ends the dialog's modal loop so that open() can return. An ASSERT_ that fails inside
        // drive() leaves only that lambda, so the dialog is still closed here and the test does
        // not hang.
        if (guard && guard->isVisible())
            guard->reject();
    });
    poll.start();
    open();
    // When no matching dialog came the timer is still running at this point. After a match it was
    // stopped already, and a second stop() does nothing.
    poll.stop();
    return came;
}

// Reduces the fake's call log to its SendCommand calls, in order, with the arguments of each
// joined by a bar. A fire-off that is waited for reads "fire off\n|wait", so one string comparison
// checks both the text and the waiting mode.
QStringList sentCommands(const testsupport::FakeProtocol &fake)
{
    QStringList out;
    for (const auto &call : fake.log) {
        if (call.name == QLatin1String("SendCommand"))
            out << call.args.join(QLatin1Char('|'));
    }
    return out;
}

// The scripted Glowmark Pro behind a loopback socket, and its driver on a real TCP connection
// to it: what the driver writes is fed to the scripted controller and its replies go back.
// The driver (and its worker) goes first.
struct GlowmarkProOverTcp
{
    GlowmarkProOverTcp()
    {
        // The callback keeps this and reaches into controller, so the object has to stay where it
        // was built for as long as the socket can call back.
        socket.setServer([this](const QByteArray &received, bool opened) {
            if (opened)
                controller.Open();
            // A call that only reports the opening can carry no bytes, and then nothing is written
            // to the controller.
            if (!received.isEmpty())
                controller.Write(received.constData(), int32_t(received.size()));
            QByteArray out;
            QByteArray line;
            // Drains every reply the controller has ready, not just one: a scan answered with a
            // list line and "ok" goes back as two lines in one block. ReadLine() yields lines
            // without their end, so the line feed is put back here.
            while (controller.ReadLine(line))
                out += line + '\n';
            return out;
        });
        // The loopback socket chooses its own port, so the connection is pointed at it here rather
        // than at a fixed number.
        tcp.setNetworkPorts(socket.port(), socket.port());
        tcp.setAddress(QStringLiteral("127.0.0.1"), socket.port());
        device.HomeOnStartup = false;
        device.connectionKind = ConnectionKindId::TCP;
        device.Info = QStringLiteral("127.0.0.1");
    }
    ~GlowmarkProOverTcp() { driver.reset(); }
    // The device and the connection have to be in place before Initialize(). True means the worker
    // has finished its startup too, so a test can send commands straight away; false covers both a
    // refused start and a startup that outlasts kStartupMs.
    bool start()
    {
        driver = std::make_unique<Protocol_Glowmark3>();
        driver->SetDevice(&device);
        driver->SetConnection(&tcp);
        if (!driver->Initialize())
            return false;
        return testsupport::ScriptedGlowmarkPeer::waitFor(
            [this] { return testsupport::workerStartedUp(*driver); }, testsupport::GlowmarkRig::kStartupMs);
    }

    // Declaration order matters, since members are destroyed in reverse: driver must stay below
    // the connection and device it points to, and socket below the controller its callback uses.
    testsupport::ScriptedGlowmarkPeer controller;
    testsupport::LoopbackPeer socket;
    Connection_TCP tcp;
    DeviceDefinition device;
    std::unique_ptr<Protocol_Glowmark3> driver;
};

class MainWindowDeviceDialogsXvfb : public testsupport::ShownMainWindow
{
protected:
    // GoogleTest calls TearDown() even after a skip here, so whatever is done there has to cope
    // with a window that was never shown and with savedDevice still null.
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowDeviceDialogsXvfbRun)";
        showWindow();
        // Read after the window is up, so that what TearDown() puts back is the device as the
        // shown window left it.
        savedDevice = appGlobals.device;
        appGlobals.device = &device;
    }
    void TearDown() override
    {
        // The global pointers are cleared or put back before the drivers are destroyed, and the
        // drivers go before the base class takes the window down. In another order the window
        // could reach a driver through appGlobals after its deletion.
        appGlobals.protocol = nullptr;
        appGlobals.device = savedDevice;
        glowmark.reset();
        kelvoDriver.reset();
        ShownMainWindow::TearDown();
    }
    // Sends Ctrl+Shift+Backslash, as the user would. The window has to be active first, because Qt
    // delivers a window shortcut only there. A failed ASSERT_ leaves just this helper; the caller
    // notices because driveModal() then returns false.
    void pressTestFire()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
        QTest::keyClick(window.get(), Qt::Key_Backslash, Qt::ControlModifier | Qt::ShiftModifier);
    }
    void openKelvoInfo()
    {
        // Shown by hand, so that the menu can be reached whatever the window's own rule for
        // showing it makes of the scripted device.
        window->ui->menuKelvo->menuAction()->setVisible(true);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuKelvo,
                                             window->ui->actionKelvo_Device_Information);
    }
    // Same steps as openKelvoInfo(), but the action sits one level deeper, hence runFromSubmenu().
    // It is used for the refusals as well, where the action runs and no wizard follows.
    void openWifiWizard()
    {
        window->ui->menuGlowmark_Pro->menuAction()->setVisible(true);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
        testsupport::ViewClicks::runFromSubmenu(window->menuBar(), window->ui->menuGlowmark_Pro,
                                                window->ui->menuSetupGlowmarkPro,
                                                window->ui->actionConnect_to_WIFI);
    }
    // On the wizard's network list: clicks `name`, Next, types `password`, Next.
    static void pickAndJoin(Glowmark3WifiWizard *wizard, const QString &name, const QString &password)
    {
        // The list can be used only once the controller's scan has been answered, so the page is
        // waited for. The ASSERT_ macros return from this helper alone and do not stop the calling
        // lambda.
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->currentId() == Glowmark3WifiWizard::SelectPage; }, kWaitMs));
        const QList<QListWidgetItem *> found = wizard->lwNetworkList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QListWidget *list = wizard->lwNetworkList;
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the list widget, whose frame would shift the position.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.first()).center());
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        // Checked without waiting, because the wizard changes page inside the click itself. The
        // join result is different: it arrives later, and callers wait for lblConnectMsg.
        ASSERT_EQ(wizard->currentId(), Glowmark3WifiWizard::PasswordPage);
        QTest::keyClicks(wizard->lePassword, password);
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        ASSERT_EQ(wizard->currentId(), Glowmark3WifiWizard::ConnectPage);
    }
    // Starts the driver on the scripted controller, which answers the settings query with a bare
    // "ok". Replies a test wants from kelvoPeer are set before this call. appGlobals.protocol is
    // set only when Initialize() succeeded, and before the worker has finished starting up.
    bool startKelvo()
    {
        kelvoDriver = std::make_unique<Protocol_GRBL_Kelvo>(&kelvoDevice);
        kelvoPeer.answers.insert("$$", {"ok"});
        kelvoDriver->SetConnection(&kelvoPeer);
        if (!kelvoDriver->Initialize())
            return false;
        appGlobals.protocol = kelvoDriver.get();
        return testsupport::KelvoScriptedPeer::waitFor(
            [this] { return testsupport::workerStartedUp(*kelvoDriver); }, kWaitMs);
    }

    // The device most tests see through appGlobals. Tests on a GlowmarkRig or on
    // GlowmarkProOverTcp switch appGlobals.device to that object's own device, so settings have to
    // be stored there instead.
    DeviceDefinition device;
    DeviceDefinition *savedDevice = nullptr;
    testsupport::FakeProtocol fake;
    std::unique_ptr<testsupport::GlowmarkRig> glowmark;
    DeviceDefinition kelvoDevice;
    testsupport::KelvoScriptedPeer kelvoPeer;
    std::unique_ptr<Protocol_GRBL_Kelvo> kelvoDriver;
};

TEST_F(MainWindowDeviceDialogsXvfb, TestFireFromItsKeySendsEachPowerAndSwitchesOffOnClosing)
{
    // For the test-fire dialog a fake with the right name is enough. The Wi-Fi wizard is stricter
    // and wants the real driver class, see WifiOnlyOpensOnAGlowmarkProDriverWithADevice.
    fake.name = QStringLiteral("Glowmark 2 / Core");
    appGlobals.protocol = &fake;
    QStringList whileOpen;
    const bool came = driveModal<Glowmark2TestFire>([this] { pressTestFire(); }, [&](Glowmark2TestFire *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Dialog");
        EXPECT_EQ(dialog->pbFireLaser->text(), "Laser off");
        // Changing the power while the laser is off sends nothing: the expected list starts with
        // the single "fire 12.5" that the click below causes.
        dialog->sbLaserValue->setValue(12.5);
        QTest::mouseClick(dialog->pbFireLaser, Qt::LeftButton);
        EXPECT_EQ(dialog->pbFireLaser->text(), "Laser FIRING");
        // While firing, each change of value goes out at once, so 20 and 0.01 give one command
        // each. The value 0.01 shows that a small power is still sent as a power and not rounded
        // to off.
        dialog->sbLaserValue->setValue(20.0);
        dialog->sbLaserValue->setValue(0.01);
        testsupport::keepWidgetShot(dialog, "test_fire_firing.png");
        // Zero while firing goes out as "fire off" and not as "fire 0", yet the toggle stays down:
        // the next value, 12.5, fires again without a click.
        dialog->sbLaserValue->setValue(0.0);
        dialog->sbLaserValue->setValue(12.5);
        QTest::mouseClick(dialog->pbFireLaser, Qt::LeftButton);
        EXPECT_EQ(dialog->pbFireLaser->text(), "Laser off");
        // A copy taken here splits the log, so that the commands caused by closing can be compared
        // on their own through mid().
        whileOpen = sentCommands(fake);
        // Firing again, then closed with the window's Close button.
        QTest::mouseClick(dialog->pbFireLaser, Qt::LeftButton);
        auto *box = dialog->findChild<QDialogButtonBox *>("buttonBox");
        QTest::mouseClick(box->button(QDialogButtonBox::Close), Qt::LeftButton);
    });
    ASSERT_TRUE(came);
    // In order: the click, 20, 0.01, the zero, 12.5 again, and the click that switches off.
    // Fire-on commands are not waited for, while every fire-off is, since the dialog needs to know
    // whether it was taken.
    EXPECT_EQ(whileOpen, (QStringList{"fire 12.5\n|nowait", "fire 20\n|nowait", "fire 0.01\n|nowait",
                                      "fire off\n|wait", "fire 12.5\n|nowait", "fire off\n|wait"}));
    const QStringList all = sentCommands(fake);
    // The fire-on after the list above, then exactly one fire-off from closing.
    EXPECT_EQ(all.mid(whileOpen.size()), (QStringList{"fire 12.5\n|nowait", "fire off\n|wait"}));

    // Closed without firing: the fire-off goes out all the same, once.
    fake.log.clear();
    // The empty drive() leaves the closing to driveModal(), which calls reject(). This covers a
    // second way out besides the Close button used above.
    ASSERT_TRUE(driveModal<Glowmark2TestFire>([this] { pressTestFire(); }, [](Glowmark2TestFire *) {}));
    EXPECT_EQ(sentCommands(fake), QStringList{"fire off\n|wait"});
}

TEST_F(MainWindowDeviceDialogsXvfb, TestFireRefusalsLeaveTheToggleShowingWhatTheMachineWasTold)
{
    fake.name = QStringLiteral("Glowmark 2 / Core");
    appGlobals.protocol = &fake;
    const QString closingRefused =
        QStringLiteral("Test fire: the controller did not take the fire-off command on closing");
    testsupport::LogCapture log;
    ASSERT_TRUE(driveModal<Glowmark2TestFire>([this] { pressTestFire(); }, [&](Glowmark2TestFire *dialog) {
        dialog->sbLaserValue->setValue(30.0);
        // From here the fake returns false from SendCommand. The power was set before that and
        // sent nothing, so the click is the first command to be refused.
        fake.results.insert("SendCommand", false);
        QTest::mouseClick(dialog->pbFireLaser, Qt::LeftButton);
        // The click itself checks the button, so the dialog has to take the check back once the
        // fire-on is refused. No message box is expected, because the laser was never on.
        EXPECT_FALSE(dialog->pbFireLaser->isChecked());
        EXPECT_EQ(dialog->pbFireLaser->text(), "Laser off");
        EXPECT_TRUE(boxes.shown.isEmpty());
        // Drops the refused fire-on from the log, which leaves only what closing sends for the
        // comparison after the dialog.
        fake.log.clear();
    }));
    // Closed while the controller still refuses: the closing fire-off was waited for, and refused.
    EXPECT_EQ(sentCommands(fake), QStringList{"fire off\n|wait"});
    EXPECT_TRUE(log.contains(closingRefused));
    EXPECT_TRUE(boxes.shown.isEmpty()); // closing asks nothing

    // Taken on closing: no such line.
    fake.results.remove("SendCommand");
    fake.log.clear();
    log.clear();
    // The counterpart of the first half: the same closing command is accepted now, which ties the
    // log line to the refusal and not to closing as such.
    ASSERT_TRUE(driveModal<Glowmark2TestFire>([this] { pressTestFire(); }, [](Glowmark2TestFire *) {}));
    EXPECT_EQ(sentCommands(fake), QStringList{"fire off\n|wait"});
    EXPECT_FALSE(log.contains(closingRefused));
}

TEST_F(MainWindowDeviceDialogsXvfb, TestFireOnAControllerThatStopsAnsweringKeepsFiringShownAndWarns)
{
    glowmark = std::make_unique<testsupport::GlowmarkRig>(new Protocol_Glowmark2);
    ASSERT_TRUE(glowmark->start());
    glowmark->worker()->stallBoundMs = 1500;
    appGlobals.protocol = glowmark->driver.get();
    appGlobals.device = &glowmark->device;
    testsupport::LogCapture log;
    ASSERT_TRUE(driveModal<Glowmark2TestFire>([this] { pressTestFire(); }, [&](Glowmark2TestFire *dialog) {
        dialog->sbLaserValue->setValue(12.5);
        QTest::mouseClick(dialog->pbFireLaser, Qt::LeftButton);
        // The fire-on is not waited for by the dialog, so the test has to see it arrive at the
        // controller before it silences the controller.
        ASSERT_TRUE(testsupport::ScriptedGlowmarkPeer::waitFor(
            [&] { return glowmark->peer.count("fire 12.5") == 1; }, kWaitMs));
        QTest::qWait(300); // its answer, and the blank line's, taken
        // From here on the controller reads nothing more.
        glowmark->peer.set([](testsupport::ScriptedGlowmarkPeer &peer) {
            // An empty answer list means that the line gets no reply at all. The blank line is
            // silenced too, because the driver sends one after each fire command. The change goes
            // through set() since the peer is already in use by the running driver, unlike answers
            // inserted before start().
            peer.answers.insert("fire off", {});
            peer.answers.insert("", {});
        });
        QTest::mouseClick(dialog->pbFireLaser, Qt::LeftButton);
        // The click unchecks the button, and the failed fire-off has to check it again: the
        // display must not claim the laser is off when the controller never confirmed it.
        EXPECT_TRUE(dialog->pbFireLaser->isChecked());
        EXPECT_EQ(dialog->pbFireLaser->text(), "Laser FIRING");
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first().title, "Laser still on");
        testsupport::keepWidgetShot(dialog, "test_fire_still_on.png");
    }));
    // Closed on the silent controller: the closing fire-off is not taken either, and the log says so.
    EXPECT_EQ(boxes.shown.size(), 1);
    // The box count above is still 1, so a failure on closing is reported in the log only and puts
    // no second question to the user.
    EXPECT_TRUE(log.contains(QStringLiteral("Test fire: the controller did not take the fire-off command on closing")));
    // The fire text keeps its own line end and the driver adds one: a blank line follows.
    const QList<QByteArray> lines = glowmark->peer.lines();
    const int at = int(lines.indexOf("fire 12.5"));
    // indexOf() gives -1 for a missing line, and at + 1 would then be 0 and compare an unrelated
    // line. Both bounds are asserted before the access.
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, lines.size());
    EXPECT_EQ(lines.at(at + 1), QByteArray());
}

TEST_F(MainWindowDeviceDialogsXvfb, TestFireMacrosReadTheirLabelsRunAsJobsAndEditOnARightClick)
{
    fake.name = QStringLiteral("Glowmark Pro");
    appGlobals.protocol = &fake;
    // Only index 1 gets a stored label. Index 2 has none, so its button falls back to the macro's
    // own name, "MacroC".
    device.setString("MacroB_Label", "Home");
    ASSERT_TRUE(driveModal<Glowmark2TestFire>([this] { pressTestFire(); }, [&](Glowmark2TestFire *dialog) {
        EXPECT_EQ(dialog->macroButton(1)->text(), "Home");
        EXPECT_EQ(dialog->macroButton(2)->text(), "MacroC");
        // An empty macro sends nothing.
        QTest::mouseClick(dialog->macroButton(2), Qt::LeftButton);
        EXPECT_TRUE(fake.sentJobs.isEmpty());
        // Right click: the editor, whose OK waits for a label that is not all blanks.
        QPushButton *macroC = dialog->macroButton(2);
        // A nested driveModal(): the outer timer has stopped, and the inner one waits for the
        // editor on top of the test-fire dialog. Emitting the signal blocks until the editor is
        // closed, so the new label can be checked right after it.
        EXPECT_TRUE(driveModal<MacroEditDialog>(
            [&] { emit macroC->customContextMenuRequested(QPoint(2, 2)); },
            [&](MacroEditDialog *editor) {
                EXPECT_EQ(editor->windowTitle(), "Edit Macro");
                auto *label = editor->findChild<QLineEdit *>();
                auto *ok = editor->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
                label->selectAll();
                QTest::keyClicks(label, "   ");
                EXPECT_FALSE(ok->isEnabled());
                // Selecting everything first makes the typing replace the three blanks; otherwise
                // the label would become "   Park".
                label->selectAll();
                QTest::keyClicks(label, "Park");
                EXPECT_TRUE(ok->isEnabled());
                // The text is cleared, but the editor stores it with a line end, so the content
                // becomes "\n". That no longer counts as an empty macro, which is why the click
                // after the editor sends a job while the one before it did not.
                editor->findChild<QTextEdit *>()->clear();
                testsupport::keepWidgetShot(editor, "test_fire_macro_editor.png");
                QTest::mouseClick(ok, Qt::LeftButton);
            }));
        EXPECT_EQ(macroC->text(), "Park");
        QTest::mouseClick(macroC, Qt::LeftButton);
        // While a job streams a macro sends nothing.
        fake.answers.insert("IsBusy", true);
        QTest::mouseClick(macroC, Qt::LeftButton);
        fake.answers.remove("IsBusy");
        testsupport::keepWidgetShot(dialog, "test_fire_macros.png");
    }));
    QString content;
    ASSERT_TRUE(device.getString("MacroC_Content", content));
    EXPECT_EQ(content, "\n");
    // Three clicks on this button but one job: the first found no content and the third found the
    // driver busy.
    ASSERT_EQ(fake.sentJobs.size(), 1);
    EXPECT_EQ(fake.sentJobs.first().data, QByteArray("\n"));
    EXPECT_TRUE(fake.sentJobs.first().name.isNull());
    EXPECT_EQ(fake.sentJobs.first().flags, 1);
    // Shown again: the stored label.
    ASSERT_TRUE(driveModal<Glowmark2TestFire>([this] { pressTestFire(); }, [](Glowmark2TestFire *dialog) {
        EXPECT_EQ(dialog->macroButton(2)->text(), "Park");
    }));
}

// All seven buttons on a scripted Glowmark Pro: each click streams its own macro to the
// controller, and a right click on each opens the editor on that macro and stores the edit.
TEST_F(MainWindowDeviceDialogsXvfb, TestFireEachMacroButtonSendsItsMacroToTheControllerAndEditsOnARightClick)
{
    glowmark = std::make_unique<testsupport::GlowmarkRig>(new Protocol_Glowmark3);
    ASSERT_TRUE(glowmark->start());
    appGlobals.protocol = glowmark->driver.get();
    appGlobals.device = &glowmark->device;
    // The rig's own device, which appGlobals.device points to here, and not the fixture's device
    // member. The dialog reads and stores its macros there.
    DeviceDefinition &stored = glowmark->device;
    for (int i = 0; i < Glowmark2TestFire::kMacroCount; ++i) {
        const QString name = Glowmark2TestFire::macroName(i);
        stored.setString(name + "_Label", "Go " + name);
        // arg() fills both places of the same marker, so button 0 gets "G0 X1\nG0 Y1\n" and button
        // 1 gets "G0 X2\nG0 Y2\n". Different numbers per button make a mixed-up macro visible at
        // the controller.
        stored.setString(name + "_Content", QStringLiteral("G0 X%1\nG0 Y%1\n").arg(i + 1));
    }
    ASSERT_TRUE(driveModal<Glowmark2TestFire>([this] { pressTestFire(); }, [&](Glowmark2TestFire *dialog) {
        for (int i = 0; i < Glowmark2TestFire::kMacroCount; ++i) {
            const QString name = Glowmark2TestFire::macroName(i);
            SCOPED_TRACE(name.toStdString());
            QPushButton *button = dialog->macroButton(i);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->objectName(), "pb" + name);
            EXPECT_EQ(button->text(), "Go " + name);
            const QByteArray x = "G0 X" + QByteArray::number(i + 1);
            const QByteArray y = "G0 Y" + QByteArray::number(i + 1);
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_TRUE(testsupport::ScriptedGlowmarkPeer::waitFor(
                [&] { return glowmark->peer.count(x) == 1 && glowmark->peer.count(y) == 1; }, kWaitMs));
            // A macro button sends nothing while a job is streaming, so the driver has to be idle
            // before the button is used again; otherwise a later click could be dropped.
            ASSERT_TRUE(glowmark->idle());

            const bool edited = driveModal<MacroEditDialog>(
                [&] {
                    // What a right click delivers to the button.
                    const QPoint at(4, 4);
                    // Sending the event rather than emitting the signal also checks that the
                    // button's context menu policy turns a right click into the editor request.
                    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
                    QApplication::sendEvent(button, &rightClick);
                },
                [&](MacroEditDialog *editor) {
                    auto *label = editor->findChild<QLineEdit *>();
                    EXPECT_EQ(label->text(), "Go " + name);
                    EXPECT_EQ(editor->findChild<QTextEdit *>()->toPlainText(),
                              QStringLiteral("G0 X%1\nG0 Y%1\n").arg(i + 1));
                    label->selectAll();
                    QTest::keyClicks(label, "Edited " + name);
                    // Typed without a line end but stored with one: "G0 Z1" comes back from the
                    // device as "G0 Z1\n".
                    editor->findChild<QTextEdit *>()->setPlainText(QStringLiteral("G0 Z%1").arg(i + 1));
                    QTest::mouseClick(editor->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                                      Qt::LeftButton);
                });
            ASSERT_TRUE(edited);
            EXPECT_EQ(button->text(), "Edited " + name);
            QString label, content;
            ASSERT_TRUE(stored.getString(name + "_Label", label));
            ASSERT_TRUE(stored.getString(name + "_Content", content));
            EXPECT_EQ(label, "Edited " + name);
            EXPECT_EQ(content, QStringLiteral("G0 Z%1\n").arg(i + 1));
            // The edited macro is what the next click sends.
            QTest::mouseClick(button, Qt::LeftButton);
            const QByteArray z = "G0 Z" + QByteArray::number(i + 1);
            ASSERT_TRUE(testsupport::ScriptedGlowmarkPeer::waitFor(
                [&] { return glowmark->peer.count(z) == 1; }, kWaitMs));
            ASSERT_TRUE(glowmark->idle());
        }
        // No button sent another's macro.
        for (int i = 0; i < Glowmark2TestFire::kMacroCount; ++i)
            EXPECT_EQ(glowmark->peer.count("G0 X" + QByteArray::number(i + 1)), 1);
    }));
}

TEST_F(MainWindowDeviceDialogsXvfb, WifiFromItsMenuJoinsTheNetworkAndSwitchesTheDeviceToTcp)
{
    glowmark = std::make_unique<testsupport::GlowmarkRig>(new Protocol_Glowmark3);
    glowmark->peer.kind = ConnectionKindId::Serial;
    // The third name is empty on purpose. It must stay as a blank row and not be dropped, so the
    // list has four rows and Guest is the last.
    glowmark->peer.answers.insert("WIFI-SCAN", {"<NETSCAN:HomeNet,Office,,Guest>", "ok"});
    // The comma in the password is the hard case, as commas also separate the fields of the
    // command. In the reply the second field is the address that ends up in the device's Info.
    glowmark->peer.answers.insert("WIFI-JOIN:HomeNet,pa,ss", {"<NETJOIN:Success,192.168.1.77,x>", "ok"});
    // The device starts out on a serial port, so that both the change of kind to TCP and the new
    // address in Info can be seen at the end.
    glowmark->device.connectionKind = ConnectionKindId::Serial;
    glowmark->device.Info = QStringLiteral("/dev/ttyACM0");
    ASSERT_TRUE(glowmark->start());
    appGlobals.protocol = glowmark->driver.get();
    appGlobals.device = &glowmark->device;
    testsupport::LaserEventRecorder events;
    QStringList listed;
    // Starts as true, the failing value, so the check after the dialog cannot pass when the lambda
    // ended early.
    bool backAfterPick = true;
    ASSERT_TRUE(driveModal<Glowmark3WifiWizard>([this] { openWifiWizard(); }, [&](Glowmark3WifiWizard *wizard) {
        EXPECT_EQ(wizard->windowTitle(), "Glowmark Pro WIFI Wizard");
        EXPECT_EQ(wizard->size(), QSize(647, 393));
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->currentId() == Glowmark3WifiWizard::SelectPage; }, kWaitMs));
        for (int i = 0; i < wizard->lwNetworkList->count(); ++i)
            listed << wizard->lwNetworkList->item(i)->text();
        testsupport::keepWidgetShot(wizard, "wifi_wizard_networks.png");
        QListWidget *list = wizard->lwNetworkList;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
        backAfterPick = wizard->button(QWizard::BackButton)->isEnabled();
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        ASSERT_EQ(wizard->currentId(), Glowmark3WifiWizard::PasswordPage);
        QTest::keyClicks(wizard->lePassword, "pa,ss");
        testsupport::keepWidgetShot(wizard, "wifi_wizard_password.png");
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        // The join is answered by the controller after the page is already shown, so the text is
        // waited for. Finish is clicked only after the success text is there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->lblConnectMsg->text() == "Connection successful"; }, kWaitMs));
        testsupport::keepWidgetShot(wizard, "wifi_wizard_connected.png");
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    }));
    EXPECT_EQ(listed, (QStringList{"HomeNet", "Office", "", "Guest"}));
    EXPECT_FALSE(backAfterPick);
    // The password went out as typed, comma and all, with the driver's line end.
    EXPECT_TRUE(glowmark->peer.written().contains("WIFI-JOIN:HomeNet,pa,ss\n"));
    // written() shows the raw bytes with their line end, whereas count() compares whole lines
    // without it. Together they show that the join went out complete and only once.
    EXPECT_EQ(glowmark->peer.count("WIFI-JOIN:HomeNet,pa,ss"), 1);
    EXPECT_EQ(glowmark->device.connectionKind, ConnectionKindId::TCP);
    EXPECT_EQ(glowmark->device.Info, "192.168.1.77");
    const std::vector<testsupport::RecordedEvent> sent = events.take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().first, 1037);
}

TEST_F(MainWindowDeviceDialogsXvfb, WifiOnlyOpensOnAGlowmarkProDriverWithADevice)
{
    const QString refused = QStringLiteral("Connect to WIFI: the current device is not a connected Glowmark Pro");
    {
        SCOPED_TRACE("the name, but not the driver");
        fake.name = QStringLiteral("Glowmark Pro");
        appGlobals.protocol = &fake;
        // Each block has its own LogCapture, so a refusal logged in an earlier block cannot
        // satisfy the check in a later one.
        testsupport::LogCapture log;
        EXPECT_FALSE(driveModal<Glowmark3WifiWizard>([this] { openWifiWizard(); }, [](Glowmark3WifiWizard *) {}));
        EXPECT_TRUE(sentCommands(fake).isEmpty());
        EXPECT_TRUE(log.contains(refused));
    }
    {
        SCOPED_TRACE("the driver, but no device");
        glowmark = std::make_unique<testsupport::GlowmarkRig>(new Protocol_Glowmark3);
        ASSERT_TRUE(glowmark->start());
        appGlobals.protocol = glowmark->driver.get();
        // Cleared only after start(). The driver itself is of the right class and running, which
        // leaves the missing device as the sole reason for the refusal.
        appGlobals.device = nullptr;
        testsupport::LogCapture log;
        EXPECT_FALSE(driveModal<Glowmark3WifiWizard>([this] { openWifiWizard(); }, [](Glowmark3WifiWizard *) {}));
        EXPECT_TRUE(log.contains(refused));
        // A scan that was queued by mistake would need time to reach the controller. Waiting for
        // idle first gives the zero count below its meaning.
        ASSERT_TRUE(glowmark->idle());
        EXPECT_EQ(glowmark->peer.count("WIFI-SCAN"), 0);
    }
    {
        SCOPED_TRACE("no device at all");
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        testsupport::LogCapture log;
        EXPECT_FALSE(driveModal<Glowmark3WifiWizard>([this] { openWifiWizard(); }, [](Glowmark3WifiWizard *) {}));
        EXPECT_TRUE(log.contains(refused));
    }
}

TEST_F(MainWindowDeviceDialogsXvfb, WifiPasswordReachesTheWireButNoLogConsoleOrTrafficLine)
{
    const QString password = QStringLiteral("s3cr3t-Pw");
    const QByteArray join = "WIFI-JOIN:HomeNet," + password.toLatin1();
    GlowmarkProOverTcp pro;
    pro.controller.answers.insert("WIFI-SCAN", {"<NETSCAN:HomeNet,Office>", "ok"});
    pro.controller.answers.insert(join, {"<NETJOIN:Success,192.168.1.77,x>", "ok"});
    ASSERT_TRUE(pro.start());
    // The driver's messages go to the window, and the verbose console adds the echo of sent
    // commands. That puts the join line in the console dock, where the masking can be checked.
    pro.driver->messageCallback = window.get();
    pro.driver->setVerboseConsole(true);
    appGlobals.protocol = pro.driver.get();
    appGlobals.device = &pro.device;

    // The console: whatever the log handler passes on. The log file: a scratch folder ("-d").
    QTemporaryDir logDir;
    ASSERT_TRUE(logDir.isValid());
    // The capture is in place before the log handler is installed, so it receives what that
    // handler passes on.
    testsupport::LogCapture console;
    installLogMessageHandler();
    setLogFolder(logDir.path());
    setFileLogging(true);
    // The re-selection the wizard asks for is recorded: this driver is the test's, not the window's.
    testsupport::LaserEventRecorder events;
    QString consoleDockText;
    ASSERT_TRUE(driveModal<Glowmark3WifiWizard>([this] { openWifiWizard(); }, [&](Glowmark3WifiWizard *wizard) {
        pickAndJoin(wizard, QStringLiteral("HomeNet"), password);
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->lblConnectMsg->text() == "Connection successful"; }, kWaitMs));
        // The echo of the join reaches the console dock on the window's next ticks.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return testsupport::consoleView(window->consoleDock)->toPlainText().contains("WIFI-JOIN:HomeNet,****");
        }, kWaitMs));
        consoleDockText = testsupport::consoleView(window->consoleDock)->toPlainText();
        // displayText() is what the field draws, with its echo mode applied. text() would still
        // hold the typed password and could not be used for this check.
        EXPECT_FALSE(wizard->findChild<QLineEdit *>()->displayText().contains(password));
    }));
    // File logging ends before the file is read, so nothing more is added to it, and the scratch
    // folder is no longer in use when it is removed at the end of the test.
    setFileLogging(false);
    setLogFolder(QString());

    // On the wire: the password as typed.
    EXPECT_TRUE(pro.socket.received(0).contains(join + '\n'));
    EXPECT_EQ(pro.device.Info, "192.168.1.77");

    QFile file(logDir.filePath(QStringLiteral("KerforaLog.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray logged = file.readAll();
    // Traffic lines carry their bytes in hex, where the password would not be found as plain text:
    // "s3" appears as "7333". Both forms are therefore searched for.
    const QByteArray hexPassword = password.toLatin1().toHex();
    // The traffic lines are there, the join among them, masked.
    EXPECT_TRUE(logged.contains("O:" + QByteArray("WIFI-SCAN\n").toHex()));
    EXPECT_TRUE(logged.contains(QByteArray("WIFI-JOIN:HomeNet,****\n").toHex())) << logged.toStdString();
    EXPECT_FALSE(logged.contains(password.toLatin1())) << logged.toStdString();
    EXPECT_FALSE(logged.contains(hexPassword));
    const QString consoleText = console.messages().join(QLatin1Char('\n'));
    // The same guard for the console: a traffic line has to be present before the absence of the
    // password says anything.
    EXPECT_TRUE(consoleText.contains(QStringLiteral("O:")));
    EXPECT_FALSE(consoleText.contains(password));
    EXPECT_FALSE(consoleText.contains(QString::fromLatin1(hexPassword)));
    EXPECT_TRUE(consoleDockText.contains(QStringLiteral("WIFI-JOIN:HomeNet,****")));
    EXPECT_FALSE(consoleDockText.contains(password));
}

TEST_F(MainWindowDeviceDialogsXvfb, KelvoInformationFromItsMenuShowsNameVersionsAndTemperatures)
{
    // The fields are marked by their keys: HV becomes the hardware version 2 and SV the software
    // version 7. Different numbers reveal swapped labels.
    kelvoPeer.infoReply = {"INFO:NM:Kelvo K4,HV:2,SV:7"};
    // By position, 1000 is the room, 2048 the tank and 4095 the outlet. Four different readings
    // make sure that a wrong index changes a displayed text.
    kelvoPeer.sensorReply = {"T;ADC:1000,4000,2048,4095"};
    ASSERT_TRUE(startKelvo());
    QString name, software, hardware, room, outlet, tank;
    ASSERT_TRUE(driveModal<KelvoDeviceInfo>([this] { openKelvoInfo(); }, [&](KelvoDeviceInfo *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Kelvo");
        // The name label reads "0" until the controller's reply is shown, so any other text means
        // that the information has arrived.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->lblName->text() != "0"; }, kWaitMs));
        name = dialog->lblName->text();
        software = dialog->lblSoftwareVersion->text();
        hardware = dialog->lblHardwareVersion->text();
        room = dialog->lblRoomTemp->text();
        outlet = dialog->lblOutletTemp->text();
        tank = dialog->lblTankTemp->text();
        testsupport::keepWidgetShot(dialog, "kelvo_device_information.png");

        // Switched off: Refresh keeps every text and gives up within the two queries' bounds.
        kelvoPeer.set([](testsupport::ScriptedGrblPeer &peer) {
            // set() hands over the peer as its base class. The cast down is valid because the
            // object it is called on is the fixture's KelvoScriptedPeer.
            static_cast<testsupport::KelvoScriptedPeer &>(peer).queriesSilent = true;
        });
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(dialog->pbRefresh, Qt::LeftButton);
        // The click returns only after its handler has run, so the elapsed time takes in both
        // unanswered queries. The texts compared next must be those from before the refresh.
        EXPECT_LT(clock.elapsed(), 6200);
        EXPECT_EQ(dialog->lblName->text(), name);
        EXPECT_EQ(dialog->lblRoomTemp->text(), room);
        EXPECT_EQ(dialog->lblTankTemp->text(), tank);
    }));
    EXPECT_EQ(name, "Kelvo K4");
    EXPECT_EQ(software, "7");
    EXPECT_EQ(hardware, "2");
    // Compared with the driver's own values first and, further down, with conversions of the raw
    // readings. The second comparison catches a driver that stores a reading under the wrong
    // sensor.
    EXPECT_EQ(room, KelvoDeviceInfo::temperatureText(kelvoDriver->roomTemperature()));
    EXPECT_EQ(tank, KelvoDeviceInfo::temperatureText(kelvoDriver->tankTemperature()));
    EXPECT_EQ(outlet, KelvoDeviceInfo::temperatureText(kelvoDriver->outletTemperature()));
    // Without this, the comparison with the driver would also pass if both sides had stayed at
    // zero.
    EXPECT_NE(room, "0");
    // Readings 0, 2 and 3 are shown; reading 1 (4000) nowhere.
    EXPECT_EQ(room, KelvoDeviceInfo::temperatureText(kelvoSensorTemperature(1000)));
    EXPECT_EQ(tank, KelvoDeviceInfo::temperatureText(kelvoSensorTemperature(2048)));
    EXPECT_EQ(outlet, KelvoDeviceInfo::temperatureText(kelvoSensorTemperature(4095)));
    const QString second = KelvoDeviceInfo::temperatureText(kelvoSensorTemperature(4000));
    EXPECT_NE(room, second);
    EXPECT_NE(tank, second);
    EXPECT_NE(outlet, second);
}

TEST(KelvoDeviceInfoText, TemperaturesUseTheShortestExactForm)
{
    // 23.5 is exact in binary, so the short text is the whole value.
    EXPECT_EQ(KelvoDeviceInfo::temperatureText(23.5f), "23.5");
    const QString odd = KelvoDeviceInfo::temperatureText(23.45f);
    // 23.45 has no exact float, and widening it to double exposes the difference. The text has to
    // read back as that same double; a text cut to "23.45" would give another number and fail.
    EXPECT_EQ(odd.toDouble(), double(23.45f));
    EXPECT_GE(odd.size(), 17); // "23.450000762939453"
}

TEST(MainWindowDeviceDialogsXvfbRun, UnderARealXServer)
{
    // Keeps the inner run from starting xvfb-run once more, should this test be selected there.
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the pattern matters: it picks the fixture's tests and leaves out this suite,
    // whose name goes on with "Run" before its dot. The last argument is the virtual screen's
    // width, height and colour depth.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowDeviceDialogsXvfb.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
