#include "utils/log/LogConsole.h"

#include "utils/platform/ConsoleCodePage.h"
#include "utils/StringHelpers.h"
#include "utils/TimeDate.h"

#include <cstdio>
#include <iostream>

namespace {

constexpr const char *kConsoleTimeFormat = "%Y%m%d %H:%M:%S";
// A function's static: the console made when the library is loaded needs the signs before
// the library's namespace-scope objects are made.
const std::string (&consoleLevelSigns())[LogSvc::kLevelSignCount]
{
    static const std::string signs[LogSvc::kLevelSignCount] = {"D", "I", "W", "E"};
    return signs;
}
// The time text is cut to 127 characters.
constexpr std::size_t kTimeTextSize = 128;
constexpr unsigned kUtf8CodePage = 65001;

const char *signOf(const LogSvc &service, LogLevel level)
{
    const auto index = static_cast<std::size_t>(level);
    return index < LogSvc::kLevelSignCount ? service.getLevelSign()[index].c_str() : "?";
}

} // namespace

LogConsole::LogConsole()
    : LogSvc(LogType::Console, kConsoleTimeFormat, consoleLevelSigns())
{
}

LogConsole::~LogConsole()
{
    std::ios_base::sync_with_stdio(true);
}

SdkError LogConsole::startSvc()
{
    std::ios_base::sync_with_stdio(false);
    std::cin.tie(nullptr);
    utils::platform::setConsoleCodePages(kUtf8CodePage);
    return SdkError::Success;
}

void LogConsole::startWrite(LogLevel level, const char *module)
{
    setCurrentLevel(level);
    writeTimeAndLevelSign(level);
    writeModuleName(module);
}

SdkError LogConsole::write(const char *data, std::size_t size)
{
    std::fprintf(stdout, "%.*s", static_cast<int>(size), data);
    return SdkError::Success;
}

void LogConsole::finishWrite()
{
    std::fputc('\n', stdout);
}

SdkError LogConsole::stopSvc()
{
    std::ios_base::sync_with_stdio(true);
    return SdkError::Success;
}

SdkError LogConsole::loadFromJson(const utils::JsonObject &)
{
    return SdkError::Success;
}

SdkError LogConsole::saveToJson(utils::JsonObject &) const
{
    return SdkError::Success;
}

void LogConsole::writeTimeAndLevelSign(LogLevel level)
{
    char time[kTimeTextSize];
    if (utils::getCurrentTimeString(time, sizeof time, getTimeFormat()) == 0)
        return;
    if (isMonotonic())
        std::fprintf(stdout, "%s[%lld] [%s] ", time, static_cast<long long>(utils::TimeDate::getMonotonicTimestamp()),
                     signOf(*this, level));
    else
        std::fprintf(stdout, "%s [%s] ", time, signOf(*this, level));
}

void LogConsole::writeModuleName(const char *module)
{
    std::fprintf(stdout, "[%s] ==> ", module != nullptr ? module : "");
}
