#pragma once
// Builds form rows from a driver's own setting definitions, shows each setting's stored value,
// keeps controls that depend on a check box enabled with it, and writes the values back into
// the device on request. A plain object: the rows it makes belong to the host widget's tree,
// the device and the driver to their owners. GUI thread only.

#include "laser/ProtocolSettingDef.h"

#include <QHash>
#include <QList>
#include <QObject>

// A definition's widget and value type as scoped names, for switches over them.
enum class ProtocolSettingKind : int32_t {
    Check = ProtocolSettingDef::kCheckBox,
    Combo = ProtocolSettingDef::kComboBox,
    String = ProtocolSettingDef::kTextEntry,
    Radio = ProtocolSettingDef::kRadioButtons,
    Spin = ProtocolSettingDef::kNumberEntry,
    Group = ProtocolSettingDef::kGroupBox,
};
enum class ProtocolSettingType : int32_t {
    Bool = ProtocolSettingDef::kBoolValue,
    Float = ProtocolSettingDef::kFloatValue,
    Int = ProtocolSettingDef::kIntValue,
    String = ProtocolSettingDef::kStringValue,
};

class DeviceDefinition;
class Protocol;
class ThemeStyles;
class QWidget;

namespace ProtocolSettings {

class ProtocolSettingsUI : public QObject
{
    Q_OBJECT
public:
    ProtocolSettingsUI(Protocol *protocol, DeviceDefinition *device);

    // A null source keeps the previous one.
    void setThemeStyles(ThemeStyles *styles);
    // Records the definition and builds its row as a child of `host`; the row is for the host
    // to append to its own vertical layout. Null when the setting gets no control.
    QWidget *addSetting(const ProtocolSettingDef &def, QWidget *host);
    // The first enabled state of every dependent control; once, after the last addSetting.
    void applyAllDependencies();
    QWidget *widgetForKey(const QByteArray &key) const;
    QWidget *widgetForKey(const QString &key) const { return widgetForKey(key.toLatin1()); }
    // Every control's value into the device; a setting without a control keeps its stored value.
    void saveSettings();
    // Like saveSettings, into another device record (the dialog compares what it would write).
    void saveSettingsTo(DeviceDefinition *target);

signals:
    // The user changed the setting; emitted before its dependants are updated.
    void SettingChanged(QString key);

private slots:
    void onProtocolCheckClicked(bool checked);
    void onProtocolComboChanged(int index);
    void onProtocolStringChanged(QString text);
    void onProtocolRadioClicked();
    void onProtocolSpinTextChanged(QString text);

private:
    QWidget *buildCheck(const ProtocolSettingDef &def, QWidget *container);
    QWidget *buildCombo(const ProtocolSettingDef &def, QWidget *container);
    QWidget *buildString(const ProtocolSettingDef &def, QWidget *container);
    QWidget *buildRadio(const ProtocolSettingDef &def, QWidget *container);
    QWidget *buildSpin(const ProtocolSettingDef &def, QWidget *container);
    QWidget *buildGroup(const ProtocolSettingDef &def, QWidget *container);
    // The index of the option whose value equals the stored one, -1 when none does.
    int matchingOption(const ProtocolSettingDef &def) const;
    void updateSetting(const QByteArray &key, bool notify);
    QByteArray senderKey() const;
    static void storeOption(DeviceDefinition *target, const ProtocolSettingDef &def,
                            const QVariant &value);

    Protocol *protocol = nullptr;
    DeviceDefinition *device = nullptr;
    ThemeStyles *styles = nullptr;
    QList<ProtocolSettingDef> defs;
    QHash<QByteArray, ProtocolSettingDef> defsByKey;
    QHash<QByteArray, QWidget *> controlByKey;
    QHash<const QWidget *, QByteArray> keyByControl;
};

} // namespace ProtocolSettings
