// The variable-text and shape-properties docks beside the layer list, and the project's
// cut-optimisation settings dialog of the Laser dock.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/undo/UndoChangeOptimizationSettings.h"
#include "ui/dialogs/OptimizationSettingsDialog2.h"
#include "ui/docks/ShapePropertiesWidget.h"
#include "ui/docks/VariableTextWidget.h"
#include "ui/mainwindow/DockRegistry.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QMenu>

namespace {

const QString kVariableTextDockKey = QStringLiteral("DockState_VariableText");
const QString kShapePropertiesDockKey = QStringLiteral("DockState_ShapeProperties");

// The registry outlives the window; a dock state saved later must not reach a dead dock.
void registerDock(MainWindow *window, const QString &key, QDockWidget *dock, bool visibleByDefault)
{
    dockRegistry.docks.insert(key, dock);
    dockRegistry.dockDefaults.insert(key, visibleByDefault);
    QObject::connect(dock, &QObject::destroyed, window, [key, dock] {
        if (dockRegistry.docks.value(key) == dock)
            dockRegistry.docks.remove(key);
    });
}

// The Window menu's entry of a dock that waits behind another tab brings it to the front; Qt's
// own toggle would hide it, as it hides a dock the user can see.
void entryBringsToFront(QDockWidget *dock)
{
    QAction *entry = dock->toggleViewAction();
    QObject::disconnect(entry, nullptr, dock, nullptr);
    QObject::connect(entry, &QAction::triggered, dock, [dock, entry](bool) {
        if (dock->isVisible() && !dock->visibleRegion().isEmpty()) {
            dock->close();
            return;
        }
        dock->show();
        dock->raise();
        entry->setChecked(true);
    });
}

} // namespace

void MainWindow::createPropertyDocks()
{
    variableTextDock = new VariableTextWidget(this);
    // Shown from the Window menu: a third tab beside the layer list and the laser dock would
    // widen their area and narrow the design view of every user who never uses it.
    registerDock(this, kVariableTextDockKey, variableTextDock, false);
    tabifyDockWidget(ui->dwCuts, variableTextDock);
    variableTextDock->hide();
    connect(variableTextDock, &VariableTextWidget::changed, this, &MainWindow::markModified);

    shapePropertiesDock = new ShapePropertiesWidget(this);
    registerDock(this, kShapePropertiesDockKey, shapePropertiesDock, false);
    tabifyDockWidget(ui->dwCuts, shapePropertiesDock);
    shapePropertiesDock->hide();
    ui->dwCuts->raise();

    entryBringsToFront(shapePropertiesDock);
    entryBringsToFront(variableTextDock);
    ui->menuWindow->addAction(shapePropertiesDock->toggleViewAction());
    ui->menuWindow->addAction(variableTextDock->toggleViewAction());
}

void MainWindow::refreshVariableTextDock()
{
    if (variableTextDock)
        variableTextDock->updateFromSettings();
}

void MainWindow::deliverToShapePropertiesDock(QEvent *event)
{
    if (shapePropertiesDock)
        QCoreApplication::sendEvent(shapePropertiesDock, event);
}

void MainWindow::on_actionShow_Properties_triggered()
{
    if (!shapePropertiesDock)
        return;
    shapePropertiesDock->show();
    shapePropertiesDock->raise();
}

int MainWindow::runOptimizationSettingsDialog()
{
    LaserDocument *doc = appGlobals.document;
    if (!doc)
        return 0;
    OptimizationSettingsDialog2 dialog(this);
    dialog.setValues(doc->uiPrefs, appGlobals.displayUnits.lengthFactor);
    if (!appGlobals.displayUnits.lengthAbbrev.isEmpty())
        dialog.sbOverlapDist->setSuffix(QLatin1Char(' ') + appGlobals.displayUnits.lengthAbbrev);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    UIPrefs chosen = doc->uiPrefs;
    dialog.getValues(chosen);
    if (!sameOptimization(chosen, doc->uiPrefs)) {
        appGlobals.undoStack.push(new UndoChangeOptimizationSettings(doc, chosen));
        markModified();
    }
    if (dialog.makeDefault() && prefs) {
        AppPrefs &p = *prefs;
        p.Optimize_ByLayer = chosen.Optimize_ByLayer;
        p.Optimize_ByGroup = chosen.Optimize_ByGroup;
        p.Optimize_ByPriority = chosen.Optimize_ByPriority;
        p.Optimize_WhichDirection = chosen.Optimize_WhichDirection;
        p.Optimize_InnerToOuter = chosen.Optimize_InnerToOuter;
        p.Optimize_ByDirection = chosen.Optimize_ByDirection;
        p.Optimize_ReduceTravel = chosen.Optimize_ReduceTravel;
        p.Optimize_HideBacklash = chosen.Optimize_HideBacklash;
        p.Optimize_ReduceDirChanges = chosen.Optimize_ReduceDirChanges;
        p.Optimize_ChooseCorners = chosen.Optimize_ChooseCorners;
        p.Optimize_AllowReverse = chosen.Optimize_AllowReverse;
        p.Optimize_RemoveOverlaps = chosen.Optimize_RemoveOverlaps;
        p.Optimize_OptimalEntryPoint = chosen.Optimize_OptimalEntryPoint;
        p.Optimize_OverlapDist = chosen.Optimize_OverlapDist;
        // New projects start from these; the preferences file keeps them.
        p.publishToDocument();
        sendLaserEvent(LaserEventType::SavePreferences);
    }
    return 1;
}
