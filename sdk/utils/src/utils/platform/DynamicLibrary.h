#pragma once

// The system's dynamic loader: dlopen/dlsym/dlclose.

#include <string>

namespace utils::platform {

// Loads the library at an absolute path (a bare name would make the loader search the system
// folders); null with the loader's text in error on failure.
void *openDynamicLibrary(const std::string &absolutePath, int &errorNumber, std::string &error);
void *dynamicSymbol(void *library, const char *name);
void closeDynamicLibrary(void *library);

} // namespace utils::platform
