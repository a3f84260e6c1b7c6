/*
 * Shows one of several offered actions as a tool button and triggers it on a click. A click in the
 * marked corner, or holding the button down, opens a menu of all offered actions, and the one
 * chosen there becomes current. Actions have to be added before one can be made current. The
 * action holds the true checked and enabled state; the button copies it, and syncs again after
 * each click or menu because Qt toggles a checkable button by itself.
 */
#include "ui/widgets/MultiActionButton.h"

#include <QAction>
#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScreen>
#include <QTimerEvent>
#include <QToolBar>

#include <algorithm>

namespace {

// The size the marked icons are asked for; the icon answers its nearest real size.
constexpr int kIconRequest = 128;
constexpr int kMarkAlpha = 192;
const QColor kMarkColour(0, 192, 192, kMarkAlpha);
const QColor kDisabledMarkColour(140, 140, 140, kMarkAlpha);

// Where the corner triangle starts along a side of the square. The painted mark and the hit test
// both use it, so a change here moves both.
int cornerLeg(int side)
{
    return int((1.0f - MultiActionButton::kCornerFraction) * float(side));
}

// The icon with the corner triangle painted onto every mode and state. A fresh icon, so that no
// unmarked pixmap of the same size is left to be picked instead.
QIcon markedIcon(const QIcon &icon)
{
    QIcon marked;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (QIcon::State state : {QIcon::On, QIcon::Off}) {
            const QSize size = icon.actualSize(QSize(kIconRequest, kIconRequest), mode, state);
            const int a = std::min(size.width(), size.height());
            // An icon without a picture for this mode has size 0, and there is no pixmap to paint
            // on.
            if (a <= 0)
                continue;
            QPixmap pixmap = icon.pixmap(size, mode, state);
            const int b = cornerLeg(a);
            QPainter painter(&pixmap);
            painter.setBrush(mode == QIcon::Disabled ? kDisabledMarkColour : kMarkColour);
            painter.drawPolygon(QPolygon({QPoint(a, b), QPoint(a, a), QPoint(b, a)}));
            painter.end();
            marked.addPixmap(pixmap, mode, state);
        }
    }
    return marked;
}

} // namespace

MultiActionButton::MultiActionButton(QWidget *parent) : QToolButton(parent)
{
    setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed, QSizePolicy::ToolButton));
    connect(this, &QToolButton::triggered, this, &MultiActionButton::button_triggered);
    connect(this, &QAbstractButton::clicked, this, &MultiActionButton::button_clicked);
}

void MultiActionButton::AddAction(QAction *action)
{
    if (action && !offered.contains(action))
        offered.append(action);
}

void MultiActionButton::SetCurrentAction(QAction *action)
{
    // Null is never in the offered list, so it is refused here too; once set, current stays
    // non-null, which refreshFromAction relies on.
    if (action == current || !offered.contains(action))
        return;
    // The old action must be cut off, or its later changes would still alter the button.
    if (current) {
        disconnect(current, &QAction::toggled, this, &MultiActionButton::action_toggled);
        disconnect(current, &QAction::changed, this, &MultiActionButton::action_changed);
    }
    current = action;
    refreshFromAction();
    connect(current, &QAction::toggled, this, &MultiActionButton::action_toggled);
    connect(current, &QAction::changed, this, &MultiActionButton::action_changed);
}

bool MultiActionButton::inMenuCorner(QPoint p) const
{
    const int w = width();
    const int h = height();
    const int s = std::min(w, h);
    const int c = cornerLeg(s);
    // The square is taken as centred in a wide button, hence half the extra width comes off. For a
    // 32x32 button and a leg of 16 the test is x + y > 48: (30, 20) is inside, (20, 20) is not.
    return p.x() + p.y() - (w - s) / 2 - 2 * c > c;
}

void MultiActionButton::button_clicked()
{
    // A click that comes without a mouse release, from the keyboard or click(), is judged by where
    // the cursor is.
    const QPoint p = releasing ? releasePos : mapFromGlobal(QCursor::pos());
    if (inMenuCorner(p))
        showActionMenu();
    else if (isEnabled() && current)
        current->trigger();
    // The button has already flipped itself; an action that stays checked, as in an exclusive
    // group, would otherwise look unchecked.
    syncCheckedFromAction();
}

void MultiActionButton::button_triggered(QAction *)
{
    syncCheckedFromAction();
}

void MultiActionButton::action_toggled(bool state)
{
    if (isChecked() != state)
        setChecked(state);
}

void MultiActionButton::action_changed()
{
    // Only the enabled state is followed here; icon and tooltip are read when an action becomes
    // current.
    if (current && current->isEnabled() != isEnabled())
        setEnabled(current->isEnabled());
}

void MultiActionButton::mousePressEvent(QMouseEvent *event)
{
    QToolButton::mousePressEvent(event);
    // isDown() holds only if the base class accepted the press, so other mouse buttons start no
    // wait.
    if (isDown() && !holdTimerId)
        holdTimerId = startTimer(kHoldMs, Qt::CoarseTimer);
}

void MultiActionButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (holdTimerId) {
        killTimer(holdTimerId);
        holdTimerId = 0;
    }
    releasePos = event->position().toPoint();
    // The base class emits clicked from inside its release handler, so button_clicked sees the
    // flag and the position only during that call.
    releasing = true;
    QToolButton::mouseReleaseEvent(event);
    releasing = false;
}

void MultiActionButton::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != holdTimerId || !holdTimerId) {
        QToolButton::timerEvent(event);
        return;
    }
    // Stopped before the menu opens: exec runs its own event loop, where the repeating timer would
    // fire again.
    killTimer(holdTimerId);
    holdTimerId = 0;
    showActionMenu();
    syncCheckedFromAction();
}

void MultiActionButton::refreshFromAction()
{
    setIcon(markedIcon(current->icon()));
    setToolTip(current->toolTip());
    // Has to come before setChecked, which a button that is not checkable ignores.
    setCheckable(current->isCheckable());
    if (current->isCheckable())
        setChecked(current->isChecked());
    setEnabled(current->isEnabled());
}

void MultiActionButton::syncCheckedFromAction()
{
    if (isCheckable() && current)
        setChecked(current->isChecked());
}

void MultiActionButton::showActionMenu()
{
    setChecked(false);
    auto *menu = new QMenu(this);
    menu->addActions(offered);

    const QSize menuSize = menu->sizeHint();
    QScreen *screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    if (!screen)
        screen = this->screen();
    const QRect available = screen->availableGeometry();
    const QRect button(mapToGlobal(QPoint(0, 0)), size());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const auto *bar = qobject_cast<const QToolBar *>(parentWidget());
    QPoint at;
    if (bar && bar->orientation() == Qt::Vertical) {
        const QPoint topRight(button.right() + 1, button.top());
        const QPoint leftOf(button.left() - menuSize.width(), button.top());
        // Beside a vertical bar the menu opens to the right, or to the left when it would pass the
        // screen edge: from x 1900, a menu 150 wide ends at 2050, beyond 1919. Right-to-left
        // layouts prefer the left.
        if (!rightToLeft)
            at = topRight.x() + menuSize.width() > available.right() ? leftOf : topRight;
        else
            at = leftOf.x() >= available.left() ? leftOf : topRight;
    } else {
        const int x = rightToLeft ? button.right() + 1 - menuSize.width() : button.left();
        at = QPoint(x, button.bottom() + 1);
        if (at.y() + menuSize.height() > available.bottom())
            at.setY(button.top() - menuSize.height());
    }
    // The inner max keeps the upper bound from falling below the lower one when the menu is wider
    // than the screen, which std::clamp does not allow.
    at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() - menuSize.width())));
    at.ry() += 1;

    // Blocks until the menu closes and gives null if it was dismissed. The menu itself triggers
    // the chosen action, so here it only becomes current.
    QAction *chosen = menu->exec(at);
    if (chosen && chosen != current && offered.contains(chosen))
        SetCurrentAction(chosen);
    delete menu;
    // After a hold the open menu can take the mouse release, which would leave the button drawn as
    // pressed.
    setDown(false);
}
