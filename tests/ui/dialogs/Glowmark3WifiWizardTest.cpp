// The Glowmark Pro Wi-Fi wizard on a Glowmark Pro driver and its scripted controller: how the
// scan and join replies are read, the bytes of the join, the Retry of a scan that brings no
// list (on a clock set by hand), and a success reply whose address the device could not use.
// Offscreen; every wait is on a condition with a time-out.
#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/gcode/Protocol_GCode_Thread_Glowmark3.h"
#include "ui/dialogs/Glowmark3WifiWizard.h"

#include "support/GlowmarkRig.h"
#include "support/LaserEventRecorder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

constexpr int kWaitMs = 5000;
// Long enough for several 100 ms ticks: what they would change has been changed by then.
constexpr int kTicksMs = 450;
const char kSerialPort[] = "/dev/ttyACM0";

// Time stands still until a test assigns now, so the test of the scan retry chooses the exact
// millisecond the wizard sees instead of waiting for it.
struct HandClock : MillisecondClock
{
    int64_t now = 0;
    int64_t nowMs() const override { return now; }
};

// Each test gets a rig of its own, with the globals pointed at the rig's driver and device, where
// the wizard finds them. A typical test scripts the scan with scanAnswers(), then calls open(),
// and brings later replies in through report().
class Glowmark3WifiWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig = std::make_unique<testsupport::GlowmarkRig>(new Protocol_Glowmark3);
        rig->peer.kind = ConnectionKindId::Serial;
        rig->device.connectionKind = ConnectionKindId::Serial;
        rig->device.Info = QString::fromLatin1(kSerialPort);
        ASSERT_TRUE(rig->start());
        savedProtocol = appGlobals.protocol;
        savedDevice = appGlobals.device;
        appGlobals.protocol = rig->driver.get();
        appGlobals.device = &rig->device;
    }
    void TearDown() override
    {
        // The wizard goes first, while the globals it works with still point into the rig, and the
        // rig goes last, when the globals no longer refer to its driver or device.
        wizard.reset();
        appGlobals.protocol = savedProtocol;
        appGlobals.device = savedDevice;
        rig.reset();
    }
    // Has to be called before open(), as the scan goes out at once. The angle brackets are added
    // here, so callers pass the bare reply: "NETSCAN:Solo" is answered as "<NETSCAN:Solo>"
    // followed by "ok".
    void scanAnswers(const QByteArray &reply)
    {
        rig->peer.set([&](testsupport::ScriptedGlowmarkPeer &peer) {
            peer.answers.insert("WIFI-SCAN", {"<" + reply + ">", "ok"});
        });
    }
    // Shows the wizard, which scans at once.
    void open(const MillisecondClock *clock = nullptr)
    {
        wizard = std::make_unique<Glowmark3WifiWizard>();
        // Set before show(), because showing starts the scan and with it the time the retry is
        // measured from.
        wizard->setClock(clock);
        wizard->show();
    }
    // From the list to the connect page: `name` picked (added when the list lacks it), the
    // password typed. True once the join reached the controller.
    bool join(const QString &name, const QString &password, const QByteArray &line)
    {
        if (!QTest::qWaitFor([&] { return wizard->currentId() == Glowmark3WifiWizard::SelectPage; }, kWaitMs))
            return false;
        QList<QListWidgetItem *> found = wizard->lwNetworkList->findItems(name, Qt::MatchExactly);
        if (found.isEmpty()) {
            wizard->lwNetworkList->addItem(name);
            found = wizard->lwNetworkList->findItems(name, Qt::MatchExactly);
        }
        found.first()->setSelected(true);
        wizard->next();
        type(password);
        wizard->next();
        // The count covers the whole life of the rig and has to be exactly 1, so this helper suits
        // only a join line not yet sent in the test. The test of the join replies, which repeats
        // one line, does its own counting.
        return testsupport::ScriptedGlowmarkPeer::waitFor([&] { return rig->peer.count(line) == 1; }, kWaitMs);
    }
    // Typed into the password field key by key, characters outside ASCII included.
    void type(const QString &text)
    {
        // Each character is sent straight to the field as the text of a key press, which is what a
        // line edit inserts; the key code can stay unknown. No keyboard focus is needed, and a
        // character such as U+0141 arrives unchanged.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(wizard->lePassword, &press);
        }
    }
    // A status line from the controller, as the worker reads it.
    void report(const QByteArray &line)
    {
        // Goes past the scripted peer and runs the parser in the test's own thread. The angle
        // brackets are part of the line here, unlike in scanAnswers(). The cast is unchecked and
        // relies on the driver class chosen in SetUp.
        static_cast<Protocol_GCode_Thread_Glowmark3 *>(rig->worker())->ParseStatusReport(line);
    }
    QAbstractButton *nextButton() const { return wizard->button(QWizard::NextButton); }
    QAbstractButton *backButton() const { return wizard->button(QWizard::BackButton); }

    std::unique_ptr<testsupport::GlowmarkRig> rig;
    std::unique_ptr<Glowmark3WifiWizard> wizard;
    Protocol *savedProtocol = nullptr;
    DeviceDefinition *savedDevice = nullptr;
};

TEST_F(Glowmark3WifiWizardTest, AScanListsEveryNameKeepingEmptyOnes)
{
    struct Case { const char *reply; QStringList names; };
    // The text after the colon is cut at each comma and empty pieces stay: the first reply has
    // three commas and gives four names, the third of them empty. By the same rule "NETSCAN:"
    // gives one empty name, not an empty list.
    const Case cases[] = {
        {"NETSCAN:HomeNet,Office,,Guest", {"HomeNet", "Office", "", "Guest"}},
        {"NETSCAN:", {""}},
        {"NETSCAN:Solo", {"Solo"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        scanAnswers(c.reply);
        open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->currentId() == Glowmark3WifiWizard::SelectPage; }, kWaitMs));
        QStringList listed;
        for (int i = 0; i < wizard->lwNetworkList->count(); ++i)
            listed << wizard->lwNetworkList->item(i)->text();
        EXPECT_EQ(listed, c.names);
        EXPECT_FALSE(wizard->polling());
        wizard.reset();
    }
    EXPECT_EQ(rig->peer.count("WIFI-SCAN"), 3);
}

TEST_F(Glowmark3WifiWizardTest, AnotherNetworkReplyStopsTheDotsAndChangesNothingElse)
{
    scanAnswers("NETINF:ip=10.0.0.2");
    open();
    ASSERT_TRUE(testsupport::ScriptedGlowmarkPeer::waitFor([&] { return rig->peer.count("WIFI-SCAN") == 1; }, kWaitMs));
    // That the peer has seen the scan does not mean its answer has arrived, so the reply is
    // awaited at the driver before the ticks are given time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig->pro()->networkReply() == "NETINF:ip=10.0.0.2"; }, kWaitMs));
    QTest::qWait(kTicksMs);
    // After the first pause the ticks have met the reply; the label is read then and again some
    // four ticks later. Equal texts mean the dots have stopped, not merely that they were caught
    // between two ticks.
    const QString dots = wizard->lblScanProgress->text();
    QTest::qWait(kTicksMs);
    EXPECT_EQ(wizard->lblScanProgress->text(), dots);
    EXPECT_EQ(wizard->currentId(), Glowmark3WifiWizard::ScanPage);
    EXPECT_TRUE(wizard->polling());
}

TEST_F(Glowmark3WifiWizardTest, SelectingAndTypingSetBackAndNext)
{
    scanAnswers("NETSCAN:HomeNet,Office");
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->currentId() == Glowmark3WifiWizard::SelectPage; }, kWaitMs));
    wizard->lwNetworkList->item(1)->setSelected(true);
    EXPECT_FALSE(backButton()->isEnabled());
    EXPECT_TRUE(nextButton()->isEnabled());
    wizard->next();
    EXPECT_EQ(wizard->lblEnterPw->text(), "Enter the network password for Office and click 'Next':");
    EXPECT_FALSE(nextButton()->isEnabled());
    EXPECT_EQ(wizard->lePassword->echoMode(), QLineEdit::Password);
    QTest::keyClicks(wizard->lePassword, "ab");
    EXPECT_TRUE(nextButton()->isEnabled());
    QTest::keyClick(wizard->lePassword, Qt::Key_Backspace);
    // One backspace leaves "a", which is still a password; only the second empties the field and
    // takes Next away.
    EXPECT_TRUE(nextButton()->isEnabled());
    QTest::keyClick(wizard->lePassword, Qt::Key_Backspace);
    EXPECT_FALSE(nextButton()->isEnabled());
    EXPECT_FALSE(backButton()->isEnabled());
}

TEST_F(Glowmark3WifiWizardTest, TheJoinGoesOutInLatin1WithTheDriversLineEnd)
{
    struct Case { QString name; QString password; QByteArray line; };
    // Commas are not escaped, so "pa,ss" leaves the line with two of them. In the second case
    // U+00E9 and U+00F3 keep their one-byte values, while U+0141, U+017A and U+20AC become '?'.
    // Its expected bytes are split after \xf3 because the d that follows would be read as a
    // further hex digit.
    const Case cases[] = {
        {"HomeNet", "pa,ss", "WIFI-JOIN:HomeNet,pa,ss"},
        // Outside Latin-1 each character becomes '?', as the conversion gives it.
        {QStringLiteral("Caf\u00e9 \u0141\u00f3d\u017a"), QStringLiteral("\u20ac5"), "WIFI-JOIN:Caf\xe9 ?\xf3" "d?,?5"},
    };
    scanAnswers("NETSCAN:HomeNet");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        open();
        ASSERT_TRUE(join(c.name, c.password, c.line));
        EXPECT_TRUE(rig->peer.written().contains(c.line + '\n'));
        EXPECT_FALSE(wizard->pbRetryPassword->isEnabled());
        wizard.reset();
    }
}

TEST_F(Glowmark3WifiWizardTest, JoinRepliesSwitchTheDeviceOnlyOnSuccessWithAUsableAddress)
{
    struct Case {
        const char *reply;
        bool joined;
        bool failed;
        const char *address; // the device's Info afterwards
    };
    const Case cases[] = {
        {"<NETJOIN:Success,192.168.1.77,x>", true, false, "192.168.1.77"},
        {"<NETJOIN:success,10.0.0.9,>", true, false, "10.0.0.9"},
        {"<NETJOIN:SUCCESS,fe80:0:0:0:202:b3ff:fe1e:8329,1>", true, false, "fe80:0:0:0:202:b3ff:fe1e:8329"},
        {"<NETJOIN:Fail,wrong key>", false, true, kSerialPort},
        // Only "Fail" as written counts as a failure; the page goes on waiting.
        {"<NETJOIN:fail,wrong key>", false, false, kSerialPort},
        // A success without its two commas, or with no usable address between them.
        {"<NETJOIN:Success>", false, false, kSerialPort},
        {"<NETJOIN:Success,192.168.1.77>", false, false, kSerialPort},
        {"<NETJOIN:Success,not an address!,x>", false, false, kSerialPort},
        {"<NETJOIN:Success,,x>", false, false, kSerialPort},
    };
    scanAnswers("NETSCAN:HomeNet");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        // An earlier success has left the device on TCP with a new address, so both are put back
        // for each case.
        rig->device.connectionKind = ConnectionKindId::Serial;
        rig->device.Info = QString::fromLatin1(kSerialPort);
        testsupport::LaserEventRecorder events;
        testsupport::LogCapture log;
        open();
        // All cases send the same join line and share one rig, so the count is taken relative to
        // the earlier ones: in the fifth case it starts at 4 and the wait is for 5.
        const int joinsBefore = rig->peer.count("WIFI-JOIN:HomeNet,pw");
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->currentId() == Glowmark3WifiWizard::SelectPage; }, kWaitMs));
        wizard->lwNetworkList->item(0)->setSelected(true);
        wizard->next();
        QTest::keyClicks(wizard->lePassword, "pw");
        wizard->next();
        ASSERT_TRUE(testsupport::ScriptedGlowmarkPeer::waitFor(
            [&] { return rig->peer.count("WIFI-JOIN:HomeNet,pw") == joinsBefore + 1; }, kWaitMs));
        report(c.reply);
        // A decided join stops the timer, which can be waited for. A reply that decides nothing
        // leaves no such sign, so there a fixed span of ticks passes before the checks.
        if (c.joined || c.failed)
            ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->polling(); }, kWaitMs));
        else
            QTest::qWait(kTicksMs);

        EXPECT_EQ(rig->device.Info, QString::fromLatin1(c.address));
        EXPECT_EQ(rig->device.connectionKind, c.joined ? ConnectionKindId::TCP : ConnectionKindId::Serial);
        const std::vector<testsupport::RecordedEvent> sent = events.take();
        EXPECT_EQ(sent.size(), c.joined ? 1u : 0u);
        if (c.joined) {
            EXPECT_EQ(sent.front().first, 1037);
        }
        EXPECT_EQ(wizard->polling(), !c.joined && !c.failed);
        EXPECT_EQ(wizard->pbRetryPassword->isEnabled(), c.failed);
        const char *message = c.joined   ? "Connection successful"
                              : c.failed ? "Connection failed - Password likely incorrect"
                                         : "Attempting connection...";
        EXPECT_EQ(wizard->lblConnectMsg->text(), message);
        if (c.joined) {
            EXPECT_TRUE(nextButton()->isEnabled());
            EXPECT_FALSE(backButton()->isEnabled());
            EXPECT_TRUE(wizard->lblConnectStatus->text().isEmpty());
            // The timer is stopped: a later reply changes nothing.
            report("<NETJOIN:Success,192.168.1.99,x>");
            QTest::qWait(kTicksMs);
            EXPECT_EQ(rig->device.Info, QString::fromLatin1(c.address));
            EXPECT_TRUE(events.take().empty());
        }
        // A refused address names the reply in the log, once.
        const bool refused = !c.joined && !c.failed && QByteArray(c.reply).count(',') >= 2;
        // Each log line with the message and the reply, stripped of its angle brackets, adds 1.
        // Ticks go on over a refused reply, so a total of 1 also shows that the message is not
        // repeated at every tick.
        int named = 0;
        for (const QString &line : log.messages())
            named += line.contains(QLatin1String("no usable address")) && line.contains(QString::fromLatin1(c.reply).mid(1).chopped(1));
        EXPECT_EQ(named, refused ? 1 : 0);
        wizard.reset();
    }
}

TEST_F(Glowmark3WifiWizardTest, RetryAfterAFailedJoinSendsANewJoinWithTheEditedPassword)
{
    scanAnswers("NETSCAN:HomeNet");
    open();
    ASSERT_TRUE(join("HomeNet", "wrong", "WIFI-JOIN:HomeNet,wrong"));
    report("<NETJOIN:Fail>");
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->pbRetryPassword->isEnabled(); }, kWaitMs));
    QTest::mouseClick(wizard->pbRetryPassword, Qt::LeftButton);
    EXPECT_EQ(wizard->currentId(), Glowmark3WifiWizard::PasswordPage);
    EXPECT_FALSE(nextButton()->isEnabled());
    // Selecting first makes the typed text replace whatever the field still holds, so the join
    // carries "right" and not "wrongright".
    wizard->lePassword->selectAll();
    QTest::keyClicks(wizard->lePassword, "right");
    wizard->next();
    ASSERT_TRUE(testsupport::ScriptedGlowmarkPeer::waitFor(
        [&] { return rig->peer.count("WIFI-JOIN:HomeNet,right") == 1; }, kWaitMs));
    EXPECT_TRUE(wizard->polling());
    EXPECT_EQ(wizard->lblConnectMsg->text(), "Connection failed - Password likely incorrect");
    // A stored failure from the first attempt would look like the answer to the second, so the new
    // join has to start from an empty reply. The message label keeps the first result in the
    // meantime.
    EXPECT_TRUE(rig->pro()->networkReply().isEmpty());
}

TEST_F(Glowmark3WifiWizardTest, RetryIsOfferedFifteenSecondsIntoAScanAndScansAgain)
{
    HandClock clock;
    // The start is not 0, so the delay has to be measured from the scan and not read off the
    // clock: at the next setting the clock already shows more than kScanRetryMs, yet only
    // kScanRetryMs - 1 has passed.
    clock.now = 1000;
    open(&clock);
    ASSERT_TRUE(testsupport::ScriptedGlowmarkPeer::waitFor([&] { return rig->peer.count("WIFI-SCAN") == 1; }, kWaitMs));
    clock.now = 1000 + Glowmark3WifiWizard::kScanRetryMs - 1;
    QTest::qWait(kTicksMs);
    EXPECT_FALSE(wizard->pbRetryScan->isEnabled());
    EXPECT_FALSE(nextButton()->isEnabled());
    clock.now = 1000 + Glowmark3WifiWizard::kScanRetryMs;
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->pbRetryScan->isEnabled(); }, kWaitMs));

    // A reply that is no list: the retry empties it, sends the scan again and waits anew.
    report("<NETINF:ip=10.0.0.2>");
    QTest::mouseClick(wizard->pbRetryScan, Qt::LeftButton);
    EXPECT_FALSE(wizard->pbRetryScan->isEnabled());
    ASSERT_TRUE(testsupport::ScriptedGlowmarkPeer::waitFor([&] { return rig->peer.count("WIFI-SCAN") == 2; }, kWaitMs));
    EXPECT_TRUE(rig->pro()->networkReply().isEmpty());
    EXPECT_TRUE(wizard->polling());
    // The retry restarted the time at 1000 + kScanRetryMs, the clock's value at the click, so the
    // button is due at 1000 + 2 * kScanRetryMs and must still be off one millisecond earlier.
    clock.now += Glowmark3WifiWizard::kScanRetryMs - 1;
    QTest::qWait(kTicksMs);
    EXPECT_FALSE(wizard->pbRetryScan->isEnabled());
    clock.now += 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->pbRetryScan->isEnabled(); }, kWaitMs));

    // The list of the second scan moves on as the first would have.
    report("<NETSCAN:HomeNet>");
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->currentId() == Glowmark3WifiWizard::SelectPage; }, kWaitMs));
    EXPECT_FALSE(wizard->polling());
}

TEST_F(Glowmark3WifiWizardTest, WithoutAGlowmarkProDriverNothingIsSent)
{
    appGlobals.protocol = nullptr;
    open();
    QTest::qWait(kTicksMs);
    EXPECT_EQ(rig->peer.count("WIFI-SCAN"), 0);
    EXPECT_EQ(wizard->currentId(), Glowmark3WifiWizard::ScanPage);
    // Closing stops the timer.
    wizard.reset();
}

} // namespace
