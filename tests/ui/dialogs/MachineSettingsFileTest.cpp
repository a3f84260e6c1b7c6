// The machine settings window's settings files: what a file holds, loading one as edits,
// broken files, refused saves and the backups of a device.
#include "support/FileBytes.h"
#include "support/FullTmpfs.h"
#include "support/LogCapture.h"
#include "support/MachineSettingsBed.h"

#include "core/SettingsFolder.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/BackupBrowser.h"
#include "ui/prefs/Ui_BackupBrowser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>

#include <sys/stat.h>

using namespace testsupport;
using namespace testsupport::fakesettings;

namespace {

// A file that is missing or cannot be opened gives the same empty array as an empty one, so a
// comparison with known non-empty bytes also proves that the file is there.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives bare file names in name order, so callers put the folder in front before they open one. A
// folder that does not exist gives an empty list, not an error.
QStringList kfsetFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.kfset")}, QDir::Files, QDir::Name);
}

} // namespace

// GoogleTest builds a new fixture for each test, so dir starts empty and its files go with it.
// Within one test the same name means the same path, which the table tests have to clear
// themselves.
class MachineSettingsFileTest : public MachineSettingsBed
{
protected:
    // Builds the path and creates nothing, so a test can also name a file that is yet to be
    // written.
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
};

TEST_F(MachineSettingsFileTest, AFileHoldsTheNameAndOneElementPerValueTypeAndNeverText)
{
    MachineSettings &d = open();
    ASSERT_TRUE(d.writeSettingsFile(file("a.kfset"), true, false));
    // The file is parsed with Qt's own reader here, so these checks are about ids and values and
    // do not depend on the layout of the text.
    const QJsonObject root = QJsonDocument::fromJson(fileBytes(file("a.kfset"))).object();
    EXPECT_EQ(root.value("Name").toString(), "Fake");
    QMap<QString, QJsonValue> byId;
    // Keying the elements by id makes the checks below independent of their order in the array.
    for (const QJsonValue &v : root.value("Settings").toArray())
        byId.insert(v.toObject().value("ID").toString(), v.toObject().value("Value"));
    EXPECT_EQ(QSet<QString>(byId.keyBegin(), byId.keyEnd()),
              QSet<QString>({"0x1", "0x30002", "0x5", "0x64", "0xa0000", "0xa0001", "0xb", "0x14"}));
    EXPECT_EQ(byId.size(), 8); // every reported row but the read-only text
    EXPECT_FALSE(byId.contains("0x1e"));
    EXPECT_EQ(byId.value("0x64").toDouble(), 80.0);
    EXPECT_EQ(byId.value("0xa0000").toString(), "Machine Position");
    // QMap::value() gives a null QJsonValue for a missing key too. The comparison of the id sets
    // above is what shows that 0x14 is really in the file.
    EXPECT_TRUE(byId.value("0x14").isNull()); // 9 is no entry of its choice
    // Compared as a QJsonValue, because toBool() would also turn a null or a number into false and
    // hide a wrong type.
    EXPECT_EQ(byId.value("0x5"), QJsonValue(false));
    // The preference holds the folder of the saved file, not the path of the file itself.
    EXPECT_EQ(appGlobals.prefs->LastMachineSettingsPath, QFileInfo(file("a.kfset")).absolutePath());
    EXPECT_FALSE(fileBytes(file("a.kfset")).startsWith("{\"")); // indented
}

TEST_F(MachineSettingsFileTest, SavingThenLoadingMarksNothingAndShortIdsAddressTheSameSetting)
{
    MachineSettings &d = open();
    ASSERT_TRUE(d.writeSettingsFile(file("same.kfset"), false, false));
    // The window still holds the values it has just saved, so applying them must leave it without
    // edits. That includes 0x14, which was saved as null.
    d.loadSettingsFile(file("same.kfset"));
    EXPECT_FALSE(d.anyChanged());
    EXPECT_EQ(count("ReadMachineSettings"), 2); // the load reads the controller again

    // The id "b" has no 0x prefix and is still read as hexadecimal, so it means 0xb and reaches
    // kJunction. The Desc texts are arbitrary here: the id picks the row.
    const QByteArray shortIds = R"({"Name":"Fake","Settings":[
        {"ID":"b","Desc":"j","Value":0.02},
        {"ID":"0x1","Desc":"idle","Value":3}]})";
    ASSERT_TRUE(writeBytes(file("short.kfset"), shortIds));
    d.loadSettingsFile(file("short.kfset"));
    EXPECT_DOUBLE_EQ(d.currentValues().value(kJunction).toDouble(), 0.02);
    EXPECT_EQ(d.currentValues().value(kIdle), 3);
    EXPECT_EQ(status(), "Controller settings changed");
    EXPECT_TRUE(protocol.machineWrites.isEmpty()); // a load sends nothing
}

TEST_F(MachineSettingsFileTest, BrokenFilesChangeOnlyWhatTheirRowSays)
{
    // The status is compared by its beginning, so a row can stop before a part that varies, such
    // as the size limit after "it is larger than". A changedId of 0 or more names the one value
    // that may differ afterwards.
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *status;  // empty: the file applies
        const char *logLine; // empty: none expected
        int32_t changedId;   // -1: nothing changes
        QVariant changedTo;
    };
    // Bytes in angle brackets are markers for the loop below, which makes a pipe, a link or a huge
    // file instead of writing them. An unusable element does not stop the load: with the ids "zz"
    // and "0x1", the first is logged and skipped and the second still sets kIdle to 4. A missing
    // Name is reported as an empty one, hence the two spaces in "a  controller". A number with a
    // fraction is refused for an integer row, not rounded.
    const Case cases[] = {
        {"truncated JSON", R"({"Name":"Fake","Settings":[{"ID":"0x1",)", "Settings file could not be read",
         "Machine settings parse error:", -1, {}},
        {"array root", R"([{"ID":"0x1","Value":3}])", "Settings file could not be read", "", -1, {}},
        {"empty file", "", "Settings file could not be read", "", -1, {}},
        {"a pipe", "<fifo>", "Settings file could not be read: it is a pipe, not a file", "", -1, {}},
        {"a link to /dev/zero", "<zero>", "Settings file could not be read: it is a device, not a file", "", -1, {}},
        {"3 GB without content", "<sparse>", "Settings file could not be read: it is larger than", "", -1, {}},
        {"another device type", R"({"Name":"GRBL","Settings":[{"ID":"0x1","Value":3}]})",
         "Settings file belongs to a GRBL controller", "", -1, {}},
        {"no Name", R"({"Settings":[{"ID":"0x1","Value":3}]})", "Settings file belongs to a  controller", "", -1, {}},
        {"no Settings", R"({"Name":"Fake"})", "Controller settings read successfully", "", -1, {}},
        {"unreadable id", R"({"Name":"Fake","Settings":[{"ID":"zz","Desc":"Bad","Value":3},{"ID":"0x1","Value":4}]})",
         "Controller settings changed", "Could not read the id of Bad", kIdle, 4},
        {"3.7 for an integer", R"({"Name":"Fake","Settings":[{"ID":"0x1","Desc":"Idle","Value":3.7}]})",
         "Controller settings read successfully", "Loaded setting for Idle is not numeric, but 3.7", -1, {}},
        {"text for a switch", R"({"Name":"Fake","Settings":[{"ID":"0x5","Desc":"Inv","Value":"yes"}]})",
         "Controller settings read successfully", "Loaded setting for Inv is not bool, but \"yes\"", -1, {}},
        {"a missing choice name", R"({"Name":"Fake","Settings":[{"ID":"0xa0000","Desc":"Rep","Value":"Elsewhere"}]})",
         "Controller settings read successfully", "Loaded setting for Rep : Enum value Elsewhere not found.", -1, {}},
        {"null for a choice", R"({"Name":"Fake","Settings":[{"ID":"0x14","Desc":"Mode","Value":null}]})",
         "Controller settings read successfully", "Loaded setting for Mode is not a string, but null", -1, {}},
        {"an id without a row", R"({"Name":"Fake","Settings":[{"ID":"0x3","Desc":"Reg","Value":1}]})",
         "Controller settings read successfully", "Could not find a property for Reg", -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MachineSettings &d = open();
        // Taken after open(), so it holds what the controller reported and nothing from the row
        // before.
        const MachineSettingValues before = d.currentValues();
        const QString path = file("broken.kfset");
        // The path is shared by all rows, and mkfifo() and QFile::link() both fail when something
        // is already there. Removing a link removes the link and not its target, so the row after
        // /dev/zero does not write into the device.
        QFile::remove(path);
        if (c.bytes == "<fifo>") {
            // Opening a pipe for reading blocks until somebody opens it for writing, and nobody
            // does here. The load has to look at the type of the file before it opens it.
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (c.bytes == "<zero>") {
            // /dev/zero can be opened and delivers bytes without end, so reading up to the end of
            // the file would not return.
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (c.bytes == "<sparse>") {
            QFile sparse(path);
            ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
            // The cast comes before the shift because 3 << 30 is 3221225472, more than a 32-bit
            // int can hold. Growing the file by resize() writes no content, so the row is quick on
            // a file system with sparse files.
            ASSERT_TRUE(sparse.resize(qint64(3) << 30));
        } else {
            ASSERT_TRUE(writeBytes(path, c.bytes));
        }
        // Created after open() and anew for each row, so a message of an earlier row cannot
        // satisfy this one.
        LogCapture log;
        QElapsedTimer clock;
        clock.start();
        d.loadSettingsFile(path);
        // A generous bound for a refusal, but too short for reading gigabytes first.
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_TRUE(status().startsWith(QLatin1String(c.status))) << status().toStdString();
        if (*c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine)) << log.messages().join('\n').toStdString();
        }
        // Comparing the whole map also catches a change to a value the row does not mention. For
        // the "unreadable id" row it is the earlier map with kIdle set to 4; for a row with -1 it
        // is the earlier map itself.
        MachineSettingValues expected = before;
        if (c.changedId >= 0)
            expected.insert(c.changedId, c.changedTo);
        EXPECT_EQ(d.currentValues(), expected);
        EXPECT_EQ(d.anyChanged(), c.changedId >= 0);
    }
}

// Values the rows cannot take are named together in one warning, each cut short, and change
// nothing.
TEST_F(MachineSettingsFileTest, ValuesOfTheWrongTypeAreNamedInOneWarning)
{
    MachineSettings &d = open();
    const MachineSettingValues before = d.currentValues();
    // Far longer than the 500 characters allowed for the whole message below, so the text can pass
    // only if this value is shortened.
    const QString longText(3000, QLatin1Char('x'));
    // Three different reasons for a refusal: 1e308 is a valid JSON number but far outside an
    // integer row, null is no number for kSteps, and the long text is no entry of the choice.
    const QByteArray bytes = QStringLiteral(R"({"Name":"Fake","Settings":[
        {"ID":"0x1","Desc":"Idle","Value":1e308},
        {"ID":"0x64","Desc":"Steps","Value":null},
        {"ID":"0x14","Desc":"Mode","Value":"%1"}]})").arg(longText).toUtf8();
    ASSERT_TRUE(writeBytes(file("typed.kfset"), bytes));
    // Drops any box shown while the window opened, so the count below belongs to the load alone.
    boxes.shown.clear();
    d.loadSettingsFile(file("typed.kfset"));
    EXPECT_EQ(d.currentValues(), before);
    EXPECT_FALSE(d.anyChanged());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, "Settings not all loaded");
    const QString text = boxes.shown[0].text;
    // The count at the front covers all three refused values, and the path is the one passed to
    // the load.
    EXPECT_TRUE(text.startsWith(QStringLiteral("3 value(s) of '%1' were not used: ").arg(file("typed.kfset"))))
        << text.toStdString();
    // The opening bracket after the name shows that the Desc of the element is followed by a
    // detail of its own.
    for (const char *named : {"Idle (", "Steps (", "Mode ("})
        EXPECT_TRUE(text.contains(QLatin1String(named))) << named;
    EXPECT_LT(text.size(), 500) << "a long text is shown cut short";
}

TEST_F(MachineSettingsFileTest, ARefusedSaveKeepsTheEarlierFileAndSaysSo)
{
    const QByteArray earlier = "{\n    \"Name\": \"Fake\",\n    \"Settings\": []\n}\n";
    // The two refusals differ: on a read-only file system no file can be created or changed, while
    // on a full one an existing file could still be truncated before the new bytes fail to fit.
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "full disk");
        FullTmpfs disk(dir.filePath(readOnly ? "ro" : "full"));
        // The mount may not be possible where the test runs. The loop then prints the reason and
        // goes on with the next kind, and the test does not fail for it.
        if (!disk.mounted) {
            std::cout << "[  SKIPPED ] " << disk.why << std::endl;
            continue;
        }
        const QString path = disk.path + QStringLiteral("/kept.kfset");
        // Has to come before the remount or the fill, since afterwards this write would be refused
        // as well.
        ASSERT_TRUE(writeBytes(path, earlier));
        if (readOnly)
            ASSERT_TRUE(disk.remountReadOnly());
        else
            disk.fill();
        MachineSettings &d = open();
        boxes.shown.clear();
        // The scripted file dialog answers with the path of the existing file, so the save button
        // aims at replacing it.
        boxes.fileAnswers = {{path}};
        d.form().pbSave->click();
        // A save that opened the old file for writing directly would already have emptied it by
        // the time the error shows.
        EXPECT_EQ(fileBytes(path), earlier);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first().icon, "critical");
        EXPECT_TRUE(boxes.shown.first().text.contains(path));
        // The last line of the message is the system's own text for the error, so the user can
        // tell the two causes apart.
        EXPECT_TRUE(boxes.shown.first().text.endsWith(readOnly ? "\nRead-only file system" : "\nNo space left on device"))
            << boxes.shown.first().text.toStdString();
        // Destroys the window while the file system is still mounted, because disk goes out of
        // scope at the end of this round.
        dialog.reset();
    }
}

TEST_F(MachineSettingsFileTest, BackupsArePrunedTo50AndASecondInTheSameSecondKeepsTheFirst)
{
    const QString folder = machineSettingsBackupFolder(device.GUID);
    struct Case { int present; int removed; };
    // The new backup counts towards the limit of 50: 50 present and one new make 51, so one goes;
    // 52 and one make 53, so three go.
    const Case cases[] = {{50, 1}, {52, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.present);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The offset of 1000 keeps four digits in the place of month and day, so i = 0 gives
        // 20201000_000000.kfset. These need not be real dates; they have to sort by age and before
        // a backup made now.
        for (int i = 0; i < c.present; ++i)
            ASSERT_TRUE(writeBytes(QStringLiteral("%1/2020%2_000000.kfset").arg(folder).arg(i + 1000, 4, 10, QLatin1Char('0')), "{}"));
        MachineSettings &d = open();
        ASSERT_EQ(d.writeBackup(), MachineSettings::BackupResult::Written);
        const QStringList names = kfsetFiles(folder);
        EXPECT_EQ(names.size(), 50);
        // With 52 present, the names with 1000, 1001 and 1002 must be gone and the one with 1003
        // must remain, which the check after this loop covers. Together they show that pruning
        // starts at the oldest and stops in time.
        for (int i = 0; i < c.removed; ++i)
            EXPECT_FALSE(names.contains(QStringLiteral("2020%1_000000.kfset").arg(i + 1000, 4, 10, QLatin1Char('0'))));
        EXPECT_TRUE(names.contains(QStringLiteral("2020%1_000000.kfset").arg(c.removed + 1000, 4, 10, QLatin1Char('0'))));
    }

    // Two in a row: the first (the state before any change) stays as it was.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    MachineSettings &d = open();
    ASSERT_EQ(d.writeBackup(), MachineSettings::BackupResult::Written);
    // The folder was emptied just before, so the first name is that of the backup made a moment
    // ago.
    const QString first = folder + QLatin1Char('/') + kfsetFiles(folder).first();
    const QByteArray firstBytes = fileBytes(first);
    qobject_cast<QSpinBox *>(tree().editorOf(item(kIdle)))->setValue(30);
    d.form().pbWrite->click(); // a second backup, now of the written values' predecessors
    d.form().pbWrite->click();
    EXPECT_EQ(fileBytes(first), firstBytes);
    // One direct backup and one for each click on Write. Two backups sharing a name would leave
    // fewer files.
    EXPECT_GE(kfsetFiles(folder).size(), 3);
}

TEST_F(MachineSettingsFileTest, BackupsOfOneSecondArePrunedInTheOrderTheyWereMade)
{
    // "-" sorts before ".", and "-10" before "-2": by name the newest of a second would go first.
    const QString folder = machineSettingsBackupFolder(device.GUID);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // Listed in the order they were made: the plain name first, then the suffixes 2 and 10
    // compared as numbers.
    const QStringList oldest = {"20200101_000000.kfset", "20200101_000000-2.kfset", "20200101_000000-10.kfset"};
    for (const QString &name : oldest)
        ASSERT_TRUE(writeBytes(folder + QLatin1Char('/') + name, "{}"));
    // 47 later files and the three above make exactly 50, so each backup made below pushes out one
    // file.
    for (int i = 0; i < 47; ++i)
        ASSERT_TRUE(writeBytes(QStringLiteral("%1/2021%2_000000.kfset").arg(folder).arg(i + 1000, 4, 10, QLatin1Char('0')), "{}"));

    MachineSettings &d = open();
    // The first call removes the plain name and the second one removes "-2". Pruning by plain name
    // order would have taken "-10" and then "-2".
    ASSERT_EQ(d.writeBackup(), MachineSettings::BackupResult::Written);
    ASSERT_EQ(d.writeBackup(), MachineSettings::BackupResult::Written);
    const QStringList names = kfsetFiles(folder);
    EXPECT_EQ(names.size(), 50);
    EXPECT_FALSE(names.contains(oldest.at(0)));
    EXPECT_FALSE(names.contains(oldest.at(1)));
    EXPECT_TRUE(names.contains(oldest.at(2)));
}

TEST_F(MachineSettingsFileTest, LoadFromBackupThroughTheBackupsBrowserAndFromAFileDialog)
{
    MachineSettings &d = open();
    const QString folder = machineSettingsBackupFolder(device.GUID);
    const QByteArray backup = R"({"Name":"Fake","Settings":[{"ID":"0x1","Desc":"Idle","Value":12}]})";
    ASSERT_TRUE(writeBytes(folder + "/20240131_235959.kfset", backup));

    // The real browser: select the one backup and press Load.
    QTimer::singleShot(0, [] {
        // The click below blocks inside the browser, so this has to be queued beforehand and runs
        // from the browser's own event loop. The settings window is a top-level widget as well,
        // which is why the type is checked.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *browser = qobject_cast<BackupBrowser *>(w); browser && browser->isVisible()) {
                browser->form().lstBackups->setCurrentRow(browser->form().lstBackups->count() - 1);
                browser->accept();
            }
        }
    });
    d.form().pbLoadBackup->click();
    EXPECT_EQ(d.currentValues().value(kIdle), 12);

    // A pipe and a device among the backups: the browser opens at once and lists the backup,
    // and what it says of any file it lists that is no regular file names why.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/20240201_000000.kfset").constData(), 0600), 0);
    // The link's name sorts after the regular backup, as the pipe's does, so being the last row no
    // longer identifies the backup. The second run therefore finds it by its text.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + "/20240202_000000.kfset"));
    QStringList rows;
    QStringList details;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *browser = qobject_cast<BackupBrowser *>(w); browser && browser->isVisible()) {
                QListWidget *list = browser->form().lstBackups;
                int good = -1;
                // Selecting a row fills the details text, and that is the moment at which a pipe
                // or a device would be read. Going through all rows tries each file the browser
                // lists.
                for (int r = 0; r < list->count(); ++r) {
                    list->setCurrentRow(r);
                    rows << list->item(r)->text();
                    details << browser->form().txtBackupDetails->toPlainText();
                    if (details.last().contains(QLatin1String("Idle")))
                        good = r;
                }
                // If no row showed "Idle", good is still -1 and nothing is selected, so the value
                // check after the click fails.
                list->setCurrentRow(good);
                browser->accept();
            }
        }
    });
    QElapsedTimer clock;
    clock.start();
    // The value is now 13, because 12 is already in the window from the first load and would not
    // show whether the second one did anything.
    ASSERT_TRUE(writeBytes(folder + "/20240131_235959.kfset",
                           R"({"Name":"Fake","Settings":[{"ID":"0x1","Desc":"Idle","Value":13}]})"));
    d.form().pbLoadBackup->click();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(d.currentValues().value(kIdle), 13);
    // Without this the loop over details would pass on an empty list, for instance if the browser
    // had never appeared.
    EXPECT_FALSE(rows.isEmpty());
    for (const QString &text : std::as_const(details))
        EXPECT_TRUE(text.contains(QLatin1String("Idle")) || text.contains(QLatin1String("Not read: it is a")))
            << text.toStdString();

    ASSERT_TRUE(writeBytes(file("picked.kfset"), R"({"Name":"Fake","Settings":[{"ID":"0x1","Desc":"Idle","Value":14}]})"));
    // Sets the answer of the scripted file dialog. The value 14 again differs from the one loaded
    // before, so the check proves this path on its own.
    boxes.fileAnswers = {{file("picked.kfset")}};
    d.form().pbLoad->click();
    EXPECT_EQ(d.currentValues().value(kIdle), 14);
    // Stops the test here if no dialog was asked for, since last() must not be called on an empty
    // list.
    ASSERT_FALSE(boxes.fileRequests.isEmpty());
    EXPECT_EQ(boxes.fileRequests.last().caption, "Load Machine Settings");
    EXPECT_EQ(boxes.fileRequests.last().filter, "Machine Settings (*.kfset)");
}
