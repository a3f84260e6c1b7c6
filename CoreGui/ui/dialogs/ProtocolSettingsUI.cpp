/*
 * Turns a driver's setting definitions into Qt controls and writes the controls' states back to a
 * device definition. addSetting() builds one setting at a time and records its control by key, and
 * the key by control; the signal handlers, the dependencies and saving all work through these
 * maps. A parent therefore has to be added before its children. Changes made by the user reach
 * updateSetting(), which announces the key and switches dependent controls, but the device is
 * written only by the save methods.
 */
#include "ui/dialogs/ProtocolSettingsUI.h"

#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "ui/theme/ThemeStyles.h"
#include "ui/widgets/QNumEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <functional>

namespace ProtocolSettings {

namespace {

// On a radio button this property holds the index of its option; on the widget around the buttons
// it holds the index of the chosen one.
constexpr char kRadioIndex[] = "radIdx";
// Room above a group's box for its title.
constexpr int kGroupTopMargin = 25;

using Kind = ProtocolSettingKind;
using Type = ProtocolSettingType;

QSpacerItem *expandingSpacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The container's layout, made as a vertical one when the container has none yet (a group box
// made here always has one).
QLayout *layoutOf(QWidget *container)
{
    if (!container->layout())
        new QVBoxLayout(container);
    return container->layout();
}

// Labels and values are paired by index, so lists of unequal length cannot be used. The four types
// are those that matchingOption() can compare and storeOption() can write.
bool optionsUsable(const ProtocolSettingDef &def)
{
    if (def.optionLabels.size() != def.optionValues.size())
        return false;
    const int t = def.valueType;
    return t == int(Type::Bool) || t == int(Type::Float) || t == int(Type::Int)
           || t == int(Type::String);
}

} // namespace

// The object has no Qt parent, so its creator has to delete it. Without a protocol the definition
// list stays empty. The device is read while controls are built and must be set by then.
ProtocolSettingsUI::ProtocolSettingsUI(Protocol *protocol_, DeviceDefinition *device_)
    : QObject(nullptr), protocol(protocol_), device(device_)
{
    if (protocol)
        defs = protocol->GetCustomSettingDefs();
}

// A null argument keeps the earlier styles. Groups take their style sheet while being built, so
// this has to be called before they are added.
void ProtocolSettingsUI::setThemeStyles(ThemeStyles *s)
{
    if (s)
        styles = s;
}

// Returns the row, which is parented to `host` but not placed in a layout of it, or null when the
// parent is unknown or no control could be built. With a parent named, the control goes into the
// parent's control instead, and the returned row holds at most the spacer.
QWidget *ProtocolSettingsUI::addSetting(const ProtocolSettingDef &def, QWidget *host)
{
    // The definition stays registered even if no control follows; updateSetting() then finds no
    // check box and stops.
    defsByKey.insert(def.key, def);

    auto *row = new QWidget(host);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    if (def.kind != int(Kind::Group))
        rowLayout->addItem(expandingSpacer());

    QWidget *container = row;
    if (!def.parent.isEmpty()) {
        container = controlByKey.value(def.parent, nullptr);
        if (!container) {
            delete row;
            return nullptr;
        }
    }

    QWidget *control = nullptr;
    switch (Kind(def.kind)) {
    case Kind::Check: control = buildCheck(def, container); break;
    case Kind::Combo: control = buildCombo(def, container); break;
    case Kind::String: control = buildString(def, container); break;
    case Kind::Radio: control = buildRadio(def, container); break;
    case Kind::Spin: control = buildSpin(def, container); break;
    case Kind::Group: control = buildGroup(def, container); break;
    }
    // An unknown kind also ends here. Deleting the row is enough, because the builders that can
    // refuse do so before they create a widget.
    if (!control) {
        delete row;
        return nullptr;
    }
    controlByKey.insert(def.key, control);
    keyByControl.insert(control, def.key);
    return row;
}

QWidget *ProtocolSettingsUI::buildCheck(const ProtocolSettingDef &def, QWidget *container)
{
    bool stored = false;
    device->getBool(QString::fromLatin1(def.key), stored);
    auto *box = new QCheckBox(def.title, container);
    box->setLayoutDirection(Qt::RightToLeft);
    box->setToolTip(def.help);
    box->setChecked(stored);
    layoutOf(container)->addWidget(box);
    // clicked is emitted for the user's clicks but not for setChecked(), so setting the box from
    // code announces nothing.
    connect(box, &QCheckBox::clicked, this, &ProtocolSettingsUI::onProtocolCheckClicked);
    return box;
}

QWidget *ProtocolSettingsUI::buildCombo(const ProtocolSettingDef &def, QWidget *container)
{
    if (!optionsUsable(def))
        return nullptr;
    // A stored value that equals none of the options gives no control, rather than a combo showing
    // something else. Saving then skips the setting.
    const int match = matchingOption(def);
    if (match < 0)
        return nullptr;
    auto *label = new QLabel(def.title, container);
    auto *combo = new QComboBox(container);
    combo->setToolTip(def.help);
    for (qsizetype i = 0; i < def.optionLabels.size(); ++i)
        combo->addItem(def.optionLabels[i], def.optionValues[i]);
    combo->setCurrentIndex(match);
    layoutOf(container)->addWidget(label);
    layoutOf(container)->addWidget(combo);
    // Connected last because addItem() and setCurrentIndex() also emit currentIndexChanged, which
    // would announce a change that nobody made.
    connect(combo, &QComboBox::currentIndexChanged, this,
            &ProtocolSettingsUI::onProtocolComboChanged);
    return combo;
}

QWidget *ProtocolSettingsUI::buildString(const ProtocolSettingDef &def, QWidget *container)
{
    QString stored;
    device->getString(QString::fromLatin1(def.key), stored);
    auto *label = new QLabel(def.title, container);
    auto *edit = new QLineEdit(container);
    // A stored text longer than this is cut when shown, and saving writes the cut text.
    edit->setMaxLength(def.maxLength);
    edit->setToolTip(def.help);
    edit->setText(stored);
    layoutOf(container)->addWidget(label);
    layoutOf(container)->addWidget(edit);
    // textEdited is not emitted by setText(), which lets the handler write back filtered text
    // without calling itself.
    connect(edit, &QLineEdit::textEdited, this, &ProtocolSettingsUI::onProtocolStringChanged);
    return edit;
}

QWidget *ProtocolSettingsUI::buildRadio(const ProtocolSettingDef &def, QWidget *container)
{
    if (!optionsUsable(def))
        return nullptr;
    const int match = matchingOption(def);
    if (match < 0)
        return nullptr;
    // The buttons get a widget of their own because radio buttons exclude each other among all
    // siblings of one parent; two radio settings in the same group would otherwise clear each
    // other. This widget is also the registered control.
    auto *radios = new QWidget(container);
    auto *v = new QVBoxLayout(radios);
    v->setContentsMargins(0, 0, 0, 0);
    v->addItem(expandingSpacer());
    if (!def.title.isEmpty()) {
        auto *label = new QLabel(def.title, radios);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setLayoutDirection(Qt::LeftToRight);
        v->addWidget(label);
    }
    for (qsizetype i = 0; i < def.optionLabels.size(); ++i) {
        auto *button = new QRadioButton(def.optionLabels[i], radios);
        button->setLayoutDirection(Qt::RightToLeft);
        button->setToolTip(def.help);
        button->setChecked(i == match);
        button->setProperty(kRadioIndex, int(i));
        v->addWidget(button);
        connect(button, &QRadioButton::clicked, this, &ProtocolSettingsUI::onProtocolRadioClicked);
    }
    // Records the loaded choice, so that saving without a click writes the same option again.
    radios->setProperty(kRadioIndex, match);
    layoutOf(container)->addWidget(radios);
    return radios;
}

QWidget *ProtocolSettingsUI::buildSpin(const ProtocolSettingDef &def, QWidget *container)
{
    float value = def.minimum;
    device->getFloat(QString::fromLatin1(def.key), value);
    auto *holder = new QWidget(container);
    auto *h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    holder->setLayoutDirection(Qt::LeftToRight);
    auto *label = new QLabel(def.title, holder);
    auto *entry = new QNumEntry(holder);
    entry->setToolTip(def.help);
    entry->setRange(def.minimum, def.maximum, def.step, def.decimals, def.unit);
    // The number goes in as Metric and saveSettingsTo() reads it back as Metric, so the stored
    // value keeps its unit whichever one def.unit shows.
    entry->setValueInUnits(value, QNumEntry::Metric);
    entry->setUnitMode(def.unit);
    if (def.unit == QNumEntry::Metric)
        entry->setSuffix(QStringLiteral("mm"));
    else if (def.unit == QNumEntry::Imperial)
        entry->setSuffix(QStringLiteral("in"));
    h->addWidget(label);
    h->addWidget(entry);
    layoutOf(container)->addWidget(holder);
    connect(entry, &QNumEntry::textChanged, this, &ProtocolSettingsUI::onProtocolSpinTextChanged);
    // The entry rather than its holder is the control, since sender() in the handler is the entry.
    // Disabling the setting therefore leaves its label as it is.
    return entry;
}

QWidget *ProtocolSettingsUI::buildGroup(const ProtocolSettingDef &def, QWidget *container)
{
    QLayout *outer = layoutOf(container);
    // The room is made in the surrounding layout, so when groups are nested it applies to the
    // whole content of the outer one.
    outer->setContentsMargins(0, kGroupTopMargin, 0, 0);
    auto *box = new QGroupBox(def.title + QLatin1Char(' '), container);
    new QVBoxLayout(box);
    box->setLayoutDirection(Qt::RightToLeft);
    if (styles)
        box->setStyleSheet(styles->styleSheet(QStringLiteral("SettingsGrpBox")));
    outer->addWidget(box);
    return box;
}

// Gives the index of the first option equal to the stored value, or -1 if none is: a stored Int 2
// with the options 1, 2, 4 gives 1.
int ProtocolSettingsUI::matchingOption(const ProtocolSettingDef &def) const
{
    // Each option is compared in the stored type, so that an option written as 1 matches a
    // stored 1.0 and a float option is not judged by its double widening.
    const QString key = QString::fromLatin1(def.key);
    std::function<bool(const QVariant &)> equal;
    bool b = false;
    float f = 0.0f;
    int32_t i = 0;
    QString s;
    switch (Type(def.valueType)) {
    case Type::Bool:
        device->getBool(key, b);
        // The lambda copies the value, so it has to be made after the device has been read.
        equal = [b](const QVariant &v) { return v.canConvert<bool>() && v.toBool() == b; };
        break;
    case Type::Float:
        device->getFloat(key, f);
        // An option held as the double 0.1 equals a stored float 0.1 once narrowed; compared as
        // doubles the two would differ.
        equal = [f](const QVariant &v) { return v.canConvert<float>() && v.toFloat() == f; };
        break;
    case Type::Int:
        device->getInt(key, i);
        equal = [i](const QVariant &v) { return v.canConvert<int>() && v.toInt() == i; };
        break;
    case Type::String:
        device->getString(key, s);
        equal = [s](const QVariant &v) { return v.canConvert<QString>() && v.toString() == s; };
        break;
    default: return -1;
    }
    for (qsizetype n = 0; n < def.optionValues.size(); ++n)
        if (equal(def.optionValues[n]))
            return int(n);
    return -1;
}

// Has to follow the last addSetting(), because only registered controls can be switched. The boxes
// are applied in definition order, so for a control that names several of them the last one
// decides. Nothing is announced.
void ProtocolSettingsUI::applyAllDependencies()
{
    for (const ProtocolSettingDef &d : defs)
        updateSetting(d.key, false);
}

QWidget *ProtocolSettingsUI::widgetForKey(const QByteArray &key) const
{
    return controlByKey.value(key, nullptr);
}

// The announcement comes first and goes out for every kind of setting; only check boxes go on to
// switch other controls.
void ProtocolSettingsUI::updateSetting(const QByteArray &key, bool notify)
{
    if (notify)
        emit SettingChanged(QString::fromLatin1(key));
    const auto def = defsByKey.constFind(key);
    if (def == defsByKey.constEnd() || def->kind != int(Kind::Check))
        return;
    auto *box = qobject_cast<QCheckBox *>(controlByKey.value(key, nullptr));
    if (!box)
        return;
    const bool on = box->isChecked();
    const QString keyText = QString::fromLatin1(key);
    for (const ProtocolSettingDef &d : defs) {
        QWidget *control = controlByKey.value(d.key, nullptr);
        if (!control)
            continue;
        // With box A unchecked, a control enabled by A is disabled, one enabled only by another
        // box keeps its state, and one that names no box is enabled.
        if (d.enabledBy.isEmpty())
            control->setEnabled(true);
        else if (d.enabledBy.contains(keyText, Qt::CaseSensitive))
            control->setEnabled(on);
    }
}

// Works only while a slot runs in answer to a signal; otherwise sender() is null and the key
// empty. A radio button is not registered itself, so its parent widget is looked up instead.
QByteArray ProtocolSettingsUI::senderKey() const
{
    const auto *w = qobject_cast<const QWidget *>(sender());
    if (!w)
        return {};
    auto it = keyByControl.constFind(w);
    if (it == keyByControl.constEnd() && qobject_cast<const QRadioButton *>(w))
        it = keyByControl.constFind(w->parentWidget());
    return it == keyByControl.constEnd() ? QByteArray() : *it;
}

void ProtocolSettingsUI::onProtocolCheckClicked(bool)
{
    const QByteArray key = senderKey();
    if (!key.isEmpty())
        updateSetting(key, true);
}

void ProtocolSettingsUI::onProtocolSpinTextChanged(QString)
{
    // sender() still gives the number entry during this direct call, so the key is found as usual.
    onProtocolCheckClicked(false);
}

void ProtocolSettingsUI::onProtocolComboChanged(int)
{
    const QByteArray key = senderKey();
    if (!key.isEmpty())
        updateSetting(key, true);
}

void ProtocolSettingsUI::onProtocolStringChanged(QString)
{
    const QByteArray key = senderKey();
    if (key.isEmpty())
        return;
    const auto def = defsByKey.constFind(key);
    if (def == defsByKey.constEnd())
        return;
    if (!def->allowedChars.isEmpty()) {
        auto *edit = qobject_cast<QLineEdit *>(controlByKey.value(key, nullptr));
        if (edit) {
            // With the digits as allowedChars, "12a3" becomes "123". Filtering comes before the
            // announcement, so a listener reads the text that will be saved.
            QString kept;
            for (const QChar c : edit->text())
                if (def->allowedChars.contains(c, Qt::CaseSensitive))
                    kept.append(c);
            // Written only when something was removed, because setText() moves the cursor to the
            // end.
            if (kept != edit->text())
                edit->setText(kept);
        }
    }
    updateSetting(key, true);
}

void ProtocolSettingsUI::onProtocolRadioClicked()
{
    auto *button = qobject_cast<QRadioButton *>(sender());
    if (!button || !button->parentWidget())
        return;
    const QByteArray key = senderKey();
    if (key.isEmpty())
        return;
    // The new index is put on the shared widget before the change is announced; a listener that
    // saves at once would otherwise write the previous option.
    button->parentWidget()->setProperty(kRadioIndex, button->property(kRadioIndex));
    updateSetting(key, true);
}

// Converts to the declared type just as matchingOption() does when comparing.
void ProtocolSettingsUI::storeOption(DeviceDefinition *target, const ProtocolSettingDef &def,
                                     const QVariant &value)
{
    const QString key = QString::fromLatin1(def.key);
    switch (Type(def.valueType)) {
    case Type::Bool: target->setBool(key, value.toBool()); break;
    case Type::Float: target->setFloat(key, value.toFloat()); break;
    case Type::Int: target->setInt(key, value.toInt()); break;
    case Type::String: target->setString(key, value.toString()); break;
    default: break;
    }
}

void ProtocolSettingsUI::saveSettings()
{
    saveSettingsTo(device);
}

// Writes every setting that has a control, disabled ones included. Settings without one are
// skipped and keep what the target holds. The target may be another definition than the one the
// controls were loaded from, which then stays unchanged.
void ProtocolSettingsUI::saveSettingsTo(DeviceDefinition *target)
{
    if (!protocol || !target)
        return;
    // Asks the protocol again instead of using `defs`; the controls are matched to the fresh list
    // by key.
    const QList<ProtocolSettingDef> current = protocol->GetCustomSettingDefs();
    for (const ProtocolSettingDef *d = current.cbegin(); d != current.cend(); ++d) {
        QWidget *control = controlByKey.value(d->key, nullptr);
        if (!control)
            continue;
        const QString key = QString::fromLatin1(d->key);
        switch (Kind(d->kind)) {
        case Kind::Check:
            if (auto *box = qobject_cast<QCheckBox *>(control))
                target->setBool(key, box->isChecked());
            break;
        case Kind::Combo:
            if (auto *combo = qobject_cast<QComboBox *>(control))
                storeOption(target, *d, combo->currentData(Qt::UserRole));
            break;
        case Kind::String:
            if (auto *edit = qobject_cast<QLineEdit *>(control))
                target->setString(key, edit->text());
            break;
        case Kind::Radio: {
            bool ok = false;
            const int index = control->property(kRadioIndex).toInt(&ok);
            // The index dates from when the buttons were built, so it is checked against the fresh
            // list: index 2 with only two options left writes nothing.
            if (ok && index >= 0 && index < d->optionValues.size())
                storeOption(target, *d, d->optionValues[index]);
            break;
        }
        case Kind::Spin:
            if (auto *entry = qobject_cast<QNumEntry *>(control))
                target->setFloat(key, float(entry->valueInUnits(QNumEntry::Metric)));
            break;
        // A group holds no value; it is registered only so that its children can find it.
        case Kind::Group: break;
        }
    }
}

} // namespace ProtocolSettings
