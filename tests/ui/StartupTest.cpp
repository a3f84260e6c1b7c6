// The start-up and shut-down of the program as child processes: the start-up driver with the
// fixture main window, offscreen, each run on a scratch home, settings and runtime folder.

#include "core/Version.h"
#include "ui/Startup.h"

#include "support/ScratchHome.h"
#include "support/StartupRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iostream>

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::DriverOptions;
using testsupport::DriverResult;
using testsupport::StartupScratch;
using testsupport::logLineTimeMs;
using testsupport::runDriver;

namespace {

// Moves only when the wait sleeps, by a set step.
class SteppedClock : public SplashClock
{
public:
    // startNs is the time already gone when the wait begins, stepNs what one sleep really adds;
    // both are nanoseconds.
    SteppedClock(std::int64_t startNs, std::int64_t stepNs) : now(startNs), step(stepNs) {}
    // Does nothing, so a restart of the clock keeps the start value from the constructor and it
    // still counts as time spent.
    void start() override {}
    std::int64_t elapsedNs() const override { return now; }
    // Advances by the set step and not by ms, so a case can let a 100 ms sleep come back after 30
    // ms. The length asked for is recorded for the test to check.
    void sleepMs(int ms) override
    {
        sleeps.push_back(ms);
        now += step;
    }
    std::int64_t now;
    std::int64_t step;
    std::vector<int> sleeps;
};

// A file that cannot be opened gives an empty array, just like an empty file. A comparison with
// non-empty content therefore still fails when the file is missing.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates or replaces the file but not its folder, which must exist already. The local QFile
// closes on return, so its buffer is flushed before a driver is started on the file.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The driver reached its window and ended normally.
void expectFullRun(const DriverResult &r)
{
    // A failed ASSERT leaves this helper, not the test that called it: the caller's own checks
    // still run afterwards.
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.value("window-shown"), QStringLiteral("1")) << r.out.toStdString();
    EXPECT_EQ(r.value("destroyed"), QStringLiteral("1"));
}

} // namespace

// The limit is 1.25 s and sleeps are not shortened to fit. From 0, twelve sleeps of 100 ms reach
// 1.2 s, so a thirteenth is needed and the wait ends at 1.3 s. With 30 ms steps, 41 sleeps reach
// 1.23 s and the 42nd reaches 1.26 s.
TEST(MinimumSplashTime, SleepsInTenthsOfASecondUntilOneAndAQuarterHavePassed)
{
    struct Case
    {
        const char *name;
        std::int64_t startNs;
        std::int64_t stepNs;
        size_t sleeps;
    };
    const Case cases[] = {
        {"window built at once", 0, 100'000'000, 13},
        {"1.2 s gone", 1'200'000'000, 100'000'000, 1},
        {"just short", 1'249'999'999, 100'000'000, 1},
        {"exactly reached", 1'250'000'000, 100'000'000, 0},
        {"window took 2 s", 2'000'000'000, 100'000'000, 0},
        // A sleep that comes back early is followed by another one.
        {"short sleeps", 0, 30'000'000, 42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SteppedClock clock(c.startNs, c.stepNs);
        waitForMinimumSplashTime(clock);
        EXPECT_EQ(clock.sleeps.size(), c.sleeps);
        // The request stays at 100 ms even when less is left, as in the 1.2 s case with 50 ms to
        // go.
        for (int ms : clock.sleeps)
            EXPECT_EQ(ms, 100);
        EXPECT_GE(clock.now, kMinimumSplashNs);
    }
}

// Two gaps are measured from the log times: splash shown to window shown has a lower bound, window
// created to window shown an upper one. The first proves the wait, the second that no wait is
// added on top of a slow build.
TEST(Startup, TheSplashStaysUpAQuarterPastOneSecondButASlowWindowAddsNoWait)
{
    struct Case
    {
        const char *name;
        const char *factoryMs;
        int minSplashToShownMs;
        int maxCreatedToShownMs;
    };
    // The first row's upper bound of 100000 ms is too wide to matter, since the wait falls after a
    // quick build. In the second the 2000 ms build lies between splash and creation, which gives
    // the lower bound; 500 ms is the slack for showing the window.
    const Case cases[] = {
        {"window built at once", "0", 1250, 100000},
        // A slow window has used the time up already: shown right after it is built.
        {"window takes 2 s", "2000", 2000, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartupScratch scratch;
        ASSERT_TRUE(scratch.isValid());
        DriverOptions options;
        // The times below are read from the log file, which is written only with "-d".
        options.args = {QStringLiteral("-d")};
        options.env.insert(QStringLiteral("KF_DRIVER_FACTORY_MS"), QString::fromLatin1(c.factoryMs));
        const DriverResult r = runDriver(scratch, options);
        expectFullRun(r);
        EXPECT_EQ(r.value("splash-visible-while-building"), QStringLiteral("1"));
        const QString log = scratch.logText();
        const int splashShown = logLineTimeMs(log, QStringLiteral("Splash shown"));
        const int created = logLineTimeMs(log, QStringLiteral("Main window created"));
        const int shown = logLineTimeMs(log, QStringLiteral("Main window shown"));
        // These have to hold before the subtractions: a negative splash time would enlarge shown -
        // splashShown and let the lower bound pass for the wrong reason.
        ASSERT_GE(splashShown, 0) << log.toStdString();
        ASSERT_GE(created, splashShown);
        ASSERT_GE(shown, created);
        EXPECT_GE(shown - splashShown, c.minSplashToShownMs);
        EXPECT_LE(shown - created, c.maxCreatedToShownMs);
    }
}

TEST(Startup, ProgressLinesComeInOrderOnlyWhileFileLoggingIsOn)
{
    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    DriverOptions options;
    options.args = {QStringLiteral("-d")};
    expectFullRun(runDriver(scratch, options));
    const QString log = scratch.logText();
    // Starts below 0 so that a line at the very beginning of the log is accepted.
    int last = -1;
    for (const char *line : {"No 2nd instance detected", "Mutex created", "Timer functions linked",
                             "Splash image created", "Events processed", "File associations set",
                             "Splash shown", "Main window created", "Main window shown",
                             "driver: destroyed=1"}) {
        SCOPED_TRACE(line);
        // A missing line gives -1, which is never greater than last, so absence and wrong order
        // fail the same check. After a miss last is -1 again, and the next line is not blamed for
        // it.
        const int at = log.indexOf(QLatin1String(line));
        EXPECT_GT(at, last) << log.toStdString();
        last = at;
    }

    // Without "-d" there is no log file at all.
    StartupScratch quiet;
    expectFullRun(runDriver(quiet, {}));
    EXPECT_FALSE(QFile::exists(quiet.logFile()));
}

TEST(Startup, MakesTheApplicationObjectAfterApplyingTheEnvironmentFile)
{
    struct Case
    {
        const char *name;
        const char *envJson; // null: none, written with the defaults
        // The policy expected in the running application; the driver reports it as the
        // enumerator's number.
        Qt::HighDpiScaleFactorRoundingPolicy policy;
    };
    // Round and Floor differ from the policy of the defaults row, so they show that the file's
    // value was taken. The last row puts a name that is to be ignored beside one that must still
    // take effect.
    const Case cases[] = {
        {"defaults written", nullptr, Qt::HighDpiScaleFactorRoundingPolicy::PassThrough},
        {"rounding asked for", "{\"QT_SCALE_FACTOR_ROUNDING_POLICY\": \"Round\"}",
         Qt::HighDpiScaleFactorRoundingPolicy::Round},
        {"unknown names ignored", "{\"QT_SCALE_FACTOR_ROUNDING_POLICY\": \"Floor\", \"QT_QPA_PLATFORM\": \"xcb\"}",
         Qt::HighDpiScaleFactorRoundingPolicy::Floor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartupScratch scratch;
        ASSERT_TRUE(scratch.isValid());
        // Made beforehand because writeBytes does not create folders.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(scratch.envFile()).absolutePath()));
        if (c.envJson)
            ASSERT_TRUE(writeBytes(scratch.envFile(), c.envJson));
        const DriverResult r = runDriver(scratch, {});
        expectFullRun(r);
        // The policy is read when the application object is made, so it shows that the file
        // was applied before.
        EXPECT_EQ(r.value("rounding-policy"), QString::number(int(c.policy)));
        EXPECT_EQ(r.value("application-name"), QStringLiteral("Kerfora"));
        EXPECT_EQ(r.value("display-name"), QStringLiteral("Kerfora ") + QLatin1String(kVersionText));
        EXPECT_EQ(r.value("style").toLower(), QStringLiteral("fusion"));
        // The file spells the value "Passthrough", unlike the enumerator PassThrough; the
        // comparison is case-sensitive.
        if (!c.envJson)
            EXPECT_TRUE(readBytes(scratch.envFile()).contains("\"QT_SCALE_FACTOR_ROUNDING_POLICY\": \"Passthrough\""));
    }
}

TEST(Startup, ShutsDownInOrderAndLeavesNoLockBehind)
{
    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    DriverOptions options;
    options.args = {QStringLiteral("-d")};
    const DriverResult r = runDriver(scratch, options);
    expectFullRun(r);
    EXPECT_EQ(r.value("primary"), QStringLiteral("1"));
    // By the time the window goes, nothing reaches it through a global any more, the start-up
    // record and the lock are let go and the timer functions unloaded ...
    struct Expected
    {
        const char *key;
        const char *value;
    };
    // The values are the state the driver reports at the moment the window is destroyed, not at
    // the end of the process.
    const Expected record[] = {
        {"destroyed-main-window-pointer-set", "0"}, {"destroyed-receiver-set", "0"},
        {"destroyed-startup-settings-held", "0"},   {"destroyed-lock-held", "0"},
        {"destroyed-timer-functions-loaded", "0"},
        // ... while the splash and the application object are still there.
        {"destroyed-splash-exists", "1"},           {"destroyed-application-exists", "1"},
    };
    // A report that never came has an empty value, which matches neither "0" nor "1", so a missing
    // line fails too.
    for (const Expected &e : record)
        EXPECT_EQ(r.value(e.key), QLatin1String(e.value)) << e.key;
    const QString log = scratch.logText();
    // The driver's line goes to the same log, so positions in one text give the order of the two
    // events.
    EXPECT_LT(log.indexOf(QStringLiteral("Main window shown")), log.indexOf(QStringLiteral("driver: destroyed=")));
    // Looked at after the process has ended: the lock must be gone as a file, not just no longer
    // held.
    EXPECT_FALSE(QFile::exists(scratch.lockFile()));
}

TEST(Startup, AStartHandedToAnotherProfileBuildsTheWindowButNeverShowsIt)
{
    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    DriverOptions options;
    options.args = {QStringLiteral("-d")};
    options.env.insert(QStringLiteral("KF_DRIVER_OTHER_PROFILE"), QStringLiteral("1"));
    const DriverResult r = runDriver(scratch, options);
    // expectFullRun does not fit here, as it demands a shown window; the parts that still apply
    // are checked one by one.
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.value("window-built"), QStringLiteral("1"));
    EXPECT_EQ(r.value("splash-visible-while-building"), QStringLiteral("0"));
    EXPECT_FALSE(r.has("window-shown"));
    EXPECT_EQ(r.value("destroyed"), QStringLiteral("1"));
    const QString log = scratch.logText();
    // Finding this line proves that the log was written, without which the two absence checks
    // below would mean nothing.
    EXPECT_TRUE(log.contains(QStringLiteral("Main window created"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Splash shown")));
    EXPECT_FALSE(log.contains(QStringLiteral("Main window shown")));
    EXPECT_FALSE(QFile::exists(scratch.lockFile()));
}

TEST(Startup, AFullRunLeaksNothing)
{
    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    DriverOptions options;
    options.args = {QStringLiteral("-d")};
    // Adds the question box to the run, so that what it allocates is covered by the leak check as
    // well.
    options.env.insert(QStringLiteral("KF_DRIVER_ASK"), QStringLiteral("1"));
    const DriverResult r = runDriver(scratch, options);
    expectFullRun(r);
    // The sanitizer build reports a leak on the standard error and ends with an error.
    EXPECT_FALSE(r.err.contains("LeakSanitizer")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("AddressSanitizer")) << r.err.toStdString();
}

TEST(Startup, ABoxShownDuringStartUpIsARealOne)
{
    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    DriverOptions options;
    options.env.insert(QStringLiteral("KF_DRIVER_ASK"), QStringLiteral("1"));
    const DriverResult r = runDriver(scratch, options);
    expectFullRun(r);
    // The silent stand-in shows nothing and answers the first button; a real three-choice box
    // comes up, and closing it answers the third.
    EXPECT_EQ(r.value("box-class"), QStringLiteral("QMessageBox"));
    // Answers count from 0, so the third button is 2.
    EXPECT_EQ(r.value("box-answer"), QStringLiteral("2"));
}

// Bad files and folders the start-up meets: it still reaches the window, says what it could
// not do, and leaves the files as they were. Folders closed to writing need an unprivileged
// run when the suite runs as root.
TEST(Startup, BadSettingsFilesAndClosedFoldersStillReachTheWindow)
{
    struct Case
    {
        const char *name;
        const char *envJson;     // null: none
        const char *startupJson; // null: none
        bool closeEnvFolder;
        bool closeSettingsFolder;
        const char *logLine; // null: only the progress lines
    };
    const Case cases[] = {
        {"malformed env.json", "{\"QT_SCALE_FACTOR_ROUNDING_POLICY\": ", nullptr, false, false, nullptr},
        {"env.json not an object", "[\"QT_SCREEN_SCALE_FACTORS\"]", nullptr, false, false, nullptr},
        {"malformed startup.json", nullptr, "{\"ReuseSingleInstance\": tr", false, false, "are malformed"},
        {"read-only env folder without env.json", nullptr, nullptr, true, false,
         "Unable to open environment variable file for writing."},
        {"read-only settings folder", nullptr, "{\"ReuseSingleInstance\": false}", false, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool closes = c.closeEnvFolder || c.closeSettingsFolder;
        // An empty text means a child without privileges can be started. Only rows that close a
        // folder depend on it, so a row is passed over with a message and the others still run;
        // GTEST_SKIP would end the whole test.
        if (closes && !testsupport::unprivilegedChildUnavailable().isEmpty()) {
            std::cout << "skipped row \"" << c.name << "\": "
                      << testsupport::unprivilegedChildUnavailable().toStdString() << std::endl;
            continue;
        }
        StartupScratch scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString envFolder = QFileInfo(scratch.envFile()).absolutePath();
        ASSERT_TRUE(QDir().mkpath(envFolder));
        if (c.envJson)
            ASSERT_TRUE(writeBytes(scratch.envFile(), c.envJson));
        if (c.startupJson)
            ASSERT_TRUE(writeBytes(scratch.startupSettingsFile(), c.startupJson));
        // Root writes to a folder whatever its mode bits say, so the driver must run as another
        // user for the closed folder to count. An ordinary user is bound by the bits already.
        const bool unprivileged = closes && geteuid() == 0;
        if (unprivileged)
            ASSERT_TRUE(scratch.shareWithUnprivileged());
        // 0500 lets the owner list and enter the folder but create nothing in it, so existing
        // files stay readable.
        if (c.closeEnvFolder)
            ASSERT_EQ(chmod(QFile::encodeName(envFolder).constData(), 0500), 0);
        if (c.closeSettingsFolder)
            ASSERT_EQ(chmod(QFile::encodeName(scratch.settingsFolder()).constData(), 0500), 0);

        DriverOptions options;
        options.args = {QStringLiteral("-d")};
        options.unprivileged = unprivileged;
        const DriverResult r = runDriver(scratch, options);
        // Opened again before the checks, in each row whether closed or not, because entries
        // cannot be deleted from a folder its owner may not write to.
        chmod(QFile::encodeName(envFolder).constData(), 0700);
        chmod(QFile::encodeName(scratch.settingsFolder()).constData(), 0700);
        expectFullRun(r);
        const QString log = scratch.logText();
        EXPECT_TRUE(log.contains(QStringLiteral("Main window shown"))) << log.toStdString();
        if (c.logLine)
            EXPECT_TRUE(log.contains(QLatin1String(c.logLine))) << log.toStdString();
        // Compared byte for byte, so a malformed file must be neither repaired nor replaced with
        // defaults.
        if (c.envJson)
            EXPECT_EQ(readBytes(scratch.envFile()), QByteArray(c.envJson));
        // The row that closes this folder starts without env.json, so finding one would mean the
        // folder had not been closed to the driver.
        if (c.closeEnvFolder)
            EXPECT_FALSE(QFile::exists(scratch.envFile()));
        if (c.startupJson)
            EXPECT_EQ(readBytes(scratch.startupSettingsFile()), QByteArray(c.startupJson));
    }
}
