#include "utils/log/LogMgr.h"

#include "utils/log/LogGlobals.h"
#include "utils/log/UtilsLog.h"
#include "utils/InitParam.h"
#include "utils/log/LogConsole.h"
#include "utils/log/LogTxtFile.h"

#include <new>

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

SdkError LogMgr::load(utils::InitParam param)
{
    std::shared_ptr<LogSvc> service = createService(param.logType, param.logConfig);
    if (!service) {
        UTILS_LOG(LogLevel::Info, "using default console logger instead.");
        service = createService(LogType::Console, param.logConfig);
    }
    return Logger::setLogSerivce(std::move(service));
}

void LogMgr::unload()
{
    Logger::setLogSerivce(nullptr);
}

std::shared_ptr<LogSvc> LogMgr::createService(LogType type, const std::string &config)
{
    std::shared_ptr<LogSvc> service;
    try {
        if (type == LogType::Console) {
            service = std::make_shared<LogConsole>();
        } else if (type == LogType::TextFile) {
            service = std::make_shared<LogTxtFile>();
        } else {
            utils::LogGlobals &globals = utils::logGlobals();
            globals.pluginLock.lockShared();
            const auto entry = globals.plugins.find(type);
            if (entry != globals.plugins.end() && entry->second->create != nullptr) {
                // The destroy function travels with the service: it outlives the plug-in's record.
                void (*destroy)(LogSvc *) = entry->second->destroy;
                LogSvc *made = entry->second->create();
                if (made != nullptr)
                    service = std::shared_ptr<LogSvc>(made, [destroy](LogSvc *p) {
                        if (destroy != nullptr)
                            destroy(p);
                    });
            }
            globals.pluginLock.unlockShared();
        }
    } catch (const std::bad_alloc &) {
        service.reset();
    }
    const auto typeNumber = static_cast<unsigned char>(type);
    if (!service) {
        UTILS_LOG(LogLevel::Error, "create log service failed, type = %hhu, not supported or memory not enough",
                  typeNumber);
        return nullptr;
    }
    if (!config.empty()) {
        if (service->loadFromJson(config) != SdkError::Success)
            UTILS_LOG(LogLevel::Warning,
                      "create log service success, type = %hhu, but config failed with config: %s, failover to "
                      "default config",
                      typeNumber, config.c_str());
    } else {
        UTILS_LOG(LogLevel::Warning, "create log service success, type = %hhu, but config is empty, failover to default config",
                  typeNumber);
    }
    return service;
}
