#pragma once
// Carries an emulated galvo USB board's bulk traffic to the board emulator on UDP: every OUT
// transfer the board receives (a command or a data block) goes to the emulator unchanged, and
// its answer is queued as the board's next IN bytes, as a framed board answers over USB. The
// test owns the relay and the board; the relay's thread stops when it goes.
//
// Includes neither GLib nor Qt (see UmockdevUsbBed.h).

#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

class UsbdevfsBoard;

class GalvoUsbRelay
{
public:
    // The emulator listens on ip:port; `waitMs` is how long one answer may take.
    GalvoUsbRelay(UsbdevfsBoard *board, const std::string &ip, int port, int waitMs = 200);
    ~GalvoUsbRelay();
    GalvoUsbRelay(const GalvoUsbRelay &) = delete;
    GalvoUsbRelay &operator=(const GalvoUsbRelay &) = delete;

    // False when the socket to the emulator could not be made.
    bool ready() const { return m_fd >= 0; }
    // Transfers the emulator answered so far.
    int answered() const { return m_answered.load(); }

private:
    void run();
    bool exchange(const std::string &out, std::string &reply);

    UsbdevfsBoard *m_board;
    int m_fd = -1;
    int m_waitMs;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::thread m_thread;
};

} // namespace testsupport
