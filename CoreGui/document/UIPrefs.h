#pragma once
// The job-optimisation and job-origin options one project carries (its "UIPrefs" section).
// A plain record held by value in its LaserDocument; the section reader and writer and the
// copy from the preferences record build on it. A new document copies the preferences'
// values in; these zeros only stand until it does.

#include <cstdint>

struct UIPrefs
{
    int32_t Optimize_ByLayer = 0;
    int32_t Optimize_ByGroup = 0;
    int32_t Optimize_ByPriority = 0;
    int32_t Optimize_WhichDirection = 0;
    bool Optimize_InnerToOuter = false;
    bool Optimize_ByDirection = false;
    bool Optimize_ReduceTravel = false;
    bool Optimize_HideBacklash = false;
    bool Optimize_ReduceDirChanges = false;
    bool Optimize_ChooseCorners = false;
    bool Optimize_AllowReverse = false;
    bool Optimize_RemoveOverlaps = false;
    bool Optimize_OptimalEntryPoint = false;
    float Optimize_OverlapDist = 0.0f;
    bool Optimize_CutSelected = false;
    bool Optimize_UseSelectedOrigin = false;
    int32_t CutOrigin = 0;
    int32_t AlignH = 0;
    int32_t AlignV = 0;

    // The job-selection choices are kept here and in the preferences; either one holding true
    // answers true.
    void setCutSelected(bool on);
    bool cutSelected() const;
    void setUseSelectedOrigin(bool on);
    bool useSelectedOrigin() const;
};
