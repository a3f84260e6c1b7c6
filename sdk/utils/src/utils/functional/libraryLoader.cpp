#include "utils/functional/libraryLoader.h"

#include "utils/log/UtilsLog.h"
#include "utils/platform/DynamicLibrary.h"
#include "utils/thread/SharedMutex.h"

#include <filesystem>
#include <map>
#include <string>

namespace utils {

// One loaded module and the names looked up in it, shared by a loader and its copies.
struct LoadedModule
{
    explicit LoadedModule(void *libraryHandle) : handle(libraryHandle) {}
    ~LoadedModule() { platform::closeDynamicLibrary(handle); }
    LoadedModule(const LoadedModule &) = delete;
    LoadedModule &operator=(const LoadedModule &) = delete;

    void *const handle;
    SharedMutex lock; // guards the cache
    std::map<std::string, void *> cache;
};

namespace {

struct LoaderRegistry
{
    SharedMutex lock;
    std::map<path, std::shared_ptr<LibraryLoader>> loaders;
};

// Its loaders, and so their modules, stay until this library leaves the process.
LoaderRegistry g_registry;

} // namespace

LibraryLoader::LibraryLoader() = default;

LibraryLoader::LibraryLoader(const path &libraryPath)
{
    open(libraryPath);
}

LibraryLoader::LibraryLoader(const LibraryLoader &other) = default;
LibraryLoader &LibraryLoader::operator=(const LibraryLoader &other) = default;

LibraryLoader::~LibraryLoader() = default;

bool LibraryLoader::isOpen() const
{
    return m_module != nullptr;
}

SdkError LibraryLoader::open(const path &libraryPath)
{
    close();
    if (!libraryPath.isExist()) {
        UTILS_LOG(LogLevel::Error, "library load failed: path not found.");
        return SdkError::NotFound;
    }
    // The absolute form, so the file just checked is the file that loads.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(libraryPath.getPathA(), ec);
    int errorNumber = 0;
    std::string errorText;
    void *handle = ec ? nullptr : platform::openDynamicLibrary(absolute.string(), errorNumber, errorText);
    if (!handle) {
        if (ec) {
            errorNumber = ec.value();
            errorText = ec.message();
        }
        UTILS_LOG(LogLevel::Error, "library load failed: Failed to load library: %d, %s\n", errorNumber,
                  errorText.c_str());
        return SdkError::LoadFailed;
    }
    m_module = std::make_shared<LoadedModule>(handle);
    return SdkError::Success;
}

void *LibraryLoader::getFuncAddress(const char *name) const
{
    const std::shared_ptr<LoadedModule> module = m_module;
    if (!module) {
        UTILS_LOG(LogLevel::Error, "library not loaded.");
        return nullptr;
    }
    const std::string key(name);
    module->lock.lockShared();
    if (const auto found = module->cache.find(key); found != module->cache.end()) {
        void *address = found->second;
        module->lock.unlockShared();
        return address;
    }
    module->lock.unlockShared();

    module->lock.lock();
    auto found = module->cache.find(key);
    if (found == module->cache.end())
        found = module->cache.emplace(key, platform::dynamicSymbol(module->handle, name)).first;
    void *address = found->second;
    module->lock.unlock();
    return address;
}

void LibraryLoader::close()
{
    // The module goes with its last holder; this loader forgets it either way.
    m_module.reset();
}

std::shared_ptr<LibraryLoader> LibraryLoader::loadLibrary(const path &libraryPath, SdkError &error)
{
    g_registry.lock.lockShared();
    if (const auto found = g_registry.loaders.find(libraryPath); found != g_registry.loaders.end()) {
        std::shared_ptr<LibraryLoader> loader = found->second;
        g_registry.lock.unlockShared();
        error = SdkError::Success;
        return loader;
    }
    g_registry.lock.unlockShared();

    // Upgrade ownership: readers go on, and one thread at a time loads for the registry.
    g_registry.lock.lockUpgrade();
    if (const auto found = g_registry.loaders.find(libraryPath); found != g_registry.loaders.end()) {
        std::shared_ptr<LibraryLoader> loader = found->second;
        g_registry.lock.unlockUpgrade();
        error = SdkError::Success;
        return loader;
    }
    auto loader = std::make_shared<LibraryLoader>();
    error = loader->open(libraryPath);
    if (error != SdkError::Success) {
        g_registry.lock.unlockUpgrade();
        return {};
    }
    g_registry.lock.unlockUpgradeAndLock();
    g_registry.loaders.emplace(libraryPath, loader);
    g_registry.lock.unlock();
    return loader;
}

void *LibraryLoader::getFuncAddress(const path &libraryPath, const char *name, SdkError &error)
{
    const std::shared_ptr<LibraryLoader> loader = loadLibrary(libraryPath, error);
    return loader ? loader->getFuncAddress(name) : nullptr;
}

} // namespace utils
