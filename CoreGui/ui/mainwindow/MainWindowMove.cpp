// The move dock, a tab beside the layer list: built once with the window, adapted to each
// device's capabilities, switched to its override page while a job runs, and the feeder dialog.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "ui/mainwindow/DockRegistry.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/move/FeederOptions.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/move/MoveLaserWidget.h"
#include "ui/move/Ui_MoveLaserWidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

const QString kMoveDockKey = QStringLiteral("DockState_Move");

} // namespace

void MainWindow::createMoveDock()
{
    moveDock = new MoveLaserDock(this);
    // A tab beside the layer list: stacked as a third dock the panels would ask for more height
    // than a laptop screen has.
    tabifyDockWidget(ui->dwCuts, moveDock);
    ui->dwCuts->raise();
    dockRegistry.docks.insert(kMoveDockKey, moveDock);
    dockRegistry.dockDefaults.insert(kMoveDockKey, true);
    // The registry outlives the window; a dock state saved later must not reach a dead dock.
    MoveLaserDock *dock = moveDock;
    connect(moveDock, &QObject::destroyed, this, [dock] {
        if (dockRegistry.docks.value(kMoveDockKey) == dock)
            dockRegistry.docks.remove(kMoveDockKey);
    });
    ui->menuWindow->addAction(moveDock->toggleViewAction());
    moveDock->moveLaserWidget()->connectToMachineControl();
}

void MainWindow::applyMovePanelState(const MovePanelState &state)
{
    if (!moveDock)
        return;
    MoveLaserWidget *panel = moveDock->moveLaserWidget();
    Ui_MoveLaserWidget *f = panel->form();
    f->pbSetOrigin->setVisible(state.originButtonsVisible);
    f->pbClearOrigin->setVisible(state.originButtonsVisible);
    f->pbSetFinishPos->setVisible(state.finishPositionVisible);
    f->pbFocusZ->setVisible(state.focusZVisible);
    f->pbFocusZ->setEnabled(state.focusZEnabled);
    for (QWidget *w : {static_cast<QWidget *>(f->pbJogZNeg), static_cast<QWidget *>(f->pbJogZPos),
                       static_cast<QWidget *>(f->sbJogZSpeed)})
        w->setEnabled(state.jogZEnabled);
    f->pbJogANeg->setEnabled(state.jogAEnabled);
    f->pbJogAPos->setEnabled(state.jogAEnabled);
    for (QWidget *w : {static_cast<QWidget *>(f->lblPower), static_cast<QWidget *>(f->sbFirePower),
                       static_cast<QWidget *>(f->pbFire)})
        w->setVisible(state.fireVisible);
    panel->setFirePower(state.firePower);
    f->cbJogContinuous->setVisible(state.jogContinuousVisible);
    f->cbJogContinuous->setChecked(state.jogContinuousVisible && state.jogContinuousChecked);
    panel->updateJogButtons(f->cbJogContinuous->isChecked());
    panel->updateUnits();
}

void MainWindow::updateMoveUnits()
{
    if (moveDock)
        moveDock->moveLaserWidget()->updateUnits();
}

void MainWindow::refreshUserCoords()
{
    if (!moveDock)
        return;
    moveDock->moveLaserWidget()->refreshSavedPositions();
}

void MainWindow::setMoveDockEnabled(bool on)
{
    if (!moveDock)
        return;
    moveDock->setEnabled(on);
    if (on && moveDockHiddenForDevice) {
        moveDockHiddenForDevice = false;
        moveDock->show();
    }
}

void MainWindow::hideMoveDock()
{
    if (!moveDock)
        return;
    if (!moveDock->isHidden())
        moveDockHiddenForDevice = true;
    moveDock->hide();
    moveDock->setEnabled(false);
}

void MainWindow::showMoveOverrides()
{
    if (!moveDock)
        return;
    moveDock->moveLaserWidget()->showAdjustPage();
}

void MainWindow::resetMoveOverrides()
{
    if (!moveDock)
        return;
    moveDock->moveLaserWidget()->showMovePage();
}

int MainWindow::runFeederOptions()
{
    FeederOptions dialog(this);
    dialog.protocol = appGlobals.protocol;
    dialog.device = appGlobals.device;
    return dialog.exec();
}
