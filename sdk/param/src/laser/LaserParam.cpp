#include "param/laser/LaserParam.h"

#include "WholeVector.h"

#include "param/SeriSteps.h"

SdkError LaserCheckParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj).value("bEnable", bEnable).array("pinState", pinState).result();
}

SdkError LaserCheckParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj).value("bEnable", bEnable).array("pinState", pinState).result();
}

SdkError LaserParamCO2::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("pwmEnable", pwmEnable)
        .value("preionEnable", preionEnable)
        .value("preionPw", preionPw)
        .value("preionFreq", preionFreq)
        .value("fpsEnable", fpsEnable)
        .value("fpsStartPower", fpsStartPower)
        .value("fpsPowerStep", fpsPowerStep)
        .array("powerMap", powerMap)
        .value("daEnable", daEnable)
        .array("daPowerMap", daPowerMap)
        .value("leakType", leakType)
        .value("moOnTime", moOnTime)
        .value("moOffTime", moOffTime)
        .result();
}

SdkError LaserParamCO2::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("pwmEnable", pwmEnable)
        .value("preionEnable", preionEnable)
        .value("preionPw", preionPw)
        .value("preionFreq", preionFreq)
        .value("fpsEnable", fpsEnable)
        .value("fpsStartPower", fpsStartPower)
        .value("fpsPowerStep", fpsPowerStep)
        .array("powerMap", powerMap)
        .value("daEnable", daEnable)
        .array("daPowerMap", daPowerMap)
        .value("leakType", leakType)
        .value("moOnTime", moOnTime)
        .value("moOffTime", moOffTime)
        .result();
}

SdkError LaserParamYAG::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("pwmEnable", pwmEnable)
        .value("pwmPulseInverse", pwmPulseInverse)
        .value("fpsEnable", fpsEnable)
        .value("fpsEndOpenPwm", fpsEndOpenPwm)
        .value("fpsTime", fpsTime)
        .value("daEnable", daEnable)
        .array("daCurrentMap", daCurrentMap)
        .value("leakType", leakType)
        .value("moOnTime", moOnTime)
        .value("moOffTime", moOffTime)
        .result();
}

SdkError LaserParamYAG::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("pwmEnable", pwmEnable)
        .value("pwmPulseInverse", pwmPulseInverse)
        .value("fpsEnable", fpsEnable)
        .value("fpsEndOpenPwm", fpsEndOpenPwm)
        .value("fpsTime", fpsTime)
        .value("daEnable", daEnable)
        .array("daCurrentMap", daCurrentMap)
        .value("leakType", leakType)
        .value("moOnTime", moOnTime)
        .value("moOffTime", moOffTime)
        .result();
}

SdkError LaserParamUV::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("pwmEnable", pwmEnable)
        .value("pwmPulseInverse", pwmPulseInverse)
        .value("powerEnable", powerEnable)
        .value("fpsEnable", fpsEnable)
        .value("fpsEndOpenPwm", fpsEndOpenPwm)
        .value("fpsTime", fpsTime)
        .value("daEnable", daEnable)
        .array("daCurrentMap", daCurrentMap)
        .value("leakType", leakType)
        .value("moOnTime", moOnTime)
        .value("moOffTime", moOffTime)
        .result();
}

SdkError LaserParamUV::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("pwmEnable", pwmEnable)
        .value("pwmPulseInverse", pwmPulseInverse)
        .value("powerEnable", powerEnable)
        .value("fpsEnable", fpsEnable)
        .value("fpsEndOpenPwm", fpsEndOpenPwm)
        .value("fpsTime", fpsTime)
        .value("daEnable", daEnable)
        .array("daCurrentMap", daCurrentMap)
        .value("leakType", leakType)
        .value("moOnTime", moOnTime)
        .value("moOffTime", moOffTime)
        .result();
}

namespace {

template <typename Record>
SdkError loadPowerMapped(const SeriObject &obj, Record &r)
{
    return SeriLoadSteps(obj)
        .array("powerMap", r.powerMap)
        .value("leakType", r.leakType)
        .value("moOnTime", r.moOnTime)
        .value("moOffTime", r.moOffTime)
        .result();
}

template <typename Record>
SdkError savePowerMapped(SeriObject &obj, const Record &r)
{
    return SeriSaveSteps(obj)
        .array("powerMap", r.powerMap)
        .value("leakType", r.leakType)
        .value("moOnTime", r.moOnTime)
        .value("moOffTime", r.moOffTime)
        .result();
}

} // namespace

SdkError LaserParamFiber::load(const SeriObject &obj)
{
    return loadPowerMapped(obj, *this);
}

SdkError LaserParamFiber::save(SeriObject &obj) const
{
    return savePowerMapped(obj, *this);
}

SdkError LaserParamMopa::load(const SeriObject &obj)
{
    return loadPowerMapped(obj, *this);
}

SdkError LaserParamMopa::save(SeriObject &obj) const
{
    return savePowerMapped(obj, *this);
}

SdkError LaserParamQCW::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("pwmEnable", pwmEnable)
        .value("daEnable", daEnable)
        .array("daPowerMap", daPowerMap)
        .value("daDelay", daDelay)
        .value("daLeakType", daLeakType)
        .value("pwm2Enable", pwm2Enable)
        .value("da2Enable", da2Enable)
        .array("da2PowerMap", da2PowerMap)
        .value("leakType", leakType)
        .value("moOnTime", moOnTime)
        .value("moOffTime", moOffTime)
        .result();
}

SdkError LaserParamQCW::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("pwmEnable", pwmEnable)
        .value("daEnable", daEnable)
        .array("daPowerMap", daPowerMap)
        .value("daDelay", daDelay)
        .value("daLeakType", daLeakType)
        .value("pwm2Enable", pwm2Enable)
        .value("da2Enable", da2Enable)
        .array("da2PowerMap", da2PowerMap)
        .value("leakType", leakType)
        .value("moOnTime", moOnTime)
        .value("moOffTime", moOffTime)
        .result();
}

LaserParamWeldYAG::LaserParamWeldYAG() = default;
LaserParamWeldYAG::LaserParamWeldYAG(const LaserParamWeldYAG &other) = default;
LaserParamWeldYAG::LaserParamWeldYAG(LaserParamWeldYAG &&other) noexcept = default;
LaserParamWeldYAG &LaserParamWeldYAG::operator=(const LaserParamWeldYAG &other) = default;
LaserParamWeldYAG &LaserParamWeldYAG::operator=(LaserParamWeldYAG &&other) noexcept = default;
LaserParamWeldYAG::~LaserParamWeldYAG() = default;

SdkError LaserParamWeldYAG::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .record("laserEnable", laserEnable)
        .run([this, &obj] { return seri::loadWholeVector(obj, "vWaveSelGpo", vWaveSelGpo); })
        .result();
}

SdkError LaserParamWeldYAG::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .record("laserEnable", laserEnable)
        .run([this, &obj] { return seri::saveWholeVector(obj, "vWaveSelGpo", vWaveSelGpo); })
        .result();
}

LaserParam::LaserParam() = default;
LaserParam::LaserParam(const LaserParam &other) = default;
LaserParam::LaserParam(LaserParam &&other) noexcept = default;
LaserParam &LaserParam::operator=(const LaserParam &other) = default;
LaserParam &LaserParam::operator=(LaserParam &&other) noexcept = default;
LaserParam::~LaserParam() = default;

SdkError LaserParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("laserType", laserType)
        .record("checkPar", checkPar)
        .record("co2Par", co2Par)
        .record("yagPar", yagPar)
        .record("uvPar", uvPar)
        .record("fiberPar", fiberPar)
        .record("mopaPar", mopaPar)
        .record("qcwPar", qcwPar)
        .record("weldYagPar", weldYagPar)
        .result();
}

SdkError LaserParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("laserType", laserType)
        .record("checkPar", checkPar)
        .record("co2Par", co2Par)
        .record("yagPar", yagPar)
        .record("uvPar", uvPar)
        .record("fiberPar", fiberPar)
        .record("mopaPar", mopaPar)
        .record("qcwPar", qcwPar)
        .record("weldYagPar", weldYagPar)
        .result();
}
