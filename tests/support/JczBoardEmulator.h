#pragma once
// An emulated JCZ galvo board behind Connection_LibUSB's libusb seams: one device that answers
// each 12-byte command with an 8-byte reply (none for correction entries), keeps the list
// packets it is sent, and records control transfers. It can report a signature, stay busy,
// refuse a transfer or be unplugged.

#include "laser/connections/Connection_LibUSB.h"

#include <QByteArray>
#include <QList>

#include <libusb-1.0/libusb.h>

#include <array>
#include <cstdint>
#include <deque>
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
    bool stuckBusy = false;
    bool unplugged = false;
    int refuseOutAt = -1;         // this OUT transfer (0-based) fails
    int unplugAtOut = -1;         // the board goes away at this OUT transfer (0-based)
    int failControlAt = -1;       // this control transfer (0-based) fails

    std::vector<Words> commands;  // every command in order
    QList<QByteArray> packets;    // every list packet
    std::vector<ControlRecord> controls;
    int outTransfers = 0;

    int countOf(uint16_t opcode) const
    {
        int n = 0;
        for (const Words &w : commands)
            n += w[0] == opcode ? 1 : 0;
        return n;
    }
    std::vector<Words> only(uint16_t opcode) const
    {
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
        *d = {};
        d->idVendor = 0x9588;
        d->idProduct = productId;
        return 0;
    }
    uint8_t usbGetDeviceAddress(libusb_device *) override { return 7; }
    int usbOpen(libusb_device *, libusb_device_handle **handle) override
    {
        if (unplugged)
            return LIBUSB_ERROR_NO_DEVICE;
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
        *transferred = length;
        if (length == 12)
            command(data);
        else
            packets.append(QByteArray(reinterpret_cast<const char *>(data), length));
        return 0;
    }
    int usbControlTransfer(libusb_device_handle *, uint8_t requestType, uint8_t request,
                           uint16_t value, uint16_t index, unsigned char *data, uint16_t length,
                           unsigned int) override
    {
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
        if (r.size() > 6) {
            const bool busy = stuckBusy || busyPolls > 0;
            if (busyPolls > 0 && w[0] == 0x0007)
                --busyPolls;
            r[6] = char(0x20 | (busy ? 0x04 : 0));
        }
        replies.push_back(r);
    }

    std::vector<libusb_device *> entries;
    std::deque<QByteArray> replies;
};

} // namespace jcztest
