// The File List dock of a shown main window on a real X server, driven with QTest as an operator
// would: against a scripted driver that keeps files by position or by name and records every file
// call, and end to end against an emulated Ruida controller over UDP loopback and a scripted
// Glowmark Pro that keeps its jobs on a card by name, and a scripted Cubiio on its HTTP
// interface, which keeps its files by name too. Shift is held with xdotool, the way the dock
// reads it at the click. The dock's screenshot is kept under screenshots/. The tests run
// themselves again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/RuidaScramble.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/connections/Connection_None.h"
#include "laser/device_protocols/Protocol_Cubiio.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/gcode/Protocol_Glowmark3.h"
#include "planning/JobSetup.h"
#include "support/DspControllerFiles.h"
#include "support/DspOnEmulator.h"
#include "support/FakeProtocol.h"
#include "support/GlowmarkRig.h"
#include "support/RuidaJobPlans.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedCubiioServer.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ViewClicks.h"
#include "support/XvfbRun.h"
#include "ui/docks/LaserFilesWidget.h"
#include "ui/docks/MacroDock.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

namespace {

using testsupport::FakeProtocol;
using testsupport::ScriptedMessageBoxes;
using Shown = ScriptedMessageBoxes::Shown;

// The name is shared by both halves of the run: UnderARealXServer hands it to runUnderXvfb, and
// inChild looks for it. Without it in the environment every other test of this file skips itself.
const char *const kChildVariable = "KF_LASER_FILES_XVFB_CHILD";
// The devices of the fixture carry this text as their Name, which is how activation finds the
// descriptor registered below. It has to be defined before filesType, because objects of one
// source file are initialised in the order they are written.
const QString kFilesType = QStringLiteral("Test Files");
// The per-device setting that decides whether the dock is shown when that device is activated.
const QString kDockState = QStringLiteral("DockState_LaserFiles");

// Only the presence of the variable counts, not its value, so even an empty one makes this the
// child run.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// What the next activation's driver is like; each activation of the test type makes a new one.
struct DriverScript
{
    QString name = QStringLiteral("Fake");
    // True makes the driver address files by zero-based position, as in RunFile(3); false makes it
    // use the listed name, as in RunFileByName(F3.RD).
    bool byIndex = true;
    bool timeEstimate = false;
    // Stands for the driver keeping files at all. With false the dock's whole container is
    // disabled.
    bool toMemory = true;
    // Each entry is one line of a listing: the name, a tab, then the info text. An entry without a
    // tab is a name with no info.
    QStringList files;
};
// The factory takes no arguments, so what a test wants of its driver reaches it through this
// global. It must be filled before activateDevice runs; a later change does not reach a driver
// already made. TearDown puts the defaults back so that no test inherits another's script.
DriverScript nextDriver;
// Watches the driver without owning it. The pointer turns null when the driver is deleted, so
// activate gives back null and not a dangling address.
QPointer<FakeProtocol> madeDriver;

Protocol *makeFilesDriver()
{
    auto *fake = new FakeProtocol;
    fake->name = nextDriver.name;
    fake->filesByIndex = nextDriver.byIndex;
    fake->files = nextDriver.files;
    // The answers are keyed by the name of the question the dock or window asks the driver, so the
    // spelling has to match the method's name.
    fake->answers[QStringLiteral("SupportsSendToMemory")] = nextDriver.toMemory;
    fake->answers[QStringLiteral("SupportsFileTimeEstimate")] = nextDriver.timeEstimate;
    madeDriver = fake;
    return fake;
}

// Nothing refers to this object again: its construction is what makes the type known, so that a
// device named kFilesType gets its driver from makeFilesDriver.
const ProtocolDescriptor filesType(kFilesType, QString(), ConnectionKindId::None, makeFilesDriver);

// Ten files as a controller lists them: "F0.RD" to "F9.RD", each with its run time.
QStringList tenFiles()
{
    QStringList out;
    // The digit in the name equals the file's first position, so after a deletion the names left
    // tell which positions went. Starting the seconds at 10 keeps them at two digits: i = 3 gives
    // "F3.RD", a tab and "0:13.000".
    for (int i = 0; i < 10; ++i)
        out << QStringLiteral("F%1.RD\t0:%2.000").arg(i).arg(10 + i);
    return out;
}

// The device's link goes nowhere: the dock talks only to the driver.
class FilesWindow : public MainWindow
{
protected:
    // Both arguments are ignored: whatever link the device asks for, the window gets one that
    // leads nowhere.
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override
    {
        return std::make_unique<Connection_None>();
    }
};

// Sends a press and a release with no keyboard modifier in the events, so a held Shift has to come
// from the X server through xdotool. A disabled button ignores the click, which the test of the
// controller switch relies on.
void click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The dock's controls, looked up by object name. The pointers belong to the dock and are valid
// only as long as it lives, so nothing here may be used after the window is gone.
struct DockParts
{
    QTreeWidget *list = nullptr;
    QPushButton *refresh = nullptr;
    QPushButton *run = nullptr;
    QPushButton *upload = nullptr;
    QPushButton *remove = nullptr;
    QPushButton *calcTime = nullptr;
    QPushButton *download = nullptr;
    QPushButton *removeAll = nullptr;
    QWidget *container = nullptr;

    explicit DockParts(LaserFilesWidget *dock)
    {
        // A name that is not found gives null and no error. Renaming a control in the form
        // therefore shows up as complete() returning false.
        const auto button = [dock](const char *name) {
            return dock->findChild<QPushButton *>(QLatin1String(name));
        };
        list = dock->findChild<QTreeWidget *>(QStringLiteral("twFiles"));
        refresh = button("pbRefresh");
        run = button("pbRun");
        upload = button("pbUpload");
        remove = button("pbDelete");
        calcTime = button("pbCalcTime");
        download = button("pbDownload");
        removeAll = button("pbDeleteAll");
        container = dock->findChild<QWidget *>(QStringLiteral("container"));
    }
    // To be asserted before anything else is called, because rows, names and select use the list
    // without a null check.
    bool complete() const
    {
        return list && refresh && run && upload && remove && calcTime && download && removeAll && container;
    }
    // The rows as "number|name|info".
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = list->topLevelItem(i);
            // The first column counts from one, while select and the driver's calls count from
            // zero: the row selected as 3 reads "4|F3.RD|0:13.000".
            out << row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + row->text(2);
        }
        return out;
    }
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(1);
        return out;
    }
    // Replaces the selection with the given zero-based rows. Each must exist: topLevelItem returns
    // null for a row outside the list, and the call on it would crash.
    void select(const QList<int> &rows) const
    {
        list->clearSelection();
        for (int row : rows)
            list->topLevelItem(row)->setSelected(true);
    }
};

class MainWindowLaserFilesXvfbTest : public ::testing::Test
{
protected:
    // A skip or a failed assertion here keeps the test body from running, but TearDown still runs.
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowLaserFilesXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // Both devices are of the same type, so a switch between them changes the device and makes
        // a new driver from the same factory, with whatever nextDriver says at that moment.
        for (DeviceDefinition *d : {&deviceA, &deviceB}) {
            d->Name = kFilesType;
            d->connectionKind = ConnectionKindId::None;
            d->Width = 400.0f;
            d->Height = 300.0f;
        }
        deviceA.DisplayName = QStringLiteral("Bench A");
        deviceB.DisplayName = QStringLiteral("Bench B");
        window = std::make_unique<FilesWindow>();
        window->resize(1400, 900);
        window->show();
        // Visibility and mouse clicks mean something only once the X server has really put the
        // window on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
        dock = window->laserFilesDock;
        ASSERT_TRUE(dock);
        parts = std::make_unique<DockParts>(dock);
        ASSERT_TRUE(parts->complete());
    }
    void TearDown() override
    {
        // After a skip or an early failure in SetUp there is no window, and nothing below was set
        // up.
        if (!window)
            return;
        // The device is taken away while the window still exists. The global pointer is cleared as
        // well, because deviceA and deviceB are members of the fixture and die with it.
        window->activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        // The close then finds a document without unsaved changes.
        appGlobals.document->modified = false;
        window->close();
        window.reset();
        nextDriver = DriverScript();
    }
    // Makes a new driver from the script, activates the device with it and brings the dock to the
    // front, so that its buttons can be clicked. The script is stored first because the factory
    // reads it during activateDevice. Returns the new driver, which the caller does not own, or
    // null if none is alive. Activation alone lists nothing; a test clicks Refresh for that.
    FakeProtocol *activate(DeviceDefinition &device, const DriverScript &script)
    {
        nextDriver = script;
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
        dock->raise();
        QCoreApplication::processEvents();
        return madeDriver.data();
    }
    // Activates device A with ten files and lists them.
    FakeProtocol *listedTen(bool byIndex)
    {
        DriverScript script;
        script.byIndex = byIndex;
        script.timeEstimate = true;
        script.files = tenFiles();
        FakeProtocol *fake = activate(deviceA, script);
        if (!fake)
            return nullptr;
        click(parts->refresh);
        // Drops the record of the refresh just made, so that a test compares only the calls its
        // own clicks cause.
        fake->log.clear();
        return fake;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    // Refers to boxes, so it has to be declared after it. Members are destroyed from the last to
    // the first: the window goes before the message boxes it may use and before the scratch
    // folders.
    testsupport::InstalledMessageBoxes installed{boxes};
    DeviceDefinition deviceA;
    DeviceDefinition deviceB;
    std::unique_ptr<FilesWindow> window;
    LaserFilesWidget *dock = nullptr;
    std::unique_ptr<DockParts> parts;
};

TEST_F(MainWindowLaserFilesXvfbTest, TheWindowMenuShowsTheDockAndARefreshListsTheFilesNumberedFromOne)
{
    DriverScript script;
    script.files = {QStringLiteral("CUT ONE\t1:01.000"), QStringLiteral("NOTAB"), QStringLiteral("Tür\tmit\tTabs")};
    FakeProtocol *fake = activate(deviceA, script);
    ASSERT_TRUE(fake);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("File List"));
    EXPECT_TRUE(parts->container->isEnabled());
    EXPECT_TRUE(parts->list->selectionMode() == QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(parts->list->headerItem()->text(0), QStringLiteral(" # "));
    EXPECT_EQ(parts->run->text(), QStringLiteral("Start"));
    EXPECT_EQ(parts->remove->minimumHeight(), 36);

    // Hidden, then shown again from the Window menu, listed after the macros.
    dock->hide();
    QAction *entry = dock->toggleViewAction();
    EXPECT_EQ(entry->text(), QStringLiteral("File List"));
    const QList<QAction *> menu = window->ui->menuWindow->actions();
    ASSERT_GE(menu.indexOf(entry), 0);
    EXPECT_EQ(menu.indexOf(entry), menu.indexOf(window->macroDock->toggleViewAction()) + 1);
    EXPECT_FALSE(entry->isChecked());
    // The menu is driven with real clicks, so the window has to be the active one before it is
    // opened.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuWindow, entry);
    // Shown again, the dock may still sit behind another one tabbed with it, where it would not
    // count as visible.
    dock->raise();
    QTRY_VERIFY_WITH_TIMEOUT(dock->isVisible(), 2000);
    EXPECT_TRUE(parts->list->isVisible());
    EXPECT_TRUE(parts->list->topLevelItemCount() == 0); // nothing before the first refresh

    click(parts->refresh);
    EXPECT_EQ(fake->fileOperations(), QStringList({QStringLiteral("ListFiles(true)")}));
    // Split at the first tab only; a name without one has no info.
    EXPECT_EQ(parts->rows(), QStringList({QStringLiteral("1|CUT ONE|1:01.000"), QStringLiteral("2|NOTAB|"),
                                          QStringLiteral("3|Tür|mit\tTabs")}));
    EXPECT_FALSE(parts->download->isVisible());

    // A listing the driver refuses leaves the rows as they were and says so.
    fake->files.clear();
    // The driver's own files were emptied too, so the three rows that stay can only be those of
    // the earlier listing, not a new reading.
    fake->results[QStringLiteral("ListFiles")] = false;
    click(parts->refresh);
    EXPECT_EQ(parts->rows().size(), 3);
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_EQ(boxes.shown.last().title, QStringLiteral("Refresh failed"));
    EXPECT_EQ(boxes.shown.last().text,
              QStringLiteral("The controller did not send its file list. The list shows what it last sent."));

    // With the entry gone the driver's ListFiles succeeds again.
    fake->results.remove(QStringLiteral("ListFiles"));
    fake->files = {QStringLiteral("ALPHA\t0:05.000"), QStringLiteral("BETA\t2:10.500"),
                   QStringLiteral("GAMMA\t12:00.000")};
    click(parts->refresh);
    EXPECT_EQ(parts->rows(), QStringList({QStringLiteral("1|ALPHA|0:05.000"), QStringLiteral("2|BETA|2:10.500"),
                                          QStringLiteral("3|GAMMA|12:00.000")}));
    // Row 1 is BETA. The picture is taken with one row selected, after the events that let the
    // buttons follow the selection.
    parts->select({1});
    QCoreApplication::processEvents();
    const QImage shot = testsupport::keepWidgetShot(dock, "MainWindowLaserFilesXvfb-three-files.png");
    EXPECT_FALSE(shot.isNull());
    shot.save(QStringLiteral("/tmp/MainWindowLaserFilesXvfb-three-files.png"));
}

TEST_F(MainWindowLaserFilesXvfbTest, TheButtonsFollowTheSelectionAndTheDriversTimeEstimates)
{
    struct Case
    {
        const char *name;
        bool timeEstimate;
        QList<int> rows;
        bool run, remove, calcTime;
    };
    // Start needs exactly one selected row and Delete at least one. The time calculation needs
    // exactly one row and a driver that gives estimates, so the second and third cases differ only
    // in the driver.
    const Case cases[] = {
        {"nothing selected", true, {}, false, false, false},
        {"one row, estimates", true, {3}, true, true, true},
        {"one row, no estimates", false, {3}, true, true, false},
        {"two rows", true, {1, 4}, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DriverScript script;
        script.timeEstimate = c.timeEstimate;
        script.files = tenFiles();
        ASSERT_TRUE(activate(deviceA, script));
        click(parts->refresh);
        parts->select(c.rows);
        EXPECT_EQ(parts->run->isEnabled(), c.run);
        EXPECT_EQ(parts->remove->isEnabled(), c.remove);
        EXPECT_EQ(parts->calcTime->isEnabled(), c.calcTime);
        // These three do not depend on a selection and stay enabled in every case, even with
        // nothing selected.
        EXPECT_TRUE(parts->refresh->isEnabled());
        EXPECT_TRUE(parts->upload->isEnabled());
        EXPECT_TRUE(parts->removeAll->isEnabled());
        EXPECT_FALSE(parts->download->isVisible());
    }
}

TEST_F(MainWindowLaserFilesXvfbTest, StartAndCalcTimeAddressTheFileAsTheDriverDoes)
{
    struct Case
    {
        const char *name;
        bool byIndex;
        QStringList start;
        QStringList calcTime;
    };
    // Row 3 is shown as number 4 but goes to the driver as 3, or as F3.RD. The time calculation is
    // followed by a listing because the new time reaches the row only through a fresh reading.
    const Case cases[] = {
        {"by position", true, {"RunFile(3)"}, {"EstimateFileTime(3)", "ListFiles(true)"}},
        {"by name", false, {"RunFileByName(F3.RD)"}, {"EstimateFileTimeByName(F3.RD)", "ListFiles(true)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeProtocol *fake = listedTen(c.byIndex);
        ASSERT_TRUE(fake);
        parts->select({3});
        click(parts->run);
        EXPECT_EQ(fake->fileOperations(), c.start); // no refresh after a start
        fake->log.clear();
        // The row is not selected again: a start makes no refresh, so the selection is still there
        // for this click.
        click(parts->calcTime);
        EXPECT_EQ(fake->fileOperations(), c.calcTime);
    }
}

TEST_F(MainWindowLaserFilesXvfbTest, DeleteAsksUnlessShiftIsHeldAndGoesFromTheHighestRowDown)
{
    const QString many = QStringLiteral("Are you sure you want to delete the selected files?");
    struct Case
    {
        const char *name;
        bool byIndex;
        QList<int> rows;
        bool shift;
        QList<bool> answers;
        // Compared with the position passed to DeleteFile, not with how many calls were made
        // before.
        int failingIndex; // the DeleteFile call that fails; -1 none
        const char *question; // null: none asked
        QStringList calls;
        int rowsLeft;
    };
    // Positions move up when a file before them goes. Deleting 2 first would turn 5 into 4 and 7
    // into 6, and the next calls would hit the wrong files; from 7 down to 2 the positions still
    // to come stay true. The rows are given unsorted in the first case to show that the order of
    // selection does not matter. In the second, 7 goes, 5 fails and 2 is not tried, which leaves 9
    // of 10.
    const Case cases[] = {
        {"by position", true, {2, 7, 5}, false, {true}, -1, "many",
         {"DeleteFile(7)", "DeleteFile(5)", "DeleteFile(2)", "ListFiles(true)"}, 7},
        {"a failure stops there", true, {2, 5, 7}, false, {true}, 5, "many",
         {"DeleteFile(7)", "DeleteFile(5)", "ListFiles(true)"}, 9},
        {"by name", false, {1, 3}, false, {true}, -1, "many",
         {"DeleteFileByName(F3.RD)", "DeleteFileByName(F1.RD)", "ListFiles(true)"}, 8},
        {"one row names the file", true, {4}, false, {true}, -1, "Are you sure you want to delete 'F4.RD'?",
         {"DeleteFile(4)", "ListFiles(true)"}, 9},
        {"No does nothing", true, {4, 6}, false, {false}, -1, "many", {}, 10},
        {"Shift asks nothing", true, {0, 1}, true, {}, -1, nullptr,
         {"DeleteFile(1)", "DeleteFile(0)", "ListFiles(true)"}, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeProtocol *fake = listedTen(c.byIndex);
        ASSERT_TRUE(fake);
        ASSERT_EQ(parts->rows().size(), 10);
        if (c.failingIndex >= 0) {
            const QString failing = QString::number(c.failingIndex);
            // The result is turned to false only as the call for that position arrives. Set
            // beforehand, it would make the first deletion, of position 7, fail as well.
            fake->onOperation = [fake, failing](const FakeProtocol::Call &call) {
                if (call.name == QLatin1String("DeleteFile") && call.args.value(0) == failing)
                    fake->results[QStringLiteral("DeleteFile")] = false;
            };
        }
        // The record of boxes grows over the cases, and the checks below look at its first and
        // last entry.
        boxes.shown.clear();
        boxes.yesNoAnswers = c.answers;
        parts->select(c.rows);
        ASSERT_TRUE(parts->remove->isEnabled());
        if (c.shift) {
            // The key goes down on the X server itself, since the click carries no modifier. It is
            // let go right after the click, or the following cases would run with Shift held and
            // ask nothing.
            ASSERT_EQ(testsupport::xdotool({QStringLiteral("keydown"), QStringLiteral("shift")}), 0);
        }
        click(parts->remove);
        if (c.shift)
            testsupport::xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
        fake->onOperation = nullptr;

        EXPECT_EQ(fake->fileOperations(), c.calls);
        if (c.question) {
            ASSERT_FALSE(boxes.shown.isEmpty());
            const Shown &asked = boxes.shown.first();
            EXPECT_EQ(asked.title, QStringLiteral("Delete file(s)?"));
            // "many" in the table is only a short form for the question about several files; any
            // other text is compared as it stands.
            EXPECT_EQ(asked.text, QLatin1String(c.question) == QLatin1String("many") ? many
                                                                                     : QString::fromUtf8(c.question));
            // Pressing Enter without reading must not delete anything.
            EXPECT_EQ(asked.defaultButton, QStringLiteral("No"));
        } else {
            EXPECT_TRUE(boxes.shown.isEmpty());
        }
        EXPECT_EQ(parts->rows().size(), c.rowsLeft);
        if (c.failingIndex >= 0) {
            // The question comes first and the failure message second. The message names F5.RD,
            // the file that could not be deleted.
            ASSERT_EQ(boxes.shown.size(), 2);
            EXPECT_EQ(boxes.shown.last().title, QStringLiteral("Delete failed"));
            EXPECT_TRUE(boxes.shown.last().text.contains(QStringLiteral("'F5.RD'")));
            // The refresh shows what is left: the first failure kept F5 and F2.
            EXPECT_TRUE(parts->names().contains(QStringLiteral("F5.RD")));
            EXPECT_FALSE(parts->names().contains(QStringLiteral("F7.RD")));
        }
    }
}

TEST_F(MainWindowLaserFilesXvfbTest, NamesGoBackToTheDriverExactlyAsTheyWereListed)
{
    DriverScript script;
    script.byIndex = false;
    script.timeEstimate = true;
    // Umlauts, Japanese characters, a space and a backslash: text that a conversion, trimming or
    // escaping on the way through the list would change.
    const QStringList names = {QStringLiteral("Türschild"), QStringLiteral("日本語.job"), QStringLiteral("a b\\c")};
    for (const QString &n : names)
        script.files << n + QStringLiteral("\t");
    FakeProtocol *fake = activate(deviceA, script);
    ASSERT_TRUE(fake);
    click(parts->refresh);
    EXPECT_EQ(parts->names(), names);
    for (int row = 0; row < names.size(); ++row) {
        SCOPED_TRACE(row);
        fake->log.clear();
        // The row is chosen anew in each round, as the time calculation of the round before listed
        // the files again.
        parts->select({row});
        EXPECT_EQ(dock->selectedFileIndex(), row);
        EXPECT_EQ(dock->selectedFileName(), names.at(row));
        click(parts->run);
        click(parts->calcTime);
        // The start, the time calculation and the listing that follows it.
        ASSERT_EQ(fake->fileOperations().size(), 3);
        for (const FakeProtocol::Call &call : fake->log)
            if (call.name.endsWith(QLatin1String("ByName"))) {
                // The whole argument list is compared, so the name has to be the only argument as
                // well as unchanged.
                EXPECT_EQ(call.args, QStringList{names.at(row)});
            }
    }
}

TEST_F(MainWindowLaserFilesXvfbTest, DeleteAllAsksUnlessShiftIsHeld)
{
    struct Case
    {
        const char *name;
        bool shift;
        QList<bool> answers;
        bool asked;
        QStringList calls;
    };
    // A listing follows only when something was deleted. After No the driver hears nothing at all,
    // and the ten rows stay.
    const Case cases[] = {
        {"Yes", false, {true}, true, {"DeleteAllFiles()", "ListFiles(true)"}},
        {"No", false, {false}, true, {}},
        {"Shift", true, {}, false, {"DeleteAllFiles()", "ListFiles(true)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeProtocol *fake = listedTen(true);
        ASSERT_TRUE(fake);
        boxes.shown.clear();
        boxes.yesNoAnswers = c.answers;
        if (c.shift) {
            ASSERT_EQ(testsupport::xdotool({QStringLiteral("keydown"), QStringLiteral("shift")}), 0);
        }
        click(parts->removeAll);
        if (c.shift)
            testsupport::xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
        EXPECT_EQ(fake->fileOperations(), c.calls);
        if (c.asked) {
            ASSERT_EQ(boxes.shown.size(), 1);
            // Compares the entire box at once: its kind, title, text, both buttons and the
            // default, which is No.
            EXPECT_EQ(boxes.shown.first(),
                      Shown(QStringLiteral("warning"), QStringLiteral("Delete all files?"),
                            QStringLiteral("Are you sure you want to delete all hosted files?"),
                            {QStringLiteral("Yes"), QStringLiteral("No")}, QStringLiteral("No")));
        } else {
            EXPECT_TRUE(boxes.shown.isEmpty());
        }
        EXPECT_EQ(parts->rows().size(), c.calls.isEmpty() ? 10 : 0);
    }
}

TEST_F(MainWindowLaserFilesXvfbTest, ALostControllerMidDeleteStopsAndTheStaleRowsGo)
{
    FakeProtocol *fake = listedTen(true);
    ASSERT_TRUE(fake);
    // The link goes with the second deletion: nothing answers from then on.
    fake->onOperation = [fake](const FakeProtocol::Call &call) {
        // The first deletion, of position 7, still succeeds. From position 5 on both the deletion
        // and the listing fail, so the dock has changed the controller's files but cannot read
        // what is left.
        if (call.name == QLatin1String("DeleteFile") && call.args.value(0) == QLatin1String("5")) {
            fake->results[QStringLiteral("DeleteFile")] = false;
            fake->results[QStringLiteral("ListFiles")] = false;
        }
    };
    boxes.yesNoAnswers = {true};
    parts->select({2, 5, 7});
    click(parts->remove);
    fake->onOperation = nullptr;
    EXPECT_EQ(fake->fileOperations(),
              QStringList({QStringLiteral("DeleteFile(7)"), QStringLiteral("DeleteFile(5)"),
                           QStringLiteral("ListFiles(true)")}));
    // The rows read before the deletion no longer hold the controller's positions.
    EXPECT_TRUE(parts->rows().isEmpty());
    EXPECT_FALSE(parts->remove->isEnabled());
    ASSERT_FALSE(boxes.shown.isEmpty());
    // Unlike a plain refresh that fails and keeps its rows, this one follows a successful
    // deletion. Had the rows stayed, row 8 would still read F8.RD while the controller now has
    // F9.RD there.
    EXPECT_EQ(boxes.shown.last().title, QStringLiteral("Refresh failed"));

    // The controller is back: a refresh shows what is left.
    fake->results.clear();
    click(parts->refresh);
    // Only F7 was really deleted, so nine of the ten files are left.
    EXPECT_EQ(parts->rows().size(), 9);
    EXPECT_FALSE(parts->names().contains(QStringLiteral("F7.RD")));
}

TEST_F(MainWindowLaserFilesXvfbTest, ASwitchToAnotherControllerDropsTheRowsSoNoneOfItsFilesIsDeletedBlind)
{
    FakeProtocol *a = listedTen(true);
    ASSERT_TRUE(a);
    parts->select({2, 5});
    ASSERT_TRUE(parts->remove->isEnabled());

    DriverScript other;
    // Six files, so that positions 2 and 5, selected on the first controller, exist here too. A
    // selection carried over would delete KEEP3 and KEEP6 without an error to show for it.
    other.files = {QStringLiteral("KEEP1\t"), QStringLiteral("KEEP2\t"), QStringLiteral("KEEP3\t"),
                   QStringLiteral("KEEP4\t"), QStringLiteral("KEEP5\t"), QStringLiteral("KEEP6\t")};
    FakeProtocol *b = activate(deviceB, other);
    ASSERT_TRUE(b);
    ASSERT_NE(a, b);
    EXPECT_TRUE(parts->rows().isEmpty());
    EXPECT_FALSE(parts->remove->isEnabled());
    EXPECT_FALSE(parts->run->isEnabled());
    EXPECT_FALSE(parts->calcTime->isEnabled());
    // A Yes lies ready, so a question asked by mistake would lead to a deletion and be noticed
    // below.
    boxes.yesNoAnswers = {true};
    click(parts->remove);
    // Empty also means that the switch itself did not list the files.
    EXPECT_TRUE(b->fileOperations().isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());

    click(parts->refresh);
    EXPECT_EQ(parts->names(), QStringList({"KEEP1", "KEEP2", "KEEP3", "KEEP4", "KEEP5", "KEEP6"}));
    parts->select({5});
    // The Yes from above was not used up and answers this question. After a fresh listing position
    // 5 is truly KEEP6.
    click(parts->remove);
    EXPECT_EQ(b->fileOperations(), QStringList({QStringLiteral("ListFiles(true)"), QStringLiteral("DeleteFile(5)"),
                                                QStringLiteral("ListFiles(true)")}));
}

TEST_F(MainWindowLaserFilesXvfbTest, TheRunButtonQueuesForAGlowmarkProAndStartsAgainAfterASwitch)
{
    // The button's word follows the driver's name: of these three only "Glowmark Pro" gives Queue.
    // The third round shows that the word goes back to Start.
    const QStringList texts = {QStringLiteral("Start"), QStringLiteral("Queue"), QStringLiteral("Start")};
    const QStringList names = {QStringLiteral("Fake"), QStringLiteral("Glowmark Pro"), QStringLiteral("Fake 2")};
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        DriverScript script;
        script.name = names.at(i);
        script.byIndex = i != 1;
        script.files = {QStringLiteral("JOB.GC\t")};
        // The devices alternate, A, B, A, so that each round is a real change of device.
        FakeProtocol *fake = activate(i % 2 ? deviceB : deviceA, script);
        ASSERT_TRUE(fake);
        EXPECT_EQ(parts->run->text(), texts.at(i));
        if (i == 1) {
            // A Glowmark Pro queues the file by its name.
            click(parts->refresh);
            parts->select({0});
            click(parts->run);
            EXPECT_EQ(fake->fileOperations().last(), QStringLiteral("RunFileByName(JOB.GC)"));
        }
    }
    // A language change sets the texts again and keeps the device's word.
    DriverScript glowmark;
    glowmark.name = QStringLiteral("Glowmark Pro");
    activate(deviceB, glowmark);
    // Setting the texts again could bring back the form's own "Start", so the device's word has to
    // be applied after it.
    dock->retranslate();
    EXPECT_EQ(parts->run->text(), QStringLiteral("Queue"));
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("File List"));
}

TEST_F(MainWindowLaserFilesXvfbTest, TheDockFollowsTheDevicesDockStateAndItsFileSupport)
{
    // Two things are independent here: the device's dock state decides whether the dock is
    // visible, and the driver's file support decides whether its controls are enabled.
    deviceA.setBool(kDockState, true);
    deviceB.setBool(kDockState, false);
    DriverScript keeps;
    ASSERT_TRUE(activate(deviceA, keeps));
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(parts->container->isEnabled());

    DriverScript none;
    none.toMemory = false;
    ASSERT_TRUE(activate(deviceB, none));
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(parts->container->isEnabled());

    // Shown again on a device whose state says so; the controls stay off without file support.
    deviceB.setBool(kDockState, true);
    ASSERT_TRUE(activate(deviceB, none));
    EXPECT_TRUE(dock->isVisible());
    EXPECT_FALSE(parts->container->isEnabled());

    appGlobals.device = nullptr;
    window->activateDevice(nullptr, QString(), false);
    // Without a device neither holds: the dock is hidden and its controls are off.
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(parts->container->isEnabled());
}

TEST_F(MainWindowLaserFilesXvfbTest, UploadSendsTheChosenFileIntoMemoryAndListsAgain)
{
    FakeProtocol *fake = listedTen(true);
    ASSERT_TRUE(fake);
    fake->jobFileType = QStringLiteral("GCode");
    fake->jobFileFilter = QStringLiteral("*.gc");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plate.gc"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("G0 X1\n");
    }
    boxes.fileAnswers = {{path}};
    fake->onOperation = [fake](const FakeProtocol::Call &call) {
        // The scripted driver records an upload but does not add it to its files. This does so
        // when the next listing is asked for, as a controller would show the new file.
        if (call.name == QLatin1String("ListFiles") && !fake->uploadedJobs.isEmpty())
            fake->files << fake->uploadedJobs.last().name + QStringLiteral("\t");
    };
    click(parts->upload);
    fake->onOperation = nullptr;
    ASSERT_EQ(fake->uploadedJobs.size(), 1);
    EXPECT_EQ(fake->uploadedJobs.first().data, QByteArray("G0 X1\n"));
    // The suggested name is the file's name without its extension, in capitals: plate.gc becomes
    // PLATE.
    EXPECT_EQ(fake->uploadedJobs.first().name, QStringLiteral("PLATE"));
    // The upload is kept in uploadedJobs and not among the file operations, so the listing after
    // it is the only entry.
    EXPECT_EQ(fake->fileOperations(), QStringList({QStringLiteral("ListFiles(true)")}));
    EXPECT_EQ(parts->names().last(), QStringLiteral("PLATE"));
}

// --- End to end on an emulated Ruida controller ---

class MainWindowLaserFilesRuidaXvfbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowLaserFilesXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(ruida.attached);
        device.Name = QStringLiteral("Ruida on the bench");
        device.DisplayName = device.Name;
        device.Width = 200.0f;
        device.Height = 100.0f;
        ruida.driver.setDevice(&device);
        ruida.driver.keySearch = false;
        ruida.driver.networkTimeout = 1500;
        ruida.controller.setHardwareWord(0x65000000);
        // The device and the settings above are in place before this call. The test also needs the
        // key the driver holds afterwards, to scramble its job.
        ASSERT_TRUE(ruida.driver.detectController());
        window = std::make_unique<MainWindow>();
        appGlobals.device = &device;
        // The driver belongs to the fixture and is put in place directly, without activateDevice.
        // What activation would do for the dock is therefore done by hand below.
        appGlobals.protocol = &ruida.driver;
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // What activating the device does for the dock; the driver is the emulator's own.
        dock = window->laserFilesDock;
        ASSERT_TRUE(ruida.driver.SupportsSendToMemory());
        dock->setDeviceEnabled(true);
        dock->show();
        dock->raise();
        dock->updateRunButton();
        parts = std::make_unique<DockParts>(dock);
        ASSERT_TRUE(parts->complete());
    }
    void TearDown() override
    {
        if (!window)
            return;
        // The window is destroyed with no driver or device to reach for, and only then does the
        // driver let go of the device.
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        window.reset();
        ruida.driver.setDevice(nullptr);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    DeviceDefinition device;
    testsupport::OnEmulator<Protocol_Ruida> ruida{testsupport::DspFamily::Ruida, ConnectionKindId::UDP};
    // This and the lease below use parts of ruida, so they have to be declared after it and are
    // destroyed before it.
    testsupport::DspControllerFiles files{ruida.controller};
    ConnectionLease lease{ruida.link.get(), 1000, 0};
    std::unique_ptr<MainWindow> window;
    LaserFilesWidget *dock = nullptr;
    std::unique_ptr<DockParts> parts;
};

TEST_F(MainWindowLaserFilesRuidaXvfbTest, AJobIsUploadedListedTimedStartedAndDeleted)
{
    // A small job in the form it is saved in: scrambled with the controller's key.
    Protocol_Ruida writer;
    testsupport::RuidaPlan plan;
    CutSetting *fill = plan.layer(0, CutType::Fill);
    fill->mainSubLayer().speed = 500.0f;
    plan.scanLines(fill, 10, 40, 10, 20, 0.004f, true);
    JobSetup setup;
    QByteArray saved = plan.write(writer, setup);
    // Each byte is replaced in place, using the key the driver holds for this controller. The cast
    // to an unsigned byte keeps values above 127 from turning negative on the way.
    for (char &b : saved)
        b = char(scrambleRuidaByte(ruida.driver.keyState.key, uint8_t(b)));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("job1.rd"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(saved), saved.size());
    }
    boxes.fileAnswers = {{path}};
    // Answers the question about the name on the controller with JOB1.
    boxes.targetAnswers.append({"JOB1", true});

    click(parts->upload);
    EXPECT_EQ(boxes.fileRequests.size(), 1);
    EXPECT_TRUE(boxes.shown.isEmpty());
    ASSERT_TRUE(ruida.controller.files().contains(QStringLiteral("JOB1")));
    EXPECT_EQ(parts->rows(), QStringList({QStringLiteral("1|JOB1|0:00.000")}));
    // The start is checked against this count and not against zero, so runs recorded during the
    // upload do not matter.
    const qsizetype runsAfterUpload = files.runFiles().size();

    // The controller works out the run time when asked, and the list reads it back.
    ruida.controller.setCommandHook(QByteArray::fromHex("e804"), [this](const QByteArray &) {
        // The value is in milliseconds: 61000 is one minute and one second, which the list shows
        // as 1:01.000.
        ruida.controller.setRegister(0x0711, 61000);
        return std::optional<QList<QByteArray>>(QList<QByteArray>());
    });
    parts->select({0});
    ASSERT_TRUE(parts->calcTime->isEnabled());
    click(parts->calcTime);
    EXPECT_EQ(parts->rows(), QStringList({QStringLiteral("1|JOB1|1:01.000")}));

    // Calculating the time listed the files again, so the row is selected anew and the test does
    // not count on a selection outliving a refresh.
    parts->select({0});
    click(parts->run);
    ASSERT_EQ(files.runFiles().size(), runsAfterUpload + 1);
    EXPECT_EQ(files.runFiles().last(), QStringLiteral("JOB1"));

    ruida.controller.storeFile(QStringLiteral("B2"), QByteArray::fromHex("d7"));
    ruida.controller.storeFile(QStringLiteral("C3"), QByteArray::fromHex("d7"));
    click(parts->refresh);
    ASSERT_EQ(parts->names(), QStringList({"B2", "C3", "JOB1"}));
    boxes.yesNoAnswers = {true};
    // Rows 0 and 2 are B2 and JOB1. JOB1 goes first; with B2 deleted first it would have moved to
    // position 1 and a call for position 2 would have missed it.
    parts->select({0, 2});
    click(parts->remove);
    EXPECT_EQ(ruida.controller.files().keys(), QStringList({"C3"}));
    EXPECT_EQ(parts->names(), QStringList({"C3"}));

    boxes.yesNoAnswers = {true};
    click(parts->removeAll);
    EXPECT_TRUE(ruida.controller.files().isEmpty());
    EXPECT_TRUE(parts->rows().isEmpty());
}

// --- End to end on a scripted Glowmark Pro, which keeps its jobs by name ---

TEST(MainWindowLaserFilesGlowmarkXvfbTest, AGlowmarkProQueuesAndDeletesItsStoredJobsByName)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowLaserFilesXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    testsupport::GlowmarkRig rig(new Protocol_Glowmark3);
    // Of these four only the names ending in .gcode become rows, and without that ending, so
    // notes.txt is left out.
    rig.peer.listing = {"a.gcode", "notes.txt", "b.gcode", "c.gcode"};
    ASSERT_TRUE(rig.start());
    auto window = std::make_unique<MainWindow>();
    appGlobals.device = &rig.device;
    appGlobals.protocol = rig.driver.get();
    // A failed assertion leaves the test at once, so the clean-up is tied to the scope. Declared
    // after the rig and the window, the guard runs before either is destroyed and takes the window
    // down while the driver still exists.
    const auto restore = qScopeGuard([&] {
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        window.reset();
    });
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    LaserFilesWidget *dock = window->laserFilesDock;
    ASSERT_TRUE(rig.driver->SupportsSendToMemory());
    dock->setDeviceEnabled(true);
    dock->show();
    dock->raise();
    dock->updateRunButton();
    DockParts parts(dock);
    ASSERT_TRUE(parts.complete());
    EXPECT_EQ(parts.run->text(), QStringLiteral("Queue"));

    click(parts.refresh);
    EXPECT_EQ(parts.rows(), QStringList({QStringLiteral("1|a|"), QStringLiteral("2|b|"), QStringLiteral("3|c|")}));
    parts.select({1});
    click(parts.run);
    // The commands are counted only after the rig has come to rest, since the click may return
    // before the peer has received them.
    ASSERT_TRUE(rig.idle());
    // Row 1 reads just "b"; the driver has to put the folder and the ending back to name the file
    // on the card.
    EXPECT_EQ(rig.peer.count("M23 /jobs/b.gcode"), 1);

    boxes.yesNoAnswers = {true};
    parts.select({0});
    click(parts.remove);
    ASSERT_TRUE(rig.idle());
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_EQ(boxes.shown.first().text, QStringLiteral("Are you sure you want to delete 'a'?"));
    EXPECT_EQ(rig.peer.count("rm /jobs/a.gcode"), 1);
    // Deleting one job must not touch its neighbour.
    EXPECT_EQ(rig.peer.count("rm /jobs/b.gcode"), 0);
}

// --- End to end on a scripted Cubiio, activated as the window activates any device ---

TEST(MainWindowLaserFilesCubiioXvfbTest, ACubiioListsItsUploadsAndDeletesThemByName)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowLaserFilesXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    testsupport::ScriptedCubiioServer server;
    ASSERT_TRUE(server.start());
    DeviceDefinition device;
    device.Name = QStringLiteral("Cubiio 2");
    device.DisplayName = QStringLiteral("Cubiio on the bench");
    device.connectionKind = ConnectionKindId::HTTP;
    // For this kind of connection the device's Info holds the address, here that of the scripted
    // server.
    device.Info = server.host();
    device.Width = 300.0f;
    device.Height = 220.0f;
    auto window = std::make_unique<MainWindow>();
    const auto restore = qScopeGuard([&] {
        window->activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        appGlobals.document->controllerFileName.clear();
        appGlobals.document->modified = false;
        window.reset();
    });
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    appGlobals.device = &device;
    window->activateDevice(&device, QString(), true);
    // The cast succeeds only if activation chose this driver for the device by itself; nothing in
    // the test sets the protocol.
    auto *driver = dynamic_cast<Protocol_Cubiio *>(appGlobals.protocol);
    ASSERT_NE(driver, nullptr);
    // The connection is not up yet when activateDevice returns, and the uploads below need it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->IsConnected(); }, 5000));

    // Three jobs stored on the machine under the names the document gave them.
    for (const char *name : {"front panel.txt", "logo.txt", "tag.txt"}) {
        appGlobals.document->controllerFileName = name;
        ASSERT_EQ(driver->UploadFile("G0 X1\n", QString(), 0), Protocol::kJobSent) << name;
    }
    ASSERT_EQ(server.files().keys(), QStringList({"front panel.txt", "logo.txt", "tag.txt"}));

    LaserFilesWidget *dock = window->laserFilesDock;
    dock->show();
    dock->raise();
    DockParts parts(dock);
    ASSERT_TRUE(parts.complete());
    EXPECT_TRUE(parts.container->isEnabled()); // the activation's doing: the driver keeps files
    EXPECT_EQ(parts.run->text(), QStringLiteral("Start"));
    click(parts.refresh);
    EXPECT_EQ(parts.rows(), QStringList({QStringLiteral("1|front panel.txt|"), QStringLiteral("2|logo.txt|"),
                                         QStringLiteral("3|tag.txt|")}));

    // One row: the question names it, and the machine is told that name.
    server.clearLog();
    boxes.yesNoAnswers = {true};
    parts.select({0});
    EXPECT_FALSE(parts.calcTime->isEnabled()); // the machine gives no run times
    click(parts.remove);
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_EQ(boxes.shown.first().text, QStringLiteral("Are you sure you want to delete 'front panel.txt'?"));
    const auto first = server.requests(QStringLiteral("/delete-uploads"));
    ASSERT_EQ(first.size(), 1);
    // The space in the name travels percent-encoded, so the query is decoded before it is
    // compared.
    EXPECT_EQ(QUrl::fromPercentEncoding(first.first().query.toLatin1()), QStringLiteral("file=front panel.txt"));
    EXPECT_EQ(server.files().keys(), QStringList({"logo.txt", "tag.txt"}));
    EXPECT_EQ(parts.names(), QStringList({"logo.txt", "tag.txt"}));

    // No keeps both; Yes on the two deletes each by its own name and lists what is left.
    boxes.shown.clear();
    boxes.yesNoAnswers = {false};
    parts.select({0, 1});
    click(parts.remove);
    EXPECT_EQ(server.files().size(), 2);
    boxes.yesNoAnswers = {true};
    parts.select({0, 1});
    click(parts.remove);
    EXPECT_TRUE(server.files().isEmpty());
    EXPECT_TRUE(parts.rows().isEmpty());
    QStringList deleted;
    for (const auto &r : server.requests(QStringLiteral("/delete-uploads")))
        deleted << QUrl::fromPercentEncoding(r.query.toLatin1());
    // The record was not cleared in between, so it starts with the single deletion. Then come the
    // two of the last click, again from the highest row down: tag.txt at row 1 before logo.txt at
    // row 0.
    EXPECT_EQ(deleted, QStringList({"file=front panel.txt", "file=tag.txt", "file=logo.txt"}));
    // One question was answered No and one Yes. A third box would be a message about a failure.
    EXPECT_EQ(boxes.shown.size(), 2) << boxes.shown.last().title.toStdString(); // the two questions only
}

// Runs the tests of this file again in a child process under a virtual X server. In an ordinary
// run it is the only one here that does not skip itself for want of the variable.
TEST(MainWindowLaserFilesXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The pattern takes in each suite whose name ends in XvfbTest, so a new one has to keep that
    // ending or it will never run. This suite ends in XvfbRun and is not matched. The screen is
    // larger than the 1400 by 900 window, which therefore fits on it whole.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowLaserFiles*XvfbTest.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
