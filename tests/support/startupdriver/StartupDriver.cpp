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
// Every finding is one "@key=value" line on the standard output and, while file logging is
// on, a log line "driver: key=value" with its time stamp.

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/SingleInstance.h"
#include "support/FixtureMainWindow.h"
#include "ui/Startup.h"

#include <QApplication>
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

} // namespace

int main(int argc, char **argv)
{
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
