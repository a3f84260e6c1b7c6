#pragma once
// The plan that turns a path's tab positions into cut, gap and pulse stretches, shared by the
// PathShape tab-gap operations (splitAtTabs, withTabGaps, perforated, ...).

#include <QList>

#include <cstdint>

// One stretch of the split plan, measured along the path.
struct TabPlanItem
{
    enum Kind : int32_t {
        Cut = 0,
        Gap = 1,   // left uncut
        Pulse = 2, // a short low-power cut inside a gap
    };

    int32_t kind = Cut;
    float length = 0.0f;

    bool operator==(const TabPlanItem &) const = default;
};

// Tab cut power and pulse width as the plan uses them.
struct TabPulseSettings
{
    float power = 0.0f; // fraction of full power
    float width = 0.0f;
    bool on = false;
};

// Power values of 1 and above are percentages, smaller ones fractions; a pulse width that is
// not shorter than the tab is halved.
TabPulseSettings normalizedTabPulse(float tabSize, float tabCutPower, float pulseWidth);

// The plan for the cut lengths of PathShape::tabCutLengths (at least two entries). Every
// item is longer than 0 and the items never step back along the path, so overlapping gaps
// merge and a pulse train ends exactly where its gap ends.
QList<TabPlanItem> tabSplitPlan(QList<float> lengths, bool closed, float tabSize,
                                const TabPulseSettings &pulse);
