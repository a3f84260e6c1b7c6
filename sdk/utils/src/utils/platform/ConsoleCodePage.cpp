#include "utils/platform/ConsoleCodePage.h"

namespace utils::platform {

void setConsoleCodePages(unsigned)
{
}

} // namespace utils::platform
