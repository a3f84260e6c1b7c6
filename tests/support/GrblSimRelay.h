#pragma once
// The wire between the host's serial port and a GRBL peer (grbl-sim or a stand-in), played by
// two relay threads. Upstream it counts the bytes of the lines the host has sent and that have
// not been answered yet, the way GRBL's receive buffer fills: every byte up to and including a
// line end counts, real-time bytes ("?", "!", "~", 0x18 and 0x80 and above) do not, an "ok" or
// "error:" answers the oldest line, and the reset banner empties the count. The largest count
// is kept. A line is answered once its answer has reached the host, so the count is never
// below what the host's own character counting can see.
//
// Each direction can be paced to a byte rate, as a serial wire of that speed would carry it.
// A pseudo-terminal has no baud rate of its own.
//
// Optionally the relay feeds the peer one byte at a time, each only after the peer has taken
// the one before (the pipe it writes to is empty again): grbl-sim polls its standard input
// and then reads it through stdio, whose buffer would swallow bytes its poll cannot see. A
// pipe shows its unread bytes at once; a pseudo-terminal passes bytes on a little later, so
// its queue can look empty while a byte is still on the way.
//
// Owned by the test or benchmark; the descriptors stay the caller's. Every getter is safe
// from any thread while the relay runs.

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

namespace testsupport {

class GrblSimRelay
{
public:
    struct Options
    {
        double bytesPerSecond = 0.0; // per direction; 0 relays at once
        bool byteByByte = false;     // feed the peer's pipe one byte at a time (see above)
    };

    // The counts of one moment, read together.
    struct Counts
    {
        int64_t linesSent = 0;      // line ends the host sent
        int64_t oks = 0;            // "ok" answers that reached the host
        int64_t errors = 0;         // "error:" answers that reached the host
        int64_t resets = 0;         // reset banners that reached the host
        int64_t alarms = 0;         // "ALARM:" lines that reached the host
        int64_t unmatched = 0;      // answers with no line waiting for them
        int64_t hostBytes = 0;      // bytes the host sent, real-time bytes included
        int64_t peerBytes = 0;      // bytes the peer sent
        int64_t realtimeBytes = 0;  // real-time bytes the host sent
        int bytesInFlight = 0;
        int maxBytesInFlight = 0;
    };

    GrblSimRelay() = default;
    GrblSimRelay(const GrblSimRelay &) = delete;
    GrblSimRelay &operator=(const GrblSimRelay &) = delete;
    ~GrblSimRelay() { stop(); }

    static bool isRealtimeByte(unsigned char c)
    {
        return c == '?' || c == '!' || c == '~' || c == 0x18 || c >= 0x80;
    }
    static bool isAnswer(const QByteArray &line) { return line.startsWith("ok") || line.startsWith("error:"); }
    static bool isResetBanner(const QByteArray &line)
    {
        return line.startsWith("Grbl ") && line.contains("['$' for help]");
    }

    // `peerIn` is where the peer reads (with byteByByte, a pipe), `peerOut` where it writes;
    // both may be the same descriptor.
    void start(int hostFd, int peerIn, int peerOut, const Options &options)
    {
        stop();
        m_hostFd = hostFd;
        m_peerIn = peerIn;
        m_peerOut = peerOut;
        m_options = options;
        m_stop = false;
        for (int fd : {hostFd, peerIn, peerOut})
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        m_up = std::thread([this] { runUpstream(); });
        m_down = std::thread([this] { runDownstream(); });
    }

    void stop()
    {
        m_stop = true;
        if (m_up.joinable())
            m_up.join();
        if (m_down.joinable())
            m_down.join();
    }

    Counts counts() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Counts c = m_counts;
        c.bytesInFlight = inFlightLocked();
        return c;
    }
    int bytesInFlight() const { return counts().bytesInFlight; }
    int maxBytesInFlight() const { return counts().maxBytesInFlight; }
    // Starts a new largest count from what is in flight now.
    void resetMaxBytesInFlight()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_counts.maxBytesInFlight = inFlightLocked();
    }

    // The peer's lines that reached the host, "ok" lines left out (at most kKeptLines, the
    // oldest dropped first), each with the index it has in that list over the whole run.
    QList<QByteArray> peerLines(int64_t from = 0) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return keptFrom(m_lines, m_linesDropped, from);
    }
    // The index the next kept line will have.
    int64_t peerLineMark() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_linesDropped + int64_t(m_lines.size());
    }
    // The first kept line from index `from` on that starts with `prefix`; empty when none.
    QByteArray peerLineStartingWith(const QByteArray &prefix, int64_t from = 0) const
    {
        for (const QByteArray &line : peerLines(from))
            if (line.startsWith(prefix))
                return line;
        return {};
    }

    // The host's lines as the relay took them, real-time bytes left out and blank lines
    // skipped (at most kKeptLines, the oldest dropped first), from index `from` on.
    QList<QByteArray> hostLines(int64_t from = 0) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return keptFrom(m_hostLines, m_hostLinesDropped, from);
    }
    // The index the next kept host line will have.
    int64_t hostLineMark() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_hostLinesDropped + int64_t(m_hostLines.size());
    }

    // Bytes the harness itself puts on the wire to the peer, after what the host has sent so
    // far (real-time queries, for example). They are paced like the host's, and not counted.
    void inject(const QByteArray &bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_injected.append(bytes);
    }

    // How many of the host's real-time bytes `c` the relay has handed to the peer.
    int64_t realtimeForwarded(unsigned char c) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_realtimeForwarded[c];
    }

    static constexpr size_t kKeptLines = 20000;

private:
    // The kept lines from run index `from` on, where the first kept one has index `dropped`.
    static QList<QByteArray> keptFrom(const std::deque<QByteArray> &kept, int64_t dropped, int64_t from)
    {
        QList<QByteArray> out;
        for (int64_t i = std::max(from, dropped); i < dropped + int64_t(kept.size()); ++i)
            out.append(kept[size_t(i - dropped)]);
        return out;
    }

    using Clock = std::chrono::steady_clock;
    static constexpr int kChunk = 4096;
    static constexpr auto kGatePoll = std::chrono::microseconds(20);
    static constexpr auto kIdlePoll = std::chrono::milliseconds(10);
    static constexpr auto kCatchUp = std::chrono::milliseconds(2);
    // A paced wire wakes at most this often (about six bytes at 11,520 bytes/s) and makes up
    // for the rest; waking for every byte only costs system time.
    static constexpr auto kPacedPoll = std::chrono::microseconds(500);

    int inFlightLocked() const { return m_pendingSum + m_partialLine; }

    // One byte the host sent, counted as GRBL's receive buffer takes it.
    void countHostByte(unsigned char c)
    {
        ++m_counts.hostBytes;
        if (isRealtimeByte(c)) {
            ++m_counts.realtimeBytes;
            return;
        }
        ++m_partialLine;
        if (c == '\n' || c == '\r') {
            m_pending.push_back(m_partialLine);
            m_pendingSum += m_partialLine;
            m_partialLine = 0;
            ++m_counts.linesSent;
            if (!m_hostLine.isEmpty()) {
                m_hostLines.push_back(m_hostLine);
                m_hostLine.clear();
                if (m_hostLines.size() > kKeptLines) {
                    m_hostLines.pop_front();
                    ++m_hostLinesDropped;
                }
            }
        } else {
            m_hostLine.append(char(c));
        }
        m_counts.maxBytesInFlight = std::max(m_counts.maxBytesInFlight, inFlightLocked());
    }

    // One whole line of the peer's, now at the host.
    void countPeerLine(QByteArray line)
    {
        while (line.endsWith('\r') || line.endsWith('\n'))
            line.chop(1);
        if (isAnswer(line)) {
            if (line.startsWith("ok"))
                ++m_counts.oks;
            else
                ++m_counts.errors;
            if (m_pending.empty()) {
                ++m_counts.unmatched;
            } else {
                m_pendingSum -= m_pending.front();
                m_pending.pop_front();
            }
        } else if (isResetBanner(line)) {
            ++m_counts.resets;
            m_pending.clear();
            m_pendingSum = 0;
            m_partialLine = 0;
        } else if (line.startsWith("ALARM:")) {
            ++m_counts.alarms;
        }
        if (line.isEmpty() || line == "ok")
            return;
        m_lines.push_back(line);
        if (m_lines.size() > kKeptLines) {
            m_lines.pop_front();
            ++m_linesDropped;
        }
    }

    // Waits for `fd` to become readable for at most `wait`; true when it is.
    static bool waitReadable(int fd, Clock::duration wait)
    {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(wait, Clock::duration::zero()));
        timespec ts{time_t(ns.count() / 1000000000), long(ns.count() % 1000000000)};
        pollfd p{fd, POLLIN, 0};
        if (ppoll(&p, 1, &ts, nullptr) <= 0)
            return false;
        if (p.revents & POLLIN)
            return true;
        nanosleep(&ts, nullptr); // hung up: nothing to read, but no spinning either
        return false;
    }

    // Writes as much of `queue` as the pace allows now, at most `limit` bytes; answers how
    // many went out and leaves them at the start of `sent`.
    size_t writePaced(int fd, std::deque<char> &queue, Clock::time_point &due, size_t limit, char *sent)
    {
        const Clock::time_point now = Clock::now();
        if (queue.empty() || now < due)
            return 0;
        size_t n = std::min({queue.size(), limit, size_t(kChunk)});
        const bool paced = m_options.bytesPerSecond > 0.0;
        if (paced) {
            // The wire makes up for a late wake-up, but it never saves up time while idle or
            // while the peer does not read.
            due = std::max(due, now - kCatchUp);
            const double owed = std::chrono::duration<double>(now - due).count();
            n = std::min(n, size_t(1 + owed * m_options.bytesPerSecond));
        }
        std::copy(queue.begin(), queue.begin() + std::ptrdiff_t(n), sent);
        const ssize_t written = ::write(fd, sent, n);
        if (written <= 0)
            return 0;
        queue.erase(queue.begin(), queue.begin() + written);
        if (paced)
            due += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(double(written) / m_options.bytesPerSecond));
        return size_t(written);
    }

    void runUpstream()
    {
        prctl(PR_SET_TIMERSLACK, 1000UL); // the gate and the pace wait in microseconds
        std::deque<char> queue; // taken from the host, not yet given to the peer
        std::deque<bool> realtime; // per queued byte: a real-time byte of the host's
        Clock::time_point due = Clock::now();
        char buffer[kChunk];
        char before[kChunk];
        while (!m_stop) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (char c : m_injected) {
                    queue.push_back(c);
                    realtime.push_back(false);
                }
                m_injected.clear();
            }
            Clock::duration wait = kIdlePoll;
            if (!queue.empty()) {
                const bool gated = m_options.byteByByte;
                int unread = 0;
                if (gated && ioctl(m_peerIn, FIONREAD, &unread) != 0)
                    unread = 0;
                if (!gated || unread == 0) {
                    const size_t sent = writePaced(m_peerIn, queue, due, gated ? 1 : kChunk, before);
                    if (sent > 0) {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        for (size_t i = 0; i < sent; ++i) {
                            if (realtime[i])
                                ++m_realtimeForwarded[static_cast<unsigned char>(before[i])];
                        }
                    }
                    realtime.erase(realtime.begin(), realtime.begin() + std::ptrdiff_t(sent));
                }
                wait = gated ? Clock::duration(kGatePoll) : std::max(Clock::duration(kPacedPoll), due - Clock::now());
            }
            if (!waitReadable(m_hostFd, wait))
                continue;
            const ssize_t n = ::read(m_hostFd, buffer, sizeof buffer);
            if (n <= 0) {
                // The host's end is closed for a moment (the port reopening): wait for it.
                if (n < 0 && errno != EAGAIN && errno != EINTR)
                    std::this_thread::sleep_for(kIdlePoll);
                continue;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            for (ssize_t i = 0; i < n; ++i) {
                const auto c = static_cast<unsigned char>(buffer[i]);
                countHostByte(c);
                queue.push_back(buffer[i]);
                realtime.push_back(isRealtimeByte(c));
            }
        }
    }

    void runDownstream()
    {
        prctl(PR_SET_TIMERSLACK, 1000UL);
        std::deque<char> queue; // from the peer, not yet at the host
        QByteArray line;        // the host's view of the line being delivered
        Clock::time_point due = Clock::now();
        char buffer[kChunk];
        char before[kChunk];
        while (!m_stop) {
            Clock::duration wait = kIdlePoll;
            if (!queue.empty()) {
                // The lock spans the write: the host may answer an "ok" with a new line at
                // once, and that line must not be counted before the "ok" is.
                std::lock_guard<std::mutex> lock(m_mutex);
                const size_t sent = writePaced(m_hostFd, queue, due, kChunk, before);
                if (sent > 0) {
                    // A line is whole at its '\r' already: a host may take "ok\r" as the
                    // answer before the '\n' has arrived.
                    for (size_t i = 0; i < sent; ++i) {
                        line.append(before[i]);
                        if (before[i] == '\n' || before[i] == '\r') {
                            countPeerLine(line);
                            line.clear();
                        }
                    }
                }
                wait = queue.empty() ? Clock::duration(kIdlePoll)
                                     : std::max(Clock::duration(kPacedPoll), due - Clock::now());
            }
            if (!waitReadable(m_peerOut, wait))
                continue;
            const ssize_t n = ::read(m_peerOut, buffer, sizeof buffer);
            if (n <= 0) {
                if (n == 0 || (errno != EAGAIN && errno != EINTR))
                    std::this_thread::sleep_for(kIdlePoll); // the peer has gone
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_counts.peerBytes += n;
            }
            queue.insert(queue.end(), buffer, buffer + n);
        }
    }

    int m_hostFd = -1;
    int m_peerIn = -1;
    int m_peerOut = -1;
    Options m_options;
    std::atomic<bool> m_stop{true};
    std::thread m_up;
    std::thread m_down;

    mutable std::mutex m_mutex;
    Counts m_counts;
    std::deque<int> m_pending; // lengths of the lines waiting for their answers
    int m_pendingSum = 0;
    int m_partialLine = 0;
    std::deque<QByteArray> m_lines;
    int64_t m_linesDropped = 0;
    QByteArray m_hostLine; // the host's line being taken
    std::deque<QByteArray> m_hostLines;
    int64_t m_hostLinesDropped = 0;
    QByteArray m_injected;
    int64_t m_realtimeForwarded[256] = {};
};

} // namespace testsupport
