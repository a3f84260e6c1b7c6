/*
 * Redirects at the descriptor level, so output that bypasses stdio is caught too, and puts the
 * saved descriptor back once, whether text() or the destructor comes first.
 */
#pragma once

// Sends the process's standard output to a scratch file while it lives; text() stops and
// answers what was written.

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace sdktest {

class StdoutCapture
{
public:
    StdoutCapture()
    {
        const char *tmp = std::getenv("TMPDIR");
        m_path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kf-stdout-XXXXXX";
        // mkstemp fills the real name into m_path, which text() and the destructor use later.
        const int fd = ::mkstemp(m_path.data());
        // Text buffered before the capture belongs to the old output, so it is flushed before the
        // switch.
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    ~StdoutCapture()
    {
        restore();
        ::unlink(m_path.c_str());
    }
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    std::string text()
    {
        restore();
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        // Flushed while the descriptor still points at the file; otherwise the last buffered text
        // would miss it.
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    std::string m_path;
    int m_saved = -1;
};

} // namespace sdktest
