/*
 * Gives a start-up test a private folder tree, runs the driver in it as a child process and turns
 * its output into values the test can check. The scratch supplies folders and environment,
 * startDriver launches with them, and finishDriver ends the run and fills a DriverResult, whose
 * lookups parse lines of the form @key=value. A test that must act while the driver runs calls
 * waitForReport between the two. The scratch must outlive the child, because its temporary folder
 * is deleted with it.
 */
#include "support/StartupRun.h"

#include "core/ProgramPorts.h"
#include "support/ScratchHome.h"

#include <QDir>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <pwd.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr char kReportMark = '@';
constexpr char kSetpriv[] = "/usr/bin/setpriv";
constexpr char kUnprivilegedUser[] = "nobody";

} // namespace

StartupScratch::StartupScratch()
{
    if (!m_dir.isValid())
        return;
    QDir root(m_dir.path());
    // The && chain stops at the first failure, so the runtime folder exists before its mode is
    // set.
    m_valid = root.mkpath(QStringLiteral("home/Documents")) && root.mkpath(QStringLiteral("runtime"))
              && root.mkpath(QStringLiteral("settings")) && root.mkpath(QStringLiteral("work"))
              && QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString StartupScratch::lockFile() const
{
    return runtimeFolder() + QLatin1Char('/') + programPorts().lockName;
}

bool StartupScratch::shareWithUnprivileged() const
{
    return shareTreeWithUnprivileged(root());
}

bool StartupScratch::setReuseSingleInstance(bool reuse) const
{
    QFile file(startupSettingsFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QJsonObject o;
    o.insert(QStringLiteral("ReuseSingleInstance"), reuse);
    return file.write(QJsonDocument(o).toJson()) > 0;
}

QString StartupScratch::logText() const
{
    QFile file(logFile());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QProcessEnvironment StartupScratch::environment(const QMap<QString, QString> &extra) const
{
    // The copy also hands the child KERFORA_COMMAND_PORT, which useTestProgramPorts() puts into
    // this process's environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    env.insert(QStringLiteral("KF_SETTINGSFOLDER"), settingsFolder());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Goes last so that a test's own entries replace those set above, HOME included.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

bool DriverResult::has(const char *key) const
{
    // With the mark and the '=' in the prefix, the key "lock" matches "@lock=1" but not
    // "@lockName=1".
    const QByteArray prefix = kReportMark + QByteArray(key) + '=';
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

// The first matching line wins. A report with nothing after the '=' gives an empty string just as
// a missing one does; has() tells the two apart.
QString DriverResult::value(const char *key) const
{
    const QByteArray prefix = kReportMark + QByteArray(key) + '=';
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    }
    return QString();
}

bool waitForReport(QProcess &process, const char *key, QByteArray &out, int timeoutMs)
{
    const QByteArray wanted = kReportMark + QByteArray(key) + '=';
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // What is read here leaves the process's buffer, so finishDriver() later collects only the
        // rest. Reading before the state check still catches the last output of a driver that has
        // ended.
        out += process.readAllStandardOutput();
        // The key counts only at the start of a line. The match needs no line end, so the value
        // may still be incomplete on return.
        if (out.startsWith(wanted) || out.contains('\n' + wanted))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
    }
    return false;
}

std::unique_ptr<QProcess> startDriver(const StartupScratch &scratch, const DriverOptions &options)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(scratch.environment(options.env));
    process->setWorkingDirectory(options.workFolder.isEmpty() ? scratch.workFolder() : options.workFolder);
    const passwd *user = options.unprivileged && geteuid() == 0 ? getpwnam(kUnprivilegedUser) : nullptr;
    if (user) {
        // setpriv changes the ids and then executes the driver in its own place, so a later kill()
        // reaches the driver itself. The "--" keeps setpriv from taking the driver's arguments as
        // its own options.
        process->start(QString::fromLatin1(kSetpriv),
                       QStringList{QStringLiteral("--reuid=%1").arg(user->pw_uid),
                                   QStringLiteral("--regid=%1").arg(user->pw_gid), QStringLiteral("--clear-groups"),
                                   QStringLiteral("--"), QStringLiteral(KF_STARTUP_DRIVER)}
                           + options.args);
    } else {
        process->start(QStringLiteral(KF_STARTUP_DRIVER), options.args);
    }
    return process;
}

DriverResult finishDriver(QProcess &process, int timeoutMs)
{
    DriverResult r;
    // A driver may have started and ended already, while a test served it.
    r.started = process.waitForStarted(timeoutMs)
                || (process.state() == QProcess::NotRunning && process.error() != QProcess::FailedToStart);
    if (!r.started)
        return r;
    // A driver that reads its standard input to the end sees that end now instead of waiting for
    // more.
    process.closeWriteChannel();
    // The full timeout applies again here, separately from the wait for the start.
    r.finished = process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
    if (!r.finished) {
        process.kill();
        // Reaps the killed child before its output is collected; exitCode keeps its -1.
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        r.exitCode = process.exitCode();
    }
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

DriverResult runDriver(const StartupScratch &scratch, const DriverOptions &options)
{
    std::unique_ptr<QProcess> process = startDriver(scratch, options);
    return finishDriver(*process, options.timeoutMs);
}

int logLineTimeMs(const QString &log, const QString &text)
{
    static const QRegularExpression stamp(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d\\d\\d)"));
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        if (!line.contains(text))
            continue;
        const QRegularExpressionMatch m = stamp.match(line);
        if (!m.hasMatch())
            continue;
        // For example, 01:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 = 3723004.
        return ((m.captured(1).toInt() * 60 + m.captured(2).toInt()) * 60 + m.captured(3).toInt()) * 1000
               + m.captured(4).toInt();
    }
    return -1;
}

} // namespace testsupport
