/*
 * Edits a device's G-code flavour, its text blocks and the protocol's own options on one page.
 * load drops everything from the previous device and has Populate fill the flavour list, the block
 * editors and the option rows. Option changes come back through SettingsCallback, which adjusts
 * and rechecks the editors, and a new flavour rebuilds them. The editors are the working copy of
 * the blocks: editedBlocks gathers their text, and save and saveTo write it out with the flavour
 * and the options. Without a custom G-code driver only the flavour list and the options are
 * filled.
 */
#include "ui/dialogs/CustomGCodeConfig.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "laser/gcode/CustomGCodeDialect.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/GCodeTemplateVars.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "ui/dialogs/BlockEdit.h"
#include "ui/dialogs/ProtocolSettingsUI.h"
#include "ui/dialogs/Ui_CustomGCodeConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Keys under which the flavour name and the block map are stored in the device.
const QString kGCodeFlavor = QStringLiteral("GCodeFlavor");
const QString kGCodeBlocks = QStringLiteral("GCodeBlocks");

// The answers of the flavour question, in button order; the default (and Escape) is Abort.
constexpr int kOverwriteAnswer = 0;
constexpr int kKeepAnswer = 1;
constexpr int kDefaultThirdButton = 1;

// Ties an accessory's check box to the two blocks that switch it: with HasCoolant off, the
// coolant_on and coolant_off editors are disabled.
struct AccessoryRows
{
    const char *option;
    const char *onKey;
    const char *offKey;
};
constexpr AccessoryRows kAccessoryRows[] = {
    {"HasCoolant", "coolant_on", "coolant_off"},
    {"HasVacuum", "vacuum_on", "vacuum_off"},
};

} // namespace

CustomGCodeConfig::CustomGCodeConfig(QWidget *parent)
    : QWidget(parent), form(std::make_unique<Ui_CustomGCodeConfig>())
{
    form->setupUi(this);
    if (windowFlags().testFlag(Qt::WindowContextHelpButtonHint))
        setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(form->cmbFlavor, &QComboBox::currentIndexChanged, this,
            &CustomGCodeConfig::on_cmbFlavor_currentIndexChanged);
    connect(&checkTimer, &QTimer::timeout, this, &CustomGCodeConfig::onCustomCheckTimer);
}

CustomGCodeConfig::~CustomGCodeConfig()
{
    ClearBlocks();
}

// Either pointer may be null; the page then stays empty without a panel, and save, saveTo and
// SettingsCallback test for that. Both objects are kept as plain pointers and have to live until
// the next load or the end of the page.
void CustomGCodeConfig::load(DeviceDefinition *d, Protocol *p)
{
    // The old rows go before the panel that made them, and both go before the device and protocol
    // are replaced.
    ClearBlocks();
    clearOptions();
    panel.reset();
    device = d;
    protocol = p;
    // Null for any other protocol, which is how the rest of the code knows that there are no
    // blocks to edit.
    customDriver = dynamic_cast<Protocol_GCode_Custom *>(p);
    flavorIndex = 0;
    storedBlocks.clear();
    {
        const QSignalBlocker quiet(form->cmbFlavor);
        form->cmbFlavor->clear();
    }
    if (!device || !protocol)
        return;
    panel = std::make_unique<ProtocolSettings::ProtocolSettingsUI>(protocol, device);
    connect(panel.get(), &ProtocolSettings::ProtocolSettingsUI::SettingChanged, this,
            &CustomGCodeConfig::SettingsCallback);
    panel->setThemeStyles(&appGlobals.themeStyles);
    form->lblCustomOptionHeading->setStyleSheet(
        appGlobals.themeStyles.styleSheet(QStringLiteral("SettingLabelHeadMinor")));
    Populate();
}

void CustomGCodeConfig::Populate()
{
    const int32_t dialectFlavor = customDriver ? customDriver->flavor() : 0;
    {
        // Adding the first entry to an empty combo box selects it and emits the change signal;
        // blocked, this does not count as the user choosing a flavour.
        const QSignalBlocker quiet(form->cmbFlavor);
        for (int32_t index = CustomGCodeDialect::kFirstFlavor;
             index <= CustomGCodeDialect::kLastFlavor; ++index) {
            const QString title = customDriver ? customDriver->profiles->flavorDisplayName(index)
                                               : CustomGCodeDialect::displayName(index);
            form->cmbFlavor->addItem(title, QVariant(index));
        }
        // The base flavour is none of the entries: nothing is selected for it.
        form->cmbFlavor->setCurrentIndex(dialectFlavor - CustomGCodeDialect::kFirstFlavor);
    }
    SettingsCallback(QString());
    // The flavour and the stored texts are both in place before BuildBlocks, just as after a
    // change of flavour.
    flavorIndex = dialectFlavor;
    storedBlocks.clear();
    if (customDriver) {
        const QMap<QString, QVariant> &stored = customDriver->profiles->deviceBlocks();
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            storedBlocks.insert(it.key(), it.value().toString());
        BuildBlocks();
    }
    // Comes after the blocks, because the SettingsCallback at its end enables or disables the
    // block editors according to the new check boxes.
    BuildOptions();
}

void CustomGCodeConfig::clearOptions()
{
    QVBoxLayout *layout = form->settingLayout;
    // Goes backwards so that removing an item does not shift those still to be visited.
    for (int i = layout->count() - 1; i >= 0; --i) {
        QWidget *w = layout->itemAt(i)->widget();
        if (w == form->lblProtocolRemove)
            continue;
        // takeAt hands over only the layout item, so the widget is deleted separately; for a
        // spacer w is null and deleting it does nothing.
        delete layout->takeAt(i);
        delete w;
    }
    definitions.clear();
}

void CustomGCodeConfig::BuildOptions()
{
    clearOptions();
    const QList<ProtocolSettingDef> defs = protocol->GetCustomSettingDefs();
    form->lblProtocolRemove->hide();
    for (const ProtocolSettingDef &def : defs) {
        // Each definition is recorded, including those that get no row because they are for
        // another kind of machine.
        definitions.insert(QString::fromLatin1(def.key), def);
        if (def.machineKind != ProtocolSettingDef::kAnyMachine
            && def.machineKind != ProtocolSettingDef::kLaserMachine)
            continue;
        if (QWidget *row = panel->addSetting(def, form->scrollCustomBase_3))
            form->settingLayout->addWidget(row);
    }
    // Applied once all rows are there, so the order of the definitions does not matter to a
    // dependency.
    panel->applyAllDependencies();
    SettingsCallback(QString());
    form->scrlOptions->adjustSize();
}

// The argument is ignored: whichever setting changed, everything that depends on the options is
// worked out again. That is why it can also be called directly after a rebuild.
void CustomGCodeConfig::SettingsCallback(QString)
{
    if (panel) {
        auto *chars = qobject_cast<QLineEdit *>(panel->widgetForKey(QStringLiteral("CommentChars")));
        auto *suppress =
            qobject_cast<QCheckBox *>(panel->widgetForKey(QStringLiteral("SuppressComments")));
        if (chars && suppress) {
            const QString text = chars->text();
            // The first character opens a comment and the second closes it: "()" gives both, ";"
            // gives an opening one and a null closing one, and further characters are ignored.
            const QChar opening = text.size() > 0 ? text.at(0) : QChar();
            const QChar closing = text.size() > 1 ? text.at(1) : QChar();
            blockSet.setCommentChars(opening, closing, suppress->isChecked());
        }
        QCheckBox *accessories[std::size(kAccessoryRows)] = {};
        bool allThere = true;
        for (size_t i = 0; i < std::size(kAccessoryRows); ++i) {
            accessories[i] = qobject_cast<QCheckBox *>(
                panel->widgetForKey(QLatin1String(kAccessoryRows[i].option)));
            allThere = allThere && accessories[i];
        }
        // If one of the check boxes has no row, the accessory editors are left as they are.
        if (allThere) {
            for (size_t i = 0; i < std::size(kAccessoryRows); ++i) {
                const bool on = accessories[i]->isChecked();
                for (const char *key : {kAccessoryRows[i].onKey, kAccessoryRows[i].offKey}) {
                    // A disabled editor keeps its text, and editedBlocks still collects it, so
                    // switching an accessory off loses nothing.
                    if (BlockEdit *editor = editors.value(QLatin1String(key)))
                        editor->setEnabled(on);
                }
            }
        }
    }
    // Every block is checked again, as the comment characters may just have changed.
    for (BlockEdit *editor : std::as_const(editors))
        CheckBlock(editor);
}

// The flavour number is kept as the entry's data; -1 means that no entry is selected.
int32_t CustomGCodeConfig::selectedFlavor() const
{
    const QVariant data = form->cmbFlavor->currentData();
    return data.isValid() ? data.toInt() : -1;
}

// Until one of the branches below commits to the new flavour, flavorIndex still holds the previous
// one, which Abort needs. The question is asked only if some editor holds text.
void CustomGCodeConfig::on_cmbFlavor_currentIndexChanged(int)
{
    const int32_t chosen = selectedFlavor();
    if (chosen < 0)
        return;
    QStringList changed;
    for (auto it = editors.constBegin(); it != editors.constEnd(); ++it) {
        if (!it.value()->toPlainText().isEmpty())
            changed.append(blockSet.blockTitle(it.key()));
    }
    // The rows are rebuilt from what the editors hold now, typed text included, over the new
    // flavour's defaults (an emptied editor stands for the default).
    auto rebuildFromEditors = [this, chosen] {
        // Collected before storedBlocks is cleared, because editedBlocks also reads the stored
        // blocks that have no row.
        const QMap<QString, QVariant> kept = editedBlocks();
        storedBlocks.clear();
        for (auto it = kept.constBegin(); it != kept.constEnd(); ++it)
            storedBlocks.insert(it.key(), it.value().toString());
        flavorIndex = chosen;
        BuildBlocks();
    };
    if (changed.isEmpty()) {
        rebuildFromEditors();
        return;
    }
    QString text = tr("The following blocks have changes.\nWhat would you like to do?\n\n");
    for (const QString &title : std::as_const(changed))
        text += title + QLatin1Char('\n');
    const int answer = MessageBoxes::installed().showWarningThreeChoice(
        tr("Overwrite GCode Blocks?"), text, tr("Overwrite"), tr("Keep"), tr("Abort"),
        kDefaultThirdButton);
    // Overwrite starts from the new flavour's defaults alone, so stored blocks without a row are
    // dropped as well.
    if (answer == kOverwriteAnswer) {
        flavorIndex = chosen;
        storedBlocks.clear();
        BuildBlocks();
    } else if (answer == kKeepAnswer) {
        rebuildFromEditors();
    } else {
        // Puts the list back on the previous flavour; unblocked, this would call the slot again
        // and repeat the question.
        const QSignalBlocker quiet(form->cmbFlavor);
        form->cmbFlavor->setCurrentIndex(flavorIndex - CustomGCodeDialect::kFirstFlavor);
    }
}

// An emptied editor is left out, and its stored text does not come back: if coolant_on was stored
// as "M8" and its editor is now empty, the key has a row, so the second loop skips it too.
QMap<QString, QVariant> CustomGCodeConfig::editedBlocks() const
{
    QMap<QString, QVariant> edited;
    for (auto it = editors.constBegin(); it != editors.constEnd(); ++it) {
        const QString text = it.value()->toPlainText();
        if (!text.isEmpty())
            edited.insert(it.key(), text);
    }
    // A stored block without a row (a key this vocabulary lacks) is not the operator's to lose.
    for (auto it = storedBlocks.constBegin(); it != storedBlocks.constEnd(); ++it) {
        if (!editors.contains(it.key()) && !it.value().isEmpty())
            edited.insert(it.key(), it.value());
    }
    return edited;
}

// An empty answer means that nothing is wrong with the blocks, or that the protocol has none.
QString CustomGCodeConfig::blocksProblem() const
{
    return customDriver ? customDriver->blocksProblem(editedBlocks()) : QString();
}

// Works on the protocol given to load, not on the argument. A refusal of the blocks is logged and
// shown, but does not stop the flavour and the options from being saved.
void CustomGCodeConfig::save(Protocol *)
{
    if (!panel)
        return;
    if (customDriver) {
        const int32_t chosen = selectedFlavor();
        // The blocks are compared with the defaults of the flavour they are saved for.
        const QString refused =
            customDriver->setGCodeBlocks(editedBlocks(), chosen < 0 ? flavorIndex : chosen);
        if (!refused.isEmpty()) {
            qDebug().noquote() << "Custom GCode: blocks not stored:" << refused;
            MessageBoxes::installed().showWarningMessage(tr("Custom GCode"), refused, false, true);
        }
        // No entry selected (a flavour none of the ten) leaves the stored flavour as it was.
        if (chosen >= 0)
            device->setString(kGCodeFlavor, CustomGCodeDialect::flavorName(chosen));
    }
    panel->saveSettings();
}

// Writes the page's present state into another device record. Blocks with a problem are left out
// without a message, so a caller that wants the reason asks blocksProblem; flavour and options are
// written regardless.
void CustomGCodeConfig::saveTo(DeviceDefinition *target) const
{
    if (!panel || !target)
        return;
    if (customDriver) {
        const int32_t chosen = selectedFlavor();
        const QMap<QString, QVariant> edited = editedBlocks();
        if (customDriver->blocksProblem(edited).isEmpty())
            target->setMap(kGCodeBlocks,
                           customDriver->blocksToStore(edited, chosen < 0 ? flavorIndex : chosen));
        if (chosen >= 0)
            target->setString(kGCodeFlavor, CustomGCodeDialect::flavorName(chosen));
    }
    panel->saveSettingsTo(target);
}
