#pragma once

// How a marking run is carried out, with the run's two extension parameters. The flat interface
// keeps one per card; the board driver takes a copy by value in each jump and mark call and
// converts points with markType, bRedLightMark and an MRPara held by axisParam.

#include "param_export.h"

#include "param/ExtParamProxy.h"

#include "utils/functional/SdkError.h"

#include <cstdint>

class SeriObject;

struct PARAM_EXPORT MarkCtrlData
{
    MarkCtrlData();
    // A copy clones both parameters, a move takes them over.
    MarkCtrlData(const MarkCtrlData &other);
    MarkCtrlData(MarkCtrlData &&other) noexcept;
    // Copy and move assignment alike: the plain fields, and a clone of each parameter.
    MarkCtrlData &operator=(const MarkCtrlData &other);
    ~MarkCtrlData();

    // The ten plain keys; the extension parameters are neither written nor read.
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    std::int32_t markType;
    bool bAsyn;
    bool bOnline;
    std::uint32_t markCount;
    bool bContinuousMark;
    bool bSelectMark;
    bool bRedLightMark;
    bool bSimulateMark;
    bool bNoLightMode;
    std::uint32_t pointTime;
    ExtParamProxy auxParam;
    ExtParamProxy axisParam;
};
