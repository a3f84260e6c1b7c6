/*
 * Lists the hotkey registry's actions by category or by search text and gives the selected one a
 * new shortcut. Rows carry a category key or an action's object name, and the slots look it up in
 * the registry again when a row is chosen. Selecting a command loads its shortcut into the entry;
 * a key press there sets typed, and the end of editing hands the sequence to assign.
 * selectedAction, typed and searchText are the state the slots share: they decide whether an edit
 * counts and which list the command tree shows.
 */
#include "ui/dialogs/HotKeyEditor.h"

#include "core/MessageBoxes.h"
#include "core/ProcessServices.h"
#include "core/Version.h"
#include "ui/dialogs/Ui_HotKeyEditor.h"
#include "ui/mainwindow/HotkeyRegistry.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/QKeySequenceEditCustom.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QStringList>
#include <QToolBar>
#include <QTreeWidget>

namespace {

constexpr char kHotkeyExtension[] = "kfhk";
constexpr int kCommandColumn = 0;
constexpr int kShortcutColumn = 1;

// Keys that do nothing in a text field, so a command may take them without a modifier. F1 to
// F4 stay out: the system and the help take them.
const char *const kKeysAllowedAlone[] = {
    "PgUp", "PgDn", "PrintScrn", "ScrollLock", "Pause", "Break", "F5", "F6", "F7", "F8", "F9",
    "F10", "F11", "F12", "Toggle Media Play/Pause", "Media Play", "Media Stop", "Media Next",
    "Media Previous", "Volume Mute", "Volume Up", "Volume Down",
};

} // namespace

// "Ctrl+K, F5" splits into "Ctrl+K" and " F5"; the second piece, with its leading blank, is not in
// the set, so the result is false, while "F5, Ctrl+K" passes. An empty text has no pieces and
// passes, which lets Clear remove a shortcut through assign.
bool keepsModifierRule(const QString &portableText, const QSet<QString> &allowedAlone)
{
    // The pieces keep the blank after each separating comma: a key allowed alone passes only
    // as the first combination, as the sequence is written.
    const QStringList pieces = portableText.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        // Shift and Meta do not count as modifiers here: "Shift+A" fails, while "Ctrl+Shift+A"
        // passes through its "Ctrl+".
        const bool modified = piece.contains(QLatin1String("Alt+")) || piece.contains(QLatin1String("Ctrl+"));
        if (!modified && !allowedAlone.contains(piece))
            return false;
    }
    return true;
}

HotKeyEditor::HotKeyEditor(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui_HotKeyEditor>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->twCommands->sortByColumn(kCommandColumn, Qt::AscendingOrder);
    uncategorizedLabel = tr("Uncategorized");
    for (const char *key : kKeysAllowedAlone)
        keysAllowedAlone.insert(QLatin1String(key));
    // The entry finishes its editing on every loss of focus as well, typed into or not; only a
    // sequence the user typed is assigned, or merely clicking away would assign the loaded
    // shortcut (refused as held by the command itself) or the emptied entry (the shortcut lost).
    ui->ksEditKey->installEventFilter(this);
    fillCategories();
}

bool HotKeyEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A press of a modifier key alone counts too. The event is passed on, so the entry still
    // handles the key.
    if (watched == ui->ksEditKey && event->type() == QEvent::KeyPress)
        typed = true;
    return QDialog::eventFilter(watched, event);
}

// Defined here, where Ui_HotKeyEditor is a complete type; unique_ptr could not delete it from the
// header, which merely declares it.
HotKeyEditor::~HotKeyEditor() = default;

void HotKeyEditor::clearEntry()
{
    const QSignalBlocker quiet(ui->ksEditKey);
    ui->ksEditKey->clear();
    typed = false;
}

void HotKeyEditor::fillCategories()
{
    ui->lwCategories->clear();
    for (const auto &[key, category] : HotkeyRegistry::instance().categories()) {
        if (category->actions.isEmpty())
            continue;
        QString label;
        if (key.isEmpty()) {
            label = uncategorizedLabel;
        } else if (category->widget && category->widget->metaObject() == &QMenu::staticMetaObject) {
            // The exact class was compared, so the cast holds; a subclass of QMenu falls through
            // to the plain key. A title "&File" becomes "File Menu".
            label = static_cast<QMenu *>(category->widget)->title().remove(QLatin1Char('&')) + tr(" Menu");
        } else if (category->widget && category->widget->metaObject() == &QToolBar::staticMetaObject) {
            label = category->widget->windowTitle() + tr(" Toolbar");
        } else {
            label = key;
        }
        auto *row = new QListWidgetItem(label);
        // The label is translated and decorated, so the key itself travels with the row for the
        // later lookup.
        row->setData(Qt::UserRole, key);
        ui->lwCategories->addItem(row);
    }
    ui->ksEditKey->setEnabled(false);
    if (ui->lwCategories->count() > 0)
        ui->lwCategories->setCurrentRow(0);
}

void HotKeyEditor::addCommandRow(QAction *action)
{
    auto *row = new QTreeWidgetItem(ui->twCommands);
    row->setText(kCommandColumn, HotkeyRegistry::instance().actionDisplayName(action));
    row->setText(kShortcutColumn, action->shortcut().toString(QKeySequence::NativeText));
    row->setToolTip(kCommandColumn, action->toolTip());
    // The object name, not the pointer, ties the row to its action; the selection slot asks the
    // registry for the action again.
    row->setData(kCommandColumn, Qt::UserRole, action->objectName());
}

void HotKeyEditor::finishCommandList()
{
    ui->twCommands->resizeColumnToContents(kCommandColumn);
    ui->twCommands->resizeColumnToContents(kShortcutColumn);
}

void HotKeyEditor::showSearchResults()
{
    ui->twCommands->clear();
    for (QAction *action : HotkeyRegistry::instance().findActions(searchText))
        addCommandRow(action);
    finishCommandList();
}

void HotKeyEditor::on_lwCategories_currentRowChanged(int currentRow)
{
    // During a search the tree shows the results, and a change of category must not replace them.
    if (!searchText.isEmpty())
        return;
    ui->twCommands->clear();
    // item() gives null for row -1, which stands for no current row; the tree then stays empty.
    QListWidgetItem *row = ui->lwCategories->item(currentRow);
    if (!row)
        return;
    const auto &categories = HotkeyRegistry::instance().categories();
    const auto found = categories.find(row->data(Qt::UserRole).toString());
    if (found != categories.end()) {
        for (QAction *action : std::as_const(found->second->actions))
            addCommandRow(action);
    }
    finishCommandList();
}

void HotKeyEditor::on_leSearch_textChanged(const QString &text)
{
    // Stored first, because both branches read it. When the search is emptied the category slot is
    // called directly: the current row has not changed, so the list would send no signal.
    searchText = text;
    if (!searchText.isEmpty())
        showSearchResults();
    else
        on_lwCategories_currentRowChanged(ui->lwCategories->currentRow());
}

void HotKeyEditor::on_twCommands_itemSelectionChanged()
{
    // Reset before the early returns, so a row without a usable action leaves nothing to assign
    // to. Typing not yet assigned is dropped as well and cannot reach the next command.
    selectedAction = nullptr;
    typed = false;
    const QList<QTreeWidgetItem *> rows = ui->twCommands->selectedItems();
    if (rows.size() == 1) {
        const QString name = rows.first()->data(kCommandColumn, Qt::UserRole).toString();
        if (name.isEmpty())
            return;
        QAction *action = HotkeyRegistry::instance().actionByName(name);
        if (!action)
            return;
        selectedAction = action;
        // Loading the entry is no edit of it.
        {
            const QSignalBlocker quiet(ui->ksEditKey);
            ui->ksEditKey->setKeySequence(action->shortcut());
        }
        ui->ksEditKey->setEnabled(true);
        return;
    }
    clearEntry();
    ui->ksEditKey->setEnabled(false);
}

// Needs selectedAction, which both callers test. A refusal gives its reason in the status label
// and empties the entry; the action keeps its shortcut and the row its text.
void HotKeyEditor::assign(const QKeySequence &sequence)
{
    HotkeyRegistry &registry = HotkeyRegistry::instance();
    const QString shown = sequence.toString(QKeySequence::NativeText);
    if (QAction *holder = registry.actionByShortcut(sequence)) {
        // The command's own shortcut counts as well: entering it again changes nothing.
        ui->lblStatus->setText(tr("%0 is already used by %1").replace(QLatin1String("%0"), shown)
                                   .replace(QLatin1String("%1"), registry.actionDisplayName(holder)));
        clearEntry();
        return;
    }
    if (!keepsModifierRule(sequence.toString(QKeySequence::PortableText), keysAllowedAlone)) {
        ui->lblStatus->setText(tr("%0 uses an un-modified character key").replace(QLatin1String("%0"), shown));
        clearEntry();
        return;
    }
    registry.setShortcut(selectedAction, sequence);
    const QList<QTreeWidgetItem *> rows = ui->twCommands->selectedItems();
    if (rows.size() == 1)
        rows.first()->setText(kShortcutColumn, selectedAction->shortcut().toString(QKeySequence::NativeText));
}

void HotKeyEditor::on_ksEditKey_editingFinished()
{
    if (!typed)
        return;
    // Cleared before assigning, so a second end of editing, such as the loss of focus after Enter,
    // does not offer the same sequence again and find it held by this very command.
    typed = false;
    if (selectedAction)
        assign(ui->ksEditKey->keySequence());
}

void HotKeyEditor::on_pbClear_clicked()
{
    if (!selectedAction)
        return;
    // Emptied first, so assign receives an empty sequence and takes the same path as for a typed
    // one.
    clearEntry();
    assign(ui->ksEditKey->keySequence());
}

QString HotKeyEditor::chooseHotkeyFile(bool exporting)
{
    const QString filter =
        tr("%1 Hotkey file (*.%2)").arg(QLatin1String(kAppName), QLatin1String(kHotkeyExtension));
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, exporting ? tr("Export Hotkeys") : tr("Import Hotkeys"), filter, documentsFolder(),
        exporting ? MessageBoxes::SaveFile : MessageBoxes::OpenOneFile, QString(), QString());
    return chosen.isEmpty() ? QString() : chosen.first();
}

void HotKeyEditor::saveHotkeys(const QString &path)
{
    // The registry replaces the file whole or not at all, so the previous file is still there;
    // the user has to know that the new shortcuts will not be there at the next start.
    if (!HotkeyRegistry::instance().save(path)) {
        MessageBoxes::installed().showCriticalMessage(
            tr("Hotkeys Not Saved"),
            tr("The shortcuts could not be written to\n%1\n\nThey stay in effect until the program ends.")
                .arg(path));
    }
}

void HotKeyEditor::on_pbExport_clicked()
{
    const QString path = chooseHotkeyFile(true);
    if (!path.isEmpty())
        saveHotkeys(path);
}

void HotKeyEditor::on_pbImport_clicked()
{
    const QString path = chooseHotkeyFile(false);
    // A failed load leaves the lists as they are; a good one rebuilds the categories.
    if (!path.isEmpty() && HotkeyRegistry::instance().load(path))
        fillCategories();
}

void HotKeyEditor::on_pbResetAll_clicked()
{
    if (!MessageBoxes::installed().showWarningMessage(
            tr("Are you sure?"),
            tr("This will reset all shortcut keys back to their original values.\nAre you sure?"), true, false))
        return;
    HotkeyRegistry::instance().resetToDefaults();
    fillCategories();
}

void HotKeyEditor::on_HotKeyEditor_accepted()
{
    // When the dialog is cancelled this does not run, and nothing in this class takes the live
    // shortcuts back.
    saveHotkeys(MainWindow::hotkeysFilePath());
}
