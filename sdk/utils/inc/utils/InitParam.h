#pragma once

// The start-up record of the utility library: which log service to make and its JSON text,
// the single-instance name, the WinSock version to start and whether GDI+ is started.

#include "utils_export.h"
#include "utils/log/LogSvc.h"

#include <cstdint>
#include <string>

namespace utils {

struct UTILS_EXPORT InitParam
{
    InitParam();
    ~InitParam();
    InitParam(const InitParam &other);
    InitParam(InitParam &&other) noexcept;
    InitParam &operator=(const InitParam &other);
    InitParam &operator=(InitParam &&other) noexcept;

    LogType logType = LogType::TextFile;
    std::string logConfig;
    // Empty: no single-instance name is taken.
    std::string instanceName;
    // 0.0: WinSock is not started.
    std::uint8_t socketMajorVersion = 0;
    std::uint8_t socketMinorVersion = 0;
    bool isGDIPlusGlobalInited = true;
};

} // namespace utils
