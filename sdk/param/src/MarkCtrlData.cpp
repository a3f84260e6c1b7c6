#include "param/MarkCtrlData.h"

#include "param/SeriSteps.h"

#include <utility>

namespace {
constexpr std::int32_t kDefaultMarkType = 1;
constexpr std::uint32_t kDefaultMarkCount = 1;
constexpr std::uint32_t kDefaultPointTime = 100;
} // namespace

MarkCtrlData::MarkCtrlData()
    : markType(kDefaultMarkType)
    , bAsyn(true)
    , bOnline(true)
    , markCount(kDefaultMarkCount)
    , bContinuousMark(false)
    , bSelectMark(false)
    , bRedLightMark(false)
    , bSimulateMark(false)
    , bNoLightMode(false)
    , pointTime(kDefaultPointTime)
{
}

MarkCtrlData::MarkCtrlData(const MarkCtrlData &other) = default;

MarkCtrlData::MarkCtrlData(MarkCtrlData &&other) noexcept
    : markType(other.markType)
    , bAsyn(other.bAsyn)
    , bOnline(other.bOnline)
    , markCount(other.markCount)
    , bContinuousMark(other.bContinuousMark)
    , bSelectMark(other.bSelectMark)
    , bRedLightMark(other.bRedLightMark)
    , bSimulateMark(other.bSimulateMark)
    , bNoLightMode(other.bNoLightMode)
    , pointTime(other.pointTime)
    , auxParam(std::move(other.auxParam))
    , axisParam(std::move(other.axisParam))
{
}

MarkCtrlData &MarkCtrlData::operator=(const MarkCtrlData &other)
{
    markType = other.markType;
    bAsyn = other.bAsyn;
    bOnline = other.bOnline;
    markCount = other.markCount;
    bContinuousMark = other.bContinuousMark;
    bSelectMark = other.bSelectMark;
    bRedLightMark = other.bRedLightMark;
    bSimulateMark = other.bSimulateMark;
    bNoLightMode = other.bNoLightMode;
    pointTime = other.pointTime;
    auxParam = other.auxParam;     // a self-assignment keeps the parameter
    axisParam = other.axisParam;
    return *this;
}

MarkCtrlData::~MarkCtrlData()
{
    axisParam.clear();
    auxParam.clear();
}

SdkError MarkCtrlData::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("markType", markType)
        .value("bAsyn", bAsyn)
        .value("bOnline", bOnline)
        .value("markCount", markCount)
        .value("bContinuousMark", bContinuousMark)
        .value("bSelectMark", bSelectMark)
        .value("bRedLightMark", bRedLightMark)
        .value("bSimulateMark", bSimulateMark)
        .value("bNoLightMode", bNoLightMode)
        .value("pointTime", pointTime)
        .result();
}

SdkError MarkCtrlData::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("markType", markType)
        .value("bAsyn", bAsyn)
        .value("bOnline", bOnline)
        .value("markCount", markCount)
        .value("bContinuousMark", bContinuousMark)
        .value("bSelectMark", bSelectMark)
        .value("bRedLightMark", bRedLightMark)
        .value("bSimulateMark", bSimulateMark)
        .value("bNoLightMode", bNoLightMode)
        .value("pointTime", pointTime)
        .result();
}
