// The executor behind the real USB transport on the scripted USB layer: the block size follows
// the speed the opened board reports, and a USB board is never sent a bind frame.

#include "ExecutorFakes.h"

#include "support/FakeUsbBulkDevice.h"
#include "transfer/UsbTransfer.h"

#include <gtest/gtest.h>

using namespace exetest;

TEST(ExecutorUsbBoard, BlockSizeFollowsTheOpenedBoardsSpeed)
{
    struct Case { int protocol; bool highSpeed; std::uint32_t block; };
    const Case cases[] = {{5, true, 23040}, {5, false, 2880}, {7, true, 500}, {7, false, 500}};
    for (const Case &c : cases) {
        sdktest::FakeUsbDeviceSpec spec;
        spec.highSpeed = c.highSpeed;
        sdktest::FakeUsbBusScope usb({spec});
        UsbControlParam param;
        param.devIndex = 0;
        UsbTransfer transfer(&param);
        ASSERT_FALSE(transfer.isOpen());
        std::uint32_t block = 0;
        auto run = [&](auto &exe) {
            exe.setTransfer(&transfer);
            EXPECT_EQ(exe.init(udpBoard(), false, false), SdkError::Success);
            EXPECT_TRUE(transfer.isOpen());
            EXPECT_TRUE(exe.isBindByMe());
            EXPECT_TRUE(exe.setBind(true));
            block = exe.blockSize();
            EXPECT_TRUE(exe.unInit());
            EXPECT_FALSE(transfer.isOpen());
        };
        if (c.protocol == 5) {
            BoardDouble<Executor5> exe;
            run(exe);
        } else {
            BoardDouble<Executor7> exe;
            run(exe);
        }
        EXPECT_EQ(block, c.block) << c.protocol << (c.highSpeed ? " high" : " full");
        for (const auto &[address, endpoint] : usb.bus->endpoints)
            EXPECT_TRUE(endpoint.written.empty()) << "endpoint " << int(address);
    }
}
