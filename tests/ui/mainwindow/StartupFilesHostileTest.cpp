// Every file the program reads by itself while it starts, put in the way as a pipe with no
// writer, a link to /dev/zero and a 3 GB file of nothing: the program as it starts (the
// start-up driver with the program's own window, offscreen, each row on a scratch home and
// settings folder of its own) shows its window and a box naming the file and the reason within
// 5 s. One child a row, a few at a time, each under a time limit.
#include "support/AcceptedAgreement.h"
#include "support/HostileFiles.h"
#include "support/StartupRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

using testsupport::StartupScratch;

namespace {

constexpr qint64 kWindowAndBoxMs = 5000;
// Long enough for a sanitizer build on a loaded machine; a start that waits on the file never
// ends by itself.
constexpr int kChildRunMs = 40000;
constexpr int kChildrenAtOnce = 3;
constexpr char kSettingsNotRead[] = "Settings Not Read";
constexpr char kLibraryLoadFailed[] = "Library load failed";

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString libraryPath(const StartupScratch &s)
{
    return s.workFolder() + QStringLiteral("/library.clb");
}

QString themeFilePath(const StartupScratch &s)
{
    return s.workFolder() + QStringLiteral("/mine.kftheme");
}

QString artLibraryPath(const StartupScratch &s)
{
    return s.workFolder() + QStringLiteral("/graphics.kfart");
}

// A settings folder of an earlier start: one GRBL device, the agreement accepted.
bool writeEarlierStart(const StartupScratch &s, bool withLibrary, bool withTheme, bool withArt)
{
    QJsonObject device{{"Name", "GRBL"}, {"Type", "Serial"}, {"DisplayName", "Own"}};
    QJsonObject prefs{{"units", 0}};
    if (withLibrary) {
        device.insert("LastDevLibraryPath", libraryPath(s));
        prefs.insert("LastLibraryPath", libraryPath(s));
        prefs.insert("MaterialLibraries", QJsonArray{libraryPath(s)});
    }
    if (withArt)
        prefs.insert("ArtLibraries", QJsonArray{artLibraryPath(s)});
    prefs.insert("DeviceList", QJsonArray{device});
    return writeBytes(s.settingsFolder() + QStringLiteral("/prefs.ini"), QJsonDocument(prefs).toJson())
           && testsupport::writeAcceptedAgreement(s.settingsFolder())
           && (!withTheme
               || writeBytes(s.settingsFolder() + QStringLiteral("/themes/theme.ini"), themeFilePath(s).toUtf8()));
}

struct StartupFile
{
    const char *name;
    std::function<QString(const StartupScratch &)> path;
    const char *boxTitle;
    bool library = false; // the earlier start names the library file
    bool theme = false;   // the earlier start chose the theme file
    bool art = false;     // the earlier start had the art library open
};

const StartupFile kFiles[] = {
    {"prefs.ini", [](const StartupScratch &s) { return s.settingsFolder() + "/prefs.ini"; }, kSettingsNotRead},
    {"defaultprefs.ini", [](const StartupScratch &s) { return s.settingsFolder() + "/defaultprefs.ini"; },
     kSettingsNotRead},
    {"startup.json", [](const StartupScratch &s) { return s.startupSettingsFile(); }, kSettingsNotRead},
    {"palette.json", [](const StartupScratch &s) { return s.settingsFolder() + "/palette.json"; }, kSettingsNotRead},
    {"docs.json", [](const StartupScratch &s) { return s.settingsFolder() + "/docs.json"; }, kSettingsNotRead},
    {"hotkeys.json", [](const StartupScratch &s) { return s.settingsFolder() + "/hotkeys.json"; }, kSettingsNotRead},
    {"env.json", [](const StartupScratch &s) { return s.envFile(); }, kSettingsNotRead},
    {"AcceptedEULA.txt", [](const StartupScratch &s) { return s.settingsFolder() + "/AcceptedEULA.txt"; },
     kSettingsNotRead},
    {"restore.kf", [](const StartupScratch &s) { return s.settingsFolder() + "/restore.kf"; }, kSettingsNotRead},
    {"profiles.json", [](const StartupScratch &s) { return s.root() + "/config/Kerfora/profiles.json"; },
     kSettingsNotRead},
    {"themes/theme.ini", [](const StartupScratch &s) { return s.settingsFolder() + "/themes/theme.ini"; },
     kSettingsNotRead},
    {"the chosen theme", themeFilePath, kSettingsNotRead, false, true},
    {"the device's material library", libraryPath, kLibraryLoadFailed, true},
    {"an art library", artLibraryPath, kSettingsNotRead, false, false, true},
};

struct Kind
{
    const char *name;
    const char *reason; // what the box must say of the file
};

const Kind kKinds[] = {
    {"pipe", "it is a pipe, not a file"},
    {"/dev/zero", "it is a device, not a file"},
    {"3 GB sparse", "larger than"},
};

bool makeHostile(const Kind &kind, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    return testsupport::makeHostileFile(QLatin1String(kind.name), path);
}

// One modal window the start showed, as the driver reported it.
struct Modal
{
    qint64 ms = -1;
    QString title;
    QString text;
    bool windowVisible = false;
};

QList<Modal> modalsOf(const QByteArray &out)
{
    QList<Modal> modals;
    for (const QByteArray &line : out.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (!line.startsWith('@') || eq < 0)
            continue;
        const QByteArray key = line.mid(1, eq - 1);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (key == "modal-ms") {
            modals.append(Modal());
            modals.last().ms = value.toLongLong();
        }
        else if (modals.isEmpty())
            continue;
        else if (key == "modal-title")
            modals.last().title = value;
        else if (key == "modal-text")
            modals.last().text = value;
        else if (key == "window-visible")
            modals.last().windowVisible = value == QLatin1String("1");
    }
    return modals;
}

struct Row
{
    const StartupFile *file;
    const Kind *kind;
    std::unique_ptr<StartupScratch> scratch;
    QString path;
    std::unique_ptr<QProcess> process;
};

void startRow(Row &row)
{
    row.scratch = std::make_unique<StartupScratch>();
    ASSERT_TRUE(row.scratch->isValid());
    ASSERT_TRUE(writeEarlierStart(*row.scratch, row.file->library, row.file->theme, row.file->art));
    row.path = row.file->path(*row.scratch);
    ASSERT_TRUE(makeHostile(*row.kind, row.path)) << row.path.toStdString();
    row.process = std::make_unique<QProcess>();
    row.process->setProcessEnvironment(row.scratch->environment(
        {{"KF_DRIVER_PROGRAM_WINDOW", "1"}, {"KF_DRIVER_END_AT_BOX", QLatin1String(row.file->boxTitle)}}));
    row.process->setWorkingDirectory(row.scratch->workFolder());
    // Only the driver's findings come back through the pipe: the window's log goes to a file.
    row.process->setStandardErrorFile(row.scratch->root() + QStringLiteral("/stderr.txt"));
    row.process->start(QStringLiteral(KF_STARTUP_DRIVER), QStringList());
}

void checkRow(Row &row)
{
    SCOPED_TRACE(std::string(row.file->name) + " / " + row.kind->name);
    ASSERT_TRUE(row.process);
    const bool finished = row.process->waitForFinished(kChildRunMs);
    if (!finished) {
        row.process->kill();
        row.process->waitForFinished();
    }
    const QByteArray out = row.process->readAllStandardOutput();
    ASSERT_TRUE(finished) << "the start did not end: " << out.toStdString();
    const QList<Modal> modals = modalsOf(out);
    const auto box = std::find_if(modals.cbegin(), modals.cend(),
                                  [&](const Modal &m) { return m.title == QLatin1String(row.file->boxTitle); });
    ASSERT_NE(box, modals.cend()) << out.toStdString();
    std::cout << row.file->name << " / " << row.kind->name << ": " << box->ms << " ms: " << box->text.toStdString()
              << std::endl;
    EXPECT_TRUE(box->windowVisible);
    EXPECT_LT(box->ms, kWindowAndBoxMs);
    EXPECT_TRUE(box->text.contains(QDir::toNativeSeparators(row.path))) << box->text.toStdString();
    EXPECT_TRUE(box->text.contains(QLatin1String(row.kind->reason))) << box->text.toStdString();
    row.process.reset();
    row.scratch.reset();
}

} // namespace

TEST(StartupFilesHostile, EachFileInTheWayGivesTheWindowAndABoxNamingIt)
{
    std::vector<Row> rows;
    for (const StartupFile &file : kFiles)
        for (const Kind &kind : kKinds)
            rows.push_back(Row{&file, &kind, nullptr, QString(), nullptr});
    QElapsedTimer clock;
    clock.start();
    for (size_t first = 0; first < rows.size(); first += kChildrenAtOnce) {
        const size_t end = std::min(rows.size(), first + kChildrenAtOnce);
        for (size_t i = first; i < end; ++i)
            startRow(rows[i]);
        for (size_t i = first; i < end; ++i)
            checkRow(rows[i]);
    }
    std::cout << rows.size() << " starts in " << clock.elapsed() << " ms" << std::endl;
}
