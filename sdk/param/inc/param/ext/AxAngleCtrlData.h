#pragma once

// Angle-step marking on an extension axis: the part turns by angleGap between steps. Stored, copied
// and carried unchanged; no component of the SDK interprets it.

#include "param_export.h"

#include "param/ExtParam.h"

#include <cstdint>

struct PARAM_EXPORT AxAngleCtrlData : ExtParam
{
    AxAngleCtrlData();
    AxAngleCtrlData(const AxAngleCtrlData &other);
    AxAngleCtrlData(AxAngleCtrlData &&other) noexcept;
    AxAngleCtrlData &operator=(const AxAngleCtrlData &other);
    AxAngleCtrlData &operator=(AxAngleCtrlData &&other) noexcept;
    ~AxAngleCtrlData() override;

    AxAngleCtrlData *clone() const override;
    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    std::int32_t axisId = 0;
    std::int32_t mainDir = 0;
    std::int32_t rotType = 1;
    std::int32_t circleCount = 5;
    float angleGap = 10.0f;
    bool bToZero = false;
};
