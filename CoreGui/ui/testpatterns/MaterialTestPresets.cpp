// The material test's named presets: the built-in resource, the user's file in the presets
// folder, and applying, saving, deleting, exporting and importing them.
#include "ui/testpatterns/MaterialTest.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/MillisecondClock.h"
#include "core/ProcessServices.h"
#include "core/SettingsFileReport.h"
#include "core/SettingsFolder.h"
#include "core/Version.h"
#include "document/CutSetting.h"
#include "document/undo/UndoReplaceCutSetting.h"
#include "ui/dialogs/PresetExportChooserDialog.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/testpatterns/Ui_MaterialTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

const QString kMaterialKey = QStringLiteral("MaterialCut");
const QString kTextKey = QStringLiteral("TextCut");
const QString kBorderKey = QStringLiteral("BorderCut");
const QString kYParam = QStringLiteral("YParam");
const QString kXParam = QStringLiteral("XParam");
constexpr int kCountRole = 0;
constexpr int kParamRole = 1;
constexpr int kMinRole = 2;
constexpr int kMaxRole = 3;

QVariantMap settingToVariant(const CutSetting *setting)
{
    if (!setting)
        return {};
    QJsonObject object;
    setting->writeJson(object, false);
    return jsonObjectToVariant(object).toMap();
}

// The role number of a name such as "Count"; -1 for none.
int roleOf(const QString &name)
{
    for (auto it = MaterialTestFieldNames.cbegin(); it != MaterialTestFieldNames.cend(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return -1;
}

} // namespace

QString MaterialTest::userPresetsPath()
{
    return presetsFolder() + QLatin1Char('/') + QLatin1String(kUserPresetsName);
}

bool MaterialTest::loadPresets()
{
    const JsonFile builtIn = JsonFile::fromFile(QLatin1String(kBuiltInPresetsPath));
    if (builtIn.root.typeId() == QMetaType::QVariantMap) {
        builtInPresetsFile = builtIn;
        builtInPresets = builtIn.root.toMap();
    } else {
        qDebug().noquote() << "Material test: the built-in presets could not be read:" << builtIn.error;
    }
    userPresetsFile = JsonFile::fromFile(userPresetsPath());
    const bool hadValue = userPresetsFile.root.isValid() && !userPresetsFile.root.isNull();
    userPresetsUnreadableInPlace = false;
    if (userPresetsFile.root.typeId() != QMetaType::QVariantMap) {
        setUnreadablePresetsAside();
        userPresetsFile.root = QVariantMap();
    }
    userPresets = userPresetsFile.root.toMap();
    return hadValue;
}

void MaterialTest::setUnreadablePresetsAside()
{
    const QString path = userPresetsPath();
    const QFileInfo info(path);
    // Missing, or empty: nothing to lose.
    if (!info.exists() && !info.isSymLink())
        return;
    if (info.isFile() && info.size() == 0)
        return;
    QString reason;
    if (!userPresetsFile.fileOpened)
        reason = userPresetsFile.error.section(QLatin1Char('\n'), 1).trimmed();
    else if (!userPresetsFile.error.isEmpty())
        reason = userPresetsFile.error;
    else
        reason = tr("it holds no presets");
    const QString aside = setUnreadableFileAside(path);
    userPresetsUnreadableInPlace = aside == path;
    qWarning().noquote() << "Material test: the user presets could not be read:" << path << "-" << reason;
    if (userPresetsToldUnreadable)
        return;
    userPresetsToldUnreadable = true;
    tellBrokenSettingsFiles({{path, false, tr("no user presets"), aside, reason}});
}

void MaterialTest::refreshPresetList()
{
    loadPresets();
    QComboBox *combo = ui->cmbPreset;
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

bool MaterialTest::saveUserPresets()
{
    if (userPresetsUnreadableInPlace) {
        userPresetsFile.error =
            tr("%1 could not be read, and is not written over.").arg(QDir::toNativeSeparators(userPresetsPath()));
        return false;
    }
    userPresetsFile.root = userPresets;
    if (userPresetsFile.path.isEmpty())
        userPresetsFile.path = userPresetsPath();
    if (userPresetsFile.save())
        return true;
    qWarning().noquote() << "Material test: presets not saved:" << userPresetsFile.error;
    return false;
}

QString MaterialTest::currentUserPreset() const
{
    const QVariant data = ui->cmbPreset->currentData();
    if (data.typeId() != QMetaType::QString)
        return QString();
    const QString name = data.toString();
    return userPresets.contains(name) ? name : QString();
}

QVariantMap MaterialTest::presetFromForm() const
{
    QVariantMap preset;
    for (int role = 0; role < kRoleCount; ++role) {
        const QString roleName = MaterialTestFieldNames.value(role);
        const QPair<QWidget *, QWidget *> widgets = roleWidgets.value(role);
        const QPair<QChar, QWidget *> axes[] = {{QLatin1Char('Y'), widgets.first}, {QLatin1Char('X'), widgets.second}};
        for (const auto &[letter, widget] : axes) {
            const QString key = letter + roleName;
            if (auto *count = qobject_cast<QSpinBox *>(widget)) {
                preset.insert(key, count->value());
            } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
                preset.insert(key, combo->currentIndex());
            } else if (auto *box = qobject_cast<QDoubleSpinBox *>(widget)) {
                double value = box->value();
                if (role == kMinRole || role == kMaxRole) {
                    const QComboBox *param = letter == QLatin1Char('Y') ? ui->cbYParam : ui->cbXParam;
                    const int id = selectedParam(param);
                    if (id == Speed)
                        value /= appGlobals.deviceUnits.speedFactor;
                    else if (id == Interval)
                        value /= appGlobals.deviceUnits.lengthFactor;
                }
                preset.insert(key, value);
            }
        }
    }
    preset.insert(kMaterialKey, settingToVariant(materialCut));
    preset.insert(kTextKey, settingToVariant(textCut));
    preset.insert(kBorderKey, settingToVariant(borderCut));
    return preset;
}

void MaterialTest::applyPreset(const QVariantMap &preset)
{
    const QScopedValueRollback<bool> quiet(suppressRegeneration, true);
    QStringList names = preset.keys();
    // The parameters first, so that the ranges land in boxes already set up for them.
    for (const QString &key : {kXParam, kYParam}) {
        if (names.removeOne(key))
            names.prepend(key);
    }
    for (const QString &name : names) {
        const QVariant value = preset.value(name);
        CutSetting *base = name == kMaterialKey ? materialCut
                         : name == kTextKey     ? textCut
                         : name == kBorderKey   ? borderCut
                                                : nullptr;
        if (base) {
            CutSetting loaded;
            CutSetting::fromJson(QJsonObject::fromVariantMap(value.toMap()), &loaded);
            loaded.name = base->name;
            if (!loaded.differences(*base).isEmpty())
                appGlobals.undoStack.push(new UndoReplaceCutSetting(base, loaded, false));
            continue;
        }
        if (name.size() < 2 || (name[0] != QLatin1Char('Y') && name[0] != QLatin1Char('X')))
            continue;
        const int role = roleOf(name.mid(1));
        if (role < 0)
            continue;
        const bool rows = name[0] == QLatin1Char('Y');
        const QPair<QWidget *, QWidget *> widgets = roleWidgets.value(role);
        QWidget *widget = rows ? widgets.first : widgets.second;
        const double v = value.toDouble();
        if (role == kCountRole) {
            if (auto *count = qobject_cast<QSpinBox *>(widget))
                count->setValue(value.toInt());
        } else if (role == kParamRole) {
            if (auto *combo = qobject_cast<QComboBox *>(widget))
                combo->setCurrentIndex(value.toInt());
        } else if (auto *box = qobject_cast<QDoubleSpinBox *>(widget)) {
            double shown = v;
            if (role == kMinRole || role == kMaxRole) {
                const int id = selectedParam(rows ? ui->cbYParam : ui->cbXParam);
                if (id == Speed)
                    shown *= appGlobals.deviceUnits.speedFactor;
                else if (id == Interval)
                    shown *= appGlobals.deviceUnits.lengthFactor;
            }
            box->setValue(shown);
        }
    }
    if (textCut)
        ui->cbEnableText->setChecked(textCut->doOutput);
    if (borderCut)
        ui->cbEnableBorder->setChecked(borderCut->doOutput);
}

void MaterialTest::on_cmbPreset_activated(int index)
{
    const QVariant data = ui->cmbPreset->itemData(index);
    const QString name = ui->cmbPreset->itemText(index);
    const QVariantMap *source = nullptr;
    if (data.typeId() == QMetaType::Bool && data.toBool())
        source = &builtInPresets;
    else if (data.typeId() == QMetaType::QString)
        source = &userPresets;
    if (!source || !source->contains(name))
        return;
    applyPreset(source->value(name).toMap());
    regenerate();
}

bool MaterialTest::askPresetName(const QString &proposed, QString &answer)
{
    bool ok = false;
    answer = QInputDialog::getText(this, tr("Preset Name"), tr("Preset Name"), QLineEdit::Normal, proposed, &ok);
    return ok;
}

void MaterialTest::on_pbSavePreset_clicked()
{
    QString proposed;
    const QVariant data = ui->cmbPreset->currentData();
    if (data.typeId() == QMetaType::QString)
        proposed = data.toString();
    else if (data.typeId() == QMetaType::Bool && data.toBool())
        proposed = ui->cmbPreset->currentText() + tr(" (copy)");
    QString name;
    if (!askPresetName(proposed, name) || name.isEmpty())
        return;
    userPresets.insert(name, presetFromForm());
    if (!saveUserPresets())
        MessageBoxes::installed().showCriticalMessage(tr("Error saving presets"), userPresetsFile.error);
    refreshPresetList();
    const int index = ui->cmbPreset->findData(name);
    if (index >= 0)
        ui->cmbPreset->setCurrentIndex(index);
}

void MaterialTest::on_pbDeletePreset_clicked()
{
    const QString name = currentUserPreset();
    if (name.isEmpty())
        return;
    if (!MessageBoxes::installed().showWarningMessage(
            tr("Delete Material Test Preset"), tr("Are you sure you want to delete the preset \"%1\"?").arg(name),
            true, false))
        return;
    userPresets.remove(name);
    if (!saveUserPresets())
        MessageBoxes::installed().showCriticalMessage(tr("Error saving presets"), userPresetsFile.error);
    refreshPresetList();
}

bool MaterialTest::choosePresets(const QString &title, const QStringList &names, bool exporting,
                                 const QStringList &checked, QStringList &chosen)
{
    PresetExportChooserDialog chooser(title, names, exporting, checked, this);
    if (chooser.exec() != QDialog::Accepted)
        return false;
    chosen = chooser.checkedNames();
    return true;
}

QString MaterialTest::presetFilter() const
{
    return tr("%1 Material Test Presets (%2)")
        .arg(QLatin1String(kAppName), QStringLiteral("*.") + QLatin1String(kPresetExtension));
}

QString MaterialTest::exportFolder() const
{
    const QString last = appGlobals.prefs ? appGlobals.prefs->LastExportPath : QString();
    return last.isEmpty() ? documentsFolder() : last;
}

void MaterialTest::on_pbExport_clicked()
{
    if (userPresets.isEmpty())
        return;
    const QString current = currentUserPreset();
    QStringList chosen;
    const QString title = tr("Export Material Test Presets");
    if (!choosePresets(title, userPresets.keys(), true, current.isEmpty() ? QStringList() : QStringList{current}, chosen))
        return;
    const QStringList files = MessageBoxes::installed().getFileNames(
        this, title, presetFilter(), exportFolder(), MessageBoxes::SaveFile, QString(), QLatin1String(kPresetExtension));
    if (files.isEmpty())
        return;
    const QString path = files.first();
    if (appGlobals.prefs)
        appGlobals.prefs->LastExportPath = QFileInfo(path).absolutePath();
    QVariantMap out;
    for (const QString &name : chosen) {
        if (userPresets.contains(name))
            out.insert(name, userPresets.value(name));
    }
    JsonFile file = JsonFile::fromVariant(out);
    if (!file.save(path))
        MessageBoxes::installed().showCriticalMessage(tr("Error exporting presets"), file.error);
}

void MaterialTest::on_pbImport_clicked()
{
    const QString title = tr("Import Material Test Presets");
    const QStringList files = MessageBoxes::installed().getFileNames(
        this, title, presetFilter(), exportFolder(), MessageBoxes::OpenOneFile, QString(), QLatin1String(kPresetExtension));
    if (files.isEmpty())
        return;
    const QString path = files.first();
    if (appGlobals.prefs)
        appGlobals.prefs->LastExportPath = QFileInfo(path).absolutePath();
    const JsonFile file = JsonFile::fromFile(path);
    const QString errorTitle = tr("Error importing presets");
    if (!file.root.isValid() || file.root.isNull()) {
        MessageBoxes::installed().showCriticalMessage(errorTitle, file.error);
        return;
    }
    if (file.root.typeId() != QMetaType::QVariantMap) {
        MessageBoxes::installed().showCriticalMessage(errorTitle, tr("The file does not hold material test presets."));
        return;
    }
    const QVariantMap imported = file.root.toMap();
    if (imported.isEmpty()) {
        MessageBoxes::installed().showCriticalMessage(errorTitle, tr("No data found in preset import file."));
        return;
    }
    QStringList names = imported.keys();
    if (names.size() > 1) {
        const QStringList offered = names;
        if (!choosePresets(title, offered, false, offered, names))
            return;
    }
    const QString stamp = QLocale(QLocale::English)
                              .toString(QDateTime::fromSecsSinceEpoch(clock->secondsSinceEpoch()),
                                        QLatin1String(kClashDateFormat));
    int count = 0;
    for (const QString &name : names) {
        if (!imported.contains(name))
            continue;
        const QString stored = userPresets.contains(name) ? QStringLiteral("%1 (%2)").arg(name, stamp) : name;
        userPresets.insert(stored, imported.value(name));
        ++count;
    }
    if (count == 0)
        return;
    if (!saveUserPresets())
        MessageBoxes::installed().showCriticalMessage(tr("Error saving presets"), userPresetsFile.error);
    refreshPresetList();
}
