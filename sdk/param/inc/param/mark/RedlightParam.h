#pragma once

// The red aiming light of a board. The flat interface reads it inline and the board driver's
// point conversion takes it, so the layout is binding.

#include "param_export.h"

#include "param/SeriObject.h"
#include "param/shape/Point2dConcept.h"

#include "utils/functional/SdkError.h"

#include <cstdint>

// The red light's path is brought onto the laser's by scale, then offset (millimetres).
struct PARAM_EXPORT RedlightParam
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    std::int32_t outlineType = 0;
    Point2dConcept<double> focusOffset{0.0, 0.0};
    Point2dConcept<double> offset{0.0, 0.0};
    Point2dConcept<double> scale{1.0, 1.0};
    float speed = 3000.0f;
    bool bInnerSrc = false;
};
