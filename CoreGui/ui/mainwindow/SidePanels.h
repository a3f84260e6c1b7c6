#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Toggle Side Panels: hides the window's docks that are open and brings back exactly those.
// The docks in view come back first and the tabs covered by another tab last, so each tab
// group ends with the tab that was in front. The window holds one and lists its docks.
class SidePanels
{
public:
    // show true: the hidden panels again, in list order. show false: the visible candidates
    // (in the given order) are hidden, those in view first in reverse order, covered ones after.
    void show(bool show, const QList<QWidget *> &candidates);
    bool hidden() const { return sidePanelsHidden; }
    // The panels waiting to be shown again, in the order they will be.
    QList<QWidget *> hiddenPanels() const;

private:
    QList<QPointer<QWidget>> hiddenSidePanels;
    bool sidePanelsHidden = false;
};
