// The window's choice of the design view's tool, its selection list and the fields that follow
// the selection, and the user's shortcuts from the hotkeys file.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/SafeFileRead.h"
#include "core/SettingsFileReport.h"
#include "core/SettingsFolder.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeListBounds.h"
#include "ui/dialogs/MeasureToolDialog.h"
#include "ui/mainwindow/HotkeyRegistry.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/MeasureTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UITool.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/MultiActionButton.h"
#include "ui/widgets/QNumEdit.h"
#include "ui/widgets/QXYControl.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSelectionToolId = 1;
constexpr int kTextToolId = 11;
constexpr float kFullScalePercent = 100.0f;
constexpr int kMillimetreUnits = 0;
constexpr int kUnitlessUnits = 2;
// The shape tools' ids, in the order the shape-tool button offers them.
constexpr int kRectangleToolId = 3;
constexpr int kEllipseToolId = 4;
constexpr int kTriangleToolId = 5;
constexpr int kPentagonToolId = 6;
constexpr int kPolygonToolId = 7;
constexpr int kOctagonToolId = 8;
constexpr int kStarToolId = 9;
constexpr int kDualStarToolId = 10;

} // namespace

void MainWindow::selectTool(int id)
{
    // Only the read-out this window opened for the measure tool goes with it; a dialog that
    // was already open when Measure was chosen belongs to someone else.
    if (currentToolId == ToolCatalogue::kMeasureId && dynamic_cast<MeasureToolDialog *>(modelessDialog.data()))
        modelessDialog->close();
    currentToolId = id;
    // The Position Laser tool is a momentary one: left alone it gives the view back to
    // Selection, so a later click cannot move the head by surprise.
    toolRevertDelayMs = id == ToolCatalogue::kPositionLaserId ? kPositionLaserRevertMs : 0;
    restartToolClock();
    if (ewEdit)
        ewEdit->setTool(id);
    updateToolActions();
    updateSelectionActions();
    // Both tools start typing at once (coordinates, node keys), so the keys must reach the view.
    if (ewEdit && (id == ToolCatalogue::kNodeEditId || id == ToolCatalogue::kLineId))
        ewEdit->setFocus(Qt::OtherFocusReason);
    if (id != ToolCatalogue::kMeasureId || modelessDialog)
        return;
    auto *dialog = new MeasureToolDialog(this);
    if (ewEdit)
        if (auto *measure = dynamic_cast<MeasureTool *>(ewEdit->tool.get()))
            measure->dialog = dialog;
    // The drawing stays usable: measuring is done in the view while the read-out is open.
    showModeless(dialog, QList<QWidget *>{centralWidget(), ewEdit}, &MainWindow::measureDialogClosed);
}

void MainWindow::measureDialogClosed(int)
{
    if (ewEdit)
        if (auto *measure = dynamic_cast<MeasureTool *>(ewEdit->tool.get()))
            measure->dialog = nullptr;
}

void MainWindow::on_actionSelect_triggered() { selectTool(kSelectionToolId); }
void MainWindow::on_actionDraw_Lines_triggered() { selectTool(ToolCatalogue::kLineId); }
void MainWindow::on_actionEditNodes_triggered() { selectTool(ToolCatalogue::kNodeEditId); }
void MainWindow::on_actionScissors_triggered() { selectTool(23); }
void MainWindow::on_actionAddTabs_triggered() { selectTool(24); }
void MainWindow::on_actionPan_Drag_View_triggered() { selectTool(ToolCatalogue::kViewDragId); }
void MainWindow::on_actionEditText_triggered() { selectTool(kTextToolId); }
void MainWindow::on_actionCreate_BarCode_triggered() { selectTool(14); }
void MainWindow::on_actionPosition_Laser_triggered() { selectTool(ToolCatalogue::kPositionLaserId); }
void MainWindow::on_actionStart_Points_triggered() { selectTool(ToolCatalogue::kStartPointsId); }
void MainWindow::on_actionRound_Corners_triggered() { selectTool(ToolCatalogue::kFilletId); }
void MainWindow::on_actionPathTree_Debug_triggered() { selectTool(ToolCatalogue::kPathTreeId); }
void MainWindow::on_actionMeasure_triggered() { selectTool(ToolCatalogue::kMeasureId); }
void MainWindow::on_actionTwo_Point_Rotate_Scale_triggered() { selectTool(ToolCatalogue::kTwoPointRotateId); }
void MainWindow::on_actionWarp_Selection_triggered() { selectTool(ToolCatalogue::kWarpId); }
void MainWindow::on_actionDeform_Selection_triggered() { selectTool(ToolCatalogue::kDeformId); }
void MainWindow::on_actionShape_Maker_triggered() { selectTool(22); }
void MainWindow::on_actionRectangle_triggered() { selectShapeTool(ui->actionRectangle, kRectangleToolId); }
void MainWindow::on_actionEllipse_triggered() { selectShapeTool(ui->actionEllipse, kEllipseToolId); }
void MainWindow::on_actionTriangle_triggered() { selectShapeTool(ui->actionTriangle, kTriangleToolId); }
void MainWindow::on_actionPentagon_triggered() { selectShapeTool(ui->actionPentagon, kPentagonToolId); }
void MainWindow::on_actionPolygon_triggered() { selectShapeTool(ui->actionPolygon, kPolygonToolId); }
void MainWindow::on_actionOctagon_triggered() { selectShapeTool(ui->actionOctagon, kOctagonToolId); }
void MainWindow::on_actionStar_triggered() { selectShapeTool(ui->actionStar, kStarToolId); }
void MainWindow::on_actionDualStar_triggered() { selectShapeTool(ui->actionDualStar, kDualStarToolId); }

void MainWindow::selectShapeTool(QAction *action, int toolId)
{
    if (shapeToolsButton)
        shapeToolsButton->SetCurrentAction(action);
    selectTool(toolId);
}

void MainWindow::buildShapeToolsButton()
{
    shapeToolsButton = new MultiActionButton;
    shapeToolsButton->setObjectName(QStringLiteral("shapeToolsButton"));
    for (QAction *action : {ui->actionRectangle, ui->actionEllipse, ui->actionTriangle, ui->actionPentagon,
                            ui->actionPolygon, ui->actionOctagon, ui->actionStar, ui->actionDualStar})
        shapeToolsButton->AddAction(action);
    shapeToolsButton->SetCurrentAction(ui->actionRectangle);
    // The bar sizes the buttons it makes itself; this one follows it.
    shapeToolsButton->setIconSize(ui->tbTools->iconSize());
    connect(ui->tbTools, &QToolBar::iconSizeChanged, shapeToolsButton, &QToolButton::setIconSize);
    ui->tbTools->insertWidget(ui->actionEditNodes, shapeToolsButton);
}

void MainWindow::buildBooleanToolsButton()
{
    booleanToolsButton = new MultiActionButton;
    booleanToolsButton->setObjectName(QStringLiteral("booleanToolsButton"));
    for (QAction *action : {ui->actionUnion, ui->actionSubtract, ui->actionIntersection, ui->actionBoolean_Tools})
        booleanToolsButton->AddAction(action);
    booleanToolsButton->SetCurrentAction(ui->actionBoolean_Tools);
    booleanToolsButton->setIconSize(ui->tbBoolTools->iconSize());
    connect(ui->tbBoolTools, &QToolBar::iconSizeChanged, booleanToolsButton, &QToolButton::setIconSize);
    QAction *button = ui->tbBoolTools->insertWidget(ui->actionWeld_Shapes, booleanToolsButton);
    // Weld comes first, then the button.
    ui->tbBoolTools->removeAction(ui->actionWeld_Shapes);
    ui->tbBoolTools->insertAction(button, ui->actionWeld_Shapes);
}

void MainWindow::setSelection(const QList<Shape *> &shapes)
{
    selection.setShapes(shapes);
    sendLaserEvent(LaserEventType::SelectionChanged);
}

void MainWindow::refreshSelectionControls()
{
    updateSelectionFields();
    updateSelectionActions();
    updatePasteActions();
}

void MainWindow::updateSelectionFields()
{
    UITool *tool = ewEdit ? ewEdit->tool.get() : nullptr;
    // A tool in the middle of an operation (a line half drawn) owns the selection meanwhile.
    const bool idle = !tool || tool->canUndoRedoNow();
    const bool any = !selection.isEmpty();

    const int viewTool = ewEdit ? ewEdit->toolId : 0;
    if (viewTool != kTextToolId) {
        const bool allText = any && std::all_of(selection.shapes.cbegin(), selection.shapes.cend(), [](Shape *s) {
            return s->kind() == ShapeKind::Text;
        });
        if (allText && idle)
            showTextOptionsFor(selection.shapes);
        else
            showTextOptionsDefaults();
    } else {
        enableTextOptions();
    }
    setArtSelectionAvailable(any);

    if (any) {
        const Rect2 bounds = boundsOfShapes(selection.shapes);
        sizeEdit->setValues(bounds.width, bounds.height, kMillimetreUnits);
        scaleEdit->setValues(kFullScalePercent, kFullScalePercent, kUnitlessUnits);
        ALIGN_H h = ALIGN_HCENTER;
        ALIGN_V v = ALIGN_VCENTER;
        editOrigin->getOrigin(&h, &v);
        int alignH = h;
        int alignV = v;
        if (prefs)
            prefs->mirrorAlignment(alignH, alignV);
        const Point2 anchor = bounds.anchorPoint(alignH, alignV);
        positionEdit->setValues(anchor.x, anchor.y, kMillimetreUnits);
        rotateEdit->setValue(0.0f);
    }

    const bool enabled = any && idle;
    // An action whose command the window does not serve yet stays off whatever is selected.
    for (QAction *action : {ui->actionLock_Aspect, ui->actionOptimize_selected_shapes})
        action->setEnabled(enabled && !action->property(kUnservedProperty).toBool());
    editOrigin->setEnabled(enabled);
}

void MainWindow::syncHeightFields()
{
    const double factor = appGlobals.displayUnits.lengthFactor;
    // A box that already shows the value is left alone, so that it emits nothing and the
    // value's own rounding is not written back over it.
    const auto sync = [](QDoubleSpinBox *box, double value) {
        if (box && std::fabs(box->value() - value) > kHeightSyncTolerance)
            box->setValue(value);
    };
    if (prefs)
        sync(ui->sbSupportHeight, double(prefs->supportHeight()) * factor);
    const LaserDocument *doc = appGlobals.document;
    sync(ui->sbMaterialHeight, doc ? double(doc->materialHeight) * factor : 0.0);
}

void MainWindow::setFilletRadiusVisible(bool visible)
{
    showFilletRadius(visible);
}

void MainWindow::onToolModelUpdate(QObject *sender)
{
    appGlobals.toolModel.notifyViews(sender);
    if (appGlobals.device)
        appGlobals.toolModel.settings()->saveToDevice(appGlobals.device);
}

void MainWindow::setConsoleVerbose(bool verbose)
{
    Protocol *protocol = appGlobals.protocol;
    if (protocol && protocol->IsStreaming())
        protocol->setVerboseConsole(verbose);
}

QString MainWindow::hotkeysFilePath()
{
    return settingsFolder() + QStringLiteral("/hotkeys.json");
}

void MainWindow::loadHotkeys()
{
    const QString path = hotkeysFilePath();
    if (HotkeyRegistry::instance().load(path) || !QFileInfo::exists(path))
        return;
    // Opening again only asks why (it never waits); a file that opens did not parse.
    FileReadResult why;
    openRegularFile(path, kMaxSettingsFileBytes, why);
    // The next change of a shortcut would write over the file.
    SettingsFileReport::instance().add(
        {path, false, tr("the default shortcuts"), setUnreadableFileAside(path), why.reason});
}

void MainWindow::reloadHotkeysAfterRetranslate()
{
    HotkeyRegistry &registry = HotkeyRegistry::instance();
    registry.refreshShortcutMap();
    registry.load(hotkeysFilePath());
}
