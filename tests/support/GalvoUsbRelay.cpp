/*
 * A worker thread polls the board's recorded OUT transfers, sends each new one as a single
 * datagram and queues the reply. The constructor starts it only once the socket is bound and
 * connected; otherwise m_fd stays -1 and no thread runs.
 */
#include "support/GalvoUsbRelay.h"

#include "support/UsbdevfsBoard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace testsupport {

namespace {

constexpr int kIdlePollMs = 1;
// Above the largest UDP payload over IPv4 (65507 bytes), so recv cannot cut a reply short.
constexpr std::size_t kLargestDatagram = 65536;

} // namespace

GalvoUsbRelay::GalvoUsbRelay(UsbdevfsBoard *board, const std::string &ip, int port, int waitMs)
    : m_board(board), m_waitMs(waitMs)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (!board || inet_pton(AF_INET, ip.c_str(), &to.sin_addr) != 1)
        return;
    // Sent from the emulator's own address, so a board bound to the searching host answers.
    sockaddr_in from = to;
    // Port 0 lets the kernel pick a free one.
    from.sin_port = 0;
    m_fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0
        || connect(m_fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_thread = std::thread([this] { run(); });
}

GalvoUsbRelay::~GalvoUsbRelay()
{
    // The thread uses m_fd, so it is joined before the close; an exchange under way may hold the
    // join for about m_waitMs.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void GalvoUsbRelay::run()
{
    // Skips transfers already recorded: with 3 present, outs[3] is the first sent.
    std::size_t taken = m_board->record().outs.size();
    while (!m_stop) {
        const UsbBoardRecord record = m_board->record();
        for (; taken < record.outs.size() && !m_stop; ++taken) {
            std::string reply;
            // An unanswered transfer is passed over, not resent.
            if (exchange(record.outs[taken].bytes, reply)) {
                m_board->queueIn(reply);
                ++m_answered;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdlePollMs));
    }
}

bool GalvoUsbRelay::exchange(const std::string &out, std::string &reply)
{
    std::vector<char> buffer(kLargestDatagram);
    // A late answer to an earlier transfer is not this one's.
    while (recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT) >= 0) {
    }
    if (send(m_fd, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size()))
        return false;
    pollfd p{m_fd, POLLIN, 0};
    // 0 is a time-out, -1 a failure; neither gives a reply.
    if (poll(&p, 1, m_waitMs) != 1)
        return false;
    const ssize_t got = recv(m_fd, buffer.data(), buffer.size(), 0);
    if (got < 0)
        return false;
    reply.assign(buffer.data(), static_cast<std::size_t>(got));
    return true;
}

} // namespace testsupport
