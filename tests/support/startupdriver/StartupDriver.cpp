// Runs the program's start-up with the fixture main window, for tests that start it as child
// processes. Its own arguments are the program's; the environment sets the fixture up:
//   KF_DRIVER_FACTORY_MS  how long building the window takes (default 0)
//   KF_DRIVER_CLOSE_MS    how long the window stays once shown (default 0)
//   KF_DRIVER_ASK         "1": while the window is built, ask a three-choice question through
//                         the installed message boxes and close the box that comes up
//   KF_DRIVER_GATE        "1": report "gate", then wait for one byte on the standard input
//                         just before the single-instance test, so that a test can let
//                         several starts reach it at the same moment
//   KF_DRIVER_OTHER_PROFILE  "1": the profile step answers that another profile took over
//   KF_DRIVER_CLOSE_BOX   "1": close the first box the start-up shows (the one a later start
//                         shows when the running instance did not take its file)
//   KF_DRIVER_PROGRAM_WINDOW  "1": the program's own main window and start-up steps, as the
//                         program starts; every modal window that comes up is reported
//                         ("modal-class", "modal-title", "modal-text", "modal-ms": the time since
//                         the driver started, "window-visible") and closed, and the first box
//                         titled KF_DRIVER_END_AT_BOX ends the run
// Every finding is one "@key=value" line on the standard output and, while file logging is
// on, a log line "driver: key=value" with its time stamp.

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/SingleInstance.h"
#include "support/FixtureMainWindow.h"
#include "ui/ProgramStartupHooks.h"
#include "ui/Startup.h"
#include "ui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

constexpr int kBoxPollMs = 10;
constexpr int kBoxGiveUpMs = 10000;
// A later start shows its box only once it has waited for the running instance's answer.
constexpr int kStartupBoxGiveUpMs = 60000;

void report(const char *key, const QString &value)
{
    std::cout << '@' << key << '=' << value.toStdString() << std::endl;
    if (QCoreApplication::instance())
        qDebug().noquote() << "driver:" << QLatin1String(key) + QLatin1Char('=') + value;
}

int envInt(const char *name)
{
    return qEnvironmentVariableIntValue(name);
}

// Closes the next modal box that comes up and reports what it was and said. The timer belongs
// to the application object, so a start that ends before any box goes with it.
void closeNextBox(int giveUpMs = kBoxGiveUpMs)
{
    auto *timer = new QTimer(QCoreApplication::instance());
    QElapsedTimer waited;
    waited.start();
    timer->setInterval(kBoxPollMs);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, giveUpMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && waited.elapsed() < giveUpMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (!modal)
            return;
        report("box-class", QString::fromLatin1(modal->metaObject()->className()));
        if (const auto *box = qobject_cast<QMessageBox *>(modal))
            report("box-text", QString(box->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        modal->close();
    });
    timer->start();
}

// Holds the start at the theme step, the last one before the single-instance test that
// takes any time, and hands the start to another profile when asked to. Boxes from then on
// are closed when asked to.
class DriverHooks : public StartupHooks
{
public:
    DriverHooks(bool gated, bool otherProfile, bool closeBox)
        : m_gated(gated), m_otherProfile(otherProfile), m_closeBox(closeBox)
    {
    }
    bool runProfileSelection() override { return m_otherProfile; }
    void applyStartupTheme(ColorScheme) override
    {
        if (m_closeBox)
            closeNextBox(kStartupBoxGiveUpMs);
        if (!m_gated)
            return;
        report("gate", QStringLiteral("waiting"));
        std::fgetc(stdin);
    }

private:
    bool m_gated;
    bool m_otherProfile;
    bool m_closeBox;
};

// Reports and closes every modal window of the program's own start-up, until the box titled
// endTitle, after which the run ends.
void watchModalWindows(const QElapsedTimer &sinceStart, const QString &endTitle)
{
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kBoxPollMs);
    QObject::connect(timer, &QTimer::timeout, [timer, sinceStart, endTitle] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        bool windowVisible = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            windowVisible = windowVisible || (qobject_cast<MainWindow *>(w) && w->isVisible());
        report("modal-ms", QString::number(sinceStart.elapsed()));
        report("modal-class", QString::fromLatin1(modal->metaObject()->className()));
        report("modal-title", modal->windowTitle());
        const auto *box = qobject_cast<QMessageBox *>(modal);
        report("modal-text", box ? QString(box->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')) : QString());
        report("window-visible", windowVisible ? QStringLiteral("1") : QStringLiteral("0"));
        const bool last = box && modal->windowTitle() == endTitle;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        if (last) {
            timer->stop();
            QCoreApplication::exit(0);
        }
    });
    timer->start();
}

int runProgramWindow(int argc, char **argv, const QElapsedTimer &sinceStart)
{
    ProgramStartupHooks hooks;
    const QString endTitle = qEnvironmentVariable("KF_DRIVER_END_AT_BOX");
    return runStartup(
        argc, argv,
        [&]() -> std::unique_ptr<QMainWindow> {
            watchModalWindows(sinceStart, endTitle);
            auto window = std::make_unique<MainWindow>();
            window->scheduleStartupSequence();
            return window;
        },
        hooks);
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (envInt("KF_DRIVER_PROGRAM_WINDOW") == 1) {
        const int code = runProgramWindow(argc, argv, sinceStart);
        report("exit", QString::number(code));
        return code;
    }

    const int factoryMs = envInt("KF_DRIVER_FACTORY_MS");
    const int closeMs = envInt("KF_DRIVER_CLOSE_MS");
    const bool ask = envInt("KF_DRIVER_ASK") == 1;

    const MainWindowFactory factory = [&]() -> std::unique_ptr<QMainWindow> {
        // What the application object was made with.
        report("application-name", QCoreApplication::applicationName());
        report("display-name", QGuiApplication::applicationDisplayName());
        report("style", QApplication::style()->name());
        report("rounding-policy", QString::number(int(QGuiApplication::highDpiScaleFactorRoundingPolicy())));
        report("splash-visible-while-building", testsupport::splashScreenExists(true) ? QStringLiteral("1")
                                                                                     : QStringLiteral("0"));
        if (factoryMs > 0)
            QThread::msleep(static_cast<unsigned long>(factoryMs));
        if (ask) {
            closeNextBox();
            const int answer = MessageBoxes::installed().showWarningThreeChoice(
                QStringLiteral("Kerfora"), QStringLiteral("A question during start-up"),
                QStringLiteral("Continue"), QStringLiteral("Show me"), QStringLiteral("Cancel"), 1);
            report("box-answer", QString::number(answer));
        }
        report("window-built", QStringLiteral("1"));
        return std::make_unique<testsupport::FixtureMainWindow>(report, closeMs);
    };

    DriverHooks hooks(envInt("KF_DRIVER_GATE") == 1, envInt("KF_DRIVER_OTHER_PROFILE") == 1,
                      envInt("KF_DRIVER_CLOSE_BOX") == 1);
    const int code = runStartup(argc, argv, factory, hooks);
    report("primary", isPrimaryInstance() ? QStringLiteral("1") : QStringLiteral("0"));
    report("lock-held-after", holdsSingleInstanceLock() ? QStringLiteral("1") : QStringLiteral("0"));
    report("exit", QString::number(code));
    return code;
}
