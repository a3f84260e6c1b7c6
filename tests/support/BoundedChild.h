#pragma once
// One test of this binary run again in a child process, under a time limit and (outside the
// sanitizer builds, whose shadow memory is reserved up front) an address-space limit, so a
// reader that waits or reaches for gigabytes ends the child rather than the test run. The
// child writes "key=value" lines to a report file; the parent reads them back.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <sys/resource.h>

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// Caps this process's address space; a no-op (true) in a sanitizer build.
inline bool limitAddressSpace(rlim_t bytes)
{
    if (kSanitizedBuild)
        return true;
    const rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// One "Name:   1234 kB" line of /proc/self/status, in kB; -1 when absent.
inline qint64 statusKiB(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(name) + ':'))
            return line.mid(qsizetype(qstrlen(name)) + 1).simplified().split(' ').value(0).toLongLong();
    return -1;
}

// Starts the peak resident size (VmHWM) afresh from what is resident now.
inline void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

inline QString reportValue(const QByteArray &report, const char *key)
{
    for (const QByteArray &line : report.split('\n'))
        if (line.startsWith(QByteArray(key) + '='))
            return QString::fromUtf8(line.mid(qsizetype(qstrlen(key)) + 1));
    return {};
}

struct ChildRun
{
    bool finished = false; // within the time limit
    bool clean = false;    // a normal exit with code 0
    QByteArray output;     // stdout and stderr
    QByteArray report;
};

// Runs `testName` of this binary with `variables` added to its environment, offscreen; the
// child is killed past timeoutMs.
inline ChildRun runTestInChild(const char *testName, const QList<QPair<QString, QString>> &variables,
                               const QString &reportPath, int timeoutMs)
{
    QFile::remove(reportPath);
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &v : variables)
        env.insert(v.first, v.second);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(testName)});
    ChildRun run;
    run.finished = child.waitForFinished(timeoutMs);
    if (!run.finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    run.output = child.readAll();
    run.clean = run.finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    QFile in(reportPath);
    if (in.open(QIODevice::ReadOnly))
        run.report = in.readAll();
    return run;
}

} // namespace testsupport
