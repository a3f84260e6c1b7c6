#include "ui/bundles/BundleImportDialog.h"

#include "core/AppGlobals.h"
#include "core/FileOps.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"
#include "core/SettingsFolder.h"
#include "ui/mainwindow/HotkeyRegistry.h"
#include "ui/prefs/AppPrefs.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr char kDeviceProfileSuffix[] = "kfdev";
constexpr char kHotkeysFileName[] = "hotkeys.json";
// The row's archive index, kept with the row so that the list's order never matters.
constexpr int kEntryIndexRole = Qt::UserRole + 1;

} // namespace

BundleImportDialog::EntryKind BundleImportDialog::entryKind(const QString &entryName)
{
    const QFileInfo info(entryName);
    if (info.fileName() == QLatin1String(kHotkeysFileName))
        return HotkeysEntry;
    if (info.suffix().compare(QLatin1String(kDeviceProfileSuffix), Qt::CaseInsensitive) == 0)
        return DeviceProfileEntry;
    return NotImportedEntry;
}

BundleImportDialog::BundleImportDialog(const QString &bundlePath, QWidget *parent, int flag)
    : QDialog(parent), path(bundlePath), importFlag(flag)
{
    setObjectName(QStringLiteral("BundleImportDialog"));
    setWindowTitle(tr("Import Bundle"));
    resize(480, 320);

    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("Choose what to import from %1:").arg(QFileInfo(path).fileName()), this);
    layout->addWidget(label);
    entryList = new QTreeWidget(this);
    entryList->setObjectName(QStringLiteral("entryList"));
    entryList->setColumnCount(2);
    entryList->setHeaderLabels({tr("Entry"), tr("Import")});
    entryList->setRootIsDecorated(false);
    entryList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(entryList);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &BundleImportDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QString why;
    if (!archive.open(path, &why)) {
        refusal = tr("The bundle \"%1\" cannot be read: %2").arg(QDir::toNativeSeparators(path), why);
        return;
    }
    const QString unsafe = archive.firstUnsafeEntry();
    if (!unsafe.isEmpty()) {
        refusal = tr("The bundle cannot be imported: its entry \"%1\" points outside the bundle.").arg(unsafe);
        archive.close();
        return;
    }
    fillList();
}

BundleImportDialog::~BundleImportDialog() = default;

void BundleImportDialog::fillList()
{
    const QList<BundleEntry> &entries = archive.entries();
    for (int i = 0; i < entries.size(); ++i) {
        const BundleEntry &entry = entries.at(i);
        if (entry.isDirectory)
            continue;
        auto *row = new QTreeWidgetItem(entryList);
        row->setText(0, entry.name);
        row->setData(0, kEntryIndexRole, i);
        switch (entryKind(entry.name)) {
        case DeviceProfileEntry:
            row->setText(1, tr("Device profile"));
            row->setCheckState(0, Qt::Checked);
            break;
        case HotkeysEntry:
            row->setText(1, tr("Keyboard shortcuts"));
            row->setCheckState(0, Qt::Checked);
            break;
        case NotImportedEntry:
            row->setText(1, tr("Not imported by this version"));
            row->setCheckState(0, Qt::Unchecked);
            row->setFlags(row->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
            break;
        }
    }
}

void BundleImportDialog::accept()
{
    importChecked();
    QDialog::accept();
}

bool BundleImportDialog::importChecked()
{
    QStringList failed;
    int imported = 0;
    // A fresh folder per import: nothing of an earlier bundle, and no name an attacker chose
    // in advance, lies in it.
    QTemporaryDir scratch;
    for (int r = 0; r < entryList->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *row = entryList->topLevelItem(r);
        if (!(row->flags() & Qt::ItemIsEnabled) || row->checkState(0) != Qt::Checked)
            continue;
        QString why;
        if (!scratch.isValid())
            why = scratch.errorString();
        else if (importEntry(row->data(0, kEntryIndexRole).toInt(), scratch.path(), &why))
            ++imported;
        if (!why.isEmpty()) {
            qWarning().noquote() << "Bundle import:" << row->text(0) << why;
            failed.append(QStringLiteral("%1: %2").arg(row->text(0), why));
        }
    }
    if (imported > 0)
        sendLaserEvent(LaserEventType::SettingsChanged);
    if (!failed.isEmpty()) {
        MessageBoxes::installed().showCriticalMessage(
            tr("Import Bundle"), tr("These entries could not be imported:\n%1").arg(failed.join('\n')));
    }
    return failed.isEmpty();
}

bool BundleImportDialog::importEntry(int index, const QString &folder, QString *why)
{
    QString extracted;
    if (!archive.extract(index, folder, &extracted, why))
        return false;
    const QString name = archive.entries().at(index).name;
    if (entryKind(name) == DeviceProfileEntry) {
        AppPrefs *prefs = appGlobals.prefs;
        if (!prefs) {
            *why = tr("no preferences are loaded");
            return false;
        }
        if (!prefs->loadDeviceFile(extracted)) {
            *why = tr("not a readable device profile");
            return false;
        }
        return true;
    }
    QByteArray bytes;
    const FileReadResult read = readRegularFile(extracted, kMaxSettingsFileBytes, bytes);
    if (!read.ok()) {
        *why = read.reason;
        return false;
    }
    const QString target = settingsFolder() + QLatin1Char('/') + QLatin1String(kHotkeysFileName);
    FileOps files;
    const SafeWriteStep step = replaceFileSafely(target, bytes, files);
    if (step != SafeWriteStep::Done) {
        *why = tr("the settings folder's hotkeys file cannot be written (%1)")
                   .arg(QLatin1String(safeWriteStepName(step)));
        return false;
    }
    reloadHotkeys(target);
    return true;
}

void BundleImportDialog::reloadHotkeys(const QString &hotkeysPath)
{
    HotkeyRegistry &registry = HotkeyRegistry::instance();
    registry.resetToDefaults();
    registry.load(hotkeysPath);
}
