/*
 * Records each entered line and steps through the record, with historyIndex as the shared
 * position: Return resets it to -1, and the arrow keys move it through showEntry.
 */
#include "ui/docks/ConsoleLineEdit.h"

#include <QKeyEvent>

ConsoleLineEdit::ConsoleLineEdit(QWidget *parent) : QLineEdit(parent) {}

void ConsoleLineEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Empty lines and repeats are kept too: the walk back shows what was really sent.
        if (history.size() >= kHistoryLimit)
            history.removeLast();
        history.prepend(text());
        historyIndex = -1;
        // Comes last because it emits returnPressed, whose handler in ConsoleWidget may clear the
        // line before text() was stored.
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up:
        // With three entries, Up stops at index 2.
        if (historyIndex < history.size() - 1)
            showEntry(historyIndex + 1);
        event->accept();
        return;
    case Qt::Key_Down:
        if (historyIndex >= 0)
            showEntry(historyIndex - 1);
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
        return;
    }
}

void ConsoleLineEdit::showEntry(int index)
{
    historyIndex = index;
    if (index < 0)
        clear();
    else
        setText(history.at(index));
    end(false);
}
