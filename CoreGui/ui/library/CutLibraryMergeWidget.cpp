/*
 * Shows the outcome of merging two cut libraries and writes it to a file the user picks. A click
 * on one of the four conflict buttons goes to updatePolicy, which runs DoMerge again if the policy
 * changed; DoMerge has mergeState redo the merge and refills the list from its status. The caller
 * opens the two libraries in mergeState first and sets path to the active file, which supplies the
 * suggested folder and name. Once the dialog is accepted, path names the written file.
 */
#include "ui/library/CutLibraryMergeWidget.h"

#include "core/MessageBoxes.h"
#include "document/library/CutLibrary.h"
#include "document/library/CutLibraryEntry.h"
#include "ui/library/Ui_CutLibraryMergeWidget.h"

#include <QBrush>
#include <QColor>
#include <QDebug>
#include <QFileInfo>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Green marks a conflict your library won, red one the new library won, and pale green an entry
// from the new library without a conflict.
const QColor kYoursWonColor(192, 255, 192);
const QColor kNewWonColor(255, 192, 192);
const QColor kNewOnlyColor(224, 255, 224);

const QString kLibraryFilter = QStringLiteral("Kerfora Cut Libraries (*.clb)");

} // namespace

CutLibraryMergeWidget::CutLibraryMergeWidget(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_CutLibraryMergeWidget>())
{
    ui->setupUi(this);
}

CutLibraryMergeWidget::~CutLibraryMergeWidget() = default;

void CutLibraryMergeWidget::updatePolicy()
{
    int chosen = policy;
    if (ui->rbKeepNew->isChecked())
        chosen = CutLibraryMerge::KeepNew;
    else if (ui->rbRenameNew->isChecked())
        chosen = CutLibraryMerge::RenameNew;
    else if (ui->rbKeepOriginal->isChecked())
        chosen = CutLibraryMerge::KeepOriginal;
    else if (ui->rbRenameOriginal->isChecked())
        chosen = CutLibraryMerge::RenameOriginal;
    // A click on the button already in force ends here, which saves a second merge with the same
    // result.
    if (chosen == policy)
        return;
    policy = chosen;
    DoMerge();
}

void CutLibraryMergeWidget::DoMerge()
{
    mergeState.merge(policy);
    QTreeWidget *list = ui->twLibrary;
    list->clear();
    for (const auto &[entry, origin] : mergeState.status) {
        auto *item = new QTreeWidgetItem(QStringList{entry->displayPath()});
        // The origin is a set of flags. Yours is tested before new, so a conflicting entry that
        // carried both would show as yours. Entries of yours without a conflict keep the plain
        // background.
        const bool conflict = origin & (CutLibraryMerge::KeptInConflict | CutLibraryMerge::RenamedInConflict);
        const bool yours = origin & CutLibraryMerge::FromYours;
        const bool theirs = origin & CutLibraryMerge::FromNew;
        if (conflict && yours) {
            item->setBackground(0, QBrush(kYoursWonColor));
            item->setToolTip(0, tr("This is a material from your library"));
        } else if (conflict && theirs) {
            item->setBackground(0, QBrush(kNewWonColor));
            item->setToolTip(0, tr("This is a material from the new library"));
        } else if (theirs) {
            item->setBackground(0, QBrush(kNewOnlyColor));
            item->setToolTip(0, tr("This is a material from the new library"));
        } else {
            item->setToolTip(0, tr("This is a material from your library"));
        }
        list->addTopLevelItem(item);
    }
    list->sortItems(0, Qt::AscendingOrder);
}

void CutLibraryMergeWidget::on_rbKeepNew_clicked()
{
    updatePolicy();
}

void CutLibraryMergeWidget::on_rbRenameNew_clicked()
{
    updatePolicy();
}

void CutLibraryMergeWidget::on_rbKeepOriginal_clicked()
{
    updatePolicy();
}

void CutLibraryMergeWidget::on_rbRenameOriginal_clicked()
{
    updatePolicy();
}

void CutLibraryMergeWidget::on_buttonBox_accepted()
{
    // The dialog closes as accepted only with the merged library written: the window then
    // makes that file the active library, and an unwritten name would bring in whatever file
    // had it before.
    if (!mergeState.result) {
        path.clear();
        return;
    }
    const QFileInfo current(path);
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, tr("Save Merged Cut Library"), kLibraryFilter, current.absolutePath(), MessageBoxes::SaveFile,
        current.completeBaseName(), QStringLiteral("clb"));
    // Cancelling the file chooser leaves this dialog open and path unchanged, so the user can
    // still pick another policy.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString target = chosen.first();
    if (!mergeState.result->save(target)) {
        qWarning().noquote() << "Merged library could not be written to" << target;
        MessageBoxes::installed().showCriticalMessage(tr("Library save failed"), tr("The library failed to save"));
        return;
    }
    // The path is set before accept because the caller reads it as soon as exec returns.
    path = target;
    accept();
}
