// Which edit, arrange, shape and image commands the selection allows, the document actions,
// the tool bars' button size, and the numeric entries that move, size, scale and rotate the
// selection.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/SelectionSummary.h"
#include "document/LaserDocument.h"
#include "document/shapeops/SelectionSummaryQueries.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/undo/UndoMoveShapes.h"
#include "document/undo/UndoRotateShapes.h"
#include "document/undo/UndoScaleShapes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UITool.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/OriginWidget.h"
#include "ui/widgets/QNumEdit.h"
#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/QXYControl.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include <initializer_list>

namespace {

// Pi divided by 180: the rotate entry takes degrees and the undo step radians, so 90 becomes about
// 1.5708.
constexpr float kDegreesToRadians = 0.017453292f;
// A committed size or scale below this would flatten the selection to a line or a point.
constexpr float kSmallestFactorInput = 0.0001f;

} // namespace

// Accepts a null action. The property has the last word, so a caller can pass the plain selection
// rule without knowing which commands are served.
void MainWindow::enableServedAction(QAction *action, bool on)
{
    // A command nothing serves yet stays off whatever the selection allows.
    if (action)
        action->setEnabled(on && !action->property(kUnservedProperty).toBool());
}

// Walks the selection once into a summary, publishes it for the rest of the program, and derives
// the state of the commands and numeric entries from it. Run it after a change of the selection,
// or the commands will go on reflecting the old one.
void MainWindow::updateSelectionActions()
{
    SelectionSummary f;
    computeSelectionSummary(selection, f);
    appGlobals.selectionSummary = f;

    const bool e = editingAllowedNow();
    // Remembered so that refreshSelectionActionsIfEditingChanged can tell whether this work has to
    // be done again.
    selectionActionsEditable = e;
    const bool any = f.anySelected;
    const bool several = f.multiSelected;
    const bool exactlyOne = any && !several;
    // Needs a selection with something movable in it and editing allowed; it also decides whether
    // the numeric entries can be used.
    const bool movable = any && !f.nothingMovable && e;
    const bool lastIsLine = f.lastIsStraightLine || f.lastIsNearlyStraightCurve;

    // A single compound path can be welded by itself, whereas other shapes need several fillable
    // ones.
    bool singleCompound = false;
    // The single selection is tested first so that first() is not called on an empty list, and the
    // kind is tested before the cast, which performs no check of its own.
    if (exactlyOne && selection.shapes.first()->kind() == ShapeKind::Path)
        singleCompound = static_cast<PathShape *>(selection.shapes.first())->isCompound();

    const auto set = [this](std::initializer_list<QAction *> actions, bool on) {
        for (QAction *action : actions)
            enableServedAction(action, on);
    };
    // The laser-moving commands exist only on a device that can move its head: one that hides
    // them keeps them off.
    const auto setForDevice = [this](std::initializer_list<QAction *> actions, bool on) {
        // Visibility is read here, so it has to be settled for the device before this function
        // runs.
        for (QAction *action : actions)
            enableServedAction(action, on && action->isVisible());
    };

    set({ui->actionCopy}, any);
    set({ui->actionCut, ui->actionDelete, ui->actionDuplicate}, any && e);
    set({ui->actionPush_backward_in_draw_order, ui->actionPush_forward_in_draw_order, ui->actionPush_to_front,
         ui->actionPush_to_back},
        any && e);
    set({ui->actionGroup}, several && f.movableCount >= 2 && (f.allFeedOneArray || f.arrayCount == 0) && e);
    set({ui->actionUngroup}, f.someUnlockedGroup && e);
    set({ui->actionClose_Path, ui->actionClose_selected_shapes_with_tolerance}, f.someOpenPath && e);
    set({ui->actionAuto_Join_selected_shapes}, f.severalOpenPaths && e);
    set({ui->actionConvert_to_Path}, f.someConvertible && e);
    set({ui->actionConvert_to_Bitmap}, f.someNonImage && e);
    set({ui->actionBreak_apart}, f.noGroupOrImage && f.movableCount > 0 && e);
    set({ui->actionApply_Path_to_Text}, f.textAndPath && e);
    set({ui->actionApply_Crop_Path_to_Image, ui->actionCrop_Image}, e && selectionCanApplyCrop(selection));
    set({ui->actionCopy_Along_Path}, f.twoAndLastHasOutline && e);
    set({ui->actionRefresh_Image}, f.allImagesB && e);
    set({ui->actionReplace_Image}, f.allImagesC && e);
    set({ui->actionReplace_Image_To_Fit}, f.allImagesD && e);
    set({ui->actionFrame_Selection}, true);
    set({ui->actionFlip_Horizontal, ui->actionFlip_Vertical, ui->actionRotate_90_Clockwise,
         ui->actionRotate_90_Counter_Clockwise, ui->actionTwo_Point_Rotate_Scale},
        movable);
    set({ui->actionMirror_Across_Line}, several && lastIsLine && e);
    set({ui->actionAlignment_Tools, ui->actionAlign_Centers, ui->actionAlign_Bottom, ui->actionAlign_Top,
         ui->actionAlign_Left, ui->actionAlign_Right, ui->actionAlign_Horizontal_Centers,
         ui->actionAlign_Vertical_Centers, ui->actionAlign_Vertically, ui->actionAlign_Horizontally},
        several && e);
    set({ui->actionDistribute_Vertically, ui->actionDistribute_Horizontally, ui->actionDistribute_Horizontal_Centered,
         ui->actionDistribute_Horizontal_Spaced, ui->actionDistribute_Vertical_Centered,
         ui->actionDistribute_Vertical_Spaced},
        f.moreThanTwo && e);
    set({ui->actionMove_H_Together, ui->actionMove_V_Together, ui->actionMake_same_width,
         ui->actionMake_same_height},
        several && movable);
    set({ui->actionMove_Selection, ui->actionMove_to_Lower_Left, ui->actionMove_to_Lower_Right,
         ui->actionMove_to_Upper_Left, ui->actionMove_to_Upper_Right, ui->actionMove_to_Left, ui->actionMove_to_Right,
         ui->actionMove_to_Top, ui->actionMove_to_Bottom, ui->actionMove_to_Page_Center},
        movable);
    // This one moves the shapes to the laser, so besides a visible command it needs a movable
    // selection.
    setForDevice({ui->actionMove_to_Laser_Position}, movable);
    // Moving the laser leaves the document alone: a busy tool does not stop it.
    setForDevice({ui->actionMove_Laser_to_Selection_Center, ui->actionMove_Laser_to_Top_of_Selection,
         ui->actionMove_Laser_to_Bottom_of_Selection, ui->actionMove_Laser_to_Left_of_Selection,
         ui->actionMove_Laser_to_Right_of_Selection, ui->actionMove_Laser_to_Lower_Left_of_Selection,
         ui->actionMove_Laser_to_Upper_Left_of_Selection, ui->actionMove_Laser_to_Lower_Right_of_Selection,
         ui->actionMove_Laser_to_Upper_Right_of_Selection},
        any);
    set({ui->actionDock_Left, ui->actionDock_Right, ui->actionDock_Up, ui->actionDock_Down}, movable);
    set({ui->actionGrid_Array, ui->actionCircularArray}, any && e);
    set({ui->actionOffset}, any && !f.allImagesA && e);
    set({ui->actionSet_First_Target_Position, ui->actionSet_Second_Target_Position}, exactlyOne && e);
    set({ui->actionResize_Slots}, movable && !f.allImagesA);
    set({ui->actionWeld_Shapes}, ((f.allFillable && several) || singleCompound) && e);
    set({ui->actionCut_Shapes}, f.severalAndLastClosed && e);
    set({ui->actionLock_Selected_Shapes}, f.someUnlocked);
    set({ui->actionUnlock_Selected_Shapes}, f.someLocked);
    set({ui->actionBoolean_Tools, ui->actionUnion, ui->actionSubtract, ui->actionIntersection},
        f.twoClosedShapes && e);
    set({ui->actionWarp_Selection, ui->actionDeform_Selection, ui->actionTaper_Warp}, any && e);
    set({ui->actionTrace_Image, ui->actionSave_Processed_Bitmap}, exactlyOne && f.allImagesA && e);
    set({ui->actionRubber_band_outline_from_selection}, any && e);
    set({ui->actionSelect_layer_vectors}, selectedCutSetting() != nullptr && e);
    set({ui->actionSelect_Contained_Shapes}, f.oneClosedShape && e);
    set({ui->actionAdjust_Image}, exactlyOne && f.someImage && e);
    set({ui->actionSelect_shapes_smaller_than_selected}, exactlyOne && e);

    // An entry may not have been created, hence the null test. The casts give the differing widget
    // types one common type for the list.
    for (QWidget *entry : {static_cast<QWidget *>(positionEdit), static_cast<QWidget *>(sizeEdit),
                           static_cast<QWidget *>(scaleEdit), static_cast<QWidget *>(rotateEdit)})
        if (entry)
            entry->setEnabled(movable);

    // Paste has rules of its own but is brought up to date at the same moment.
    updatePasteActions();
}

// Compares the present answer with the one the last full update stored. The full update stores the
// new answer, so a following call does no work until it changes again.
void MainWindow::refreshSelectionActionsIfEditingChanged()
{
    // Cheap on every recorded step: the summary is walked again only when the answer changed.
    if (editingAllowedNow() != selectionActionsEditable)
        updateSelectionActions();
}

// Switches the commands that depend on an open document rather than on the selection. They go
// through enableServedAction too, so unserved ones stay off.
void MainWindow::setDocumentActionsEnabled(bool enabled)
{
    for (QAction *action :
         {ui->action_Save, ui->actionExport, ui->actionSelect, ui->actionDraw_Lines, ui->actionRectangle,
          ui->actionEllipse, ui->actionTriangle, ui->actionPentagon, ui->actionPolygon, ui->actionOctagon,
          ui->actionStar, ui->actionDualStar, ui->actionEditNodes, ui->actionScissors, ui->actionAddTabs,
          ui->actionStart_Points, ui->actionPan_Drag_View, ui->actionPosition_Laser, ui->actionEditText,
          ui->actionRound_Corners})
        enableServedAction(action, enabled);
    // Import changes the document, so it also has to wait while editing is not allowed.
    enableServedAction(ui->actionImport, enabled && editingAllowedNow());
    if (filletRadiusLabel)
        filletRadiusLabel->setEnabled(enabled);
    // The radius only means something while the fillet tool is the one in use.
    const int tool = ewEdit ? ewEdit->toolId : currentToolId;
    // The tool comes from the edit window when there is one and from the remembered id otherwise,
    // so the field has the right state even before a view exists.
    if (filletRadiusEdit)
        filletRadiusEdit->setEnabled(tool == ToolCatalogue::kFilletId);
}

// Gives the bar's buttons a fixed size that depends on its orientation, so it has to be called
// again after the bar has been turned.
void MainWindow::setToolBarButtonSize(QToolBar *bar, int size)
{
    if (!bar)
        return;
    const bool vertical = bar->orientation() == Qt::Vertical;
    // Direct children only: buttons nested inside another widget on the bar are not resized.
    const QList<QToolButton *> buttons = bar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolButton *button : buttons) {
        // A button that stands for several actions keeps the size it works out for itself.
        if (button->inherits("MultiActionButton"))
            continue;
        // For size 24 a button is 26 by 29 on a horizontal bar and 26 by 24 on a vertical one.
        button->setFixedSize(size + 2, vertical ? size : size + 5);
    }
}

// The point that stays fixed when the entries scale or rotate, and whose coordinates the position
// entry changes. It is the anchor picked in the origin widget, or the centre when there is no such
// widget.
Point2 MainWindow::numericEntryPivot(const Rect2 &bounds) const
{
    ALIGN_H h = ALIGN_HCENTER;
    ALIGN_V v = ALIGN_VCENTER;
    if (editOrigin)
        editOrigin->getOrigin(&h, &v);
    // Copied into plain integers because mirrorAlignment changes its arguments in place.
    int alignH = h;
    int alignV = v;
    // In a mirrored view the anchor the user sees on the left can be the right one in the
    // document, so the choice is translated before it is applied to the bounds.
    if (prefs)
        prefs->mirrorAlignment(alignH, alignV);
    return bounds.anchorPoint(alignH, alignV);
}

// Handles the rotate entry and ignores other senders. The value is a turn relative to the present
// position, so zero means nothing to do and records no step.
void MainWindow::numEditChanged(QNumEdit *sender, float value)
{
    if (!appGlobals.document || selection.isEmpty())
        return;
    if (sender != rotateEdit || value == 0.0f)
        return;
    // Taken from the bounds before the turn, and passed along with the step as its fixed point.
    const Point2 pivot = numericEntryPivot(boundsOfShapes(selection.shapes));
    float angle = value;
    // The view shows a mirrored document: a turn seen one way is the other way in the file.
    const bool mirrorX = prefs && prefs->ViewMirrorX;
    const bool mirrorY = prefs && prefs->ViewMirrorY;
    // Mirroring both axes equals a half turn and keeps the sense of rotation, so only a single
    // mirrored axis reverses it: with just X mirrored, 30 becomes -30.
    if (mirrorX != mirrorY)
        angle = -angle;
    appGlobals.undoStack.push(new UndoRotateShapes(selection.shapes, angle * kDegreesToRadians, pivot));
    // Tells listeners that the shapes have new bounds although the selection itself is the same.
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

// Turns a committed size, percentage or position into one undo step around the chosen anchor. isX
// tells which of the two fields was edited.
void MainWindow::xyControlChanged(QXYControl *sender, bool isX, float value)
{
    if (!appGlobals.document || selection.isEmpty())
        return;
    const Rect2 bounds = boundsOfShapes(selection.shapes);
    const Point2 pivot = numericEntryPivot(bounds);
    // The aspect lock affects size and scale; a move ignores it.
    const bool lock = ui->actionLock_Aspect && ui->actionLock_Aspect->isChecked();

    if (sender == sizeEdit || sender == scaleEdit) {
        // A size or scale of nothing would collapse the shapes; the fields show them again.
        if (value < kSmallestFactorInput) {
            // Puts the real values back into the fields, since the rejected number would otherwise
            // remain on show.
            updateSelectionFields();
            return;
        }
        // The axis that was not edited keeps 1, so without the lock it does not change.
        float sx = 1.0f;
        float sy = 1.0f;
        float factor = 1.0f;
        if (sender == sizeEdit) {
            // A width of 50 with 75 typed gives a factor of 1.5. A selection without extent on
            // this axis cannot be scaled to a size, so the factor stays 1 and the test below ends
            // the call.
            const float extent = isX ? bounds.width : bounds.height;
            if (extent != 0.0f)
                factor = value / extent;
        } else {
            // The scale entry is in percent of the present size: 150 gives 1.5.
            factor = value / 100.0f;
        }
        // Leaving a field unchanged must not add an empty undo step.
        if (factor == 1.0f)
            return;
        (isX ? sx : sy) = factor;
        // Both axes take the edited factor: going from 50 to 75 in width also takes a height of 20
        // to 30.
        if (lock)
            sx = sy = factor;
        appGlobals.undoStack.push(new UndoScaleShapes(selection.shapes, Point2(sx, sy), pivot));
        return;
    }
    if (sender == positionEdit) {
        // The position refers to the anchor and not to a fixed corner, so the same selection has
        // other coordinates when another anchor is picked.
        const float current = isX ? pivot.x : pivot.y;
        if (value == current)
            return;
        // Only the edited axis moves: an anchor at 10 with 25 typed gives an offset of 15 there
        // and 0 on the other.
        const Point2 offset = isX ? Point2(value - current, 0.0f) : Point2(0.0f, value - current);
        appGlobals.undoStack.push(new UndoMoveShapes(selection.shapes, offset));
    }
}
