// The Adjust Image dialog's image presets: the built-in resource and the user's file in the
// presets folder, listed, applied to the layer and the bitmap, saved, deleted, exported and
// imported.
#include "ui/image/AdjustImageDialog.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/MillisecondClock.h"
#include "core/ProcessServices.h"
#include "core/Version.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "ui/devices/DevicesDialog.h"
#include "ui/dialogs/PresetExportChooserDialog.h"
#include "ui/image/SaveImagePresetDialog.h"
#include "ui/image/Ui_AdjustImageDialog.h"
#include "ui/prefs/AppPrefs.h"

#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QLocale>
#include <QSignalBlocker>

namespace {

constexpr float kMmPerInch = 25.4f;

} // namespace

// A clock passed in stays the caller's and must outlive its use here, since the import reads it
// through the raw pointer. Null switches back to a clock the dialog creates and owns.
void AdjustImageDialog::setClock(MillisecondClock *newClock)
{
    if (newClock) {
        clock = newClock;
        // The pointer is moved to the new clock first, so it does not refer to the dialog's own
        // clock once that is freed.
        ownClock.reset();
        return;
    }
    if (!ownClock)
        ownClock = std::make_unique<MillisecondClock>();
    clock = ownClock.get();
}

// The two halves treat a failed read differently: the built-in presets keep their previous value,
// while the user presets are replaced by an empty map. Changes to the user map that were not saved
// are gone after this call.
bool AdjustImageDialog::LoadPresets()
{
    const JsonFile builtIn = JsonFile::fromFile(QLatin1String(kBuiltInPresetsPath));
    if (builtIn.root.typeId() == QMetaType::QVariantMap) {
        builtInPresetsFile = builtIn;
        builtInPresets = builtIn.root.toMap();
    } else {
        qDebug() << "Failed to load Image Presets.";
        qDebug().noquote() << builtIn.error;
    }

    userPresetsFile = JsonFile::fromFile(imagePresetsFilePath());
    // Taken before the root is replaced below, so a file holding, say, a JSON list still counts as
    // having given a value although no presets come from it.
    const bool hadValue = userPresetsFile.root.isValid() && !userPresetsFile.root.isNull();
    if (userPresetsFile.root.typeId() != QMetaType::QVariantMap) {
        // A file that is there but holds no presets is not taken for an empty one without a
        // word: the user hears of it once, and it stays on disk (a save keeps it as ".old").
        if (QFileInfo::exists(userPresetsFile.path) && !unreadableUserFileReported) {
            // FillPresetList loads again after a save, delete or import, so without this flag the
            // same message would come up each time.
            unreadableUserFileReported = true;
            const QString reason =
                userPresetsFile.error.isEmpty() ? tr("The file does not hold image presets.") : userPresetsFile.error;
            qWarning().noquote() << "Image presets: the user file could not be read:" << userPresetsFile.path
                                 << reason;
            MessageBoxes::installed().showCriticalMessage(
                tr("Error loading presets"),
                tr("The image presets in %1 could not be read:\n%2\n\nNo user presets are listed. The file is left as "
                   "it is; saving a preset keeps it as %3.")
                    .arg(userPresetsFile.path, reason, userPresetsFile.path + QStringLiteral(".old")));
        }
        // Only the root is replaced. The path stays, so a later save goes to the same file.
        userPresetsFile.root = QVariantMap();
    }
    userPresets = userPresetsFile.root.toMap();
    return hadValue;
}

// The item data tells the handlers what an entry is: none for the blank one, false for a heading,
// true for a built-in preset, and the name as a string for a user preset. A user preset can
// therefore share its text with a built-in one and still be told apart.
void AdjustImageDialog::FillPresetList()
{
    LoadPresets();
    QComboBox *combo = ui->cmbPreset;
    // Clearing and refilling a combo box emits currentIndexChanged on the way; blocking it keeps
    // listeners from seeing a half-built list.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItem(QString());
    combo->addItem(tr("-----Built-In Presets-----"), false);
    for (auto it = builtInPresets.cbegin(); it != builtInPresets.cend(); ++it)
        combo->addItem(it.key(), true);
    combo->addItem(tr("-------User Presets-------"), false);
    for (auto it = userPresets.cbegin(); it != userPresets.cend(); ++it)
        combo->addItem(it.key(), it.key());
    combo->setCurrentIndex(0);
}

bool AdjustImageDialog::SaveUserPresets()
{
    userPresetsFile.root = userPresets;
    if (userPresetsFile.path.isEmpty())
        userPresetsFile.path = imagePresetsFilePath();
    return userPresetsFile.save();
}

// Callers follow this with FillPresetList, which reads the file again, so after a failed save the
// list shows what is on disk and not the change just made.
void AdjustImageDialog::saveUserPresetsOrSay()
{
    if (SaveUserPresets())
        return;
    qWarning().noquote() << "Image presets: not saved:" << userPresetsFile.error;
    MessageBoxes::installed().showCriticalMessage(
        tr("Error saving presets"),
        tr("The image presets could not be saved to %1:\n%2").arg(userPresetsFile.path, userPresetsFile.error));
}

QString AdjustImageDialog::currentUserPreset() const
{
    const QVariant data = ui->cmbPreset->currentData();
    // The type is tested, not just the text, because a bool converts to the string "true" or
    // "false", which could match a user preset of that name.
    if (data.typeId() != QMetaType::QString)
        return QString();
    const QString name = data.toString();
    return userPresets.contains(name) ? name : QString();
}

// Members the preset does not hold keep their present values. The signal comes from a choice by
// the user and not from setCurrentIndex, so rebuilding the list applies nothing.
void AdjustImageDialog::on_cmbPreset_activated(int index)
{
    if (!bitmap || !setting)
        return;
    const QVariant data = ui->cmbPreset->itemData(index);
    const QVariantMap *source = nullptr;
    QString name;
    if (data.typeId() == QMetaType::Bool && data.toBool()) {
        source = &builtInPresets;
        name = ui->cmbPreset->itemText(index);
    } else if (data.typeId() == QMetaType::QString) {
        source = &userPresets;
        name = data.toString();
    }
    // The blank entry and the headings leave the source null and end here, with nothing changed.
    if (!source || !source->contains(name))
        return;
    const QVariantMap preset = source->value(name).toMap();
    // When this returns true, the layer's values are skipped in the loop below, but the bitmap's
    // contrast, brightness, gamma and enhancement are still applied.
    const bool layerLinked = setting->refreshLibraryLink();
    for (auto it = preset.cbegin(); it != preset.cend(); ++it) {
        const QVariant &value = it.value();
        switch (SaveImagePresetDialog::fieldFromName(it.key())) {
        case ImgMode:
            if (!layerLinked)
                setting->ditherMode = CutSetting::ditherModeFromName(value.toString());
            break;
        case Negative:
            if (!layerLinked)
                setting->negative = value.toBool();
            break;
        case HalftoneCells:
            if (!layerLinked)
                setting->cellsPerInch = value.toFloat();
            break;
        case HalftoneAngle:
            if (!layerLinked)
                setting->halftoneAngle = value.toFloat();
            break;
        case ImgInterval:
            // The DPI is no member of a preset: it follows from the interval (UpdateControls
            // raises one below the minimum and writes its DPI).
            if (!layerLinked) {
                setting->mainSubLayer().interval = value.toFloat();
                // Guards the division. An interval of 0.1 mm gives 25.4 / 0.1 = 254 DPI, and 0.2
                // mm gives 127.
                if (value.toFloat() > 0.0f)
                    setting->dpi = kMmPerInch / value.toFloat();
            }
            break;
        case Contrast: bitmap->contrast = value.toFloat(); break;
        case Brightness: bitmap->brightness = value.toFloat(); break;
        case Gamma: bitmap->gamma = value.toFloat(); break;
        case EnhanceAmount: bitmap->enhanceAmount = value.toFloat(); break;
        case EnhanceRadius: bitmap->enhanceRadius = value.toInt(); break;
        default: break;
        }
    }
    // Comes before the render because it may raise the interval, and the render reads the interval
    // from the layer.
    UpdateControls();
    // The loop wrote straight into the bitmap's fields, so what is derived from them has to be
    // marked stale here, before the preview is rendered.
    bitmap->adjustDirty = true;
    bitmap->blurDirty = true;
    bitmap->previewDirty = true;
    bitmap->cachedBrightness = -1.0f;
    bitmap->markOutputDirty();
    bitmap->notifyDependents();
    UpdatePreview(false, true, false);
}

// Needs both the layer and the bitmap, which the save handler checks first. Floats are widened to
// double, so 0.1f is stored as about 0.1000000015 and toFloat gives back the same float on
// applying. The dither mode goes out by name, matching ditherModeFromName on the way in.
QVariant AdjustImageDialog::presetValue(int field) const
{
    switch (field) {
    case ImgMode: return CutSetting::ditherModeName(setting->ditherMode);
    case Negative: return setting->negative;
    case HalftoneCells: return double(setting->cellsPerInch);
    case HalftoneAngle: return double(setting->halftoneAngle);
    case ImgInterval: return double(setting->mainSubLayer().interval);
    case Contrast: return double(bitmap->contrast);
    case EnhanceRadius: return int(bitmap->enhanceRadius);
    case Brightness: return double(bitmap->brightness);
    case EnhanceAmount: return double(bitmap->enhanceAmount);
    case Gamma: return double(bitmap->gamma);
    default: return QVariant();
    }
}

bool AdjustImageDialog::runSavePresetDialog(SaveImagePresetDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

// The current entry supplies only the suggested name and the ticked fields. The values saved are
// those the layer and the bitmap have now, even when an existing preset is being overwritten.
void AdjustImageDialog::on_pbSavePreset_clicked()
{
    if (!bitmap || !setting)
        return;
    QString name;
    QVariantMap object;
    const QVariant data = ui->cmbPreset->currentData();
    if (data.typeId() == QMetaType::QString && userPresets.contains(data.toString())) {
        name = data.toString();
        object = userPresets.value(name).toMap();
    } else if (data.typeId() == QMetaType::Bool && data.toBool()
               && builtInPresets.contains(ui->cmbPreset->currentText())) {
        // A built-in preset cannot be overwritten, so it is offered as a user copy: "Slate"
        // becomes "Slate (copy)".
        object = builtInPresets.value(ui->cmbPreset->currentText()).toMap();
        name = ui->cmbPreset->currentText() + tr(" (copy)");
    }
    QList<int> fields;
    for (auto it = object.cbegin(); it != object.cend(); ++it) {
        const int id = SaveImagePresetDialog::fieldFromName(it.key());
        // Members with unknown names get no tick, and as the preset is built afresh from the
        // ticked fields, overwriting one drops them.
        if (id >= 0)
            fields.append(id);
    }
    // With the blank entry or a heading current there is no preset to start from, so the whole set
    // of fields is offered ticked.
    if (object.isEmpty())
        fields = SaveImagePresetDialog::fieldIds();

    SaveImagePresetDialog dialog(this);
    dialog.setup(name, fields, builtInPresets.keys(), userPresets.keys());
    if (!runSavePresetDialog(dialog))
        return;
    const QString saved = dialog.presetName();
    QVariantMap preset;
    for (int id : dialog.checkedFields())
        preset.insert(SaveImagePresetDialog::fieldName(id), presetValue(id));
    // Replaces a user preset of the same name.
    userPresets.insert(saved, preset);
    saveUserPresetsOrSay();
    FillPresetList();
    QComboBox *combo = ui->cmbPreset;
    // FillPresetList left the blank entry current, so the saved preset is looked up again. The
    // search goes by item data, as a search by text could stop at a built-in preset of the same
    // name higher up.
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant item = combo->itemData(i);
        if (item.typeId() == QMetaType::QString && item.toString() == saved) {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(i);
            break;
        }
    }
}

void AdjustImageDialog::on_pbDeletePreset_clicked()
{
    // Empty for the blank entry, headings and built-in presets, so only user presets can be
    // deleted.
    const QString name = currentUserPreset();
    if (name.isEmpty())
        return;
    if (!MessageBoxes::installed().showWarningMessage(
            tr("Delete Image Preset"), tr("Are you sure you want to delete the preset \"%1\"?").arg(name), true, false))
        return;
    userPresets.remove(name);
    saveUserPresetsOrSay();
    FillPresetList();
}

bool AdjustImageDialog::choosePresets(const QString &title, const QStringList &names, bool exporting,
                                      const QStringList &checked, QStringList &chosen)
{
    PresetExportChooserDialog chooser(title, names, exporting, checked, this);
    if (chooser.exec() != QDialog::Accepted)
        return false;
    // Written only on acceptance, so a cancelled chooser leaves the caller's list as it was.
    chosen = chooser.checkedNames();
    return true;
}

QString AdjustImageDialog::presetFilter() const
{
    return tr("%1 Image Presets (%2)")
        .arg(QLatin1String(kAppName), QStringLiteral("*.") + QLatin1String(kPresetExtension));
}

// Export and import share this remembered folder, and both update it once a file is picked.
QString AdjustImageDialog::exportFolder() const
{
    const QString last = appGlobals.prefs ? appGlobals.prefs->LastExportPath : QString();
    return last.isEmpty() ? documentsFolder() : last;
}

void AdjustImageDialog::on_pbExport_clicked()
{
    if (userPresets.isEmpty())
        return;
    const QString current = currentUserPreset();
    const QString title = tr("Export Image Presets");
    QStringList chosen;
    // The preset current in the combo box starts out ticked; with none current, nothing is.
    if (!choosePresets(title, userPresets.keys(), true, current.isEmpty() ? QStringList() : QStringList{current},
                       chosen))
        return;
    const QStringList files = MessageBoxes::installed().getFileNames(this, title, presetFilter(), exportFolder(),
                                                                     MessageBoxes::SaveFile, QString(), QString());
    if (files.isEmpty())
        return;
    const QString path = files.first();
    if (appGlobals.prefs)
        appGlobals.prefs->LastExportPath = QFileInfo(path).absolutePath();
    // The same shape as the user file, name to preset object, which is what the import expects.
    QVariantMap out;
    for (const QString &name : chosen) {
        if (userPresets.contains(name))
            out.insert(name, userPresets.value(name));
    }
    JsonFile file = JsonFile::fromVariant(out);
    if (!file.save(path))
        MessageBoxes::installed().showCriticalMessage(tr("Error exporting presets"), file.error);
}

// The user map is not touched until the file has passed the checks and the choice is made, so
// leaving early changes no presets.
void AdjustImageDialog::on_pbImport_clicked()
{
    const QString title = tr("Import Image Presets");
    const QStringList files = MessageBoxes::installed().getFileNames(this, title, presetFilter(), exportFolder(),
                                                                     MessageBoxes::OpenOneFile, QString(), QString());
    if (files.isEmpty())
        return;
    const QString path = files.first();
    if (appGlobals.prefs)
        appGlobals.prefs->LastExportPath = QFileInfo(path).absolutePath();
    const JsonFile file = JsonFile::fromFile(path);
    const QString errorTitle = tr("Error importing presets");
    // No value at all means the read failed, and the reader's own error is shown. Valid JSON of
    // another type, such as a list, and an empty object get their own messages below.
    if (!file.root.isValid() || file.root.isNull()) {
        MessageBoxes::installed().showCriticalMessage(errorTitle, file.error);
        return;
    }
    if (file.root.typeId() != QMetaType::QVariantMap) {
        MessageBoxes::installed().showCriticalMessage(errorTitle, tr("Image preset import data is invalid."));
        return;
    }
    const QVariantMap imported = file.root.toMap();
    if (imported.isEmpty()) {
        MessageBoxes::installed().showCriticalMessage(errorTitle, tr("No data found in preset import file."));
        return;
    }
    QStringList names = imported.keys();
    // A single preset is taken without asking.
    if (names.size() > 1) {
        // The chooser's result is written into names, so the offered list must be a separate copy:
        // it is passed by reference and would otherwise change during the call.
        const QStringList offered = names;
        if (!choosePresets(title, offered, false, offered, names))
            return;
    }
    // The C locale keeps the month name in English whatever the user's language. One stamp serves
    // the whole import, so presets that clash together carry the same one.
    const QString stamp = QLocale::c().toString(QDateTime::fromSecsSinceEpoch(clock->secondsSinceEpoch()),
                                                QLatin1String(kClashDateFormat));
    int count = 0;
    for (const QString &name : names) {
        if (!imported.contains(name))
            continue;
        // On a clash the user's own preset keeps its name and content, and the imported one is
        // stored with the stamp in brackets.
        const QString stored = userPresets.contains(name) ? QStringLiteral("%1 (%2)").arg(name, stamp) : name;
        userPresets.insert(stored, imported.value(name));
        ++count;
    }
    // Nothing was ticked, so the user file is not rewritten.
    if (count == 0)
        return;
    saveUserPresetsOrSay();
    FillPresetList();
}
