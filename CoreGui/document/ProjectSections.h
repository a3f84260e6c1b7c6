#pragma once
// The option sections of a project file: the document's job options (UIPrefs) and feeder
// options (AutoFeedPrefs), and the three machine sections, whose values come from and go to
// the current device driver and device rather than the document. Section readers stand on
// the section's start tag and consume its end tag; writers write only the value elements,
// the caller the section's own tags.

#include <cstdint>

class LaserDocument;
class QXmlStreamReader;
class QXmlStreamWriter;
struct AutoFeedPrefs;
struct GalvoRotaryConfig;
struct UIPrefs;

// --- UIPrefs: construction, copy and comparison take the preferences into account. ---

// A record as a new project starts: the preferences' optimisation values and the current
// job origin (in which the current device's own value wins).
UIPrefs uiPrefsFromPreferences();
// A copy of `source` in which "Optimize_CutSelected" and "Optimize_UseSelectedOrigin" are
// also on when the preferences have them on.
UIPrefs copyUIPrefs(const UIPrefs &source);
// `self` == `other`, where other's two selection flags count as on when the preferences'
// are; the optimisation dialog compares its edited record with a copy this way.
bool uiPrefsEqual(const UIPrefs &self, const UIPrefs &other);
// Set the job-origin field and pass the value on to the preferences and the current device.
void setUIPrefsCutOrigin(UIPrefs &prefs, int32_t value);
void setUIPrefsAlignH(UIPrefs &prefs, int32_t value);
void setUIPrefsAlignV(UIPrefs &prefs, int32_t value);

// A read job origin also becomes the program's current job origin.
bool readUIPrefs(QXmlStreamReader &reader, UIPrefs &prefs);
bool writeUIPrefs(QXmlStreamWriter &writer, const UIPrefs &prefs);

// --- AutoFeedPrefs. ---
bool readAutoFeedPrefs(QXmlStreamReader &reader, AutoFeedPrefs &prefs);
bool writeAutoFeedPrefs(QXmlStreamWriter &writer, const AutoFeedPrefs &prefs);
// Whether the record differs from a fresh one, and so is written at all.
bool autoFeedPrefsNeedSaving(const AutoFeedPrefs &prefs);

// --- Machine sections: records that exist only during one save or one load. ---

struct CylinderCorrection
{
    bool Enabled = false;
    int32_t Axis = 0;
    float Diameter = 50.0f;
    float Focus = 100.0f;
    bool Convex = true;

    bool readXml(QXmlStreamReader &reader);
    bool writeXml(QXmlStreamWriter &writer) const;
    bool isDefault() const { return *this == CylinderCorrection(); }
    bool operator==(const CylinderCorrection &) const = default;
};

struct GantryRotaryConfig
{
    bool Enabled = false;
    int32_t Axis = 1;
    float Diameter = 50.0f;
    float StepsPerRotation = 360.0f;
    bool MirrorOutput = false;
    bool IsChuck = true;
    float ObjectDiameter = 50.0f;

    bool readXml(QXmlStreamReader &reader);
    bool writeXml(QXmlStreamWriter &writer) const;
    bool isDefault() const { return *this == GantryRotaryConfig(); }
    bool operator==(const GantryRotaryConfig &) const = default;
};

// The current device's "SaveRotaryConfig": true only when it holds the JSON boolean true.
bool saveRotaryConfigSetting();

// Writes "CylinderCorrection" and the rotary section of the driver's family when a driver is
// current and their values differ from the defaults; the rotary one only when
// "SaveRotaryConfig" is on.
void writeMachineSections(QXmlStreamWriter &writer);

// Hand a section read from a project to the current driver and device. Each does nothing
// when the driver, the device or the feature is missing or the section is of the other
// machine family; `saveRotaryConfig` is the setting as the reader found it when it began.
void applyCylinderCorrection(const CylinderCorrection &record);
void applyGantryRotaryConfig(const GantryRotaryConfig &record, LaserDocument &document,
                             bool saveRotaryConfig);
void applyGalvoRotaryConfig(const GalvoRotaryConfig &record, bool enabled,
                            LaserDocument &document, bool saveRotaryConfig);
