#pragma once

// A pen's step marking: polylines are cut into steps no longer than stepLen (mm).

#include "param_export.h"

#include "utils/functional/SdkError.h"

#include <cstdint>

class SeriObject;

struct PARAM_EXPORT StepMarkParam
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool bEnable = false;
    std::uint32_t stepDelay = 100;
    float stepLen = 0.02f;
};
