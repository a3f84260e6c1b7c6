#pragma once
// A stand-in for the main window in start-up runs: it registers itself where the main window
// does (theMainWindow, the application-event receiver), reports what it finds when it is
// shown and when it is destroyed, and closes itself a set time after it was shown, which ends
// the event loop. GUI thread only.

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/SingleInstance.h"
#include "platform/TimerResolution.h"
#include "ui/mainwindow/MainWindowPointer.h"

#include <QApplication>
#include <QMainWindow>
#include <QShowEvent>
#include <QSplashScreen>
#include <QString>
#include <QTimer>

#include <functional>

namespace testsupport {

inline constexpr char kFixtureWindowTitle[] = "Kerfora fixture window";

// True while a splash screen exists (visibleOnly: and is on the screen).
inline bool splashScreenExists(bool visibleOnly)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QSplashScreen *>(w) && (!visibleOnly || w->isVisible()))
            return true;
    }
    return false;
}

class FixtureMainWindow : public QMainWindow
{
public:
    using Report = std::function<void(const char *key, const QString &value)>;

    FixtureMainWindow(Report report, int closeAfterShownMs)
        : m_report(std::move(report))
        , m_closeAfterShownMs(closeAfterShownMs)
    {
        setWindowTitle(QString::fromLatin1(kFixtureWindowTitle));
        resize(400, 300);
        theMainWindow = this;
        setLaserEventReceiver(this);
    }

    // What the shut-down has done by the time the window goes, in one record.
    ~FixtureMainWindow() override
    {
        const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
        m_report("destroyed-main-window-pointer-set", flag(theMainWindow != nullptr));
        m_report("destroyed-receiver-set", flag(laserEventReceiver() != nullptr));
        m_report("destroyed-startup-settings-held", flag(appGlobals.startupSettings != nullptr));
        m_report("destroyed-lock-held", flag(holdsSingleInstanceLock()));
        m_report("destroyed-timer-functions-loaded", flag(timeBeginPeriodFunction() != nullptr));
        m_report("destroyed-splash-exists", flag(splashScreenExists(false)));
        m_report("destroyed-application-exists", flag(QApplication::instance() != nullptr));
        m_report("destroyed", QStringLiteral("1"));
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMainWindow::showEvent(event);
        if (m_shown)
            return;
        m_shown = true;
        m_report("window-shown", QStringLiteral("1"));
        QTimer::singleShot(m_closeAfterShownMs, this, [this] { close(); });
    }

private:
    Report m_report;
    int m_closeAfterShownMs = 0;
    bool m_shown = false;
};

} // namespace testsupport
