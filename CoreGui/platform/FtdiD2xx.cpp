/*
 * Maps D2XX-style calls onto libftdi and libusb. FT_CreateDeviceInfoList takes a snapshot of the
 * matching USB devices into a shared list; FT_GetDeviceInfoDetail describes an entry by its index,
 * and FT_Open uses the same index to find the bus and address to open. An open handle carries its
 * own receive buffer, which FT_GetQueueStatus fills and FT_Read drains, while FT_Write goes
 * straight to the chip. One mutex guards the list and the extra identifiers, but not the handles.
 */
#include "platform/FtdiD2xx.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kFtdiVendor = 0x0403;
// D2XX's type for a device it cannot name.
constexpr DWORD kTypeUnknown = 3;
// How long a poll of the IN endpoint may wait; the chip answers every latency period (16 ms
// by default) with at least its two status bytes.
constexpr int kPollTimeoutMs = 50;
constexpr int kPollSize = 4096;

// A device as it was at enumeration. A device plugged in again usually gets a new address, so its
// entry no longer leads to it until the list is rebuilt.
struct Entry
{
    uint32_t id = 0;
    uint8_t bus = 0;
    uint8_t address = 0;
    std::string serial;
    std::string description;
};

struct Handle
{
    ftdi_context *ftdi = nullptr;
    // Bytes received but not yet read, oldest first.
    std::vector<unsigned char> waiting;
};

std::mutex listMutex;
std::vector<uint32_t> extraIds;
std::vector<Entry> entries;

std::string stringDescriptor(libusb_device_handle *handle, uint8_t index)
{
    // Index 0 is USB's way of saying that the device has no such string.
    if (!handle || index == 0)
        return {};
    unsigned char text[256] = {};
    const int n = libusb_get_string_descriptor_ascii(handle, index, text, int(sizeof text) - 1);
    return n > 0 ? std::string(reinterpret_cast<const char *>(text), size_t(n)) : std::string();
}

void copyText(const std::string &text, char *out, size_t size)
{
    if (!out)
        return;
    // Longer text is cut: a 20-character serial number in a 16-byte buffer keeps 15 characters and
    // the zero. The size must be at least 1, or the subtraction wraps around.
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Moves what the chip has now into `handle->waiting`; false when the read failed.
bool poll(Handle *handle)
{
    unsigned char bytes[kPollSize];
    // libftdi strips the chip's status bytes, so n counts payload only and may be 0 on an idle
    // line.
    const int n = ftdi_read_data(handle->ftdi, bytes, kPollSize);
    // A wait that ran out counts as an empty read, not as a failure.
    if (n == LIBUSB_ERROR_TIMEOUT)
        return true;
    if (n < 0)
        return false;
    handle->waiting.insert(handle->waiting.end(), bytes, bytes + n);
    return true;
}

} // namespace

void setFtdiExtraIds(const uint32_t *ids, size_t count)
{
    std::lock_guard<std::mutex> lock(listMutex);
    extraIds.assign(ids, ids + count);
}

FT_STATUS FT_CreateDeviceInfoList(DWORD *count)
{
    if (!count)
        return FT_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(listMutex);
    // Emptied before libusb is asked, so a failed enumeration leaves an empty list and a count of
    // 0 rather than old entries.
    entries.clear();
    *count = 0;
    libusb_context *usb = nullptr;
    if (libusb_init(&usb) < 0)
        return FT_OTHER_ERROR;
    libusb_device **devices = nullptr;
    const ssize_t n = libusb_get_device_list(usb, &devices);
    if (n < 0) {
        libusb_exit(usb);
        return FT_OTHER_ERROR;
    }
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d{};
        if (libusb_get_device_descriptor(devices[i], &d) < 0)
            continue;
        // Vendor 0x0403 with product 0x6001 gives 0x04036001, the same layout as the extra
        // identifiers.
        const uint32_t id = (uint32_t(d.idVendor) << 16) | d.idProduct;
        if (d.idVendor != kFtdiVendor
            && std::find(extraIds.begin(), extraIds.end(), id) == extraIds.end())
            continue;
        Entry e;
        e.id = id;
        e.bus = libusb_get_bus_number(devices[i]);
        e.address = libusb_get_device_address(devices[i]);
        libusb_device_handle *handle = nullptr;
        // A device someone else holds is still listed, without its strings.
        if (libusb_open(devices[i], &handle) == 0) {
            e.serial = stringDescriptor(handle, d.iSerialNumber);
            e.description = stringDescriptor(handle, d.iProduct);
            libusb_close(handle);
        }
        entries.push_back(std::move(e));
    }
    // The 1 also drops the list's reference to each device. The entries hold only numbers and
    // strings, so they outlive the devices and the context.
    libusb_free_device_list(devices, 1);
    libusb_exit(usb);
    *count = DWORD(entries.size());
    return FT_OK;
}

FT_STATUS FT_GetDeviceInfoDetail(DWORD index, DWORD *flags, DWORD *type, DWORD *id, DWORD *locId,
                                 char *serialNumber, char *description, FT_HANDLE *handle)
{
    std::lock_guard<std::mutex> lock(listMutex);
    if (index >= entries.size())
        return FT_DEVICE_NOT_FOUND;
    const Entry &e = entries[index];
    if (flags)
        *flags = 0;
    if (type)
        *type = kTypeUnknown;
    if (id)
        *id = e.id;
    // Bus 1, address 5 gives 0x105: the bus sits above the low eight bits.
    if (locId)
        *locId = (DWORD(e.bus) << 8) | e.address;
    copyText(e.serial, serialNumber, kFtSerialNumberSize);
    copyText(e.description, description, kFtDescriptionSize);
    if (handle)
        *handle = nullptr;
    return FT_OK;
}

FT_STATUS FT_Open(int index, FT_HANDLE *handle)
{
    if (!handle)
        return FT_INVALID_PARAMETER;
    *handle = nullptr;
    Entry e;
    {
        // The entry is copied so that the lock is not held during the slow opening, and a rebuild
        // of the list meanwhile cannot pull the entry away.
        std::lock_guard<std::mutex> lock(listMutex);
        if (index < 0 || size_t(index) >= entries.size())
            return FT_DEVICE_NOT_FOUND;
        e = entries[size_t(index)];
    }
    ftdi_context *ftdi = ftdi_new();
    if (!ftdi)
        return FT_INSUFFICIENT_RESOURCES;
    // libftdi detaches ftdi_sio itself (AUTO_DETACH_SIO_MODULE).
    if (ftdi_usb_open_bus_addr(ftdi, e.bus, e.address) < 0) {
        ftdi_free(ftdi);
        return FT_DEVICE_NOT_OPENED;
    }
    // Replaces libftdi's longer default, so that a poll on a silent device returns quickly.
    ftdi->usb_read_timeout = kPollTimeoutMs;
    auto *h = new Handle;
    h->ftdi = ftdi;
    *handle = h;
    return FT_OK;
}

FT_STATUS FT_Close(FT_HANDLE handle)
{
    auto *h = static_cast<Handle *>(handle);
    if (!h)
        return FT_INVALID_HANDLE;
    // The handle is freed below, along with bytes not yet read, and must not be used again.
    ftdi_usb_close(h->ftdi);
    ftdi_free(h->ftdi);
    delete h;
    return FT_OK;
}

FT_STATUS FT_Write(FT_HANDLE handle, const void *data, DWORD length, DWORD *written)
{
    auto *h = static_cast<Handle *>(handle);
    if (written)
        *written = 0;
    if (!h)
        return FT_INVALID_HANDLE;
    if (length == 0)
        return FT_OK;
    if (!data)
        return FT_INVALID_PARAMETER;
    const int n = ftdi_write_data(h->ftdi, static_cast<const unsigned char *>(data), int(length));
    if (n < 0)
        return FT_IO_ERROR;
    if (written)
        *written = DWORD(n);
    return FT_OK;
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD *received)
{
    auto *h = static_cast<Handle *>(handle);
    if (!h || !received)
        return h ? FT_INVALID_PARAMETER : FT_INVALID_HANDLE;
    *received = 0;
    // Each call polls, even with bytes still buffered: 10 left over and 20 just arrived report 30.
    if (!poll(h))
        return FT_IO_ERROR;
    *received = DWORD(h->waiting.size());
    return FT_OK;
}

FT_STATUS FT_Read(FT_HANDLE handle, void *buffer, DWORD length, DWORD *returned)
{
    auto *h = static_cast<Handle *>(handle);
    if (returned)
        *returned = 0;
    if (!h)
        return FT_INVALID_HANDLE;
    if (!buffer && length > 0)
        return FT_INVALID_PARAMETER;
    // The chip is asked only when nothing is buffered. A read does not wait for the full length:
    // asking for 100 with 30 buffered returns 30 and FT_OK.
    if (h->waiting.empty() && !poll(h))
        return FT_IO_ERROR;
    const size_t n = std::min(size_t(length), h->waiting.size());
    if (n > 0)
        std::memcpy(buffer, h->waiting.data(), n);
    h->waiting.erase(h->waiting.begin(), h->waiting.begin() + ptrdiff_t(n));
    if (returned)
        *returned = DWORD(n);
    return FT_OK;
}
