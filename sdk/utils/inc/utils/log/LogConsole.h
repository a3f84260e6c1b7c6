#pragma once

// The console log service: every line on standard output. It counts as started from its
// creation; startSvc only unhooks the C++ streams from C stdio for speed.

#include "utils/log/LogSvc.h"

class UTILS_EXPORT LogConsole : public LogSvc
{
public:
    LogConsole();
    ~LogConsole() override;

    SdkError startSvc() override;
    void startWrite(LogLevel level, const char *module) override;
    SdkError write(const char *data, std::size_t size) override;
    void finishWrite() override;
    SdkError stopSvc() override;

private:
    SdkError loadFromJson(const utils::JsonObject &config) override;
    SdkError saveToJson(utils::JsonObject &config) const override;

    void writeTimeAndLevelSign(LogLevel level);
    void writeModuleName(const char *module);
};
