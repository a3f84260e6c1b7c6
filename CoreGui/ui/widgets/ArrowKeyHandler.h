#pragma once
// Hands the arrow keys pressed on a window's controls to the window itself. Buttons and check
// boxes would otherwise move the keyboard focus with them; a window that moves something from
// the keyboard makes one of these, with itself as parent and target, and installs it on each
// control that must pass the arrows on. The control keeps the focus.

#include <QObject>

class QWidget;

class ArrowKeyHandler : public QObject
{
    Q_OBJECT
public:
    explicit ArrowKeyHandler(QWidget *target);

    bool eventFilter(QObject *object, QEvent *event) override;

    QWidget *target; // not owned: the window that owns this handler
};
