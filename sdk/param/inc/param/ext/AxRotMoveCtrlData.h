#pragma once

// Rotate-and-move marking: the axis motor and the scan head share the path. Stored, copied and
// carried unchanged; no component of the SDK interprets it.

#include "param_export.h"

#include "param/ExtParam.h"

#include <cstdint>

struct PARAM_EXPORT AxRotMoveCtrlData : ExtParam
{
    AxRotMoveCtrlData();
    AxRotMoveCtrlData(const AxRotMoveCtrlData &other);
    AxRotMoveCtrlData(AxRotMoveCtrlData &&other) noexcept;
    AxRotMoveCtrlData &operator=(const AxRotMoveCtrlData &other);
    AxRotMoveCtrlData &operator=(AxRotMoveCtrlData &&other) noexcept;
    ~AxRotMoveCtrlData() override;

    AxRotMoveCtrlData *clone() const override;
    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    std::int32_t axisId = 0;
    std::int32_t nProjectType = 0;
    float fDiameter = 25.5f;
    float fSpeed = 400.0f;
    float fAccSpeed = 12000.0f;
    float fSpeedMotor = 10.0f;
    float fAccSpeedMotor = 1000.0f;
    float fSpeedScan = 1000.0f;
    float fAccSpeedScan = 10000.0f;
    float fSamePosFilter = 0.1f;
    float fSharpArcFilter = 0.5f;
    float fSpeedStep = 1.0f;
    bool bToZero = false;
    bool bRedMarkToZero = false;
};
