#include "param/DefaultParamMgr.h"

#include "utils/log/Logger.h"

#include <new>
#include <utility>

namespace {

constexpr const char *kModule = "Param";

std::shared_ptr<DefaultParamMgr> &singleton()
{
    static std::shared_ptr<DefaultParamMgr> manager;
    return manager;
}

utils::path &rememberedPath()
{
    static utils::path path;
    return path;
}

} // namespace

SdkError DefaultParamMgr::load(param::InitParam init)
{
    if (!singleton()) {
        std::shared_ptr<DefaultParamMgr> manager(new (std::nothrow) DefaultParamMgr());
        if (!manager) {
            Logger(LogLevel::Error, kModule, "not enough memory to initialize defaultParamMgr");
            return SdkError::OutOfMemory;
        }
        singleton() = manager;
        const SdkError code = manager->load(init.paramPath);
        if (code != SdkError::Success)
            Logger(LogLevel::Error, kModule, "load default param from %s failed, 0x%08x",
                   init.paramPath.getPathA().c_str(), static_cast<unsigned>(code));
        rememberedPath() = init.paramPath;
    }
    Logger(LogLevel::Debug, kModule, "defaultParamMgr loaded.");
    return SdkError::Success;
}

void DefaultParamMgr::unload()
{
    singleton().reset();
    Logger(LogLevel::Debug, kModule, "defaultParamMgr unloaded.");
}

std::shared_ptr<DefaultParamMgr> DefaultParamMgr::instance()
{
    if (!singleton())
        Logger(LogLevel::Error, kModule, "please call DefaultParamMgr::load() first");
    return singleton();
}

DefaultParamMgr::DefaultParamMgr(const std::string &extension)
    : SeriDocument(utils::JsonSave::instance, extension)
{
}

SdkError DefaultParamMgr::load(const utils::path &path)
{
    return readFromFile(path);
}

SdkError DefaultParamMgr::save(const utils::path &path) const
{
    return writeToFile(path, SeriOption());
}

SdkError DefaultParamMgr::getDefaultValue(const char *name, SeriObject &out) const
{
    return getSeriObject(name, out);
}

SdkError DefaultParamMgr::setDefaultValue(const char *name, SeriObject &&value)
{
    const SdkError stored = setSeriObject(name, std::move(value));
    const SdkError written = save(rememberedPath());
    return stored != SdkError::Success ? stored : written;
}
