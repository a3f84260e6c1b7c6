#pragma once

// The network transport to one board: one UDP socket bound to a local interface address,
// every frame one datagram to the board's address, the next datagram that arrives taken as the
// reply. Made by the transport factory and owned by its caller.

#include "transfer/Transfer.h"
#include "transfer/TransferRecords.h"
#include "transfer_export.h"

#include "utils/network/SocketAddr.h"
#include "utils/network/UdpSocket.h"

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

protected:
    bool readPortCore(PortType port, TransferPackage *frame) override;
    bool writePortCore(PortType port, TransferPackage *frame) override;

    UdpControlParam m_param;
    UdpSocket m_socket;
    SocketAddr m_devAddr;
    SocketAddr m_hostAddr;
};
