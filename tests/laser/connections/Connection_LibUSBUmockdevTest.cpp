// The libusb kind with the real library on boards that umockdev emulates (the binary re-runs
// itself under umockdev-wrapper): enumeration from the fake sysfs, and opening, claiming and
// transfers through usbdevfs ioctls that a UsbdevfsBoard answers.

#include "laser/connections/Connection_LibUSB.h"
#include "support/LogCapture.h"
#include "support/UmockdevBed.h"
#include "support/UmockdevUsbBed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

constexpr uint16_t kVendor = 8137;
constexpr uint16_t kProduct = 133;
const char kSpec[] = "133:8137";

std::vector<size_t> outSizes(const testsupport::UsbBoardRecord &record)
{
    std::vector<size_t> sizes;
    for (const testsupport::UsbOut &out : record.outs)
        sizes.push_back(out.bytes.size());
    return sizes;
}

std::string outBytes(const testsupport::UsbBoardRecord &record)
{
    std::string all;
    for (const testsupport::UsbOut &out : record.outs)
        all += out.bytes;
    return all;
}

TEST(Connection_LibUSBUmockdev, IdenticalBoardsAreListedWithTheirBusAddresses)
{
    if (!testsupport::UmockdevBed::inMockEnvironment())
        GTEST_SKIP() << "umockdev-wrapper is not available";
    testsupport::UmockdevUsbBed bed;
    ASSERT_TRUE(bed.addBoard(0x1d6b, 0x0002, 1, ""));
    ASSERT_TRUE(bed.addBoard(kVendor, kProduct, 12, "A1"));
    ASSERT_TRUE(bed.addBoard(kVendor, kProduct, 7, "B2"));
    // The context starts after the boards exist, as the list is read from sysfs.
    Connection_LibUSB usb;
    ASSERT_TRUE(Connection_LibUSB::libusbReady);
    usb.setDeviceSpec(QString::fromLatin1(kSpec));
    QStringList listed;
    ASSERT_TRUE(listLibusbDevices(&usb, listed));
    ASSERT_EQ(listed.size(), 2);
    QStringList addresses;
    for (const QString &entry : std::as_const(listed)) {
        EXPECT_TRUE(entry.startsWith(QLatin1Char('<')) && entry.endsWith(QLatin1Char('>')));
        addresses.append(entry.mid(1, entry.size() - 2).section(QLatin1Char('|'), 1));
    }
    addresses.sort();
    EXPECT_EQ(addresses, QStringList({"12", "7"}));

    // The real library opens the board the address names, and none for an absent address.
    struct Case
    {
        const char *selected;
        bool opens;
    };
    const Case cases[] = {{"<0|12>", true}, {"<1|7>", true}, {"<1|99>", false}, {"", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected);
        usb.selectedDevice = QString::fromLatin1(c.selected);
        usb.Open();
        EXPECT_EQ(usb.IsOpen(), c.opens);
        EXPECT_EQ(usb.openedVendorId, c.opens ? kVendor : 0);
        EXPECT_EQ(usb.openedProductId, c.opens ? kProduct : 0);
    }
    usb.Close();
    EXPECT_FALSE(usb.IsOpen());
}

TEST(Connection_LibUSBUmockdev, ASerialNumberPicksItsBoardAndBoardsWithoutOneAreNotAsked)
{
    if (!testsupport::UmockdevBed::inMockEnvironment())
        GTEST_SKIP() << "umockdev-wrapper is not available";
    testsupport::UmockdevUsbBed bed;
    testsupport::UsbdevfsBoard *plain = bed.addBoard(kVendor, kProduct, 5, "");
    testsupport::UsbdevfsBoard *first = bed.addBoard(kVendor, kProduct, 12, "A1");
    testsupport::UsbdevfsBoard *second = bed.addBoard(kVendor, kProduct, 7, "B2");
    ASSERT_TRUE(plain && first && second);
    Connection_LibUSB usb;
    usb.setDeviceSpec(QString::fromLatin1(kSpec));

    struct Case
    {
        const char *serial;
        testsupport::UsbdevfsBoard *opened;
    };
    const Case cases[] = {{"B2", second}, {"A1", first}, {"C3", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serial);
        const size_t before[] = {plain->record().outs.size(), first->record().outs.size(),
                                 second->record().outs.size()};
        usb.selectedDevice = QString::fromLatin1(c.serial);
        usb.Open();
        ASSERT_EQ(usb.IsOpen(), c.opened != nullptr);
        // Which board is open shows in where a byte lands.
        EXPECT_EQ(usb.Write("s", 1), c.opened ? 1 : 0);
        EXPECT_EQ(plain->record().outs.size(), before[0]);
        EXPECT_EQ(first->record().outs.size(), before[1] + (c.opened == first ? 1 : 0));
        EXPECT_EQ(second->record().outs.size(), before[2] + (c.opened == second ? 1 : 0));
    }
    // The serial strings were read from the boards that have one, by control requests; the
    // board without one was never asked.
    EXPECT_TRUE(plain->record().controls.empty());
    EXPECT_FALSE(first->record().controls.empty());
    EXPECT_FALSE(second->record().controls.empty());
}

// One board at address 12, opened through the real library.
class OpenBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::UmockdevBed::inMockEnvironment())
            GTEST_SKIP() << "umockdev-wrapper is not available";
        testsupport::UsbBoardSpec spec;
        spec.vendorId = kVendor;
        spec.productId = kProduct;
        spec.address = 12;
        spec.serial = "A1";
        spec.kernelDriver = "cdc_acm";
        board = bed.addBoard(spec);
        ASSERT_NE(board, nullptr);
        usb = std::make_unique<Connection_LibUSB>();
        usb->setDeviceSpec(QString::fromLatin1(kSpec));
        usb->Open();
        ASSERT_TRUE(usb->IsOpen());
    }

    testsupport::UmockdevUsbBed bed;
    testsupport::UsbdevfsBoard *board = nullptr;
    std::unique_ptr<Connection_LibUSB> usb;
};

TEST_F(OpenBoard, OpeningDetachesTheKernelDriverAndClaimsInterfaceZero)
{
    testsupport::UsbBoardRecord record = board->record();
    EXPECT_EQ(record.detaches, 1);
    EXPECT_FALSE(record.driverBound);
    EXPECT_EQ(record.claimed, std::vector<unsigned>({0}));
    usb->Close();
    EXPECT_FALSE(usb->IsOpen());
    record = board->record();
    EXPECT_EQ(record.released, std::vector<unsigned>({0}));
}

TEST_F(OpenBoard, WritesGoOutInChunksOf4096ToEndpoint1)
{
    std::string data(10000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 251);
    EXPECT_EQ(usb->Write(data.data(), int32_t(data.size())), 10000);
    const testsupport::UsbBoardRecord record = board->record();
    EXPECT_EQ(outSizes(record), std::vector<size_t>({4096, 4096, 1808}));
    for (const testsupport::UsbOut &out : record.outs)
        EXPECT_EQ(out.endpoint, 0x01);
    EXPECT_EQ(outBytes(record), data);

    // A single short write is one transfer of its own length.
    EXPECT_EQ(usb->Write("G0\n", 3), 3);
    EXPECT_EQ(board->record().outs.back().bytes, "G0\n");
}

TEST_F(OpenBoard, AReplyIsAppendedAndSilenceTimesOut)
{
    QByteArray buffer("<");
    board->queueIn("ok\r\n");
    ASSERT_TRUE(usb->Read(buffer));
    EXPECT_EQ(buffer, QByteArray("<ok\r\n"));

    // Nothing waiting: libusb cancels the transfer after 500 ms and says why.
    testsupport::LogCapture log;
    EXPECT_FALSE(usb->Read(buffer));
    EXPECT_EQ(buffer, QByteArray("<ok\r\n"));
    EXPECT_TRUE(log.contains(QStringLiteral("Operation timed out")))
        << log.messages().join('\n').toStdString();
    EXPECT_EQ(board->record().discarded, 1);

    // A reply longer than one read comes in reads of 1024 bytes.
    board->queueIn(std::string(1500, 'r'));
    QByteArray longReply;
    ASSERT_TRUE(usb->Read(longReply));
    EXPECT_EQ(longReply.size(), 1024);
    ASSERT_TRUE(usb->Read(longReply));
    EXPECT_EQ(longReply, QByteArray(1500, 'r'));
}

TEST_F(OpenBoard, ControlTransfersCarryTheirSetupAndData)
{
    // Vendor OUT with data, as the board receives it.
    unsigned char out[3] = {'a', 'b', 'c'};
    ASSERT_TRUE(usb->controlTransfer(0x40, 0x11, 0x1234, 2, out, sizeof out));
    testsupport::UsbBoardRecord record = board->record();
    ASSERT_FALSE(record.controls.empty());
    const testsupport::UsbControl sent = record.controls.back();
    EXPECT_EQ(sent.requestType, 0x40);
    EXPECT_EQ(sent.request, 0x11);
    EXPECT_EQ(sent.value, 0x1234);
    EXPECT_EQ(sent.index, 2);
    EXPECT_EQ(sent.length, 3);
    EXPECT_EQ(sent.data, "abc");

    // Standard IN: the serial number string descriptor comes back into the caller's buffer.
    unsigned char in[255] = {};
    ASSERT_TRUE(usb->controlTransfer(0x80, 6, 0x0303, 0x0409, in, sizeof in));
    const unsigned char expected[] = {6, 3, 'A', 0, '1', 0};
    EXPECT_EQ(std::vector<unsigned char>(in, in + sizeof expected),
              std::vector<unsigned char>(expected, expected + sizeof expected));

    // A request the board stalls fails with libusb's text.
    testsupport::LogCapture log;
    EXPECT_FALSE(usb->controlTransfer(0x80, 6, 0x0307, 0x0409, in, sizeof in));
    EXPECT_TRUE(log.contains(QStringLiteral("Pipe error")))
        << log.messages().join('\n').toStdString();
}

TEST_F(OpenBoard, OnAnUnpluggedBoardEveryTransferFailsAndIsLogged)
{
    board->unplug();
    testsupport::LogCapture log;
    EXPECT_EQ(usb->Write("G0\n", 3), 0);
    QByteArray buffer("kept");
    EXPECT_FALSE(usb->Read(buffer));
    EXPECT_EQ(buffer, QByteArray("kept"));
    unsigned char none[1] = {};
    EXPECT_FALSE(usb->controlTransfer(0x40, 0x11, 0, 0, none, 0));
    EXPECT_EQ(log.messages().filter(QStringLiteral("No such device")).size(), 3)
        << log.messages().join('\n').toStdString();
    EXPECT_TRUE(board->record().outs.empty());
    // The connection stays open until it is closed.
    EXPECT_TRUE(usb->IsOpen());
    usb->Close();
    EXPECT_FALSE(usb->IsOpen());
}

} // namespace
