/*
 * Exercises JsonFile on real files: loading into a QVariant root, saving through a ".new" file
 * with the previous one kept as ".old", and producing text. The fixture gives each test its own
 * temporary folder, so tests can reuse file names and leave nothing for one another. The rule
 * tested hardest is that failure costs nothing: a failed load keeps the old root, and a failed
 * save keeps the old file. Both report through a false result and the error text, and both fall
 * back to the held path when given an empty one.
 */
#include "core/JsonFile.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

// Returns a marker for a file that cannot be opened, so a lost file is not mistaken for an empty
// one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// The file is closed when f goes out of scope, so the bytes are on disk before a JsonFile reads
// them. The assertions leave only this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class JsonFileTest : public ::testing::Test
{
protected:
    QString file(const QString &name) const { return dir.filePath(name); }
    // Creates the folder when the fixture is built and removes it with its contents when the
    // fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(JsonFileTest, RoundTripsScalarsAndListsAndLeavesOutWhatJsonCannotCarry)
{
    QVariantMap map;
    map["flag"] = true;
    map["count"] = 42;
    // 2 to the power 40 is 1099511627776, too large for 32 bits, so a round trip through int would
    // lose it.
    map["big"] = qint64(1) << 40;
    map["ratio"] = 2.5;
    map["name"] = QStringLiteral("Kerf \u00fc \"quoted\"");
    map["list"] = QVariantList{1, QStringLiteral("x"), false, QVariantList{3.25}};
    map["nested"] = QVariantMap{{"inner", -7}};
    map["nothing"] = QVariant::fromValue(nullptr);
    // This entry and the next two are the ones left out: an unsigned int, a QStringList and a
    // QDate. Saving still succeeds with an empty error, so callers get no sign of the loss and
    // must convert such values first, for example to a QVariantList.
    map["unsigned"] = 7u;
    map["names"] = QStringList{"a", "b"};
    map["when"] = QDate(2024, 1, 2);

    JsonFile out = JsonFile::fromVariant(map);
    ASSERT_TRUE(out.save(file("round.json"))) << out.error.toStdString();
    EXPECT_TRUE(out.error.isEmpty());

    JsonFile in = JsonFile::fromFile(file("round.json"));
    ASSERT_TRUE(in.error.isEmpty()) << in.error.toStdString();
    EXPECT_TRUE(in.fileOpened);
    ASSERT_EQ(in.root.typeId(), QMetaType::QVariantMap);
    const QVariantMap back = in.root.toMap();
    EXPECT_EQ(back.keys(), (QStringList{"big", "count", "flag", "list", "name", "nested", "nothing", "ratio"}));
    // The type is checked as well as the value, since toBool would also accept a number 1.
    EXPECT_EQ(back["flag"].typeId(), QMetaType::Bool);
    EXPECT_TRUE(back["flag"].toBool());
    EXPECT_EQ(back["count"].toInt(), 42);
    EXPECT_EQ(back["big"].toLongLong(), qint64(1) << 40);
    EXPECT_DOUBLE_EQ(back["ratio"].toDouble(), 2.5);
    EXPECT_EQ(back["name"].toString(), map["name"].toString());
    const QVariantList list = back["list"].toList();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].toInt(), 1);
    EXPECT_EQ(list[1].toString(), "x");
    EXPECT_EQ(list[2].typeId(), QMetaType::Bool);
    EXPECT_FALSE(list[2].toBool());
    EXPECT_DOUBLE_EQ(list[3].toList().value(0).toDouble(), 3.25);
    EXPECT_EQ(back["nested"].toMap()["inner"].toInt(), -7);
    // A null value keeps its key and returns as a null variant, unlike the unsupported types,
    // whose keys disappear.
    EXPECT_EQ(back["nothing"].typeId(), QMetaType::Nullptr);
}

TEST_F(JsonFileTest, LoadsArrayRootsAndReloadsItsOwnPath)
{
    writeFile(file("a.json"), "[1, \"two\", {\"z\": 1, \"a\": 2}]");
    JsonFile json;
    ASSERT_TRUE(json.load(file("a.json")));
    ASSERT_EQ(json.root.typeId(), QMetaType::QVariantList);
    EXPECT_EQ(json.root.toList().size(), 3);
    EXPECT_EQ(json.root.toList()[2].toMap().keys(), (QStringList{"a", "z"}));

    // Rewriting the file under the same name proves that an empty path reads the disk again, and
    // that the root can change from a list to a map.
    writeFile(file("a.json"), "{\"b\": 1, \"a\": 2}");
    ASSERT_TRUE(json.load(QString()));
    EXPECT_EQ(json.path, file("a.json"));
    EXPECT_EQ(json.root.toMap().keys(), (QStringList{"a", "b"}));
}

TEST_F(JsonFileTest, FailedLoadKeepsTheOldRootAndSaysWhy)
{
    writeFile(file("good.json"), "{\"keep\": 1}");
    writeFile(file("broken.json"), "{\"keep\": ");
    writeFile(file("scalar.json"), "42");

    struct Case {
        const char *name;
        bool opened;
        QString errorPrefix;
    };
    const QString missing = file("missing.json");
    const Case cases[] = {
        {"missing.json", false, QStringLiteral("Unable to open file: %1\n").arg(missing)},
        {"broken.json", true, QString()},
        {"scalar.json", true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JsonFile json;
        // A good load comes first in each case, so there is an old root to keep and fileOpened has
        // to be set afresh by the failing load.
        ASSERT_TRUE(json.load(file("good.json")));
        EXPECT_FALSE(json.load(file(c.name)));
        // Tells the two kinds of failure apart: false when the file could not be opened, true when
        // it opened but its content was refused. A bare 42 is refused because the root must be an
        // object or an array.
        EXPECT_EQ(json.fileOpened, c.opened);
        EXPECT_FALSE(json.error.isEmpty());
        if (!c.errorPrefix.isEmpty()) {
            EXPECT_TRUE(json.error.startsWith(c.errorPrefix)) << json.error.toStdString();
            EXPECT_GT(json.error.size(), c.errorPrefix.size()) << "the file's own error text follows";
        }
        EXPECT_EQ(json.root.toMap().value("keep").toInt(), 1);
    }

    JsonFile parsed;
    EXPECT_FALSE(parsed.parse("{\"a\" 1}"));
    // The expected message is taken from Qt at run time, so the test does not depend on Qt's
    // wording.
    QJsonParseError expected;
    QJsonDocument::fromJson("{\"a\" 1}", &expected);
    EXPECT_EQ(parsed.error, expected.errorString());
}

TEST_F(JsonFileTest, SaveKeepsThePreviousFileAsOld)
{
    const QString target = file("prefs.json");
    JsonFile json = JsonFile::fromVariant({{"v", 1}});
    ASSERT_TRUE(json.save(target));
    // Read before the second save, because afterwards these bytes should exist only under the
    // ".old" name.
    const QByteArray first = readAll(target);
    json.root = QVariantMap{{"v", 2}};
    ASSERT_TRUE(json.save(QString()));

    EXPECT_EQ(readAll(target + ".old"), first);
    EXPECT_EQ(JsonFile::fromFile(target).root.toMap()["v"].toInt(), 2);
    EXPECT_FALSE(QFile::exists(target + ".new"));
}

// Not being able to write must never cost the file that is already there.
TEST_F(JsonFileTest, FailedSaveReturnsFalseAndLeavesTheOldFileIntact)
{
    const QByteArray oldBytes = "{\"old\": true}";
    QVariantMap large;
    // At 64 KiB the text is far above the 4096-byte limit used below, so that write is sure to be
    // cut short.
    large["text"] = QString(64 * 1024, QLatin1Char('x'));

    // A folder that cannot be created: its parent is a regular file.
    writeFile(file("plain"), "x");
    {
        JsonFile json = JsonFile::fromVariant(large);
        const QString target = file("plain/sub.json");
        EXPECT_FALSE(json.save(target));
        EXPECT_EQ(json.error, "Unable to open file: " + target + "\nNot a directory");
    }

    // No path given and none held: nothing is written anywhere.
    {
        JsonFile json = JsonFile::fromVariant(large);
        EXPECT_FALSE(json.save(QString()));
        EXPECT_EQ(json.error, "Unable to open file: ");
        // An empty path plus the ".new" suffix would name a file in the working directory, so that
        // is where a stray write would show.
        EXPECT_FALSE(QFile::exists(".new"));
    }

    // A full disk: the new file's writes land on /dev/full.
    if (QFile::exists("/dev/full")) {
        const QString target = file("full.json");
        writeFile(target, oldBytes);
        // Depends on save writing to the target's name plus ".new": opening that link leads to
        // /dev/full, where writes fail for lack of space. The target must not have been renamed to
        // ".old" by then.
        ASSERT_TRUE(QFile::link("/dev/full", target + ".new"));
        JsonFile json = JsonFile::fromVariant(large);
        EXPECT_FALSE(json.save(target));
        EXPECT_TRUE(json.error.startsWith("Unable to write file: " + target)) << json.error.toStdString();
        EXPECT_EQ(readAll(target), oldBytes);
        EXPECT_FALSE(QFile::exists(target + ".old"));
    }

    // A partial write: the file size limit stops the write part way.
    {
        const QString target = file("limited.json");
        writeFile(target, oldBytes);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignoring it
        // first makes the write return an error instead.
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered. An unprivileged process can raise that again up to the
        // hard limit, but could not restore a lowered hard limit.
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        JsonFile json = JsonFile::fromVariant(large);
        // The result is stored and checked later because the limit covers the whole process. Limit
        // and signal handler are put back before any expectation can write output.
        const bool saved_ok = json.save(target);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(saved_ok);
        EXPECT_TRUE(json.error.startsWith("Unable to write file: " + target)) << json.error.toStdString();
        EXPECT_EQ(readAll(target), oldBytes);
        EXPECT_FALSE(QFile::exists(target + ".new"));
    }
}

TEST_F(JsonFileTest, TextOfEachRootKind)
{
    struct Case {
        const char *name;
        QVariant root;
        QByteArray compact;
    };
    // Object keys come out sorted, so {"b", "a"} is written with "a" first. A root that is neither
    // map nor list gives empty text.
    const Case cases[] = {
        {"map", QVariantMap{{"b", 1}, {"a", QVariantList{true}}}, "{\"a\":[true],\"b\":1}"},
        {"list", QVariantList{1.5, QStringLiteral("s")}, "[1.5,\"s\"]"},
        {"scalar", QVariant(5), ""},
        {"invalid", QVariant(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JsonFile json;
        json.root = c.root;
        EXPECT_EQ(json.toJsonText(false).toUtf8(), c.compact);
    }
}

} // namespace
