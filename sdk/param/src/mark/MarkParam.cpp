/*
 * Loads and saves the marking settings as keyed fields through a chain of steps whose result() is
 * the returned SdkError. Both chains name the same keys with the same step kinds, so a field added
 * to one must be added to the other to survive a round trip.
 */
#include "param/mark/MarkParam.h"

#include "param/SeriSteps.h"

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
