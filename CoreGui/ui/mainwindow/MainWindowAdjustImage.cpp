// Adjust Image: the adjustment dialog on the selected bitmap, and what was accepted there
// recorded as one undo step (the layer's image options and the bitmap's own adjustments).
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoChangeShapeProperties.h"
#include "document/undo/UndoReplaceCutSetting.h"
#include "document/undo/UndoStack.h"
#include "ui/image/AdjustImageDialog.h"

#include <QDialog>

// Works on the first selected shape only and leaves early, before any state is touched, unless it
// is a bitmap on a layer without pass-through. The dialog runs modally, and its kept values are
// read only after it is accepted. They are compared with the layer and then with the bitmap, and
// just the differences are pushed as commands inside one undo group. Cancelling pushes nothing.
void MainWindow::on_actionAdjust_Image_triggered()
{
    if (selection.shapes.isEmpty() || selection.shapes.first()->kind() != ShapeKind::Bitmap)
        return;
    auto *bitmap = static_cast<BitmapShape *>(selection.shapes.first());
    CutSetting *layer = bitmap->cutSetting;
    if (!layer)
        return;
    if (layer->passThrough) {
        MessageBoxes::installed().showInfoMessage(
            tr("Pass-through enabled"),
            tr("The settings layer for this image has Pass-Through mode enabled.\nPlease disable Pass-Through on "
               "the layer before adjusting the image."));
        return;
    }

    // Both dialog outcomes run down to startAutoSaveTimer() at the end, so a return added below
    // this point would have to restart the timer itself.
    stopAutoSaveTimer();
    AdjustImageDialog dialog(this);
    dialog.protocol = appGlobals.protocol;
    dialog.SetBitmap(bitmap);
    if (dialog.exec() == QDialog::Accepted) {
        UndoStack &stack = appGlobals.undoStack;
        stack.beginGroup();
        stack.setGroupName(tr("Adjust Image"));
        // The new values are written to a copy, so the layer still holds its old ones when both
        // are handed to the undo command. The interval belongs to the main sublayer, hence the
        // reference.
        CutSetting copy(*layer);
        SubLayer &sub = copy.mainSubLayer();
        // A cut link (Unlink) is a change of its own, recorded with the six values.
        const bool layerChanged = copy.ditherMode != dialog.keptDitherMode || copy.dpi != dialog.keptDpi
                                  || sub.interval != dialog.keptInterval || copy.negative != dialog.keptNegative
                                  || copy.cellsPerInch != dialog.keptCellsPerInch
                                  || copy.halftoneAngle != dialog.keptHalftoneAngle
                                  || copy.LinkPath != dialog.keptLinkPath;
        if (layerChanged) {
            copy.ditherMode = dialog.keptDitherMode;
            copy.dpi = dialog.keptDpi;
            sub.interval = dialog.keptInterval;
            copy.negative = dialog.keptNegative;
            copy.cellsPerInch = dialog.keptCellsPerInch;
            copy.halftoneAngle = dialog.keptHalftoneAngle;
            copy.LinkPath = dialog.keptLinkPath;
            stack.push(new UndoReplaceCutSetting(layer, copy, true));
            RedrawQuickCutSettings();
        }
        // Floats and the one integer share a table, so the radius travels as a float and is cast
        // back: 5 becomes 5.0f, then 5 again.
        const struct
        {
            int id;
            bool isInt;
            float value;
        } properties[] = {
            {BitmapShape::GammaProperty, false, dialog.keptGamma},
            {BitmapShape::ContrastProperty, false, dialog.keptContrast},
            {BitmapShape::BrightnessProperty, false, dialog.keptBrightness},
            {BitmapShape::EnhanceRadiusProperty, true, float(dialog.keptEnhanceRadius)},
            {BitmapShape::EnhanceAmountProperty, false, dialog.keptEnhanceAmount},
        };
        for (const auto &p : properties) {
            ShapePropertyValue value;
            // The type tells which field counts; a gamma of 1.5 also leaves 1 in intValue.
            value.type = p.isInt ? PropertyType::Int : PropertyType::Float;
            value.intValue = int(p.value);
            value.floatValue = p.value;
            if (p.isInt) {
                int now = 0;
                bitmap->getIntProperty(p.id, now);
                if (now != int(p.value))
                    stack.push(new UndoChangeShapeProperties(bitmap, p.id, value, true));
            } else {
                float now = 0.0f;
                bitmap->getFloatProperty(p.id, now);
                // The comparison is exact, with no tolerance, so even a tiny difference is
                // recorded as a change.
                if (now != p.value)
                    stack.push(new UndoChangeShapeProperties(bitmap, p.id, value, true));
            }
        }
        // Closes the group opened above, even when no value differed and nothing was pushed.
        stack.endGroup();
    }
    startAutoSaveTimer();
}
