#include "param/io/IOParam.h"

#include "param/SeriSteps.h"

SdkError GpoPar::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("bEnable", bEnable)
        .value("index", index)
        .value("bLevel", bLevel)
        .value("outTime", outTime)
        .value("delayMode", delayMode)
        .value("delayValue", delayValue)
        .result();
}

SdkError GpoPar::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("bEnable", bEnable)
        .value("index", index)
        .value("bLevel", bLevel)
        .value("outTime", outTime)
        .value("delayMode", delayMode)
        .value("delayValue", delayValue)
        .result();
}

SdkError GpiPar::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("bEnable", bEnable)
        .value("index", index)
        .value("bLevel", bLevel)
        .value("fliterTime", fliterTime)
        .result();
}

SdkError GpiPar::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("bEnable", bEnable)
        .value("index", index)
        .value("bLevel", bLevel)
        .value("fliterTime", fliterTime)
        .result();
}

SdkError IOParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .record("markEndGpo", markEndGpo)
        .record("markingGpo", markingGpo)
        .record("markLightGpo", markLightGpo)
        .record("redLightGpo", redLightGpo)
        .record("redFocusGpo", redFocusGpo)
        .record("triggerMarkGpi", triggerMarkGpi)
        .result();
}

SdkError IOParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .record("markEndGpo", markEndGpo)
        .record("markingGpo", markingGpo)
        .record("markLightGpo", markLightGpo)
        .record("redLightGpo", redLightGpo)
        .record("redFocusGpo", redFocusGpo)
        .record("triggerMarkGpi", triggerMarkGpi)
        .result();
}
