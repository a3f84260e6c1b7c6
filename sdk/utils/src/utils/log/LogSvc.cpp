#include "utils/log/LogSvc.h"

namespace utils {

struct LogSvcState
{
    LogType type;
    bool monotonic = true;
    std::string timeFormat;
    std::string levelSigns[LogSvc::kLevelSignCount];
    LogLevel currentLevel = kNoLineYet;

    // Stored before the first line: one past the last level.
    static constexpr LogLevel kNoLineYet = static_cast<LogLevel>(4);
};

} // namespace utils

LogSvc::LogSvc(LogType type, const char *timeFormat, const std::string (&levelSigns)[kLevelSignCount])
    : m_state(new utils::LogSvcState)
{
    m_state->type = type;
    m_state->timeFormat = timeFormat != nullptr ? timeFormat : "";
    for (int i = 0; i < kLevelSignCount; ++i)
        m_state->levelSigns[i] = levelSigns[i];
}

LogSvc::LogSvc(const LogSvc &other)
    : m_state(new utils::LogSvcState(*other.m_state))
{
}

LogSvc &LogSvc::operator=(const LogSvc &other)
{
    if (this != &other)
        *m_state = *other.m_state;
    return *this;
}

LogSvc::~LogSvc()
{
    delete m_state;
}

SdkError LogSvc::startSvc()
{
    return SdkError::Success;
}

bool LogSvc::isStart()
{
    return true;
}

void LogSvc::startWrite(LogLevel, const char *)
{
}

SdkError LogSvc::write(const char *, std::size_t)
{
    return SdkError::Success;
}

void LogSvc::finishWrite()
{
}

SdkError LogSvc::stopSvc()
{
    return SdkError::Success;
}

LogType LogSvc::type() const
{
    return m_state->type;
}

const char *LogSvc::getTimeFormat() const
{
    return m_state->timeFormat.c_str();
}

void LogSvc::setTimeFormat(const char *format)
{
    m_state->timeFormat = format != nullptr ? format : "";
}

const std::string (&LogSvc::getLevelSign() const)[LogSvc::kLevelSignCount]
{
    return m_state->levelSigns;
}

void LogSvc::setLevelSign(const std::string (&levelSigns)[kLevelSignCount])
{
    if (&levelSigns == &m_state->levelSigns)
        return;
    for (int i = 0; i < kLevelSignCount; ++i)
        m_state->levelSigns[i] = levelSigns[i];
}

bool LogSvc::isMonotonic() const
{
    return m_state->monotonic;
}

void LogSvc::setMonotonic(bool on)
{
    m_state->monotonic = on;
}

LogLevel LogSvc::currentLevel() const
{
    return m_state->currentLevel;
}

void LogSvc::setCurrentLevel(LogLevel level)
{
    m_state->currentLevel = level;
}
