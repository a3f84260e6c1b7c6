/*
 * Works as an event filter that takes arrow-key presses from a control and delivers copies to the
 * target window.
 */
#include "ui/widgets/ArrowKeyHandler.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

ArrowKeyHandler::ArrowKeyHandler(QWidget *target) : QObject(target), target(target) {}

bool ArrowKeyHandler::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down: {
            // The same key goes to the window, whose own key handler sees it.
            QKeyEvent passed(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                             ushort(key->count()));
            // sendEvent delivers before it returns, so a stack event is enough. Install the filter
            // on controls, not on target itself, or this call would enter the filter again without
            // end.
            QCoreApplication::sendEvent(target, &passed);
            return true;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(object, event);
}
