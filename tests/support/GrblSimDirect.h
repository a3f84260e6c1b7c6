#pragma once
// grbl-sim behind its relay with the test itself as the host: the relay's host end is one end
// of a socket pair and the test reads and writes the other, line by line. For tests that feed
// the simulator texts directly rather than through a driver. The simulator's settings file
// lands in a folder of its own.

#include "support/GrblSimAdapter.h"
#include "support/GrblSimMotion.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <chrono>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

class GrblSimDirect
{
public:
    // How long one command's answer may take: the simulator answers a line once it is parsed
    // and planned, which with 16 blocks waiting is one block's motion away at worst.
    static constexpr int kAnswerMs = 5000;

    explicit GrblSimDirect(const char *binary)
    {
        int fds[2];
        if (!m_folder.isValid() || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return;
        m_fd = fds[0];
        m_relayEnd = fds[1];
        std::string error;
        if (m_sim.start(binary, m_folder.path().toLocal8Bit(), m_relayEnd, GrblSimOptions{}, error))
            m_pid = m_sim.pid();
    }
    ~GrblSimDirect()
    {
        m_sim.stop();
        for (int fd : {m_fd, m_relayEnd}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    GrblSimDirect(const GrblSimDirect &) = delete;
    GrblSimDirect &operator=(const GrblSimDirect &) = delete;

    bool running() const { return m_pid > 0 && m_fd >= 0; }
    void send(const QByteArray &bytes) { (void)!::write(m_fd, bytes.constData(), size_t(bytes.size())); }

    // Reads until the start-up banner has come; true when it did within `ms`. What came
    // before it, and the banner, are dropped: nothing the test sends afterwards can be
    // answered by a line of the start-up.
    bool waitForBanner(int ms = kGrblSimBannerMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            const QByteArray l = line(int(left.count()));
            if (l == kGrblSimBanner)
                return true;
        }
    }

    // The next non-empty line within `ms`; empty on a time-out.
    QByteArray line(int ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const qsizetype eol = m_buffer.indexOf('\n');
            if (eol >= 0) {
                const QByteArray l = m_buffer.left(eol).trimmed();
                m_buffer.remove(0, eol + 1);
                if (!l.isEmpty())
                    return l;
                continue;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return {};
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                char chunk[512];
                const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
                if (n <= 0)
                    return {};
                m_buffer.append(chunk, n);
            }
        }
    }

    // The lines up to and including the next "ok" or error; empty on a time-out.
    QList<QByteArray> replies(int ms = kAnswerMs)
    {
        QList<QByteArray> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const QByteArray l = line(int(std::max<qint64>(1, left.count())));
            if (l.isEmpty())
                break;
            lines.append(l);
            if (l.startsWith("ok") || l.startsWith("error"))
                return lines;
        }
        return {};
    }

    // Sends one line and answers its "ok", error or alarm line (status reports and messages
    // skipped); empty on a time-out.
    QByteArray answer(const QByteArray &text, int ms = kAnswerMs)
    {
        send(text + '\n');
        for (;;) {
            const QByteArray l = line(ms);
            if (l.isEmpty() || l.startsWith("ok") || l.startsWith("error") || l.startsWith("ALARM"))
                return l;
        }
    }

    // Gives every axis `rates`; true when each setting was answered "ok".
    bool setRates(const GrblSimRates &rates = kGrblSimFastRates)
    {
        for (QByteArray setting : grblSimRateSettings(rates)) {
            setting.chop(1);
            if (answer(setting) != "ok")
                return false;
        }
        return true;
    }

    // Cancels any jog and waits up to `ms` until the simulator reports Idle.
    bool settle(int ms)
    {
        send(QByteArray(1, char(0x85)));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            send("?");
            for (QByteArray l = line(200); !l.isEmpty(); l = line(50))
                if (l.startsWith("<Idle"))
                    return true;
        }
        return false;
    }

private:
    QTemporaryDir m_folder; // the simulator's settings file lands here
    GrblSimProcess m_sim;
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_relayEnd = -1;
    QByteArray m_buffer;
};

} // namespace testsupport
