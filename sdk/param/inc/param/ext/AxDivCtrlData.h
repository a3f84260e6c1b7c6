#pragma once

// Marking by divisions on an extension axis; owns its list of division steps. Stored, copied and
// carried unchanged; no component of the SDK interprets it.

#include "param_export.h"

#include "param/ExtParam.h"

#include <cstdint>
#include <vector>

struct PARAM_EXPORT AxDivCtrlData : ExtParam
{
    AxDivCtrlData();
    AxDivCtrlData(const AxDivCtrlData &other);
    AxDivCtrlData(AxDivCtrlData &&other) noexcept;
    AxDivCtrlData &operator=(const AxDivCtrlData &other);
    AxDivCtrlData &operator=(AxDivCtrlData &&other) noexcept;
    ~AxDivCtrlData() override;

    AxDivCtrlData *clone() const override;
    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    std::int32_t axisId = 0;
    std::int32_t mainDir = 0;
    float stepLen = 5.0f;
    float diameter = 20.0f;
    bool bDivMark = false;
    std::vector<float> vDivStep;
    bool bToZero = false;
    bool bRedMarkToZero = false;
    float dislocCompensate = 0.0f;
    float blockGapCompensate = 0.0f;
};
