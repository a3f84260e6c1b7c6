#pragma once
// Runs a window action that opens a modal dialog of class T and drives the dialog from inside
// its modal run: `drive` acts on it as a user would, and a dialog still open afterwards is
// closed with `finish` (Cancel by default). GUI thread.

#include "support/ModalScript.h"

#include <QAction>
#include <QDialog>

#include <functional>

namespace testsupport {

enum class DialogFinish { Cancel, Ok };

// True when the dialog opened and `drive` ran; false when `open` (a click on the window, an
// action triggered) opened nothing.
template<typename T>
bool runModalDialog(const std::function<void()> &open, const std::function<void(T &)> &drive,
                    DialogFinish finish = DialogFinish::Cancel)
{
    bool reached = false;
    ModalScript script;
    script.then(QString::fromLatin1(T::staticMetaObject.className()), modalIs<T>(), [&](QWidget *w) {
        reached = true;
        T &dialog = *qobject_cast<T *>(w);
        drive(dialog);
        if (dialog.isVisible()) {
            if (finish == DialogFinish::Ok)
                dialog.accept();
            else
                dialog.reject();
        }
    });
    open();
    return reached;
}

template<typename T>
bool runModalDialog(QAction *action, const std::function<void(T &)> &drive,
                    DialogFinish finish = DialogFinish::Cancel)
{
    return runModalDialog<T>([action] { action->trigger(); }, drive, finish);
}

} // namespace testsupport
