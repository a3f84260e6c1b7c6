// The design view's four styles (outlines or filled shapes, each coarse or smoothed) as the
// Window menu chooses them, and the redraw with the style actions following the preferences.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <QAction>

void MainWindow::on_actionView_Wireframe_Coarse_triggered() { setViewStyle(false, false); }
void MainWindow::on_actionView_Wireframe_Smooth_triggered() { setViewStyle(true, false); }
void MainWindow::on_actionView_Filled_Coarse_triggered() { setViewStyle(false, true); }
void MainWindow::on_actionView_Filled_Smooth_triggered() { setViewStyle(true, true); }

void MainWindow::on_actionToggle_Wireframe_Filled_triggered()
{
    if (!prefs)
        return;
    prefs->FilledView = !prefs->FilledView;
    sendLaserEvent(LaserEventType::WorkspaceChanged);
}

void MainWindow::setViewStyle(bool antialiased, bool filled)
{
    if (!prefs)
        return;
    prefs->Antialiasing = antialiased;
    prefs->FilledView = filled;
    // Also when nothing changed: a triggered style action has toggled its own check mark.
    sendLaserEvent(LaserEventType::WorkspaceChanged);
}

void MainWindow::workspaceChanged()
{
    if (ewEdit) {
        const Point2 size = appGlobals.workspace.workspaceSize;
        ewEdit->zoomAt(ewEdit->mapToView(Point2(size.x * 0.5f, size.y * 0.5f)).toPoint(), 1.0f);
    }
    const bool smooth = prefs && prefs->Antialiasing;
    const bool filled = prefs && prefs->FilledView;
    ui->actionView_Wireframe_Coarse->setChecked(!smooth && !filled);
    ui->actionView_Wireframe_Smooth->setChecked(smooth && !filled);
    ui->actionView_Filled_Coarse->setChecked(!smooth && filled);
    ui->actionView_Filled_Smooth->setChecked(smooth && filled);
}
