// The Edit menu's commands that compute a new selection. Each records its selection as an undo
// step; shapes that lie inside groups leave them first, in the same step, so that they can be
// edited on their own.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeIterator.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoStack.h"
#include "document/undo/UndoUngroupSingleShapes.h"
#include "ui/mainwindow/FocusedField.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <QLineEdit>

#include <memory>

namespace {

bool documentHasShapes()
{
    return appGlobals.document && appGlobals.document->firstShape();
}

bool isGroupOrArray(const Shape *s)
{
    return s->kind() == ShapeKind::Group || s->kind() == ShapeKind::Array;
}

bool hasOpenOutline(Shape *s)
{
    return s->outlinePath() && !s->isClosed();
}

} // namespace

void MainWindow::enterSelectionTool()
{
    if (ewEdit)
        ewEdit->finishToolOperation();
    selectTool(1);
}

void MainWindow::pushSelectionWithUngroup(const QList<Shape *> &shapes, const QList<Shape *> &grouped,
                                          const QString &groupName)
{
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(groupName);
    if (!grouped.isEmpty())
        stack.push(new UndoUngroupSingleShapes(grouped));
    stack.push(new UndoChangeSelection(shapes));
    stack.endGroup();
}

void MainWindow::on_actionSelect_All_triggered()
{
    // Ctrl+A inside a numeric field is the field's own.
    if (QLineEdit *edit = focusedFieldLineEdit()) {
        edit->selectAll();
        return;
    }
    if (!documentHasShapes())
        return;
    enterSelectionTool();
    QList<Shape *> shapes;
    shapes.reserve(appGlobals.document->shapeCount());
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
        if (!s->isHidden())
            shapes.append(s);
    appGlobals.undoStack.push(new UndoChangeSelection(shapes));
}

void MainWindow::on_actionInvert_Selection_triggered()
{
    if (!documentHasShapes())
        return;
    enterSelectionTool();
    QList<Shape *> shapes;
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
        if (!s->isSelected())
            shapes.append(s);
    appGlobals.undoStack.push(new UndoChangeSelection(shapes));
}

void MainWindow::on_actionSelect_open_vectors_triggered()
{
    selectOpenShapes(false);
}

void MainWindow::on_actionSelect_open_shapes_set_to_scan_triggered()
{
    selectOpenShapes(true);
}

void MainWindow::selectOpenShapes(bool setToScan)
{
    if (!documentHasShapes())
        return;
    QList<Shape *> taken;
    QList<Shape *> grouped;
    ShapeIterator it(appGlobals.document->firstShape());
    do {
        Shape *s = it.current();
        const CutSetting *layer = s->cutSetting;
        const bool candidate = !setToScan || !layer || (!layer->hasLine() && !layer->isImage());
        if (candidate && hasOpenOutline(s)) {
            taken.append(s);
            if (s->parent)
                grouped.append(s);
        }
    } while (it.next(true));
    if (taken.isEmpty())
        return;
    pushSelectionWithUngroup(taken, grouped, QStringLiteral("Select open shapes"));
}

void MainWindow::on_actionSelect_layer_vectors_triggered()
{
    CutSetting *layer = selectedCutSetting();
    if (!layer || !documentHasShapes())
        return;
    const QList<Shape *> shapes = layer->paletteEntry
                                      ? appGlobals.document->shapesOnLayer(layer->paletteEntry)
                                      : appGlobals.document->shapesWithCutSetting(layer);
    if (shapes.isEmpty())
        return;
    QList<Shape *> grouped;
    for (Shape *s : shapes)
        if (s->parent)
            grouped.append(s);
    pushSelectionWithUngroup(shapes, grouped, QStringLiteral("Select layer shapes"));
}

void MainWindow::on_actionSelect_Contained_Shapes_triggered()
{
    if (selection.isEmpty())
        return;
    Shape *container = selection.shapes.first();
    const QString title = tr("Not a compatible shape");
    if (container->kind() == ShapeKind::Group || container->kind() == ShapeKind::Bitmap) {
        MessageBoxes::installed().showWarningMessage(
            title, tr("The selected object is either a group or bitmap\nYou must select a basic closed path."), false,
            true);
        return;
    }
    PathShape *outline = container->outlinePath();
    if (!outline || outline->isCompound() || !outline->isClosed()) {
        MessageBoxes::installed().showWarningMessage(
            title,
            tr("The selected object is either a compound shape or an open shape\nYou must select a basic "
               "closed path."),
            false, true);
        return;
    }
    // The copy is in document coordinates, as the other shapes' outlines are compared.
    const std::unique_ptr<Shape> converted(container->toPaths(double(prefs->OutputTolerance)));
    if (!converted || converted->kind() != ShapeKind::Path)
        return;
    auto *boundary = static_cast<PathShape *>(converted.get());
    QList<Shape *> shapes{container};
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape()) {
        if (s == container)
            continue;
        PathShape *inner = s->outlinePath();
        if (inner && boundary->encloses(*inner))
            shapes.append(s);
    }
    appGlobals.undoStack.push(new UndoChangeSelection(shapes));
}

void MainWindow::on_actionSelect_shapes_smaller_than_selected_triggered()
{
    if (selection.size() != 1 || !documentHasShapes())
        return;
    Shape *referenceShape = selection.shapes.first();
    // A group or an array is no shape of the walk and nothing is measured against it: the
    // step then clears the selection.
    if (isGroupOrArray(referenceShape)) {
        appGlobals.undoStack.push(new UndoChangeSelection(QList<Shape *>{}));
        return;
    }
    const Rect2 reference = referenceShape->bounds();
    const double referenceArea = double(reference.width) * double(reference.height);
    QList<Shape *> taken;
    QList<Shape *> grouped;
    ShapeIterator it(appGlobals.document->firstShape());
    do {
        Shape *s = it.current();
        if (s->isHidden() || s->isLocked() || isGroupOrArray(s))
            continue;
        const Rect2 &b = s->bounds();
        if (double(b.width) * double(b.height) > referenceArea)
            continue;
        taken.append(s);
        if (s->parent)
            grouped.append(s);
    } while (it.next(true));
    if (grouped.isEmpty()) {
        // Even an empty result is recorded: the selection is then cleared.
        appGlobals.undoStack.push(new UndoChangeSelection(taken));
        return;
    }
    pushSelectionWithUngroup(taken, grouped, QStringLiteral("Select smaller shapes"));
}
