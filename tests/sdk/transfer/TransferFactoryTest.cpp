// The transport factory and the process-wide device lists: what each kind and protocol makes,
// the virtual card's record, the kinds that cannot be listed or counted, and listings from two
// threads taking turns.
#include "transfer/TcpTransfer.h"
#include "transfer/Transfer.h"
#include "transfer/UdpTransfer.h"
#include "transfer/UsbTransfer.h"

#include "support/FakeUsbBulkDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

TEST(TransferFactory, KindAndProtocolDecideTheFraming)
{
    UdpControlParam udp;
    UsbControlParam usb;
    usb.devIndex = 4;
    TcpControlParam tcp;
    const struct {
        CommType type;
        TransferParamBase *param;
        BOARD_PROTOCOL protocol;
        bool made;
        bool headTail;
        bool enlarge;
    } cases[] = {
        {CommTypeUdp, &udp, BOARD_PROTOCOL_0, true, true, false},
        {CommTypeUdp, &udp, BOARD_PROTOCOL_1, true, true, true},
        {CommTypeUsb, &usb, BOARD_PROTOCOL_0, true, false, false},
        {CommTypeUsb, &usb, BOARD_PROTOCOL_1, true, true, true},
        {CommTypeTcp, &tcp, BOARD_PROTOCOL_0, true, false, false},
        {static_cast<CommType>(3), &udp, BOARD_PROTOCOL_1, false, false, false},
        {CommTypeVirtual, &udp, BOARD_PROTOCOL_1, false, false, false},
        // A record of another kind makes nothing.
        {CommTypeUsb, &udp, BOARD_PROTOCOL_1, false, false, false},
        {CommTypeUdp, nullptr, BOARD_PROTOCOL_1, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.protocol);
        std::unique_ptr<Transfer> made(Transfer::create(c.type, c.param, c.protocol));
        ASSERT_EQ(made != nullptr, c.made);
        if (!made)
            continue;
        EXPECT_EQ(made->getTransferType(), c.type);
        EXPECT_EQ(made->isHeadTail(), c.headTail);
        EXPECT_EQ(made->isEnlarge(), c.enlarge);
        EXPECT_FALSE(made->isOpen());
        EXPECT_FALSE(made->isVirtual());
        EXPECT_EQ(made->getUsbSpeedType(), Transfer::UsbSpeedNone);
    }
    std::unique_ptr<Transfer> board(Transfer::create(CommTypeUsb, &usb, BOARD_PROTOCOL_0));
    EXPECT_EQ(dynamic_cast<UsbTransfer &>(*board).getDevIndex(), 4);
}

TEST(TransferFactory, ListsAndCountsByKind)
{
    std::map<std::string, DevPar> devices{{"10.0.0.7", DevPar{}}};
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(Transfer::getDeviceList(CommTypeVirtual, devices, false, 0), 1);
    ASSERT_EQ(devices.size(), 2u);
    const DevPar &card = devices.at("Single Virtual Card");
    EXPECT_EQ(card.commType, CommTypeVirtual);
    EXPECT_TRUE(card.bBind);
    EXPECT_EQ(card.protocol, BOARD_PROTOCOL_1);
    EXPECT_EQ(card.ipAddr, DevPar{}.ipAddr);

    EXPECT_EQ(Transfer::getDeviceList(CommTypeTcp, devices, true, 0), -1);
    EXPECT_EQ(devices.size(), 2u);
    EXPECT_EQ(Transfer::getDeviceCount(CommTypeTcp, 0), 0);
    EXPECT_EQ(Transfer::getDeviceCount(CommTypeVirtual, 0), 0);

    sdktest::FakeUsbDeviceSpec foreign;
    foreign.productId = 0x00F3;
    foreign.path = "usb:1-9";
    sdktest::FakeUsbBusScope usb({sdktest::FakeUsbDeviceSpec{}, foreign});
    EXPECT_EQ(Transfer::getDeviceCount(CommTypeUsb, 0), 2);
    EXPECT_EQ(Transfer::getDeviceList(CommTypeUsb, devices, true, 0), 3);
    EXPECT_EQ(devices.at("usb:1-2").commType, CommTypeUsb);
}

TEST(TransferFactory, ListingsFromTwoThreadsTakeTurns)
{
    sdktest::FakeUsbBusScope usb;
    std::mutex guard;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> spans;
    usb.bus->onCount = [&] {
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        std::lock_guard<std::mutex> lock(guard);
        spans.emplace_back(start, Clock::now());
    };
    const auto list = [] {
        std::map<std::string, DevPar> devices;
        Transfer::getDeviceList(CommTypeUsb, devices, false, 0);
        Transfer::getDeviceCount(CommTypeUsb, 0);
    };
    std::thread first(list);
    std::thread second(list);
    first.join();
    second.join();
    ASSERT_EQ(spans.size(), 4u);
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].second, spans[i].first) << "listings " << i - 1 << " and " << i << " overlap";
}
