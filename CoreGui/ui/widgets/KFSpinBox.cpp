#include "ui/widgets/KFSpinBox.h"

#include <QEvent>

KFSpinBox::KFSpinBox(QWidget *parent) : QDoubleSpinBox(parent) {}

bool KFSpinBox::event(QEvent *event)
{
    // Left unaccepted, the override lets the shortcut map have the key; the line edit inside
    // would otherwise accept it for Delete, the arrows and the clipboard chords.
    if (event->type() == QEvent::ShortcutOverride) {
        event->ignore();
        return true;
    }
    return QDoubleSpinBox::event(event);
}
