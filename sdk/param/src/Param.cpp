#include "param/Param.h"

#include "param/ColorMgr.h"
#include "param/DefaultParamMgr.h"

#include <utility>

namespace param {

InitParam::InitParam() = default;
InitParam::InitParam(const InitParam &other) = default;
InitParam::InitParam(InitParam &&other) noexcept = default;
InitParam &InitParam::operator=(const InitParam &other) = default;
InitParam &InitParam::operator=(InitParam &&other) noexcept = default;
InitParam::~InitParam() = default;

SdkError load(InitParam init)
{
    const SdkError code = DefaultParamMgr::load(init);
    if (code != SdkError::Success)
        return code;
    return ColorMgr::load(std::move(init));
}

void unload()
{
    ColorMgr::unload();
    DefaultParamMgr::unload();
}

} // namespace param
