/*
 * Answers usbdevfs ioctls in place of a kernel, with umockdev carrying them from the client
 * process. Signal callbacks pass each request to handleIoctl, which takes the lock, answers simple
 * requests on the spot and hands URBs to submit, reap and discard. A submitted URB is recorded and
 * queued at once, but its result is worked out only when the client reaps it. IN data comes from
 * one byte queue that the test fills, and the unplugged flag turns later requests into errors.
 */
#include "support/UsbdevfsBoard.h"

#include <umockdev.h>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace testsupport {

namespace {

// A control URB's buffer starts with the setup packet of this size; the data stage follows it.
constexpr int kSetupSize = 8;
constexpr unsigned kStandardIn = 0x80;
constexpr unsigned kVendorIn = 0xC0;
constexpr unsigned kGetDescriptor = 6;
constexpr unsigned kGetConfiguration = 8;
constexpr unsigned kStringDescriptor = 3;
constexpr unsigned kLanguageEnglishUs = 0x0409;
// FTDI vendor requests with an answer, and what the chip answers by default.
constexpr unsigned kFtdiPollModemStatus = 0x05;
constexpr unsigned kFtdiGetLatencyTimer = 0x0A;
constexpr unsigned char kFtdiLatencyMs = 16;
constexpr unsigned char kFtdiModemStatus[2] = {0x01, 0x60};

// Setup packets are little-endian on the wire: bytes 09 04 give 0x09 | 0x04 << 8 = 0x0409.
uint16_t littleEndian16(const unsigned char *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

UMockdevIoctlClient *asClient(void *client)
{
    return static_cast<UMockdevIoctlClient *>(client);
}

// Makes the pointer at `offset` usable here by fetching `length` bytes of client memory. The
// caller owns the returned reference and must unref it; on an error the message is printed and the
// result is null.
UMockdevIoctlData *resolved(UMockdevIoctlData *data, size_t offset, size_t length)
{
    GError *error = nullptr;
    UMockdevIoctlData *out = umockdev_ioctl_data_resolve(data, offset, length, &error);
    if (error) {
        std::fprintf(stderr, "usbdevfs board: %s\n", error->message);
        g_error_free(error);
    }
    return out;
}

// TRUE tells umockdev that the request was taken care of; FALSE leaves it unanswered by this
// board.
gboolean onHandleIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer board)
{
    return static_cast<UsbdevfsBoard *>(board)->handleIoctl(client) ? TRUE : FALSE;
}

void onClientVanished(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer board)
{
    static_cast<UsbdevfsBoard *>(board)->clientGone(client);
}

} // namespace

// A transfer that was submitted and not yet reaped. The client pointer is kept for comparison
// only, so that one client can't reap or discard another's transfers.
struct UsbdevfsBoard::Urb
{
    void *client = nullptr;
    UMockdevIoctlData *data = nullptr; // holds a reference
    bool discarded = false;
};

UsbdevfsBoard::UsbdevfsBoard(const UsbBoardSpec &spec)
    : m_spec(spec)
{
    // The driver starts out bound when the spec names one; detach and attach requests then flip
    // this flag, while the name in the spec stays.
    m_record.driverBound = !spec.kernelDriver.empty();
}

UsbdevfsBoard::~UsbdevfsBoard()
{
    // The handler exists only after attach. Its signals carry a raw pointer to this board, so they
    // are disconnected before the reference is dropped: another holder could keep the handler
    // alive longer than the board.
    if (m_handler) {
        g_signal_handlers_disconnect_by_data(m_handler, this);
        g_object_unref(m_handler);
    }
    for (Urb &urb : m_urbs)
        g_object_unref(urb.data);
}

std::string UsbdevfsBoard::devnode() const
{
    char node[32];
    // The bus is fixed at 001 and the address padded to three digits: address 7 gives
    // /dev/bus/usb/001/007.
    std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03u", unsigned(m_spec.address));
    return node;
}

bool UsbdevfsBoard::attach(void *testbed)
{
    // One handler serves the board for life; creating it once keeps a second attach from
    // connecting the signals twice, which would answer each ioctl twice.
    if (!m_handler) {
        m_handler = umockdev_ioctl_base_new();
        g_signal_connect_after(m_handler, "handle-ioctl", G_CALLBACK(onHandleIoctl), this);
        g_signal_connect_after(m_handler, "client-vanished", G_CALLBACK(onClientVanished), this);
    }
    GError *error = nullptr;
    const gboolean ok =
        umockdev_testbed_attach_ioctl(static_cast<UMockdevTestbed *>(testbed), devnode().c_str(),
                                      static_cast<UMockdevIoctlBase *>(m_handler), &error);
    if (error) {
        std::fprintf(stderr, "usbdevfs board: %s\n", error->message);
        g_error_free(error);
    }
    return ok;
}

void UsbdevfsBoard::queueIn(const std::string &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_in += bytes;
}

void UsbdevfsBoard::unplugAfterOuts(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unplugAfterOuts = count;
}

void UsbdevfsBoard::unplug()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unplugged = true;
}

// Returns a copy made under the lock, so the caller's snapshot doesn't change while the worker
// thread goes on recording.
UsbBoardRecord UsbdevfsBoard::record() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_record;
}

void UsbdevfsBoard::clientGone(void *client)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Drops the transfers a departed client never reaped, along with the references they hold.
    // erase returns the next element, so the iterator advances only when nothing was removed.
    for (auto it = m_urbs.begin(); it != m_urbs.end();) {
        if (it->client == client) {
            g_object_unref(it->data);
            it = m_urbs.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns true once the request was completed, with success or an errno, and false when client
// memory could not be resolved. Each path must complete the request at most once and release what
// it resolved. The lock is held throughout, including inside submit, reap, discard and their
// helpers; std::mutex is not recursive, so none of those may call a public member that locks.
bool UsbdevfsBoard::handleIoctl(void *client)
{
    UMockdevIoctlClient *c = asClient(client);
    const unsigned long request = umockdev_ioctl_client_get_request(c);
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(c);
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData *caps = resolved(arg, 0, sizeof(uint32_t));
        if (!caps)
            return false;
        // What a current kernel offers: one URB per transfer, whatever its length.
        const uint32_t value = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION
                               | USBDEVFS_CAP_NO_PACKET_SIZE_LIM
                               | USBDEVFS_CAP_REAP_AFTER_DISCONNECT
                               | USBDEVFS_CAP_BULK_SCATTER_GATHER;
        std::memcpy(caps->data, &value, sizeof value);
        umockdev_ioctl_client_complete(c, 0, 0);
        g_object_unref(caps);
        return true;
    }
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE: {
        // Checked before anything is resolved, so this exit has no reference to release and the
        // failed claim isn't recorded.
        if (m_unplugged) {
            umockdev_ioctl_client_complete(c, -1, ENODEV);
            return true;
        }
        UMockdevIoctlData *number = resolved(arg, 0, sizeof(unsigned));
        if (!number)
            return false;
        unsigned interfaceNumber = 0;
        std::memcpy(&interfaceNumber, number->data, sizeof interfaceNumber);
        (request == USBDEVFS_CLAIMINTERFACE ? m_record.claimed : m_record.released)
            .push_back(interfaceNumber);
        umockdev_ioctl_client_complete(c, 0, 0);
        g_object_unref(number);
        return true;
    }
    // These change nothing on the board: they succeed while it is plugged in and fail with ENODEV
    // afterwards.
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESET:
    case USBDEVFS_RESETEP:
        umockdev_ioctl_client_complete(c, m_unplugged ? -1 : 0, m_unplugged ? ENODEV : 0);
        return true;
    case USBDEVFS_GETDRIVER: {
        UMockdevIoctlData *query = resolved(arg, 0, sizeof(usbdevfs_getdriver));
        if (!query)
            return false;
        auto *driver = reinterpret_cast<usbdevfs_getdriver *>(query->data);
        // Only interface 0 can have a driver. ENODATA is the kernel's answer for an interface
        // without one.
        if (m_record.driverBound && driver->interface == 0) {
            std::snprintf(driver->driver, sizeof driver->driver, "%s",
                          m_spec.kernelDriver.c_str());
            umockdev_ioctl_client_complete(c, 0, 0);
        } else {
            umockdev_ioctl_client_complete(c, -1, ENODATA);
        }
        g_object_unref(query);
        return true;
    }
    case USBDEVFS_IOCTL: {
        UMockdevIoctlData *command = resolved(arg, 0, sizeof(usbdevfs_ioctl));
        if (!command)
            return false;
        const auto *inner = reinterpret_cast<const usbdevfs_ioctl *>(command->data);
        // A detach counts only if the driver was bound, so a second one in a row gets ENODATA and
        // leaves `detaches` at 1. Reattaching needs just a driver name in the spec.
        if (inner->ioctl_code == int(USBDEVFS_DISCONNECT) && inner->ifno == 0
            && m_record.driverBound) {
            m_record.driverBound = false;
            ++m_record.detaches;
            umockdev_ioctl_client_complete(c, 0, 0);
        } else if (inner->ioctl_code == int(USBDEVFS_CONNECT) && !m_spec.kernelDriver.empty()) {
            m_record.driverBound = true;
            umockdev_ioctl_client_complete(c, 0, 0);
        } else {
            umockdev_ioctl_client_complete(c, -1, ENODATA);
        }
        g_object_unref(command);
        return true;
    }
    case USBDEVFS_CONTROL: {
        // A synchronous control request (tools such as fxload make them); OUT data is recorded.
        UMockdevIoctlData *transfer = resolved(arg, 0, sizeof(usbdevfs_ctrltransfer));
        if (!transfer)
            return false;
        const usbdevfs_ctrltransfer t = *reinterpret_cast<const usbdevfs_ctrltransfer *>(transfer->data);
        UsbControl control;
        control.requestType = t.bRequestType;
        control.request = t.bRequest;
        control.value = t.wValue;
        control.index = t.wIndex;
        control.length = t.wLength;
        // Bit 7 of the request type set means device to host; only the other direction has data to
        // fetch from the client.
        if (t.wLength > 0 && !(t.bRequestType & 0x80)) {
            UMockdevIoctlData *data = resolved(transfer, offsetof(usbdevfs_ctrltransfer, data),
                                               t.wLength);
            if (!data) {
                g_object_unref(transfer);
                return false;
            }
            control.data.assign(reinterpret_cast<const char *>(data->data), t.wLength);
            g_object_unref(data);
        }
        // After an unplug the request fails and stays out of the record.
        if (m_unplugged) {
            umockdev_ioctl_client_complete(c, -1, ENODEV);
        } else {
            m_record.controls.push_back(control);
            umockdev_ioctl_client_complete(c, t.wLength, 0);
        }
        g_object_unref(transfer);
        return true;
    }
    case USBDEVFS_SUBMITURB:
        return submit(client, arg);
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        return reap(client, arg);
    case USBDEVFS_DISCARDURB:
        return discard(client, arg);
    default:
        std::fprintf(stderr, "usbdevfs board: ioctl 0x%lx not emulated\n", request);
        umockdev_ioctl_client_complete(c, -1, ENOTTY);
        return true;
    }
}

// Checks and records a URB, then queues it and completes the ioctl with 0; that means only
// "accepted", as the outcome follows in reap. The reference to the URB data passes to m_urbs on
// success and is released on every other exit.
bool UsbdevfsBoard::submit(void *client, void *arg)
{
    UMockdevIoctlClient *c = asClient(client);
    UMockdevIoctlData *urbData = resolved(static_cast<UMockdevIoctlData *>(arg), 0,
                                          sizeof(usbdevfs_urb));
    if (!urbData)
        return false;
    auto *urb = reinterpret_cast<usbdevfs_urb *>(urbData->data);
    // Resolving replaces the client's address in `buffer` with a local copy, which this function
    // reads and finish later writes through. The local reference can go at once because the URB
    // data keeps the copy.
    if (urb->buffer_length > 0) {
        UMockdevIoctlData *buffer = resolved(urbData, offsetof(usbdevfs_urb, buffer),
                                             size_t(urb->buffer_length));
        if (!buffer) {
            g_object_unref(urbData);
            return false;
        }
        g_object_unref(buffer);
    }
    // Counts all bulk OUTs recorded since the board was made, not since the call that set the
    // limit. With a count of 2, the first two are taken; the third finds outs.size() at 2 and
    // fails unrecorded. A count of 0 fails the first, and -1 switches this off. Control and IN
    // transfers never trigger it.
    if (m_unplugAfterOuts >= 0 && urb->type != USBDEVFS_URB_TYPE_CONTROL && !(urb->endpoint & 0x80)
        && m_record.outs.size() >= size_t(m_unplugAfterOuts))
        m_unplugged = true;
    if (m_unplugged) {
        umockdev_ioctl_client_complete(c, -1, ENODEV);
        g_object_unref(urbData);
        return true;
    }
    const auto *bytes = static_cast<const unsigned char *>(urb->buffer);
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        // The setup fields are read from the first 8 bytes here and again in answerControl, which
        // relies on this check.
        if (urb->buffer_length < kSetupSize) {
            umockdev_ioctl_client_complete(c, -1, EINVAL);
            g_object_unref(urbData);
            return true;
        }
        UsbControl control;
        control.requestType = bytes[0];
        control.request = bytes[1];
        control.value = littleEndian16(bytes + 2);
        control.index = littleEndian16(bytes + 4);
        control.length = littleEndian16(bytes + 6);
        // An OUT request's data is cut to what the buffer holds: a length field of 10 in a 14-byte
        // buffer leaves min(10, 14 - 8) = 6 bytes.
        if (!(control.requestType & 0x80))
            control.data.assign(reinterpret_cast<const char *>(bytes) + kSetupSize,
                                size_t(std::min<int>(control.length,
                                                     urb->buffer_length - kSetupSize)));
        m_record.controls.push_back(control);
    } else if (!(urb->endpoint & 0x80)) {
        m_record.outs.push_back(
            {urb->endpoint, std::string(reinterpret_cast<const char *>(bytes),
                                        size_t(std::max(urb->buffer_length, 0)))});
    }
    // Appending keeps submission order, which decides who receives queued IN bytes first.
    m_urbs.push_back({client, urbData, false});
    umockdev_ioctl_client_complete(c, 0, 0);
    return true;
}

// Hands the client its oldest transfer that can finish. An IN transfer still waiting for bytes is
// passed over, so it doesn't hold up an OUT submitted after it.
bool UsbdevfsBoard::reap(void *client, void *arg)
{
    UMockdevIoctlClient *c = asClient(client);
    for (auto it = m_urbs.begin(); it != m_urbs.end(); ++it) {
        // The client test comes first because finish has effects: it takes bytes from the IN queue
        // for the URB it fills.
        if (it->client != client || !finish(*it))
            continue;
        UMockdevIoctlData *pointer = resolved(static_cast<UMockdevIoctlData *>(arg), 0,
                                              sizeof(void *));
        if (!pointer)
            return false;
        // The reply is a pointer to the URB, so the queue's reference to it is dropped only after
        // the ioctl is completed.
        umockdev_ioctl_data_set_ptr(pointer, 0, it->data);
        umockdev_ioctl_client_complete(c, 0, 0);
        g_object_unref(pointer);
        g_object_unref(it->data);
        m_urbs.erase(it);
        return true;
    }
    // libusb reaps without delay only, so the waiting REAPURB answers as REAPURBNDELAY does.
    umockdev_ioctl_client_complete(c, -1, m_unplugged ? ENODEV : EAGAIN);
    return true;
}

// Marks a transfer as cancelled but leaves it queued: the client still has to reap it, and finish
// then reports -ENOENT.
bool UsbdevfsBoard::discard(void *client, void *arg)
{
    UMockdevIoctlClient *c = asClient(client);
    void *address = nullptr;
    // The argument of this ioctl is the URB's address in the client itself, so it is compared with
    // client_addr and not resolved. An unknown or already discarded URB gets EINVAL.
    std::memcpy(&address, static_cast<UMockdevIoctlData *>(arg)->data, sizeof address);
    for (Urb &urb : m_urbs) {
        if (urb.client == client && !urb.discarded
            && urb.data->client_addr == reinterpret_cast<gulong>(address)) {
            urb.discarded = true;
            ++m_record.discarded;
            umockdev_ioctl_client_complete(c, 0, 0);
            return true;
        }
    }
    umockdev_ioctl_client_complete(c, -1, EINVAL);
    return true;
}

// The order of the cases matters: a cancelled transfer must take no IN bytes, and control and OUT
// transfers accepted before an unplug still complete, while a pending IN one ends with -ESHUTDOWN.
bool UsbdevfsBoard::finish(Urb &entry)
{
    auto *urb = reinterpret_cast<usbdevfs_urb *>(entry.data->data);
    urb->status = 0;
    if (entry.discarded) {
        urb->status = -ENOENT;
        urb->actual_length = 0;
        return true;
    }
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        answerControl(entry);
        return true;
    }
    if (!(urb->endpoint & 0x80)) {
        urb->actual_length = urb->buffer_length;
        return true;
    }
    if (m_unplugged) {
        urb->status = -ESHUTDOWN;
        urb->actual_length = 0;
        return true;
    }
    // A plain board holds an IN transfer until it has bytes to send (the host's time-out
    // cancels it); an FTDI chip answers every latency period.
    if (m_in.empty() && !m_spec.ftdiStatusBytes)
        return false;
    urb->actual_length = fillIn(static_cast<unsigned char *>(urb->buffer), urb->buffer_length);
    return true;
}

// Moves queued bytes into the buffer and returns how many were written. On a plain board 100
// queued bytes read with a length of 64 arrive as 64, then 36.
int UsbdevfsBoard::fillIn(unsigned char *buffer, int length)
{
    if (!m_spec.ftdiStatusBytes) {
        const int n = std::min(length, int(m_in.size()));
        std::memcpy(buffer, m_in.data(), size_t(n));
        m_in.erase(0, size_t(n));
        return n;
    }
    // Each packet gives two of its bytes to the status. With 64-byte packets the payload is 62, so
    // 100 queued bytes and a length of 512 give 2 + 62 and 2 + 38, 104 in all. An empty queue
    // gives just the 2 status bytes.
    const int payload = int(m_spec.maxPacket) - int(sizeof kFtdiModemStatus);
    int filled = 0;
    // A packet is started only if both status bytes still fit; the payload is then limited by the
    // space left.
    while (filled + int(sizeof kFtdiModemStatus) <= length) {
        std::memcpy(buffer + filled, kFtdiModemStatus, sizeof kFtdiModemStatus);
        filled += int(sizeof kFtdiModemStatus);
        const int n = std::min({payload, length - filled, int(m_in.size())});
        std::memcpy(buffer + filled, m_in.data(), size_t(n));
        m_in.erase(0, size_t(n));
        filled += n;
        // A short packet ends the transfer.
        if (n < payload || m_in.empty())
            break;
    }
    return filled;
}

// Writes the reply to a control request behind the setup packet and sets actual_length, which
// doesn't count those 8 bytes. Requests with no answer end as a stall, reported as -EPIPE.
void UsbdevfsBoard::answerControl(Urb &entry)
{
    auto *urb = reinterpret_cast<usbdevfs_urb *>(entry.data->data);
    auto *bytes = static_cast<unsigned char *>(urb->buffer);
    const unsigned requestType = bytes[0];
    const unsigned request = bytes[1];
    const unsigned value = littleEndian16(bytes + 2);
    const unsigned length = littleEndian16(bytes + 6);
    if (!(requestType & 0x80)) {
        urb->actual_length = int(length);
        return;
    }
    std::string reply;
    bool stall = false;
    // The high byte of the value is the descriptor type and the low byte its index: 0x0302 asks
    // for string 2. An empty result means there is no such string, hence the stall.
    if (requestType == kStandardIn && request == kGetDescriptor
        && (value >> 8) == kStringDescriptor) {
        reply = stringDescriptor(value & 0xFF);
        stall = reply.empty();
    } else if (requestType == kStandardIn && request == kGetConfiguration) {
        reply = std::string(1, '\x01');
    } else if (requestType == kVendorIn && m_spec.ftdiStatusBytes
               && request == kFtdiGetLatencyTimer) {
        reply = std::string(1, char(kFtdiLatencyMs));
    } else if (requestType == kVendorIn && m_spec.ftdiStatusBytes
               && request == kFtdiPollModemStatus) {
        reply.assign(reinterpret_cast<const char *>(kFtdiModemStatus), sizeof kFtdiModemStatus);
    } else if (requestType == kVendorIn) {
        // Any other vendor request reads back as zeros.
        reply = std::string(length, '\0');
    } else {
        stall = true;
    }
    if (stall) {
        urb->status = -EPIPE;
        urb->actual_length = 0;
        return;
    }
    // The reply is cut to the shortest of its own size, the length asked for and the room in the
    // buffer. A 12-byte descriptor requested with length 2 yields 2 bytes, enough for a host to
    // read its size first.
    const int n = std::min({int(reply.size()), int(length), urb->buffer_length - kSetupSize});
    std::memcpy(bytes + kSetupSize, reply.data(), size_t(std::max(n, 0)));
    urb->actual_length = std::max(n, 0);
}

// Builds a string descriptor: total length, type, then UTF-16LE text. "AB" becomes 06 03 41 00 42
// 00, with 2 + 2 * 2 = 6 in front. Index 0 lists the supported languages instead, and an empty
// string or unknown index returns nothing.
std::string UsbdevfsBoard::stringDescriptor(unsigned index) const
{
    std::string text;
    switch (index) {
    case 0: {
        std::string languages = {'\x04', '\x03', char(kLanguageEnglishUs & 0xFF),
                                 char(kLanguageEnglishUs >> 8)};
        return languages;
    }
    case 1:
        text = "Kerfora Test";
        break;
    case 2:
        text = m_spec.product;
        break;
    case 3:
        text = m_spec.serial;
        break;
    default:
        break;
    }
    if (text.empty())
        return {};
    std::string out;
    out.push_back(char(2 + 2 * text.size()));
    out.push_back(char(kStringDescriptor));
    // Following each char with a zero byte gives correct UTF-16LE for ASCII text.
    for (const char ch : text) {
        out.push_back(ch);
        out.push_back('\0');
    }
    return out;
}

} // namespace testsupport
