#pragma once
// The rotary set-up of a galvo machine, the record the galvo drivers exchange whole; the
// drivers keep it in the device's settings. The rotary's on/off switch is not part of it:
// it travels through Protocol::GetRotaryEnabled and Protocol::SetRotaryEnabled.

#include <cstdint>

class QXmlStreamReader;
class QXmlStreamWriter;

struct GalvoRotaryConfig
{
    int32_t axis = 0; // 0 X, 1 Y
    float stepsPerUnit = 5000.0f;
    int32_t minSpeed = 500;
    int32_t maxSpeed = 3000;
    int32_t accelTimeMs = 100;
    int32_t returnSpeed = 3000;
    int32_t homeSpeed = 500;
    int32_t homeTimeout = 10;
    bool isRotary = true;
    bool reverseDirection = false;
    bool doReturn = true;
    bool doHome = false;
    float diameter = 50.0f;
    float objDiameter = 50.0f;
    bool isChuck = true;
    bool splitByShape = false;
    bool runWholeSlice = false;
    float splitSize = 5.0f;
    float splitOverlap = 0.1f;
    float maxShapeSize = 20.0f;
    float outputCenter = -1.0f; // -1: the centre of the work area

    // The project section "GalvoRotaryConfig": the switch `enabled` and this record. The
    // reader stands on the section's start tag and consumes its end tag; keys it does not
    // find keep their values. The writer writes the value elements only.
    bool readXml(QXmlStreamReader &reader, bool &enabled);
    bool writeXml(QXmlStreamWriter &writer, bool enabled) const;
    // Whether the switch and every field hold their defaults; floats compare exactly and a
    // NaN differs.
    bool isDefault(bool enabled) const;
};
