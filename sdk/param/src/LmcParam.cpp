#include "param/LmcParam.h"

#include "param/SeriSteps.h"

#include <utility>

LmcParam::LmcParam() = default;
LmcParam::LmcParam(const LmcParam &other) = default;
LmcParam::LmcParam(LmcParam &&other) noexcept = default;
LmcParam &LmcParam::operator=(const LmcParam &other) = default;
LmcParam::~LmcParam() = default;

LmcParam &LmcParam::operator=(LmcParam &&other) noexcept
{
    if (this == &other)
        return *this;
    laserParam = std::move(other.laserParam);
    galvoParam = std::move(other.galvoParam);
    markParam = other.markParam;
    redParam = other.redParam;
    ioParam = other.ioParam;
    axParArray = std::move(other.axParArray);
    flyParam = other.flyParam;
    extParam = other.extParam;
    return *this;
}

SdkError LmcParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .record("laserParam", laserParam)
        .record("galvoParam", galvoParam)
        .record("markParam", markParam)
        .record("redParam", redParam)
        .record("ioParam", ioParam)
        .record("axParArray", axParArray)
        .record("flyParam", flyParam)
        .result();
}

SdkError LmcParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .record("laserParam", laserParam)
        .record("galvoParam", galvoParam)
        .record("markParam", markParam)
        .record("redParam", redParam)
        .record("ioParam", ioParam)
        .record("axParArray", axParArray)
        .record("flyParam", flyParam)
        .result();
}
