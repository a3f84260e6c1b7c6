#pragma once

// A process-wide name that one live process holds at a time: an exclusive flock on a file of
// that name in the runtime folder (XDG_RUNTIME_DIR, else the temporary folder). The lock goes
// with its process, so a crash leaves the name free.

#include "utils_export.h"

#include <string>

namespace utils::platform {

class UTILS_EXPORT InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // False when a live process (this one included) holds the name; the lock held before is
    // kept then. Otherwise the previous lock is given up for the new one.
    bool acquire(const std::string &name);
    // Unlocks and removes the file; nothing for a lock not held.
    void release();
    bool held() const { return m_fd >= 0; }
    const std::string &file() const { return m_file; }

    // The lock file of a name: characters outside [A-Za-z0-9._-] are %-escaped, so a name
    // never reaches outside the folder.
    static std::string fileOf(const std::string &name);

private:
    int m_fd = -1;
    std::string m_file;
};

} // namespace utils::platform
