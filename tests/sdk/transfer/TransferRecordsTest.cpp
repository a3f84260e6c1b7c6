#include "transfer/TransferRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(TransferRecords, FreshBoardRecordHoldsItsDefaults)
{
    const DevPar dev;
    EXPECT_EQ(dev.commType, CommTypeUdp);
    EXPECT_EQ(dev.ipAddr, "0.0.0.0");
    EXPECT_EQ(dev.mask, "255.255.255.0");
    EXPECT_EQ(dev.gateway, "0.0.0.0");
    EXPECT_EQ(dev.macAddr, "00-00-00-00-00-00");
    EXPECT_EQ(dev.bindIp, "0.0.0.0");
    EXPECT_EQ(dev.hostIp, "0.0.0.0");
    EXPECT_EQ(dev.port, 2000);
    EXPECT_EQ(dev.searchMark, 0x7FFF);
    EXPECT_FALSE(dev.bBind);
    EXPECT_EQ(dev.devIndex, -1);
    EXPECT_TRUE(dev.devPath.empty());
    EXPECT_EQ(dev.protocol, BOARD_PROTOCOL_1);
}

TEST(TransferRecords, BoundByThisHostNeedsTheFlagAndTheSameAddressText)
{
    struct Case { bool bind; const char *bindIp; const char *hostIp; bool ours; };
    const Case cases[] = {
        {true, "192.168.1.10", "192.168.1.10", true},
        {true, "192.168.1.11", "192.168.1.10", false}, // bound to another host
        {false, "192.168.1.10", "192.168.1.10", false},
        {true, "0.0.0.0", "0.0.0.0", true},
        // Compared as text, not as addresses.
        {true, "192.168.001.010", "192.168.1.10", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.bindIp) + " / " + c.hostIp);
        DevPar dev;
        dev.bBind = c.bind;
        dev.bindIp = c.bindIp;
        dev.hostIp = c.hostIp;
        EXPECT_EQ(dev.isBoundByThisHost(), c.ours);
        const DevPar copy = dev;
        EXPECT_EQ(copy.isBoundByThisHost(), c.ours);
    }
}

TEST(TransferRecords, ParameterRecordsAndEnumsHoldTheirValues)
{
    const UdpControlParam udp;
    EXPECT_EQ(udp.hostIp, 0u);
    EXPECT_EQ(udp.hostPort, 0u);
    EXPECT_EQ(udp.devIp, 0u);
    EXPECT_EQ(udp.devPort, 2000u);
    const TcpControlParam tcp;
    EXPECT_TRUE(tcp.bBlock);
    EXPECT_EQ(tcp.devIp, 0u);
    EXPECT_EQ(tcp.devPort, 2000u);
    // Deleted through the base, as the factory's callers hold them.
    std::unique_ptr<TransferParamBase> base = std::make_unique<UsbControlParam>();
    EXPECT_NE(dynamic_cast<UsbControlParam *>(base.get()), nullptr);

    EXPECT_EQ(int(CommTypeUdp), 0);
    EXPECT_EQ(int(CommTypeUsb), 1);
    EXPECT_EQ(int(CommTypeTcp), 2);
    EXPECT_EQ(int(CommTypeVirtual), 100);
    EXPECT_EQ(int(BOARD_PROTOCOL_0), 0);
    EXPECT_EQ(int(BOARD_PROTOCOL_1), 1);
    EXPECT_EQ(sizeof(CommType), 4u);
    EXPECT_EQ(sizeof(BOARD_PROTOCOL), 4u);
}
