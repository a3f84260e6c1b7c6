#pragma once

// The global log level and the registry of log-service plug-ins. One LogMgr, made at level
// Debug when the library is loaded, is the process's; every Logger reads its level.

#include "utils_export.h"
#include "utils/functional/SdkError.h"
#include "utils/log/LogSvc.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace utils {
struct InitParam;
UTILS_EXPORT SdkError load(InitParam param);
UTILS_EXPORT void unload();
} // namespace utils

// What a plug-in hands over to offer a log service of its own type.
struct PluginInterface
{
    static constexpr std::int32_t kLogServiceKind = 1;

    std::int32_t kind = 0;
    LogType type = LogType::Console;
    const char *name = "";
    LogSvc *(*create)() = nullptr;
    void (*destroy)(LogSvc *service) = nullptr;
};

class UTILS_EXPORT LogMgr
{
public:
    explicit LogMgr(LogLevel level = LogLevel::Info);
    LogMgr &operator=(const LogMgr &other);

    static std::shared_ptr<LogMgr> instance();

    // Any thread reads the level of every line while another may set it: an atomic, relaxed
    // both ways, since nothing else is published with it.
    void setLogLevel(LogLevel level);
    LogLevel getLogLevel() const;

    SdkError enablePlugin(const std::shared_ptr<PluginInterface> &plugin);
    SdkError disablePlugin(const std::shared_ptr<PluginInterface> &plugin);
    void disableAllPlugin();

private:
    friend struct LogMgrSwitch;
    friend SdkError utils::load(utils::InitParam param);
    friend void utils::unload();

    // Makes the record's service current, a console when that service cannot be made.
    static SdkError load(utils::InitParam param);
    static void unload();
    // The service of that type (built in, else from a plug-in) configured by the JSON text;
    // empty, after an Error line, when none can be made. A configuration that fails leaves the
    // service at its defaults, after a Warning line.
    static std::shared_ptr<LogSvc> createService(LogType type, const std::string &config);

    std::atomic<std::uint8_t> m_level;
};
