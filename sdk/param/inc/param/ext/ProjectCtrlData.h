#pragma once

// Projection of a job onto a cylinder. Stored, copied and carried unchanged; no component of the
// SDK interprets it.

#include "param_export.h"

#include "param/ExtParam.h"

#include <cstdint>

struct PARAM_EXPORT ProjectCtrlData : ExtParam
{
    ProjectCtrlData();
    ProjectCtrlData(const ProjectCtrlData &other);
    ProjectCtrlData(ProjectCtrlData &&other) noexcept;
    ProjectCtrlData &operator=(const ProjectCtrlData &other);
    ProjectCtrlData &operator=(ProjectCtrlData &&other) noexcept;
    ~ProjectCtrlData() override;

    ProjectCtrlData *clone() const override;
    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    std::int32_t nProjectType = 0;
    float diameter = 20.0f;
    float fFocus = 1.0f;
};
