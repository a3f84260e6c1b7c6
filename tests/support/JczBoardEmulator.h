#pragma once
// An emulated JCZ galvo board behind Connection_LibUSB's libusb seams: one device that answers
// each 12-byte command with an 8-byte reply (none for correction entries), keeps the list
// packets it is sent, and records control transfers. It can report a signature, stay busy,
// refuse a transfer or be unplugged. It runs the lists it is sent: after CmdRunList each status
// query executes a step, and every `pollsPerPacket` steps one received packet; it is busy until
// the list is complete and executed, and not ready while `bufferPackets` wait. It can pause,
// reports the input port, the galvo position and the external axis. The worker's thread and
// the test's share it under one lock.

#include "laser/connections/Connection_LibUSB.h"

#include <QByteArray>
#include <QList>

#include <libusb-1.0/libusb.h>

#include <array>
#include <cstdint>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

namespace jcztest {

struct ControlRecord
{
    uint8_t requestType = 0;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    QByteArray data;
    bool operator==(const ControlRecord &) const = default;
};

class JczBoardEmulator : public Connection_LibUSB
{
public:
    using Words = std::array<uint16_t, 6>;

    JczBoardEmulator()
    {
        usbIds = {0x95889899u, 0x95889980u};
        outEndpoint = 0x02;
        inEndpoint = 0x88;
    }
    ~JczBoardEmulator() override { Close(); }

    uint16_t productId = 0x9899;
    uint16_t signature = 0x2302;  // reply word 1 of CmdQueryStatus with w1 = 1
    uint8_t boardByte4 = 0;       // byte 4 of the CmdQueryBoard reply
    bool shortStatus = false;     // the signature reply holds only 4 bytes
    int busyPolls = 0;            // status replies still busy
    std::atomic<bool> stuckBusy{false};
    std::atomic<bool> unplugged{false};
    int refuseOutAt = -1;         // this OUT transfer (0-based) fails
    int unplugAtOut = -1;         // the board goes away at this OUT transfer (0-based)
    int failControlAt = -1;       // this control transfer (0-based) fails
    int refusePacketsFrom = -1;   // list packet writes from this attempt (0-based) on fail
    int pollsPerPacket = 1;       // status queries per executed packet
    int bufferPackets = 4;        // not ready while this many packets wait
    int axisMovePolls = 3;        // status queries the axis reports moving after a move
    std::atomic<uint16_t> inputs{0}; // the input port, 1 = active (the wire is active-low)
    int32_t axisPosition = 0;
    uint16_t posX = 0x8000;
    uint16_t posY = 0x8000;

    std::vector<Words> commands;  // every command in order
    QList<QByteArray> packets;    // every list packet
    std::vector<ControlRecord> controls;
    std::vector<size_t> opens;    // commands.size() at each successful open
    std::vector<size_t> packetAt; // commands.size() when each packet arrived
    std::vector<size_t> refusedAt; // commands.size() at each refused packet
    int outTransfers = 0;
    int packetAttempts = 0;
    // List state.
    bool listRunning = false;
    bool listComplete = false;
    bool boardPaused = false;
    int pendingPackets = 0;
    int steps = 0;
    int axisPollsLeft = 0;
    std::atomic<int64_t> runListNs{0}; // steady-clock time of the last CmdRunList

    mutable std::recursive_mutex lock;

    std::vector<Words> commandsCopy() const
    {
        std::lock_guard<std::recursive_mutex> g(lock);
        return commands;
    }
    QList<QByteArray> packetsCopy() const
    {
        std::lock_guard<std::recursive_mutex> g(lock);
        return packets;
    }
    std::vector<size_t> packetAtCopy() const
    {
        std::lock_guard<std::recursive_mutex> g(lock);
        return packetAt;
    }
    std::vector<size_t> opensCopy() const
    {
        std::lock_guard<std::recursive_mutex> g(lock);
        return opens;
    }
    template<typename F> void locked(F f)
    {
        std::lock_guard<std::recursive_mutex> g(lock);
        f();
    }

    int countOf(uint16_t opcode) const
    {
        std::lock_guard<std::recursive_mutex> g(lock);
        int n = 0;
        for (const Words &w : commands)
            n += w[0] == opcode ? 1 : 0;
        return n;
    }
    std::vector<Words> only(uint16_t opcode) const
    {
        std::lock_guard<std::recursive_mutex> g(lock);
        std::vector<Words> out;
        for (const Words &w : commands)
            if (w[0] == opcode)
                out.push_back(w);
        return out;
    }

protected:
    ssize_t usbGetDeviceList(libusb_device ***list) override
    {
        entries = {reinterpret_cast<libusb_device *>(this), nullptr};
        *list = entries.data();
        return 1;
    }
    void usbFreeDeviceList(libusb_device **) override {}
    int usbGetDeviceDescriptor(libusb_device *, libusb_device_descriptor *d) override
    {
        std::lock_guard<std::recursive_mutex> g(lock);
        *d = {};
        d->idVendor = 0x9588;
        d->idProduct = productId;
        return 0;
    }
    uint8_t usbGetDeviceAddress(libusb_device *) override { return 7; }
    int usbOpen(libusb_device *, libusb_device_handle **handle) override
    {
        std::lock_guard<std::recursive_mutex> g(lock);
        if (unplugged)
            return LIBUSB_ERROR_NO_DEVICE;
        opens.push_back(commands.size());
        *handle = reinterpret_cast<libusb_device_handle *>(this);
        return 0;
    }
    void usbClose(libusb_device_handle *) override {}
    int usbGetStringDescriptorAscii(libusb_device_handle *, uint8_t, unsigned char *, int) override
    {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    int usbKernelDriverActive(libusb_device_handle *, int) override { return 0; }
    int usbDetachKernelDriver(libusb_device_handle *, int) override { return 0; }
    int usbClaimInterface(libusb_device_handle *, int) override { return 0; }
    int usbReleaseInterface(libusb_device_handle *, int) override { return 0; }
    int usbBulkTransfer(libusb_device_handle *, unsigned char endpoint, unsigned char *data,
                        int length, int *transferred, unsigned int) override
    {
        std::lock_guard<std::recursive_mutex> g(lock);
        *transferred = 0;
        if (unplugged)
            return LIBUSB_ERROR_NO_DEVICE;
        if (endpoint & LIBUSB_ENDPOINT_IN) {
            if (replies.empty())
                return LIBUSB_ERROR_TIMEOUT;
            const QByteArray r = replies.front();
            replies.pop_front();
            const int n = std::min(int(r.size()), length);
            std::copy(r.begin(), r.begin() + n, data);
            *transferred = n;
            return 0;
        }
        if (outTransfers == unplugAtOut) {
            unplugged = true;
            return LIBUSB_ERROR_NO_DEVICE;
        }
        if (outTransfers++ == refuseOutAt)
            return LIBUSB_ERROR_PIPE;
        if (length != 12 && refusePacketsFrom >= 0 && packetAttempts++ >= refusePacketsFrom) {
            refusedAt.push_back(commands.size());
            return LIBUSB_ERROR_PIPE;
        }
        *transferred = length;
        if (length == 12) {
            command(data);
        } else {
            packets.append(QByteArray(reinterpret_cast<const char *>(data), length));
            packetAt.push_back(commands.size());
            ++pendingPackets;
        }
        return 0;
    }
    int usbControlTransfer(libusb_device_handle *, uint8_t requestType, uint8_t request,
                           uint16_t value, uint16_t index, unsigned char *data, uint16_t length,
                           unsigned int) override
    {
        std::lock_guard<std::recursive_mutex> g(lock);
        if (unplugged)
            return LIBUSB_ERROR_NO_DEVICE;
        const bool fail = int(controls.size()) == failControlAt;
        controls.push_back({requestType, request, value, index,
                            QByteArray(reinterpret_cast<const char *>(data), length)});
        return fail ? LIBUSB_ERROR_PIPE : length;
    }

private:
    void command(const unsigned char *data)
    {
        Words w{};
        for (int i = 0; i < 6; ++i)
            w[size_t(i)] = uint16_t(data[2 * i] | (data[2 * i + 1] << 8));
        commands.push_back(w);
        if (w[0] == 0x0010) // correction entries are not answered
            return;
        QByteArray r(8, '\0');
        if (w[0] == 0x0007 && w[1] == 1) {
            r[2] = char(signature & 0xFF);
            r[3] = char(signature >> 8);
            if (shortStatus)
                r.truncate(4);
        }
        if (w[0] == 0x0009)
            r[4] = char(boardByte4);
        const auto put = [&r](int at, uint16_t v) {
            if (r.size() >= at + 2) {
                r[at] = char(v & 0xFF);
                r[at + 1] = char(v >> 8);
            }
        };
        switch (w[0]) {
        case 0x0005:                                                // CmdRunList
            listRunning = true;
            steps = 0;
            runListNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
            break;
        case 0x0012: listComplete = false; pendingPackets = 0; break; // CmdListPrepare
        case 0x0016: if (w[1] == 1) listComplete = true; break;     // CmdListComplete
        case 0x001F: listRunning = false; pendingPackets = 0; boardPaused = false; break;
        case 0x0020: if (listRunning) boardPaused = true; break;    // CmdPause
        case 0x0013: boardPaused = false; break;                    // CmdResume
        case 0x000D: posX = w[1]; posY = w[2]; break;               // CmdGotoXY
        case 0x000C: put(2, posX); put(4, posY); break;             // CmdGetPosition
        case 0x0025: put(2, uint16_t(~inputs.load())); break;       // CmdReadInputs
        case 0x0029: {                                              // CmdAxisMove
            // The axis ends where it was sent: sign in bit 15 of w2, 31 bits of magnitude.
            axisPollsLeft = axisMovePolls;
            const int64_t m = int64_t(w[1]) | (int64_t(w[2] & 0x7FFF) << 16);
            axisPosition = int32_t((w[2] & 0x8000) ? -m : m);
            break;
        }
        case 0x002A: {                                              // CmdAxisPosition
            const uint32_t m = uint32_t(std::abs(axisPosition));
            r[2] = char(m & 0xFF);
            r[3] = char((m >> 8) & 0xFF);
            r[4] = char((m >> 16) & 0xFF);
            r[5] = char(axisPosition < 0 ? 0x80 : 0);
            break;
        }
        case 0x0007:
            if (listRunning && !boardPaused && ++steps >= pollsPerPacket) {
                steps = 0;
                if (pendingPackets > 0)
                    --pendingPackets;
                if (pendingPackets == 0 && listComplete)
                    listRunning = false;
            }
            break;
        default: break;
        }
        if (r.size() > 6) {
            const bool busy = stuckBusy || busyPolls > 0 || listRunning;
            if (busyPolls > 0 && w[0] == 0x0007)
                --busyPolls;
            const bool moving = axisPollsLeft > 0;
            if (moving && w[0] == 0x0007)
                --axisPollsLeft;
            const bool isReady = pendingPackets < bufferPackets;
            r[6] = char((isReady ? 0x20 : 0) | (busy ? 0x04 : 0) | (boardPaused ? 0x08 : 0)
                        | (moving ? 0x40 : 0));
        }
        replies.push_back(r);
    }

    std::vector<libusb_device *> entries;
    std::deque<QByteArray> replies;
};

} // namespace jcztest
