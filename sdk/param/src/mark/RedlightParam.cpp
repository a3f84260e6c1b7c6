/*
 * Loads and saves the red-light settings under matching keys, with plain members as values and the
 * offsets and scale as nested records. Renaming a key in one chain alone would cut the link
 * between stored data and member.
 */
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
