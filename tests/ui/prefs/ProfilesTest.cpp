// The profile registry and folders on real files in a scratch configuration folder.
#include "ui/prefs/Profiles.h"

#include "core/AppGlobals.h"
#include "core/SettingsFolder.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

using testsupport::ScratchHome;

// Missing parent folders are created first, so a test can name a file inside a profile folder that
// does not exist yet. The QFile closes when it goes out of scope, which flushes the bytes before
// the caller reads them back.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as the text <missing>, so a comparison tells it apart from a
// file that is present but empty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file under folder with its bytes, to show a tree was left exactly as it was.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files are listed as well, so a dot file that was added or removed also changes the
    // snapshot. Folders do not enter the map themselves, just the files below them.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

class ProfilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // A null id gives the default profile's folder, which serves here as the configuration
        // folder. The assertion after it stops the test before anything is written if that folder
        // lies outside the scratch home.
        config = profileFolder(QString());
        ASSERT_TRUE(config.startsWith(home.configHome())) << config.toStdString();
        QDir().mkpath(config);
        // The settings folder is a process-wide global. Its old value is kept here and put back by
        // TearDown, so later tests don't inherit the scratch path.
        savedFolder = appGlobals.settingsFolder;
        appGlobals.settingsFolder = config;
    }
    void TearDown() override { appGlobals.settingsFolder = savedFolder; }

    ScratchHome home;
    QString config;
    QString savedFolder;
};

TEST_F(ProfilesTest, TheRegistryReadsLenientlyAndNeverStoresTheDefaultEntry)
{
    QVariantMap map;
    QString error;
    // No file: true and empty, no defaults.
    EXPECT_TRUE(loadProfileList(map, error));
    EXPECT_TRUE(map.isEmpty());

    // Valid JSON, but an array where an object is needed. The load fails and still fills the map
    // with the default entry and a false show-at-start flag, unlike the missing file, which leaves
    // the map empty.
    writeFile(profilesFilePath(), "[1, 2]");
    EXPECT_FALSE(loadProfileList(map, error));
    EXPECT_EQ(error, "Profile config is malformed");
    EXPECT_TRUE(map.contains(kProfileDefault));
    EXPECT_EQ(map.value(kProfileShowAtStart), QVariant(false));

    writeFile(profilesFilePath(), "{ not json");
    // The message of the previous failure is still in the string and would satisfy the check below
    // if it were not cleared.
    error.clear();
    EXPECT_FALSE(loadProfileList(map, error));
    EXPECT_FALSE(error.isEmpty());

    writeFile(profilesFilePath(),
              R"({"**default**": {"name": "Hand", "icon": "x"}, "**ShowAtStart**": true,
                  "Ab12Cd34": {"name": "Fiber", "icon": "profile_2", "note": "kept"}})");
    ASSERT_TRUE(loadProfileList(map, error)) << error.toStdString();
    EXPECT_EQ(map.value(kProfileDefault).toMap().value("icon"), "profile_logo") << "a hand-written default was used";
    EXPECT_EQ(map.value(kProfileShowAtStart), QVariant(true));

    // An edit keeps the other keys; the default entry disappears from the file.
    QVariantMap entry = map.value("Ab12Cd34").toMap();
    entry.insert("name", "Fiber 2");
    map.insert("Ab12Cd34", entry);
    ASSERT_TRUE(saveProfileList(map, error));
    const QJsonObject stored = QJsonDocument::fromJson(readFile(profilesFilePath())).object();
    EXPECT_FALSE(stored.contains(kProfileDefault));
    EXPECT_EQ(stored.value("Ab12Cd34").toObject().value("note").toString(), "kept");
    EXPECT_EQ(stored.value("Ab12Cd34").toObject().value("name").toString(), "Fiber 2");
    EXPECT_TRUE(readFile(profilesFilePath()).contains("\n    ")) << "not written indented";
}

TEST_F(ProfilesTest, NewIdsAreEightLettersAndDigits)
{
    const QRegularExpression pattern("^[A-Za-z0-9]{8}$");
    QSet<QString> seen;
    // 10,000 draws make about 50 million pairs. Over 2^24, or 16.8 million, values that gives
    // about 3 repeats, so the bound of 9900 distinct ids leaves wide room and fails only when the
    // ids carry far less randomness.
    for (int i = 0; i < 10000; ++i) {
        const QString id = newProfileId();
        ASSERT_TRUE(pattern.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // Eight characters of the Base64 of a UUID's hex text carry about 24 bits, so a few
    // repeats in 10,000 are expected; the ids are not compared with the existing ones.
    EXPECT_GT(seen.size(), 9900);
}

TEST_F(ProfilesTest, IdsFromTheFileCannotReachOutsideTheProfilesFolder)
{
    // Of the two steps up, the first cancels "profiles" and the second the configuration folder
    // itself, so the cleaned path is a folder beside the configuration folder.
    const QString victim = QDir(config).filePath("profiles/../../victim");
    writeFile(QDir::cleanPath(victim) + "/keep.txt", "mine");
    writeFile(config + "/prefs.ini", "[General]\n");
    writeFile(profileFolder("Valid123") + "/prefs.ini", "x");
    writeFile(profilesFilePath(),
              R"({"..": {"name": "a"}, "../victim": {"name": "b"}, "abc/def": {"name": "c"},
                  "": {"name": "d"}, "Valid123": {"name": "ok"}})");
    // The snapshot starts one level above the configuration folder, so it covers the registry, the
    // profile folders and the victim folder together.
    const QString above = QFileInfo(config).absolutePath();
    const QMap<QString, QByteArray> before = snapshot(above);

    QVariantMap map;
    QString error;
    // Loading accepts the malformed ids as entries. The loop below relies on that when it checks
    // that a refused delete leaves the entry in the map.
    ASSERT_TRUE(loadProfileList(map, error));
    for (const char* id : {"..", "../victim", "abc/def", ""}) {
        error.clear();
        EXPECT_FALSE(deleteProfileFolder(id, map, error)) << id;
        EXPECT_EQ(error, "Error while removing profile directory!") << id;
        EXPECT_TRUE(map.contains(id)) << id;
    }
    for (const char* id : {"..", "../victim", "abc/def"}) {
        QString newId;
        error.clear();
        // An id that is not acceptable is reported like a source folder that is missing. The
        // snapshot after the loop shows that no file was copied either.
        EXPECT_FALSE(duplicateProfile(id, map, newId, error)) << id;
        EXPECT_EQ(error, "Source profile directory does not exist!") << id;
        EXPECT_FALSE(ensureProfileFolder(id)) << id;
    }
    EXPECT_EQ(snapshot(above), before) << "a folder outside the profiles was touched";

    // The same call succeeds for a well-formed id, so the refusals above come from the ids. It
    // runs after the snapshot comparison because it changes the tree.
    EXPECT_TRUE(deleteProfileFolder("Valid123", map, error));
    EXPECT_FALSE(QDir(profileFolder("Valid123")).exists());
    EXPECT_FALSE(map.contains("Valid123"));
    EXPECT_EQ(readFile(QDir::cleanPath(victim) + "/keep.txt"), "mine");
}

TEST_F(ProfilesTest, DuplicatingCopiesOnlyThePreferencesAndLeavesTheFileAlone)
{
    writeFile(profileFolder("Src12345") + "/prefs.ini", "[General]\nUnits=1\n");
    writeFile(profileFolder("Src12345") + "/hotkeys.json", "{}");
    writeFile(profilesFilePath(), R"({"Src12345": {"name": "Laser", "icon": "profile_3", "x": 1}})");
    QVariantMap map;
    QString error;
    ASSERT_TRUE(loadProfileList(map, error));
    // The bytes are taken before the call: duplicating adds the new entry to the map alone, and
    // the stored registry changes only when the map is saved.
    const QByteArray file = readFile(profilesFilePath());

    QString newId;
    ASSERT_TRUE(duplicateProfile("Src12345", map, newId, error)) << error.toStdString();
    EXPECT_TRUE(isValidProfileId(newId));
    EXPECT_EQ(readFile(profileFolder(newId) + "/prefs.ini"), "[General]\nUnits=1\n");
    EXPECT_FALSE(QFile::exists(profileFolder(newId) + "/hotkeys.json"));
    // The source entry's key "x" is not carried over; the copy has just the name and the icon.
    EXPECT_EQ(map.value(newId).toMap(), (QVariantMap{{"name", "Laser"}, {"icon", "profile_3"}}));
    EXPECT_EQ(readFile(profilesFilePath()), file);
}

TEST_F(ProfilesTest, TheProcesssProfileComesFromItsSettingsFolder)
{
    writeFile(profilesFilePath(), R"({"Fib34567": {"name": "Fiber", "icon": "profile_1"}})");
    struct Row {
        QString folder;
        bool result;
        QString id;
        QString name;
        bool core;
    };
    // Two folders are recognised: the configuration folder and a profile folder with a registry
    // entry. A folder elsewhere, and a profile folder whose id the registry lacks, both return
    // false but still fill in the default profile's values.
    const Row rows[] = {
        {config, true, kProfileDefault, "Default", true},
        {profileFolder("Fib34567"), true, "Fib34567", "Fiber", false},
        {home.root() + "/elsewhere", false, kProfileDefault, "Default", true},
        {profileFolder("Unknown1"), false, kProfileDefault, "Default", true},
    };
    for (const Row& row : rows) {
        appGlobals.settingsFolder = row.folder;
        QString id, name, icon;
        bool core = false;
        EXPECT_EQ(currentProfileInfo(id, name, icon, core), row.result) << row.folder.toStdString();
        EXPECT_EQ(id, row.id);
        EXPECT_EQ(name, row.name);
        EXPECT_EQ(core, row.core);
    }
}

// Records what would be started instead of starting it.
class RecordingLauncher : public ProfileLauncher
{
public:
    // Folder and flag are folded into one string for each start, so a single list comparison
    // checks the order, the folders and the flags.
    void start(const QString& folder, bool keepArguments) override { starts << (folder + (keepArguments ? " keep" : "")); }
    QStringList starts;
};

TEST_F(ProfilesTest, LaunchStartsOnlyProfileIdsAndTheDefaultWithoutAFolder)
{
    RecordingLauncher launcher;
    launchProfile("", false, launcher);
    launchProfile("Fib34567", true, launcher);
    // This id and the next leave no entry at all, so the list below has two strings for four
    // calls.
    launchProfile("..", false, launcher);
    launchProfile("../x", false, launcher);
    EXPECT_EQ(launcher.starts, (QStringList{"", profileFolder("Fib34567") + " keep"}));
}

} // namespace
