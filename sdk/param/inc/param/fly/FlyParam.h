#pragma once

// Marking on a moving product: buffering, start position, the product trigger's delay and
// repeat, the line and its two encoders, and the pipe settings. The board driver reads the
// fields inline, so the layout is binding. The mode fields are 32-bit enumerations held as
// integers: 0 and 2 are the named modes, any other value acts as 1 on the board.

#include "param_export.h"

#include "param/SeriObject.h"
#include "param/shape/Point2dConcept.h"

#include "utils/functional/SdkError.h"

#include <cstdint>

struct PARAM_EXPORT FlyParam
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    std::int32_t bufferCount = 1;
    std::int32_t sortMode = 0;
    std::int32_t startPosMode = 0;
    Point2dConcept<double> startMarkPoint{0.0, 0.0};
    std::int32_t triggerType = 0;
    bool continuousSignal = false;
    float continuousDelayDistance = 0.0f;
    std::int32_t triggerDelayMode = 0;
    float triggerDelayDistance = 0.0f;
    float triggerDelayTime = 0.0f;
    std::int32_t triggerIntervalMode = 0;
    float triggerIntervalDistance = 0.0f;
    float triggerIntervalTime = 0.0f;
    bool flyRtoL = false;
    std::int32_t flowLineType = 2;
    // Index 0 is the first encoder, index 1 the second.
    bool encodeRevert[2] = {false, false};
    bool encodeNoDirection[2] = {false, false};
    float encodePusleLen[2] = {15.0f, 15.0f};
    std::int32_t flyEncoderID = 0;
    float flowFixSpeed = 10.0f;
    std::int32_t pipeMode = 0;
    float pipeDistance = 100.0f;
    float pipeMaxDistance = 0.0f;
    std::uint32_t pipeTime = 100;
    std::uint16_t pipeMarkCount = 0;
};
