#pragma once
// The preferences a test pattern's job runs without: optimizing the cut order, the laser
// position marker and the simpler interface. Switched off while one of these lives and put
// back as they were when it goes, after anything the run itself put back.

#include "core/AppGlobals.h"
#include "ui/prefs/AppPrefs.h"

class PatternRunPreferences
{
public:
    PatternRunPreferences() : prefs(appGlobals.prefs)
    {
        if (!prefs)
            return;
        optimize = prefs->Optimize_OptimizeCuts;
        showPosition = prefs->ShowLaserPosition;
        simple = prefs->SimpleMode;
        prefs->Optimize_OptimizeCuts = prefs->ShowLaserPosition = prefs->SimpleMode = false;
    }
    ~PatternRunPreferences()
    {
        if (!prefs)
            return;
        prefs->Optimize_OptimizeCuts = optimize;
        prefs->ShowLaserPosition = showPosition;
        prefs->SimpleMode = simple;
    }
    PatternRunPreferences(const PatternRunPreferences &) = delete;
    PatternRunPreferences &operator=(const PatternRunPreferences &) = delete;

private:
    AppPrefs *prefs;
    bool optimize = false;
    bool showPosition = false;
    bool simple = false;
};
