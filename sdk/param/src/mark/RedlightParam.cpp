#include "param/mark/RedlightParam.h"

#include "param/SeriSteps.h"

SdkError RedlightParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("outlineType", outlineType)
        .record("focusOffset", focusOffset)
        .record("offset", offset)
        .record("scale", scale)
        .value("speed", speed)
        .value("bInnerSrc", bInnerSrc)
        .result();
}

SdkError RedlightParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("outlineType", outlineType)
        .record("focusOffset", focusOffset)
        .record("offset", offset)
        .record("scale", scale)
        .value("speed", speed)
        .value("bInnerSrc", bInnerSrc)
        .result();
}

SdkError MarkParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("markLineMaxLen", markLineMaxLen)
        .value("afterMarkPosMode", afterMarkPosMode)
        .record("afterMarkPos", afterMarkPos)
        .value("jumpNoCloseLaserDist", jumpNoCloseLaserDist)
        .value("heartTime", heartTime)
        .value("watchDogEnable", watchDogEnable)
        .value("watchDogTimes", watchDogTimes)
        .result();
}

SdkError MarkParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("markLineMaxLen", markLineMaxLen)
        .value("afterMarkPosMode", afterMarkPosMode)
        .record("afterMarkPos", afterMarkPos)
        .value("jumpNoCloseLaserDist", jumpNoCloseLaserDist)
        .value("heartTime", heartTime)
        .value("watchDogEnable", watchDogEnable)
        .value("watchDogTimes", watchDogTimes)
        .result();
}
