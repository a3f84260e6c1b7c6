/*
 * Loads and saves the pulse-per-point settings as two plain values, with the same keys in both
 * directions so that saved data reads back.
 */
#include "param/pen/PulsePointParam.h"

#include "param/SeriSteps.h"

SdkError PulsePointParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("bEnable", bEnable)
        .value("pulsePerPoint", pulsePerPoint)
        .result();
}

SdkError PulsePointParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("bEnable", bEnable)
        .value("pulsePerPoint", pulsePerPoint)
        .result();
}
