/*
 * Shows the controller's stored files as rows and turns button clicks into calls on the current
 * driver. The driver is fetched from appGlobals.protocol anew in each slot and may be null, so
 * each use is guarded. A row's position and its name column are the only link to the stored file,
 * which is why uploading, deleting and estimating end in refreshList, the one place that fills the
 * list. Its argument says what happens to the old rows if the driver does not answer. Whenever the
 * rows change, on_twFiles_itemSelectionChanged is called directly so that the buttons match the
 * selection.
 */
#include "ui/docks/LaserFilesWidget.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "laser/Protocol.h"
#include "ui/docks/Ui_LaserFilesWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowPointer.h"

#include <QDebug>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QStringList>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

constexpr int kNumberColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kInfoColumn = 2;
constexpr int kNumberWidth = 50;
constexpr int kNameWidth = 100;
constexpr int kInfoWidth = 100;
// The controller is given this long to take each deletion before the next command.
constexpr unsigned long kDeletePauseMs = 100;
// And this long to store a time estimate before the list is read back.
constexpr unsigned long kEstimatePauseMs = 200;

const QLatin1String kQueueingDevice("Glowmark Pro");

// Asks the platform for the keys held at this moment instead of using the state from the last
// event handled. Both delete slots skip their confirmation while Shift is down.
bool shiftHeld()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace

// Later tabs stay in the details: "a\tb\tc" gives the name "a" and the info "b\tc". A text without
// a tab is all name, with empty info.
ControllerFileEntry ControllerFileEntry::fromListed(const QString &listed)
{
    const qsizetype tab = listed.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {listed, QString()};
    return {listed.left(tab), listed.mid(tab + 1)};
}

LaserFilesWidget::LaserFilesWidget(QWidget *parent)
    : QDockWidget(parent), ui(std::make_unique<Ui_LaserFilesWidget>())
{
    ui->setupUi(this);
    ui->pbDownload->hide();
    QTreeWidget *list = ui->twFiles;
    list->setColumnWidth(kNumberColumn, kNumberWidth);
    list->setColumnWidth(kNameColumn, kNameWidth);
    list->setColumnWidth(kInfoColumn, kInfoWidth);
}

LaserFilesWidget::~LaserFilesWidget() = default;

void LaserFilesWidget::updateRunButton()
{
    applyRunButtonText();
    clearList();
}

void LaserFilesWidget::applyRunButtonText()
{
    Protocol *protocol = appGlobals.protocol;
    if (protocol && protocol->GetName() == kQueueingDevice)
        ui->pbRun->setText(tr("Queue", "Queue selected file for execution"));
    else
        ui->pbRun->setText(tr("Start", "Start running selected file"));
}

void LaserFilesWidget::clearList()
{
    ui->twFiles->clear();
    // Clearing an unselected list signals no selection change; the buttons follow it anyway.
    on_twFiles_itemSelectionChanged();
}

void LaserFilesWidget::setDeviceEnabled(bool on)
{
    ui->container->setEnabled(on);
}

void LaserFilesWidget::retranslate()
{
    ui->retranslateUi(this);
    // Must follow retranslateUi, so that the label chosen for the current device is the one that
    // stays on the button.
    applyRunButtonText();
}

// Counts from 0, as the driver calls expect, while the number column counts from 1: the row
// showing 3 yields 2.
int LaserFilesWidget::selectedFileIndex() const
{
    const QList<QTreeWidgetItem *> selected = ui->twFiles->selectedItems();
    return selected.isEmpty() ? -1 : ui->twFiles->indexOfTopLevelItem(selected.first());
}

QString LaserFilesWidget::selectedFileName() const
{
    const QList<QTreeWidgetItem *> selected = ui->twFiles->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(kNameColumn);
}

bool LaserFilesWidget::refreshList(AfterChange whenRefused)
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return false;
    QStringList listed;
    if (!protocol->ListFiles(listed, true)) {
        qDebug().noquote() << "Files: the controller did not list its files";
        // The rows go before the box opens, so the operator does not read outdated entries behind
        // it.
        if (whenRefused == AfterChange::DropRows)
            clearList();
        MessageBoxes::installed().showWarningMessage(
            tr("Refresh failed"),
            whenRefused == AfterChange::DropRows
                ? tr("The controller did not send its file list. Press Refresh to see the files it keeps now.")
                : tr("The controller did not send its file list. The list shows what it last sent."),
            false, false);
        return false;
    }
    QTreeWidget *list = ui->twFiles;
    list->clear();
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const ControllerFileEntry entry = ControllerFileEntry::fromListed(listed.at(i));
        auto *row = new QTreeWidgetItem(list);
        row->setText(kNumberColumn, QString::asprintf("%d", int(i + 1)));
        row->setText(kNameColumn, entry.name);
        row->setText(kInfoColumn, entry.info);
    }
    for (int column : {kNumberColumn, kNameColumn, kInfoColumn})
        list->resizeColumnToContents(column);
    // The rebuilt list has no selection, so this switches off the buttons that need one.
    on_twFiles_itemSelectionChanged();
    return true;
}

void LaserFilesWidget::on_pbRefresh_clicked()
{
    refreshList(AfterChange::KeepRows);
}

// Running, estimating and downloading act on a single file, while deleting takes one or more. With
// two rows selected only Delete stays enabled; with none, all four are off. The last two also need
// a driver that supports them.
void LaserFilesWidget::on_twFiles_itemSelectionChanged()
{
    const qsizetype n = ui->twFiles->selectedItems().size();
    Protocol *protocol = appGlobals.protocol;
    ui->pbRun->setEnabled(n == 1);
    ui->pbDelete->setEnabled(n >= 1);
    ui->pbCalcTime->setEnabled(n == 1 && protocol && protocol->SupportsFileTimeEstimate());
    ui->pbDownload->setEnabled(n == 1 && protocol && protocol->SupportsFileDownload());
}

void LaserFilesWidget::on_pbUpload_clicked()
{
    auto *window = qobject_cast<MainWindow *>(theMainWindow);
    if (!window || !appGlobals.protocol)
        return;
    window->sendMachineFile(this, true);
    // The outcome of the upload is not known here, so the controller's memory counts as changed
    // and old rows are not kept if the list cannot be read.
    refreshList(AfterChange::DropRows);
}

void LaserFilesWidget::on_pbRun_clicked()
{
    Protocol *protocol = appGlobals.protocol;
    const int index = selectedFileIndex();
    if (!protocol || index < 0)
        return;
    // The driver decides how files are addressed, by position or by name; the same choice is made
    // for estimating and deleting.
    if (protocol->FilesByIndex())
        protocol->RunFile(index);
    else
        protocol->RunFileByName(selectedFileName());
}

void LaserFilesWidget::on_pbCalcTime_clicked()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return;
    // The name is empty when nothing is selected, so this check also keeps -1 from being passed as
    // the index below.
    const QString name = selectedFileName();
    if (name.isEmpty())
        return;
    if (protocol->FilesByIndex())
        protocol->EstimateFileTime(selectedFileIndex());
    else
        protocol->EstimateFileTimeByName(name);
    QThread::msleep(kEstimatePauseMs);
    refreshList(AfterChange::KeepRows);
}

void LaserFilesWidget::on_pbDelete_clicked()
{
    Protocol *protocol = appGlobals.protocol;
    QTreeWidget *list = ui->twFiles;
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    if (!protocol || selected.isEmpty())
        return;
    if (!shiftHeld()) {
        const QString text = selected.size() == 1
                                 ? tr("Are you sure you want to delete '%1'?").arg(selectedFileName())
                                 : tr("Are you sure you want to delete the selected files?");
        if (!MessageBoxes::installed().showWarningMessage(tr("Delete file(s)?"), text, true, false))
            return;
    }

    struct Pending
    {
        int row;
        QString name;
    };
    // Positions and names are copied out first, because selectedItems() promises no row order and
    // the deletions need one.
    QList<Pending> pending;
    for (QTreeWidgetItem *item : selected)
        pending.append({list->indexOfTopLevelItem(item), item->text(kNameColumn)});
    // From the highest row down: a controller that numbers its files closes the gap each
    // deletion leaves, which moves only the files after it.
    std::sort(pending.begin(), pending.end(), [](const Pending &a, const Pending &b) { return a.row > b.row; });
    const bool byIndex = protocol->FilesByIndex();
    QString failedName;
    // With rows 1 and 3 selected, 3 goes first and 1 keeps its place. The other way round,
    // deleting 1 would move file 3 to position 2, and DeleteFile(3) would hit the file that had
    // been at 4.
    for (const Pending &file : std::as_const(pending)) {
        const bool deleted = byIndex ? protocol->DeleteFile(file.row) : protocol->DeleteFileByName(file.name);
        QThread::msleep(kDeletePauseMs);
        if (!deleted) {
            failedName = file.name;
            qDebug().noquote() << "Files: the controller did not delete" << file.name;
            // Stops at the first failure: with rows 4, 2 and 0 pending and 2 refused, 4 is gone
            // and 0 is never tried.
            break;
        }
    }
    // refreshList must stand on the left of &&, so that the list is read again after success as
    // well. If it fails it has already shown its own message, and the one about the deletion is
    // left out.
    if (refreshList(AfterChange::DropRows) && !failedName.isEmpty())
        MessageBoxes::installed().showWarningMessage(
            tr("Delete failed"),
            tr("The controller did not delete '%1'. The selected files still to be deleted were left as they are.")
                .arg(failedName),
            false, false);
}

void LaserFilesWidget::on_pbDeleteAll_clicked()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return;
    if (!shiftHeld()
        && !MessageBoxes::installed().showWarningMessage(tr("Delete all files?"),
                                                         tr("Are you sure you want to delete all hosted files?"),
                                                         true, false))
        return;
    protocol->DeleteAllFiles();
    refreshList(AfterChange::DropRows);
}
