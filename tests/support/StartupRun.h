#pragma once
// Start-up runs of the program as child processes: the start-up driver (support/startupdriver/)
// with the fixture main window, offscreen, on a scratch home, settings folder and runtime
// folder of its own, so that its lock and files meet only the runs that share the scratch. They
// run on the test process's own ports and lock name (support/TestPorts.h), which they read from
// KERFORA_COMMAND_PORT.

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Long enough for a sanitizer build to start, keep its splash up and end.
inline constexpr int kStartupRunMs = 60000;

class StartupScratch
{
public:
    StartupScratch();
    bool isValid() const { return m_valid; }
    QString root() const { return m_dir.path(); }
    QString home() const { return root() + QStringLiteral("/home"); }
    QString runtimeFolder() const { return root() + QStringLiteral("/runtime"); } // 0700
    QString settingsFolder() const { return root() + QStringLiteral("/settings"); }
    QString workFolder() const { return root() + QStringLiteral("/work"); }
    QString envFile() const { return home() + QStringLiteral("/.Kerfora/env.json"); }
    QString logFile() const { return home() + QStringLiteral("/Documents/KerforaLog.txt"); }
    QString lockFile() const; // the lock of the ports in force
    QString startupSettingsFile() const { return settingsFolder() + QStringLiteral("/startup.json"); }
    // Gives the whole scratch to the user unprivileged runs use (see DriverOptions).
    bool shareWithUnprivileged() const;
    // Writes startup.json with the one setting.
    bool setReuseSingleInstance(bool reuse) const;
    QString logText() const;

    // The child's environment: this process's, with the scratch folders and offscreen.
    QProcessEnvironment environment(const QMap<QString, QString> &extra = {}) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

struct DriverOptions
{
    QStringList args;
    QMap<QString, QString> env; // on top of the scratch environment
    QString workFolder;         // empty: the scratch's work folder
    int timeoutMs = kStartupRunMs;
    // As "nobody" when this process is root, for rows that need a folder closed to writing;
    // see unprivilegedChildUnavailable (support/ScratchHome.h).
    bool unprivileged = false;
};

struct DriverResult
{
    bool started = false;
    bool finished = false;
    int exitCode = -1; // -1 when it crashed or was killed
    QByteArray out;
    QByteArray err;
    bool has(const char *key) const;
    QString value(const char *key) const; // empty when not reported
};

// Starts the driver without waiting for it.
std::unique_ptr<QProcess> startDriver(const StartupScratch &scratch, const DriverOptions &options);
// Waits for a started driver and collects what it said.
DriverResult finishDriver(QProcess &process, int timeoutMs = kStartupRunMs);
DriverResult runDriver(const StartupScratch &scratch, const DriverOptions &options = {});

// The time of day of the first log line that contains `text`, in milliseconds since
// midnight; -1 when there is none.
int logLineTimeMs(const QString &log, const QString &text);

// Reads the driver's standard output until it has reported `key`; false when it ends or the
// time runs out first. What was read stays in `out`.
bool waitForReport(QProcess &process, const char *key, QByteArray &out, int timeoutMs = kStartupRunMs);

} // namespace testsupport
