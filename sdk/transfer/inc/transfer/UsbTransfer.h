#pragma once

// The USB transport to one board: the board is chosen by its index among the devices of the
// boards' USB driver class; commands travel on bulk endpoints 0x06/0x88 and data on
// 0x02/0x84, every block one bulk transfer with a short wait. Made by the transport factory
// and owned by its caller.

#include "transfer/Transfer.h"
#include "transfer/TransferRecords.h"
#include "transfer_export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace transfer_platform {
class UsbBulkDevice;
class UsbBulkEndpoint;
} // namespace transfer_platform

class TRANSFER_EXPORT UsbTransfer : public Transfer
{
public:
    static constexpr std::uint16_t kVendorId = 0x04B4;
    static constexpr std::uint16_t kProductId = 0x1004;
    static constexpr unsigned char kCmdOut = 0x06;
    static constexpr unsigned char kCmdIn = 0x88;
    static constexpr unsigned char kDataOut = 0x02;
    static constexpr unsigned char kDataIn = 0x84;
    static constexpr int kDataOutSizeHigh = 23040;
    static constexpr int kDataOutSizeFull = 2880;
    static constexpr int kSmallXferSize = 12;
    // One block waits this long, and as long again while it is still in flight.
    static constexpr unsigned kXferWaitMs = 100;

    explicit UsbTransfer(UsbControlParam *param);
    UsbTransfer(const UsbTransfer &other);
    UsbTransfer &operator=(const UsbTransfer &other);
    ~UsbTransfer() override;

    bool isOpen() const override;
    bool openDev() override;
    void closeDev() override;

    virtual short getDevIndex() const;
    virtual void setDevIndex(short index);

    // The boards among the driver's devices, keyed by device path; with check each device is
    // opened to read its ids and foreign ones are left out. Returns the map's size.
    static int getDeviceList(std::map<std::string, DevPar> &devices, bool check);
    // Every device of the driver class, whatever its ids.
    static int getDeviceCount();

protected:
    bool readPortCore(PortType port, TransferPackage *frame) override;
    bool writePortCore(PortType port, TransferPackage *frame) override;
    void getCommError(transfer_platform::UsbBulkEndpoint *ep);

    std::string m_strLastError;
    std::int16_t m_devIndex = -1;
    std::unique_ptr<transfer_platform::UsbBulkDevice> m_pDevice;

private:
    transfer_platform::UsbBulkEndpoint *openEndpoint(unsigned char address);
};
