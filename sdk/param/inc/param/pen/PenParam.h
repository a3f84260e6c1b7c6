#pragma once

// One pen: the laser and motion settings one group of objects is marked with. The flat
// interface keeps a card's pens in a PenArray and reads and writes their fields inline; the
// board driver sends a pen's laser timing and power. Delays are in the board's delay unit.

#include "param_export.h"

#include "param/ExtParamProxy.h"
#include "param/pen/OptimizeFocusParam.h"
#include "param/pen/PulsePointParam.h"
#include "param/pen/StepMarkParam.h"
#include "param/pen/WobbleParam.h"

#include "utils/functional/SdkError.h"

#include <cstddef>
#include <cstdint>

class SeriObject;

struct PARAM_EXPORT PenParam
{
    static constexpr std::size_t kNameSize = 32;

    PenParam();
    // A copy clones the extension parameter, a move takes it over.
    PenParam(const PenParam &other);
    PenParam(PenParam &&other) noexcept;
    // Copy and move assignment alike: every field, and a clone of the extension parameter.
    PenParam &operator=(const PenParam &other);
    ~PenParam();

    std::int32_t id() const { return penId; }

    // "extParam" must be present; the held parameter loads from it (the pen must already hold
    // one of the saved kind), and a pen holding none leaves the value unread and saves {}.
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    std::int32_t penId = 0;
    char penName[kNameSize] = "Default";
    bool bEnable = true;
    std::int32_t markCount = 1;
    float runSpeed = 2000.0f;
    std::int32_t laserPower = 60;
    std::int32_t effectWaitTime = 20;
    float current = 1.0f;
    float laserFreq = 30.0f;
    float pulseWidth = 25.0f;
    std::int32_t mopaPulse = 10;
    std::int32_t openDelay = 0;
    std::int32_t shutDelay = 100;
    std::int32_t endDelay = 50;
    std::int32_t cornerDelay = 80;
    bool bChangeCornerDelay = true;
    std::int32_t pointTime = 100;
    std::int32_t openBehind = 0;
    float jumpSpeed = 4000.0f;
    std::int32_t jumpMinDelay = 100;
    std::int32_t jumpMaxDelay = 500;
    float jumpMaxDist = 20.0f;
    PulsePointParam pulsePoint;
    StepMarkParam stepMark;
    WobbleParam wobble;
    OptimizeFocusParam optFocus;
    ExtParamProxy extParam;
};
