#pragma once

// A pen's focus optimisation settings; stored and carried, computed with nowhere.

#include "param_export.h"

#include "utils/functional/SdkError.h"

#include <cstdint>

class SeriObject;

struct PARAM_EXPORT OptimizeFocusParam
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool bEnable = false;
    float startLen = 0.5f;
    float endLen = 0.5f;
    float interrupAngle = 0.0f;
};
