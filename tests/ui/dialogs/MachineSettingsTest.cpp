// The machine settings window on a scripted driver: the tree it builds, edits, the vendor
// lock, writing with its backup, and the refusals around a write.
#include "support/MachineSettingsBed.h"

#include "core/SettingsFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>

using namespace testsupport;
using namespace testsupport::fakesettings;

namespace {

// A backup folder that was never made gives an empty list, so the tests can use this to show that
// no backup was written.
QStringList kfsetFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.kfset")}, QDir::Files, QDir::Name);
}

// These four are compared with the whole status text, so a change of wording in the window has to
// be repeated here.
const char *const kReadOk = "Controller settings read successfully";
const char *const kChanged = "Controller settings changed";
const char *const kWritten = "Controller settings written successfully, reconnecting";
const char *const kWriteFailed = "Controller settings failed to write";

} // namespace

// The scripted driver, link and boxes come from the bed. MachineSettings::vendorSettingsLocked is
// static, so it outlives both a window and this fixture.
class MachineSettingsTest : public MachineSettingsBed
{
};

TEST_F(MachineSettingsTest, FirstReadBuildsTheTreeByRowKindAndGroup)
{
    MachineSettings &d = open();
    EXPECT_EQ(status(), kReadOk);
    // Opening the window reads the controller once; the buttons checked below are enabled after
    // that read.
    EXPECT_EQ(count("ReadMachineSettings"), 1);
    EXPECT_TRUE(d.form().pbSave->isEnabled());
    EXPECT_TRUE(d.form().pbLoadBackup->isEnabled());

    // Ids 0 and up head their own top-level groups; the vendor root sits at the top too.
    ASSERT_EQ(tree().topLevelItemCount(), 2);
    auto *general = PropertyTreeEditor::asProperty(tree().topLevelItem(0));
    auto *vendor = PropertyTreeEditor::asProperty(tree().topLevelItem(1));
    EXPECT_EQ(general->name(), "General");
    EXPECT_EQ(general->kind(), PropertyTreeItem::Group);
    EXPECT_TRUE(general->isExpanded());
    // The vendor root has no setting behind it and is found by the reserved id -2. It starts
    // collapsed, as expanding it asks the safety question.
    EXPECT_EQ(vendor, item(-2));
    EXPECT_FALSE(vendor->isExpanded());
    ASSERT_EQ(vendor->childCount(), 1);
    EXPECT_EQ(PropertyTreeEditor::asProperty(vendor->child(0))->name(), "Vendor motion");
    // A vendor setting sits two levels down: the vendor root, then its group, then the row.
    EXPECT_EQ(item(kVendorSpeed)->parent(), vendor->child(0));

    // For a choice, shown is the index in its list and not the value of the controller. kMode
    // therefore shows 0 although the controller reported 9.
    struct Case { int32_t id; PropertyTreeItem::Kind kind; QVariant shown; };
    const Case cases[] = {
        {kSteps, PropertyTreeItem::Double, 80.0},
        {kIdle, PropertyTreeItem::Int, 25},
        {kInvert, PropertyTreeItem::Bool, false},
        {kReportPart, PropertyTreeItem::Enum, 1},  // "Machine Position", from the bit's true
        {kMode, PropertyTreeItem::Enum, 0},        // 9 is no entry: the first is shown
        {kFirmware, PropertyTreeItem::Text, QStringLiteral("1.1f")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Ends the test at a missing row, since the following lines use the pointer.
        ASSERT_NE(item(c.id), nullptr);
        EXPECT_EQ(item(c.id)->kind(), c.kind);
        EXPECT_EQ(item(c.id)->value(), c.shown);
        EXPECT_EQ(item(c.id)->parent(), c.id == kVendorSpeed ? nullptr : general);
    }
    // An id that has no row gives a null item, so callers have to check before they use it.
    EXPECT_EQ(item(kMissing), nullptr);
    // The limit is checked twice: as an attribute of the row, and below on the spin box made from
    // it. An attribute that was stored but not passed on would leave the editor with its own
    // default range.
    EXPECT_EQ(item(kIdle)->attribute("maximum"), 255);
    auto *spin = qobject_cast<QSpinBox *>(tree().editorOf(item(kIdle)));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->maximum(), 255);
    // Building the tree is no edit.
    EXPECT_FALSE(d.anyChanged());
}

TEST_F(MachineSettingsTest, TheLastEntryOfAValueIsShownAndAChoiceStoresItsEntrysValue)
{
    // Set before open(), because the window reads the table while it opens.
    protocol.machineSettings.values[kMode] = 2;
    MachineSettings &d = open();
    // This 2 is an index that happens to equal the value. Index 0 stores 1 further down, which
    // shows that the two are kept apart.
    EXPECT_EQ(item(kMode)->value(), 2); // "Second again", the last entry of value 2

    auto *combo = qobject_cast<QComboBox *>(tree().editorOf(item(kMode)));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(0);
    EXPECT_EQ(d.currentValues().value(kMode), 1);
    EXPECT_EQ(status(), kChanged);

    // A choice over a bit keeps the bit's kind for the driver.
    auto *report = qobject_cast<QComboBox *>(tree().editorOf(item(kReportPart)));
    report->setCurrentIndex(0);
    // The type is checked separately, because QVariant can treat the integer 0 and false as equal
    // and the next line alone would accept either.
    EXPECT_EQ(d.currentValues().value(kReportPart).typeId(), QMetaType::Bool);
    EXPECT_EQ(d.currentValues().value(kReportPart), false);
    // An edit touches the current values and leaves the controller's as they were read. The
    // difference between the two is what marks the window as changed until a write succeeds.
    EXPECT_EQ(d.controllerSettingValues().value(kReportPart), true);
}

TEST_F(MachineSettingsTest, WriteMakesABackupFirstSendsEachPackedPartWithItsSettingAndReconnects)
{
    MachineSettings &d = open();
    protocol.log.clear();
    // The hook runs during the driver call, so it sees the folder as it is at the moment of the
    // write. A backup made afterwards would be counted as 0 here.
    protocol.onOperation = [&](const FakeProtocol::Call &c) {
        if (c.name == "WriteMachineSettings") {
            EXPECT_EQ(kfsetFiles(machineSettingsBackupFolder(device.GUID)).size(), 1) << "backup first";
        }
    };

    // Nothing edited: a backup, an empty write map, a reconnect.
    d.form().pbWrite->click();
    ASSERT_EQ(protocol.machineWrites.size(), 1);
    EXPECT_TRUE(protocol.machineWrites.last().isEmpty());
    EXPECT_EQ(status(), kWritten);
    // The reconnect closes the link before it opens it again, and the list keeps that order.
    EXPECT_EQ(link.calls, QStringList({"Shutdown", "Open"}));

    // kBufferPart is packed into kMask, so editing it has to bring kMask along. kSteps stands
    // alone and goes out by itself.
    qobject_cast<QCheckBox *>(tree().editorOf(item(kBufferPart)))->setChecked(true);
    qobject_cast<QDoubleSpinBox *>(tree().editorOf(item(kSteps)))->setValue(81.5);
    // The next write makes a second backup, and the hook's expectation of exactly one file would
    // fail.
    protocol.onOperation = nullptr;
    d.form().pbWrite->click();
    ASSERT_EQ(protocol.machineWrites.size(), 2);
    const MachineSettingValues sent = protocol.machineWrites.last();
    // QMap returns its keys in ascending order, so the list does not follow the order of the
    // edits. kMask was not edited and is there because of its part; kIdle, untouched and
    // unrelated, is absent.
    EXPECT_EQ(sent.keys(), QList<int32_t>({kMask, kSteps, kBufferPart}));
    EXPECT_EQ(sent.value(kMask), 1);
    EXPECT_EQ(sent.value(kBufferPart), true);
    EXPECT_DOUBLE_EQ(sent.value(kSteps).toDouble(), 81.5);
    // After a successful write the sent values count as those of the controller, so no edit is
    // left and OK has nothing to ask.
    EXPECT_FALSE(d.anyChanged());
    EXPECT_EQ(d.controllerSettingValues(), d.currentValues());
}

TEST_F(MachineSettingsTest, OkAsksOnlyWithEditsAndCancelIsSilent)
{
    struct Case { const char *name; bool edit; bool writeFirst; bool ok; bool asks; };
    // Asking needs both an edit that is still unwritten and OK. In the third row the write has
    // already cleared the edit, so the same OK closes without a question.
    const Case cases[] = {
        {"OK with edits asks", true, false, true, true},
        {"Cancel with edits is silent", true, false, false, false},
        {"OK after a successful write closes at once", true, true, true, false},
        {"OK without edits closes at once", false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        // The scripted answer is No, which closes the window without a write. The first row
        // therefore still ends as Accepted.
        boxes.yesNoAnswers = {false};
        MachineSettings &d = open();
        if (c.edit)
            qobject_cast<QSpinBox *>(tree().editorOf(item(kIdle)))->setValue(30);
        if (c.writeFirst)
            d.form().pbWrite->click();
        // The window has to be visible first, or the check that it closed would hold without
        // accept() or reject() doing anything.
        d.show();
        if (c.ok)
            d.accept();
        else
            d.reject();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
        ASSERT_EQ(boxes.shown.size(), c.asks ? 1 : 0);
        if (c.asks) {
            EXPECT_EQ(boxes.shown.first().title, "Settings have changed");
            EXPECT_EQ(boxes.shown.first().icon, "warning");
            // No is preselected, so pressing Enter by habit does not send the edits to the
            // machine.
            EXPECT_EQ(boxes.shown.first().defaultButton, "No");
        }
    }
    // The window is kept where it was closed.
    EXPECT_GT(appGlobals.prefs->MachineSettingsSizeX, 0.0f);
}

TEST_F(MachineSettingsTest, TheVendorRootAsksOnceAndYesUnlocksItForLaterWindows)
{
    boxes.yesNoAnswers = {false};
    open();
    // Expanding the root raises the question. With No the root is collapsed again and the lock
    // stays, so the next attempt asks once more.
    tree().expandItem(item(-2));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, "Safety warning");
    EXPECT_TRUE(boxes.shown.first().text.startsWith("Editing vendor settings is potentially dangerous"));
    EXPECT_TRUE(boxes.shown.first().text.contains("safety rating.By choosing to continue"));
    EXPECT_FALSE(item(-2)->isExpanded());
    EXPECT_TRUE(MachineSettings::vendorSettingsLocked);

    boxes.yesNoAnswers = {true};
    tree().expandItem(item(-2));
    EXPECT_TRUE(item(-2)->isExpanded());
    // The lock is a static member, so a Yes applies to the whole program run and not just to this
    // window.
    EXPECT_FALSE(MachineSettings::vendorSettingsLocked);

    // A second window opens the root unasked, and the vendor's packed value goes out with its
    // register.
    boxes.shown.clear();
    // From here on tree() and item() address the new window, whose root is already open because
    // the lock is gone.
    MachineSettings &second = open();
    EXPECT_TRUE(item(-2)->isExpanded());
    EXPECT_TRUE(boxes.shown.isEmpty());
    qobject_cast<QSpinBox *>(tree().editorOf(item(kVendorSpeed)))->setValue(9);
    second.form().pbWrite->click();
    ASSERT_FALSE(protocol.machineWrites.isEmpty());
    // Compares the whole map: the edited kVendorSpeed is 9, and kRegister, which holds it, goes
    // along with its value 7 although nobody edited it.
    EXPECT_EQ(protocol.machineWrites.last(), MachineSettingValues({{kRegister, 7}, {kVendorSpeed, 9}}));
}

TEST_F(MachineSettingsTest, NoWriteOrReconnectUnderARunningJob)
{
    MachineSettings &d = open();
    qobject_cast<QSpinBox *>(tree().editorOf(item(kIdle)))->setValue(30);
    // Set after the edit, so the window opened and read its values while the driver was still
    // idle.
    protocol.answers["IsBusy"] = true;
    d.form().pbWrite->click();
    EXPECT_EQ(status(), kWriteFailed);

    // The close question's write is refused the same way and the window stays.
    boxes.yesNoAnswers = {true};
    // With Yes, accept() tries to write first and closes only if that works. It needs a visible
    // window to show that it stayed open.
    d.show();
    d.accept();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(protocol.machineWrites.isEmpty());
    EXPECT_TRUE(link.calls.isEmpty());
    // The busy check comes before the backup, so a refused write leaves no file behind. When the
    // driver itself fails the write, the backup has already been made and stays.
    EXPECT_TRUE(kfsetFiles(machineSettingsBackupFolder(device.GUID)).isEmpty());
    EXPECT_TRUE(d.anyChanged());
}

TEST_F(MachineSettingsTest, AFailedWriteFromOkKeepsTheWindowWithItsEdits)
{
    MachineSettings &d = open();
    qobject_cast<QSpinBox *>(tree().editorOf(item(kIdle)))->setValue(30);
    // The driver takes the call and reports failure, which is a later stage than the refusal under
    // a running job.
    protocol.results["WriteMachineSettings"] = false;
    boxes.yesNoAnswers = {true};
    d.show();
    d.accept();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(status(), kWriteFailed);
    EXPECT_EQ(d.currentValues().value(kIdle), 30);
    // The controller's value stays at 25 while the edit is still 30. Taking over the sent values
    // before the result is known would lose the edit as a pending change.
    EXPECT_EQ(d.controllerSettingValues().value(kIdle), 25);
    EXPECT_TRUE(d.anyChanged());
    EXPECT_TRUE(link.calls.isEmpty());
    // The backup written first stays.
    EXPECT_EQ(kfsetFiles(machineSettingsBackupFolder(device.GUID)).size(), 1);
    // The failed accept() left the window open, and Cancel closes it without asking about the
    // edit.
    d.reject();
}

TEST_F(MachineSettingsTest, ABackupThatCannotBeWrittenAsksBeforeTheWrite)
{
    // The device's backup folder cannot be made: a file stands where it would go.
    const QString folder = backupSubfolder(QStringLiteral("machine_settings"));
    // The folder has to go first, since a file cannot be created where a directory of the same
    // name stands.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    // Opening for writing creates the empty file. No folder can be made below a file, so the
    // backup fails without any change to permissions.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    MachineSettings &d = open();
    qobject_cast<QSpinBox *>(tree().editorOf(item(kIdle)))->setValue(30);
    boxes.yesNoAnswers = {false};
    d.form().pbWrite->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().text,
              "The backup of the controller settings could not be written. Write to the controller anyway?");
    EXPECT_EQ(boxes.shown.first().defaultButton, "No");
    EXPECT_TRUE(protocol.machineWrites.isEmpty());

    // The same edit is still pending after the No, so a second click asks again and this time goes
    // on to the driver.
    boxes.yesNoAnswers = {true};
    d.form().pbWrite->click();
    EXPECT_EQ(protocol.machineWrites.size(), 1);
    EXPECT_EQ(status(), kWritten);
    // Clears the path so that it can be a folder again.
    QFile::remove(folder);
}

TEST_F(MachineSettingsTest, WithoutADeviceTheWriteGoesOnWithoutABackup)
{
    // Without a device there is no GUID to name a backup folder after. That is not treated as a
    // failed backup, so the write goes ahead and no question appears.
    appGlobals.device = nullptr;
    MachineSettings &d = open();
    d.form().pbWrite->click();
    EXPECT_EQ(protocol.machineWrites.size(), 1);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(MachineSettingsTest, ReadFailuresSayWhyAndLeaveTheTreeEmpty)
{
    struct Case { const char *name; bool readOk; bool emptyValues; const char *status; };
    // The row that empties the fake's table comes last, because the table is not filled again
    // within this test.
    const Case cases[] = {
        {"refused read", false, false, "Communication with controller failed"},
        {"nothing returned", true, true, "No controller settings returned"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        protocol.results["ReadMachineSettings"] = c.readOk;
        if (c.emptyValues)
            protocol.machineSettings.values.clear();
        MachineSettings &d = open();
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(tree().topLevelItemCount(), 0);
        // With no values read there is nothing to save and no row a file could be applied to.
        EXPECT_FALSE(d.form().pbSave->isEnabled());
        EXPECT_FALSE(d.form().pbLoad->isEnabled());
    }
}

TEST_F(MachineSettingsTest, TheFirstShowRestoresTheStoredPlaceOnlyOnAScreen)
{
    struct Case { const char *name; QPoint stored; bool restored; };
    const Case cases[] = {
        {"on the screen", {20, 30}, true},
        {"on no screen", {-20000, -20000}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All four numbers are set for each row, as closing the window stores its place and would
        // otherwise carry over from the row before.
        appGlobals.prefs->MachineSettingsPosX = float(c.stored.x());
        appGlobals.prefs->MachineSettingsPosY = float(c.stored.y());
        appGlobals.prefs->MachineSettingsSizeX = 520.0f;
        appGlobals.prefs->MachineSettingsSizeY = 640.0f;
        MachineSettings &d = open();
        d.show();
        // One comparison covers both outcomes: the stored size must be taken on a screen and must
        // not be taken for -20000, -20000. An unusable position thus discards the stored size as
        // well.
        EXPECT_EQ(d.size() == QSize(520, 640), c.restored);
        if (c.restored) {
            EXPECT_EQ(d.pos(), c.stored);
        }
        // Calibration is offered only by a driver that supports it.
        EXPECT_FALSE(d.form().pbCalibrate->isVisible());
        EXPECT_FALSE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
        d.reject();
    }
}

TEST_F(MachineSettingsTest, AGuidThatIsNoFolderNameGetsNoBackupOutsideTheBackups)
{
    // This is the path the GUID below would lead to if it were simply appended to the backup
    // folder: two levels up and out of it.
    const QString outside = backupSubfolder(QStringLiteral("machine_settings")) + QStringLiteral("/../../escaped");
    device.GUID = QStringLiteral("../../escaped");
    MachineSettings &d = open();
    boxes.yesNoAnswers = {false};
    d.form().pbWrite->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.first().text.startsWith("The backup of the controller settings could not be written."));
    // cleanPath() resolves the ".." parts in the text itself, so the check also works when the
    // folders in between do not exist.
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(outside)));
    EXPECT_TRUE(protocol.machineWrites.isEmpty());
}

TEST_F(MachineSettingsTest, ADriverReleasedWhileTheWindowIsOpenIsNeverCalled)
{
    // The window may release the driver inside any event loop the settings window runs: the
    // backup question here, a reconnect's size question in the real program.
    auto released = std::make_unique<FakeProtocol>();
    released->machineSettings = fakeSettingsTable();
    // The window is built by hand instead of with open(), because the test has to own the driver
    // in order to destroy it midway.
    dialog = std::make_unique<MachineSettings>();
    dialog->setProtocol(released.get());
    // Lets pending events run so that the tree is filled before the next lines look up kIdle in
    // it.
    QCoreApplication::processEvents();
    MachineSettings &d = *dialog;
    qobject_cast<QSpinBox *>(tree().editorOf(item(fakesettings::kIdle)))->setValue(30);

    const QString folder = backupSubfolder(QStringLiteral("machine_settings"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    boxes.yesNoAnswers = {true};
    // The hook destroys the driver while the question is on the screen, and the scripted answer is
    // then Yes. The window must look at its driver again after the box returns instead of using
    // the pointer it had before.
    boxes.onWarning = [&] { released.reset(); };
    d.form().pbWrite->click();
    // Proves that the hook really ran. Otherwise the empty link.calls could come from a question
    // that was never shown.
    EXPECT_FALSE(released);
    EXPECT_TRUE(link.calls.isEmpty()) << "no reconnect for a write that never went out";

    // Every later button finds no driver and calls nothing.
    boxes.onWarning = nullptr;
    // With a leftover pointer to the destroyed driver these clicks would use freed memory. Each
    // button has its own way to the driver, so all three are tried.
    d.form().pbRead->click();
    d.form().pbWrite->click();
    d.form().pbCalibrate->click();
    EXPECT_TRUE(link.calls.isEmpty());
    QFile::remove(folder);
}
