#include "utils/log/LogGlobals.h"

#include "utils/log/LogConsole.h"

namespace utils {

LogGlobals::LogGlobals()
    : manager(std::make_shared<LogMgr>(LogLevel::Debug))
    , service(std::make_shared<LogConsole>())
{
}

LogGlobals::~LogGlobals()
{
    // From here on every Logger finds no service and writes nothing.
    lock.lock();
    service.reset();
    lock.unlock();
}

namespace {
// Before every other static object of the library: they may log while they are made.
__attribute__((init_priority(101))) LogGlobals g_logGlobals;
} // namespace

LogGlobals &logGlobals()
{
    return g_logGlobals;
}

} // namespace utils
