/*
 * Defines InitParam's constructors, destructor and assignments out of line as defaulted, so copies
 * and moves go member by member.
 */
#include "utils/InitParam.h"

namespace utils {

InitParam::InitParam() = default;
InitParam::~InitParam() = default;
InitParam::InitParam(const InitParam &other) = default;
InitParam::InitParam(InitParam &&other) noexcept = default;
InitParam &InitParam::operator=(const InitParam &other) = default;
InitParam &InitParam::operator=(InitParam &&other) noexcept = default;

} // namespace utils
