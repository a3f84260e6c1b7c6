/*
 * Keeps the themed style in step with the focus, which may arrive at the entry itself or at its
 * inner line edit; both routes end in applyStyle().
 */
#include "ui/widgets/QKeySequenceEditCustom.h"

#include "core/AppGlobals.h"
#include "ui/theme/ThemeStyles.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

QKeySequenceEditCustom::QKeySequenceEditCustom(QWidget *parent) : QKeySequenceEdit(parent)
{
    setAutoFillBackground(true);
    // The keys go to the inner line edit, which holds the focus for the entry.
    if (auto *line = findChild<QLineEdit *>())
        line->installEventFilter(this);
    applyStyle(false);
}

bool QKeySequenceEditCustom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        applyStyle(true);
    else if (event->type() == QEvent::FocusOut)
        applyStyle(false);
    // The focus events are only observed here; the base class decides whether the line edit still
    // receives them.
    return QKeySequenceEdit::eventFilter(watched, event);
}

void QKeySequenceEditCustom::focusInEvent(QFocusEvent *event)
{
    applyStyle(true);
    QKeySequenceEdit::focusInEvent(event);
}

void QKeySequenceEditCustom::focusOutEvent(QFocusEvent *event)
{
    applyStyle(false);
    QKeySequenceEdit::focusOutEvent(event);
}

void QKeySequenceEditCustom::applyStyle(bool focused)
{
    active = focused;
    // Setting a style sheet replaces the widget's previous one, so the two styles never add up.
    setStyleSheet(appGlobals.themeStyles.styleSheet(
        focused ? QStringLiteral("KeySeqEditActive") : QStringLiteral("KeySeqEditInactive")));
}
