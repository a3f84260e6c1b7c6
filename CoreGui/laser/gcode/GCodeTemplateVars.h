#pragma once
// The values of the custom G-code template variables while moves are emitted: one entry per
// variable, each an absolute and a relative value with their set marks. Owned by the custom
// G-code driver.

#include <QStringView>

#include <array>
#include <cstdint>

class GCodeTemplateVars
{
public:
    struct Entry
    {
        float absolute = 0.0f;
        bool absoluteSet = false;
        float relative = 0.0f;
        bool relativeSet = false;
    };

    static constexpr int32_t kX = 0;
    static constexpr int32_t kY = 1;
    static constexpr int32_t kZ = 2;
    static constexpr int32_t kRotary = 3;
    static constexpr int32_t kXProbe = 4;
    static constexpr int32_t kYProbe = 5;
    static constexpr int32_t kZProbe = 6;
    static constexpr int32_t kSpeed = 7;
    static constexpr int32_t kPower = 8;
    static constexpr int32_t kDwell = 9;
    static constexpr int32_t kTool = 10;
    static constexpr int32_t kFrequency = 13;
    static constexpr int32_t kQPulse = 14;
    static constexpr int32_t kEntryCount = 15;

    // The entry of a template variable name ("x", "rot", "feedrate", ...); -1 for a name
    // that is no variable. Names are matched exactly, in lower case.
    static int32_t indexOf(QStringView name);

    // An index outside the table is ignored.
    void setValue(int32_t index, float value, bool relative);
    void setSpeed(float value);

    // A copy of the entry; an empty one for an index outside the table.
    Entry entry(int32_t index) const;

private:
    std::array<Entry, kEntryCount> m_entries{};
};
