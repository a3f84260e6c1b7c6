#include "ui/prefs/WindowPlacement.h"

#include "core/LogHandler.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/DeviceDockStates.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

namespace {

bool onSomeScreen(const QPoint &point)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (screen->geometry().contains(point))
            return true;
    }
    return false;
}

} // namespace

void restoreMainWindowLayout(QMainWindow &window, const AppPrefs &prefs, bool &firstShowPending)
{
    const bool logging = fileLoggingOn.load();
    if (logging)
        qDebug().noquote() << "main showEvent";
    if (!firstShowPending)
        return;

    const bool shiftHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    if (!prefs.WindowState.isEmpty()) {
        const bool sizeValid = prefs.WindowSizeX > 0.0f && prefs.WindowSizeY > 0.0f;
        if (!shiftHeld && sizeValid) {
            window.restoreState(prefs.WindowState, 0);
            const QPoint position(int(prefs.WindowPosX), int(prefs.WindowPosY));
            if (onSomeScreen(position)) {
                window.move(position);
                window.resize(int(prefs.WindowSizeX), int(prefs.WindowSizeY));
            } else if (logging) {
                qDebug().noquote() << "WinPos" << position << "not within known display bounds.";
            }
            if (prefs.WindowIsMaximized)
                window.showMaximized();
        } else if (logging && !sizeValid) {
            qDebug().noquote() << "WinSize" << QSizeF(prefs.WindowSizeX, prefs.WindowSizeY) << "not valid.";
        }
    }
    restoreDeviceDockStates();
    firstShowPending = false;
    if (logging)
        qDebug().noquote() << "main showEvent completed";
}
