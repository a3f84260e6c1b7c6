#pragma once
// One frame subscription on a VisionDevice, always held through std::shared_ptr. It ends by
// Stop() (its subscriber, its frame count or a full stop of the device); GUI thread only.

#include "vision/VisionFrame.h"

#include <cstdint>
#include <functional>

class VisionStreamer
{
public:
    // Detaches from the device; only the first call does anything.
    void Stop();

    std::function<void(VisionFrame)> onFrame;
    std::function<void()> onStopped;
    int skipFrames = 0;     // frames still to pass over before delivery begins
    int framesLeft = 0;     // frames still to take; 0 means no limit
    int64_t minIntervalMs = 0; // least time between two deliveries; 0 means none
    // On the device's monotonic clock: a frame is delivered only when now is later than this.
    int64_t nextDueMs = 0;
    int mode = -1; // the device mode; -1 for an inert streamer
    std::function<void()> stopFn; // set only while the device holds the subscription
};
