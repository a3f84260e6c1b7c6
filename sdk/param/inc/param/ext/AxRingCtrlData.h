#pragma once

// Ring marking on a rotating part. Stored, copied and carried unchanged; no component of the SDK
// interprets it.

#include "param_export.h"

#include "param/ExtParam.h"

#include <cstdint>

struct PARAM_EXPORT AxRingCtrlData : ExtParam
{
    AxRingCtrlData();
    AxRingCtrlData(const AxRingCtrlData &other);
    AxRingCtrlData(AxRingCtrlData &&other) noexcept;
    AxRingCtrlData &operator=(const AxRingCtrlData &other);
    AxRingCtrlData &operator=(AxRingCtrlData &&other) noexcept;
    ~AxRingCtrlData() override;

    AxRingCtrlData *clone() const override;
    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    std::int32_t axisId = 0;
    std::int32_t mainDir = 0;
    float diameter = 20.0f;
    bool bPathHeadOn = false;
    bool bToZero = false;
    bool bRedMarkToZero = false;
};
