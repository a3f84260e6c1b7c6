#pragma once

// The transport to one board over one TCP connection to its address and port. It has no
// discovery or addressing of its own: the static counterparts of the UDP transport's
// operations exist with the same signatures and touch no board. Made by the transport factory
// and owned by its caller.

#include "transfer/Transfer.h"
#include "transfer/TransferRecords.h"
#include "transfer_export.h"

#include "utils/network/SocketAddr.h"
#include "utils/network/TcpClient.h"

#include <map>
#include <string>
#include <vector>

class TRANSFER_EXPORT TcpTransfer : public Transfer
{
public:
    explicit TcpTransfer(TcpControlParam *param);
    ~TcpTransfer() override;

    bool isOpen() const override;
    bool openDev() override;
    void closeDev() override;

    static constexpr std::uint32_t kConnectTimeoutMs = 1000;
    // A reply, and each part of a frame being sent, waits this long.
    static constexpr std::uint32_t kIoTimeoutMs = 200;

    static void setSearchCardTimeout(unsigned ms);
    static int getDeviceList(std::map<std::string, DevPar> &devices);
    static int getDeviceList(std::string localIp, std::string targetIp, std::map<std::string, DevPar> &devices,
                             unsigned short port);
    static int getDeviceListByIP(const std::vector<std::string> &ips, std::map<std::string, DevPar> &devices,
                                 unsigned short port);
    static int getDeviceCount(unsigned short port);
    static bool setBind(DevPar &dev, std::string targetIp, bool bind, unsigned short port);
    static bool setBindByBroadcast(DevPar &dev, bool bind, unsigned short port);
    static bool setIPAddr(DevPar &dev, std::string targetIp, std::string newIp, unsigned short port);
    static bool setIPAddrByBroadcast(DevPar &dev, std::string newIp, unsigned short port);
    static bool setIPAddrAll(DevPar &dev, std::string targetIp, std::string ip, std::string mask,
                             std::string gateway, unsigned short port);
    static bool setIPAddrAllByBroadcast(DevPar &dev, std::string ip, std::string mask, std::string gateway,
                                        unsigned short port);

protected:
    bool readPortCore(PortType port, TransferPackage *frame) override;
    bool writePortCore(PortType port, TransferPackage *frame) override;

    TcpControlParam m_param;
    TcpClient m_client;
    SocketAddr m_devAddr;

private:
    void logReadTimeout(PortType port);
    // Bytes that arrived after the last frame read, the start of the next one.
    std::vector<unsigned char> m_carry;
};
