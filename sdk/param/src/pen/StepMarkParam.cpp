/*
 * Loads and saves the step marking settings as three plain values; a new field needs the same key
 * in both chains.
 */
#include "param/pen/StepMarkParam.h"

#include "param/SeriSteps.h"

SdkError StepMarkParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("bEnable", bEnable)
        .value("stepDelay", stepDelay)
        .value("stepLen", stepLen)
        .result();
}

SdkError StepMarkParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("bEnable", bEnable)
        .value("stepDelay", stepDelay)
        .value("stepLen", stepLen)
        .result();
}
