// The USB transport on a scripted USB layer: opening by index with its refusals, endpoint
// sizes by speed, what each failing bulk transfer aborts, resets and reconnects, closing, the
// device lists and virtual mode.
#include "transfer/TransferPackage.h"
#include "transfer/UsbTransfer.h"

#include "support/FakeUsbBulkDevice.h"
#include "TransferTestLines.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using sdktest::FakeUsbBusScope;
using sdktest::FakeUsbDeviceSpec;
using sdktest::FakeXfer;
using Lines = std::vector<std::string>;

namespace {

// The cores, reachable from the test.
class CoreUsb : public UsbTransfer
{
public:
    explicit CoreUsb(short index)
        : UsbTransfer(paramOf(index))
    {
    }
    using UsbTransfer::readPortCore;
    using UsbTransfer::writePortCore;

private:
    static UsbControlParam *paramOf(short index)
    {
        static thread_local UsbControlParam param;
        param.devIndex = index;
        return &param;
    }
};

FakeUsbDeviceSpec device(std::uint16_t pid, std::string path, bool highSpeed = true)
{
    FakeUsbDeviceSpec spec;
    spec.productId = pid;
    spec.path = std::move(path);
    spec.highSpeed = highSpeed;
    return spec;
}

TransferPackage rawFrame(const std::vector<unsigned char> &bytes)
{
    TransferPackage frame;
    frame.setPackageLenCore(static_cast<unsigned short>(bytes.size()));
    frame.setData(bytes.data(), bytes.size(), 0);
    return frame;
}

} // namespace

TEST(UsbTransfer, OpenRefusalsTable)
{
    FakeUsbDeviceSpec noCmdIn = device(0x1004, "usb:1-4");
    noCmdIn.endpoints.erase(0x88);
    FakeUsbDeviceSpec deaf = device(0x1004, "usb:1-5");
    deaf.opens = false;
    const struct {
        const char *name;
        std::vector<FakeUsbDeviceSpec> devices;
        short index;
        bool ok;
        Lines info;
        Lines errors;
        std::string path; // the opened board's path stays when only its endpoints were wanting
    } cases[] = {
        {"no index", {device(0x1004, "usb:1-2")}, -1, false, {}, {}, ""},
        {"index past the count", {device(0x1004, "usb:1-2")}, 1, false, {"UsbTransfer::OpenDev:: 1"}, {}, ""},
        {"foreign product", {device(0x1005, "usb:1-3")}, 0, false, {"UsbTransfer::OpenDev:: 0"},
         {"UsbTransfer::OpenDev fail vid=4B4,pid=1005"}, ""},
        {"endpoint missing", {noCmdIn}, 0, false, {"UsbTransfer::OpenDev:: 0"}, {}, "usb:1-4"},
        {"device will not open", {deaf}, 0, false, {"UsbTransfer::OpenDev:: 0"}, {"UsbTransfer::OpenDev fail"}, ""},
        {"board", {device(0x1005, "usb:1-3"), device(0x1004, "usb:2-1.3")}, 1, true, {"UsbTransfer::OpenDev:: 1"},
         {}, "usb:2-1.3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeUsbBusScope usb(c.devices);
        sdktest::LogCaptureScope capture;
        CoreUsb transfer(c.index);
        EXPECT_EQ(transfer.openDev(), c.ok);
        EXPECT_EQ(transfer.isOpen(), c.ok);
        EXPECT_EQ(transferLines(capture, LogLevel::Info), c.info);
        EXPECT_EQ(transferLines(capture, LogLevel::Error), c.errors);
        EXPECT_EQ(transfer.getDevIndex(), c.ok ? c.index : -1);
        // A refused device is closed again; an accepted one stays open.
        EXPECT_EQ(usb.bus->openNow, c.ok ? 1 : 0);
        EXPECT_EQ(transfer.getDevPath(), c.path);
    }
}

TEST(UsbTransfer, SecondOpenIsRefusedAndTheBoardStaysOpen)
{
    FakeUsbBusScope usb;
    sdktest::LogCaptureScope capture;
    CoreUsb transfer(0);
    ASSERT_TRUE(transfer.openDev());
    EXPECT_FALSE(transfer.openDev());
    EXPECT_TRUE(transfer.isOpen());
    EXPECT_EQ(transferLines(capture, LogLevel::Info), (Lines{"UsbTransfer::OpenDev:: 0", "UsbTransfer::OpenDev already open"}));
    EXPECT_EQ(usb.bus->opens, 1);
}

TEST(UsbTransfer, EndpointSizesFollowTheSpeed)
{
    const struct {
        bool highSpeed;
        Transfer::UsbSpped speed;
        int dataOut;
    } cases[] = {{true, Transfer::UsbSpeedHigh, 23040}, {false, Transfer::UsbSpeedFull, 2880}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dataOut);
        FakeUsbBusScope usb({device(0x1004, "usb:1-2", c.highSpeed)});
        CoreUsb transfer(0);
        EXPECT_EQ(transfer.getUsbSpeedType(), Transfer::UsbSpeedNone);
        ASSERT_TRUE(transfer.openDev());
        EXPECT_EQ(transfer.getUsbSpeedType(), c.speed);
        EXPECT_EQ(usb.bus->endpoints[0x02].xferSize, c.dataOut);
        for (unsigned char address : {0x06, 0x84, 0x88})
            EXPECT_EQ(usb.bus->endpoints[address].xferSize, 12) << int(address);
        transfer.closeDev();
        // The speed outlives the device.
        EXPECT_EQ(transfer.getUsbSpeedType(), c.speed);
    }
}

TEST(UsbTransfer, BlocksTravelOnTheirEndpoints)
{
    FakeUsbBusScope usb;
    CoreUsb transfer(0);
    ASSERT_TRUE(transfer.openDev());
    TransferPackage cmd = rawFrame({1, 2, 3, 4});
    TransferPackage data = rawFrame({5, 6, 7});
    EXPECT_TRUE(transfer.writePortCore(Transfer::PortCmd, &cmd));
    EXPECT_TRUE(transfer.writePortCore(Transfer::PortData, &data));
    EXPECT_EQ(usb.bus->endpoints[0x06].written, (std::vector<std::vector<unsigned char>>{{1, 2, 3, 4}}));
    EXPECT_EQ(usb.bus->endpoints[0x02].written, (std::vector<std::vector<unsigned char>>{{5, 6, 7}}));

    usb.bus->endpoints[0x88].reads.push_back({9, 8, 7, 6, 5});
    usb.bus->endpoints[0x84].reads.push_back(std::vector<unsigned char>(20, 0x44));
    TransferPackage reply;
    ASSERT_TRUE(transfer.readPortCore(Transfer::PortCmd, &reply));
    EXPECT_EQ(reply.getPackageLen(), 5);
    EXPECT_EQ(static_cast<unsigned char>(reply.getDataPtr()[0]), 9);
    ASSERT_TRUE(transfer.readPortCore(Transfer::PortData, &reply));
    EXPECT_EQ(reply.getPackageLen(), 20);
    EXPECT_FALSE(transfer.readPortCore(Transfer::PortData, nullptr));
}

// A timed-out transfer is aborted; one that failed otherwise is also reset (reads keep the
// endpoint after a failed wait); a write that would not start also reconnects the device.
TEST(UsbTransfer, FailedTransfersTable)
{
    const struct {
        bool write;
        Transfer::PortType port;
        FakeXfer outcome;
        const char *line;
        int aborts;
        int resets;
        int reconnects;
        int waits;
    } cases[] = {
        {true, Transfer::PortCmd, FakeXfer::BeginFails, "USBERROR [writeCmd BeginDataXfer]: FAKE_STATUS_-1", 2, 1, 1, 0},
        {true, Transfer::PortData, FakeXfer::BadStatus, "USBERROR [writeData BeginDataXfer2]: FAKE_STATUS_-9", 1, 1, 0, 0},
        {true, Transfer::PortCmd, FakeXfer::Pending,
         "USBERROR [writeCmd WaitForXfer WaitForSingleObject]: FAKE_STATUS_997", 1, 1, 0, 2},
        {true, Transfer::PortData, FakeXfer::WaitFails, "USBERROR [writeData WaitForXfer]: FAKE_STATUS_-7", 1, 1, 0, 1},
        {true, Transfer::PortCmd, FakeXfer::FinishFails, "USBERROR [writeCmd FinishDataXfer]: FAKE_STATUS_-5", 1, 1, 0, 1},
        {true, Transfer::PortData, FakeXfer::Gone, "USBERROR fatal [writeData]: -4", 1, 0, 0, 0},
        {false, Transfer::PortCmd, FakeXfer::Pending,
         "USBERROR [UsbTransfer::readPort 0 WaitForXfer WaitForSingleObject]: FAKE_STATUS_997", 1, 0, 0, 2},
        {false, Transfer::PortData, FakeXfer::WaitFails, "USBERROR [UsbTransfer::readPort 1 WaitForXfer]: FAKE_STATUS_-7", 1, 0, 0, 1},
        {false, Transfer::PortData, FakeXfer::BeginFails, "USBERROR [UsbTransfer::readPort 1 BeginDataXfer]: FAKE_STATUS_-1", 1, 1, 0, 0},
        {false, Transfer::PortCmd, FakeXfer::BadStatus, "USBERROR [UsbTransfer::readPort 0 BeginDataXfer]: FAKE_STATUS_-9", 1, 1, 0, 0},
        {false, Transfer::PortCmd, FakeXfer::FinishFails, "USBERROR [UsbTransfer::readPort FinishDataXfer]: FAKE_STATUS_-5", 1, 1, 0, 1},
        {false, Transfer::PortCmd, FakeXfer::Gone, "USBERROR fatal [readCmd]: -4", 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        FakeUsbBusScope usb;
        CoreUsb transfer(0);
        ASSERT_TRUE(transfer.openDev());
        const unsigned char address = c.write ? (c.port == Transfer::PortCmd ? 0x06 : 0x02)
                                              : (c.port == Transfer::PortCmd ? 0x88 : 0x84);
        sdktest::FakeUsbEndpointState &ep = usb.bus->endpoints[address];
        ep.outcomes.push_back(c.outcome);
        ep.reads.push_back({1, 2, 3});
        sdktest::LogCaptureScope capture;
        TransferPackage frame = rawFrame({1, 2, 3});
        const bool ok = c.write ? transfer.writePortCore(c.port, &frame) : transfer.readPortCore(c.port, &frame);
        EXPECT_FALSE(ok);
        EXPECT_EQ(transferLines(capture), Lines{c.line});
        EXPECT_EQ(ep.aborts, c.aborts);
        EXPECT_EQ(ep.resets, c.resets);
        EXPECT_EQ(usb.bus->reconnects, c.reconnects);
        EXPECT_EQ(usb.bus->waitCalls, c.waits);
    }
}

TEST(UsbTransfer, ClosingForgetsTheIndex)
{
    FakeUsbBusScope usb;
    sdktest::LogCaptureScope capture;
    CoreUsb transfer(0);
    ASSERT_TRUE(transfer.openDev());
    transfer.closeDev();
    EXPECT_FALSE(transfer.isOpen());
    EXPECT_EQ(transfer.getDevIndex(), -1);
    EXPECT_EQ(usb.bus->openNow, 0);
    TransferPackage frame = rawFrame({1});
    EXPECT_FALSE(transfer.writePortCore(Transfer::PortCmd, &frame));
    EXPECT_FALSE(transfer.readPortCore(Transfer::PortCmd, &frame));
    EXPECT_FALSE(transfer.openDev());
    transfer.closeDev();
    EXPECT_EQ(transferLines(capture, LogLevel::Info),
              (Lines{"UsbTransfer::OpenDev:: 0", "UsbTransfer::closeDev:: 0", "UsbTransfer::closeDev not open"}));
    transfer.setDevIndex(0);
    EXPECT_TRUE(transfer.openDev());
}

TEST(UsbTransfer, CopyStartsWithoutDevice)
{
    FakeUsbBusScope usb;
    CoreUsb transfer(0);
    ASSERT_TRUE(transfer.openDev());
    const UsbTransfer copy(transfer);
    EXPECT_FALSE(copy.isOpen());
    EXPECT_EQ(copy.getDevIndex(), 0);
    EXPECT_TRUE(transfer.isOpen());
}

TEST(UsbTransfer, DeviceListsTable)
{
    FakeUsbDeviceSpec deaf = device(0x1004, "usb:1-6");
    deaf.opens = false;
    FakeUsbBusScope usb({device(0x1004, "usb:1-2"), device(0x00F3, "usb:1-3"), deaf});
    EXPECT_EQ(UsbTransfer::getDeviceCount(), 3);

    const struct {
        bool check;
        std::map<std::string, std::int16_t> keys; // key to devIndex, the earlier entry included
        Lines errors;
    } cases[] = {
        {true,
         {{"earlier", -1}, {"usb:1-2", 0}},
         {"UsbTransfer::GetDevPathMap index=1 vid=1204 pid=243 open ignore", "UsbTransfer::GetDevPathMap index=2 open fail"}},
        // Nothing is opened, so every device lands on the empty path and the last one wins.
        {false, {{"earlier", -1}, {"", 2}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.check);
        sdktest::LogCaptureScope capture;
        std::map<std::string, DevPar> devices{{"earlier", DevPar{}}};
        EXPECT_EQ(UsbTransfer::getDeviceList(devices, c.check), static_cast<int>(c.keys.size()));
        std::map<std::string, std::int16_t> keys;
        for (const auto &[key, dev] : devices) {
            keys[key] = dev.devIndex;
            if (key != "earlier") {
                EXPECT_EQ(dev.commType, CommTypeUsb);
                EXPECT_EQ(dev.devPath, key);
            }
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(transferLines(capture), c.errors);
        EXPECT_EQ(usb.bus->openNow, 0);
    }
}

TEST(UsbTransfer, VirtualModeOpensWithoutDevice)
{
    FakeUsbBusScope usb(std::vector<FakeUsbDeviceSpec>{});
    sdktest::LogCaptureScope capture;
    CoreUsb transfer(3);
    transfer.setVirtual(true);
    EXPECT_TRUE(transfer.openDev());
    EXPECT_TRUE(transfer.isOpen());
    EXPECT_EQ(transfer.getUsbSpeedType(), Transfer::UsbSpeedHigh);
    EXPECT_EQ(transferLines(capture, LogLevel::Info), Lines{"UsbTransfer::OpenDev visual index=3"});
    EXPECT_EQ(usb.bus->opens, 0);
}
