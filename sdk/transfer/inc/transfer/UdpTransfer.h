#pragma once

// The network transport to one board: one UDP socket bound to a local interface address,
// every frame one datagram to the board's address, the next datagram that arrives taken as the
// reply. Made by the transport factory and owned by its caller.

#include "transfer/Transfer.h"
#include "transfer/TransferRecords.h"
#include "transfer_export.h"

#include "utils/network/SocketAddr.h"
#include "utils/network/UdpSocket.h"

#include <map>
#include <string>
#include <vector>

class TRANSFER_EXPORT UdpTransfer : public Transfer
{
public:
    explicit UdpTransfer(UdpControlParam *param);
    ~UdpTransfer() override;

    bool isOpen() const override;
    bool openDev() override;
    void closeDev() override;

    // A reply waits this long.
    static constexpr std::uint32_t kReadTimeoutMs = 200;

    // Discovery, binding and re-addressing on the boards' port 2000. Each opens a socket of its
    // own and closes it before returning; maps are only added to, the first record per key kept.
    // The longest wait for each reply; 0 waits without limit. 200 at start.
    static void setSearchCardTimeout(unsigned ms);
    static int getDeviceList(std::map<std::string, DevPar> &devices, unsigned short localPort);
    static int getDeviceList(std::string localIp, std::string targetIp, std::map<std::string, DevPar> &devices,
                             unsigned short localPort);
    static int getDeviceListByIP(const std::vector<std::string> &ips, std::map<std::string, DevPar> &devices,
                                 unsigned short localPort);
    // The all-interfaces discovery's count; each reply waits at most 200 ms even when the search
    // time-out is 0, since a failed exchange counts while it holds its locks.
    static int getDeviceCount(unsigned short localPort);
    static bool setBind(DevPar &dev, std::string targetIp, bool bind, unsigned short localPort);
    static bool setBindByBroadcast(DevPar &dev, bool bind, unsigned short localPort);
    static bool setIPAddr(DevPar &dev, std::string targetIp, std::string newIp, unsigned short localPort);
    static bool setIPAddrByBroadcast(DevPar &dev, std::string newIp, unsigned short localPort);
    static bool setIPAddrAll(DevPar &dev, std::string targetIp, std::string ip, std::string mask,
                             std::string gateway, unsigned short localPort);
    static bool setIPAddrAllByBroadcast(DevPar &dev, std::string ip, std::string mask, std::string gateway,
                                        unsigned short localPort);

protected:
    bool readPortCore(PortType port, TransferPackage *frame) override;
    bool writePortCore(PortType port, TransferPackage *frame) override;

    UdpControlParam m_param;
    UdpSocket m_socket;
    SocketAddr m_devAddr;
    SocketAddr m_hostAddr;
};
