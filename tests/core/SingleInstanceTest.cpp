#include "core/SingleInstance.h"

#include "core/ProgramPorts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A runtime folder of this test's own, so its lock meets no other run's.
class ScratchRuntimeFolder
{
public:
    ScratchRuntimeFolder() : saved(qgetenv("XDG_RUNTIME_DIR")), hadOne(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    }
    ~ScratchRuntimeFolder()
    {
        releaseSingleInstanceLock();
        if (hadOne)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    // The lock of the ports in force: the test process's own (support/TestPorts.h).
    QString lockPath() const { return dir.filePath(programPorts().lockName); }
    QTemporaryDir dir;
    QByteArray saved;
    bool hadOne;
};

// A process id that belonged to a process a moment ago and now belongs to none.
qint64 deadProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// What a holder writes into the lock file: its id, its name and its machine.
bool writeLockFile(const QString &path, qint64 pid)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QByteArray::number(pid) + "\nStartupDriver\n\n") > 0;
}

} // namespace

TEST(HandOff, PathsArriveAbsoluteAndAsUtf8)
{
    struct Case
    {
        const char *argument;
        const char *workingFolder;
        const char *path;
    };
    const Case cases[] = {
        {"/home/ann/plan.kfpj", "/tmp", "/home/ann/plan.kfpj"},
        {"plan.kfpj", "/home/ann/jobs", "/home/ann/jobs/plan.kfpj"},
        {"../plan.kfpj", "/home/ann/jobs", "/home/ann/plan.kfpj"},
        {"./sub//plan.kfpj", "/home/ann", "/home/ann/sub/plan.kfpj"},
        {"Schilder für Jörg.kfpj", "/home/jörg", "/home/jörg/Schilder für Jörg.kfpj"},
        {"", "/home/ann", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argument);
        const QString path = handOffPath(QString::fromUtf8(c.argument), QString::fromUtf8(c.workingFolder));
        EXPECT_EQ(path, QString::fromUtf8(c.path));
        // The prefix and the UTF-8 bytes, nothing before, between or after.
        EXPECT_EQ(handOffDatagram(path), QByteArray("LOADFILE:") + QByteArray(c.path));
    }
}

TEST(HandOff, NothingIsSentWithoutAFileOrWithDebugFirstOrWithNoInstanceRunning)
{
    ScratchRuntimeFolder runtime;
    char program[] = "kerfora";
    char file[] = "plan.kfpj";
    char debug[] = "-d";
    char *alone[] = {program};
    char *debugFirst[] = {program, debug, file};
    char *withFile[] = {program, file};
    EXPECT_EQ(forwardToRunningInstance(1, alone).outcome, HandOff::NotSent);
    ASSERT_TRUE(writeLockFile(runtime.lockPath(), getppid()));
    EXPECT_EQ(forwardToRunningInstance(3, debugFirst).outcome, HandOff::NotSent);
    // A lock left by a process that is gone is no running instance.
    ASSERT_TRUE(QFile::remove(runtime.lockPath()));
    ASSERT_TRUE(writeLockFile(runtime.lockPath(), deadProcessId()));
    EXPECT_EQ(forwardToRunningInstance(2, withFile).outcome, HandOff::NotSent);
}

TEST(SingleInstanceLock, IsTakenOnceHeldAndLetGo)
{
    ScratchRuntimeFolder runtime;
    EXPECT_EQ(singleInstanceLockPath(), runtime.lockPath());
    EXPECT_FALSE(holdsSingleInstanceLock());
    EXPECT_EQ(takeSingleInstanceLock(), InstanceLock::Taken);
    EXPECT_TRUE(holdsSingleInstanceLock());
    EXPECT_TRUE(QFile::exists(runtime.lockPath()));
    // Another lock on the same file, as a second process would try it.
    QLockFile other(runtime.lockPath());
    other.setStaleLockTime(0);
    EXPECT_FALSE(other.tryLock(0));
    // This process's own lock is no other instance.
    EXPECT_FALSE(anotherInstanceHoldsLock());
    EXPECT_EQ(takeSingleInstanceLock(), InstanceLock::Taken);
    releaseSingleInstanceLock();
    EXPECT_FALSE(holdsSingleInstanceLock());
    EXPECT_FALSE(QFile::exists(runtime.lockPath()));
    releaseSingleInstanceLock(); // twice is harmless
}

TEST(SingleInstanceLock, ALiveHolderCountsAndADeadOneIsTakenOver)
{
    ScratchRuntimeFolder runtime;
    ASSERT_TRUE(writeLockFile(runtime.lockPath(), getppid()));
    EXPECT_TRUE(anotherInstanceHoldsLock());

    ASSERT_TRUE(QFile::remove(runtime.lockPath()));
    ASSERT_TRUE(writeLockFile(runtime.lockPath(), deadProcessId()));
    EXPECT_FALSE(anotherInstanceHoldsLock());
    EXPECT_EQ(takeSingleInstanceLock(), InstanceLock::Taken);
    qint64 pid = 0;
    QString host;
    QString app;
    ASSERT_TRUE(QLockFile(runtime.lockPath()).getLockInfo(&pid, &host, &app));
    EXPECT_EQ(pid, getpid());
}

TEST(SingleInstanceLock, ALockNameTakenByAFolderIsNoRunningInstance)
{
    ScratchRuntimeFolder runtime;
    // No lock file can be made there, and nothing there names a process to hand a file to.
    ASSERT_TRUE(QDir().mkpath(runtime.lockPath()));
    EXPECT_NE(takeSingleInstanceLock(), InstanceLock::Taken);
    EXPECT_FALSE(holdsSingleInstanceLock());
    EXPECT_FALSE(anotherInstanceHoldsLock());
}

// A runtime folder that belongs to someone else counts as none; the lock then lives in a folder
// of this user's own in the temporary folder, and only when that really is this user's own.
TEST(SingleInstanceLock, WithoutARuntimeFolderUsesAPrivateFolderOfItsOwn)
{
    const passwd *other = getpwnam("nobody");
    if (geteuid() != 0 || !other)
        GTEST_SKIP() << "needs root to give a runtime folder to the user nobody";
    ScratchRuntimeFolder runtime;
    ASSERT_EQ(chown(QFile::encodeName(runtime.dir.path()).constData(), other->pw_uid, other->pw_gid), 0);
    // The toolkit's own fallback in the temporary folder is someone else's too.
    QTemporaryDir temp;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString toolkitFallback = temp.path() + QStringLiteral("/runtime-root");
    ASSERT_EQ(mkdir(QFile::encodeName(toolkitFallback).constData(), 0700), 0);
    ASSERT_EQ(chown(QFile::encodeName(toolkitFallback).constData(), other->pw_uid, other->pw_gid), 0);
    ASSERT_TRUE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).isEmpty());
    const QString fallback = temp.path() + QStringLiteral("/kerfora-0");

    enum Found { Nothing, FolderOpenToOthers, LinkToAFolderOfOurs };
    struct Case
    {
        const char *name;
        Found found; // what is at the fallback's place beforehand
        bool usable;
    };
    const Case cases[] = {
        {"created", Nothing, true},
        {"open to others", FolderOpenToOthers, false},
        {"a link", LinkToAFolderOfOurs, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(fallback).removeRecursively();
        QFile::remove(fallback);
        if (c.found == FolderOpenToOthers) {
            ASSERT_EQ(mkdir(QFile::encodeName(fallback).constData(), 0755), 0);
        }
        if (c.found == LinkToAFolderOfOurs) {
            ASSERT_TRUE(QFile::link(temp.path(), fallback));
        }
        if (c.usable) {
            EXPECT_EQ(singleInstanceLockFolder(), fallback);
            EXPECT_EQ(takeSingleInstanceLock(), InstanceLock::Taken);
            struct stat info{};
            ASSERT_EQ(lstat(QFile::encodeName(fallback).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
            releaseSingleInstanceLock();
        } else {
            EXPECT_TRUE(singleInstanceLockFolder().isEmpty());
            EXPECT_EQ(takeSingleInstanceLock(), InstanceLock::Unavailable);
        }
    }
    if (hadTemp)
        qputenv("TMPDIR", savedTemp);
    else
        qunsetenv("TMPDIR");
}
