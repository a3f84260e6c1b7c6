// Laser Tools > Machine Settings in the real main window on a GRBL device whose controller
// answers "$$" with grbl-sim's default settings: every setting shows in its item, edits made
// with the mouse and keys are backed up and written, the driver connects again, and a new read
// shows them. Runs itself under xvfb-run.
#include "core/AppGlobals.h"
#include "core/SettingsFolder.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/MachineSettingsTable.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "support/DspControllerEmulator.h"
#include "support/GCodeWorkerWaits.h"
#include "support/GrblTestDevices.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedGrblPeer.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/CalibrateAxis.h"
#include "ui/dialogs/MachineSettings.h"
#include "ui/dialogs/Ui_MachineSettings.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/PropertyTreeEditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <iostream>
#include <memory>

namespace {

// Passed to runUnderXvfb by the last test and looked up by inChild(). It splits one binary into
// two roles: the outer run that starts the X server, and the inner run that does the work.
const char *const kChildVariable = "KF_MACHINE_SETTINGS_XVFB_CHILD";
// Upper limit in milliseconds for a window, a modal dialog or a status text to appear. The waits
// end as soon as their condition holds.
constexpr int kShownMs = 5000;
// Longer than kShownMs because it covers the whole start-up of the driver's worker, both on the
// first link and on the reopened one.
constexpr int kStartupMs = 15000;
constexpr double kValueTol = 1e-3; // the controller prints three places

// Tests for the presence of the variable and not its value, so even an empty value counts as the
// inner run.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

QList<QByteArray> simulatorSettings()
{
    // A file that can't be opened gives an empty list and no failure here, so a caller that loops
    // over the result has to check its size first.
    QFile f(QStringLiteral(KF_TEST_DATA_DIR "/machinesettings/grbl_sim_settings.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Trimming the whole text first drops the final newline, which would otherwise add an empty
    // last entry. Trimming each line afterwards removes a carriage return left by the split.
    QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    for (QByteArray &l : lines)
        l = l.trimmed();
    return lines;
}

// The device's link is a scripted GRBL controller that keeps what is written to it.
class SettingsWindow : public MainWindow
{
public:
    // Not owned: the connection handed out by createDeviceConnection is the owner. Null until a
    // device has been activated, and replaced whenever another connection is created.
    testsupport::ScriptedGrblPeer *peer = nullptr;

protected:
    // Ignores the connection kind, so the GRBL and the Marlin tests get the same peer. It can
    // answer both because it holds a reply for "$$" and one for "M503 S0".
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override
    {
        auto link = std::make_unique<testsupport::ScriptedGrblPeer>();
        link->keepsSettings = true;
        link->countsLinks = true;
        link->answers["$$"] = simulatorSettings();
        // GRBL ends a reply with "ok", and the data file supplies just the setting lines, so the
        // terminator is added here.
        link->answers["$$"].append("ok");
        link->answers["M503 S0"] = {"echo:; Linear Units:", "echo:  G21 ; (mm)",
                                    "echo:  M92 X80.00 Y80.00 Z400.00 E93.00", "echo:  M203 X300.00 Y300.00 Z5.00",
                                    "ok"};
        // The raw pointer has to be taken before the return moves the unique_ptr out. The object
        // itself stays at the same address.
        peer = link.get();
        return link;
    }
};

// What an item shows, as the number the controller reports.
double shownNumber(const MachineSettings &d, PropertyTreeItem *item, int32_t id)
{
    // An Enum item holds the index of the chosen option and not the controller's number. The row
    // with the same id translates it through its option list. Other kinds, and an id without a
    // row, fall through to the item's own value.
    if (item->kind() == PropertyTreeItem::Enum) {
        for (const MachineSettingRow &row : d.settingsTable().rows)
            if (row.id == id)
                return row.options.value(item->value().toInt()).value;
    }
    return item->value().toDouble();
}

// Runs `drive` on the Machine Settings window once Laser Tools > Machine Settings has opened it.
void openFromMenu(MainWindow &window, const std::function<void(MachineSettings &)> &drive)
{
    QAction *action = window.ui->actionMachine_Settings;
    ASSERT_TRUE(window.ui->menuLaser_Tools->actions().contains(action));
    ASSERT_TRUE(action->isEnabled());
    ASSERT_TRUE(action->isVisible());
    bool reached = false;
    // Queued before trigger(), because the window runs modally and trigger() doesn't return until
    // it closes. The timer fires in the event loop nested inside that call, which also keeps the
    // captured locals alive.
    QTimer::singleShot(0, [&] {
        MachineSettings *d = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            // The cast yields null while there is no modal widget and also when the modal widget
            // is of another type, so both cases keep waiting.
            d = qobject_cast<MachineSettings *>(QApplication::activeModalWidget());
            return d != nullptr;
        }, kShownMs);
        if (!shown || !d)
            return;
        reached = true;
        drive(*d);
        // A failed ASSERT inside `drive` leaves just that lambda. Closing the window here lets
        // trigger() return, so the test ends with a failure and doesn't hang.
        if (d->isVisible())
            d->reject();
    });
    action->trigger();
    // Still false if the window never opened; without this check a test whose `drive` never ran
    // would pass.
    EXPECT_TRUE(reached);
}

// Takes the place of a user editing a number: the new text replaces the old one, and Return
// commits it. A failed ASSERT returns from this helper alone, so callers go on to their own
// checks.
void typeInto(QWidget *editor, const QString &text)
{
    // qobject_cast accepts null and returns null, so the next check catches a missing editor as
    // well as one that isn't a spin box.
    auto *box = qobject_cast<QAbstractSpinBox *>(editor);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    QTest::mouseDClick(box, Qt::LeftButton);
    // Without the full selection the typed digits could be inserted into the old number and not
    // replace it.
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// gtest builds a new fixture for each test, so folders and recorded messages don't carry over from
// one test to the next. Static and global state does, and has to be reset by hand.
class MachineSettingsXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, but gtest still calls TearDown,
        // which therefore must not rely on the rest of SetUp having run.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MachineSettingsXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        MessageBoxes::install(&boxes);
        // A static member, so its value outlives a window and a test. The tests expect the safety
        // warning on the first click on the vendor root and need the lock set beforehand.
        MachineSettings::vendorSettingsLocked = true;
    }
    // `boxes` is destroyed with the fixture, so the installed pointer has to be withdrawn before
    // that.
    void TearDown() override { MessageBoxes::install(nullptr); }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    // `yesNoAnswers` is filled before the click that raises a question, and `shown` records what
    // appeared. Tests clear `shown` after each expected message, so whatever remains at the end is
    // unexpected.
    testsupport::ScriptedMessageBoxes boxes;
};

TEST_F(MachineSettingsXvfb, GrblSettingsReadEditWriteReconnectAndReadBack)
{
    const QList<QByteArray> reported = simulatorSettings();
    // Also catches an unreadable data file: with an empty list the loop over the settings below
    // would pass without having checked anything.
    ASSERT_EQ(reported.size(), 34);
    DeviceDefinition grbl = testsupport::loopbackGrblDevice(200.0f, 200.0f);
    // The GUID selects the backup folder. A value of its own lets the test expect exactly one
    // backup file.
    grbl.GUID = QStringLiteral("{6e0b9f44-0000-4000-8000-000000000218}");

    SettingsWindow window;
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kShownMs));
    // The global now points at a local variable, so it has to be set back to null before the test
    // returns.
    appGlobals.device = &grbl;
    window.activateDevice(&grbl, QString(), true);
    auto *driver = dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol);
    ASSERT_TRUE(driver);
    ASSERT_TRUE(window.peer);
    // The start-up has to finish before the window opens, so that the window finds a connected
    // driver and the start-up's traffic doesn't mix with its own.
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::workerStartedUp(*driver), kStartupMs);

    const QString backups = machineSettingsBackupFolder(grbl.GUID);
    QElapsedTimer clock;
    clock.start();
    openFromMenu(window, [&](MachineSettings &d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d, kShownMs));
        // The window reads the settings by itself on opening; Read has not been clicked at this
        // point.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return d.form().lblStatus->text() == QLatin1String("Controller settings read successfully");
        }, kShownMs)) << d.form().lblStatus->text().toStdString();
        std::cout << "read at " << clock.elapsed() << " ms" << std::endl;

        // Every "$n=" line in its item; a mask shows in the items of its bits.
        for (const QByteArray &line : reported) {
            SCOPED_TRACE(line.constData());
            // For "$110=500" the equals sign is at index 4, so mid(1, 3) gives 110 and the text
            // from index 5 gives 500.
            const int32_t n = line.mid(1, line.indexOf('=') - 1).toInt();
            const double value = line.mid(line.indexOf('=') + 1).toDouble();
            // A setting with a plain item is compared as one number. One without is taken to be a
            // mask and is checked bit by bit below.
            if (PropertyTreeItem *item = d.itemOf(n)) {
                EXPECT_NEAR(shownNumber(d, item, n), value, kValueTol);
                continue;
            }
            int bits = 0;
            for (int bit = 0; bit < 16; ++bit) {
                if (PropertyTreeItem *item = d.itemOf(grblBitId(n, bit))) {
                    ++bits;
                    // With a mask of 3, the items of bits 0 and 1 must be on and that of bit 2
                    // off. Bits without an item are passed over.
                    EXPECT_EQ(shownNumber(d, item, grblBitId(n, bit)) != 0.0, ((int(value) >> bit) & 1) != 0);
                }
            }
            // Without this, a setting that has neither a plain item nor a bit item would go
            // unnoticed.
            EXPECT_GT(bits, 0) << "no item shows it";
        }

        // The axis and output settings sit under the vendor root, which opens after the safety
        // warning.
        PropertyTreeEditor &tree = *d.form().widget;
        PropertyTreeItem *vendor = d.itemOf(MachineSettings::kVendorRootId);
        ASSERT_NE(vendor, nullptr);
        EXPECT_FALSE(vendor->isExpanded());
        // The answer has to be in place before the click, since the question is raised and
        // answered while the click is being handled.
        boxes.yesNoAnswers = {true};
        // visualItemRect is in viewport coordinates, so the item must be scrolled into view first
        // or the click would land outside the visible area.
        tree.scrollToItem(vendor);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(vendor).center());
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first().title, "Safety warning");
        // Removes the expected warning so that the loop after the window closes reports just
        // unexpected messages.
        boxes.shown.clear();
        EXPECT_TRUE(vendor->isExpanded());

        // $110 typed, bit 0 of $2 clicked, then Write.
        PropertyTreeItem *rate = d.itemOf(110);
        PropertyTreeItem *invert = d.itemOf(grblBitId(2, 0));
        ASSERT_TRUE(rate && invert);
        tree.scrollToItem(rate);
        typeInto(tree.editorOf(rate), QStringLiteral("612.5"));
        tree.scrollToItem(invert);
        auto *box = qobject_cast<QCheckBox *>(tree.editorOf(invert));
        ASSERT_NE(box, nullptr);
        // Aims at the check mark near the left edge. The editor can be wider than its clickable
        // part, so a click at its centre could miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        // The edits are already in the window's values before anything is written.
        EXPECT_EQ(d.currentValues().value(110).toDouble(), 612.5);
        EXPECT_EQ(d.currentValues().value(grblBitId(2, 0)), true);
        EXPECT_EQ(d.form().lblStatus->text(), "Controller settings changed");
        EXPECT_TRUE(d.isVisible()) << "Return in an editor closed the window";

        // A switch and a choice in view for the picture.
        tree.scrollToItem(d.itemOf(grblBitId(10, 0)), QAbstractItemView::PositionAtCenter);
        // Lets the scroll and the repaint take effect before the picture is taken.
        QCoreApplication::processEvents();
        testsupport::keepWidgetShot(&d, "machine_settings_grbl.png");

        // Taken before the click on Write. Taken later, it might already include the "$$" of the
        // new start-up, and the wait below for a higher count would never succeed.
        const int startupReads = window.peer->count("$$");
        QTest::mouseClick(d.form().pbWrite, Qt::LeftButton);
        // Checked without a wait, so the write has to be complete by the time the click returns.
        EXPECT_EQ(d.form().lblStatus->text(), "Controller settings written successfully, reconnecting");

        // The backup holds the values from before the write.
        const QStringList files = QDir(backups).entryList({"*.kfset"}, QDir::Files);
        // An ASSERT because files.first() below needs a non-empty list.
        ASSERT_EQ(files.size(), 1);
        QFile f(backups + "/" + files.first());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Keyed by the ID text of the backup, which is in hex: "0x6e" is setting 110, and
        // "0x20000" is 2 shifted left by 16 with zero in the low half, the entry for bit 0 of $2.
        QMap<QString, QJsonValue> backup;
        for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).object().value("Settings").toArray())
            backup.insert(v.toObject().value("ID").toString(), v.toObject().value("Value"));
        EXPECT_DOUBLE_EQ(backup.value("0x6e").toDouble(), 500.0);
        // A missing entry gives a null value, which is not equal to false, so this also proves
        // that the entry is there.
        EXPECT_EQ(backup.value("0x20000"), QJsonValue(false));

        // The controller took "$110=…" and "$2=1": only bit 0 of the mask changed.
        const QList<QByteArray> lines = window.peer->lines();
        bool rateSent = false;
        bool maskSent = false;
        for (const QByteArray &l : lines) {
            // Compares the number after the five characters of "$110=" and not the text, so the
            // count of decimals sent doesn't matter.
            rateSent |= l.startsWith("$110=") && std::abs(l.mid(5).toDouble() - 612.5) < kValueTol;
            // Needs the exact text: with a second bit set the value would differ, for example
            // "$2=3".
            maskSent |= l == "$2=1";
        }
        EXPECT_TRUE(rateSent);
        EXPECT_TRUE(maskSent);

        // The driver goes through its start-up again on the reopened link, then a read shows
        // both values.
        std::cout << "written at " << clock.elapsed() << " ms" << std::endl;
        // Both conditions are needed. The higher count shows that a new start-up has begun, and
        // workerStartedUp that it has finished; the latter alone could still describe the first
        // link.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return window.peer->count("$$") > startupReads && testsupport::workerStartedUp(*driver);
        }, kStartupMs)) << "no start-up on the reopened link";
        std::cout << "reconnected at " << clock.elapsed() << " ms" << std::endl;
        QTest::mouseClick(d.form().pbRead, Qt::LeftButton);
        ASSERT_EQ(d.form().lblStatus->text(), "Controller settings read successfully");
        // The peer keeps what was written to it, so this value comes from the controller's side
        // and not from the earlier edit.
        EXPECT_NEAR(d.itemOf(110)->value().toDouble(), 612.5, kValueTol);
        EXPECT_EQ(d.itemOf(grblBitId(2, 0))->value(), true);
        EXPECT_FALSE(d.anyChanged());

        // OK with nothing changed closes at once.
        QTest::mouseClick(d.form().buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    // The expected warning was cleared, so an entry left here, such as an error box, fails the
    // test with its text.
    for (const auto &b : boxes.shown)
        ADD_FAILURE() << "unexpected message: " << b.title.toStdString() << ": " << b.text.toStdString();

    // The device is let go before the global pointer is cleared, while the local it points to
    // still exists. Clearing `modified` leaves close() no unsaved change to ask about.
    window.activateDevice(nullptr, QString(), false);
    appGlobals.device = nullptr;
    appGlobals.document->modified = false;
    ASSERT_TRUE(window.close());
}

// Unlike GRBL's numbered settings, the values come from the lines of an "M503 S0" report, and an
// edit goes back as the G-code command the row came from, followed by a save.
TEST_F(MachineSettingsXvfb, MarlinReportBuildsTheTreeAndAnEditedRowIsWritten)
{
    DeviceDefinition marlin;
    marlin.Name = QStringLiteral("Marlin");
    marlin.GUID = QStringLiteral("{6e0b9f44-0000-4000-8000-000000000503}");
    marlin.connectionKind = ConnectionKindId::TCP;
    marlin.Info = QStringLiteral("127.0.0.1");
    marlin.Width = 200.0f;
    marlin.Height = 200.0f;

    SettingsWindow window;
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kShownMs));
    appGlobals.device = &marlin;
    window.activateDevice(&marlin, QString(), true);
    auto *driver = dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol);
    ASSERT_TRUE(driver);
    // Confirms that the device's name led to the Marlin driver; the ids and commands expected
    // below hold for that one.
    ASSERT_EQ(driver->GetName(), "Marlin");
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::workerStartedUp(*driver), kStartupMs);

    openFromMenu(window, [&](MachineSettings &d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d, kShownMs));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return d.form().lblStatus->text() == QLatin1String("Controller settings read successfully");
        }, kShownMs)) << d.form().lblStatus->text().toStdString();
        // The row fed by the X word of "M92 X80.00"; the next id is fed by the X word of "M203
        // X300.00".
        const int32_t xSteps = 256;
        const int32_t xRate = 257;
        ASSERT_TRUE(d.itemOf(xSteps) && d.itemOf(xRate) && d.itemOf(1));
        EXPECT_NEAR(d.itemOf(xSteps)->value().toDouble(), 80.0, kValueTol);
        EXPECT_NEAR(d.itemOf(xRate)->value().toDouble(), 300.0, kValueTol);
        EXPECT_EQ(d.itemOf(1)->value(), "mm");

        PropertyTreeEditor &tree = *d.form().widget;
        tree.scrollToItem(d.itemOf(xSteps));
        typeInto(tree.editorOf(d.itemOf(xSteps)), QStringLiteral("81.25"));
        EXPECT_TRUE(d.isVisible());
        // Marks the end of the traffic so far, so that the search after the write sees just the
        // lines sent by it.
        const qsizetype before = window.peer->lines().size();
        QTest::mouseClick(d.form().pbWrite, Qt::LeftButton);
        EXPECT_EQ(d.form().lblStatus->text(), "Controller settings written successfully, reconnecting");
        const QList<QByteArray> sent = window.peer->lines().mid(before);
        bool stepsSent = false;
        for (const QByteArray &l : sent)
            stepsSent |= l.startsWith("M92 ") && l.contains("X81.25");
        EXPECT_TRUE(stepsSent);
        // M92 changes the running value; M500 is what stores it in the controller's permanent
        // memory.
        EXPECT_TRUE(sent.contains("M500"));
        EXPECT_EQ(QDir(machineSettingsBackupFolder(marlin.GUID)).entryList({"*.kfset"}, QDir::Files).size(), 1);
    });

    window.activateDevice(nullptr, QString(), false);
    appGlobals.device = nullptr;
    appGlobals.document->modified = false;
    ASSERT_TRUE(window.close());
}

// The corrected value is the current steps times the requested over the measured distance: 80 *
// 100 / 98 = 81.6327. It must go out as a single setting line.
TEST_F(MachineSettingsXvfb, CalibratingXAt80StepsWritesTheCorrectedStepsAlone)
{
    DeviceDefinition grbl = testsupport::loopbackGrblDevice(200.0f, 200.0f);
    grbl.GUID = QStringLiteral("{6e0b9f44-0000-4000-8000-000000000100}");

    SettingsWindow window;
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kShownMs));
    appGlobals.device = &grbl;
    window.activateDevice(&grbl, QString(), true);
    auto *driver = dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol);
    ASSERT_TRUE(driver && window.peer);
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::workerStartedUp(*driver), kStartupMs);
    // Replaces the data file's $100 with a round 80, so the expected result is easy to work out.
    // It has to happen before the window opens, because its first read picks the value up.
    window.peer->set([](testsupport::ScriptedGrblPeer &p) {
        for (QByteArray &line : p.answers["$$"])
            if (line.startsWith("$100="))
                line = "$100=80.000";
    });

    openFromMenu(window, [&](MachineSettings &d) {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return d.form().lblStatus->text() == QLatin1String("Controller settings read successfully");
        }, kShownMs));
        ASSERT_TRUE(d.form().pbCalibrate->isVisible());
        const qsizetype before = window.peer->lines().size();
        bool reached = false;
        // The same pattern as openFromMenu: queued before the click, because the click doesn't
        // return until the calibration window closes. Here the modal widget is looked up once
        // without waiting, and a miss leaves `reached` false.
        QTimer::singleShot(0, [&] {
            auto *cal = qobject_cast<CalibrateAxis *>(QApplication::activeModalWidget());
            if (!cal)
                return;
            reached = true;
            EXPECT_EQ(cal->axis(), QChar('X'));
            EXPECT_EQ(cal->lblCurrent->text(), "80.000");
            cal->sbRequested->setValue(100.0);
            cal->sbMeasured->setValue(98.0);
            QTest::mouseClick(cal->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
            // If OK didn't close the window, this does, so that the click on Calibrate can return.
            if (cal->isVisible())
                cal->reject();
        });
        QTest::mouseClick(d.form().pbCalibrate, Qt::LeftButton);
        EXPECT_TRUE(reached);
        QList<QByteArray> settingLines;
        // Keeps lines of the form "$n=value". Queries such as "$$" have no equals sign and don't
        // count as writes.
        for (const QByteArray &l : window.peer->lines().mid(before))
            if (l.startsWith('$') && l.contains('='))
                settingLines << l;
        ASSERT_EQ(settingLines.size(), 1) << settingLines.join(' ').constData();
        ASSERT_TRUE(settingLines.first().startsWith("$100="));
        // The exact 81.63265 is about 0.0004 away from 81.633, within kValueTol.
        EXPECT_NEAR(settingLines.first().mid(5).toDouble(), 81.633, kValueTol);
        // Read again afterwards; the backup holds the step value from before.
        EXPECT_NEAR(d.itemOf(100)->value().toDouble(), 81.633, kValueTol);
        EXPECT_EQ(QDir(machineSettingsBackupFolder(grbl.GUID)).entryList({"*.kfset"}, QDir::Files).size(), 1);
    });

    window.activateDevice(nullptr, QString(), false);
    appGlobals.device = nullptr;
    appGlobals.document->modified = false;
    ASSERT_TRUE(window.close());
}

// The device's link is a byte stream an emulated DSP controller serves.
class DspSettingsWindow : public MainWindow
{
public:
    // Not owned. Must be set before activateDevice, which leads to createDeviceConnection
    // dereferencing it.
    testsupport::DspControllerEmulator *controller = nullptr;

protected:
    std::unique_ptr<Connection> createDeviceConnection(int32_t kind, bool) override
    {
        // The kind is passed on because the cases differ in it: two use TCP and one LibUSB.
        return controller->serveStream(kind);
    }
};

TEST_F(MachineSettingsXvfb, DspTreesBuildAndAnEditedVendorBitGoesOutWithItsRegister)
{
    using testsupport::DspFamily;
    struct Case
    {
        const char *name;
        DspFamily family;
        int32_t shownId; // a plain row every tree shows
        // The register is in the upper half of the id. For TopWisdom and Trocen the lower half
        // equals the bit the word gains, 0x2000; for Ruida it is 8 while the word gains 0x8000, so
        // it can't be read as a mask everywhere.
        int32_t axisBit; // a switch under the vendor root's X axis group
        int32_t written; // the X axis word after the switch is turned on
        const char *shot;
        int32_t link;
    };
    const Case cases[] = {
        {"Ruida", DspFamily::Ruida, 0x0005, 0x0020 << 16 | 8, 0x8400, "machine_settings_ruida.png",
         ConnectionKindId::TCP},
        {"TopWisdom", DspFamily::TopWisdom, 0x0209, 0x0020 << 16 | 0x2000, 0x2400,
         "machine_settings_topwisdom.png", ConnectionKindId::TCP},
        {"Trocen-AWC", DspFamily::Trocen, 0x0005, 0x0020 << 16 | 0x2000, 0x2400,
         "machine_settings_trocen.png", ConnectionKindId::LibUSB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated for each round, because SetUp runs once and the previous round answered Yes to
        // the warning.
        MachineSettings::vendorSettingsLocked = true;
        testsupport::DspControllerEmulator controller(c.family);
        controller.setHardwareWord(0x65000000);
        controller.setRegister(0x0005, 250000);
        controller.setRegister(0x0209, 120000);
        // Starts with another bit already set, so that a write which loses it is noticed: 0x0400
        // with 0x2000 added must give 0x2400, not 0x2000.
        controller.setRegister(0x0020, 0x0400);
        DeviceDefinition device;
        device.Name = QString::fromLatin1(c.name);
        // The family number makes the GUID differ from round to round.
        device.GUID = QStringLiteral("{6e0b9f44-0000-4000-8000-0000000002%1}").arg(int(c.family) + 10);
        device.connectionKind = c.link;
        device.Info = QStringLiteral("127.0.0.1");
        device.Width = 600.0f;
        device.Height = 400.0f;

        // Declared after the controller and the device, so it is destroyed before both of them.
        DspSettingsWindow window;
        window.controller = &controller;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kShownMs));
        appGlobals.device = &device;
        window.activateDevice(&device, QString(), true);
        ASSERT_TRUE(appGlobals.protocol);
        ASSERT_EQ(appGlobals.protocol->GetName(), QString::fromLatin1(c.name));

        openFromMenu(window, [&](MachineSettings &d) {
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d, kShownMs));
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return d.form().lblStatus->text() == QLatin1String("Controller settings read successfully");
            }, kShownMs)) << d.form().lblStatus->text().toStdString();
            ASSERT_NE(d.itemOf(c.shownId), nullptr);
            PropertyTreeEditor &tree = *d.form().widget;
            PropertyTreeItem *vendor = d.itemOf(MachineSettings::kVendorRootId);
            PropertyTreeItem *bit = d.itemOf(c.axisBit);
            ASSERT_TRUE(vendor && bit);
            // The axis group sits inside the vendor root, which starts collapsed.
            ASSERT_TRUE(bit->parent());
            EXPECT_EQ(bit->parent()->parent(), vendor);
            EXPECT_EQ(bit->parent()->text(0), QStringLiteral("X Axis Settings"));
            EXPECT_FALSE(vendor->isExpanded());
            // The starting word 0x0400 doesn't contain the bit under test, so the switch has to
            // show as off.
            EXPECT_EQ(bit->value().toBool(), false);

            if (c.family == DspFamily::Ruida) {
                // No keeps the vendor settings shut; Yes opens them.
                tree.scrollToItem(vendor);
                boxes.yesNoAnswers = {false};
                QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(vendor).center());
                ASSERT_EQ(boxes.shown.size(), 1);
                EXPECT_EQ(boxes.shown.first().title, "Safety warning");
                EXPECT_FALSE(vendor->isExpanded());
                // Cleared so that the next click, which asks again because No left the settings
                // locked, is once more expected to record exactly one message.
                boxes.shown.clear();
            }
            boxes.yesNoAnswers = {true};
            tree.scrollToItem(vendor);
            QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(vendor).center());
            ASSERT_EQ(boxes.shown.size(), 1);
            boxes.shown.clear();
            EXPECT_TRUE(vendor->isExpanded());
            // Opening the vendor root doesn't open the groups inside it, and the switch has to be
            // visible for the steps below.
            tree.expandItem(bit->parent());

            tree.scrollToItem(bit, QAbstractItemView::PositionAtCenter);
            QCoreApplication::processEvents();
            // The families don't show the bit in the same way: it is either a choice, whose second
            // entry turns it on, or a check box.
            if (bit->kind() == PropertyTreeItem::Enum) {
                auto *box = qobject_cast<QComboBox *>(tree.editorOf(bit));
                ASSERT_NE(box, nullptr);
                box->setCurrentIndex(1);
            } else {
                auto *box = qobject_cast<QCheckBox *>(tree.editorOf(bit));
                ASSERT_NE(box, nullptr);
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            }
            EXPECT_EQ(d.form().lblStatus->text(), "Controller settings changed");
            QCoreApplication::processEvents();
            testsupport::keepWidgetShot(&d, c.shot);

            QTest::mouseClick(d.form().pbWrite, Qt::LeftButton);
            EXPECT_EQ(d.form().lblStatus->text(), "Controller settings written successfully, reconnecting");
            // Compares the whole register, so bits that should have stayed as they were are
            // checked along with the new one.
            EXPECT_EQ(controller.registerValue(0x0020), c.written) << "the bit went out in its word";
        });
        for (const auto &b : boxes.shown)
            ADD_FAILURE() << "unexpected message: " << b.title.toStdString() << ": " << b.text.toStdString();
        // The fixture's `boxes` serves all rounds, so a message reported here must not be counted
        // again in the next one.
        boxes.shown.clear();
        window.activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        ASSERT_TRUE(window.close());
        // Comes after the window has closed, because the window's connection is served by this
        // controller.
        controller.stop();
    }
}

// A plain TEST without the fixture, so it runs in the outer process, where the fixture's tests
// skip themselves.
TEST(MachineSettingsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The filter has a dot straight after the fixture's name, so it doesn't match this test's own
    // suite and the inner run doesn't start another one.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MachineSettingsXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
