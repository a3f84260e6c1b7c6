/*
 * Hides panels in two passes, first sorting the visible candidates into a list of guarded pointers
 * and then hiding them, and later shows that same list again.
 */
#include "ui/mainwindow/SidePanels.h"

void SidePanels::show(bool show, const QList<QWidget *> &candidates)
{
    if (show) {
        for (const QPointer<QWidget> &panel : std::as_const(hiddenSidePanels)) {
            if (panel)
                panel->setVisible(true);
        }
        hiddenSidePanels.clear();
        sidePanelsHidden = false;
        return;
    }
    for (QWidget *panel : candidates) {
        if (!panel || !panel->isVisible())
            continue;
        if (panel->visibleRegion().isEmpty())
            hiddenSidePanels.append(panel);
        else
            hiddenSidePanels.prepend(panel);
    }
    // Hiding starts only after the sorting, since hiding a front tab could uncover the one behind
    // it and change its visible region.
    for (const QPointer<QWidget> &panel : std::as_const(hiddenSidePanels)) {
        if (panel)
            panel->setVisible(false);
    }
    sidePanelsHidden = true;
}

QList<QWidget *> SidePanels::hiddenPanels() const
{
    QList<QWidget *> panels;
    for (const QPointer<QWidget> &panel : hiddenSidePanels) {
        if (panel)
            panels.append(panel);
    }
    return panels;
}
