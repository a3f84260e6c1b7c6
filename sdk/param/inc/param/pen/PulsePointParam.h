#pragma once

// A pen's point pulses: how many pulses each point gets when they are on.

#include "param_export.h"

#include "utils/functional/SdkError.h"

#include <cstdint>

class SeriObject;

struct PARAM_EXPORT PulsePointParam
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool bEnable = false;
    std::uint32_t pulsePerPoint = 10;
};
