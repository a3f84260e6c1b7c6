#pragma once

// A log service: Logger hands it the pieces of each line under the global log lock, so a
// service sees one line at a time and needs no lock of its own. The library holds the current
// service through a shared pointer; a plug-in may provide further kinds under its own LogType.

#include "utils_export.h"
#include "utils/functional/SdkError.h"
#include "utils/log/Logger.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum class LogType : std::uint8_t {
    Console = 1,
    TextFile = 2,
};

namespace utils {
class JsonObject;
struct LogSvcState;
} // namespace utils

class UTILS_EXPORT LogSvc
{
public:
    // Signs of the four levels, indexed by LogLevel.
    static constexpr int kLevelSignCount = 4;

    LogSvc(LogType type, const char *timeFormat, const std::string (&levelSigns)[kLevelSignCount]);
    LogSvc(const LogSvc &other);
    LogSvc &operator=(const LogSvc &other);
    virtual ~LogSvc();

    virtual SdkError startSvc();
    virtual bool isStart();
    virtual void startWrite(LogLevel level, const char *module);
    virtual SdkError write(const char *data, std::size_t size);
    virtual void finishWrite();
    virtual SdkError stopSvc();

    // The JSON configuration of the service: "level" (into LogMgr's global level), "monotonic",
    // "timeFormat", "levelSign", then the service's own keys. A started service answers
    // AlreadyStarted and a text that is not a JSON object its parse code, changing nothing.
    SdkError loadFromJson(const std::string &config);
    // The keys in that order; the empty string on any failure.
    std::string saveToJson() const;

    LogType type() const;
    const char *getTimeFormat() const;
    void setTimeFormat(const char *format);
    const std::string (&getLevelSign() const)[kLevelSignCount];
    void setLevelSign(const std::string (&levelSigns)[kLevelSignCount]);
    bool isMonotonic() const;
    void setMonotonic(bool on);
    // The level of the line being written; 4 before the first line.
    LogLevel currentLevel() const;

protected:
    void setCurrentLevel(LogLevel level);

private:
    // The service's own configuration keys.
    virtual SdkError loadFromJson(const utils::JsonObject &config) = 0;
    virtual SdkError saveToJson(utils::JsonObject &config) const = 0;

    utils::LogSvcState *m_state;
};
