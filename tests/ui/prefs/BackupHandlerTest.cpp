// What the backups browser lists and how it sums up one backup: the time-stamp names, the
// preferences summary read without touching the running program, and the machine-settings
// values, with every name from the file shown as text.
#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/prefs/BackupHandler.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

using testsupport::ScratchPrefsFolder;
using testsupport::writeBytes;

// Going from name to time needs no file: the names in the table are parsed as they stand and
// nothing is created on disk.
TEST(BackupHandler, TimestampNamesOnly)
{
    const QDateTime t(QDate(2025, 7, 4), QTime(13, 5, 9));
    struct Case
    {
        const char *name;
        // Built with the same default locale as the result, so the test holds whatever locale the
        // machine uses.
        QString expected;
    };
    // Only the part before the first dot is read as a time, so "20250704_130509.kfprefs.bak"
    // counts. A wrong separator or an impossible month gives an empty text.
    const Case cases[] = {
        {"20250704_130509.kfprefs", QLocale().toString(t, QLocale::ShortFormat)},
        {"20250704_130509.kfprefs.bak", QLocale().toString(t, QLocale::ShortFormat)},
        {"notes.kfprefs", ""},
        {"20251304_130509.kfprefs", ""}, // month 13
        {"20250704-130509.kfprefs", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(backupTimestampText(QFileInfo(c.name)), c.expected);
        // The two functions must agree: a name has a time stamp exactly when its text is not
        // empty.
        EXPECT_EQ(hasBackupTimestamp(QFileInfo(c.name)), !c.expected.isEmpty());
    }
}

TEST(BackupHandler, ListsTheFilterSortedByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Written out of order, so the sorted result cannot come from the order of creation.
    for (const char *name : {"20250102_000000.kfset", "20250101_000000.kfset", "notes.kfset",
                             "20250103_000000.kfprefs"})
        ASSERT_TRUE(writeBytes(dir.filePath(name), "{}"));
    QDir().mkpath(dir.filePath("20250104_000000.kfset")); // a folder is no backup
    const MachineBackupHandler handler = MachineBackupHandler::inFolder(dir.path());
    QStringList names;
    for (const QFileInfo &f : handler.backupFiles())
        names.append(f.fileName());
    // The handler goes by suffix and file type alone, so notes.kfset is in its list although the
    // name holds no time. The browser leaves such names out of its rows.
    EXPECT_EQ(names, QStringList({"20250101_000000.kfset", "20250102_000000.kfset", "notes.kfset"}));
    EXPECT_EQ(handler.title(), "Load Machine Settings Backup");
    EXPECT_EQ(PrefsBackupHandler(dir.path()).title(), "Load Preferences Backup");
}

TEST(BackupHandler, PrefsSummaryEscapesNamesAndLeavesTheProgramAlone)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    AppPrefs saved;
    // The saved file has units 3, the second file 4 and the running program 1, so a summary that
    // loaded settings into the program would show in the last checks.
    saved.setUnits(3);
    testsupport::addNamedDevice(saved, "<b>x</b> & co");
    const QString withDevice = scratch.backupFolder() + "/20250101_000000.kfprefs";
    QDir().mkpath(scratch.backupFolder());
    ASSERT_TRUE(saved.writeFile(withDevice));
    const QString empty = scratch.backupFolder() + "/20250102_000000.kfprefs";
    // Valid preferences with no device in them, for the other branch of the summary.
    ASSERT_TRUE(writeBytes(empty, "{\"units\": 4}"));

    appGlobals.displayUnits.setKind(1);
    // Counted before the first describe() call and compared after both.
    const int layers = int(appGlobals.cutLayers.size());
    const PrefsBackupHandler handler(scratch.backupFolder());
    const QString created = "<b>Backup Created:</b> " + backupTimestampText(QFileInfo(withDevice)) + "\n\n";
    // The tags in the name turn into "&lt;b&gt;" and the "&" into "&amp;", while the markup of the
    // summary itself stays as it is.
    EXPECT_EQ(handler.describe(QFileInfo(withDevice)),
              created + "<h2>Devices:</h2>\n\n<ul>\n<li>&lt;b&gt;x&lt;/b&gt; &amp; co (GRBL)</li>\n</ul>\n");
    EXPECT_EQ(handler.describe(QFileInfo(empty)),
              "<b>Backup Created:</b> " + backupTimestampText(QFileInfo(empty)) +
                  "\n\nNo configured devices found.\n\n");
    EXPECT_EQ(appGlobals.displayUnits.kind, 1);
    EXPECT_EQ(int(appGlobals.cutLayers.size()), layers);
}

TEST(BackupHandler, MachineSummaryTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The creation line comes from the file name alone, so it can be worked out before the file
    // exists and fits every row, including the one with no file.
    const QString created = "<b>Backup Created:</b> " +
                            backupTimestampText(QFileInfo("20250101_000000.kfset")) + "\n\n";
    struct Case
    {
        const char *name;
        const char *content; // null: no such file
        QString expected;    // after the creation line
    };
    // Of the seven settings in the first row five are shown: those without "ID" or "Value" are
    // left out, while one without "Desc" stays with an empty label.
    const Case cases[] = {
        {"values",
         R"({"Name": "Ruida", "Settings": [
              {"ID": "0x1", "Desc": "Step length", "Value": 1.5},
              {"ID": "0x2", "Desc": "Max speed", "Value": 100},
              {"ID": "0x3", "Desc": "Enabled", "Value": true},
              {"ID": "0x4", "Desc": "Mode <fast> & safe", "Value": "a<b"},
              {"ID": "0x5", "Value": -0.25},
              {"Desc": "no id", "Value": 1},
              {"ID": "0x6", "Desc": "no value"}]})",
         "<h2>Settings:</h2>\n\n<ul>\n"
         "<li><b>Step length:</b> 1.50000</li>\n"
         "<li><b>Max speed:</b> 100</li>\n"
         "<li><b>Enabled:</b> true</li>\n"
         "<li><b>Mode &lt;fast&gt; &amp; safe:</b> a&lt;b</li>\n"
         "<li><b>:</b> -0.25000</li>\n"
         "</ul>\n"},
        {"empty file", "", "The file is empty."},
        {"missing file", nullptr, "Not read: No such file or directory"},
        {"parse error", "{\"Settings\": [", "Machine settings parse error:\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("20250101_000000.kfset");
        // All rows use one path. The file of the row before has to go, or the missing-file row
        // would find it.
        QFile::remove(path);
        // An empty string is not null, so the empty-file row does create a file; only the
        // missing-file row goes without.
        if (c.content) {
            ASSERT_TRUE(writeBytes(path, c.content));
        }
        const QString text = MachineBackupHandler::inFolder(dir.path()).describe(QFileInfo(path));
        if (QString(c.name) == "parse error") {
            EXPECT_TRUE(text.startsWith(created + c.expected)) << text.toStdString();
            // The parser's own words are not compared, only that more than two characters follow
            // the heading.
            EXPECT_GT(text.size(), (created + c.expected).size() + 2);
        } else {
            EXPECT_EQ(text, created + c.expected);
        }
    }
}
