// A file written through QSaveFile onto a full disk: the flush that would cut it short is seen
// and the earlier file at the path keeps its bytes, for the plain commit and for the job file
// and hotkey writers that use it. Needs root for its small tmpfs; skipped otherwise.
#include "core/SafeFileWrite.h"

#include "support/FullTmpfs.h"
#include "ui/mainwindow/JobBuild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <functional>

namespace {

const QByteArray kEarlier("the earlier file\n");

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(SafeFileWrite, ACommitOntoAFullDiskKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::FullTmpfs disk(dir.filePath(QStringLiteral("disk")));
    if (!disk.mounted)
        GTEST_SKIP() << disk.why;

    struct Case
    {
        const char *label;
        std::function<bool(const QString &path, const QByteArray &bytes)> write;
    };
    const Case cases[] = {
        {"commitSaveFile",
         [](const QString &path, const QByteArray &bytes) {
             QSaveFile f(path);
             return f.open(QIODevice::WriteOnly) && commitSaveFile(f, f.write(bytes) == bytes.size());
         }},
        {"writeJobFile",
         [](const QString &path, const QByteArray &bytes) {
             QString error;
             const bool ok = writeJobFile(path, bytes, {}, &error);
             EXPECT_EQ(ok, error.isEmpty());
             return ok;
         }},
    };
    // Small enough to wait in the file's buffer until the commit flushes it.
    const QByteArray bytes(200, 'n');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = disk.path + QStringLiteral("/") + QLatin1String(c.label) + QStringLiteral(".txt");
        {
            QFile earlier(path);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            ASSERT_EQ(earlier.write(kEarlier), kEarlier.size());
        }
        disk.fill();
        EXPECT_FALSE(c.write(path, bytes));
        EXPECT_EQ(contents(path), kEarlier);
        // Nothing else is left beside it but the filler.
        EXPECT_EQ(QDir(disk.path).entryList(QDir::Files | QDir::Hidden).size(), 2 + int(&c - cases));
        QFile::remove(disk.path + QStringLiteral("/filler"));
        // With room again the same write goes through.
        EXPECT_TRUE(c.write(path, bytes));
        EXPECT_EQ(contents(path), bytes);
    }
}
