#pragma once

// A pen's wobble: the pattern, its two sizes and the travel per repetition, in mm. The
// wobble path generator holds one.

#include "param_export.h"

#include "utils/functional/SdkError.h"

#include <cstdint>

class SeriObject;

struct PARAM_EXPORT WobbleParam
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool bEnable = false;
    std::int32_t wobbleType = 0;
    float wobbleDiaX = 1.0f;
    float wobbleDiaY = 1.0f;
    float wobbleSpace = 0.5f;
};
