#include "utils/Utils.h"

#include "utils/ErrorHandle.h"
#include "utils/log/LogMgr.h"
#include "utils/log/UtilsLog.h"
#include "utils/platform/GdiPlus.h"
#include "utils/platform/InstanceLock.h"
#include "utils/platform/WinSock.h"
#include "utils/string/codec.h"
#include "utils/system/system.h"
#include "utils/time/TaskSchedule.h"
#include "utils/time/Timer.h"

#define BOOST_STACKTRACE_USE_ADDR2LINE
#include <boost/stacktrace.hpp>

#include <cstdint>

namespace utils {

namespace {

// What load started and unload stops. load and unload run on one thread while no other
// thread uses the library.
struct StartupState
{
    bool winSockStarted = false;
    bool gdiPlusStarted = false;
    std::uintptr_t gdiPlusToken = 0;
    platform::InstanceLock instance;
};

StartupState &startup()
{
    static StartupState state;
    return state;
}

SdkError startWinSock(std::uint8_t major, std::uint8_t minor)
{
    UTILS_LOG(LogLevel::Debug, "begin initialize socket with WSAStartup.");
    UTILS_LOG(LogLevel::Debug, "you can disabled it by set socketMajorVersion and socketMinorVersion to 0.");
    const std::uint16_t requested = platform::winSockVersion(major, minor);
    std::uint16_t granted = 0;
    if (platform::wsaStartup(requested, granted) != 0) {
        UTILS_LOG(LogLevel::Error, "socket api version(%d,%d) WSAStartup failed.", major, minor);
        return SdkError::StartupFailed;
    }
    if (granted != requested) {
        platform::wsaCleanup();
        UTILS_LOG(LogLevel::Error, "socket api version(%d,%d) unavailable.", major, minor);
        return SdkError::StartupUnavailable;
    }
    startup().winSockStarted = true;
    return SdkError::Success;
}

SdkError startGdiPlus()
{
    UTILS_LOG(LogLevel::Debug, "begin initialize GPIPlus with GdiplusStartup.");
    UTILS_LOG(LogLevel::Debug, "you can disabled it by set isGDIPlusGlobalInited to false.");
    std::uintptr_t token = 0;
    if (platform::gdiplusStartup(token) != 0)
        return SdkError::StartupUnavailable;
    startup().gdiPlusToken = token;
    startup().gdiPlusStarted = true;
    return SdkError::Success;
}

} // namespace

SdkError load(InitParam param)
{
    StartupState &state = startup();
    SdkError result = LogMgr::load(param);
    if (result != SdkError::Success)
        return result;
    result = ErrorHandle::load(param);
    if (result != SdkError::Success)
        return result;
    result = SystemDetail::load(param);
    if (result != SdkError::Success)
        return result;
    if (!param.instanceName.empty() && !state.instance.acquire(param.instanceName))
        return SdkError::AlreadyExists;
    result = codec::load();
    if (result != SdkError::Success)
        return result;
    if (!state.winSockStarted && (param.socketMajorVersion != 0 || param.socketMinorVersion != 0)) {
        result = startWinSock(param.socketMajorVersion, param.socketMinorVersion);
        if (result != SdkError::Success)
            return result;
    }
    if (!state.gdiPlusStarted && param.isGDIPlusGlobalInited) {
        result = startGdiPlus();
        if (result != SdkError::Success)
            return result;
    }
    result = Timer::load();
    if (result != SdkError::Success)
        return result;
    return TaskSchedule::load();
}

void unload()
{
    StartupState &state = startup();
    TaskSchedule::unload();
    Timer::unload();
    if (state.gdiPlusStarted) {
        platform::gdiplusShutdown(state.gdiPlusToken);
        state.gdiPlusStarted = false;
    }
    if (state.winSockStarted) {
        platform::wsaCleanup();
        state.winSockStarted = false;
    }
    codec::unload();
    state.instance.release();
    SystemDetail::unload();
    ErrorHandle::unload();
    LogMgr::unload();
}

namespace debug {

std::string getStacktrace()
{
    return boost::stacktrace::to_string(boost::stacktrace::stacktrace());
}

} // namespace debug

} // namespace utils
