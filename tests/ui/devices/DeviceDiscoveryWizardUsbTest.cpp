// The discovery scan's libusb and FTDI passes on boards umockdev emulates (the binary re-runs
// itself under umockdev-wrapper). A JCZ board that does not answer is still recorded, by the
// driver's name with an unknown board; a DSP board gives a record only when an emulated
// controller answers on it.

#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "laser/RuidaScramble.h"
#include "laser/connections/SerialPortList.h"
#include "support/DspControllerEmulator.h"
#include "support/LogCapture.h"
#include "support/UmockdevBed.h"
#include "support/UmockdevUsbBed.h"
#include "ui/devices/DeviceDiscoveryWizard.h"

#include <gtest/gtest.h>

namespace {

const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

} // namespace

TEST(DeviceDiscoveryWizardUsb, BoardsGetTheProbeOfTheirIds)
{
    if (!testsupport::UmockdevBed::inMockEnvironment())
        GTEST_SKIP() << "umockdev-wrapper is not available";
    registerConnectionKinds();
    registerDeviceTypes();
    // With no adapter emulated the port list would fall back to the machine's own lines.
    setSerialPortSource([] { return QList<QSerialPortInfo>{}; }, {});
    struct Row
    {
        uint16_t vendor, product;
        const char *logged; // what the scan says of the board
        bool nano;
        const char *galvoRecord = nullptr; // the display name of a galvo's record
    };
    const Row rows[] = {
        {0x1A86, 0x5512, "Vend: 0x1a86  Prod: 0x5512", true},
        {0x9588, 0x9899, "JCZ: Running startup sequence", false, "JCZFiber (Unknown)"},
        {0x1FC9, 0x0083, "Trocen-AWC did not answer", false},
        {0x1FC9, 0x201E, "TopWisdom did not answer", false},
        {0x04B4, 0x1004, "TARVOFiber did not answer", false},
        {0x0403, 0x6001, "Ruida did not answer", false},     // through the FTDI pass
        {0x9588, 0x1234, "Vend: 0x9588  Prod: 0x1234", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.logged);
        testsupport::UmockdevUsbBed bed;
        ASSERT_TRUE(bed.addBoard(row.vendor, row.product, 5, "B1"));
        testsupport::LogCapture log;
        DeviceDiscoveryWizard wizard;
        wizard.DeviceDiscover();
        EXPECT_TRUE(log.contains(QString::fromLatin1(row.logged)));
        EXPECT_FALSE(log.contains("Exception"));
        if (row.galvoRecord) {
            ASSERT_EQ(wizard.results.size(), 1);
            const DiscoveredDevice &d = wizard.results.first();
            EXPECT_EQ(d.name, QStringLiteral("JCZFiber"));
            EXPECT_EQ(d.displayName, QString::fromLatin1(row.galvoRecord));
            EXPECT_TRUE(d.isGalvo);
            EXPECT_EQ(d.connectionKind, 5);
            EXPECT_EQ(d.width, 110.0f);
            continue;
        }
        if (!row.nano) {
            EXPECT_TRUE(wizard.results.isEmpty());
            continue;
        }
        ASSERT_EQ(wizard.results.size(), 1);
        const DiscoveredDevice &d = wizard.results.first();
        EXPECT_EQ(d.name, QStringLiteral("M2 Nano"));
        EXPECT_EQ(d.displayName, QStringLiteral("LihuiyuLabs (Not Supported)"));
        EXPECT_TRUE(d.port.isEmpty());
        EXPECT_EQ(d.width, 0.0f);
        EXPECT_EQ(d.connectionKind, 5);
        EXPECT_EQ(d.baudRate, 0);
        EXPECT_TRUE(d.isDsp);
        EXPECT_FALSE(d.supported);
    }
    setSerialPortSource({}, {});
}

TEST(DeviceDiscoveryWizardUsb, NothingAttachedGivesNoRecordAndNoComplaint)
{
    if (!testsupport::UmockdevBed::inMockEnvironment())
        GTEST_SKIP() << "umockdev-wrapper is not available";
    registerConnectionKinds();
    testsupport::UmockdevUsbBed bed;
    // With no adapter emulated the port list would fall back to the machine's own lines.
    setSerialPortSource([] { return QList<QSerialPortInfo>{}; }, {});
    testsupport::LogCapture log;
    DeviceDiscoveryWizard wizard;
    wizard.results.append(DiscoveredDevice{}); // a scan starts afresh
    wizard.DeviceDiscover();
    EXPECT_TRUE(wizard.results.isEmpty());
    setSerialPortSource({}, {});
    EXPECT_FALSE(log.contains("Vend:"));
    EXPECT_FALSE(log.contains("Exception"));
    EXPECT_FALSE(log.contains("Found port"));
}

TEST(DeviceDiscoveryWizardUsb, AFoundRuidaIsNamedAfterItsControllerFamily)
{
    if (!testsupport::UmockdevBed::inMockEnvironment())
        GTEST_SKIP() << "umockdev-wrapper is not available";
    registerConnectionKinds();
    registerDeviceTypes();
    setSerialPortSource([] { return QList<QSerialPortInfo>{}; }, {});
    testsupport::UsbBoardSpec chip;
    chip.vendorId = 0x0403;
    chip.productId = 0x6001;
    chip.address = 3;
    chip.serial = "RD0001";
    chip.product = "FT232R USB UART";
    chip.deviceRelease = 0x0600;
    chip.outEndpoint = 0x02;
    chip.inEndpoint = 0x81;
    chip.kernelDriver = "ftdi_sio";
    chip.ftdiStatusBytes = true;
    testsupport::UmockdevUsbBed bed;
    testsupport::UsbdevfsBoard *board = bed.addBoard(chip);
    ASSERT_NE(board, nullptr);
    testsupport::DspControllerEmulator controller(testsupport::DspFamily::Ruida);
    controller.setHardwareWord(0x65000000); // an RDC644XG
    controller.setKeyByte(kRuidaKeyBytes[3]);
    controller.setRegister(0x0026, 600000);
    controller.setRegister(0x0036, 400000);
    controller.serveBoard(board);

    DeviceDiscoveryWizard wizard;
    wizard.DeviceDiscover();
    ASSERT_EQ(wizard.results.size(), 1);
    const DiscoveredDevice &d = wizard.results.first();
    EXPECT_EQ(d.name, QStringLiteral("Ruida"));
    EXPECT_EQ(d.displayName, QStringLiteral("Ruida 644XG"));
    EXPECT_EQ(d.connectionKind, ConnectionKindId::CDM);
    EXPECT_TRUE(d.isDsp);
    controller.stop();
    setSerialPortSource({}, {});
}
