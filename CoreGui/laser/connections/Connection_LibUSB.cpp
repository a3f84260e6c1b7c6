/*
 * Drives a USB device through libusb: it picks a device from the bus, claims its interface and
 * moves data with bulk and control transfers. Objects share one libusb session, started by the
 * first and ended by the last. Open walks the bus list, matches the id pairs and the user's
 * selection, and stores the handle only once the interface is claimed, so a non-null handle means
 * ready for transfers. listLibusbDevices writes the selection texts that selectedAddress later
 * reads back. The library calls are gathered in small wrappers at the end.
 */
#include "laser/connections/Connection_LibUSB.h"

#include "core/LogHandler.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/ConnectionTrafficLog.h"
#include "laser/connections/UsbIdPairs.h"

#include <QtDebug>

#include <libusb.h>

#include <algorithm>

// Shared by all objects of the class and kept without a lock, so objects must not be created or
// destroyed on two threads at once.
int32_t Connection_LibUSB::libusbUsers = 0;
bool Connection_LibUSB::libusbReady = false;

namespace {

// Frees the device list on every way out of a search.
class DeviceList
{
public:
    // Takes the owner's release call so the list is freed through the same object that fetched it.
    // The owner must outlive this guard.
    DeviceList(libusb_device **devices, Connection_LibUSB *owner,
               void (Connection_LibUSB::*release)(libusb_device **))
        : devices(devices), owner(owner), release(release)
    {
    }
    ~DeviceList() { (owner->*release)(devices); }
    DeviceList(const DeviceList &) = delete;
    DeviceList &operator=(const DeviceList &) = delete;

    libusb_device **devices;

private:
    Connection_LibUSB *owner;
    void (Connection_LibUSB::*release)(libusb_device **);
};

// A pair holds the vendor in its upper half: 0x12345678 fits vendor 0x1234 with product 0x5678.
bool pairMatches(uint32_t pair, const libusb_device_descriptor &descriptor)
{
    return (pair >> 16) == descriptor.idVendor && (pair & 0xFFFFu) == descriptor.idProduct;
}

} // namespace

// Writes two lines, the message with the numeric code and then libusb's own text for that code.
void logLibusbError(const char *message, int32_t code)
{
    qWarning().noquote() << message << code;
    qWarning().noquote() << QStringLiteral("  ") + QString::fromLatin1(libusb_strerror(code));
}

Connection_LibUSB::Connection_LibUSB(QObject *parent)
    : Connection(parent)
{
    if (libusbUsers == 0) {
        // The null context selects libusb's default one, which the list and exit calls in this
        // file use too.
        const int code = libusb_init(nullptr);
        if (code < 0)
            logLibusbError("LibUSB_Init failed:", code);
        else
            libusbReady = true;
    }
    // Counted after a failure too, so the next object does not try again while this one lives.
    ++libusbUsers;
}

Connection_LibUSB::~Connection_LibUSB()
{
    // The device must be closed before the session may end below.
    Close();
    --libusbUsers;
    if (libusbUsers == 0 && libusbReady) {
        libusb_exit(nullptr);
        // Reset so that an object created later starts a new session.
        libusbReady = false;
    }
}

int32_t Connection_LibUSB::GetType()
{
    return ConnectionKindId::LibUSB;
}

void Connection_LibUSB::setDeviceSpec(const QString &spec)
{
    // An open handle belongs to the old selection, so it goes before the ids are replaced.
    Close();
    parseUsbIdPairs(spec, ExtraIdParts::UseFirst, usbIds, deviceName);
}

// Reads the address out of a "<index|address>" selection: "<3|12>" gives 12. The result -1 means
// the text has another form and is to be taken as a serial number, while 0 means the form fits but
// the address is unusable, so Open does not fall back to comparing serial numbers.
int32_t Connection_LibUSB::selectedAddress(const QString &selected)
{
    if (!selected.startsWith(QLatin1Char('<')) || !selected.contains(QLatin1Char('|')))
        return -1;
    // Drops the first and the last character, the angle brackets, leaving "3|12" to split. The
    // text "<|" leaves nothing, yields a single part and ends in -1 below.
    const QStringList parts = selected.mid(1, selected.size() - 2).split(QLatin1Char('|'));
    if (parts.size() < 2)
        return -1;
    const QString &text = parts.at(1);
    // A bus address has at most three digits; anything else names no device.
    constexpr qsizetype kMaxDigits = 9;
    // Nine digits reach 999999999 at most, which fits an int32_t, so the sum below cannot
    // overflow.
    if (text.isEmpty() || text.size() > kMaxDigits)
        return 0;
    int32_t value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        // For "12" the value goes 0, 1, then 1 * 10 + 2 = 12.
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Appends to out without clearing it. True means the bus could be read, even if no supported
// device was found; false means there is no libusb session or the listing failed.
bool listLibusbDevices(Connection_LibUSB *connection, QStringList &out)
{
    if (!Connection_LibUSB::libusbReady)
        return false;
    libusb_device **devices = nullptr;
    const ssize_t count = connection->usbGetDeviceList(&devices);
    if (count < 0) {
        logLibusbError("LibUSB get_device_list failed:", int32_t(count));
        return false;
    }
    // Created only after a successful listing, because a failed one leaves nothing to free. An
    // empty list still has to be freed.
    DeviceList list(devices, connection, &Connection_LibUSB::usbFreeDeviceList);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (connection->usbGetDeviceDescriptor(devices[i], &descriptor) < 0)
            continue;
        qDebug().noquote() << QString::asprintf("Port: 0x%04x 0x%04x", descriptor.idVendor,
                                                descriptor.idProduct);
        for (const uint32_t pair : std::as_const(connection->usbIds)) {
            if (!pairMatches(pair, descriptor))
                continue;
            // The index only tells entries apart for the reader; selectedAddress uses the second
            // number.
            out.append(QStringLiteral("<%1|%2>")
                           .arg(i)
                           .arg(connection->usbGetDeviceAddress(devices[i])));
        }
    }
    return true;
}

// The serial number is a string stored in the device, so the device has to be opened briefly to
// ask for it. A device that cannot be opened counts as no match.
bool Connection_LibUSB::serialMatches(libusb_device *device,
                                      const libusb_device_descriptor &descriptor)
{
    // A board without a serial number string never matches a serial selection.
    if (descriptor.iSerialNumber == 0)
        return false;
    libusb_device_handle *probe = nullptr;
    if (usbOpen(device, &probe) < 0 || !probe)
        return false;
    // One byte longer than the size passed on and filled with zeros, so the text is terminated in
    // any case.
    unsigned char text[kSerialTextSize + 1] = {};
    const int length = usbGetStringDescriptorAscii(probe, descriptor.iSerialNumber, text,
                                                   kSerialTextSize);
    // Closed before the result is judged, so neither outcome leaves the probe handle open.
    usbClose(probe);
    if (length <= 0)
        return false;
    return QString::fromLatin1(reinterpret_cast<const char *>(text),
                               std::min(length, kSerialTextSize)) == selectedDevice;
}

// Each failure leaves the object closed with both opened ids at zero, so callers check IsOpen
// afterwards.
void Connection_LibUSB::Open()
{
    Close();
    if (!libusbReady)
        return;
    libusb_device **devices = nullptr;
    const ssize_t count = usbGetDeviceList(&devices);
    if (count < 0) {
        logLibusbError("LibUSB get_device_list failed:", int32_t(count));
        return;
    }
    // The guard lives until Open returns, which keeps the chosen entry valid until it has been
    // opened. The open handle then holds its own reference to the device, so freeing the list does
    // not harm it.
    DeviceList list(devices, this, &Connection_LibUSB::usbFreeDeviceList);
    const int32_t wantedAddress = selectedAddress(selectedDevice);
    const bool logging = fileLoggingOn;

    libusb_device *chosen = nullptr;
    // Ends with the first device chosen, so bus order decides between several that fit.
    for (ssize_t i = 0; i < count && !chosen; ++i) {
        libusb_device_descriptor descriptor{};
        if (usbGetDeviceDescriptor(devices[i], &descriptor) < 0)
            continue;
        if (logging)
            qDebug().noquote() << QString::asprintf("Port: 0x%04x 0x%04x", descriptor.idVendor,
                                                    descriptor.idProduct);
        int serialMatch = -1; // read once per device, when first needed
        for (const uint32_t pair : std::as_const(usbIds)) {
            if (!pairMatches(pair, descriptor))
                continue;
            // The id pair must match in every case. With no selection the first supported device
            // is taken; otherwise the serial number or the address has to agree as well.
            bool choose = selectedDevice.isEmpty();
            // Reached only for a device whose ids fit, so foreign devices are not opened just to
            // read their serial number.
            if (!choose && wantedAddress == -1) {
                if (serialMatch < 0)
                    serialMatch = serialMatches(devices[i], descriptor) ? 1 : 0;
                choose = serialMatch == 1;
            }
            if (!choose && wantedAddress >= 0)
                choose = usbGetDeviceAddress(devices[i]) == wantedAddress;
            if (choose) {
                chosen = devices[i];
                // Noted before the open is tried, which is why the failure branches below set both
                // ids back to zero.
                openedVendorId = uint16_t(pair >> 16);
                openedProductId = uint16_t(pair & 0xFFFFu);
                if (logging)
                    qDebug() << "Found supported device";
                break;
            }
        }
    }
    if (!chosen) {
        openedVendorId = 0;
        openedProductId = 0;
        return;
    }

    if (logging)
        qDebug() << "Attempting port open...";
    libusb_device_handle *opened = nullptr;
    const int openCode = usbOpen(chosen, &opened);
    // A missing handle counts as failure even when the code reports success.
    if (openCode < 0 || !opened) {
        if (logging)
            logLibusbError("Port open returned failure:", openCode);
        openedVendorId = 0;
        openedProductId = 0;
        return;
    }
    if (logging)
        qDebug() << "Port open succeeded";
    // Only 1 says that a kernel driver holds the interface; 0 means none does, and negative codes,
    // as on systems without this query, are passed over. A failed detach is logged but not final,
    // since the claim below decides.
    if (usbKernelDriverActive(opened, kInterface) == 1) {
        const int code = usbDetachKernelDriver(opened, kInterface);
        if (code < 0)
            logLibusbError("Kernel detach returned failure:", code);
    }
    const int claimCode = usbClaimInterface(opened, kInterface);
    if (claimCode < 0) {
        logLibusbError("Claim interface returned failure:", claimCode);
        // Closed directly and not through Close, because the member handle is still null and there
        // is no claimed interface to release.
        usbClose(opened);
        openedVendorId = 0;
        openedProductId = 0;
        return;
    }
    // Stored last, so IsOpen turns true only for a device whose interface is claimed.
    handle = opened;
}

// Keeps a link that is already open. The time-out is not used, because Open makes its attempt and
// returns without waiting for a device to appear.
bool Connection_LibUSB::OpenWait(int32_t)
{
    if (!IsOpen())
        Open();
    return IsOpen();
}

bool Connection_LibUSB::IsOpen()
{
    return handle != nullptr;
}

// Answers without searching the bus, so true does not mean that a device is plugged in.
bool Connection_LibUSB::IsAvailable()
{
    return true;
}

void Connection_LibUSB::Close()
{
    if (!handle)
        return;
    // The interface is released while the handle is still valid, hence before the close.
    usbReleaseInterface(handle, kInterface);
    usbClose(handle);
    handle = nullptr;
    openedVendorId = 0;
    openedProductId = 0;
}

void Connection_LibUSB::Disconnect()
{
    Close();
}

void Connection_LibUSB::Shutdown()
{
    Close();
}

// Sends the data in pieces of at most kWriteChunk bytes and returns how many bytes went out in
// complete pieces. With a piece size of 100, 250 bytes go as 100, 100 and 50; if the second piece
// fails, the result is 100.
int32_t Connection_LibUSB::Write(const char *data, int32_t length)
{
    if (!handle || !data || length <= 0)
        return 0;
    logConnectionTraffic("O:", data, length, TrafficFormat::Hex);
    int32_t sent = 0;
    while (sent < length) {
        const int32_t chunk = std::min(kWriteChunk, length - sent);
        int transferred = 0;
        // libusb does not write through the pointer of an OUT transfer.
        auto *bytes = reinterpret_cast<unsigned char *>(const_cast<char *>(data + sent));
        const int code = usbBulkTransfer(handle, outEndpoint, bytes, chunk, &transferred,
                                         writeTimeoutMs);
        // A piece that moved only in part ends the loop like an error does, and its bytes are not
        // counted in the result.
        if (code < 0 || transferred < chunk) {
            qWarning().noquote() << QString::fromLatin1(libusb_strerror(code));
            break;
        }
        sent += chunk;
    }
    return sent;
}

// Makes one bulk transfer, which can block up to the read time-out, and appends what arrived to
// the buffer. True means that at least one byte came in, even if the transfer ended with an error
// code.
bool Connection_LibUSB::Read(QByteArray &buffer)
{
    if (!handle)
        return false;
    unsigned char bytes[kReadSize];
    int transferred = 0;
    const int code = usbBulkTransfer(handle, inEndpoint, bytes, kReadSize, &transferred,
                                     readTimeoutMs);
    // A time-out can still have moved whole packets; they are kept, not dropped.
    const int32_t got = std::clamp(transferred, 0, kReadSize);
    if (got > 0)
        buffer.append(reinterpret_cast<const char *>(bytes), got);
    // An empty transfer is logged as well, even when libusb reports no error.
    if (code < 0 || got == 0)
        qWarning().noquote() << QString::fromLatin1(libusb_strerror(code));
    if (got == 0)
        return false;
    // Logs the whole buffer, including bytes that were there before this read.
    logConnectionTraffic("I:", buffer.constData(), int32_t(buffer.size()), TrafficFormat::Hex);
    return true;
}

bool Connection_LibUSB::ReadLine(QByteArray &)
{
    return false;
}

// The direction is part of requestType, so data is either sent from or filled by this call, and
// the write time-out covers both. True means that libusb reported no error; the number of bytes
// moved is not passed on.
bool Connection_LibUSB::controlTransfer(uint8_t requestType, uint8_t request, uint16_t value,
                                        uint16_t index, unsigned char *data, uint16_t length)
{
    if (!handle)
        return false;
    const int code = usbControlTransfer(handle, requestType, request, value, index, data, length,
                                        writeTimeoutMs);
    if (code < 0) {
        qWarning().noquote() << QString::fromLatin1(libusb_strerror(code));
        return false;
    }
    return true;
}

// Returns the number of devices, or a negative libusb code that callers must check before they use
// the list.
ssize_t Connection_LibUSB::usbGetDeviceList(libusb_device ***list)
{
    return libusb_get_device_list(nullptr, list);
}

void Connection_LibUSB::usbFreeDeviceList(libusb_device **list)
{
    // The 1 also drops the list's reference on each device, so entries must not be used afterwards
    // unless they were opened.
    if (list)
        libusb_free_device_list(list, 1);
}

int Connection_LibUSB::usbGetDeviceDescriptor(libusb_device *device,
                                              libusb_device_descriptor *descriptor)
{
    return libusb_get_device_descriptor(device, descriptor);
}

uint8_t Connection_LibUSB::usbGetDeviceAddress(libusb_device *device)
{
    return libusb_get_device_address(device);
}

int Connection_LibUSB::usbOpen(libusb_device *device, libusb_device_handle **opened)
{
    return libusb_open(device, opened);
}

void Connection_LibUSB::usbClose(libusb_device_handle *opened)
{
    libusb_close(opened);
}

// Returns the text length or a negative code, and serialMatches treats zero like a failure.
int Connection_LibUSB::usbGetStringDescriptorAscii(libusb_device_handle *opened, uint8_t index,
                                                   unsigned char *data, int length)
{
    return libusb_get_string_descriptor_ascii(opened, index, data, length);
}

int Connection_LibUSB::usbKernelDriverActive(libusb_device_handle *opened, int interfaceNumber)
{
    return libusb_kernel_driver_active(opened, interfaceNumber);
}

int Connection_LibUSB::usbDetachKernelDriver(libusb_device_handle *opened, int interfaceNumber)
{
    return libusb_detach_kernel_driver(opened, interfaceNumber);
}

int Connection_LibUSB::usbClaimInterface(libusb_device_handle *opened, int interfaceNumber)
{
    return libusb_claim_interface(opened, interfaceNumber);
}

int Connection_LibUSB::usbReleaseInterface(libusb_device_handle *opened, int interfaceNumber)
{
    return libusb_release_interface(opened, interfaceNumber);
}

// The transferred count can be above zero even when a time-out is returned, which Read relies on
// to keep partial input.
int Connection_LibUSB::usbBulkTransfer(libusb_device_handle *opened, unsigned char endpoint,
                                       unsigned char *data, int length, int *transferred,
                                       unsigned int timeoutMs)
{
    return libusb_bulk_transfer(opened, endpoint, data, length, transferred, timeoutMs);
}

// Returns the number of bytes moved in the data stage, so 0 is a success for a request that
// carries no data.
int Connection_LibUSB::usbControlTransfer(libusb_device_handle *opened, uint8_t requestType,
                                          uint8_t request, uint16_t value, uint16_t index,
                                          unsigned char *data, uint16_t length,
                                          unsigned int timeoutMs)
{
    return libusb_control_transfer(opened, requestType, request, value, index, data, length,
                                   timeoutMs);
}
