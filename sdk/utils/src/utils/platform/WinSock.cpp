#include "utils/platform/WinSock.h"

namespace utils::platform {

namespace {

constexpr int kVersionNotSupported = 10092;
constexpr std::uint16_t kHighestVersion = winSockVersion(2, 2);

// Major first, then minor, as versions compare.
int ordered(std::uint16_t version)
{
    return ((version & 0xFF) << 8) | (version >> 8);
}

} // namespace

int wsaStartup(std::uint16_t requested, std::uint16_t &granted)
{
    if ((requested & 0xFF) < 1)
        return kVersionNotSupported;
    granted = ordered(requested) > ordered(kHighestVersion) ? kHighestVersion : requested;
    return 0;
}

int wsaCleanup()
{
    return 0;
}

} // namespace utils::platform
