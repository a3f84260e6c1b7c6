#include "ui/mainwindow/SidePanels.h"

void SidePanels::show(bool show, const QList<QWidget *> &candidates)
{
    if (show) {
        for (const QPointer<QWidget> &panel : std::as_const(hiddenList)) {
            if (panel)
                panel->setVisible(true);
        }
        hiddenList.clear();
        panelsHidden = false;
        return;
    }
    for (QWidget *panel : candidates) {
        if (!panel || !panel->isVisible())
            continue;
        if (panel->visibleRegion().isEmpty())
            hiddenList.append(panel);
        else
            hiddenList.prepend(panel);
    }
    for (const QPointer<QWidget> &panel : std::as_const(hiddenList)) {
        if (panel)
            panel->setVisible(false);
    }
    panelsHidden = true;
}

QList<QWidget *> SidePanels::hiddenPanels() const
{
    QList<QWidget *> panels;
    for (const QPointer<QWidget> &panel : hiddenList) {
        if (panel)
            panels.append(panel);
    }
    return panels;
}
