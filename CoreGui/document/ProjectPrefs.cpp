#include "document/ProjectPrefs.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/UIPrefs.h"

#include <QString>

namespace {

constexpr int32_t kDefaultCutOrigin = 2; // absolute coordinates
constexpr int32_t kDefaultAlignH = 2;    // right
constexpr int32_t kDefaultAlignV = 0;    // top

UIPrefs defaultOptimizePrefs()
{
    UIPrefs p;
    p.Optimize_ByLayer = 0;
    p.Optimize_ByGroup = -1;
    p.Optimize_ByPriority = 1;
    p.Optimize_WhichDirection = 0;
    p.Optimize_InnerToOuter = true;
    p.Optimize_ByDirection = false;
    p.Optimize_ReduceTravel = true;
    p.Optimize_HideBacklash = false;
    p.Optimize_ReduceDirChanges = false;
    p.Optimize_ChooseCorners = false;
    p.Optimize_AllowReverse = true;
    p.Optimize_RemoveOverlaps = false;
    p.Optimize_OptimalEntryPoint = false;
    p.Optimize_OverlapDist = 0.025f;
    p.Optimize_CutSelected = false;
    p.Optimize_UseSelectedOrigin = false;
    p.CutOrigin = kDefaultCutOrigin;
    p.AlignH = kDefaultAlignH;
    p.AlignV = kDefaultAlignV;
    return p;
}

struct State
{
    UIPrefs optimize = defaultOptimizePrefs();
    bool saveSelection = false;
    bool saveJobOrigin = false;
    int32_t cutOrigin = kDefaultCutOrigin;
    int32_t alignH = kDefaultAlignH;
    int32_t alignV = kDefaultAlignV;
};

State &state()
{
    static State s;
    return s;
}

int32_t deviceValue(const char *key, int32_t &cached)
{
    if (appGlobals.device)
        appGlobals.device->getInt(QLatin1String(key), cached);
    return cached;
}

void storeValue(const char *key, int32_t &stored, int32_t value)
{
    stored = value;
    if (appGlobals.device)
        appGlobals.device->setInt(QLatin1String(key), value);
}

} // namespace

namespace ProjectPrefs {

const UIPrefs &optimizePrefs()
{
    return state().optimize;
}

void setOptimizePrefs(const UIPrefs &prefs)
{
    state().optimize = prefs;
}

bool saveSelectionPrefsToProject()
{
    return state().saveSelection;
}

void setSaveSelectionPrefsToProject(bool on)
{
    state().saveSelection = on;
}

bool saveJobOriginPrefsToProject()
{
    return state().saveJobOrigin;
}

void setSaveJobOriginPrefsToProject(bool on)
{
    state().saveJobOrigin = on;
}

int32_t cutOrigin()
{
    return deviceValue("CutOrigin", state().cutOrigin);
}

int32_t alignH()
{
    return deviceValue("AlignH", state().alignH);
}

int32_t alignV()
{
    return deviceValue("AlignV", state().alignV);
}

void setCutOrigin(int32_t value)
{
    storeValue("CutOrigin", state().cutOrigin, value);
}

void setAlignH(int32_t value)
{
    storeValue("AlignH", state().alignH, value);
}

void setAlignV(int32_t value)
{
    storeValue("AlignV", state().alignV, value);
}

void resetToDefaults()
{
    state() = State();
}

} // namespace ProjectPrefs
