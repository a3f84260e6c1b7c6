#pragma once

// Ruler marking on a rotating part. Stored, copied and carried unchanged; no component of the SDK
// interprets it. rType starts at 0 so that a fresh object saves a defined value.

#include "param_export.h"

#include "param/ExtParam.h"

#include <cstdint>

struct PARAM_EXPORT AxSupRulerCtrlData : ExtParam
{
    AxSupRulerCtrlData();
    AxSupRulerCtrlData(const AxSupRulerCtrlData &other);
    AxSupRulerCtrlData(AxSupRulerCtrlData &&other) noexcept;
    AxSupRulerCtrlData &operator=(const AxSupRulerCtrlData &other);
    AxSupRulerCtrlData &operator=(AxSupRulerCtrlData &&other) noexcept;
    ~AxSupRulerCtrlData() override;

    AxSupRulerCtrlData *clone() const override;
    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    std::int32_t rType = 0;
    std::int32_t axisId = 0;
    std::int32_t mainDir = 0;
    std::int32_t tickCount = 10;
    float minSpace = 1.0f;
    float diameter = 10.0f;
    bool bToZero = false;
    bool bRedMarkToZero = false;
};
