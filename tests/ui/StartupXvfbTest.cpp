// The start-up on a real X server with no window manager, the driver started as a user would
// start the program: the splash maps, its picture on the screen is the composed one, and the
// window maps only once the splash has been up for its minimum time. The test runs itself
// again under xvfb-run; it is skipped where xvfb-run, xdotool or ImageMagick's import is
// missing. The screenshot is kept beside the test output.

#include "ui/Splash.h"
#include "ui/SystemColorScheme.h"

#include "support/FixtureMainWindow.h"
#include "support/StartupRun.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>
#include <iostream>

using testsupport::DriverOptions;
using testsupport::StartupScratch;

namespace {

const char *const kChildVariable = "KF_STARTUP_XVFB_CHILD";
// The window stays up long enough to be seen mapping.
constexpr char kWindowStaysMs[] = "3000";
constexpr int kSearchTimeoutS = 20;
// The screen's 24-bit depth may round a colour by a step.
constexpr int kChannelTolerance = 3;
// How long pictures of the splash are taken before giving up on its first paint, and the pause
// between them. On a loaded machine one picture can take longer than the pause.
constexpr qint64 kShotDeadlineMs = 10000;
constexpr unsigned long kShotRetryMs = 100;

// The program's exit code, or -1 when it did not finish in time.
int run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(testsupport::kStartupRunMs))
        return -1;
    return p.exitCode();
}

// The first visible window xdotool finds, waiting for it; empty when none came. The splash goes
// as the window comes, and a search under way when it goes ends in an X error: that search is
// made again.
QString searchVisible(const QStringList &what)
{
    QString error;
    const QStringList ids = testsupport::waitForVisibleWindowMatching(what, kSearchTimeoutS * 1000, &error);
    if (ids.isEmpty())
        std::cout << "xdotool search " << what.join(u' ').toStdString() << ": " << error.toStdString() << std::endl;
    return ids.value(0).trimmed();
}

int largestChannelDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

void runUnderTheXServer()
{
    const QString shots = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString shotPath = QDir(shots).absoluteFilePath(QStringLiteral("StartupSplash.png"));

    StartupScratch scratch;
    ASSERT_TRUE(scratch.isValid());
    DriverOptions options;
    options.args = {QStringLiteral("-d")};
    options.env.insert(QStringLiteral("KF_DRIVER_CLOSE_MS"), QString::fromLatin1(kWindowStaysMs));
    std::unique_ptr<QProcess> driver = testsupport::startDriver(scratch, options);
    ASSERT_TRUE(driver->waitForStarted());

    // What the driver composes, composed here the same way on the same server.
    QApplication::setStyle(QStringLiteral("fusion"));
    const bool dark = systemColorScheme() == ColorScheme::Dark;
    const QImage want = scaleSplash(composeSplash(dark, splashBackground(dark), loadVendorLogo(vendorEditionName(), dark)))
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);

    // The first window of the process on the screen is the splash, and the window is not up
    // while it is. A window can be mapped a moment before its first paint reaches the server, so
    // the picture is taken again until it holds the splash or the splash has gone.
    const QString splash = searchVisible({QStringLiteral("--pid"), QString::number(driver->processId())});
    ASSERT_FALSE(splash.isEmpty()) << "no splash came on the screen";
    EXPECT_NE(run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--name"), QString::fromLatin1(testsupport::kFixtureWindowTitle)}),
              0);
    QImage got;
    int taken = 0;
    QElapsedTimer shooting;
    shooting.start();
    while (shooting.elapsed() < kShotDeadlineMs) {
        if (run(QStringLiteral("import"), {QStringLiteral("-window"), splash, shotPath}) != 0)
            break; // the splash is no longer there to be taken
        ++taken;
        got = QImage(shotPath).convertToFormat(QImage::Format_RGB32);
        if (got.size() == want.size() && largestChannelDifference(got, want) <= kChannelTolerance)
            break;
        QThread::msleep(kShotRetryMs);
    }
    std::cout << "screenshot: " << shotPath.toStdString() << " (" << taken << " taken in " << shooting.elapsed()
              << " ms)" << std::endl;
    EXPECT_GT(taken, 0) << "no picture of the splash could be taken";

    const QString window = searchVisible({QStringLiteral("--name"), QString::fromLatin1(testsupport::kFixtureWindowTitle)});
    EXPECT_FALSE(window.isEmpty()) << "the window did not come on the screen";
    const testsupport::DriverResult r = testsupport::finishDriver(*driver);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QString log = scratch.logText();
    const int splashShown = testsupport::logLineTimeMs(log, QStringLiteral("Splash shown"));
    const int windowShown = testsupport::logLineTimeMs(log, QStringLiteral("Main window shown"));
    ASSERT_GE(splashShown, 0) << log.toStdString();
    EXPECT_GE(windowShown - splashShown, 1250) << log.toStdString();

    ASSERT_EQ(got.size(), want.size());
    EXPECT_LE(largestChannelDifference(got, want), kChannelTolerance);
}

} // namespace

TEST(StartupXvfb, TheSplashMapsShowsTheComposedPictureAndGivesWayToTheWindow)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        runUnderTheXServer();
        return;
    }
    if (testsupport::xvfbToolsMissing() || QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        GTEST_SKIP() << "xvfb-run, xdotool or import is not installed (Debian xvfb, xdotool, imagemagick)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("StartupXvfb.*"));
}
