#include "utils/platform/InstanceLock.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace utils::platform {

namespace {

constexpr const char *kFilePrefix = "kf-instance-";
constexpr mode_t kFileMode = 0600;
// A holder that removes its file between our open and flock makes us open again.
constexpr int kOpenAttempts = 8;

std::string runtimeFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0')
        return runtime;
    const char *tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

bool plain(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
           || c == '-';
}

} // namespace

InstanceLock::~InstanceLock()
{
    release();
}

std::string InstanceLock::fileOf(const std::string &name)
{
    std::string escaped;
    for (const char c : name) {
        // A leading '.' is escaped too: "." and ".." are no names of a file.
        if (plain(c) && !(c == '.' && escaped.empty())) {
            escaped.push_back(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            escaped += hex;
        }
    }
    return runtimeFolder() + "/" + kFilePrefix + escaped;
}

bool InstanceLock::acquire(const std::string &name)
{
    const std::string path = fileOf(name);
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        // The lock counts only on the file the name still leads to.
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino) {
            release();
            m_fd = fd;
            m_file = path;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no one takes the lock on a file about to go.
    ::unlink(m_file.c_str());
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
    m_file.clear();
}

} // namespace utils::platform
