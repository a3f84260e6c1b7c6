/*
 * Finds an FTDI device by USB id pair or serial number, opens it and moves bytes through a single
 * handle. setDeviceSpec fills the selection, Open has findDevice turn it into a list index and
 * opens that, and Write and Read use the handle until Close gives it back. The handle doubles as
 * the open flag: while it is null, transfers return at once with 0 or false.
 */
#include "laser/connections/Connection_CDM.h"

#include "core/LogHandler.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/ConnectionTrafficLog.h"
#include "laser/connections/UsbIdPairs.h"

#include <QtDebug>

#include <vector>

// Calls the library directly, not through the replaceable ft calls of the class, so it needs no
// connection object. A failed listing gives an empty result, and a device whose details cannot be
// read is left out, so a position in the result need not be the device index.
QStringList listFtdiDevices()
{
    QStringList serials;
    DWORD count = 0;
    if (FT_CreateDeviceInfoList(&count) != FT_OK)
        return serials;
    qDebug() << "Number of devices is" << count;
    for (DWORD i = 0; i < count; ++i) {
        DWORD flags = 0, type = 0, id = 0, locId = 0;
        char serial[kFtSerialNumberSize] = {};
        char description[kFtDescriptionSize] = {};
        FT_HANDLE unused = nullptr;
        if (FT_GetDeviceInfoDetail(i, &flags, &type, &id, &locId, serial, description, &unused)
            != FT_OK)
            continue;
        serials.append(QString::fromLatin1(serial));
    }
    return serials;
}

Connection_CDM::Connection_CDM(QObject *parent)
    : Connection(parent)
{
}

Connection_CDM::~Connection_CDM()
{
    // The subclass part is already gone here, so Close reaches this class's own ftClose.
    Close();
}

int32_t Connection_CDM::GetType()
{
    return ConnectionKindId::CDM;
}

void Connection_CDM::setDeviceSpec(const QString &spec)
{
    // Closing first keeps an open handle from outliving the selection it was opened for.
    Close();
    parseUsbIdPairs(spec, ExtraIdParts::Skip, usbIds, deviceName);
}

// Walks the device list and returns the first index that fits, so list order decides between
// several fitting devices. A failed listing and a search without a hit both give -1.
int Connection_CDM::findDevice(bool logCount, bool logDetails)
{
    // The layer lists devices of other vendors only when it is told their pairs.
    const std::vector<uint32_t> ids(usbIds.begin(), usbIds.end());
    // Set again on each search, since usbIds may have changed since the last one, and before the
    // list is built, so that the list takes them into account.
    setFtdiExtraIds(ids.data(), ids.size());
    DWORD count = 0;
    if (ftCreateDeviceInfoList(&count) != FT_OK)
        return -1;
    if (logCount)
        qDebug() << "Number of devices is" << count;
    for (DWORD i = 0; i < count; ++i) {
        DWORD flags = 0, type = 0, id = 0, locId = 0;
        char serial[kFtSerialNumberSize] = {};
        char description[kFtDescriptionSize] = {};
        FT_HANDLE unused = nullptr;
        if (ftGetDeviceInfoDetail(i, &flags, &type, &id, &locId, serial, description, &unused)
            != FT_OK)
            continue;
        // The layer terminates both texts; these guard against one that does not.
        serial[kFtSerialNumberSize - 1] = '\0';
        description[kFtDescriptionSize - 1] = '\0';
        // The id has the same layout as the entries of usbIds: 0x12345678 splits into vendor
        // 0x1234 and product 0x5678.
        const uint32_t vendorId = id >> 16;
        const uint32_t productId = id & 0xFFFFu;
        if (logDetails) {
            qDebug().noquote() << QString::asprintf("Dev %d", int(i));
            qDebug().noquote() << QString::asprintf(" Flags=0x%x", flags);
            qDebug().noquote() << QString::asprintf(" Type=0x%x", type);
            qDebug().noquote() << QString::asprintf(" ID=0x%x  (%d, %d)", id, int(vendorId),
                                                    int(productId));
            qDebug().noquote() << QString::asprintf(" LocId=0x%x", locId);
            qDebug().noquote() << QString::asprintf(" SerialNumber=%s", serial);
            qDebug().noquote() << QString::asprintf(" Description=%s", description);
        }
        // Either a pair or the serial number is enough; the two are not combined.
        for (const uint32_t pair : std::as_const(usbIds)) {
            if ((pair >> 16) == vendorId && (pair & 0xFFFFu) == productId)
                return int(i);
        }
        // Without the empty test, a device that reports no serial number would match an unset
        // name.
        if (!deviceName.isEmpty() && deviceName == QString::fromLatin1(serial))
            return int(i);
    }
    return -1;
}

// Reports nothing itself: after a failure the handle stays null, and callers find out through
// IsOpen.
void Connection_CDM::Open()
{
    // The old handle has to go first, because D2XX does not open a device a second time while it
    // is held.
    Close();
    const bool logging = fileLoggingOn;
    const int index = findDevice(logging, logging);
    if (index < 0)
        return;
    FT_HANDLE opened = nullptr;
    if (ftOpen(index, &opened) != FT_OK || !opened)
        return;
    handle = opened;
}

// The open is a direct call with no waiting phase, so the time-out is not used. A link that was
// already open is closed and opened again.
bool Connection_CDM::OpenWait(int32_t)
{
    Open();
    return handle != nullptr;
}

bool Connection_CDM::IsOpen()
{
    return handle != nullptr;
}

// Searches afresh on each call without opening anything, and logs the device count even when file
// logging is off.
bool Connection_CDM::IsAvailable()
{
    return findDevice(true, false) >= 0;
}

void Connection_CDM::Close()
{
    if (!handle)
        return;
    ftClose(handle);
    // Cleared whatever ftClose returned, so a second Close does nothing.
    handle = nullptr;
}

void Connection_CDM::Disconnect()
{
    Close();
}

void Connection_CDM::Shutdown()
{
    Close();
}

// Returns the number of bytes the driver took, which can be less than length; 0 stands for a
// closed link, empty input or a driver error.
int32_t Connection_CDM::Write(const char *data, int32_t length)
{
    if (!handle || !data || length <= 0)
        return 0;
    logConnectionTraffic("O:", data, length, TrafficFormat::Hex);
    DWORD written = 0;
    const FT_STATUS status = ftWrite(handle, data, DWORD(length), &written);
    if (status != FT_OK) {
        qWarning().noquote() << "FTErr write: " + QString::number(status);
        return 0;
    }
    // Capped so that a caller advancing by the result never steps past its own data.
    return int32_t(std::min<DWORD>(written, DWORD(length)));
}

bool Connection_CDM::Read(QByteArray &buffer)
{
    if (!handle)
        return false;
    // Asking for the waiting count first lets the read request just what has arrived, so it does
    // not block for more.
    DWORD waiting = 0;
    if (ftGetQueueStatus(handle, &waiting) != FT_OK || waiting == 0)
        return false;
    // The bytes need no initial value, since only the part the driver filled is appended below.
    QByteArray bytes(qsizetype(waiting), Qt::Uninitialized);
    DWORD returned = 0;
    const FT_STATUS status = ftRead(handle, bytes.data(), waiting, &returned);
    if (status != FT_OK) {
        // Nothing was taken: the caller must not take this for a reply.
        qWarning().noquote() << "FTErr read: " + QString::number(status);
        return false;
    }
    returned = std::min(returned, waiting);
    if (returned == 0)
        return false;
    // Appends, so an unfinished reply from an earlier read stays in front of the new bytes.
    buffer.append(bytes.constData(), qsizetype(returned));
    logConnectionTraffic("I:", buffer.constData(), int32_t(buffer.size()), TrafficFormat::Hex);
    return true;
}

// This kind does not split its input into lines; callers use Read and find line ends themselves.
bool Connection_CDM::ReadLine(QByteArray &)
{
    return false;
}

FT_STATUS Connection_CDM::ftCreateDeviceInfoList(DWORD *count)
{
    return FT_CreateDeviceInfoList(count);
}

FT_STATUS Connection_CDM::ftGetDeviceInfoDetail(DWORD index, DWORD *flags, DWORD *type,
                                                DWORD *id, DWORD *locId, char *serialNumber,
                                                char *description, FT_HANDLE *opened)
{
    return FT_GetDeviceInfoDetail(index, flags, type, id, locId, serialNumber, description,
                                  opened);
}

FT_STATUS Connection_CDM::ftOpen(int index, FT_HANDLE *opened)
{
    return FT_Open(index, opened);
}

FT_STATUS Connection_CDM::ftClose(FT_HANDLE opened)
{
    return FT_Close(opened);
}

FT_STATUS Connection_CDM::ftWrite(FT_HANDLE opened, const void *data, DWORD length,
                                  DWORD *written)
{
    return FT_Write(opened, data, length, written);
}

FT_STATUS Connection_CDM::ftGetQueueStatus(FT_HANDLE opened, DWORD *received)
{
    return FT_GetQueueStatus(opened, received);
}

FT_STATUS Connection_CDM::ftRead(FT_HANDLE opened, void *buffer, DWORD length, DWORD *returned)
{
    return FT_Read(opened, buffer, length, returned);
}
