/*
 * Points HOME, XDG_CONFIG_HOME and the working directory into a temporary folder for an object's
 * lifetime, and starts child processes, this test binary among them, as an unprivileged user where
 * root asks for it. Parent and child share two conventions: an environment variable marks the
 * child, and marked key=value lines on its standard output carry values back. The environment and
 * the working directory belong to the whole process, so nested scratch homes must end in the
 * reverse order of their start.
 */
#include "support/ScratchHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <iostream>

#include <pwd.h>
#include <unistd.h>

namespace testsupport {

namespace {

const char kChildVariable[] = "KF_TEST_CHILD";
const char kSetpriv[] = "/usr/bin/setpriv";
const char kUnprivilegedUser[] = "nobody";
const char kReportMark = '@';

// Restores a variable to what it was, unset included.
void restoreVariable(const char *name, const QByteArray &value, bool wasSet)
{
    // qgetenv gives an empty array both for an unset variable and for one set to nothing, so the
    // flag decides.
    if (wasSet)
        qputenv(name, value);
    else
        qunsetenv(name);
}

const passwd *unprivilegedUser()
{
    // The entry is the C library's static storage: use it before the next lookup and never free
    // it. Null when there is no such user.
    return getpwnam(kUnprivilegedUser);
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

// setpriv's part of the command line that drops to the unprivileged user.
QStringList dropPrivileges(const passwd &user)
{
    // Root's supplementary groups would survive the change of user unless cleared. The closing
    // "--" keeps setpriv from taking the program's own options as its own.
    return {QStringLiteral("--reuid=%1").arg(user.pw_uid), QStringLiteral("--regid=%1").arg(user.pw_gid),
            QStringLiteral("--clear-groups"), QStringLiteral("--")};
}

} // namespace

ScratchHome::ScratchHome()
    : m_savedHome(qgetenv("HOME"))
    , m_hadHome(qEnvironmentVariableIsSet("HOME"))
    , m_savedConfigHome(qgetenv("XDG_CONFIG_HOME"))
    , m_hadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    , m_savedWorkDir(QDir::currentPath())
{
    // An early return leaves m_valid false and the environment unchanged; the destructor may still
    // restore, as the old values are already saved.
    if (!m_dir.isValid())
        return;
    QDir root(m_dir.path());
    if (!root.mkdir(QStringLiteral("home")) || !root.mkdir(QStringLiteral("config"))
        || !root.mkdir(QStringLiteral("work")))
        return;
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    m_valid = QDir::setCurrent(workDir());
}

ScratchHome::~ScratchHome()
{
    // The folder is removed when m_dir is destroyed, after this body, so the process leaves it and
    // the locked folders are opened first.
    QDir::setCurrent(m_savedWorkDir);
    restoreVariable("HOME", m_savedHome, m_hadHome);
    restoreVariable("XDG_CONFIG_HOME", m_savedConfigHome, m_hadConfigHome);
    // A row may have left a folder read-only; the owner can always open it again. A mode change
    // follows a link, so links are passed over: a link to /dev/zero or to a folder outside the
    // scratch tree must leave its target as it was.
    QDirIterator it(m_dir.path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A folder left at 0500 becomes 0700, so its entries can be deleted.
        if (!it.fileInfo().isSymLink())
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

bool shareTreeWithUnprivileged(const QString &root)
{
    if (!runningAsRoot())
        return true;
    const passwd *user = unprivilegedUser();
    if (!user)
        return false;
    bool ok = chown(QFile::encodeName(root).constData(), user->pw_uid, user->pw_gid) == 0;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // lchown changes a link itself, not its target. It stands before "&& ok" so that one failure
    // doesn't stop the remaining entries from being handed over.
    while (it.hasNext())
        ok = lchown(QFile::encodeName(it.next()).constData(), user->pw_uid, user->pw_gid) == 0 && ok;
    return ok;
}

bool ScratchHome::shareWithUnprivileged() const
{
    return shareTreeWithUnprivileged(root());
}

ToolResult runTestChild(const QString &test, const ChildOptions &options)
{
    const QString self = QCoreApplication::applicationFilePath();
    // The selection comes first, so that the caller's arguments keep their places at the end.
    QStringList args{QStringLiteral("--gtest_filter=") + test};
    args += options.args;
    QString program = self;
    if (options.unprivileged && runningAsRoot()) {
        const passwd *user = unprivilegedUser();
        if (!user)
            return {};
        program = QString::fromLatin1(kSetpriv);
        // Gives setpriv, its options, "--", this binary, the filter, then the caller's arguments.
        args = dropPrivileges(*user) + QStringList{self} + args;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child must not write over the parent's report or take a shard of its own.
    for (const char *name : {"GTEST_OUTPUT", "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    // Removals come before additions, so a name in both lists ends up set.
    for (const QString &name : options.unsetEnv)
        env.remove(name);
    for (auto it = options.setEnv.constBegin(); it != options.setEnv.constEnd(); ++it)
        env.insert(it.key(), it.value());

    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(options.workDir.isEmpty() ? QDir::currentPath() : options.workDir);
    p.start(program, args);
    ToolResult r;
    if (!p.waitForStarted(options.timeoutMs))
        return r;
    r.started = true;
    // A child that reads standard input gets end of file instead of waiting.
    p.closeWriteChannel();
    // The time limit applies to starting and finishing separately. A child that overruns is
    // killed, and what it wrote until then is still returned.
    if (!p.waitForFinished(options.timeoutMs)) {
        p.kill();
        p.waitForFinished();
    } else {
        // An exit status of 3 is passed on as 3; a child ended by a signal gives -1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

bool inTestChild()
{
    return !qEnvironmentVariableIsEmpty(kChildVariable);
}

QString anotherUserUnavailable()
{
    if (!runningAsRoot())
        return QStringLiteral("another user's process needs root to start it (setpriv)");
    if (!unprivilegedUser())
        return QStringLiteral("there is no user \"%1\"").arg(QLatin1String(kUnprivilegedUser));
    if (access(kSetpriv, X_OK) != 0)
        return QStringLiteral("%1 is missing").arg(QLatin1String(kSetpriv));
    return QString();
}

bool startAsAnotherUser(QProcess &process, const QString &program, const QStringList &args)
{
    if (!anotherUserUnavailable().isEmpty())
        return false;
    // start() doesn't wait, so true means only that the start was requested; the caller waits on
    // the process.
    process.start(QString::fromLatin1(kSetpriv), dropPrivileges(*unprivilegedUser()) + QStringList{program} + args);
    return true;
}

QString unprivilegedChildUnavailable()
{
    // Worked out once per process, because the probe below runs a whole child.
    static const QString reason = [] {
        if (!runningAsRoot())
            return QString();
        const passwd *user = unprivilegedUser();
        if (!user)
            return QStringLiteral("there is no user \"%1\"").arg(QLatin1String(kUnprivilegedUser));
        if (access(kSetpriv, X_OK) != 0)
            return QStringLiteral("%1 is missing").arg(QLatin1String(kSetpriv));
        // The build tree (or a sanitizer setting) may keep the user out of the test binary.
        QProcess p;
        // The filter matches no test, so this checks only that the user can load and run the
        // binary.
        p.start(QString::fromLatin1(kSetpriv),
                dropPrivileges(*user)
                    + QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_list_tests"),
                                  QStringLiteral("--gtest_filter=NoSuchSuite.NoSuchTest")});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            return QStringLiteral("user \"%1\" cannot run this test binary: %2")
                .arg(QLatin1String(kUnprivilegedUser), QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        }
        return QString();
    }();
    return reason;
}

void reportToParent(const char *key, const QString &value)
{
    // endl flushes, so the line survives a later abort. The value must hold no line break, as the
    // reader splits there.
    std::cout << kReportMark << key << '=' << value.toStdString() << std::endl;
}

QString reportedValue(const QByteArray &childOut, const char *key, bool *found)
{
    // For key "home" the prefix is "@home=", so "@home=/tmp" yields "/tmp" while "@homes=1"
    // doesn't match. The first matching line wins.
    const QByteArray prefix = kReportMark + QByteArray(key) + '=';
    for (const QByteArray &line : childOut.split('\n')) {
        if (line.startsWith(prefix)) {
            if (found)
                *found = true;
            return QString::fromUtf8(line.mid(prefix.size()));
        }
    }
    if (found)
        *found = false;
    return QString();
}

} // namespace testsupport
