/*
 * Loads and saves the wobble settings, an enable flag, a type, two diameters and a spacing, as
 * plain values. The keys must stay identical in both chains for stored data to be found again.
 */
#include "param/pen/WobbleParam.h"

#include "param/SeriSteps.h"

SdkError WobbleParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("bEnable", bEnable)
        .value("wobbleType", wobbleType)
        .value("wobbleDiaX", wobbleDiaX)
        .value("wobbleDiaY", wobbleDiaY)
        .value("wobbleSpace", wobbleSpace)
        .result();
}

SdkError WobbleParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("bEnable", bEnable)
        .value("wobbleType", wobbleType)
        .value("wobbleDiaX", wobbleDiaX)
        .value("wobbleDiaY", wobbleDiaY)
        .value("wobbleSpace", wobbleSpace)
        .result();
}
