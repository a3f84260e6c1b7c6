// The DSP packet exchange through the real FTDI and libusb links to an emulated controller
// behind an emulated USB board (the binary re-runs itself under umockdev-wrapper): packets go
// out without their reserved bytes, answers come back on the IN endpoint, and a board that
// goes away fails the packet it took away.

#include "laser/ConnectionKind.h"
#include "laser/RuidaScramble.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/connections/Connection_CDM.h"
#include "laser/connections/Connection_LibUSB.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "support/DspControllerEmulator.h"
#include "support/DspControllerFiles.h"
#include "support/DspJobFilePlans.h"
#include "support/UmockdevBed.h"
#include "support/UmockdevUsbBed.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

using testsupport::DspControllerEmulator;
using testsupport::DspFamily;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

testsupport::UsbBoardSpec ftdiChip()
{
    testsupport::UsbBoardSpec spec;
    spec.vendorId = 0x0403;
    spec.productId = 0x6001;
    spec.address = 3;
    spec.serial = "RD0001";
    spec.product = "FT232R USB UART";
    spec.deviceRelease = 0x0600;
    spec.outEndpoint = 0x02;
    spec.inEndpoint = 0x81;
    spec.kernelDriver = "ftdi_sio";
    spec.ftdiStatusBytes = true;
    return spec;
}

testsupport::UsbBoardSpec bulkBoard()
{
    testsupport::UsbBoardSpec spec;
    spec.vendorId = 0x1234;
    spec.productId = 0x0042;
    spec.address = 7;
    spec.serial = "TR0001";
    return spec;
}

// Names the emulated board on the link and opens it; also after a driver gave the link the ids
// of its own boards.
void pointAtBoard(Connection &link)
{
    if (auto *cdm = qobject_cast<Connection_CDM *>(&link)) {
        cdm->setDeviceSpec(QStringLiteral("RD0001"));
        cdm->OpenWait(0);
    } else if (auto *usb = qobject_cast<Connection_LibUSB *>(&link)) {
        usb->setDeviceSpec(QStringLiteral("66:4660")); // product:vendor
        usb->Open();
    }
}

// A connection of `kind` opened on `board`.
std::unique_ptr<Connection> openOn(int32_t kind)
{
    std::unique_ptr<Connection> link;
    if (kind == ConnectionKindId::CDM)
        link = std::make_unique<Connection_CDM>();
    else
        link = std::make_unique<Connection_LibUSB>();
    pointAtBoard(*link);
    return link;
}

class DspEmulatorUsb : public ::testing::TestWithParam<int32_t>
{
protected:
    void SetUp() override
    {
        if (!testsupport::UmockdevBed::inMockEnvironment())
            GTEST_SKIP() << "umockdev-wrapper is not available";
        board = bed.addBoard(GetParam() == ConnectionKindId::CDM ? ftdiChip() : bulkBoard());
        ASSERT_NE(board, nullptr);
        link = openOn(GetParam());
        ASSERT_TRUE(link->IsOpen());
        ASSERT_EQ(link->GetType(), GetParam());
    }

    testsupport::UmockdevUsbBed bed;
    testsupport::UsbdevfsBoard *board = nullptr;
    std::unique_ptr<Connection> link;
};

TEST_P(DspEmulatorUsb, RuidaRegistersAndALostBoard)
{
    DspControllerEmulator controller(DspFamily::Ruida);
    controller.setRegister(0x0011, 25000);
    controller.serveBoard(board);
    Protocol_Ruida ruida;
    ruida.SetConnection(link.get());

    EXPECT_TRUE(ruida.writeMemory(0x0421, -100000));
    int32_t value = 0;
    EXPECT_TRUE(ruida.readMemoryValue(0x0011, value));
    EXPECT_EQ(value, 25000);
    ASSERT_TRUE(controller.waitForPackets(2, 1000));
    EXPECT_EQ(controller.registerValue(0x0421), -100000);
    EXPECT_EQ(controller.commands().value(1), hex("da00 0011"));

    controller.loseLinkAfter(int(controller.received().size()) + 1);
    QList<bool> sent;
    for (int i = 0; i < 3; ++i)
        sent.append(ruida.sendShortCommand(0xD801));
    EXPECT_EQ(sent, QList<bool>({true, false, false}));
    ruida.SetConnection(nullptr);
}

TEST_P(DspEmulatorUsb, TrocenAnswerComesWithoutItsNetworkHead)
{
    DspControllerEmulator controller(DspFamily::Trocen);
    const QByteArray body = hex("d401 0011 0000011d20");
    controller.setCommandHook(hex("0001d401"), [&](const QByteArray &) {
        return std::optional<QList<QByteArray>>(QList<QByteArray>{body});
    });
    controller.serveBoard(board);
    Protocol_Trocen trocen;
    trocen.SetConnection(link.get());
    // The Trocen lists name other boards than the emulated one.
    pointAtBoard(*link);
    ASSERT_TRUE(link->IsOpen());
    QByteArray packet = hex("0000 0001 d401 0011");
    xorTrocenPacket(trocen, packet);
    QByteArray answer;
    ASSERT_TRUE(trocen.transact(packet, answer, 13));
    EXPECT_EQ(answer, body);
    EXPECT_EQ(controller.commands(), QList<QByteArray>({hex("0001 d401 0011")}));
    trocen.SetConnection(nullptr);
}

TEST_P(DspEmulatorUsb, TopWisdomAndTrocenInitialiseAndJogOverTheBoard)
{
    {
        DspControllerEmulator controller(DspFamily::TopWisdom);
        controller.setRegister(0x0026, 900000);
        controller.setRegister(0x0036, 600000);
        controller.serveBoard(board);
        Protocol_Topwisdom topWisdom;
        topWisdom.SetConnection(link.get());
        // The TopWisdom list names other boards than the emulated one.
        pointAtBoard(*link);
        EXPECT_TRUE(topWisdom.Initialize());
        EXPECT_FLOAT_EQ(topWisdom.bedWidth, 900.0f);
        EXPECT_FLOAT_EQ(topWisdom.bedHeight, 600.0f);
        EXPECT_TRUE(topWisdom.StartContinuousJog('Y', -1, 10.0f));
        EXPECT_TRUE(topWisdom.StopContinuousJog('Y', -1));
        EXPECT_EQ(controller.commands(),
                  QList<QByteArray>({hex("d4000026 d4000036"), hex("d14300"), hex("d161")}));
        topWisdom.SetConnection(nullptr);
        controller.stop();
    }
    DspControllerEmulator controller(DspFamily::Trocen);
    controller.setKeyByte(0x7A);
    controller.setRegister(0x0451, 2500);
    controller.serveBoard(board);
    Protocol_Trocen trocen;
    trocen.SetConnection(link.get());
    pointAtBoard(*link);
    EXPECT_TRUE(trocen.keySearch);
    EXPECT_EQ(trocen.answerOffset, 0);
    EXPECT_TRUE(trocen.Initialize());
    EXPECT_EQ(trocen.keyByte, 0x7A);
    OptionalFloat x, y, z, u;
    EXPECT_TRUE(trocen.GetPosition(x, y, z, u));
    EXPECT_FLOAT_EQ(u.value, 2.5f);
    controller.clearRecord();
    EXPECT_TRUE(trocen.StartContinuousJog('Z', 0, 10.0f));
    EXPECT_EQ(controller.commands(), QList<QByteArray>({hex("0001 d7000651"), hex("0001 d851")}));
    trocen.SetConnection(nullptr);
}

TEST_P(DspEmulatorUsb, RuidaSearchesTheTwelveKeysInOrderOverTheBoard)
{
    const uint8_t last = kRuidaKeyBytes.back();
    DspControllerEmulator controller(DspFamily::Ruida);
    controller.setKeyByte(last);
    controller.serveBoard(board);
    Protocol_Ruida ruida;
    ruida.SetConnection(link.get());
    ASSERT_TRUE(ruida.keySearch);
    ASSERT_TRUE(ruida.detectController());
    EXPECT_EQ(ruida.keyState.key, last);
    const auto received = controller.received();
    ASSERT_GE(received.size(), qsizetype(kRuidaKeyBytes.size()));
    // No test query first: each attempt goes out under the next candidate.
    for (size_t i = 0; i < kRuidaKeyBytes.size(); ++i) {
        QByteArray plain = received[qsizetype(i)].wire;
        descrambleRuidaAnswer(kRuidaKeyBytes[i], plain);
        EXPECT_EQ(plain, hex("da00057e")) << i;
    }
    ruida.SetConnection(nullptr);
}

TEST_P(DspEmulatorUsb, RuidaJobArrivesWholeOverTheBoard)
{
    DspControllerEmulator controller(DspFamily::Ruida);
    controller.setHardwareWord(0x65000000);
    testsupport::DspControllerFiles files(controller);
    controller.serveBoard(board);
    Protocol_Ruida ruida;
    ruida.SetConnection(link.get());
    pointAtBoard(*link);
    ruida.keySearch = false;
    ConnectionLease held(link.get(), 1000, 0);
    Protocol_Ruida writer;
    testsupport::RuidaPlan p;
    JobSetup setup;
    testsupport::buildDspPlan(testsupport::DspPlanKind::Fill, p, setup);
    const QByteArray job = p.write(writer, setup);
    EXPECT_EQ(ruida.SendJob(job, QString(), 0), Protocol::kJobSent);
    ASSERT_TRUE(files.waitForStartedJobs(1));
    ASSERT_EQ(files.startedJobs().size(), 1);
    EXPECT_EQ(files.startedJobs().front(), job);
    EXPECT_TRUE(files.checksumsValid().front());
    ruida.SetConnection(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Links, DspEmulatorUsb,
                         ::testing::Values(ConnectionKindId::CDM, ConnectionKindId::LibUSB),
                         [](const ::testing::TestParamInfo<int32_t> &info) {
                             return std::string(info.param == ConnectionKindId::CDM ? "FTDI"
                                                                                     : "LibUSB");
                         });

} // namespace
