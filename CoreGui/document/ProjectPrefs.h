#pragma once
// The preference values that project sections consult: the job-optimisation choices new
// projects start from, the two switches that put selection and job-origin choices into
// project files, and the job origin, which follows the current device. They start at the
// preferences' defaults; the preferences subsystem writes the user's values here.

#include <cstdint>

struct UIPrefs;

namespace ProjectPrefs {

// The preferences' "Optimize_*" values in a UIPrefs record; its job-origin fields are
// ignored here (cutOrigin, alignH and alignV below hold those).
const UIPrefs &optimizePrefs();
void setOptimizePrefs(const UIPrefs &prefs);

bool saveSelectionPrefsToProject();
void setSaveSelectionPrefsToProject(bool on);
bool saveJobOriginPrefsToProject();
void setSaveJobOriginPrefsToProject(bool on);

// The stored value, replaced by (and cached from) the current device's int setting of the
// same key when it has one.
int32_t cutOrigin();
int32_t alignH();
int32_t alignV();
// Store the value and, when a device is current, write it as that device's int setting
// "CutOrigin", "AlignH" or "AlignV".
void setCutOrigin(int32_t value);
void setAlignH(int32_t value);
void setAlignV(int32_t value);

// Back to the preferences' defaults (used by tests and at start-up).
void resetToDefaults();

} // namespace ProjectPrefs
