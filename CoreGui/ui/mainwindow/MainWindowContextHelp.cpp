// Context help: the documentation page of the drawing tool over the design view, or of the
// tool-bar button, dock or tool bar under the pointer; the Help and Notes dialog otherwise.
#include "ui/mainwindow/MainWindow.h"

#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/MultiActionButton.h"

#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QRect>
#include <QToolBar>

namespace {

// The drawing tools with a page of their own, by the view's tool id.
struct ToolHelp
{
    int toolId;
    const char *key;
};
constexpr ToolHelp kToolHelp[] = {
    {2, "LineTool"},      {3, "RectTool"},  {4, "EllipseTool"},   {7, "PolygonTool"}, {9, "StarTool"},
    {10, "DualStarTool"}, {11, "TextTool"}, {12, "ClickMoveTool"}, {16, "EditNodes"},
};

// An area of the window with a page: a tool bar's button for an action when action is set,
// else the whole widget (a tool bar or a dock).
struct AreaHelp
{
    const char *key;
    QToolBar *Ui_MainWindow::*bar;
    QAction *Ui_MainWindow::*action;
    QDockWidget *Ui_MainWindow::*dock;
};
using U = Ui_MainWindow;
// Tested in this order; the first area holding the pointer gives the page.
const AreaHelp kAreaHelp[] = {
    {"SelectionTool", &U::tbTools, &U::actionSelect, nullptr},
    {"LineTool", &U::tbTools, &U::actionDraw_Lines, nullptr},
    {"RectTool", &U::tbTools, &U::actionRectangle, nullptr},
    {"EllipseTool", &U::tbTools, &U::actionEllipse, nullptr},
    {"PolygonTool", &U::tbTools, &U::actionPolygon, nullptr},
    {"EditNodes", &U::tbTools, &U::actionEditNodes, nullptr},
    {"TextTool", &U::tbTools, &U::actionEditText, nullptr},
    {"MeasureTool", &U::tbTools, &U::actionMeasure, nullptr},
    {"ModifierOffset", &U::tbBoolTools, &U::actionOffset, nullptr},
    {"ModifierWeld", &U::tbBoolTools, &U::actionWeld_Shapes, nullptr},
    {"ModifierBooleanUnion", &U::tbBoolTools, &U::actionBoolean_Tools, nullptr},
    {"ModifierBooleanUnion", &U::tbBoolTools, &U::actionUnion, nullptr},
    {"ModifierBooleanSubtract", &U::tbBoolTools, &U::actionSubtract, nullptr},
    {"ModifierBooleanIntersection", &U::tbBoolTools, &U::actionIntersection, nullptr},
    {"GridArray", &U::tbBoolTools, &U::actionGrid_Array, nullptr},
    {"CircularArray", &U::tbBoolTools, &U::actionCircularArray, nullptr},
    {"StartPoints", &U::tbBoolTools, &U::actionStart_Points, nullptr},
    {"RoundCorners", &U::tbBoolTools, &U::actionRound_Corners, nullptr},
    {"CutsAndLayers", nullptr, nullptr, &U::dwCuts},
    {"LaserWindow", nullptr, nullptr, &U::dwLaser},
    {"ColorPalette", &U::tbCutPalette, nullptr, nullptr},
    {"GroupUngroup", &U::tbArrangement, &U::actionGroup, nullptr},
    {"GroupUngroup", &U::tbArrangeLong, &U::actionGroup, nullptr},
    {"GroupUngroup", &U::tbArrangement, &U::actionUngroup, nullptr},
    {"GroupUngroup", &U::tbArrangeLong, &U::actionUngroup, nullptr},
    {"NumericEdits", &U::tbNumericEdits, nullptr, nullptr},
    {"TextTool", &U::tbText, nullptr, nullptr},
    {"Preview", &U::tbMain, &U::actionPreview, nullptr},
    {"DeviceSettings", &U::tbMain, &U::actionDevice_Settings, nullptr},
    {"ArrangementToolbar", &U::tbArrangeLong, nullptr, nullptr},
    {"ArrangementToolbar", &U::tbArrangement, nullptr, nullptr},
};

// A shown widget's frame at its global top-left corner.
bool widgetHolds(const QWidget *widget, QPoint globalPos)
{
    if (!widget || !widget->isVisible())
        return false;
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->frameSize()).contains(globalPos);
}

} // namespace

QWidget *MainWindow::shownButtonFor(QToolBar *bar, QAction *action)
{
    if (!bar || !action || !bar->isVisible())
        return nullptr;
    QWidget *button = bar->widgetForAction(action);
    if (button && button->isVisible())
        return button;
    // An action offered by a multi-action button has the button while the button shows it.
    const QList<MultiActionButton *> multis = bar->findChildren<MultiActionButton *>();
    for (MultiActionButton *multi : multis) {
        if (multi->currentAction() == action && multi->isVisible())
            return multi;
    }
    return nullptr;
}

QString MainWindow::contextHelpKey(QPoint globalPos) const
{
    const QWidget *under = QApplication::widgetAt(globalPos);
    if (ewEdit && under && (under == ewEdit || ewEdit->isAncestorOf(under))) {
        for (const ToolHelp &tool : kToolHelp) {
            if (tool.toolId == ewEdit->toolId)
                return QString::fromLatin1(tool.key);
        }
    }
    for (const AreaHelp &area : kAreaHelp) {
        const QWidget *widget = nullptr;
        if (area.dock)
            widget = ui->*area.dock;
        else if (area.action)
            widget = shownButtonFor(ui->*area.bar, ui->*area.action);
        else
            widget = ui->*area.bar;
        if (area.action) {
            // A button's rectangle, mapped to the screen.
            if (widget && QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(globalPos))
                return QString::fromLatin1(area.key);
        } else if (widgetHolds(widget, globalPos)) {
            return QString::fromLatin1(area.key);
        }
    }
    return {};
}

void MainWindow::help_action_triggered()
{
    const QString key = contextHelpKey(QCursor::pos());
    // A key the documentation index lacks is the index's to answer; no dialog instead.
    if (!key.isEmpty())
        openDocLink(key);
    else
        on_actionHelp_and_Notes_triggered();
}
