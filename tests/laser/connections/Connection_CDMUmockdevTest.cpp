// The FTDI kind through the real D2XX stand-in, libftdi and libusb, on chips that umockdev
// emulates (the binary re-runs itself under umockdev-wrapper): each emulated chip answers
// libftdi's control requests and puts the two modem-status bytes in front of every IN packet.

#include "laser/connections/Connection_CDM.h"
#include "support/LogCapture.h"
#include "support/UmockdevBed.h"
#include "support/UmockdevUsbBed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

constexpr uint16_t kFtdiVendor = 0x0403;
constexpr uint16_t kFt232r = 0x6001;
// A board of another vendor that the connection names by its pair.
constexpr uint16_t kOtherVendor = 1317;
constexpr uint16_t kOtherProduct = 42151;
constexpr uint8_t kFtdiOut = 0x02;
constexpr uint8_t kSioReset = 0x00;
constexpr uint8_t kSioSetBaudRate = 0x03;

testsupport::UsbBoardSpec chip(uint16_t vendorId, uint16_t productId, uint8_t address,
                               const std::string &serial)
{
    testsupport::UsbBoardSpec spec;
    spec.vendorId = vendorId;
    spec.productId = productId;
    spec.address = address;
    spec.serial = serial;
    spec.product = "FT232R USB UART";
    spec.deviceRelease = 0x0600; // FT232R
    spec.inEndpoint = 0x81;
    spec.outEndpoint = kFtdiOut;
    spec.kernelDriver = "ftdi_sio";
    spec.ftdiStatusBytes = true;
    return spec;
}

std::string outBytes(const testsupport::UsbBoardRecord &record)
{
    std::string all;
    for (const testsupport::UsbOut &out : record.outs)
        all += out.bytes;
    return all;
}

// Two FT232R chips and one board of another vendor.
class FtdiBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::UmockdevBed::inMockEnvironment())
            GTEST_SKIP() << "umockdev-wrapper is not available";
        first = bed.addBoard(chip(kFtdiVendor, kFt232r, 3, "FT0001"));
        second = bed.addBoard(chip(kFtdiVendor, kFt232r, 4, "FT0002"));
        other = bed.addBoard(chip(kOtherVendor, kOtherProduct, 9, "X9"));
        ASSERT_TRUE(first && second && other);
    }

    testsupport::UmockdevUsbBed bed;
    testsupport::UsbdevfsBoard *first = nullptr;
    testsupport::UsbdevfsBoard *second = nullptr;
    testsupport::UsbdevfsBoard *other = nullptr;
};

TEST_F(FtdiBus, TheListHoldsFtdiChipsAndTheBoardsOfPairsItWasGiven)
{
    // Before any connection named a pair, only the FTDI vendor's chips, with the serial
    // numbers their string descriptors hold.
    setFtdiExtraIds(nullptr, 0);
    QStringList serials = listFtdiDevices();
    serials.sort();
    EXPECT_EQ(serials, QStringList({"FT0001", "FT0002"}));

    Connection_CDM cdm;
    cdm.setDeviceSpec(QStringLiteral("42151:1317"));
    EXPECT_TRUE(cdm.IsAvailable());
    serials = listFtdiDevices();
    serials.sort();
    EXPECT_EQ(serials, QStringList({"FT0001", "FT0002", "X9"}));
}

TEST_F(FtdiBus, ThePairOrTheSerialNumberOpensThatChip)
{
    struct Case
    {
        const char *spec;
        testsupport::UsbdevfsBoard *opened;
    };
    const Case cases[] = {
        {"42151:1317", other},
        {"FT0002", second},
        {"FT0001", first},
        {"FT9999", nullptr},
        {"1:2", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spec);
        const size_t before[] = {first->record().outs.size(), second->record().outs.size(),
                                 other->record().outs.size()};
        Connection_CDM cdm;
        cdm.setDeviceSpec(QString::fromLatin1(c.spec));
        EXPECT_EQ(cdm.OpenWait(0), c.opened != nullptr);
        // Which chip is open shows in where a byte lands.
        EXPECT_EQ(cdm.Write("s", 1), c.opened ? 1 : 0);
        EXPECT_EQ(first->record().outs.size(), before[0] + (c.opened == first ? 1 : 0));
        EXPECT_EQ(second->record().outs.size(), before[1] + (c.opened == second ? 1 : 0));
        EXPECT_EQ(other->record().outs.size(), before[2] + (c.opened == other ? 1 : 0));
    }
}

TEST_F(FtdiBus, OpeningDetachesFtdiSioClaimsAndResetsTheChip)
{
    Connection_CDM cdm;
    cdm.setDeviceSpec(QStringLiteral("FT0002"));
    ASSERT_TRUE(cdm.OpenWait(0));
    const testsupport::UsbBoardRecord record = second->record();
    EXPECT_EQ(record.detaches, 1);
    EXPECT_FALSE(record.driverBound);
    EXPECT_EQ(record.claimed, std::vector<unsigned>({0}));
    bool reset = false;
    bool baudRate = false;
    for (const testsupport::UsbControl &control : record.controls) {
        reset = reset || (control.requestType == 0x40 && control.request == kSioReset);
        baudRate = baudRate || (control.requestType == 0x40 && control.request == kSioSetBaudRate);
    }
    EXPECT_TRUE(reset);
    EXPECT_TRUE(baudRate);
    // The chip nobody opened keeps its driver.
    EXPECT_TRUE(first->record().driverBound);
    cdm.Close();
    EXPECT_EQ(second->record().released, std::vector<unsigned>({0}));
}

class OpenChip : public FtdiBus
{
protected:
    void SetUp() override
    {
        FtdiBus::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        cdm = std::make_unique<Connection_CDM>();
        cdm->setDeviceSpec(QStringLiteral("FT0001"));
        ASSERT_TRUE(cdm->OpenWait(0));
    }

    std::unique_ptr<Connection_CDM> cdm;
};

TEST_F(OpenChip, WritesReachTheChipWhole)
{
    std::string data(10000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 13 + i / 257);
    EXPECT_EQ(cdm->Write(data.data(), int32_t(data.size())), 10000);
    const testsupport::UsbBoardRecord record = first->record();
    EXPECT_EQ(outBytes(record), data);
    for (const testsupport::UsbOut &out : record.outs)
        EXPECT_EQ(out.endpoint, kFtdiOut);
}

TEST_F(OpenChip, ReadsTakeTheBytesWithoutTheStatusBytes)
{
    QByteArray buffer("<");
    first->queueIn("ok\r\n");
    ASSERT_TRUE(cdm->Read(buffer));
    EXPECT_EQ(buffer, QByteArray("<ok\r\n"));

    // A reply over several 64-byte packets, each with its own two status bytes.
    std::string reply;
    for (int i = 0; i < 200; ++i)
        reply.push_back(char('a' + i % 26));
    first->queueIn(reply);
    QByteArray longReply;
    while (longReply.size() < qsizetype(reply.size()) && cdm->Read(longReply)) {
    }
    EXPECT_EQ(longReply.toStdString(), reply);

    // Nothing waiting: the chip answers only its status bytes and the buffer is left alone.
    QByteArray kept("kept");
    EXPECT_FALSE(cdm->Read(kept));
    EXPECT_EQ(kept, QByteArray("kept"));
}

TEST_F(OpenChip, OnAnUnpluggedChipWritesAndReadsFail)
{
    first->unplug();
    testsupport::LogCapture log;
    EXPECT_EQ(cdm->Write("G0\n", 3), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("FTErr write: 4")))
        << log.messages().join('\n').toStdString();
    QByteArray buffer("kept");
    EXPECT_FALSE(cdm->Read(buffer));
    EXPECT_EQ(buffer, QByteArray("kept"));
    EXPECT_TRUE(cdm->IsOpen());
}

} // namespace
