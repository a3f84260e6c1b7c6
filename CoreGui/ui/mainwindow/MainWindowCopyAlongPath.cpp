// Arrange > Copy Along Path: copies of the first selected shape along the outline of the last
// one, placed live by a modal dialog and recorded as one undo step when it is accepted.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoStack.h"
#include "ui/dialogs/CopyAlongPathDialog.h"

#include <utility>

void MainWindow::on_actionCopy_Along_Path_triggered()
{
    const QList<Shape *> shapes = currentSelection().shapes;
    if (shapes.size() < 2)
        return;
    Shape *source = shapes.first();
    PathShape *path = shapes.last()->outlinePath();
    if (!source || !path)
        return;

    stopAutoSaveTimer();
    CopyAlongPathDialog dialog(this);
    dialog.setShapes(source, path);
    if (dialog.exec() == QDialog::Accepted && !dialog.placement.results.isEmpty()) {
        // The dialog took its copies out of the document; the step puts them back.
        const QList<Shape *> copies = std::exchange(dialog.placement.results, {});
        const bool select = dialog.selectResults;
        const QString name = tr("Copy along path", "undo name for 'Copy along path'");
        UndoStack &stack = appGlobals.undoStack;
        if (select)
            stack.beginGroup();
        stack.push(new UndoImportShape(copies, name, nullptr));
        if (select) {
            stack.setGroupName(name);
            QList<Shape *> results{source};
            results += copies;
            stack.appendToLastStep(new UndoChangeSelection(results));
            stack.endGroup();
        }
        updateUndoActions();
    }
    // Cancelled, the dialog takes its copies with it.
    startAutoSaveTimer();
}
