// File > Preferences > Import Prefs of the main window, offscreen, with a file that holds no
// preferences: "prefs.ini" stays byte for byte, no backup takes its place, and one box names
// the file and the reason.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

namespace {

constexpr qsizetype kNoiseBytes = 64 * 1024;
// The cast comes before the shift because 3 << 30 (3,221,225,472) does not fit an int.
constexpr qint64 kSparseBytes = qint64(3) << 30;

enum class Make { Noise, JsonList, Pipe, Folder, DevZero, Sparse };

// Creates one kind of unsuitable file at the path and answers false if that fails. The pipe, the
// folder and the link return from the switch; only the regular files reach the code that opens the
// path for writing.
bool make(Make kind, const QString &path)
{
    switch (kind) {
    case Make::Pipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Make::Folder:
        return QDir().mkpath(path);
    case Make::DevZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    default:
        break;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Sets the length without writing data, so on a file system with holes the 3 GB cost almost no
    // disk space.
    if (kind == Make::Sparse)
        return f.resize(kSparseBytes);
    // Valid JSON with a list at its top level. The noise case overwrites these bytes after the
    // resize.
    QByteArray bytes = "[1, 2, 3]";
    if (kind == Make::Noise) {
        bytes.resize(kNoiseBytes);
        // A fixed seed gives the same noise on every run.
        QRandomGenerator generator(310);
        for (char &c : bytes)
            c = char(generator.bounded(256));
    }
    return f.write(bytes) == bytes.size();
}

} // namespace

// Puts each kind of file in front of the real menu action with the overwrite question answered
// yes, so only the import's own checks stand between the file and the preferences.
TEST(MainWindowImportPrefs, AFileThatIsNoPreferencesLeavesPrefsIniByteForByte)
{
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    // A recognisable device shows that the preferences survive both on disk and in memory.
    testsupport::addNamedDevice(scratch.prefs, QStringLiteral("Own"));
    ASSERT_TRUE(savePreferences());
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    MainWindow window;
    auto *import = window.findChild<QAction *>(QStringLiteral("actionImport_Prefs"));
    ASSERT_NE(import, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    struct Case
    {
        const char *name;
        Make kind;
        // Matched as a part of the box's text; the sparse row leaves out the limit itself.
        const char *reason;
    };
    const Case cases[] = {
        {"64 KiB of random bytes", Make::Noise, "it is not a preferences file"},
        {"JSON that is no settings object", Make::JsonList, "it holds no settings"},
        {"a pipe", Make::Pipe, "it is a pipe, not a file"},
        {"a folder", Make::Folder, "it is a folder, not a file"},
        {"a link to /dev/zero", Make::DevZero, "it is a device, not a file"},
        {"a 3 GB sparse file", Make::Sparse, "larger than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The window's own save, as the import makes before it replaces anything.
        ASSERT_TRUE(savePreferences());
        // Read after the save above, so that save cannot pass for a change made by the import.
        const QByteArray before = testsupport::readBytes(scratch.prefsPath());
        ASSERT_TRUE(before.contains("Own"));
        const QString chosen = dir.filePath(QStringLiteral("chosen.kfprefs"));
        // All cases share one path. The first call removes a file, a pipe or the link itself, the
        // second a folder; each has no effect on what the other handles.
        QFile::remove(chosen);
        QDir(chosen).removeRecursively();
        ASSERT_TRUE(make(c.kind, chosen));
        boxes.shown.clear();
        boxes.fileAnswers = {{chosen}};
        boxes.yesNoAnswers = {true}; // "Current preferences will be overwritten. Continue?"

        import->trigger();

        EXPECT_EQ(testsupport::readBytes(scratch.prefsPath()), before);
        EXPECT_FALSE(QFile::exists(scratch.prefsPath() + ".new"));
        EXPECT_FALSE(QFile::exists(scratch.prefsPath() + QLatin1String(kUnreadablePrefsSuffix)));
        ASSERT_NE(appGlobals.prefs, nullptr);
        ASSERT_FALSE(appGlobals.prefs->DeviceList.isEmpty());
        EXPECT_EQ(appGlobals.prefs->DeviceList.first()->DisplayName, QStringLiteral("Own"));
        QStringList critical;
        // Other boxes, such as the overwrite question, may appear, but exactly one may be
        // critical.
        for (const auto &shown : boxes.shown) {
            EXPECT_NE(shown.title, QStringLiteral("Settings Not Read")) << shown.text.toStdString();
            if (shown.icon == QLatin1String("critical"))
                critical << shown.title + QStringLiteral(": ") + shown.text;
        }
        ASSERT_EQ(critical.size(), 1) << critical.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(critical.first().startsWith(QStringLiteral("Import Preferences: ")));
        EXPECT_TRUE(critical.first().contains(chosen)) << critical.first().toStdString();
        EXPECT_TRUE(critical.first().contains(QLatin1String(c.reason))) << critical.first().toStdString();
    }
}
