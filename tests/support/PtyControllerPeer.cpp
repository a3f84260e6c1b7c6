/*
 * Plays the device side of a serial link on a thread of its own, started by the constructor and
 * joined by the destructor. The thread polls the terminal's line speed and takes each change to a
 * new non-idle speed as the host opening the port, which starts a session and selects that speed's
 * script. Received bytes go to the session at once, and are also gathered into lines that the
 * script answers. The session list is shared with the test's thread under the mutex; the stop and
 * unplugged flags are atomics.
 */
#include "support/PtyControllerPeer.h"

#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr int kPollMs = 5;

// Gives -1 when the settings cannot be read and 0 while the speed is still the idle one, so a
// script kept for the idle speed would never start.
int32_t speedOf(int fd, speed_t idle)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return -1;
    const speed_t s = cfgetospeed(&t);
    if (s == idle)
        return 0;
    switch (s) {
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    case B460800: return 460800;
    case B921600: return 921600;
    default: return int32_t(s);
    }
}

} // namespace

PtyControllerPeer::PtyControllerPeer(int masterFd, QMap<int32_t, Script> scripts)
    : m_fd(masterFd)
    , m_scripts(std::move(scripts))
{
    // Non-blocking, so a full terminal buffer makes write return to sendLine's time limit and
    // cannot hold up the thread that the destructor joins.
    if (m_fd >= 0)
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_thread = std::thread([this] { run(); });
}

PtyControllerPeer::~PtyControllerPeer()
{
    m_stop = true;
    m_thread.join();
}

QList<PtyControllerPeer::Session> PtyControllerPeer::sessions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<Session> copy;
    for (const Session &s : m_sessions)
        copy.append(Session{s.baud, QByteArray(s.received.constData(), s.received.size())});
    return copy;
}

QByteArray PtyControllerPeer::receivedAll() const
{
    QByteArray all;
    for (const Session &s : sessions())
        all += s.received;
    return all;
}

void PtyControllerPeer::sendLine(const QByteArray &line)
{
    const QByteArray bytes = line + "\r\n";
    qsizetype done = 0;
    QElapsedTimer timer;
    timer.start();
    // A host that does not read costs at most about a second; the rest of the line is then
    // dropped.
    while (done < bytes.size() && timer.elapsed() < 1000) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else
            poll(nullptr, 0, 1);
    }
}

void PtyControllerPeer::answer(const QByteArray &line, const Script &script)
{
    const auto it = script.answers.constFind(line);
    for (const QByteArray &reply : it != script.answers.constEnd() ? it.value() : script.otherwise)
        sendLine(reply);
}

void PtyControllerPeer::run()
{
    if (m_fd < 0)
        return;
    termios initial{};
    tcgetattr(m_fd, &initial);
    const speed_t idle = cfgetospeed(&initial);
    int32_t current = 0;
    const Script *script = nullptr;
    QElapsedTimer openedAt;
    bool bannerDue = false;
    QByteArray pending;
    while (!m_stop) {
        const int32_t speed = speedOf(m_fd, idle);
        // Speeds seen as 0, 115200, 0, 9600 make two sessions. Reopening at an unchanged speed
        // makes no new one.
        if (speed != current) {
            current = speed;
            pending.clear();
            if (current > 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_sessions.append(Session{current, {}});
                const auto it = m_scripts.constFind(current);
                script = it != m_scripts.constEnd() ? &it.value() : nullptr;
                openedAt.start();
                bannerDue = script && !script->banner.isEmpty();
            } else {
                script = nullptr;
                bannerDue = false;
            }
        }
        if (bannerDue && openedAt.elapsed() >= kBannerDelayMs) {
            bannerDue = false;
            sendLine(script->banner);
        }
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0 || !(p.revents & POLLIN))
            continue;
        char buffer[1024];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Bytes that arrive before any opening was noticed still get a session, with the speed
            // as last read, such as 0.
            if (m_sessions.isEmpty())
                m_sessions.append(Session{current, {}});
            m_sessions.last().received.append(buffer, n);
        }
        pending.append(buffer, n);
        qsizetype eol;
        while ((eol = pending.indexOf('\n')) >= 0) {
            QByteArray line = pending.left(eol);
            pending.remove(0, eol + 1);
            // "M5\r\n" and "M5\n" both look up "M5".
            if (line.endsWith('\r'))
                line.chop(1);
            if (!script)
                continue;
            // Checked before answering, so the line that unplugs gets no reply, though its bytes
            // are already recorded.
            if (!script->unplugAfter.isEmpty() && line == script->unplugAfter) {
                ::close(m_fd);
                m_unplugged = true;
                return;
            }
            answer(line, *script);
        }
    }
}

} // namespace testsupport
