#pragma once
// One extra device setting a driver describes for the protocol settings panel: the key it is
// stored under, the widget that edits it and that widget's limits. A plain value; the driver
// builds the list on request and the panel keeps its own copy.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

struct ProtocolSettingDef
{
    // Machines the setting applies to.
    static constexpr int32_t kAnyMachine = 255;
    static constexpr int32_t kLaserMachine = 1;
    static constexpr int32_t kSpindleMachine = 2;

    // Value types of combo and radio settings.
    static constexpr int32_t kBoolValue = 0;
    static constexpr int32_t kFloatValue = 1;
    static constexpr int32_t kIntValue = 2;
    static constexpr int32_t kStringValue = 3;

    // Widgets.
    static constexpr int32_t kCheckBox = 0;
    static constexpr int32_t kComboBox = 1;
    static constexpr int32_t kTextEntry = 2;
    static constexpr int32_t kRadioButtons = 3;
    static constexpr int32_t kNumberEntry = 4;
    static constexpr int32_t kGroupBox = 5;

    // Number entry suffixes.
    static constexpr int32_t kUnitMm = 0;
    static constexpr int32_t kUnitInch = 1;
    static constexpr int32_t kUnitNone = 2;

    int32_t machineKind = kAnyMachine;
    QByteArray key; // Latin-1
    int32_t valueType = kBoolValue;
    // Check-box keys: switching one enables this widget exactly when that box is checked.
    QStringList enabledBy;
    QString title; // translated
    QString help;  // translated
    int32_t kind = kCheckBox;
    QStringList optionLabels;
    QList<QVariant> optionValues;
    int32_t defaultIndex = 0;
    // Characters a text entry accepts; empty accepts any.
    QString allowedChars;
    int32_t maxLength = 1024;
    QByteArray parent; // Latin-1 key of the group box; empty: top level
    float minimum = 0.0f;
    float maximum = 100.0f;
    float step = 1.0f;
    int32_t decimals = 2;
    int32_t unit = kUnitMm;

    bool operator==(const ProtocolSettingDef &) const = default;
};
