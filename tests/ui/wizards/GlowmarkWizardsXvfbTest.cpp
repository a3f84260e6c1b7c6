// The Glowmark calibration and lens-cleaning wizards reached from the shown main window's own
// Glowmark menus on a real X server. The driver is a recording protocol named as the Glowmark
// model, fed through the window's real raw-data sender; the connection opens and closes as
// the test says. One page of each wizard is kept as a screenshot. The test runs itself again
// under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "document/DeviceDefinition.h"
#include "support/FakeProtocol.h"
#include "support/GlowmarkRig.h"
#include "support/ModalScript.h"
#include "support/RecordingConnection.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/wizards/GlowmarkCalibrateWizard.h"
#include "ui/wizards/GlowmarkLensCleanWizard.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// Each fixture test swaps the application's protocol, connection and device for its own doubles,
// opens a wizard from a menu entry and drives it page by page from a callback that runs while the
// wizard is up. What the wizard did is then read back from the jobs and operations the protocol
// recorded and from the offset in the device's settings. Doubles and device are shared by all
// wizard runs of one test, so a test with several runs resets whatever the next one depends on.
// Without the environment variable the fixture's tests skip themselves, and the plain test at the
// end passes the variable's name to the run under the X server.
const char *const kChildVariable = "KF_GLOWMARK_WIZARDS_XVFB_CHILD";
constexpr int kWaitMs = 5000;
// Waits on the connection check are counted in the wizard's own tick, so they follow a change of
// its polling interval.
constexpr int kTickMs = GlowmarkCalibrateWizardBase::kConnectionTickMs;
constexpr char kOffsetKey[] = "CalibrationZOffset";
const QString kDetected = QStringLiteral("Glowmark detected. You are ready to start the calibration process.");
const QString kNotDetected = QStringLiteral("Glowmark not detected. Ensure it is turned on and connected via USB.");

// Only the presence of the variable counts; an empty value is still a child run.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// A resource that does not open gives an empty array, which the caller has to rule out before
// comparing jobs with it.
QByteArray resourcePattern()
{
    QFile file(QStringLiteral(":/res/glowmark/glowmark2-calibration.gc"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A controller that keeps the head's physical height and the offset "G28.3" gives its Z:
// "G0Z<z>" moves the head to z minus the offset, "G28.3Z<z>" calls the height it is at z.
struct HeadHeight
{
    double physical = 50.0; // homed
    double offset = 0.0;
    // Applies a block line by line, since each "G28.3" changes how the next move is read. From
    // height 50 and offset 0, "G0Z-10" gives height -10 and "G28.3Z0" gives offset 0 - (-10) = 10;
    // a following "G0Z60" then gives 60 - 10 = 50, and "G28.3Z50" brings the offset back to 0.
    void run(const QByteArray &block)
    {
        // X and Y are optional but Z is not: "G0X250Y150" matches neither pattern and leaves the
        // height alone, as does the empty piece after a block's last newline.
        static const QRegularExpression move(QStringLiteral("^G0(?:X[-\\d.]+)?(?:Y[-\\d.]+)?Z([-\\d.]+)$"));
        static const QRegularExpression set(QStringLiteral("^G28\\.3Z([-\\d.]+)$"));
        for (const QByteArray &line : block.split('\n')) {
            const QString text = QString::fromLatin1(line);
            if (const auto m = set.match(text); m.hasMatch())
                offset = m.captured(1).toDouble() - physical;
            else if (const auto m2 = move.match(text); m2.hasMatch())
                physical = m2.captured(1).toDouble() - offset;
        }
    }
};

class GlowmarkWizardsXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp before anything is saved, yet GoogleTest still calls
        // TearDown, which therefore asks inChild() again.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (GlowmarkWizardsXvfbRun)";
        showWindow();
        // Taken after the window is up and before the doubles go in, so that TearDown can restore
        // what the window was running with.
        saved = {appGlobals.protocol, appGlobals.connection, appGlobals.device};
        protocol.name = QLatin1String(MainWindow::kGlowmark2Name);
        link.open = true;
        appGlobals.protocol = &protocol;
        appGlobals.connection = &link;
        appGlobals.device = &device;
    }
    void TearDown() override
    {
        // After a skipped SetUp the saved pointers are null and must not be written to the
        // globals. In a child run they go back before the base class tears down, because the
        // doubles are members that die with this fixture.
        if (inChild()) {
            appGlobals.protocol = std::get<0>(saved);
            appGlobals.connection = std::get<1>(saved);
            appGlobals.device = std::get<2>(saved);
        }
        ShownMainWindow::TearDown();
    }

    // Opens the entry from the menu (and sub-menu) and drives the wizard it shows.
    template <class Wizard>
    void run(QMenu *menu, QMenu *submenu, QAction *entry, const std::function<void(Wizard *)> &drive)
    {
        // The step is registered before the menu entry is clicked, as the wizard is driven from
        // inside the script's callback and not by code after the click.
        testsupport::ModalScript script;
        bool driven = false;
        script.then(QStringLiteral("the wizard"), [](QWidget *w) { return qobject_cast<Wizard *>(w) != nullptr; },
                    [&](QWidget *w) {
                        auto *wizard = qobject_cast<Wizard *>(w);
                        drive(wizard);
                        // A failed ASSERT inside drive returns from drive alone, so this flag says
                        // that the wizard was met, not that every step in it passed.
                        driven = true;
                        // Closes a wizard that drive left open, either because it ended without
                        // Finish or because an ASSERT cut it short.
                        if (wizard->isVisible())
                            wizard->reject();
                    });
        menu->menuAction()->setVisible(true);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
        if (submenu)
            testsupport::ViewClicks::runFromSubmenu(window->menuBar(), menu, submenu, entry);
        else
            testsupport::ViewClicks::runFromMenu(window->menuBar(), menu, entry);
        ASSERT_TRUE(script.waitUntilFinished(kWaitMs)) << script.waitingFor().toStdString();
        EXPECT_TRUE(driven);
    }
    void runGlowmark2(const std::function<void(Glowmark2CalibrateWizard *)> &drive)
    {
        run<Glowmark2CalibrateWizard>(window->ui->menuGlowmark2, window->ui->menuSetup,
                                      window->ui->actionCalibrate_Your_Glowmark2, drive);
    }
    void runPro(const std::function<void(Glowmark3CalibrateWizard *)> &drive)
    {
        // The name is not put back afterwards, so within one test the Glowmark 2 runs have to come
        // before a Pro run.
        protocol.name = QLatin1String(MainWindow::kGlowmarkProName);
        // The Pro menu holds the same action as the Glowmark 2 menu; with the protocol renamed, a
        // different wizard class is expected from it.
        run<Glowmark3CalibrateWizard>(window->ui->menuGlowmark_Pro, window->ui->menuSetupGlowmarkPro,
                                      window->ui->actionCalibrate_Your_Glowmark2, drive);
    }
    template <class Wizard>
    void runLens(bool second, const std::function<void(Wizard *)> &drive)
    {
        run<Wizard>(window->ui->menuGlowmark2, window->ui->menuMaintenance,
                    second ? window->ui->actionClean_Your_Glowmark2_Lens_2 : window->ui->actionClean_Your_Glowmark2_Lens, drive);
    }

    static void press(QWizard *wizard, QWizard::WizardButton which)
    {
        // A click on a disabled button would be lost without a sign, so the state is checked first
        // and the failure names the button and the page.
        QAbstractButton *button = wizard->button(which);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << "button " << int(which) << " on page " << wizard->currentId();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Next until the page, once the connection check let the first page go.
    static void nextTo(QWizard *wizard, int id)
    {
        // Next stays disabled until a connection check has passed. The loop below stops at the
        // first page whose id is at least the wanted one, and presses nothing when the wizard is
        // already there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->button(QWizard::NextButton)->isEnabled(); }, kWaitMs));
        while (wizard->currentId() < id)
            press(wizard, QWizard::NextButton);
    }
    static void backTo(QWizard *wizard, int id)
    {
        while (wizard->currentId() > id)
            press(wizard, QWizard::BackButton);
    }
    QList<QByteArray> jobs() const
    {
        QList<QByteArray> out;
        for (const auto &j : protocol.sentJobs)
            out << j.data;
        return out;
    }
    float storedOffset() const
    {
        // -99 stands for "no offset stored", which keeps a missing setting apart from a stored 0.
        float v = -99.0f;
        return device.getFloat(QLatin1String(kOffsetKey), v) ? v : -99.0f;
    }

    // The order is protocol, connection, device; TearDown picks the entries by index.
    std::tuple<Protocol *, Connection *, DeviceDefinition *> saved;
    testsupport::FakeProtocol protocol;
    testsupport::RecordingConnection link;
    DeviceDefinition device;
};

// --- The connection check on the first page ---

TEST_F(GlowmarkWizardsXvfb, FirstPageWaitsForTheConnection)
{
    link.open = false;
    // Shared by the three wizards; status is null for the lens wizard, where only the Next button
    // can be watched.
    auto check = [&](QWizard *wizard, QLabel *status) {
        QAbstractButton *next = wizard->button(QWizard::NextButton);
        if (status) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() == kNotDetected; }, kWaitMs));
        } else {
            // With no label to show that a check has run, two ticks must pass before a disabled
            // Next means anything more than the button's initial state.
            QTest::qWait(2 * kTickMs);
        }
        EXPECT_FALSE(next->isEnabled());
        link.Open();
        if (status) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() == kDetected; }, 2 * kTickMs));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return next->isEnabled(); }, 2 * kTickMs));
        link.Close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !next->isEnabled(); }, 2 * kTickMs));
        if (status) {
            // Read without a further wait: by the time Next is disabled the label must already
            // have changed too.
            EXPECT_EQ(status->text(), kNotDetected);
        }
        // The link is shared, and the next wizard has to start with it closed.
        link.open = false;
    };
    runGlowmark2([&](Glowmark2CalibrateWizard *w) { check(w, w->findChild<QLabel *>("lblConnectStatus")); });
    runLens<GlowmarkLensCleanWizard>(false, [&](GlowmarkLensCleanWizard *w) { check(w, nullptr); });
    runPro([&](Glowmark3CalibrateWizard *w) { check(w, w->findChild<QLabel *>("lblConnectStatus")); });
    EXPECT_TRUE(protocol.sentJobs.isEmpty());
}

// --- Glowmark 2 calibration ---

TEST_F(GlowmarkWizardsXvfb, Glowmark2BurnsThePatternAndStoresTheAverage)
{
    const QByteArray pattern = resourcePattern();
    // An empty pattern would make the job comparisons below meaningless.
    ASSERT_FALSE(pattern.isEmpty());
    struct Row
    {
        const char *name;
        // No value means that the setting is removed, which is a different start from a stored 0
        // although the entry boxes show 0 for both.
        std::optional<float> stored;
        bool tray;
        QString labelOnArrival;
        double vertical, horizontal;
        QString labelAfter;
        float expected;
    };
    // The result is the mean of the two entries: (2 + 3) / 2 = 2.5, (-10 + 15) / 2 = 2.5 and (10 +
    // 10) / 2 = 10. These values are exact in a float, so they can be compared with EXPECT_EQ. On
    // arrival the label carries a number only in the row that starts from 1.5.
    const QList<Row> rows = {
        {"stored 0", 0.0f, false, "Computed calibration value:", 2.0, 3.0, "Computed calibration value: 2.50 mm", 2.5f},
        {"none stored, metal tray", std::nullopt, true, "Computed calibration value:", -10.0, 15.0,
         "Computed calibration value: 2.50 mm", 2.5f},
        {"stored 1.5 shows what is stored", 1.5f, false, "Computed calibration value: 1.50 mm", 10.0, 10.0,
         "Computed calibration value: 10.00 mm", 10.0f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Jobs and offset of the previous row would otherwise count towards this one.
        protocol.sentJobs.clear();
        device.removeSetting(QLatin1String(kOffsetKey));
        if (row.stored)
            device.setFloat(QLatin1String(kOffsetKey), *row.stored);
        runGlowmark2([&](Glowmark2CalibrateWizard *w) {
            EXPECT_EQ(w->size(), QSize(1019, 599));
            nextTo(w, 2);
            // The tray has to be chosen before page 3 is left, because Next from page 3 sends the
            // pattern.
            w->cbSupportHeight->setCurrentIndex(row.tray ? 1 : 0);
            nextTo(w, 4);
            const QByteArray expectedJob = row.tray ? Glowmark2CalibrateWizard::metalTrayPattern(pattern) : pattern;
            ASSERT_EQ(jobs(), QList<QByteArray>{expectedJob});
            const double shown = row.stored.value_or(0.0f);
            EXPECT_EQ(w->sbCalibrateVertical->value(), shown);
            EXPECT_EQ(w->sbCalibrateHorizontal->value(), shown);
            EXPECT_EQ(w->lblComputedCalibration->text(), row.labelOnArrival);
            w->sbCalibrateVertical->setValue(row.vertical);
            w->sbCalibrateHorizontal->setValue(row.horizontal);
            EXPECT_EQ(w->lblComputedCalibration->text(), row.labelAfter);
            if (!row.stored)
                testsupport::keepWidgetShot(w, "glowmark2_calibrate_entry.png");
            // Next on the entry page already stores the mean, before Finish is pressed.
            press(w, QWizard::NextButton);
            EXPECT_EQ(storedOffset(), row.expected);
            // Back from the last page burns nothing while the hands are at the head.
            press(w, QWizard::BackButton);
            EXPECT_EQ(jobs().size(), 1);
            // Back past the entry page and Next again: burned again, the boxes reset.
            w->sbCalibrateVertical->setValue(7.0);
            // The 7.0 is never stored, as the page is left by Back. On return both boxes start
            // again from the stored value, 2.5 in the first row, so passing the page once more
            // leaves the offset unchanged.
            backTo(w, 3);
            press(w, QWizard::NextButton);
            EXPECT_EQ(jobs(), (QList<QByteArray>{expectedJob, expectedJob}));
            EXPECT_EQ(w->sbCalibrateVertical->value(), double(row.expected));
            nextTo(w, 5);
            press(w, QWizard::FinishButton);
        });
        EXPECT_EQ(storedOffset(), row.expected);
    }
}

TEST_F(GlowmarkWizardsXvfb, CancelledCalibrationLeavesTheOffsetAsItWas)
{
    // Undoing has two forms: a former value is written back, while a setting that did not exist
    // has to be removed again.
    for (const std::optional<float> before : {std::optional<float>(1.5f), std::optional<float>()}) {
        SCOPED_TRACE(before ? "1.5 stored" : "none stored");
        device.removeSetting(QLatin1String(kOffsetKey));
        if (before)
            device.setFloat(QLatin1String(kOffsetKey), *before);
        runGlowmark2([&](Glowmark2CalibrateWizard *w) {
            nextTo(w, 4);
            w->sbCalibrateVertical->setValue(5.0);
            press(w, QWizard::NextButton);
            // Only one box was changed; the other still holds the starting value. With 1.5 stored
            // the mean is (5 + 1.5) / 2 = 3.25, with none it is (5 + 0) / 2 = 2.5. This shows that
            // there is something for the cancel to undo.
            EXPECT_EQ(storedOffset(), (5.0f + before.value_or(0.0f)) * 0.5f);
            w->reject();
        });
        EXPECT_EQ(storedOffset(), before.value_or(-99.0f));
    }
}

// The command saves the preferences after the wizard, cancelled or not: the file holds the
// offset the device was left with.
TEST_F(GlowmarkWizardsXvfb, TheSavedPreferencesHoldTheOffsetTheWizardLeft)
{
    // A device of the window's own list, which the save writes.
    ASSERT_NE(appGlobals.prefs, nullptr);
    DeviceDefinition *listed = testsupport::addNamedDevice(*appGlobals.prefs, QStringLiteral("Glowmark bench"));
    // Replaces the fixture's own device, so storedOffset() does not apply here; the offset is read
    // from this device or from the file.
    appGlobals.device = listed;
    // The offset of the listed device as "prefs.ini" holds it; -99 when it holds none, -100
    // when the device is not in the file at all.
    const auto savedOffset = [&]() -> float {
        const QJsonArray devices =
            QJsonDocument::fromJson(testsupport::readBytes(scratch.prefsPath())).object().value("DeviceList").toArray();
        for (const QJsonValue &d : devices) {
            if (d.toObject().value("GUID").toString() != listed->GUID)
                continue;
            // The settings go into a throwaway device so that the file's value is read by the same
            // getFloat as a live one.
            DeviceDefinition read;
            read.Settings = d.toObject().value("Settings").toObject();
            float v = -99.0f;
            return read.getFloat(QLatin1String(kOffsetKey), v) ? v : -99.0f;
        }
        return -100.0f;
    };
    struct Row
    {
        const char *name;
        std::optional<float> before;
        bool finish;
        float saved;
    };
    const Row rows[] = {
        {"cancelled, 1.5 stored", 1.5f, false, 1.5f},
        {"cancelled, none stored", std::nullopt, false, -99.0f},
        {"finished", 1.5f, true, 3.25f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        listed->removeSetting(QLatin1String(kOffsetKey));
        if (row.before)
            listed->setFloat(QLatin1String(kOffsetKey), *row.before);
        // With the old file gone, its reappearance after the run proves a new save, and no row can
        // pass on the file of the row before.
        QFile::remove(scratch.prefsPath());
        runGlowmark2([&](Glowmark2CalibrateWizard *w) {
            nextTo(w, 4);
            w->sbCalibrateVertical->setValue(5.0);
            press(w, QWizard::NextButton);
            float entered = -99.0f;
            EXPECT_TRUE(listed->getFloat(QLatin1String(kOffsetKey), entered));
            EXPECT_EQ(entered, (5.0f + row.before.value_or(0.0f)) * 0.5f);
            press(w, row.finish ? QWizard::FinishButton : QWizard::CancelButton);
        });
        // The file is waited for, as the save comes after the wizard has closed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(scratch.prefsPath()); }, kWaitMs));
        EXPECT_EQ(savedOffset(), row.saved);
    }
}

TEST_F(GlowmarkWizardsXvfb, PatternThatCannotBeOpenedSendsNothing)
{
    runGlowmark2([&](Glowmark2CalibrateWizard *w) {
        // Changed while the wizard is on its first page, ahead of the Next on page 3 that sends
        // the pattern.
        w->patternPath = QStringLiteral(":/res/glowmark/no-such-pattern.gc");
        nextTo(w, 5);
        EXPECT_EQ(w->currentId(), 5);
        press(w, QWizard::FinishButton);
    });
    EXPECT_TRUE(protocol.sentJobs.isEmpty());
    // The offset is 0 and not -99: the boxes started at 0, and passing the entry page stored their
    // mean.
    EXPECT_EQ(storedOffset(), 0.0f);
}

// --- Glowmark Pro calibration ---

TEST_F(GlowmarkWizardsXvfb, ProSelectsTheFocusCheckOnEachArrivalAtTheButtonPage)
{
    // The text is the fake protocol's record of the call, so the command and its "nowait" argument
    // are both checked.
    const QString select = QStringLiteral("SendCommand(M23 /system/focuscheck.bin, nowait)");
    runPro([&](Glowmark3CalibrateWizard *w) {
        nextTo(w, 2);
        EXPECT_EQ(protocol.operations().count(select), 1);
        nextTo(w, 3);
        // Arriving on page 2 by Back counts as much as arriving by Next.
        press(w, QWizard::BackButton);
        EXPECT_EQ(protocol.operations().count(select), 2);
        // Going back from page 2 selects nothing; the third selection comes from passing page 2
        // again on the way to page 3.
        backTo(w, 1);
        nextTo(w, 3);
        EXPECT_EQ(protocol.operations().count(select), 3);
        w->sbCalibrate->setValue(-3.5);
        testsupport::keepWidgetShot(w, "glowmark_pro_calibrate_entry.png");
        press(w, QWizard::FinishButton);
    });
    // This wizard has a single entry box, whose value is stored as it is, without a mean.
    EXPECT_EQ(storedOffset(), -3.5f);
    EXPECT_TRUE(protocol.sentJobs.isEmpty());
}

// --- Lens cleaning ---

TEST_F(GlowmarkWizardsXvfb, Gen1MovesTheHeadAndLeavesItsCoordinatesAsTheyWere)
{
    // Lower and raise undo each other only when they alternate. A second lower in a row would
    // start from offset 10 and take the head to -10 - 10 = -20, so the steps below check that
    // going back and forth sends each block exactly when it is due.
    const QByteArray lower = "G0Z-10\nG28.3Z0\n";
    const QByteArray raise = "G0Z60\nG28.3Z50\n";
    const QByteArray first = "G0X250Y150\nG0Z-10\nG28.3Z0\n";
    // The same raise as between pages, followed by a move in X and Y that leaves the height alone.
    const QByteArray finish = "G0Z60\nG28.3Z50\nG0X0Y300\n";
    HeadHeight head;
    QList<double> heights; // after each block
    int seen = 0;
    // Returns the blocks sent since the last call and feeds each to the model once. Every check
    // thus covers just the page changes before it, and a call that expects an empty list proves
    // that those changes sent nothing.
    auto sentSince = [&] {
        QList<QByteArray> out;
        for (; seen < protocol.sentJobs.size(); ++seen) {
            out << protocol.sentJobs[seen].data;
            head.run(protocol.sentJobs[seen].data);
            heights << head.physical;
        }
        return out;
    };
    runLens<GlowmarkLensCleanWizard>(false, [&](GlowmarkLensCleanWizard *w) {
        EXPECT_EQ(w->size(), QSize(970, 560));
        EXPECT_FALSE(w->button(QWizard::CancelButton)->isVisible());
        EXPECT_EQ(w->buttonText(QWizard::NextButton), QStringLiteral("Continue"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->button(QWizard::NextButton)->isEnabled(); }, kWaitMs));
        testsupport::keepWidgetShot(w, "glowmark_lens_clean_gen1_title.png");
        nextTo(w, 1);
        EXPECT_EQ(sentSince(), QList<QByteArray>{first});
        EXPECT_EQ(head.physical, -10.0);
        // Passes page 2, whose Continue raises the head.
        nextTo(w, 3);
        EXPECT_EQ(sentSince(), QList<QByteArray>{raise});
        press(w, QWizard::BackButton); // from 3
        EXPECT_EQ(sentSince(), QList<QByteArray>{lower});
        press(w, QWizard::BackButton); // from 2
        EXPECT_TRUE(sentSince().isEmpty());
        // The head is lowered once a run: a second Continue on the first page sends nothing.
        press(w, QWizard::BackButton);
        nextTo(w, 1);
        EXPECT_TRUE(sentSince().isEmpty());
        nextTo(w, 3);
        EXPECT_EQ(sentSince(), QList<QByteArray>{raise});
        // Of all the pages passed here, one alone sends a block; a second block would show up in
        // the list below.
        nextTo(w, 11);
        EXPECT_EQ(sentSince(), QList<QByteArray>{lower}); // Continue on page 9
        press(w, QWizard::BackButton); // from 11: nothing
        press(w, QWizard::BackButton); // from 10: raised
        EXPECT_EQ(sentSince(), QList<QByteArray>{raise});
        nextTo(w, 11);
        EXPECT_EQ(sentSince(), QList<QByteArray>{lower});
        press(w, QWizard::FinishButton);
    });
    // Read after the wizard has closed, so that the block sent by Finish is included.
    EXPECT_EQ(sentSince(), QList<QByteArray>{finish});
    // Height and offset are both back at their starting values: the run leaves the controller's Z
    // coordinate meaning what it meant before.
    EXPECT_EQ(head.physical, 50.0);
    EXPECT_EQ(head.offset, 0.0);
    // Lowered 60 at the first page, raised 60 at page 2, lowered back and forth, raised home.
    EXPECT_EQ(heights, (QList<double>{-10, 50, -10, 50, -10, 50, -10, 50}));
}

TEST_F(GlowmarkWizardsXvfb, Gen2SendsNothingAndContinuesFromTheStart)
{
    // With the link closed, an enabled Next shows that this wizard does not wait for a connection.
    link.open = false;
    runLens<GlowmarkLensCleanWizard2>(true, [&](GlowmarkLensCleanWizard2 *w) {
        EXPECT_TRUE(w->button(QWizard::NextButton)->isEnabled());
        testsupport::keepWidgetShot(w, "glowmark_lens_clean_gen2_first.png");
        // Presses directly instead of calling nextTo, since there is no connection check to wait
        // for.
        while (w->currentId() < 4)
            press(w, QWizard::NextButton);
        press(w, QWizard::FinishButton);
    });
    EXPECT_TRUE(protocol.sentJobs.isEmpty());
    EXPECT_TRUE(protocol.operations().filter("SendCommand").isEmpty());
}

// --- On the real Glowmark 2 driver and a scripted controller ---

TEST_F(GlowmarkWizardsXvfb, RealDriverTakesThePatternAndTheLensMoves)
{
    testsupport::GlowmarkRig rig(new Protocol_Glowmark2);
    ASSERT_TRUE(rig.start());
    appGlobals.protocol = rig.driver.get();
    appGlobals.connection = &rig.peer;
    runGlowmark2([&](Glowmark2CalibrateWizard *w) {
        nextTo(w, 4);
        // The counts below are read only once this line has reached the peer.
        ASSERT_TRUE(testsupport::ScriptedGlowmarkPeer::waitFor(
            [&] { return rig.peer.count("G0 X0 Y300") == 1; }, kWaitMs));
        EXPECT_EQ(rig.peer.count("G1 X282 Z16 F1000 S.80"), 1);
        EXPECT_EQ(rig.peer.count("G1 X282 Y155 Z16 F1000 S.80"), 1); // the last vertical
        // The driver has to be idle before the wizard closes and the lens run starts, so that the
        // two runs do not mix on the wire.
        ASSERT_TRUE(rig.idle());
        w->reject();
    });
    runLens<GlowmarkLensCleanWizard>(false, [&](GlowmarkLensCleanWizard *w) {
        nextTo(w, 1);
        // This is the last line of the lowering block; once it has arrived, the two before it have
        // arrived as well.
        ASSERT_TRUE(testsupport::ScriptedGlowmarkPeer::waitFor([&] { return rig.peer.count("G28.3Z0") == 1; }, kWaitMs));
        const QList<QByteArray> lines = rig.peer.lines();
        const qsizetype at = lines.indexOf("G0X250Y150");
        ASSERT_GE(at, 0);
        // Three consecutive lines are compared, so the test also fails if the driver slips another
        // command in between them.
        EXPECT_EQ(lines.mid(at, 3), (QList<QByteArray>{"G0X250Y150", "G0Z-10", "G28.3Z0"}));
        ASSERT_TRUE(rig.idle());
        w->reject();
    });
    // The rig is local to this test, so the globals must stop pointing into it before it is
    // destroyed at the closing brace.
    appGlobals.protocol = &protocol;
    appGlobals.connection = &link;
}

// A suite of its own outside the fixture: the filter below requires a dot right after
// "GlowmarkWizardsXvfb", so the child run does not pick this test and start itself again. The
// inChild() check covers a child started with a wider filter.
TEST(GlowmarkWizardsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("GlowmarkWizardsXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
