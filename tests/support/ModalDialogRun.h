#pragma once
// Runs a window action that opens a modal dialog of class T and drives the dialog from inside
// its modal run: `drive` acts on it as a user would, and a dialog still open afterwards is
// closed with `finish`: a click on its button box's Cancel or OK button (Cancel by default),
// or the Escape key. GUI thread.

#include "support/ModalScript.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

enum class DialogFinish { Cancel, Ok, Escape };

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
        if (!dialog.isVisible())
            return;
        if (finish == DialogFinish::Escape) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return;
        }
        const auto *box = dialog.template findChild<QDialogButtonBox *>();
        QPushButton *button =
            box ? box->button(finish == DialogFinish::Ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
        EXPECT_TRUE(button) << "no OK and Cancel buttons";
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else if (finish == DialogFinish::Ok)
            dialog.accept();
        else
            dialog.reject();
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
