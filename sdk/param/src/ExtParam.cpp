#include "param/ExtParam.h"

ExtParam::~ExtParam() = default;

SdkError ExtParam::load(const SeriObject &)
{
    return SdkError::Success;
}

SdkError ExtParam::save(SeriObject &) const
{
    return SdkError::Success;
}
