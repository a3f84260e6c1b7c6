// The commands that run a tool dialog over the design view and turn its result into one undo
// step: the circular and grid arrays (creating, editing and flattening virtual arrays) and
// Offset Shapes; and the one-step commands on the selection's array (add, remove, duplicate,
// exit). The dialogs preview in the document while the view stays pannable.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/pathengine/OffsetEngine.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoDuplicateArray.h"
#include "document/undo/UndoEditArray.h"
#include "document/undo/UndoGroupShapes.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoStack.h"
#include "ui/dialogs/GridArrayDialog.h"
#include "ui/dialogs/OffsetDialog.h"
#include "ui/dialogs/RadialArrayDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QHash>
#include <QSet>

#include <memory>

namespace {

enum OffsetDirection : int32_t {
    OffsetOutward = 0,
    OffsetInward = 1,
    OffsetBoth = 2,
};

void removeFromDocument(const QList<Shape *> &shapes)
{
    LaserDocument *doc = appGlobals.document;
    for (Shape *s : shapes) {
        if (doc && doc->containsShape(s))
            doc->removeShape(s, true);
    }
}

// The result of an engine run as its own top-level shape, or null.
Shape *takeResult(OffsetEngine &engine)
{
    return std::exchange(engine.result, nullptr);
}

} // namespace

ArrayShape *MainWindow::selectionArray() const
{
    return arraySelection().array;
}

MainWindow::ArraySelection MainWindow::arraySelection() const
{
    ArraySelection parts;
    for (Shape *s : std::as_const(selection.shapes)) {
        if (!s->arrayOwner) {
            parts.others.append(s);
            continue;
        }
        // Members of two arrays: no command knows which one is meant.
        if (parts.array && parts.array != s->arrayOwner)
            return {};
        parts.array = s->arrayOwner;
        parts.members.append(s);
    }
    if (!parts.array)
        return {};
    return parts;
}

QDialog *MainWindow::currentToolDialog() const
{
    return toolDialog;
}

void MainWindow::openToolDialog(QDialog *dialog, int toolId, bool withLaserDock, ModelessHandler onClosed,
                                QWidget *alsoUsable)
{
    std::unique_ptr<QDialog> owned(dialog);
    if (!dialog)
        return;
    stopAutoSaveTimer();
    toolBeforeDialog = uint32_t(currentToolId);
    selectTool(toolId);
    // Another window's dialog is still open (choosing the tool closed only the measure
    // read-out): this one cannot be the modeless dialog, so the window goes back as it was.
    if (modelessDialog) {
        selectTool(int(toolBeforeDialog));
        startAutoSaveTimer();
        return;
    }
    if (ewEdit)
        ewEdit->setDialogPanMode(true);
    // The view keeps panning and zooming: the central widget with everything in it stays on.
    QList<QWidget *> keep{centralWidget()};
    keep += centralWidget()->findChildren<QWidget *>();
    if (withLaserDock && ui->dwLaser) {
        keep << ui->dwLaser;
        keep += ui->dwLaser->findChildren<QWidget *>();
    }
    if (alsoUsable) {
        keep << alsoUsable;
        keep += alsoUsable->findChildren<QWidget *>();
    }
    toolDialog = owned.release();
    showModeless(dialog, keep, onClosed);
    // The dialog takes the keyboard at once, so that Escape, Return and typing reach it: where
    // the window manager does not activate a new window (or there is none) they went to the
    // design view behind it, and Escape did not cancel.
    dialog->raise();
    dialog->activateWindow();
}

QDialog *MainWindow::takeToolDialog()
{
    selectTool(int(toolBeforeDialog));
    if (ewEdit)
        ewEdit->setDialogPanMode(false);
    QDialog *dialog = toolDialog;
    toolDialog = nullptr;
    return dialog;
}

void MainWindow::on_actionCircularArray_triggered()
{
    if (selectionArray()) {
        editSelectedGridArray();
        return;
    }
    openToolDialog(new RadialArrayDialog(this), ToolCatalogue::kViewDragId, true,
                   &MainWindow::actionCircularArray_closed);
}

void MainWindow::actionCircularArray_closed(int result)
{
    auto *dialog = qobject_cast<RadialArrayDialog *>(takeToolDialog());
    startAutoSaveTimer();
    // Accepted with nothing selected there are no copies, and no step to record.
    if (dialog && result && !dialog->preview.previewCopies.isEmpty()) {
        const QList<Shape *> copies = dialog->preview.previewCopies;
        removeFromDocument(copies);
        UndoStack &stack = appGlobals.undoStack;
        stack.beginGroup();
        stack.setGroupName(tr("Create Circular Array"));
        stack.push(new UndoImportShape(copies, tr("Create Circular Array"), nullptr));
        const AppPrefs *p = prefs.get();
        if (p && (p->RadialArray_GroupResults || p->RadialArray_SelectResults)) {
            QList<Shape *> results = dialog->preview.sources;
            // The centre shape is not copied (the preview copies it when it is alone).
            if (p->RadialArray_UseLastAsCenter && results.size() > 1)
                results.removeLast();
            results += copies;
            stack.push(new UndoChangeSelection(results));
            if (p->RadialArray_GroupResults)
                stack.push(new UndoGroupShapes(results));
        }
        stack.endGroup();
        dialog->preview.previewCopies.clear();
        updateUndoActions();
    }
    startAutoSaveTimer();
}

void MainWindow::on_actionGrid_Array_triggered()
{
    if (selectionArray()) {
        editSelectedGridArray();
        return;
    }
    openToolDialog(new GridArrayDialog(this, true, nullptr), ToolCatalogue::kViewDragId, true,
                   &MainWindow::actionGrid_Array_closed);
}

void MainWindow::editSelectedGridArray()
{
    ArrayShape *array = selectionArray();
    if (!array)
        return;
    openToolDialog(new GridArrayDialog(this, true, array), ToolCatalogue::kViewDragId, false,
                   &MainWindow::actionGrid_Array_closed);
}

void MainWindow::actionGrid_Array_closed(int result)
{
    auto *dialog = qobject_cast<GridArrayDialog *>(takeToolDialog());
    startAutoSaveTimer();
    if (!dialog) {
        startAutoSaveTimer();
        return;
    }
    ArrayShape *edited = dialog->editing ? dialog->editedArray : nullptr;
    const bool degenerate = dialog->virtualArray && dialog->previewArray && dialog->previewArray->params.numCols == 1
                         && dialog->previewArray->params.numRows == 1;
    const auto restoreEdited = [&] {
        dialog->savedParams.copySettings(edited->params);
        edited->updateArray(true);
        edited->markChanged();
    };
    UndoStack &stack = appGlobals.undoStack;

    if (result && !degenerate) {
        stack.beginGroup();
        if (dialog->virtualArray && edited) {
            const ArrayParams layout = edited->params.copySettings();
            dialog->savedParams.copySettings(edited->params);
            dialog->releasePreviewArray(false);
            dialog->discardPreview();
            stack.setGroupName(tr("Edit Grid Array"));
            auto *step = new UndoEditArray(edited, layout);
            step->undoName = tr("Edit Grid Array");
            stack.push(step);
        } else if (dialog->virtualArray) {
            ArrayShape *array = dialog->releasePreviewArray(true);
            dialog->discardPreview();
            if (array) {
                array->mirrorXSeen = prefs && prefs->ViewMirrorX ? 1 : 0;
                array->mirrorYSeen = prefs && prefs->ViewMirrorY ? 1 : 0;
                stack.setGroupName(tr("Create Grid Array"));
                // A source feeds one array: shapes taken from other arrays leave those first,
                // so undo gives them back to the arrays they came from.
                // An array left without sources comes back at the top on undo: the last in
                // document order is pushed first so that they come back in their order.
                QHash<ArrayShape *, QList<Shape *>> taken;
                for (Shape *s : std::as_const(array->sources)) {
                    if (s->arrayOwner && s->arrayOwner != array)
                        taken[s->arrayOwner].append(s);
                }
                QList<ArrayShape *> order;
                for (Shape *s = appGlobals.document->firstShape(); s && !taken.isEmpty(); s = s->nextShape()) {
                    auto *owner = s->kind() == ShapeKind::Array ? static_cast<ArrayShape *>(s) : nullptr;
                    if (owner && taken.contains(owner))
                        order.prepend(owner);
                }
                for (ArrayShape *owner : std::as_const(order))
                    stack.push(new UndoEditArray(owner, taken.value(owner), true));
                auto *step = new UndoEditArray(array);
                // A step alone stands for its group in the history, under the group's name.
                step->undoName = tr("Create Grid Array");
                stack.push(step);
            }
        } else {
            if (edited) {
                restoreEdited();
                dialog->releasePreviewArray(false);
                stack.setGroupName(tr("Edit and Flatten Grid Array"));
                stack.push(new UndoDeleteShapes(edited, true));
            } else {
                stack.setGroupName(tr("Create Grid Array"));
                dialog->deletePreviewArray();
            }
            const QList<Shape *> copies = dialog->previewCopies;
            removeFromDocument(copies);
            stack.push(new UndoImportShape(copies, tr("Create Grid Array"), nullptr));
            if (prefs && (prefs->GridArray_GroupResults || prefs->GridArray_SelectResults)) {
                const QList<Shape *> results = dialog->sources + copies;
                stack.push(new UndoChangeSelection(results));
                if (prefs->GridArray_GroupResults)
                    stack.push(new UndoGroupShapes(results));
            }
        }
        dialog->previewCopies.clear();
        dialog->clearPreviewCopies();
        stack.endGroup();
    } else if (result && edited) {
        // One cell left: the array dissolves and its sources stay where they are.
        restoreEdited();
        stack.push(new UndoEditArray(edited, edited->sourceShapes(), true));
    } else {
        dialog->clearPreviewCopies();
        if (edited)
            restoreEdited();
        dialog->discardPreview();
    }
    // The history tells nobody that the Undo and Redo actions changed: they follow here.
    updateUndoActions();
    startAutoSaveTimer();
}

void MainWindow::on_actionEdit_Array_triggered()
{
    editSelectedGridArray();
}

void MainWindow::on_actionAdd_To_Array_triggered()
{
    const ArraySelection parts = arraySelection();
    if (parts.canAdd())
        appGlobals.undoStack.push(new UndoEditArray(parts.array, parts.others, false));
}

void MainWindow::on_actionRemove_From_Array_triggered()
{
    const ArraySelection parts = arraySelection();
    if (parts.canRemove())
        appGlobals.undoStack.push(new UndoEditArray(parts.array, parts.members, true));
}

void MainWindow::on_actionDuplicate_Array_triggered()
{
    const ArraySelection parts = arraySelection();
    if (parts.canRemove())
        appGlobals.undoStack.push(new UndoDuplicateArray(parts.array));
}

void MainWindow::on_actionExit_Array_triggered()
{
    // Every source leaves, not only the selected ones: the array goes with the last of them.
    if (ArrayShape *array = selectionArray())
        appGlobals.undoStack.push(new UndoEditArray(array, array->sourceShapes(), true));
}

void MainWindow::on_actionFlatten_Array_triggered()
{
    ArrayShape *array = selectionArray();
    if (!array)
        return;
    const QList<Shape *> copies = array->takeInstances();
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(tr("Flatten Virtual Grid Array"));
    if (!copies.isEmpty())
        stack.push(new UndoImportShape(copies, tr("Flatten Grid Array"), nullptr));
    stack.push(new UndoDeleteShapes(array, true));
    stack.endGroup();
    updateUndoActions();
}

void MainWindow::on_actionOffset_triggered()
{
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) {
        FinalizeOffset();
        return;
    }
    openToolDialog(new OffsetDialog(this), ToolCatalogue::kViewDragId, false, &MainWindow::actionOffset_closed);
}

void MainWindow::actionOffset_closed(int result)
{
    auto *dialog = qobject_cast<OffsetDialog *>(takeToolDialog());
    if (dialog && result) {
        dialog->storeSettings();
        FinalizeOffset();
    }
    startAutoSaveTimer();
}

void MainWindow::FinalizeOffset()
{
    if (!prefs || selection.isEmpty())
        return;
    const float d = prefs->OffsetDistance;
    const bool both = prefs->OffsetDirection == OffsetBoth;
    OffsetEngine a;
    OffsetEngine b;
    a.cornerStyle = prefs->OffsetCorners;
    b.cornerStyle = prefs->OffsetCorners;
    a.distance = prefs->OffsetDirection == OffsetOutward ? d : -d;
    b.distance = d;

    QSet<ArrayShape *> arrays;
    for (Shape *s : std::as_const(selection.shapes)) {
        arrays.insert(s->arrayOwner);
        a.shapes.append(s);
        if (both)
            b.shapes.append(s);
    }
    a.outerOnly = prefs->OffsetOuterOnly;
    const uint8_t arcFit = prefs->OffsetOptimizeOutput ? 1 : 0;
    a.compute(false, arcFit);
    if (both)
        b.compute(false, arcFit);

    QList<Shape *> results;
    if (Shape *r = takeResult(a))
        results.append(r);
    if (both) {
        if (Shape *r = takeResult(b))
            results.append(r);
    }
    if (results.isEmpty())
        return;
    ArrayShape *target = arrays.size() == 1 ? *arrays.cbegin() : nullptr;

    const QList<Shape *> selected = selection.shapes;
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(tr("Offset shapes"));
    stack.push(new UndoImportShape(results, tr("Offset"), target));
    if (prefs->OffsetDeleteOriginals)
        stack.push(new UndoDeleteShapes(selected, false, true));
    if (prefs->OffsetSelectOutput)
        stack.push(new UndoChangeSelection(results));
    stack.endGroup();
    updateUndoActions();
}
