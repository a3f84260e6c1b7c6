#include "utils/log/LogMgr.h"

#include "utils/log/LogGlobals.h"
#include "utils/log/UtilsLog.h"

LogMgr::LogMgr(LogLevel level)
    : m_level(static_cast<std::uint8_t>(level))
{
}

LogMgr &LogMgr::operator=(const LogMgr &other)
{
    m_level.store(other.m_level.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

std::shared_ptr<LogMgr> LogMgr::instance()
{
    return utils::logGlobals().manager;
}

void LogMgr::setLogLevel(LogLevel level)
{
    m_level.store(static_cast<std::uint8_t>(level), std::memory_order_relaxed);
}

LogLevel LogMgr::getLogLevel() const
{
    return static_cast<LogLevel>(m_level.load(std::memory_order_relaxed));
}

SdkError LogMgr::enablePlugin(const std::shared_ptr<PluginInterface> &plugin)
{
    if (!plugin)
        return SdkError::InvalidArgument;
    if (plugin->kind != PluginInterface::kLogServiceKind)
        return SdkError::TypeMismatch;
    utils::LogGlobals &globals = utils::logGlobals();
    globals.pluginLock.lock();
    SdkError result = SdkError::AlreadyRegistered;
    if (globals.plugins.find(plugin->type) == globals.plugins.end()) {
        UTILS_LOG(LogLevel::Info, "logger plugin: %s enabled", plugin->name != nullptr ? plugin->name : "");
        globals.plugins.emplace(plugin->type, plugin);
        result = SdkError::Success;
    }
    globals.pluginLock.unlock();
    return result;
}

SdkError LogMgr::disablePlugin(const std::shared_ptr<PluginInterface> &plugin)
{
    if (!plugin)
        return SdkError::InvalidArgument;
    if (plugin->kind != PluginInterface::kLogServiceKind)
        return SdkError::TypeMismatch;
    utils::LogGlobals &globals = utils::logGlobals();
    // The record held leaves after the lock: a plug-in's own clean-up may log.
    std::shared_ptr<PluginInterface> held;
    globals.pluginLock.lock();
    SdkError result = SdkError::NotRegistered;
    const auto entry = globals.plugins.find(plugin->type);
    if (entry != globals.plugins.end()) {
        UTILS_LOG(LogLevel::Debug, "logger plugin: %s disabled", plugin->name != nullptr ? plugin->name : "");
        held = std::move(entry->second);
        globals.plugins.erase(entry);
        result = SdkError::Success;
    }
    globals.pluginLock.unlock();
    return result;
}

void LogMgr::disableAllPlugin()
{
    utils::LogGlobals &globals = utils::logGlobals();
    globals.pluginLock.lock();
    UTILS_LOG(LogLevel::Debug, "all logger plugin are disabled");
    globals.plugins.clear();
    globals.pluginLock.unlock();
}
