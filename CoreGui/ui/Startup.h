#pragma once
// The way from the process entry to the event loop and back: logging, the environment file,
// the application object, one running instance per user with the hand-off of a file to it,
// the splash, the main window, the event loop, and the shut-down in a fixed order. Runs on the
// thread that entered the process, which becomes the GUI thread; once per process.

#include "ui/SystemColorScheme.h"

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <memory>

class QMainWindow;

// Builds the main window, with no parent. The main window sets theMainWindow and the
// receiver of the application events itself; the start-up clears both before destroying it.
using MainWindowFactory = std::function<std::unique_ptr<QMainWindow>()>;

// The steps that belong to other parts of the program, which plug them in here. The base does
// nothing, so that a start without them goes on as if there were nothing to do.
class StartupHooks
{
public:
    virtual ~StartupHooks() = default;
    // The start-up theme, applied before the splash is composed.
    virtual void applyStartupTheme(ColorScheme systemScheme);
    // Whether a theme is applied, and whether it is dark; the splash follows it.
    virtual bool themeApplied() const;
    virtual bool themeIsDark() const;
    // Identifies the profile and offers the profile manager when asked to; true when the user
    // chose another profile, which then runs as a process of its own, and this start ends.
    virtual bool runProfileSelection();
    // Offers to copy the release build's preferences into a pre-release build's folder.
    virtual void offerPreferencesTransfer();
};

// The time the splash stays up at least, and the steps the wait for it sleeps in.
inline constexpr std::int64_t kMinimumSplashNs = 1'250'000'000;
inline constexpr int kSplashWaitSleepMs = 100;

// The timer the minimum splash time is measured on; tests pass one they move by hand.
class SplashClock
{
public:
    virtual ~SplashClock() = default;
    virtual void start();
    virtual std::int64_t elapsedNs() const;
    virtual void sleepMs(int ms);

private:
    QElapsedTimer m_timer;
};

// Sleeps in kSplashWaitSleepMs steps until kMinimumSplashNs have passed on `clock`. No events
// are processed meanwhile.
void waitForMinimumSplashTime(SplashClock &clock);

// The whole run: the exit code of the event loop, 0 when the start was handed to a running
// instance or to another profile, 1 when no main window could be built, 2 when the running
// instance did not take the file handed to it (the user is told).
int runStartup(int argc, char **argv, const MainWindowFactory &windowFactory);
int runStartup(int argc, char **argv, const MainWindowFactory &windowFactory, StartupHooks &hooks);
