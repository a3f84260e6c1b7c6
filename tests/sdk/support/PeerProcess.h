#pragma once

// A peer program for the socket tests: started with its arguments (no shell), its stdout read
// line by line, and waited for when the test ends.

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace sdktest {

class PeerProcess
{
public:
    explicit PeerProcess(std::vector<std::string> args)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<char *> argv;
        for (std::string &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        m_out = fdopen(pipeFds[0], "r");
    }

    // A Python script given as its text.
    static PeerProcess python(const std::string &script) { return PeerProcess({KF_PYTHON3, "-u", "-c", script}); }

    PeerProcess(PeerProcess &&other) noexcept
        : m_pid(other.m_pid)
        , m_out(other.m_out)
    {
        other.m_pid = -1;
        other.m_out = nullptr;
    }
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    ~PeerProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            wait();
        }
        if (m_out != nullptr)
            fclose(m_out);
    }

    bool started() const { return m_pid > 0 && m_out != nullptr; }

    // One line of the peer's output without its line end; empty at the end of the output.
    std::string readLine()
    {
        std::string line;
        if (m_out == nullptr)
            return line;
        int c = 0;
        while ((c = fgetc(m_out)) != EOF && c != '\n')
            line.push_back(static_cast<char>(c));
        return line;
    }

    // The exit status, or -1.
    int wait()
    {
        if (m_pid <= 0)
            return -1;
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, 0);
        m_pid = -1;
        return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    FILE *m_out = nullptr;
};

} // namespace sdktest
