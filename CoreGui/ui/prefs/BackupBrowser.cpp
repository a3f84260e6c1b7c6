/*
 * Lists the handler's time-stamped backups, shows a summary of the current one and copies its path
 * or content on request. The rows of the list widget and the entries of listed run in parallel, so
 * a row number serves as the index into both. Showing the dialog selects the last row, and the
 * resulting row change fills in the summary and the selected path. That path is therefore set
 * before the user has chosen anything, and only an accepted dialog gives it meaning.
 */
#include "ui/prefs/BackupBrowser.h"

#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "ui/prefs/BackupHandler.h"
#include "ui/prefs/Ui_BackupBrowser.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

namespace {

constexpr int kSizeDecimals = 2;

} // namespace

BackupBrowser::BackupBrowser(BackupHandler *handler_, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui_BackupBrowser>()), handler(handler_)
{
    ui->setupUi(this);
    ui->buttonBox->addButton(tr("Load", "load file button"), QDialogButtonBox::AcceptRole);
    ui->buttonBox->addButton(QDialogButtonBox::Cancel);
    // The handler is used from here on without a null check, so callers must pass a valid one.
    setWindowTitle(handler->title());

    fillList();
    if (listed.isEmpty())
        ui->txtBackupDetails->setHtml(
            tr("<br/><br/><br/><center><b>No valid backups found.</b></center>"));
    else
        ui->txtBackupDetails->setHtml(
            tr("<br/><br/><br/><center><b>Select any item to the left to view details.</b></center>"));

    ui->lstBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->lstBackups->setContextMenuPolicy(Qt::CustomContextMenu);
    menu = new QMenu(this);
    menu->addAction(tr("Copy Backup Path"), this, &BackupBrowser::on_CopyPath);
    menu->addAction(tr("Copy Backup Content"), this, &BackupBrowser::on_CopyContent);
    connect(ui->lstBackups, &QListWidget::customContextMenuRequested, this,
            &BackupBrowser::on_contextMenu);
    connect(ui->lstBackups, &QListWidget::currentRowChanged, this,
            &BackupBrowser::on_lstBackups_currentRowChanged);
}

// Defined here because destroying the unique_ptr needs the complete Ui_BackupBrowser, which the
// header only declares.
BackupBrowser::~BackupBrowser() = default;

void BackupBrowser::fillList()
{
    for (const QFileInfo &file : handler->backupFiles()) {
        // Skipped files get neither an entry nor a row, which keeps the two in step.
        if (!hasBackupTimestamp(file))
            continue;
        listed.append(file);
        ui->lstBackups->addItem(
            QStringLiteral("%1 (%2)").arg(backupTimestampText(file),
                                          locale().formattedDataSize(file.size(), kSizeDecimals,
                                                                     QLocale::DataSizeIecFormat)));
    }
}

bool BackupBrowser::isListedRow(int row) const
{
    return row >= 0 && row < listed.size();
}

void BackupBrowser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (listed.isEmpty())
        return;
    // With three backups this is row 2, the newest.
    ui->lstBackups->setCurrentRow(int(listed.size()) - 1);
    ui->lstBackups->scrollToBottom();
}

void BackupBrowser::on_lstBackups_currentRowChanged(int currentRow)
{
    // The row is -1 when nothing is current; the summary and the selected path then stay as they
    // were.
    if (!isListedRow(currentRow))
        return;
    const QFileInfo &file = listed.at(currentRow);
    ui->txtBackupDetails->setHtml(handler->describe(file));
    selected = file.absoluteFilePath();
}

void BackupBrowser::on_contextMenu(QPoint pos)
{
    menu->popup(ui->lstBackups->mapToGlobal(pos));
}

void BackupBrowser::on_CopyPath()
{
    const int row = ui->lstBackups->currentRow();
    if (!isListedRow(row))
        return;
    QGuiApplication::clipboard()->setText(listed.at(row).absoluteFilePath());
}

void BackupBrowser::on_CopyContent()
{
    const int row = ui->lstBackups->currentRow();
    if (!isListedRow(row))
        return;
    const QString path = listed.at(row).absoluteFilePath();
    QByteArray bytes;
    // Read afresh at each copy, so a file removed or changed since the list was filled is noticed
    // here.
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, bytes);
    if (!read.ok()) {
        // The clipboard keeps what it held; the box says why nothing was copied.
        MessageBoxes::installed().showCriticalMessage(
            tr("Copy Backup Content"),
            tr("The backup could not be copied:\n%1\n\nReason: %2.").arg(QDir::toNativeSeparators(path), read.reason));
        return;
    }
    // Bytes that are not valid UTF-8 reach the clipboard as replacement characters.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(bytes));
}
