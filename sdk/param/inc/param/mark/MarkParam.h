#pragma once

// The card-wide marking settings of a board: the longest line piece sent, the position after
// marking, heartbeat and watchdog. The flat interface reads them inline, so the layout is binding.

#include "param_export.h"

#include "param/SeriObject.h"
#include "param/shape/Point2dConcept.h"

#include "utils/functional/SdkError.h"

#include <cstdint>

struct PARAM_EXPORT MarkParam
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    float markLineMaxLen = 2.0f;
    std::int32_t afterMarkPosMode = 0;
    Point2dConcept<double> afterMarkPos{0.0, 0.0};
    float jumpNoCloseLaserDist = 0.02f;
    std::int32_t heartTime = 100;
    bool watchDogEnable = false;
    std::uint16_t watchDogTimes = 1000;
};
