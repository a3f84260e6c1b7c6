#pragma once

// Loads a dynamic library by path and finds its functions by name, remembering every name it
// looked up (names that were not found too, until the library is opened again). loadLibrary
// keeps one shared loader per path for the whole process. Copies of a loader share its
// module; the last of them to close or go frees it.

#include "utils/filesystem/path.h"
#include "utils/functional/SdkError.h"
#include "utils_export.h"

#include <memory>

namespace utils {

struct LoadedModule;

class UTILS_EXPORT LibraryLoader
{
public:
    LibraryLoader();
    explicit LibraryLoader(const path &libraryPath);
    LibraryLoader(const LibraryLoader &other);
    LibraryLoader &operator=(const LibraryLoader &other);
    ~LibraryLoader();

    bool isOpen() const;
    // 0; 0x230003 when nothing exists at the path; 0x230005 when the system cannot load it.
    // Closes any module held first, even when the new one then fails.
    SdkError open(const path &libraryPath);
    // Null with an Error line when closed, or when the library does not export the name.
    void *getFuncAddress(const char *name) const;
    void close();

    static std::shared_ptr<LibraryLoader> loadLibrary(const path &libraryPath, SdkError &error);
    static void *getFuncAddress(const path &libraryPath, const char *name, SdkError &error);

private:
    std::shared_ptr<LoadedModule> m_module;
};

} // namespace utils
