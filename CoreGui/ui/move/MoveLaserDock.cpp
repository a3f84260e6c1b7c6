/*
 * Hosts the one move panel in a dock that can float or sit on any side, and redoes its texts after
 * a language change.
 */
#include "ui/move/MoveLaserDock.h"

#include "ui/move/MoveLaserWidget.h"
#include "ui/move/Ui_MoveLaserWidget.h"

namespace {

constexpr QSize kDockSizeHint(320, 200);

} // namespace

MoveLaserDock::MoveLaserDock(QWidget *parent) : QDockWidget(parent)
{
    // Stays untranslated, because QMainWindow::saveState and restoreState find docks by object
    // name.
    setObjectName(QStringLiteral("Move"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    panel = new MoveLaserWidget(this);
    setWidget(panel);
    setWindowTitle(tr("Move"));
}

void MoveLaserDock::retranslate()
{
    setWindowTitle(tr("Move"));
    panel->form()->retranslateUi(panel);
    if (panel->adjustPageShown)
        panel->updateOverrideLabels();
}

QSize MoveLaserDock::sizeHint() const
{
    return kDockSizeHint;
}
