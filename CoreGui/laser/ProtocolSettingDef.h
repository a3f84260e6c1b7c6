#pragma once
// One option a driver offers for its own settings panel: which control shows it, which device
// setting holds it and how its value is stored. Drivers keep their definitions in a static
// table and hand out pointers to them (Protocol::GetCustomSettingDefs); the panel copies them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// How a Combo or Radio option's value is stored in the device settings.
enum class ProtocolSettingType : int { Bool = 0, Float = 1, Int = 2, String = 3 };

// The control a definition is shown with.
enum class ProtocolSettingKind : int { Check = 0, Combo = 1, String = 2, Radio = 3, Spin = 4, Group = 5 };

struct ProtocolSettingDef
{
    // The kinds of machine a definition applies to.
    static constexpr int kAnyMachine = 255;
    static constexpr int kLaserMachine = 1;
    static constexpr int kSpindleMachine = 2;

    int machineKind = kAnyMachine;
    QByteArray key;
    int valueType = int(ProtocolSettingType::Bool);
    QStringList enabledBy;
    QString title;
    QString toolTip;
    int kind = int(ProtocolSettingKind::Check);
    QStringList optionLabels;
    QList<QVariant> optionValues;
    QString allowedChars; // empty: every character
    int maxLength = 1024;
    QByteArray parentKey;
    float minimum = 0.0f; // also the value of a Spin setting that is not stored
    float maximum = 100.0f;
    float step = 1.0f;
    int decimals = 2;
    int unitMode = 0; // 0 mm, 1 inch, 2 unitless
};
