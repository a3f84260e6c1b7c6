/*
 * Lists a device bundle's entries with check boxes and puts the checked ones into the user's
 * settings. The constructor opens the archive, reads the manifest if there is one and fills the
 * list; a bundle it turns down leaves the list empty and a text in refusal. OK leads through
 * accept to importChecked, which takes the entries in the order of kImportOrder and hands each to
 * the import method for its kind. Those methods share one ImportRun, in which preferences and
 * libraries leave the GUIDs and new paths that the devices after them look up.
 */
#include "ui/bundles/BundleImportDialog.h"

#include "core/AppGlobals.h"
#include "core/FileOps.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"
#include "core/SettingsFolder.h"
#include "document/DeviceDefinition.h"
#include "document/library/CutLibrary.h"
#include "ui/art/ArtLibrary.h"
#include "ui/mainwindow/HotkeyRegistry.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsExchange.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVariant>
#include <QVBoxLayout>

namespace {

constexpr char kDeviceProfileSuffix[] = "kfdev";
// Serves both as the name looked for in the archive and as the name of the file written in the
// settings folder.
constexpr char kHotkeysFileName[] = "hotkeys.json";
constexpr char kPrefsEntryName[] = "prefs.ini";
// The folders the bundle export puts libraries in, inside the archive and in the settings
// folder alike.
constexpr char kLibraryFolder[] = "libraries";
constexpr char kArtFolder[] = "art";
// The row's archive index, kept with the row so that the list's order never matters.
constexpr int kEntryIndexRole = Qt::UserRole + 1;

// The order of an import: the preferences replace the whole record, so they come first; the
// libraries then re-point it; the devices may name a library; the hotkeys stand alone.
constexpr BundleImportDialog::EntryKind kImportOrder[] = {
    BundleImportDialog::PreferencesEntry, BundleImportDialog::MaterialLibraryEntry,
    BundleImportDialog::ArtLibraryEntry,  BundleImportDialog::DeviceProfileEntry,
    BundleImportDialog::HotkeysEntry,
};

// Tells for which kinds importChecked saves the present preferences before it starts. Device
// profiles and shortcuts on their own do not cause that save.
bool touchesPreferences(BundleImportDialog::EntryKind kind)
{
    return kind == BundleImportDialog::PreferencesEntry || kind == BundleImportDialog::MaterialLibraryEntry ||
           kind == BundleImportDialog::ArtLibraryEntry;
}

// Returns an empty string when the file was read into *bytes, else the reason. Files are read up
// to the size limit for bundle entries, so a larger one counts as unreadable.
QString fileBytesOf(const QString &path, QByteArray *bytes)
{
    const FileReadResult read = readRegularFile(path, kMaxBundleEntryBytes, *bytes);
    return read.ok() ? QString() : read.reason;
}

// Replaces `from` by `to` in the list, or appends `to` when `from` is not there.
void repoint(QStringList &list, const QString &from, const QString &to)
{
    // The new path takes the old one's position: [A, B] with A moved to C becomes [C, B]. An empty
    // `from` means the origin is unknown, and `to` is then appended.
    const qsizetype at = from.isEmpty() ? -1 : list.indexOf(from);
    if (at >= 0)
        list[at] = to;
    // If `to` was in the list already, the replacement above has doubled it: [A, C] with A moved
    // to C gives [C, C], which shrinks to [C].
    list.removeDuplicates();
    if (!list.contains(to))
        list.append(to);
}

} // namespace

// Judges an entry by its name alone, for bundles without a usable manifest action. The order of
// the tests matters: shortcuts and device profiles are recognised in any folder, so
// "libraries/x.kfdev" is a device profile and not a library, while the preferences must lie at the
// archive's root.
BundleImportDialog::EntryKind BundleImportDialog::entryKind(const QString &entryName)
{
    const QFileInfo info(entryName);
    if (info.fileName() == QLatin1String(kHotkeysFileName))
        return HotkeysEntry;
    if (entryName == QLatin1String(kPrefsEntryName))
        return PreferencesEntry;
    if (info.suffix().compare(QLatin1String(kDeviceProfileSuffix), Qt::CaseInsensitive) == 0)
        return DeviceProfileEntry;
    const QString folder = entryName.section(QLatin1Char('/'), 0, 0);
    // A library lies directly in its folder: "libraries/a" has one slash and counts,
    // "libraries/sub/a" has two and does not, and "libraries/" has no file name.
    const bool inFolder = entryName.count(QLatin1Char('/')) == 1 && !info.fileName().isEmpty();
    if (inFolder && folder == QLatin1String(kLibraryFolder))
        return MaterialLibraryEntry;
    if (inFolder && folder == QLatin1String(kArtFolder))
        return ArtLibraryEntry;
    return NotImportedEntry;
}

// The manifest's action wins over the name, so a file with any name can be imported as a device. A
// missing or unknown action matches no row of the table and falls through to entryKind. The index
// is one into the archive's entries, not a row of the list.
BundleImportDialog::EntryKind BundleImportDialog::kindOf(int index) const
{
    const QString name = archive.entries().at(index).name;
    const QString action = manifest.entryFor(name).value(QStringLiteral("action")).toString();
    const struct
    {
        const char *action;
        EntryKind kind;
    } actions[] = {
        {kBundleActionDevice, DeviceProfileEntry},     {kBundleActionHotkeys, HotkeysEntry},
        {kBundleActionPreferences, PreferencesEntry},  {kBundleActionLibrary, MaterialLibraryEntry},
        {kBundleActionArt, ArtLibraryEntry},
    };
    for (const auto &known : actions) {
        if (action == QLatin1String(known.action))
            return known.kind;
    }
    return entryKind(name);
}

// Gives the path only; importLibrary makes the folder when it first has to write there.
QString BundleImportDialog::materialLibraryFolder()
{
    return settingsFolder() + QLatin1Char('/') + QLatin1String(kLibraryFolder);
}

QString BundleImportDialog::artLibraryFolder()
{
    return settingsFolder() + QLatin1Char('/') + QLatin1String(kArtFolder);
}

// A cheap test made before the user is asked and before the present preferences are touched. One
// known top-level key is enough, so a file that lacks some settings or has extra ones still
// passes.
bool BundleImportDialog::looksLikePreferences(const QByteArray &bytes, QString *why)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        *why = tr("it is not a preferences file (%1)").arg(error.errorString());
        return false;
    }
    if (!doc.isObject()) {
        *why = tr("it is not a preferences file (no JSON object)");
        return false;
    }
    // The keys a preferences file of this version writes; an object holding none of them is
    // some other JSON file.
    const QJsonObject known = AppPrefs().toJson(AppPrefsTarget{});
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (known.contains(it.key()))
            return true;
    }
    *why = tr("it is not a preferences file (it holds none of the preferences' settings)");
    return false;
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
    // The OK button reaches the override of accept, so the import runs while the dialog, its
    // archive and its manifest still exist.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &BundleImportDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QString why;
    // A constructor cannot return failure, so the reason is kept in refusal and the list stays
    // empty. The caller has to look at loadError before it runs the dialog.
    if (!archive.open(path, &why)) {
        refusal = tr("The bundle \"%1\" cannot be read: %2").arg(QDir::toNativeSeparators(path), why);
        return;
    }
    // One such entry refuses the whole bundle, not just its own row: the archive is closed and no
    // rows are made.
    const QString unsafe = archive.firstUnsafeEntry();
    if (!unsafe.isEmpty()) {
        refusal = tr("The bundle cannot be imported: its entry \"%1\" points outside the bundle.").arg(unsafe);
        archive.close();
        return;
    }
    const int manifestIndex = archive.indexOf(QLatin1String(kBundleManifestName));
    if (manifestIndex >= 0) {
        // Without its manifest a bundle is still read, each entry by its name.
        QByteArray bytes;
        // A failure here is only logged. The kinds then come from the entry names, and the checks
        // and links that need manifest fields find no values.
        if (!archive.read(manifestIndex, &bytes, &why) || !parseBundleManifest(bytes, &manifest, &why))
            qWarning().noquote() << "Bundle import: the manifest of" << path << "is not read:" << why;
    }
    fillList();
}

BundleImportDialog::~BundleImportDialog() = default;

void BundleImportDialog::fillList()
{
    const QList<BundleEntry> &entries = archive.entries();
    for (int i = 0; i < entries.size(); ++i) {
        const BundleEntry &entry = entries.at(i);
        // Folders and the manifest get no row, so row numbers and archive indexes differ: with the
        // manifest at index 0 and "prefs.ini" at 1, the first row carries index 1.
        if (entry.isDirectory || entry.name == QLatin1String(kBundleManifestName))
            continue;
        auto *row = new QTreeWidgetItem(entryList);
        row->setText(0, entry.name);
        row->setData(0, kEntryIndexRole, i);
        row->setCheckState(0, Qt::Checked);
        switch (kindOf(i)) {
        case DeviceProfileEntry:
            row->setText(1, tr("Device profile"));
            break;
        case HotkeysEntry:
            row->setText(1, tr("Keyboard shortcuts"));
            break;
        case PreferencesEntry:
            row->setText(1, tr("Preferences"));
            break;
        case MaterialLibraryEntry:
            row->setText(1, tr("Material library"));
            break;
        case ArtLibraryEntry:
            row->setText(1, tr("Art library"));
            break;
        case NotImportedEntry:
            row->setText(1, tr("Not imported by this version"));
            row->setCheckState(0, Qt::Unchecked);
            // Without these flags the user cannot check the row, and importChecked passes over
            // disabled rows as well.
            row->setFlags(row->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
            break;
        }
    }
}

// The result of the import is not used: failures have been shown by then, and the dialog closes as
// accepted even if some entries failed or were declined.
void BundleImportDialog::accept()
{
    importChecked();
    QDialog::accept();
}

// Collects the checked archive indexes, imports them kind by kind, then saves and announces what
// changed. One failed entry does not stop the others, and nothing already imported is undone.
// Returns false if an entry or the final save failed; an entry the user declined to replace is no
// failure.
bool BundleImportDialog::importChecked()
{
    QList<int> checked;
    bool preferencesTouched = false;
    for (int r = 0; r < entryList->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *row = entryList->topLevelItem(r);
        if (!(row->flags() & Qt::ItemIsEnabled) || row->checkState(0) != Qt::Checked)
            continue;
        const int index = row->data(0, kEntryIndexRole).toInt();
        checked.append(index);
        preferencesTouched = preferencesTouched || touchesPreferences(kindOf(index));
    }
    // This has to come before the first entry: importing preferences puts another file in place
    // and loads it, so settings held only in memory would miss the backup.
    if (preferencesTouched) {
        // What the window holds goes to "prefs.ini" first (the save keeps a backup of the file
        // it replaces), so that the import starts from the user's present settings.
        if (laserEventReceiver())
            sendLaserEvent(LaserEventType::SavePreferences);
        else if (appGlobals.prefs)
            savePreferences();
    }

    QStringList failed;
    int imported = 0;
    // A fresh folder per import: nothing of an earlier bundle, and no name an attacker chose
    // in advance, lies in it.
    QTemporaryDir scratch;
    ImportRun run;
    run.scratch = scratch.path();
    // The outer loop goes by kind and the inner one by list order. With a device at 0, a library
    // at 1 and the preferences at 2, the import runs 2, 1, 0; in list order the device would look
    // for a library path not yet recorded.
    for (const EntryKind kind : kImportOrder) {
        for (const int index : std::as_const(checked)) {
            if (kindOf(index) != kind)
                continue;
            const QString name = archive.entries().at(index).name;
            QString why;
            // Without a scratch folder nothing can be extracted, so each checked entry is reported
            // with the folder's error and none is tried.
            if (!scratch.isValid())
                why = scratch.errorString();
            else if (importEntry(index, run, &why))
                ++imported;
            // An import method that returns false with *why empty means the user said no to a
            // replacement: the entry is neither counted as imported nor listed as failed.
            if (!why.isEmpty()) {
                qWarning().noquote() << "Bundle import:" << name << why;
                failed.append(QStringLiteral("%1: %2").arg(name, why));
            }
        }
    }
    // Preferences pointed at new libraries are written at once, so that a restart finds them
    // even without a window to save; devices alone are saved by the window, told below.
    const bool reloaded = run.preferencesReplaced || run.librariesChanged;
    // A failed save joins the list of failures but does not hold back the events below, since the
    // preferences in memory have changed all the same.
    if (reloaded && appGlobals.prefs && !appGlobals.prefs->writeFile(prefsFilePath()))
        failed.append(tr("The preferences could not be saved to \"%1\".").arg(QDir::toNativeSeparators(prefsFilePath())));
    if (reloaded)
        sendLaserEvent(LaserEventType::PreferencesReloaded);
    // The reload refills the device selector only where it held devices before: the devices
    // that came with the preferences are put in it here.
    if (run.preferencesReplaced)
        sendLaserEvent(LaserEventType::DevicesChanged);
    // Sent after any successful entry, shortcuts and devices included, and after the more specific
    // events above.
    if (imported > 0)
        sendLaserEvent(LaserEventType::SettingsChanged);
    if (!failed.isEmpty()) {
        // Failures are gathered into a single message after the loop, so the user is not stopped
        // once per entry.
        MessageBoxes::installed().showCriticalMessage(
            tr("Import Bundle"), tr("These entries could not be imported:\n%1").arg(failed.join('\n')));
    }
    return failed.isEmpty();
}

// Callers return false without setting *why when this gives false, which is how importChecked
// tells a refusal by the user from an error.
bool BundleImportDialog::mayReplace(const QString &question) const
{
    return MessageBoxes::installed().showQuestionMessage(tr("Import Bundle"), question, true, false);
}

// Reads an entry into memory and holds its length against the manifest's "size". The import
// methods go through here before they change anything, so a damaged entry leaves the settings as
// they were.
bool BundleImportDialog::readEntry(int index, QByteArray *bytes, QString *why)
{
    if (!archive.read(index, bytes, why))
        return false;
    const QVariant size = manifest.entryFor(archive.entries().at(index).name).value(QStringLiteral("size"));
    // The check is skipped when the manifest gives no size. With a size of 1200 and 1100 bytes
    // read, the entry is refused and the buffer emptied, so that no caller goes on with partial
    // data.
    if (size.isValid() && size.toULongLong() != qulonglong(bytes->size())) {
        *why = tr("it is damaged: %1 bytes where the bundle's manifest gives %2")
                   .arg(bytes->size())
                   .arg(size.toULongLong());
        bytes->clear();
        return false;
    }
    return true;
}

// Returns true when the entry is in place or was there already. On false, *why holds the reason,
// or stays empty if the user declined.
bool BundleImportDialog::importEntry(int index, ImportRun &run, QString *why)
{
    switch (kindOf(index)) {
    case PreferencesEntry:
        return importPreferences(index, run, why);
    case MaterialLibraryEntry:
    case ArtLibraryEntry:
        return importLibrary(index, kindOf(index), run, why);
    case DeviceProfileEntry:
        return importDevice(index, run, why);
    case HotkeysEntry:
        return importHotkeys(index, run, why);
    case NotImportedEntry:
        break;
    }
    return false;
}

// Replaces the preferences file and loads the new one. The content is tested first, so the user is
// not asked about a file that could not be used. Later steps depend on preferencesReplaced, which
// is set only once the load has succeeded.
bool BundleImportDialog::importPreferences(int index, ImportRun &run, QString *why)
{
    QByteArray bytes;
    if (!readEntry(index, &bytes, why) || !looksLikePreferences(bytes, why))
        return false;
    const QString name = archive.entries().at(index).name;
    // With no preferences file yet there is nothing to lose, and the question is left out.
    if (QFileInfo::exists(prefsFilePath()) &&
        !mayReplace(tr("\"%1\" replaces your preferences, your devices and layers with them. The present "
                       "preferences are kept as a backup.\n\nReplace them?")
                        .arg(name)))
        return false;
    QString extracted;
    if (!archive.extract(index, run.scratch, &extracted, why))
        return false;
    if (!installPreferencesFile(extracted)) {
        *why = tr("the preferences could not be put in place");
        return false;
    }
    if (!loadPreferencesWithFallback() || !appGlobals.prefs) {
        *why = tr("the imported preferences could not be read");
        return false;
    }
    run.preferencesReplaced = true;
    // importDevice uses these GUIDs to recognise profiles of devices that the preferences have
    // just brought along.
    for (const DeviceDefinition *device : std::as_const(appGlobals.prefs->DeviceList))
        if (device)
            run.guidsFromPreferences.insert(device->GUID);
    return true;
}

// Copies a library into the settings folder and points the preferences at the copy. Nothing there
// is changed until the entry has been read, its size compared, the file loaded by a probe and any
// replacement agreed to.
bool BundleImportDialog::importLibrary(int index, EntryKind kind, ImportRun &run, QString *why)
{
    // Fetched anew for each entry, because a preferences entry earlier in the same run has loaded
    // others.
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs) {
        *why = tr("no preferences are loaded");
        return false;
    }
    const bool art = kind == ArtLibraryEntry;
    const QString name = archive.entries().at(index).name;
    // The library keeps its own file name in the settings folder, and only a plain one.
    const QString fileName = QFileInfo(name).fileName();
    if (fileName.isEmpty() || fileName == QLatin1String(".")) {
        *why = tr("its name is no file name");
        return false;
    }
    QByteArray bytes;
    QString extracted;
    // Both forms are needed: the probe loads from a file in the scratch folder, while the bytes
    // are compared with the present file and written to the target.
    if (!readEntry(index, &bytes, why) || !archive.extract(index, run.scratch, &extracted, why))
        return false;
    // Only a library the program can read takes a place among the user's.
    if (art) {
        ArtLibrary probe;
        if (!probe.load(extracted)) {
            *why = tr("it is not an art library (%1)").arg(probe.lastError());
            return false;
        }
    } else {
        CutLibrary probe;
        if (!probe.load(extracted) || probe.hadXmlError()) {
            *why = probe.hadXmlError() ? tr("it is not a material library (%1)").arg(probe.xmlErrorText())
                                       : tr("it is not a material library");
            return false;
        }
    }

    const QString folder = art ? artLibraryFolder() : materialLibraryFolder();
    const QString target = folder + QLatin1Char('/') + fileName;
    QByteArray present;
    const bool exists = QFileInfo::exists(target);
    if (exists) {
        const QString unread = fileBytesOf(target, &present);
        // A present file that cannot be read cannot be compared either, so the import stops here
        // and leaves it alone.
        if (!unread.isEmpty()) {
            *why = tr("\"%1\" is in its place and cannot be read: %2").arg(QDir::toNativeSeparators(target), unread);
            return false;
        }
    }
    // The user is asked only if content would be lost. An identical file is neither asked about
    // nor written again, but the steps after the write still run, so the preferences come to name
    // it.
    if (exists && present != bytes) {
        const QString question =
            art ? tr("\"%1\" replaces your art library \"%2\", which differs from it.\n\nReplace it?")
                : tr("\"%1\" replaces your material library \"%2\", which differs from it.\n\nReplace it?");
        if (!mayReplace(question.arg(name, QDir::toNativeSeparators(target))))
            return false;
    }
    if (!exists || present != bytes) {
        if (!QDir().mkpath(folder)) {
            *why = tr("the folder \"%1\" cannot be made").arg(QDir::toNativeSeparators(folder));
            return false;
        }
        // An open library of that file writes what it holds back before it lets go of it.
        if (art && ArtLibrary::find(target))
            ArtLibrary::close(target);
        FileOps files;
        QString reason;
        const SafeWriteStep step = replaceFileSafely(target, bytes, files, &reason);
        if (step != SafeWriteStep::Done) {
            *why = tr("\"%1\" cannot be written (%2)")
                       .arg(QDir::toNativeSeparators(target),
                            reason.isEmpty() ? QLatin1String(safeWriteStepName(step)) : reason);
            return false;
        }
    }

    // The preferences name the library where it was on the exporting machine: they name it
    // here now.
    const QString source = manifest.entryFor(name).value(QStringLiteral("source")).toString();
    if (art) {
        repoint(prefs->ArtLibraries, source, target);
    } else {
        repoint(prefs->MaterialLibraries, source, target);
        // Devices already in the preferences follow the library to its new place. The test for an
        // empty source matters: without it, a device with no library path would equal an empty
        // source and be given this library.
        for (DeviceDefinition *device : std::as_const(prefs->DeviceList))
            if (device && !source.isEmpty() && device->LastDevLibraryPath == source)
                device->LastDevLibraryPath = target;
        // Kept for device profiles imported later in the run, which may still hold the exporting
        // machine's path. Only material libraries are recorded here.
        if (!source.isEmpty())
            run.movedFrom.insert(source, target);
    }
    // Keyed by the name in the archive, because a device's "link-filename" in the manifest refers
    // to its library that way.
    run.placedEntry.insert(name, target);
    run.librariesChanged = true;
    return true;
}

// Adds the devices of a profile to the loaded preferences and links them to a library from the
// same bundle. That link works only because kImportOrder has put the libraries in place
// beforehand.
bool BundleImportDialog::importDevice(int index, ImportRun &run, QString *why)
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs) {
        *why = tr("no preferences are loaded");
        return false;
    }
    const QString name = archive.entries().at(index).name;
    QByteArray bytes;
    if (!readEntry(index, &bytes, why))
        return false;
    if (run.preferencesReplaced) {
        // The bundle's preferences brought their devices along: a profile of one of them is
        // that very device, not another.
        const QJsonArray devices = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("DeviceList")).toArray();
        // Starts as false for an empty list, so a profile that does not parse or names no device
        // is not taken as present but goes on to the loader. If the profile holds devices A and B
        // and the preferences brought only A, the whole profile is loaded.
        bool allThere = !devices.isEmpty();
        for (const QJsonValue &device : devices)
            allThere = allThere && run.guidsFromPreferences.contains(device.toObject().value(QStringLiteral("GUID")).toString());
        if (allThere) {
            qInfo().noquote() << "Bundle import:" << name << "came with the preferences";
            // Counts as a success, since the device is there; loading the profile as well would
            // add it a second time.
            return true;
        }
    }
    QString extracted;
    if (!archive.extract(index, run.scratch, &extracted, why))
        return false;
    DeviceDefinition *device = prefs->loadDeviceFile(extracted);
    if (!device) {
        *why = tr("not a readable device profile");
        return false;
    }
    // The manifest's link comes first: for "libraries/wood.lib" the device gets the path that
    // importLibrary recorded under that name. Failing that, the path stored in the profile is
    // looked up among the moved libraries. If neither is known, the device keeps the path it came
    // with.
    const QString linked = manifest.entryFor(name).value(QStringLiteral("link-filename")).toString();
    if (run.placedEntry.contains(linked))
        device->LastDevLibraryPath = run.placedEntry.value(linked);
    else if (run.movedFrom.contains(device->LastDevLibraryPath))
        device->LastDevLibraryPath = run.movedFrom.value(device->LastDevLibraryPath);
    return true;
}

// Replaces the shortcuts file in the settings folder and puts it into effect at once. It needs
// nothing from the run, so the parameter has no name.
bool BundleImportDialog::importHotkeys(int index, ImportRun &, QString *why)
{
    QByteArray bytes;
    if (!readEntry(index, &bytes, why))
        return false;
    QJsonParseError error;
    // Text that does not parse yields a null document, which is no object, so this one test covers
    // broken JSON and JSON of another shape.
    if (!QJsonDocument::fromJson(bytes, &error).isObject()) {
        *why = tr("it is not a keyboard shortcuts file");
        return false;
    }
    const QString target = settingsFolder() + QLatin1Char('/') + QLatin1String(kHotkeysFileName);
    QByteArray present;
    // An identical file is loaded again without a question. A present file that cannot be read
    // counts as different here, so the user is asked whether to replace it.
    if (QFileInfo::exists(target) && fileBytesOf(target, &present).isEmpty() && present == bytes) {
        reloadHotkeys(target);
        return true;
    }
    if (QFileInfo::exists(target) &&
        !mayReplace(tr("\"%1\" replaces your keyboard shortcuts.\n\nReplace them?")
                        .arg(archive.entries().at(index).name)))
        return false;
    FileOps files;
    const SafeWriteStep step = replaceFileSafely(target, bytes, files);
    if (step != SafeWriteStep::Done) {
        *why = tr("the settings folder's hotkeys file cannot be written (%1)")
                   .arg(QLatin1String(safeWriteStepName(step)));
        return false;
    }
    // Reached only after the write is done; a failed write leaves the shortcuts in use untouched.
    reloadHotkeys(target);
    return true;
}

// The reset comes first, so that shortcuts set before the import do not linger where the new file
// says nothing of them.
void BundleImportDialog::reloadHotkeys(const QString &hotkeysPath)
{
    HotkeyRegistry &registry = HotkeyRegistry::instance();
    registry.resetToDefaults();
    registry.load(hotkeysPath);
}
