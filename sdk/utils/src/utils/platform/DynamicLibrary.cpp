#include "utils/platform/DynamicLibrary.h"

#include <dlfcn.h>

#include <cerrno>

namespace utils::platform {

void *openDynamicLibrary(const std::string &absolutePath, int &errorNumber, std::string &error)
{
    errno = 0;
    void *library = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    errorNumber = errno;
    if (!library) {
        const char *text = ::dlerror();
        error = text ? text : "";
    }
    return library;
}

void *dynamicSymbol(void *library, const char *name)
{
    return ::dlsym(library, name);
}

void closeDynamicLibrary(void *library)
{
    if (library)
        ::dlclose(library);
}

} // namespace utils::platform
