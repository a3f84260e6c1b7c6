#include "ui/Startup.h"

#include "core/AppGlobals.h"
#include "core/CrashHandler.h"
#include "core/EnvSettings.h"
#include "core/LaserEvent.h"
#include "core/LogHandler.h"
#include "core/MessageBoxes.h"
#include "core/ProgramPorts.h"
#include "core/SingleInstance.h"
#include "core/StartupSettings.h"
#include "core/SupportInfo.h"
#include "fileio/PdfPageQuestion.h"
#include "core/Version.h"
#include "platform/FileAssociations.h"
#include "platform/TimerResolution.h"
#include "ui/KFApplication.h"
#include "ui/Splash.h"
#include "ui/dialogs/DialogPdfPageQuestion.h"
#include "ui/dialogs/WidgetMessageBoxes.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/theme/FormIconSet.h"

#include <QDir>
#include <QJsonObject>
#include <QMainWindow>
#include <QSplashScreen>
#include <QThread>
#include <QtDebug>

#include <cstring>

namespace {

constexpr char kDebugArgument[] = "-d";
constexpr char kForceNewArgument[] = "--forcenew";
constexpr char kStyleName[] = "fusion";
constexpr int kNoWindowExitCode = 1;
constexpr int kHandOffFailedExitCode = 2;

// The start-up's progress lines are for the log file only.
void progress(const char *text)
{
    if (fileLoggingOn)
        qDebug() << text;
}

// The program's boxes from the moment the application object exists until just before it
// goes, so that a box shown during start-up or shut-down is a real one.
class InstalledBoxes
{
public:
    InstalledBoxes() { MessageBoxes::install(&m_boxes); }
    ~InstalledBoxes() { MessageBoxes::install(nullptr); }
    InstalledBoxes(const InstalledBoxes &) = delete;
    InstalledBoxes &operator=(const InstalledBoxes &) = delete;

private:
    WidgetMessageBoxes m_boxes;
};

// The PDF import's page question, for the same span as the boxes.
class InstalledPageQuestion
{
public:
    InstalledPageQuestion() { PdfPageQuestion::install(&m_question); }
    ~InstalledPageQuestion() { PdfPageQuestion::install(nullptr); }
    InstalledPageQuestion(const InstalledPageQuestion &) = delete;
    InstalledPageQuestion &operator=(const InstalledPageQuestion &) = delete;

private:
    DialogPdfPageQuestion m_question;
};

// Tells the user that the file this start handed over was not opened, or may not have been.
void tellHandOffFailed(const HandOffResult &handOff)
{
    const QString file = QDir::toNativeSeparators(handOff.path);
    const QString text = handOff.outcome == HandOff::Refused
                             ? QStringLiteral("The running Kerfora window is busy with a dialog, so %1 was not "
                                              "opened.\n\nClose the dialog and open the file again.")
                                   .arg(file)
                             : QStringLiteral("The running Kerfora window did not answer, so %1 may not have "
                                              "been opened.")
                                   .arg(file);
    MessageBoxes::installed().showWarningMessage(QString::fromLatin1(kAppName), text, false, false);
}

} // namespace

void StartupHooks::applyStartupTheme(ColorScheme)
{
}

bool StartupHooks::themeApplied() const
{
    return false;
}

bool StartupHooks::themeIsDark() const
{
    return false;
}

bool StartupHooks::runProfileSelection()
{
    return false;
}

void StartupHooks::offerPreferencesTransfer()
{
}

void SplashClock::start()
{
    m_timer.start();
}

std::int64_t SplashClock::elapsedNs() const
{
    return m_timer.nsecsElapsed();
}

void SplashClock::sleepMs(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

void waitForMinimumSplashTime(SplashClock &clock)
{
    while (clock.elapsedNs() < kMinimumSplashNs)
        clock.sleepMs(kSplashWaitSleepMs);
}

int runStartup(int argc, char **argv, const MainWindowFactory &windowFactory)
{
    StartupHooks none;
    return runStartup(argc, argv, windowFactory, none);
}

int runStartup(int argc, char **argv, const MainWindowFactory &windowFactory, StartupHooks &hooks)
{
    installLogMessageHandler();
    appGlobals.toolModel.connectNotifications();

    bool forceNew = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kDebugArgument) == 0)
            setFileLogging(true);
        else if (std::strcmp(argv[i], kForceNewArgument) == 0)
            forceNew = true;
    }

    // Once, before the lock is tested and any window binds its port.
    setProgramPorts(programPortsFromEnvironment());

    // The toolkit reads its scaling variables when the application object is made.
    EnvSettings().apply();

    QCoreApplication::setApplicationName(QString::fromLatin1(kAppName));
    KFApplication app(argc, argv);
    InstalledBoxes boxes;
    InstalledPageQuestion pageQuestion;
    QApplication::setStyle(QString::fromLatin1(kStyleName));
    const ColorScheme systemScheme = systemColorScheme();
    hooks.applyStartupTheme(systemScheme);
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kAppName) + QLatin1Char(' ')
                                               + versionText());
    loadStartupSettings();
    // The compiled-in resources registered themselves when the program was loaded.

    // Testing for a running instance and taking the lock are one step: two starts at the same
    // moment cannot both see "none" and both become the running instance.
    const InstanceLock lock = takeSingleInstanceLock();
    if (!forceNew) {
        setPrimaryInstance(lock != InstanceLock::HeldByAnother);
        if (lock == InstanceLock::HeldByAnother && appGlobals.startupSettings->ReuseSingleInstance) {
            const HandOffResult handOff = forwardToRunningInstance(argc, argv);
            if (handOff.outcome != HandOff::NotSent) {
                progress("2nd instance detected");
                const bool failed = handOff.outcome == HandOff::Refused || handOff.outcome == HandOff::Unanswered;
                if (failed)
                    tellHandOffFailed(handOff);
                releaseStartupSettings();
                return failed ? kHandOffFailedExitCode : 0;
            }
        }
    }
    if (holdsSingleInstanceLock()) {
        progress("No 2nd instance detected");
        progress("Mutex created");
    } else {
        // Only the first instance holds the lock; this one runs beside it.
        progress("Running without the single-instance lock");
    }

    loadTimerFunctions();
    progress("Timer functions linked");

    const bool dark = hooks.themeApplied() ? hooks.themeIsDark() : systemScheme == ColorScheme::Dark;
    // The window pictures follow the theme as the splash does, before any window makes icons.
    useDarkFormIcons(dark);
    QPixmap splashPixmap = composeSplash(dark, splashBackground(dark),
                                         loadVendorLogo(vendorEditionName(), dark));
    progress("Splash image created");
    splashPixmap = scaleSplash(splashPixmap);
    QCoreApplication::processEvents();
    progress("Events processed");

    registerFileAssociations();
    progress("File associations set");

    const bool handedToProfile = hooks.runProfileSelection();
    hooks.offerPreferencesTransfer();

    QSplashScreen splash(splashPixmap);
    SplashClock clock;
    if (!handedToProfile) {
        // Timed from when it is up, so that a slow first paint does not shorten its time on
        // the screen.
        splash.show();
        progress("Splash shown");
        clock.start();
    }

    std::unique_ptr<QMainWindow> window = windowFactory();
    int exitCode = 0;
    if (!window) {
        qWarning() << "Unable to create the main window";
        exitCode = kNoWindowExitCode;
    } else {
        progress("Main window created");
        if (handedToProfile) {
            splash.close();
        } else {
            waitForMinimumSplashTime(clock);
            setCrashSupportInfo(buildSupportInfoJson(
                versionText(), appGlobals.prefs ? appGlobals.prefs->toJson() : QJsonObject()));
            window->show();
            progress("Main window shown");
            splash.close();
            exitCode = QCoreApplication::exec();
        }
    }

    // Nothing may reach the window through a global once it starts to go, and a start
    // after this one must find the lock free even while this process is still ending.
    releaseStartupSettings();
    theMainWindow = nullptr;
    setLaserEventReceiver(nullptr);
    releaseSingleInstanceLock();
    unloadTimerFunctions();
    window.reset();
    // The splash, its picture, the boxes and the application object go in that order.
    return exitCode;
}
