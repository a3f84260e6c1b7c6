// The Shape and Image menus' commands that turn the selected shapes into other kinds: closed
// paths, plain paths, a bitmap, the paths a job would cut, and the links between an image and
// its crop shape or a text and the path it follows; and the image commands that read a
// bitmap's picture from a file again. Each records its change as one undo step.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/image/ShapeBitmapRenderer.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoApplyCropToImage.h"
#include "document/undo/UndoApplyPathToText.h"
#include "document/undo/UndoChangeShapeProperties.h"
#include "document/undo/UndoClosePath.h"
#include "document/undo/UndoConvertToPath.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoFlattenImageCrop.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoRemoveBackupPath.h"
#include "document/undo/UndoRemoveCropFromImage.h"
#include "document/undo/UndoStack.h"
#include "laser/Protocol.h"
#include "planning/CutBuilder.h"
#include "ui/dialogs/ConvertToBitmapDialog.h"
#include "ui/mainwindow/DeviceSettingValues.h"
#include "ui/prefs/AppPrefs.h"

#include <QDebug>

#include <memory>

namespace {

// Gaps up to this wide (document units) are bridged by Close Path.
constexpr float kClosePathTolerance = 0.5f;
// Seconds of the plan's fast pauses where the device allows them, as a job would plan.
constexpr float kConvertFastPauseInterval = 0.1f;

bool isKind(const Shape *shape, int kind)
{
    return shape && shape->kind() == kind;
}

} // namespace

void MainWindow::on_actionClose_Path_triggered()
{
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Close paths"));
    for (Shape *s : std::as_const(selection.shapes)) {
        if (!isKind(s, ShapeKind::Path) || s->isLocked())
            continue;
        auto step = std::make_unique<UndoClosePath>(static_cast<PathShape *>(s), kClosePathTolerance);
        if (step->changedPath())
            stack.push(step.release());
    }
    stack.endGroup();
}

void MainWindow::on_actionConvert_to_Path_triggered()
{
    // The list is copied: each step puts paths in its shape's place in the selection.
    const QList<Shape *> shapes = selection.shapes;
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(tr("Convert shapes to paths"));
    for (Shape *s : shapes) {
        const int kind = s->kind();
        if (kind == ShapeKind::Group || kind == ShapeKind::Path || kind == ShapeKind::Bitmap || s->isLocked())
            continue;
        // An array is a group of copies, and a shape without an outline has nothing to trace.
        if (kind == ShapeKind::Array || !s->outlinePath())
            continue;
        stack.push(new UndoConvertToPath(s));
    }
    stack.endGroup();
}

void MainWindow::unlockShapes(const QList<Shape *> &shapes, bool asOneStep)
{
    UndoStack &stack = appGlobals.undoStack;
    if (asOneStep) {
        stack.beginGroup();
        stack.setGroupName(QStringLiteral("Unlock Shapes"));
    }
    ShapePropertyValue unlocked;
    unlocked.type = PropertyType::Bool;
    unlocked.intValue = 0;
    for (Shape *s : shapes) {
        if (isKind(s, ShapeKind::Group)) {
            stack.push(new UndoChangeShapeProperties(s, ShapeProperty::Locked, unlocked, true));
            QList<Shape *> members;
            for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
                members.append(c);
            unlockShapes(members, false);
        } else if (s->isLocked()) {
            stack.push(new UndoChangeShapeProperties(s, ShapeProperty::Locked, unlocked, true));
        }
    }
    if (asOneStep)
        stack.endGroup();
}

void MainWindow::on_actionConvert_to_Bitmap_triggered()
{
    const QList<Shape *> kept = selection.shapes;
    if (kept.isEmpty())
        return;
    const int32_t slot = currentLayerSlot()->index;

    BitmapRenderOptions options;
    options.mode = prefs && prefs->FilledView ? ShapeBitmapRenderer::UseCuts : ShapeBitmapRenderer::NoFill;

    stopAutoSaveTimer();
    int answer = QDialog::Rejected;
    {
        ConvertToBitmapDialog dialog(options, this);
        answer = dialog.exec();
    }
    if (answer == QDialog::Accepted) {
        ShapeBitmapRenderer renderer;
        renderer.dpi = options.dpi;
        renderer.colour = options.colour;
        renderer.mode = options.mode;
        BitmapShape *bitmap = renderer.toBitmapShape(kept, slot);
        if (!bitmap) {
            qDebug().noquote() << "Error generating bitmap, see log.";
        } else {
            if (document) {
                bitmap->setUncached(false, true);
                bitmap->ensureCached();
            }
            UndoStack &stack = appGlobals.undoStack;
            stack.beginGroup();
            stack.setGroupName(tr("Convert shapes to bitmap"));
            // Deleting leaves locked shapes in place; these are part of the picture now.
            unlockShapes(kept, false);
            stack.push(new UndoAddNewShapes(bitmap, nullptr, true));
            stack.push(new UndoDeleteShapes(kept, false, true));
            stack.endGroup();
        }
    }
    startAutoSaveTimer();
}

void MainWindow::on_actionConvert_to_cut_triggered()
{
    Protocol *protocol = appGlobals.protocol;
    // The planner plans for a driver; without a device there is nothing to plan for.
    if (!protocol || !prefs) {
        showHighlitMessage(tr("Convert to Cut plans the cuts for the current device: choose a device first."));
        return;
    }
    if (selection.isEmpty()) {
        showHighlitMessage(tr("Convert to Cut works on the selection: select the shapes to convert first."));
        return;
    }
    const QList<Shape *> shapes = selection.shapes;
    Rect2 bounds;
    computeOutputBounds(bounds, true, false);
    const Point2 origin = prefs->jobOriginPoint(bounds);

    std::unique_ptr<CutBuilder> plan = createJobPlan();
    if (prefs->Optimize_OptimizeCuts) {
        plan->setOption(CutBuilder::OptimizeCuts, true);
        plan->setOption(CutBuilder::InnerToOuter, true);
        plan->setOption(CutBuilder::RemoveOverlaps, document && document->uiPrefs.Optimize_RemoveOverlaps);
    }
    const DeviceDefinition *device = appGlobals.device;
    if (!protocol->LacksFastPausing() && device && deviceBool(device, "FastPausing", true))
        plan->fastPauseInterval = kConvertFastPauseInterval;

    jobBusy = true;
    plan->buildCuts(shapes, origin, protocol, outputTransform);
    jobBusy = false;
    if (plan->cancelled)
        return;

    std::unique_ptr<GroupShape> group = takePlanOutput(*plan);
    // Nothing planned: an empty group would only be a stray entry in the drawing.
    if (!group)
        return;
    appGlobals.undoStack.push(new UndoImportShape(group.release(), QStringLiteral("Cut Path"), nullptr));
}

std::unique_ptr<GroupShape> MainWindow::takePlanOutput(CutBuilder &plan)
{
    auto group = std::make_unique<GroupShape>();
    for (Shape *&s : plan.output) {
        if (!s)
            continue;
        const CutSetting *jobSetting = s->cutSetting;
        const int32_t index = jobSetting && jobSetting->paletteEntry ? jobSetting->paletteEntry->index : 0;
        s->cutSetting = cutSettingAt(index, false);
        // The drawing edits its paths through the lists: a raster held as rows goes back
        // into them.
        if (s->kind() == ShapeKind::Path)
            static_cast<PathShape *>(s)->expandRasterRows();
        group->addChild(s, false);
        s = nullptr; // the plan gives it up
    }
    if (!group->firstChild())
        return nullptr;
    group->markChanged();
    return group;
}

void MainWindow::on_actionApply_Crop_Path_to_Image_triggered()
{
    if (selection.isEmpty())
        return;
    Shape *first = selection.shapes.constFirst();
    Shape *last = selection.shapes.constLast();
    Shape *image = isKind(last, ShapeKind::Bitmap) ? last : isKind(first, ShapeKind::Bitmap) ? first : nullptr;
    if (!image)
        return;
    Shape *crop = image == last ? first : last;
    if (isKind(crop, ShapeKind::Bitmap) || isKind(crop, ShapeKind::BarCode))
        return;
    // An image has room for one crop shape; the old one is removed first.
    if (image->partnerInUse())
        return;
    appGlobals.undoStack.push(new UndoApplyCropToImage(static_cast<BitmapShape *>(image), crop));
}

void MainWindow::on_actionApply_Path_to_Text_triggered()
{
    if (selection.isEmpty())
        return;
    Shape *first = selection.shapes.constFirst();
    Shape *last = selection.shapes.constLast();
    Shape *text = isKind(last, ShapeKind::Text) ? last : isKind(first, ShapeKind::Text) ? first : nullptr;
    if (!text)
        return;
    Shape *path = text == last ? first : last;
    if (isKind(path, ShapeKind::Bitmap) || isKind(path, ShapeKind::Group) || isKind(path, ShapeKind::Text))
        return;
    // A path carries one text; another text on it would lose its link.
    if (path->hasState(ShapeState::usedByOther) && path->usedBy && path->usedBy != text)
        return;
    appGlobals.undoStack.push(new UndoApplyPathToText(static_cast<TextShape *>(text), path));
}

BitmapShape *MainWindow::cropTargetImage() const
{
    if (selection.size() == 1) {
        Shape *s = selection.shapes.constFirst();
        if (isKind(s, ShapeKind::Bitmap))
            return static_cast<BitmapShape *>(s);
        Shape *owner = s->hasState(ShapeState::usedByOther) ? s->usedBy : nullptr;
        if (isKind(owner, ShapeKind::Bitmap) && owner->partnerInUse() == s)
            return static_cast<BitmapShape *>(owner);
        return nullptr;
    }
    if (selection.size() == 2) {
        Shape *a = selection.shapes.at(0);
        Shape *b = selection.shapes.at(1);
        const bool aImage = isKind(a, ShapeKind::Bitmap);
        const bool bImage = isKind(b, ShapeKind::Bitmap);
        if (aImage != bImage)
            return static_cast<BitmapShape *>(aImage ? a : b);
    }
    return nullptr;
}

void MainWindow::on_actionRemove_Crop_from_Image_triggered()
{
    BitmapShape *image = cropTargetImage();
    Shape *crop = image ? image->partnerInUse() : nullptr;
    if (!crop)
        return;
    appGlobals.undoStack.push(new UndoRemoveCropFromImage(image, crop));
}

void MainWindow::on_actionFlatten_Image_Crop_triggered()
{
    BitmapShape *image = cropTargetImage();
    if (!image || !image->partnerInUse())
        return;
    auto step = std::make_unique<UndoFlattenImageCrop>(image);
    // A crop that keeps none of the picture changes nothing, and an empty step would only
    // clutter the history.
    if (step->deleteStep)
        appGlobals.undoStack.push(step.release());
}

void MainWindow::on_actionCrop_Image_triggered()
{
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(tr("Crop Image"));
    on_actionApply_Crop_Path_to_Image_triggered();
    on_actionFlatten_Image_Crop_triggered();
    stack.endGroup();
}

void MainWindow::on_actionRemove_Backup_Path_triggered()
{
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Convert to Text"));
    for (Shape *s : std::as_const(selection.shapes)) {
        if (isKind(s, ShapeKind::Text) && static_cast<TextShape *>(s)->usesBackupPath)
            stack.push(new UndoRemoveBackupPath(static_cast<TextShape *>(s)));
    }
    stack.endGroup();
}

BitmapShape *MainWindow::firstSelectedBitmap() const
{
    Shape *first = selection.isEmpty() ? nullptr : selection.shapes.constFirst();
    return isKind(first, ShapeKind::Bitmap) ? static_cast<BitmapShape *>(first) : nullptr;
}

void MainWindow::on_actionRefresh_Image_triggered()
{
    if (BitmapShape *image = firstSelectedBitmap())
        image->replaceImageFromFile(image->filePath, false, 0);
}

void MainWindow::on_actionReplace_Image_triggered()
{
    replaceSelectedImage(false);
}

void MainWindow::on_actionReplace_Image_To_Fit_triggered()
{
    replaceSelectedImage(true);
}

void MainWindow::replaceSelectedImage(bool fitOldBounds)
{
    BitmapShape *image = firstSelectedBitmap();
    if (!image)
        return;
    // Cancelled: no file, and nothing is read.
    const QString path = chooseImageFile();
    if (!path.isEmpty())
        image->replaceImageFromFile(path, true, fitOldBounds ? 1 : 0);
}
