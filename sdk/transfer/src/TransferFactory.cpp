#include "transfer/TcpTransfer.h"
#include "transfer/Transfer.h"
#include "transfer/UdpTransfer.h"
#include "transfer/UsbTransfer.h"

namespace {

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

const std::string &virtualCardKey()
{
    static const std::string key = "Single Virtual Card";
    return key;
}

} // namespace

utils::Mutex Transfer::m_mtxList;

Transfer *Transfer::create(CommType type, TransferParamBase *param, BOARD_PROTOCOL protocol)
{
    Transfer *made = nullptr;
    // A record of another kind makes nothing rather than being read as the wrong one.
    switch (type) {
    case CommTypeUdp:
        if (auto *udp = dynamic_cast<UdpControlParam *>(param))
            made = new UdpTransfer(udp);
        break;
    case CommTypeUsb:
        if (auto *usb = dynamic_cast<UsbControlParam *>(param))
            made = new UsbTransfer(usb);
        break;
    case CommTypeTcp:
        if (auto *tcp = dynamic_cast<TcpControlParam *>(param))
            made = new TcpTransfer(tcp);
        break;
    default: break;
    }
    if (made != nullptr)
        made->setHeadTail(type == CommTypeUdp || protocol == BOARD_PROTOCOL_1, protocol == BOARD_PROTOCOL_1);
    return made;
}

int Transfer::getDeviceList(CommType type, std::map<std::string, DevPar> &devices, bool check, unsigned short port)
{
    Lock lock(m_mtxList);
    switch (type) {
    case CommTypeUdp: return UdpTransfer::getDeviceList(devices, port);
    case CommTypeUsb: return UsbTransfer::getDeviceList(devices, check);
    case CommTypeVirtual: {
        DevPar card;
        card.commType = CommTypeVirtual;
        card.bBind = true;
        card.protocol = BOARD_PROTOCOL_1;
        devices[virtualCardKey()] = card;
        return 1;
    }
    default: return -1;
    }
}

int Transfer::getDeviceCount(CommType type, unsigned short port)
{
    Lock lock(m_mtxList);
    switch (type) {
    case CommTypeUdp: return UdpTransfer::getDeviceCount(port);
    case CommTypeUsb: return UsbTransfer::getDeviceCount();
    default: return 0;
    }
}
