// The scratch home cleans up inside its own folder only: links in it lead outside, and what
// they lead to keeps its mode when the folder goes, while a folder a test locked inside is
// opened again so it can be removed.
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

TEST(ScratchHome, CleanUpLeavesWhatItsLinksLeadToAsItWas)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // Targets of every kind a test links to: a device-like node (a FIFO stands in for
    // /dev/zero), a folder and a file, each with a mode the clean-up would change.
    const QString fifo = outside.filePath(QStringLiteral("fifo"));
    const QString folder = outside.filePath(QStringLiteral("folder"));
    const QString file = outside.filePath(QStringLiteral("file"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QDir().mkdir(folder));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Target
    {
        QString path;
        mode_t mode;
    };
    const Target targets[] = {{fifo, 0644}, {folder, 0755}, {file, 0640}};
    for (const Target &t : targets)
        ASSERT_EQ(::chmod(QFile::encodeName(t.path).constData(), t.mode), 0);

    QString locked;
    QString root;
    {
        testsupport::ScratchHome home;
        ASSERT_TRUE(home.isValid());
        root = home.root();
        const QString inner = home.home() + QStringLiteral("/links");
        ASSERT_TRUE(QDir().mkpath(inner));
        for (const Target &t : targets)
            ASSERT_TRUE(QFile::link(t.path, inner + QLatin1Char('/') + QFileInfo(t.path).fileName()));
        locked = home.home() + QStringLiteral("/locked");
        ASSERT_TRUE(QDir().mkdir(locked));
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);
    }

    for (const Target &t : targets)
        EXPECT_EQ(modeOf(t.path), t.mode) << t.path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root)) << "the scratch folder was not removed";
}

} // namespace
