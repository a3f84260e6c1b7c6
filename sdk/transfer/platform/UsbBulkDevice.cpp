#include "platform/UsbBulkDevice.h"

#include <libusb.h>

#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace transfer_platform {

namespace {

// Aborting waits this long for libusb to hand a cancelled transfer back.
constexpr unsigned kCancelWaitMs = 1000;

class LibusbEndpoint : public UsbBulkEndpoint
{
public:
    LibusbEndpoint(libusb_context *context, libusb_device_handle *handle, unsigned char address)
        : m_context(context), m_handle(handle), m_address(address)
    {
    }
    ~LibusbEndpoint() override
    {
        abort();
        if (m_transfer != nullptr)
            libusb_free_transfer(m_transfer);
    }
    LibusbEndpoint(const LibusbEndpoint &) = delete;
    LibusbEndpoint &operator=(const LibusbEndpoint &) = delete;

    void setXferSize(int bytes) override { m_xferSize = bytes; }
    int xferSize() const override { return m_xferSize; }

    bool beginXfer(unsigned char *buffer, int length) override
    {
        abort();
        if (m_transfer == nullptr)
            m_transfer = libusb_alloc_transfer(0);
        if (m_transfer == nullptr) {
            m_status = LIBUSB_ERROR_NO_MEM;
            return false;
        }
        m_done = false;
        libusb_fill_bulk_transfer(m_transfer, m_handle, m_address, buffer, length, &LibusbEndpoint::completed, this,
                                  0);
        const int submitted = libusb_submit_transfer(m_transfer);
        if (submitted != LIBUSB_SUCCESS) {
            m_status = submitted;
            m_lastError = submitted;
            return false;
        }
        m_inFlight = true;
        m_status = 0;
        m_lastError = 0;
        return true;
    }

    int status() const override { return m_status; }

    bool waitForXfer(unsigned ms) override
    {
        if (!m_inFlight)
            return m_done && m_status == 0;
        handleEventsFor(ms);
        if (!m_done) {
            m_lastError = kIoPending;
            return false;
        }
        return m_status == 0;
    }

    bool finishXfer(int &length) override
    {
        if (!m_done || m_status != 0) {
            length = 0;
            return false;
        }
        length = m_transfer->actual_length;
        return true;
    }

    int lastError() const override { return m_lastError; }

    std::string statusText() const override
    {
        if (m_lastError == kIoPending)
            return "LIBUSB_TRANSFER_TIMED_OUT";
        return libusb_error_name(m_status);
    }

    bool deviceGone() const override { return m_status == LIBUSB_ERROR_NO_DEVICE; }

    void abort() override
    {
        if (!m_inFlight)
            return;
        libusb_cancel_transfer(m_transfer);
        // The buffer belongs to libusb until the transfer comes back.
        handleEventsFor(kCancelWaitMs);
        m_inFlight = !m_done;
    }

    void reset() override { libusb_clear_halt(m_handle, m_address); }

private:
    static void LIBUSB_CALL completed(libusb_transfer *transfer)
    {
        auto *self = static_cast<LibusbEndpoint *>(transfer->user_data);
        self->m_done = true;
        self->m_inFlight = false;
        switch (transfer->status) {
        case LIBUSB_TRANSFER_COMPLETED: self->m_status = 0; break;
        case LIBUSB_TRANSFER_TIMED_OUT: self->m_status = LIBUSB_ERROR_TIMEOUT; break;
        case LIBUSB_TRANSFER_STALL: self->m_status = LIBUSB_ERROR_PIPE; break;
        case LIBUSB_TRANSFER_NO_DEVICE: self->m_status = LIBUSB_ERROR_NO_DEVICE; break;
        case LIBUSB_TRANSFER_OVERFLOW: self->m_status = LIBUSB_ERROR_OVERFLOW; break;
        case LIBUSB_TRANSFER_CANCELLED: self->m_status = LIBUSB_ERROR_INTERRUPTED; break;
        default: self->m_status = LIBUSB_ERROR_IO; break;
        }
        self->m_lastError = self->m_status;
    }

    void handleEventsFor(unsigned ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!m_done) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return;
            timeval tv{static_cast<time_t>(left.count() / 1000000), static_cast<suseconds_t>(left.count() % 1000000)};
            int done = m_done ? 1 : 0;
            if (libusb_handle_events_timeout_completed(m_context, &tv, &done) != LIBUSB_SUCCESS)
                return;
        }
    }

    libusb_context *m_context;
    libusb_device_handle *m_handle;
    unsigned char m_address;
    libusb_transfer *m_transfer = nullptr;
    int m_xferSize = 0;
    int m_status = 0;
    int m_lastError = 0;
    bool m_done = false;
    bool m_inFlight = false;
};

class LibusbDevice : public UsbBulkDevice
{
public:
    LibusbDevice()
    {
        if (libusb_init(&m_context) != LIBUSB_SUCCESS)
            m_context = nullptr;
    }
    ~LibusbDevice() override
    {
        close();
        releaseList();
        if (m_context != nullptr)
            libusb_exit(m_context);
    }
    LibusbDevice(const LibusbDevice &) = delete;
    LibusbDevice &operator=(const LibusbDevice &) = delete;

    int deviceCount() override { return static_cast<int>(classDevices().size()); }

    bool open(int index) override
    {
        close();
        std::vector<libusb_device *> devices = classDevices();
        if (index < 0 || index >= static_cast<int>(devices.size()))
            return false;
        libusb_device *device = devices[static_cast<std::size_t>(index)];
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS)
            return false;
        if (libusb_open(device, &m_handle) != LIBUSB_SUCCESS) {
            m_handle = nullptr;
            return false;
        }
        // A driver the system bound to the interface lets go first.
        if (libusb_kernel_driver_active(m_handle, 0) == 1)
            libusb_detach_kernel_driver(m_handle, 0);
        if (libusb_claim_interface(m_handle, 0) != LIBUSB_SUCCESS) {
            libusb_close(m_handle);
            m_handle = nullptr;
            return false;
        }
        m_vendorId = descriptor.idVendor;
        m_productId = descriptor.idProduct;
        m_highSpeed = libusb_get_device_speed(device) >= LIBUSB_SPEED_HIGH;
        m_path = pathOf(device);
        readEndpointAddresses(device);
        return true;
    }

    bool isOpen() const override { return m_handle != nullptr; }
    std::uint16_t vendorId() const override { return m_vendorId; }
    std::uint16_t productId() const override { return m_productId; }
    bool isHighSpeed() const override { return m_highSpeed; }
    std::string path() const override { return m_path; }

    void close() override
    {
        m_endpoints.clear();
        m_addresses.clear();
        if (m_handle != nullptr) {
            libusb_release_interface(m_handle, 0);
            libusb_close(m_handle);
            m_handle = nullptr;
        }
        m_path.clear();
        m_vendorId = 0;
        m_productId = 0;
        m_highSpeed = false;
    }

    bool selectAltInterface(int alt) override
    {
        return m_handle != nullptr && libusb_set_interface_alt_setting(m_handle, 0, alt) == LIBUSB_SUCCESS;
    }

    UsbBulkEndpoint *endpoint(unsigned char address) override
    {
        if (m_handle == nullptr || m_addresses.count(address) == 0)
            return nullptr;
        std::unique_ptr<LibusbEndpoint> &slot = m_endpoints[address];
        if (!slot)
            slot = std::make_unique<LibusbEndpoint>(m_context, m_handle, address);
        return slot.get();
    }

    void reconnect() override
    {
        if (m_handle != nullptr)
            libusb_reset_device(m_handle);
    }

private:
    // The devices of the boards' vendor, in libusb's order; the list holds no reference.
    std::vector<libusb_device *> classDevices()
    {
        std::vector<libusb_device *> out;
        if (m_context == nullptr)
            return out;
        releaseList();
        const ssize_t count = libusb_get_device_list(m_context, &m_list);
        for (ssize_t i = 0; i < count; ++i) {
            libusb_device_descriptor descriptor{};
            if (libusb_get_device_descriptor(m_list[i], &descriptor) == LIBUSB_SUCCESS
                && descriptor.idVendor == kDriverVendorId)
                out.push_back(m_list[i]);
        }
        return out;
    }

    static std::string pathOf(libusb_device *device)
    {
        std::uint8_t ports[8];
        const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
        std::string path = "usb:" + std::to_string(libusb_get_bus_number(device));
        for (int i = 0; i < depth; ++i)
            path += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
        return path;
    }

    void readEndpointAddresses(libusb_device *device)
    {
        libusb_config_descriptor *config = nullptr;
        if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS || config == nullptr)
            return;
        for (int i = 0; i < config->bNumInterfaces; ++i) {
            const libusb_interface &interface = config->interface[i];
            for (int a = 0; a < interface.num_altsetting; ++a) {
                const libusb_interface_descriptor &alt = interface.altsetting[a];
                if (alt.bInterfaceNumber != 0 || alt.bAlternateSetting != 0)
                    continue;
                for (int e = 0; e < alt.bNumEndpoints; ++e)
                    m_addresses[alt.endpoint[e].bEndpointAddress] = true;
            }
        }
        libusb_free_config_descriptor(config);
    }

    void releaseList()
    {
        if (m_list != nullptr)
            libusb_free_device_list(m_list, 1);
        m_list = nullptr;
    }

private:
    libusb_context *m_context = nullptr;
    libusb_device **m_list = nullptr;
    libusb_device_handle *m_handle = nullptr;
    std::map<unsigned char, bool> m_addresses;
    std::map<unsigned char, std::unique_ptr<LibusbEndpoint>> m_endpoints;
    std::uint16_t m_vendorId = 0;
    std::uint16_t m_productId = 0;
    bool m_highSpeed = false;
    std::string m_path;
};

std::mutex &factoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

UsbBulkDeviceFactory &factorySlot()
{
    static UsbBulkDeviceFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<UsbBulkDevice> makeUsbBulkDevice()
{
    {
        std::lock_guard<std::mutex> lock(factoryMutex());
        if (factorySlot())
            return factorySlot()();
    }
    return std::make_unique<LibusbDevice>();
}

void setUsbBulkDeviceFactory(UsbBulkDeviceFactory factory)
{
    std::lock_guard<std::mutex> lock(factoryMutex());
    factorySlot() = std::move(factory);
}

} // namespace transfer_platform
