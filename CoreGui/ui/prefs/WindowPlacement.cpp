#include "ui/prefs/WindowPlacement.h"

#include "core/LogHandler.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/DeviceDockStates.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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

bool restoreMainWindowLayout(QMainWindow &window, const AppPrefs &prefs, bool &firstShowPending)
{
    const bool logging = fileLoggingOn.load();
    if (logging)
        qDebug().noquote() << "main showEvent";
    if (!firstShowPending)
        return false;

    const bool shiftHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    bool restored = false;
    if (!prefs.WindowState.isEmpty()) {
        const bool sizeValid = prefs.WindowSizeX > 0.0f && prefs.WindowSizeY > 0.0f;
        if (!shiftHeld && sizeValid) {
            restored = window.restoreState(prefs.WindowState, 0);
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
    return restored;
}

void fitWindowToScreen(QWidget &window)
{
    if (window.isMaximized() || window.isFullScreen())
        return;
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                     frame.bottom() - inner.bottom());
    if (margins.isNull())
        margins = QMargins(0, kWindowFrameAllowance, 0, 0);
    const QRect available = screen->availableGeometry().marginsRemoved(margins);
    const QSize size = window.size().boundedTo(available.size()).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);
    if (!window.testAttribute(Qt::WA_Moved))
        return;
    // The placed window's top left moves just as far as its whole lies inside, where it can.
    QPoint at = window.pos() + QPoint(margins.left(), margins.top());
    at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
    const QPoint framePos = at - QPoint(margins.left(), margins.top());
    if (framePos != window.pos())
        window.move(framePos);
}
