#include "utils/platform/GdiPlus.h"

namespace utils::platform {

int gdiplusStartup(std::uintptr_t &token)
{
    token = 1;
    return 0;
}

void gdiplusShutdown(std::uintptr_t)
{
}

} // namespace utils::platform
