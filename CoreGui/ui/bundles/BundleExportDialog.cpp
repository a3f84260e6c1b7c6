/*
 * Offers the user's devices, shortcuts, preferences and libraries as a checkable list and packs
 * the checked ones into a zip archive with a manifest. The constructor calls fillList, which reads
 * every candidate into memory at once, so the bundle holds the files as they were when the dialog
 * opened. Each tree row carries an index into rows, where the entry's name, bytes and manifest
 * fields are kept. On accept, checkedEntries follows those indexes, manifestEntry describes the
 * result and writeBundle writes it. Vendor mode narrows the list to device profiles and shortcuts
 * and changes the file extension.
 */
#include "ui/bundles/BundleExportDialog.h"

#include "ui/bundles/BundleArchive.h"
#include "ui/bundles/BundleManifest.h"

#include "core/AppGlobals.h"
#include "core/FileOps.h"
#include "core/MessageBoxes.h"
#include "core/ProcessServices.h"
#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"
#include "core/SettingsFolder.h"
#include "core/Version.h"
#include "document/DeviceDefinition.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsExchange.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <zip.h>

#include <utility>

namespace {

// Serves both as the file's name in the settings folder and as its entry name. The preferences
// differ: their entry name is fixed here, while the file read is the one prefsFilePath() gives.
constexpr char kHotkeysFileName[] = "hotkeys.json";
constexpr char kPrefsEntryName[] = "prefs.ini";
// The folder prefixes are joined directly to a file name, so the closing slash is required.
constexpr char kLibraryFolder[] = "libraries/";
constexpr char kArtFolder[] = "art/";
constexpr char kDeviceProfileSuffix[] = ".kfdev";
// The logo of a device without an icon of its own is named by its type.
constexpr char kProtocolIconPrefix[] = "protocol:";
// The item data role under which a tree row keeps its index into rows.
constexpr int kRowIndexRole = Qt::UserRole + 1;

// A file the bundle may hold: a regular file no larger than a bundle entry may be. Anything
// else (missing, too large, a FIFO or a device in its place) is left out of the list.
QByteArray fileBytes(const QString &path)
{
    // Callers take an empty result as nothing to offer, so a file of zero length gets no row
    // either. A missing file is passed over silently, while any other refusal is logged.
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, kMaxBundleEntryBytes, bytes);
    if (!read.ok() && read.refusal != FileReadRefusal::Missing)
        qWarning().noquote() << "Bundle export: left out" << path << read.reason;
    return bytes;
}

// `folder` + the file's name, made unique among `names` by a counter before the suffix.
QString uniqueEntryName(const char *folder, const QString &path, const QSet<QString> &names)
{
    // With "libraries/steel.lib" taken, another steel.lib becomes "libraries/steel 2.lib", then
    // "libraries/steel 3.lib". The complete base name keeps inner dots, so "a.b.lib" turns into
    // "a.b 2.lib". The result is not added to names; the caller has to do that before asking for
    // the next one.
    const QFileInfo info(path);
    QString name = QLatin1String(folder) + info.fileName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2; names.contains(name); ++n)
        name = QLatin1String(folder) + info.completeBaseName() + QStringLiteral(" %1").arg(n) + suffix;
    return name;
}

} // namespace

// The vendor flag is set before the body runs because the title and fillList depend on it.
// fillList comes last, as it adds its rows to the entryList created here.
BundleExportDialog::BundleExportDialog(QWidget *parent, bool vendorMode) : QDialog(parent), vendor(vendorMode)
{
    setObjectName(QStringLiteral("BundleExportDialog"));
    setWindowTitle(vendor ? tr("Export Vendor Bundle") : tr("Export Bundle"));
    resize(520, 360);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Choose what the bundle holds:"), this));
    entryList = new QTreeWidget(this);
    entryList->setObjectName(QStringLiteral("entryList"));
    entryList->setColumnCount(2);
    entryList->setHeaderLabels({tr("Entry"), tr("Kind")});
    entryList->setRootIsDecorated(false);
    entryList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(entryList);

    auto *target = new QHBoxLayout;
    target->addWidget(new QLabel(tr("Bundle file:"), this));
    leTarget = new QLineEdit(this);
    leTarget->setObjectName(QStringLiteral("leTarget"));
    target->addWidget(leTarget, 1);
    pbBrowse = new QPushButton(tr("Browse…"), this);
    pbBrowse->setObjectName(QStringLiteral("pbBrowse"));
    target->addWidget(pbBrowse);
    layout->addLayout(target);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Export"));
    layout->addWidget(buttonBox);
    // Export leads to this class's accept, which closes the dialog only after the bundle has been
    // written.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &BundleExportDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pbBrowse, &QPushButton::clicked, this, &BundleExportDialog::browse);
    fillList();
}

BundleExportDialog::~BundleExportDialog() = default;

// Without the leading dot; browse and accept add it themselves.
QString BundleExportDialog::extension() const
{
    return QLatin1String(vendor ? kVendorBundleExtension : kBundleExtension);
}

// Turns a display name into a plain file name: letters and digits of any script, spaces, hyphens
// and underscores stay, and every other character becomes an underscore. "A/B: 1" gives "A_B_
// 1.kfdev". As slashes and dots are replaced too, a display name cannot put its entry into a
// sub-folder.
QString BundleExportDialog::deviceEntryName(const QString &displayName)
{
    QString name;
    for (const QChar c : displayName)
        name += c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_')
                    ? c
                    : QLatin1Char('_');
    name = name.trimmed();
    // Reached for an empty name or one of blanks only; a name made of other signs has become
    // underscores by now.
    if (name.isEmpty())
        name = QStringLiteral("device");
    return name + QLatin1String(kDeviceProfileSuffix);
}

// Adds the tree row and its entry together, checked at first. The index stored is the size of rows
// before the append, which is the position the new entry is about to take: with three entries
// present the row gets 3.
void BundleExportDialog::addRow(const QString &what, const QString &entryName, const QByteArray &bytes,
                                const QVariantMap &fields)
{
    auto *row = new QTreeWidgetItem(entryList);
    row->setText(0, entryName);
    row->setText(1, what);
    row->setCheckState(0, Qt::Checked);
    row->setData(0, kRowIndexRole, int(rows.size()));
    rows.append({entryName, bytes, fields});
}

// names collects the entry names given out so far, so that libraries, devices and art cannot
// collide. Without prefs only the files that are read from disk directly can appear.
void BundleExportDialog::fillList()
{
    AppPrefs *prefs = appGlobals.prefs;
    QSet<QString> names;
    // The material libraries go in first, so that each device can name its library's entry.
    QList<std::pair<QString, QByteArray>> libraries; // entry name, bytes
    QHash<QString, QString> libraryEntries;          // library path -> entry name
    QList<QVariantMap> libraryFields;
    if (prefs && !vendor) {
        // Paths come from three places: the list of libraries, the last one used and the one each
        // device links to. They are compared as plain strings, and each distinct path is read
        // once.
        QStringList paths = prefs->MaterialLibraries;
        if (!prefs->LastLibraryPath.isEmpty() && !paths.contains(prefs->LastLibraryPath))
            paths.append(prefs->LastLibraryPath);
        for (const DeviceDefinition *device : std::as_const(prefs->DeviceList))
            if (device && !device->LastDevLibraryPath.isEmpty() && !paths.contains(device->LastDevLibraryPath))
                paths.append(device->LastDevLibraryPath);
        for (const QString &path : std::as_const(paths)) {
            const QByteArray library = fileBytes(path);
            // A library that is skipped here gets no place in libraryEntries, so a device linked
            // to it will be given no link-filename below.
            if (library.isEmpty())
                continue;
            const QString name = uniqueEntryName(kLibraryFolder, path, names);
            names.insert(name);
            libraries.append({name, library});
            libraryEntries.insert(path, name);
            // Kept parallel to libraries: the same index in both lists describes one library when
            // the rows are added further down.
            libraryFields.append({{QStringLiteral("action"), QLatin1String(kBundleActionLibrary)},
                                  {QStringLiteral("name"), QFileInfo(path).fileName()},
                                  {QStringLiteral("source"), path}});
        }
    }
    if (prefs) {
        for (DeviceDefinition *device : std::as_const(prefs->DeviceList)) {
            if (!device)
                continue;
            // One profile per device, in the form a dropped or imported profile is read.
            QJsonObject profile;
            profile.insert(QStringLiteral("DeviceList"), AppPrefs::devicesToJson({device}));
            // Uniqueness is checked on the cleaned name, since different display names can end up
            // the same: "A/B" and "A:B" both give "A_B.kfdev", and the second becomes "A_B
            // 2.kfdev". The manifest's name field still holds the display name unchanged.
            QString name = deviceEntryName(device->DisplayName);
            for (int n = 2; names.contains(name); ++n)
                name = deviceEntryName(device->DisplayName + QStringLiteral(" %1").arg(n));
            names.insert(name);
            QVariantMap fields{{QStringLiteral("action"), QLatin1String(kBundleActionDevice)},
                               {QStringLiteral("name"), device->DisplayName}};
            QString ownIcon;
            if (!device->getString(QStringLiteral("DeviceIcon"), ownIcon) || ownIcon.isEmpty())
                fields.insert(QStringLiteral("icon"), QLatin1String(kProtocolIconPrefix) + device->Name);
            // A vendor's own library stays with the vendor.
            if (!vendor && !device->LastDevLibraryPath.isEmpty()) {
                // link-name is given for every linked library, even one that could not be read,
                // while link-filename needs an entry to point to.
                fields.insert(QStringLiteral("link-name"), QFileInfo(device->LastDevLibraryPath).fileName());
                const QString linked = libraryEntries.value(device->LastDevLibraryPath);
                if (!linked.isEmpty())
                    fields.insert(QStringLiteral("link-filename"), linked);
            }
            addRow(tr("Device profile"), name, QJsonDocument(profile).toJson(), fields);
        }
    }
    // The fixed entry names need no check against names: device entries end in .kfdev and the
    // others start with a folder.
    const QByteArray hotkeys = fileBytes(settingsFolder() + QLatin1Char('/') + QLatin1String(kHotkeysFileName));
    if (!hotkeys.isEmpty())
        addRow(tr("Keyboard shortcuts"), QLatin1String(kHotkeysFileName), hotkeys,
               {{QStringLiteral("action"), QLatin1String(kBundleActionHotkeys)}});
    if (vendor)
        return; // a vendor hands on its devices and shortcuts, never a user's own files
    // Taken as the file on disk holds them, whereas the device profiles above were made from the
    // prefs in memory.
    const QByteArray preferences = fileBytes(prefsFilePath());
    if (!preferences.isEmpty())
        addRow(tr("Preferences"), QLatin1String(kPrefsEntryName), preferences,
               {{QStringLiteral("action"), QLatin1String(kBundleActionPreferences)}});
    // The libraries were read before the devices but are listed only now, behind the preferences.
    for (int i = 0; i < libraries.size(); ++i)
        addRow(tr("Material library"), libraries.at(i).first, libraries.at(i).second, libraryFields.at(i));
    if (prefs) {
        for (const QString &path : std::as_const(prefs->ArtLibraries)) {
            const QByteArray art = fileBytes(path);
            if (art.isEmpty())
                continue;
            const QString name = uniqueEntryName(kArtFolder, path, names);
            names.insert(name);
            addRow(tr("Art library"), name, art,
                   {{QStringLiteral("action"), QLatin1String(kBundleActionArt)},
                    {QStringLiteral("name"), QFileInfo(path).fileName()},
                    {QStringLiteral("source"), path}});
        }
    }
}

// Returns the entries in the order of the rows, finding each through its stored index rather than
// its position in the tree.
QList<BundleExportDialog::Entry> BundleExportDialog::checkedEntries() const
{
    QList<Entry> out;
    for (int r = 0; r < entryList->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *row = entryList->topLevelItem(r);
        if (row->checkState(0) == Qt::Checked)
            out.append(rows.at(row->data(0, kRowIndexRole).toInt()));
    }
    return out;
}

// Expects the entries chosen for the bundle, without the manifest, which does not list itself.
BundleExportDialog::Entry BundleExportDialog::manifestEntry(const QList<Entry> &entries)
{
    // The names that really travel, against which each device's library link is checked.
    QSet<QString> present;
    for (const Entry &entry : entries)
        present.insert(entry.name);
    QList<QVariantMap> list;
    for (const Entry &entry : entries) {
        // A copy, so the stored rows keep their links and a further attempt with other boxes
        // checked starts from complete fields. If "libraries/steel.lib" is unchecked, its device
        // loses link-filename here but keeps link-name. An entry without a link looks up an empty
        // name, which matches nothing, and the removal then has no effect.
        QVariantMap fields = entry.fields;
        fields.insert(QStringLiteral("filename"), entry.name);
        fields.insert(QStringLiteral("size"), qulonglong(entry.bytes.size()));
        // A device names its library's entry only when the library travels with it.
        if (!present.contains(fields.value(QStringLiteral("link-filename")).toString()))
            fields.remove(QStringLiteral("link-filename"));
        list.append(fields);
    }
    return {QLatin1String(kBundleManifestName), writeBundleManifest(versionText(), list), {}};
}

// Only fills in the target field; a cancelled dialog leaves the text as it was.
void BundleExportDialog::browse()
{
    const QString filter = tr("%1 Bundle (*.%2)").arg(QLatin1String(kAppName), extension());
    const QString start = leTarget->text().isEmpty() ? documentsFolder() : QFileInfo(leTarget->text()).absolutePath();
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, windowTitle(), filter, start, MessageBoxes::SaveFile, QString(), extension());
    if (!chosen.isEmpty() && !chosen.first().isEmpty())
        leTarget->setText(chosen.first());
}

// Each early return leaves the dialog open with its choices intact, so the user can correct them
// and try again.
void BundleExportDialog::accept()
{
    // Export without a target asks for one first; if that is cancelled too, the path is still
    // empty and nothing happens.
    if (leTarget->text().trimmed().isEmpty())
        browse();
    QString path = leTarget->text().trimmed();
    if (path.isEmpty())
        return;
    // The bundle extension is added only to a name without any suffix; one that was typed is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + extension();
    QList<Entry> entries = checkedEntries();
    // Has to be tested before the manifest is appended, since after that the list is never empty.
    if (entries.isEmpty()) {
        MessageBoxes::installed().showWarningMessage(windowTitle(), tr("Check at least one entry for the bundle."),
                                                     false, false);
        return;
    }
    // The manifest is built from the list as it stands before the append, and so covers just the
    // checked entries.
    entries.append(manifestEntry(entries));
    QString why;
    if (!writeBundle(path, entries, &why)) {
        qWarning().noquote() << "Bundle export:" << path << why;
        MessageBoxes::installed().showCriticalMessage(
            windowTitle(), tr("The bundle \"%1\" could not be written: %2").arg(QDir::toNativeSeparators(path), why));
        return;
    }
    QDialog::accept();
}

// why must not be null, as each failure writes to it unchecked. The scratch folder is removed with
// its contents on every return, and the target is not touched until the finished archive has been
// read back.
bool BundleExportDialog::writeBundle(const QString &path, const QList<Entry> &entries, QString *why)
{
    // The archive is built in a scratch folder, then its bytes replace the target in one step.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *why = scratch.errorString();
        return false;
    }
    // libzip takes a narrow path, so the name is converted to the encoding of the file system.
    const QByteArray archivePath = QFile::encodeName(scratch.filePath(QStringLiteral("bundle.zip")));
    int error = 0;
    zip_t *archive = zip_open(archivePath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t ze;
        // Without an archive there is nothing to ask for a message, so the bare error code is
        // wrapped in an error object to get one.
        zip_error_init_with_code(&ze, error);
        *why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    for (const Entry &entry : entries) {
        // libzip reads the buffer at zip_close; the entries outlive it.
        zip_source_t *source = zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        const QByteArray name = entry.name.toUtf8();
        // A successful zip_file_add hands the source to the archive; after a failure it still
        // belongs to this function and has to be freed.
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (source)
                zip_source_free(source);
            *why = QString::fromUtf8(zip_strerror(archive));
            // The message is copied before this call because it belongs to the archive, which
            // zip_discard frees without writing anything.
            zip_discard(archive);
            return false;
        }
    }
    // The entries are compressed and written only here, so a full disk, for instance, shows up at
    // this point. A failed zip_close leaves the archive open and it must be discarded; a
    // successful one has freed it.
    if (zip_close(archive) < 0) {
        *why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    QFile built(scratch.filePath(QStringLiteral("bundle.zip")));
    if (!built.open(QIODevice::ReadOnly)) {
        *why = built.errorString();
        return false;
    }
    const QByteArray bytes = built.readAll();
    built.close();
    FileOps files;
    // Any step other than Done means the replacement did not complete, and the name of that step
    // goes into the message.
    const SafeWriteStep step = replaceFileSafely(path, bytes, files);
    if (step != SafeWriteStep::Done) {
        *why = tr("the file could not be put in place (%1)").arg(QLatin1String(safeWriteStepName(step)));
        return false;
    }
    return true;
}
