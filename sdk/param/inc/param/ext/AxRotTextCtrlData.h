#pragma once

// Text marked around a rotating part. Stored, copied and carried unchanged; no component of the SDK
// interprets it.

#include "param_export.h"

#include "param/ExtParam.h"

#include <cstdint>

struct PARAM_EXPORT AxRotTextCtrlData : ExtParam
{
    AxRotTextCtrlData();
    AxRotTextCtrlData(const AxRotTextCtrlData &other);
    AxRotTextCtrlData(AxRotTextCtrlData &&other) noexcept;
    AxRotTextCtrlData &operator=(const AxRotTextCtrlData &other);
    AxRotTextCtrlData &operator=(AxRotTextCtrlData &&other) noexcept;
    ~AxRotTextCtrlData() override;

    AxRotTextCtrlData *clone() const override;
    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    std::int32_t axisId = 0;
    std::int32_t mainDir = 0;
    float diameter = 20.0f;
    bool bPathHeadOn = false;
    bool bToZero = false;
    bool bRedMarkToZero = false;
    float blockGapCompensate = 0.0f;
};
