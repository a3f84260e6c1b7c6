#pragma once
// The material-feeder options one project carries (its "AutoFeedPrefs" section). A plain
// record held by value in its LaserDocument.

#include <cstdint>

struct AutoFeedPrefs
{
    // Feeder_DistanceType values.
    enum : int32_t {
        JobHeight = 0,
        YLength = 1,
        Manual = 2,
    };

    bool Feeder_Enable = false;
    bool Feeder_FeedFirst = false;
    bool Feeder_FeedPause = false;
    bool Feeder_FeedDelay = false;
    int32_t Feeder_DistanceType = JobHeight;
    float Feeder_ManualDistance = 0.0f;
    float Feeder_DistanceAdjust = 0.0f;
    int32_t Feeder_RepeatCount = 1;

    bool operator==(const AutoFeedPrefs &) const = default;
};
