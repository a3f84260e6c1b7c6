// The text editor of the selected text: opened from the design view's menu and by a double
// click, it edits the text live as the window's modeless dialog; its close handler keeps the
// edit as one undo step or puts the text back as it was.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoEditTextShape.h"
#include "document/undo/UndoStack.h"
#include "ui/dialogs/EditTextDialog.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/widgets/QTextOptions.h"

#include <memory>

namespace {

// Puts the text back as the editor found it; the outline follows where the text stands.
void restoreFromBackup(TextShape *text, const TextShape &backup)
{
    text->copyFrom(backup);
    text->markChanged();
    text->markContentChanged();
}

} // namespace

void MainWindow::on_actionEdit_Text_triggered()
{
    ShowEditTextDialog();
}

void MainWindow::ShowEditTextDialog()
{
    const ShapeSelection &sel = currentSelection();
    if (sel.shapes.isEmpty() || sel.shapes.first()->kind() != ShapeKind::Text)
        return;
    auto *text = static_cast<TextShape *>(sel.shapes.first());
    auto *dialog = new EditTextDialog(this);
    dialog->setShape(text);
    openToolDialog(dialog, ToolCatalogue::kViewDragId, false, &MainWindow::Edit_Text_closed_callback);
    // Typing into the text is no reason to hold the auto-save back.
    startAutoSaveTimer();
}

void MainWindow::Edit_Text_closed_callback(int result)
{
    auto *dialog = qobject_cast<EditTextDialog *>(takeToolDialog());
    if (dialog && dialog->shape()) {
        TextShape *text = dialog->shape();
        if (result == QDialog::Accepted) {
            auto edited = std::make_unique<TextShape>();
            edited->copyFrom(*text);
            restoreFromBackup(text, dialog->backup());
            appGlobals.undoStack.push(new UndoEditTextShape(text, edited.get()));
        } else {
            restoreFromBackup(text, dialog->backup());
            sendLaserEvent(LaserEventType::SelectionChanged);
            sendLaserEvent(LaserEventType::ViewChanged);
        }
    }
    if (textOptions)
        textOptions->refreshControls();
}

void MainWindow::editSelectedText(bool dialog)
{
    if (dialog)
        ShowEditTextDialog();
    else
        on_actionEditText_triggered();
}
