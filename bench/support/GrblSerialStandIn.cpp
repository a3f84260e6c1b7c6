/*
 * Plays the controller's side of a socket pair on its own thread, so a host can stream lines and
 * read replies without hardware. The thread greets, then alternates between answering the whole
 * lines in its ring and reading no more than the free room. Replies go out from that same thread,
 * so they keep the order of the input. The counters and the stop flag are atomic because other
 * threads use them while it runs.
 */
#include "support/GrblSerialStandIn.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kPollMs = 5;
const char kBanner[] = "\r\nGrbl 1.1h ['$' for help]\r\n";
const char kIdleReport[] = "<Idle|MPos:0.000,0.000,0.000|FS:0,0>\r\n";

// Takes an unsigned char because bytes from 0x80 up could be negative as plain char and miss the
// last test.
bool isRealtime(unsigned char c)
{
    return c == '?' || c == '!' || c == '~' || c == 0x18 || c >= 0x80;
}

} // namespace

GrblSerialStandIn::GrblSerialStandIn()
{
    int fds[2];
    // On failure both descriptors stay -1 and no thread starts, so running() reports false.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return;
    m_host = fds[0];
    m_peer = fds[1];
    m_thread = std::thread([this] { run(); });
}

GrblSerialStandIn::~GrblSerialStandIn()
{
    // The order matters: flag, join, then close, so the thread never works on a closed descriptor.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : {m_host, m_peer}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void GrblSerialStandIn::send(const std::string &text)
{
    // A write may take only part of the text, so the rest is sent from `done` on.
    size_t done = 0;
    while (done < text.size() && !m_stop) {
        const ssize_t n = ::write(m_peer, text.data() + done, text.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
    }
}

void GrblSerialStandIn::answer(const std::string &line)
{
    ++m_lines;
    if (line == "$I") {
        send("[VER:1.1h.20190830:]\r\n[OPT:V,15,128]\r\nok\r\n");
    } else if (line == "$$") {
        send("$100=250.000\r\n$101=250.000\r\n$102=250.000\r\n$110=60000.000\r\n$111=60000.000\r\n"
             "$112=500.000\r\n$120=5000.000\r\n$121=5000.000\r\n$122=10.000\r\n$130=300.000\r\n"
             "$131=200.000\r\n$132=200.000\r\n$22=0\r\n$32=1\r\nok\r\n");
    } else if (line == "$#") {
        send("[G54:0.000,0.000,0.000]\r\n[TLO:0.000]\r\n[PRB:0.000,0.000,0.000:0]\r\nok\r\n");
    } else if (line == "$H") {
        send("error:5\r\n"); // homing is off, as in GRBL's defaults
    } else {
        send("ok\r\n");
    }
}

void GrblSerialStandIn::run()
{
    send(kBanner);
    std::string ring;
    ring.reserve(kRingSlots);
    char buffer[kRingSlots];
    while (!m_stop) {
        // Work off every whole line first, as GRBL's main loop does between reads.
        size_t end;
        while ((end = ring.find_first_of("\r\n")) != std::string::npos) {
            // Either character ends a line, so "G0\r\n" yields "G0" and an empty line, each
            // answered and counted.
            std::string line = ring.substr(0, end);
            ring.erase(0, end + 1);
            // Spaces go before the comparison, so "$ I" matches "$I".
            line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
            answer(line);
        }
        // With 100 bytes of an unfinished line held, at most 27 more are read.
        const int room = kRingBytes - int(ring.size());
        if (room <= 0) {
            // Full without a line end: GRBL would wait for one; so does the stand-in.
            ::usleep(kPollMs * 1000);
            continue;
        }
        pollfd p{m_peer, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0 || !(p.revents & POLLIN))
            continue;
        const ssize_t n = ::read(m_peer, buffer, size_t(room));
        if (n <= 0)
            continue;
        for (ssize_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(buffer[i]);
            // '!', '~' and bytes from 0x80 up match no branch here and are dropped without a
            // reply.
            if (!isRealtime(c)) {
                ring.push_back(char(c));
            } else if (c == '?') {
                send(kIdleReport);
            } else if (c == 0x18) {
                ring.clear(); // a soft reset empties the ring and greets again
                send(kBanner);
            }
        }
        // Taken after the read and before lines are removed, so it records the ring at its
        // fullest.
        m_largestFill = std::max(m_largestFill.load(), int(ring.size()));
    }
}
