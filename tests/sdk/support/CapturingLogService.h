#pragma once

// A log service that keeps every line it is given, for tests of what Logger hands a service,
// and the way to make a service current. LogCaptureScope installs one for a test and puts a
// fresh console back, at level Debug, when the test ends.

#include "utils/log/LogConsole.h"
#include "utils/log/LogMgr.h"
#include "utils/log/LogSvc.h"

#include <memory>
#include <string>
#include <vector>

namespace utils {

// Logger's private switch of the current service.
struct LogServiceSwitch
{
    static SdkError set(std::shared_ptr<LogSvc> service) { return Logger::setLogSerivce(std::move(service)); }
};

} // namespace utils

namespace sdktest {

struct CapturedLine
{
    LogLevel level;
    std::string module;
    std::string text;
    bool finished = false;
};

class CapturingLogService : public LogSvc
{
public:
    CapturingLogService()
        : LogSvc(static_cast<LogType>(kType), "", kSigns)
    {
    }

    ~CapturingLogService() override { ++*destroyedCount; }

    SdkError startSvc() override
    {
        ++startCount;
        if (startResult == SdkError::Success)
            started = true;
        return startResult;
    }
    bool isStart() override { return started; }
    SdkError stopSvc() override
    {
        ++stopCount;
        return SdkError::Success;
    }

    void startWrite(LogLevel level, const char *module) override
    {
        setCurrentLevel(level);
        lines.push_back({level, module, {}, false});
    }
    SdkError write(const char *data, std::size_t size) override
    {
        if (lines.empty())
            lines.push_back({LogLevel::Debug, "(no start)", {}, false});
        lines.back().text.append(data, size);
        // Logger promises a terminated copy.
        terminated = terminated && data[size] == '\0';
        return SdkError::Success;
    }
    void finishWrite() override
    {
        if (lines.empty())
            lines.push_back({LogLevel::Debug, "(no start)", {}, false});
        lines.back().finished = true;
    }

    static constexpr int kType = 77;
    static inline const std::string kSigns[kLevelSignCount] = {"d", "i", "w", "e"};

    std::vector<CapturedLine> lines;
    bool started = true;
    bool terminated = true;
    SdkError startResult = SdkError::Success;
    int startCount = 0;
    int stopCount = 0;
    std::shared_ptr<int> destroyedCount = std::make_shared<int>(0);

private:
    SdkError loadFromJson(const utils::JsonObject &) override { return SdkError::Success; }
    SdkError saveToJson(utils::JsonObject &) const override { return SdkError::Success; }
};

class LogCaptureScope
{
public:
    LogCaptureScope()
        : service(std::make_shared<CapturingLogService>())
    {
        LogMgr::instance()->setLogLevel(LogLevel::Debug);
        utils::LogServiceSwitch::set(service);
    }
    ~LogCaptureScope()
    {
        LogMgr::instance()->setLogLevel(LogLevel::Debug);
        utils::LogServiceSwitch::set(std::make_shared<LogConsole>());
    }
    LogCaptureScope(const LogCaptureScope &) = delete;
    LogCaptureScope &operator=(const LogCaptureScope &) = delete;

    std::shared_ptr<CapturingLogService> service;
};

} // namespace sdktest
