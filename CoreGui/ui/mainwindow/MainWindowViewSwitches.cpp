// The small view switches around the design view: the numeric tool bar's units button, the
// status bar's four drag-handle switches, and Tab / Shift+Tab, which step the selection
// through the document's shapes.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/DisplayUnits.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoStack.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace {

// Millimetres and inches in turn, each keeping its speed unit (per second or per minute).
int otherLengthUnit(int kind)
{
    static constexpr int kNext[DisplayUnits::kKindCount] = {4, 5, 0, 1, 0, 1};
    return kind >= 0 && kind < DisplayUnits::kKindCount ? kNext[kind] : 0;
}

} // namespace

void MainWindow::connectViewSwitches()
{
    // Named after their members, so that the walks over the window's buttons find them too.
    unitsButton->setObjectName(QStringLiteral("unitsButton"));
    cbShowMove->setObjectName(QStringLiteral("cbShowMove"));
    cbShowScale->setObjectName(QStringLiteral("cbShowScale"));
    cbShowRotate->setObjectName(QStringLiteral("cbShowRotate"));
    cbShowShear->setObjectName(QStringLiteral("cbShowShear"));
    connect(unitsButton, &QPushButton::clicked, this, &MainWindow::pbUnits_clicked);
    connect(cbShowMove, &QCheckBox::clicked, this, &MainWindow::ShowMove_Clicked);
    connect(cbShowScale, &QCheckBox::clicked, this, &MainWindow::ShowScale_Clicked);
    connect(cbShowRotate, &QCheckBox::clicked, this, &MainWindow::ShowRotate_Clicked);
    connect(cbShowShear, &QCheckBox::clicked, this, &MainWindow::ShowShear_Clicked);
    // Only while the design view has the focus; a tool that takes typed keys keeps Tab.
    selectNextShortcut = new QShortcut(QKeySequence(Qt::Key_Tab), ewEdit);
    selectNextShortcut->setContext(Qt::WidgetShortcut);
    connect(selectNextShortcut, &QShortcut::activated, this, &MainWindow::action_selectNext);
    selectPrevShortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Tab), ewEdit);
    selectPrevShortcut->setContext(Qt::WidgetShortcut);
    connect(selectPrevShortcut, &QShortcut::activated, this, &MainWindow::action_selectPrev);
}

void MainWindow::pbUnits_clicked(bool)
{
    QTimer::singleShot(10, this, &MainWindow::SwitchUnits);
}

void MainWindow::SwitchUnits()
{
    if (!prefs)
        return;
    // The support height box shows device units; what it holds is kept in millimetres first.
    const float deviceFactor = appGlobals.deviceUnits.lengthFactor;
    if (deviceFactor > 0.0f)
        prefs->setSupportHeight(float(ui->sbSupportHeight->value()) / deviceFactor);
    const int kind = otherLengthUnit(appGlobals.displayUnits.kind);
    appGlobals.displayUnits.setKind(kind);
    prefs->setUnits(kind);
    updateUnitLabels();
    sendLaserEvent(LaserEventType::ViewChanged);
}

// The selection tool draws the handles the four preferences allow; each switch is the live
// value of its preference (stored in the file only when SaveDragHandleStates is set).
void MainWindow::ShowMove_Clicked(bool checked)
{
    if (prefs)
        prefs->ShowMoveHandles = checked;
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

void MainWindow::ShowScale_Clicked(bool checked)
{
    if (prefs)
        prefs->ShowScaleHandles = checked;
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

void MainWindow::ShowRotate_Clicked(bool checked)
{
    if (prefs)
        prefs->ShowRotateHandles = checked;
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

void MainWindow::ShowShear_Clicked(bool checked)
{
    if (prefs)
        prefs->ShowShearHandles = checked;
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

void MainWindow::action_selectNext()
{
    LaserDocument *doc = appGlobals.document;
    if (!doc || !doc->firstShape())
        return;
    Shape *next = doc->firstShape();
    // Above the top-most selected shape; past the last shape the first one comes round again.
    for (Shape *s = doc->lastShape(); s; s = s->prevShape()) {
        if (s->isSelected()) {
            next = s->nextShape() ? s->nextShape() : doc->firstShape();
            break;
        }
    }
    appGlobals.undoStack.push(new UndoChangeSelection(next));
}

void MainWindow::action_selectPrev()
{
    LaserDocument *doc = appGlobals.document;
    if (!doc || !doc->lastShape())
        return;
    Shape *prev = doc->lastShape();
    // Below the bottom-most selected shape; before the first shape the last one comes round.
    for (Shape *s = doc->firstShape(); s; s = s->nextShape()) {
        if (s->isSelected()) {
            prev = s->prevShape() ? s->prevShape() : doc->lastShape();
            break;
        }
    }
    appGlobals.undoStack.push(new UndoChangeSelection(prev));
}
