#include "utils/log/LogSvc.h"

#include "utils/log/LogMgr.h"
#include "utils/string/JsonArray.h"
#include "utils/string/JsonObject.h"

#include <algorithm>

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

namespace {

constexpr const char *kDefaultTimeFormat = "%Y%m%d %H:%M:%S";

const std::string (&defaultLevelSigns())[LogSvc::kLevelSignCount]
{
    static const std::string signs[LogSvc::kLevelSignCount] = {"D", "I", "W", "E"};
    return signs;
}

// Reads the first signs of the array over the current ones; false, nothing changed, when an
// element among them is not a string.
bool readLevelSigns(const utils::JsonArray &array, std::string (&signs)[LogSvc::kLevelSignCount])
{
    std::string read[LogSvc::kLevelSignCount];
    const auto count = static_cast<int>(std::min<std::uint64_t>(array.size(), LogSvc::kLevelSignCount));
    for (int i = 0; i < count; ++i) {
        if (array.get(static_cast<std::uint64_t>(i), read[i]) != SdkError::Success)
            return false;
    }
    for (int i = 0; i < count; ++i)
        signs[i] = read[i];
    return true;
}

} // namespace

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

SdkError LogSvc::loadFromJson(const std::string &config)
{
    if (isStart())
        return SdkError::AlreadyStarted;
    utils::JsonObject json(utils::JsonLoad::instance);
    const SdkError parsed = json.parser(config);
    if (parsed != SdkError::Success)
        return parsed;

    std::uint8_t level = 0;
    if (json.get("level", level) == SdkError::Success)
        LogMgr::instance()->setLogLevel(static_cast<LogLevel>(level));
    bool monotonic = true;
    if (json.get("monotonic", monotonic) != SdkError::Success)
        monotonic = true;
    m_state->monotonic = monotonic;
    m_state->timeFormat = json.load("timeFormat", kDefaultTimeFormat);

    utils::JsonArray signs(utils::JsonLoad::instance);
    std::string read[kLevelSignCount];
    for (int i = 0; i < kLevelSignCount; ++i)
        read[i] = m_state->levelSigns[i];
    if (json.getJsonArray("levelSign", signs) == SdkError::Success && readLevelSigns(signs, read))
        setLevelSign(read);
    else
        setLevelSign(defaultLevelSigns());

    // The service's own keys; what it answers does not fail the configuration.
    loadFromJson(static_cast<const utils::JsonObject &>(json));
    return SdkError::Success;
}

std::string LogSvc::saveToJson() const
{
    utils::JsonObject json(utils::JsonSave::instance);
    utils::JsonArray signs(utils::JsonSave::instance);
    for (const std::string &sign : m_state->levelSigns) {
        if (signs.add(sign) != SdkError::Success)
            return {};
    }
    if (json.set("level", static_cast<std::uint8_t>(LogMgr::instance()->getLogLevel())) != SdkError::Success
        || json.set("monotonic", m_state->monotonic) != SdkError::Success
        || json.set("timeFormat", m_state->timeFormat) != SdkError::Success
        || json.setJsonArray("levelSign", std::move(signs)) != SdkError::Success
        || saveToJson(json) != SdkError::Success)
        return {};
    return json.stringfy();
}
