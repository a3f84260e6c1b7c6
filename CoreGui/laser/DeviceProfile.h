#pragma once
// The flat values the new-device wizard edits, with the complete device definition they came
// from as JSON. A plain value owned by the wizard or the devices dialog for one edit.

#include <QJsonObject>
#include <QString>

#include <cstdint>

struct DeviceProfile
{
    // Sets `vendor` and `model` from `key`: the parts before and after its first "/". An
    // empty key gives an empty vendor; a key without a second part leaves `model` as it was.
    void splitPath();

    QString key; // "vendor/model" for a catalogue model, otherwise the device-type name
    QString vendor;
    QString model;
    QString guid;
    QString deviceType; // the definition's "Name"
    QString displayName;
    int32_t connectionKind = 0;
    QString address; // the definition's "Info"
    float width = 0.0f;  // mm
    float height = 0.0f; // mm
    bool originRight = false;
    bool originRear = false;
    bool homeOnStartup = false;
    QJsonObject settings;
    QJsonObject deviceJson; // empty unless the profile comes from an existing definition
};
