#pragma once

// A scripted USB layer in place of libusb: a bus of devices with their ids, speed, path and
// endpoints, and per endpoint address the outcome of each coming transfer, the blocks it
// answers to reads and what was written, aborted, reset and reconnected. FakeUsbBusScope puts
// it under the USB transport for one test. With a relay on the bus, every bulk OUT transfer goes
// to the board emulator on loopback UDP instead, and its answer is the next read of the
// matching IN endpoint.

#include "platform/UsbBulkDevice.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sdktest {

struct FakeUsbDeviceSpec
{
    std::uint16_t vendorId = 0x04B4;
    std::uint16_t productId = 0x1004;
    bool highSpeed = true;
    std::string path = "usb:1-2";
    bool opens = true;
    std::set<unsigned char> endpoints = {0x02, 0x84, 0x88, 0x06};
};

// The outcome of one transfer; Ok when nothing is scripted.
enum class FakeXfer { Ok, BeginFails, BadStatus, Pending, WaitFails, FinishFails, Gone };

struct FakeUsbEndpointState
{
    int xferSize = 0;
    std::deque<FakeXfer> outcomes;
    std::deque<std::vector<unsigned char>> reads; // answers to reads, in turn
    std::vector<std::vector<unsigned char>> written;
    int aborts = 0;
    int resets = 0;
};

// A UDP socket to the board emulator at ip:port. The USB frames of a framed board are the
// emulator's own, so they pass unchanged: a command (06) is answered on 88, a data block (02)
// on 84. A board that answers nothing within waitMs leaves the read with nothing to complete.
class FakeUsbRelay
{
public:
    FakeUsbRelay(const std::string &ip, int port, int waitMs = 200) : m_waitMs(waitMs)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        if (inet_pton(AF_INET, ip.c_str(), &to.sin_addr) != 1)
            return;
        sockaddr_in from = to;
        from.sin_port = 0;
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0 ||
            connect(m_fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FakeUsbRelay()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FakeUsbRelay(const FakeUsbRelay &) = delete;
    FakeUsbRelay &operator=(const FakeUsbRelay &) = delete;

    bool ready() const { return m_fd >= 0; }

    static unsigned char answerEndpoint(unsigned char out) { return out == 0x06 ? 0x88 : 0x84; }

    // Sends one transfer and waits for the answer; a late answer to an earlier one is dropped.
    std::optional<std::vector<unsigned char>> exchange(const unsigned char *data, int length)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fd < 0)
            return std::nullopt;
        std::vector<unsigned char> reply(65536);
        while (recv(m_fd, reply.data(), reply.size(), MSG_DONTWAIT) >= 0) {
        }
        if (send(m_fd, data, static_cast<std::size_t>(length), 0) != length)
            return std::nullopt;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, m_waitMs) != 1)
            return std::nullopt;
        const ssize_t got = recv(m_fd, reply.data(), reply.size(), 0);
        if (got < 0)
            return std::nullopt;
        reply.resize(static_cast<std::size_t>(got));
        return reply;
    }

private:
    int m_fd = -1;
    int m_waitMs;
    std::mutex m_mutex;
};

struct FakeUsbBus
{
    std::vector<FakeUsbDeviceSpec> devices;
    std::map<unsigned char, FakeUsbEndpointState> endpoints; // of whichever device is open
    int reconnects = 0;
    int opens = 0;
    int openNow = 0; // devices opened and not yet closed
    int waitCalls = 0;
    std::function<void()> onCount; // called on every device count, from the counting thread
    std::shared_ptr<FakeUsbRelay> relay; // set: OUT transfers go to the emulator
    bool keepWritten = true; // false: OUT transfers are not recorded (long relayed jobs)
};

class FakeUsbEndpoint : public transfer_platform::UsbBulkEndpoint
{
public:
    FakeUsbEndpoint(std::shared_ptr<FakeUsbBus> bus, unsigned char address, bool in)
        : m_bus(std::move(bus)), m_address(address), m_in(in)
    {
    }

    void setXferSize(int bytes) override { state().xferSize = bytes; }
    int xferSize() const override { return m_bus->endpoints[m_address].xferSize; }

    bool beginXfer(unsigned char *buffer, int length) override
    {
        FakeUsbEndpointState &s = state();
        m_outcome = FakeXfer::Ok;
        if (!s.outcomes.empty()) {
            m_outcome = s.outcomes.front();
            s.outcomes.pop_front();
        }
        m_status = 0;
        m_lastError = 0;
        m_moved = 0;
        if (m_outcome == FakeXfer::BeginFails || m_outcome == FakeXfer::Gone) {
            m_status = m_outcome == FakeXfer::Gone ? -4 : -1;
            m_lastError = m_status;
            return false;
        }
        if (m_outcome == FakeXfer::BadStatus) {
            m_status = -9;
            return true;
        }
        if (m_in) {
            if (!s.reads.empty()) {
                const std::vector<unsigned char> block = s.reads.front();
                s.reads.pop_front();
                m_moved = static_cast<int>(std::min<std::size_t>(block.size(), static_cast<std::size_t>(length)));
                std::memcpy(buffer, block.data(), static_cast<std::size_t>(m_moved));
            } else {
                m_outcome = FakeXfer::Pending; // nothing to read: the transfer never completes
            }
        } else {
            if (m_bus->keepWritten)
                s.written.emplace_back(buffer, buffer + length);
            m_moved = length;
            if (m_bus->relay) {
                std::optional<std::vector<unsigned char>> reply = m_bus->relay->exchange(buffer, length);
                if (reply)
                    m_bus->endpoints[FakeUsbRelay::answerEndpoint(m_address)].reads.push_back(std::move(*reply));
            }
        }
        return true;
    }
    int status() const override { return m_status; }
    bool waitForXfer(unsigned) override
    {
        ++m_bus->waitCalls;
        if (m_outcome == FakeXfer::Pending) {
            m_lastError = transfer_platform::kIoPending;
            return false;
        }
        if (m_outcome == FakeXfer::WaitFails) {
            m_lastError = -7;
            return false;
        }
        return true;
    }
    bool finishXfer(int &length) override
    {
        if (m_outcome == FakeXfer::FinishFails) {
            m_lastError = -5;
            length = 0;
            return false;
        }
        length = m_moved;
        return true;
    }
    int lastError() const override { return m_lastError; }
    std::string statusText() const override
    {
        return "FAKE_STATUS_" + std::to_string(m_lastError != 0 ? m_lastError : m_status);
    }
    bool deviceGone() const override { return m_outcome == FakeXfer::Gone; }
    void abort() override { ++state().aborts; }
    void reset() override { ++state().resets; }

private:
    FakeUsbEndpointState &state() { return m_bus->endpoints[m_address]; }

    std::shared_ptr<FakeUsbBus> m_bus;
    unsigned char m_address;
    bool m_in;
    FakeXfer m_outcome = FakeXfer::Ok;
    int m_status = 0;
    int m_lastError = 0;
    int m_moved = 0;
};

class FakeUsbBulkDevice : public transfer_platform::UsbBulkDevice
{
public:
    explicit FakeUsbBulkDevice(std::shared_ptr<FakeUsbBus> bus) : m_bus(std::move(bus)) {}
    ~FakeUsbBulkDevice() override { close(); }
    FakeUsbBulkDevice(const FakeUsbBulkDevice &) = delete;
    FakeUsbBulkDevice &operator=(const FakeUsbBulkDevice &) = delete;

    int deviceCount() override
    {
        if (m_bus->onCount)
            m_bus->onCount();
        return static_cast<int>(m_bus->devices.size());
    }
    bool open(int index) override
    {
        close();
        if (index < 0 || index >= deviceCount() || !m_bus->devices[static_cast<std::size_t>(index)].opens)
            return false;
        ++m_bus->opens;
        ++m_bus->openNow;
        m_open = &m_bus->devices[static_cast<std::size_t>(index)];
        return true;
    }
    bool isOpen() const override { return m_open != nullptr; }
    std::uint16_t vendorId() const override { return m_open ? m_open->vendorId : 0; }
    std::uint16_t productId() const override { return m_open ? m_open->productId : 0; }
    bool isHighSpeed() const override { return m_open && m_open->highSpeed; }
    std::string path() const override { return m_open ? m_open->path : std::string(); }
    void close() override
    {
        if (m_open != nullptr)
            --m_bus->openNow;
        m_open = nullptr;
        m_endpoints.clear();
    }
    bool selectAltInterface(int alt) override { return m_open != nullptr && alt == 0; }
    transfer_platform::UsbBulkEndpoint *endpoint(unsigned char address) override
    {
        if (m_open == nullptr || m_open->endpoints.count(address) == 0)
            return nullptr;
        std::unique_ptr<FakeUsbEndpoint> &slot = m_endpoints[address];
        if (!slot)
            slot = std::make_unique<FakeUsbEndpoint>(m_bus, address, (address & 0x80) != 0);
        return slot.get();
    }
    void reconnect() override { ++m_bus->reconnects; }

private:
    std::shared_ptr<FakeUsbBus> m_bus;
    const FakeUsbDeviceSpec *m_open = nullptr;
    std::map<unsigned char, std::unique_ptr<FakeUsbEndpoint>> m_endpoints;
};

class FakeUsbBusScope
{
public:
    explicit FakeUsbBusScope(std::vector<FakeUsbDeviceSpec> devices = {FakeUsbDeviceSpec{}})
        : bus(std::make_shared<FakeUsbBus>())
    {
        bus->devices = std::move(devices);
        std::shared_ptr<FakeUsbBus> shared = bus;
        transfer_platform::setUsbBulkDeviceFactory([shared] { return std::make_unique<FakeUsbBulkDevice>(shared); });
    }
    ~FakeUsbBusScope() { transfer_platform::setUsbBulkDeviceFactory({}); }
    FakeUsbBusScope(const FakeUsbBusScope &) = delete;
    FakeUsbBusScope &operator=(const FakeUsbBusScope &) = delete;

    std::shared_ptr<FakeUsbBus> bus;
};

} // namespace sdktest
