/*
 * Loads and saves the focus optimisation settings as four plain values; the keys are the storage
 * format, so both chains have to spell them alike, including "interrupAngle".
 */
#include "param/pen/OptimizeFocusParam.h"

#include "param/SeriSteps.h"

SdkError OptimizeFocusParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("bEnable", bEnable)
        .value("startLen", startLen)
        .value("endLen", endLen)
        .value("interrupAngle", interrupAngle)
        .result();
}

SdkError OptimizeFocusParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("bEnable", bEnable)
        .value("startLen", startLen)
        .value("endLen", endLen)
        .value("interrupAngle", interrupAngle)
        .result();
}
