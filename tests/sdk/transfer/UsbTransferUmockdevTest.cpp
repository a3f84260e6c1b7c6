// The USB transport through the real libusb on a board that umockdev emulates (the binary
// re-runs itself under umockdev-wrapper): listing, opening at high speed, a data block out and
// a reply in on the bulk endpoints, and a board of another product refused.
#include "transfer/TransferPackage.h"
#include "transfer/UsbTransfer.h"

#include "support/UmockdevBed.h"
#include "support/UmockdevUsbBed.h"
#include "TransferTestLines.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The comma expression runs reexecUnderWrapper() during static initialisation, before main and so
// before any test starts; the true only gives the constant its value.
const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

// Makes the port calls of UsbTransfer public, so the test can pass whole TransferPackage objects
// straight to them.
class CoreUsb : public UsbTransfer
{
public:
    explicit CoreUsb(std::int16_t index)
        : UsbTransfer(paramOf(index))
    {
    }
    using UsbTransfer::readPortCore;
    using UsbTransfer::writePortCore;

private:
    static UsbControlParam *paramOf(std::int16_t index)
    {
        // The base constructor takes this pointer before any member of CoreUsb exists, so the
        // parameters live in a static. Every CoreUsb shares it: constructing a second one
        // overwrites the devIndex the first was built with.
        static UsbControlParam param;
        param.devIndex = index;
        return &param;
    }
};

testsupport::UsbBoardSpec board(std::uint16_t productId, std::uint8_t address)
{
    testsupport::UsbBoardSpec spec;
    spec.vendorId = 0x04B4;
    spec.productId = productId;
    spec.address = address;
    // Bit 7 of an endpoint address gives the direction: 0x02 and 0x06 go out to the board, 0x84
    // and 0x88 come in. 512 bytes is the bulk packet size of a high-speed device.
    spec.outEndpoint = 0x02;
    spec.inEndpoint = 0x84;
    spec.moreEndpoints = {0x88, 0x06};
    spec.maxPacket = 512;
    return spec;
}


} // namespace

TEST(UsbTransferUmockdev, BoardIsListedOpenedAndExchangesBlocks)
{
    if (!testsupport::UmockdevBed::inMockEnvironment())
        GTEST_SKIP() << "umockdev-wrapper is not available";
    testsupport::UmockdevUsbBed bed;
    testsupport::UsbdevfsBoard *good = bed.addBoard(board(0x1004, 5));
    ASSERT_NE(good, nullptr);
    ASSERT_NE(bed.addBoard(board(0x1005, 6)), nullptr);
    ASSERT_NE(bed.addBoard(0x1d6b, 0x0002, 1, ""), nullptr); // another vendor: not of the class

    // The count takes in both products of vendor 0x04B4, while the list below holds just the
    // 0x1004 board.
    EXPECT_EQ(UsbTransfer::getDeviceCount(), 2);
    std::map<std::string, DevPar> devices;
    {
        sdktest::LogCaptureScope capture;
        ASSERT_EQ(UsbTransfer::getDeviceList(devices, true), 1);
        EXPECT_EQ(transferLines(capture).size(), 1u);
    }
    const DevPar listed = devices.begin()->second;
    EXPECT_EQ(listed.devPath.rfind("usb:1-", 0), 0u) << listed.devPath;
    EXPECT_EQ(devices.begin()->first, listed.devPath);

    CoreUsb transfer(listed.devIndex);
    ASSERT_TRUE(transfer.openDev());
    EXPECT_EQ(transfer.getUsbSpeedType(), Transfer::UsbSpeedHigh);
    EXPECT_EQ(transfer.getDevPath(), listed.devPath);

    std::vector<unsigned char> block(1024);
    // The step 7 is odd, so any 256 neighbouring bytes all differ and a block shifted by a few
    // bytes would not compare equal. The 1024 bytes fill two packets of 512 yet are recorded as
    // one transfer.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(i * 7);
    TransferPackage out;
    out.setPackageLenCore(static_cast<unsigned short>(block.size()));
    ASSERT_TRUE(out.setData(block.data(), block.size(), 0));
    ASSERT_TRUE(transfer.writePortCore(Transfer::PortData, &out));
    const testsupport::UsbBoardRecord record = good->record();
    ASSERT_EQ(record.outs.size(), 1u);
    EXPECT_EQ(record.outs[0].endpoint, 0x02);
    EXPECT_EQ(record.outs[0].bytes, std::string(block.begin(), block.end()));

    // The reply is queued before the read, so the read finds it waiting. Its 20 bytes are less
    // than a full packet, and the package takes its length from what arrived.
    good->queueIn(std::string(20, '\x5A'));
    TransferPackage in;
    ASSERT_TRUE(transfer.readPortCore(Transfer::PortData, &in));
    EXPECT_EQ(in.getPackageLen(), 20);
    EXPECT_EQ(static_cast<unsigned char>(in.getDataPtr()[19]), 0x5A);
    transfer.closeDev();

    // The other product of the vendor is refused by its ids.
    const std::int16_t other = static_cast<std::int16_t>(listed.devIndex == 0 ? 1 : 0);
    sdktest::LogCaptureScope capture;
    // With two boards counted, the index that was not listed is the other of 0 and 1.
    CoreUsb refused(other);
    EXPECT_FALSE(refused.openDev());
    EXPECT_EQ(transferLines(capture), std::vector<std::string>{"UsbTransfer::OpenDev fail vid=4B4,pid=1005"});
}
