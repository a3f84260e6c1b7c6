#include "transfer/UsbTransfer.h"

#include "transfer/TransferPackage.h"

#include "platform/UsbBulkDevice.h"

#include "utils/log/Logger.h"

using transfer_platform::UsbBulkDevice;
using transfer_platform::UsbBulkEndpoint;

namespace {

constexpr const char *kModule = "Transfer";
constexpr std::size_t kMaxErrorText = 128;

class Lock
{
public:
    explicit Lock(utils::Mutex &mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~Lock() { m_mutex.unlock(); }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    utils::Mutex &m_mutex;
};

bool isBoard(const UsbBulkDevice &device)
{
    return device.vendorId() == UsbTransfer::kVendorId && device.productId() == UsbTransfer::kProductId;
}

} // namespace

UsbTransfer::UsbTransfer(UsbControlParam *param)
{
    m_commType = CommTypeUsb;
    m_eUsbSpeed = UsbSpeedNone;
    if (param != nullptr)
        m_devIndex = param->devIndex;
}

UsbTransfer::UsbTransfer(const UsbTransfer &other)
    : Transfer(other), m_strLastError(other.m_strLastError), m_devIndex(other.m_devIndex)
{
}

UsbTransfer &UsbTransfer::operator=(const UsbTransfer &other)
{
    if (this != &other) {
        Transfer::operator=(other);
        m_strLastError = other.m_strLastError;
        m_devIndex = other.m_devIndex;
    }
    return *this;
}

UsbTransfer::~UsbTransfer()
{
    if (m_pDevice)
        m_pDevice->close();
}

bool UsbTransfer::isOpen() const
{
    return m_bVirtual || (m_pDevice && m_pDevice->isOpen());
}

short UsbTransfer::getDevIndex() const
{
    return m_devIndex;
}

void UsbTransfer::setDevIndex(short index)
{
    m_devIndex = index;
}

UsbBulkEndpoint *UsbTransfer::openEndpoint(unsigned char address)
{
    if (!m_pDevice || !m_pDevice->isOpen())
        return nullptr;
    return m_pDevice->endpoint(address);
}

bool UsbTransfer::openDev()
{
    Lock lock(m_mtx);
    if (m_bVirtual) {
        Logger(LogLevel::Info, kModule, "UsbTransfer::OpenDev visual index=%d", m_devIndex);
        return true;
    }
    if (m_devIndex == -1)
        return false;
    if (isOpen()) {
        Logger(LogLevel::Info, kModule, "UsbTransfer::OpenDev already open");
        return false;
    }
    Logger(LogLevel::Info, kModule, "UsbTransfer::OpenDev:: %d", m_devIndex);
    m_pDevice = transfer_platform::makeUsbBulkDevice();
    bool ok = false;
    if (m_pDevice && m_devIndex >= 0 && m_devIndex < m_pDevice->deviceCount()) {
        const bool opened = m_pDevice->open(m_devIndex);
        if (opened && isBoard(*m_pDevice)) {
            m_eUsbSpeed = m_pDevice->isHighSpeed() ? UsbSpeedHigh : UsbSpeedFull;
            setDevPath(m_pDevice->path());
            ok = true;
        } else if (!opened) {
            Logger(LogLevel::Error, kModule, "UsbTransfer::OpenDev fail");
            setDevPath(std::string());
        } else {
            const unsigned vid = m_pDevice->vendorId();
            const unsigned pid = m_pDevice->productId();
            m_pDevice->close();
            Logger(LogLevel::Error, kModule, "UsbTransfer::OpenDev fail vid=%X,pid=%X", vid, pid);
            setDevPath(std::string());
        }
        if (ok) {
            m_pDevice->selectAltInterface(0);
            const int dataOut = m_eUsbSpeed == UsbSpeedHigh ? kDataOutSizeHigh : kDataOutSizeFull;
            const struct {
                unsigned char address;
                int size;
            } sizes[] = {{kDataOut, dataOut}, {kDataIn, kSmallXferSize}, {kCmdIn, kSmallXferSize},
                         {kCmdOut, kSmallXferSize}};
            for (const auto &entry : sizes) {
                UsbBulkEndpoint *ep = m_pDevice->endpoint(entry.address);
                if (ep == nullptr)
                    ok = false;
                else
                    ep->setXferSize(entry.size);
            }
        }
    }
    if (!ok) {
        if (m_pDevice)
            m_pDevice->close();
        m_pDevice.reset();
        m_devIndex = -1;
    }
    return ok;
}

void UsbTransfer::closeDev()
{
    Lock lock(m_mtx);
    if (!isOpen()) {
        Logger(LogLevel::Info, kModule, "UsbTransfer::closeDev not open");
        return;
    }
    if (m_pDevice)
        Logger(LogLevel::Info, kModule, "UsbTransfer::closeDev:: %d", m_devIndex);
    m_devIndex = -1;
    if (m_pDevice)
        m_pDevice->close();
    m_pDevice.reset();
}

void UsbTransfer::getCommError(UsbBulkEndpoint *ep)
{
    if (!m_pDevice || ep == nullptr)
        return;
    m_strLastError = ep->statusText().substr(0, kMaxErrorText);
}

bool UsbTransfer::writePortCore(PortType port, TransferPackage *frame)
{
    Lock lock(m_mtx);
    const bool cmd = port == PortCmd;
    UsbBulkEndpoint *ep = openEndpoint(cmd ? kCmdOut : kDataOut);
    if (ep == nullptr || frame == nullptr)
        return false;
    const char *what = cmd ? "writeCmd" : "writeData";
    // A device that has left the bus ends the write at once, with libusb's code.
    const auto gone = [&] {
        if (!ep->deviceGone())
            return false;
        Logger(LogLevel::Error, kModule, "USBERROR fatal [%s]: %d", what, ep->lastError());
        return true;
    };
    const auto failed = [&](const char *step) {
        if (gone())
            return false;
        Logger(LogLevel::Error, kModule, "USBERROR [%s %s]: %s", what, step, m_strLastError.c_str());
        ep->abort();
        ep->reset();
        return false;
    };

    auto *bytes = reinterpret_cast<unsigned char *>(frame->getDataPtr());
    if (!ep->beginXfer(bytes, frame->getPackageLen())) {
        ep->abort();
        if (gone())
            return false;
        m_pDevice->reconnect();
        getCommError(ep);
        return failed("BeginDataXfer");
    }
    if (ep->status() != 0) {
        getCommError(ep);
        return failed("BeginDataXfer2");
    }
    if (!ep->waitForXfer(kXferWaitMs)) {
        getCommError(ep);
        if (ep->lastError() == transfer_platform::kIoPending) {
            ep->waitForXfer(kXferWaitMs);
            return failed("WaitForXfer WaitForSingleObject");
        }
        return failed("WaitForXfer");
    }
    int moved = 0;
    if (!ep->finishXfer(moved)) {
        getCommError(ep);
        return failed("FinishDataXfer");
    }
    return true;
}

bool UsbTransfer::readPortCore(PortType port, TransferPackage *frame)
{
    if (frame == nullptr)
        return false;
    Lock lock(m_mtx);
    const bool cmd = port == PortCmd;
    UsbBulkEndpoint *ep = openEndpoint(cmd ? kCmdIn : kDataIn);
    if (ep == nullptr)
        return false;
    const int portNumber = static_cast<int>(port);
    const auto gone = [&] {
        if (!ep->deviceGone())
            return false;
        Logger(LogLevel::Error, kModule, "USBERROR fatal [%s]: %d", cmd ? "readCmd" : "readData", ep->lastError());
        return true;
    };

    auto *buffer = reinterpret_cast<unsigned char *>(frame->getDataPtr());
    const bool started = ep->beginXfer(buffer, static_cast<int>(frame->getCapacity()));
    if (!started || ep->status() != 0) {
        if (gone())
            return false;
        getCommError(ep);
        Logger(LogLevel::Error, kModule, "USBERROR [UsbTransfer::readPort %d BeginDataXfer]: %s", portNumber,
               m_strLastError.c_str());
        ep->abort();
        ep->reset();
        return false;
    }
    if (!ep->waitForXfer(kXferWaitMs)) {
        if (gone())
            return false;
        getCommError(ep);
        if (ep->lastError() == transfer_platform::kIoPending) {
            Logger(LogLevel::Error, kModule, "USBERROR [UsbTransfer::readPort %d WaitForXfer WaitForSingleObject]: %s",
                   portNumber, m_strLastError.c_str());
            ep->waitForXfer(kXferWaitMs);
        } else {
            Logger(LogLevel::Error, kModule, "USBERROR [UsbTransfer::readPort %d WaitForXfer]: %s", portNumber,
                   m_strLastError.c_str());
        }
        ep->abort();
        return false;
    }
    int moved = 0;
    if (!ep->finishXfer(moved)) {
        if (gone())
            return false;
        getCommError(ep);
        Logger(LogLevel::Error, kModule, "USBERROR [UsbTransfer::readPort FinishDataXfer]: %s",
               m_strLastError.c_str());
        ep->abort();
        ep->reset();
        return false;
    }
    frame->setPackageLenCore(static_cast<unsigned short>(moved));
    return true;
}

int UsbTransfer::getDeviceList(std::map<std::string, DevPar> &devices, bool check)
{
    std::unique_ptr<UsbBulkDevice> device = transfer_platform::makeUsbBulkDevice();
    if (!device)
        return static_cast<int>(devices.size());
    const int count = device->deviceCount();
    const auto record = [](int index, const std::string &path) {
        DevPar dev;
        dev.commType = CommTypeUsb;
        dev.devIndex = static_cast<std::int16_t>(index);
        dev.devPath = path;
        return dev;
    };
    for (int index = 0; index < count; ++index) {
        if (!check) {
            // Nothing is opened, so every index lands on the empty path.
            const std::string path = device->path();
            devices[path] = record(index, path);
            continue;
        }
        if (!device->open(index)) {
            Logger(LogLevel::Error, kModule, "UsbTransfer::GetDevPathMap index=%d open fail", index);
            continue;
        }
        if (isBoard(*device)) {
            const std::string path = device->path();
            devices[path] = record(index, path);
        } else {
            Logger(LogLevel::Error, kModule, "UsbTransfer::GetDevPathMap index=%d vid=%d pid=%d open ignore", index,
                   device->vendorId(), device->productId());
        }
        device->close();
    }
    return static_cast<int>(devices.size());
}

int UsbTransfer::getDeviceCount()
{
    std::unique_ptr<UsbBulkDevice> device = transfer_platform::makeUsbBulkDevice();
    return device ? device->deviceCount() : 0;
}
