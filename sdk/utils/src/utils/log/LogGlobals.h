#pragma once

// The process-wide objects of the log line, made when the library is loaded, before anything
// can log: the global log lock, the log manager at level Debug, the current service (a console
// not yet started) and the plug-in registry with its lock.

#include "utils/log/LogMgr.h"
#include "utils/log/LogSvc.h"
#include "utils/thread/Mutex.h"
#include "utils/thread/SharedMutex.h"

#include <map>
#include <memory>

namespace utils {

struct LogGlobals
{
    utils::Mutex lock;
    std::shared_ptr<LogMgr> manager;
    // Read and switched only under lock.
    std::shared_ptr<LogSvc> service;
    // Taken before lock when both are needed.
    utils::SharedMutex pluginLock;
    std::map<LogType, std::shared_ptr<PluginInterface>> plugins;

    LogGlobals();
    ~LogGlobals();
};

LogGlobals &logGlobals();

} // namespace utils
