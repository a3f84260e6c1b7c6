// The discovery scan's Tarvo probe end to end: a board with the Tarvo card's USB ids on the
// emulated bus (the binary re-runs itself under umockdev-wrapper), the galvo SDK the build
// places in the program's folder, found there by the loader as the scan asks for it by name,
// and the board emulator answering the card's USB traffic through a relay.

#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "laser/connections/SerialPortList.h"
#include "laser/galvo/GvcFlatInterface.h"
#include "platform/DynamicLibrary.h"
#include "support/GalvoUsbRelay.h"
#include "support/LogCapture.h"
#include "support/TarvoNetworkCard.h"
#include "support/UmockdevBed.h"
#include "support/UmockdevUsbBed.h"
#include "ui/devices/DeviceDiscoveryWizard.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The loader's path of the re-run process holds the program's folder of this build tree and
// nothing else, so the library the scan loads by its bare name is the one placed there.
bool loaderSearchesTheProgramFolder()
{
    if (!testsupport::UmockdevBed::inMockEnvironment() && !std::getenv("KF_UMOCKDEV_REEXEC"))
        setenv("LD_LIBRARY_PATH", KF_PROGRAM_DIR, 1);
    testsupport::UmockdevBed::reexecUnderWrapper();
    return true;
}

const bool kUnderUmockdev = loaderSearchesTheProgramFolder();

constexpr auto kFreeKb = "1000"; // room in the board's buffer
constexpr uint8_t kCmdOut = 0x06, kCmdIn = 0x88, kDataOut = 0x02, kDataIn = 0x84;
constexpr uint16_t kHighSpeedPacket = 512;

testsupport::UsbBoardSpec tarvoCard()
{
    testsupport::UsbBoardSpec card;
    card.vendorId = 0x04B4;
    card.productId = 0x1004;
    card.address = 7;
    card.serial = "TV0001";
    card.product = "Galvo Card";
    card.outEndpoint = kDataOut;
    card.inEndpoint = kDataIn;
    card.moreEndpoints = {kCmdOut, kCmdIn};
    card.maxPacket = kHighSpeedPacket;
    return card;
}

class DeviceDiscoveryWizardTarvo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::UmockdevBed::inMockEnvironment())
            GTEST_SKIP() << "umockdev-wrapper is not available";
        registerConnectionKinds();
        registerDeviceTypes();
        // With no adapter emulated the port list would fall back to the machine's own lines.
        setSerialPortSource([] { return QList<QSerialPortInfo>{}; }, {});
    }
    void TearDown() override
    {
        setSerialPortSource({}, {});
        if (emulator.state() != QProcess::NotRunning) {
            emulator.kill();
            emulator.waitForFinished(5000);
        }
    }

    // Starts the board emulator on a port of the system's choosing; false when it did not.
    bool startEmulator(int &port)
    {
        emulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        emulator.start(QStringLiteral(KF_PYTHON3),
                       {QStringLiteral("-u"), QStringLiteral(KF_BOARD_EMULATOR), QStringLiteral("--bind"), ip,
                        QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--protocol"),
                        QStringLiteral("7"), QStringLiteral("--board"),
                        QStringLiteral("ip=%1,state=1,bind=peer").arg(ip), QStringLiteral("--state"),
                        QString::fromLatin1(kFreeKb)});
        if (!emulator.waitForStarted(5000) || !emulator.waitForReadyRead(10000))
            return false;
        const QByteArray first = emulator.readLine().trimmed();
        if (!first.startsWith("port "))
            return false;
        port = first.mid(5).toInt();
        return port > 0;
    }

    // The command codes the emulator received, from its "rx <ms> <from> <hex>" lines.
    QStringList commandsReceived()
    {
        emulator.waitForReadyRead(200);
        QStringList codes;
        for (const QByteArray &line : emulator.readAll().split('\n')) {
            const QList<QByteArray> words = line.trimmed().split(' ');
            // Command frames have bit 7 of byte 4 set; bytes 6 and 7 are the command.
            if (words.size() == 4 && words[0] == "rx" && words[3].size() >= 16
                && (words[3].mid(8, 2).toUInt(nullptr, 16) & 0x80) != 0)
                codes << QString::fromLatin1(words[3].mid(12, 4));
        }
        return codes;
    }

    const QString ip = testsupport::TarvoNetworkCard::loopbackAddress(4, 40);
    QProcess emulator;
};

} // namespace

TEST_F(DeviceDiscoveryWizardTarvo, TheScanFindsTheEmulatorsCardThroughTheLibraryInTheProgramFolder)
{
    // Nothing lies beside this test program: the library can only come from the loader's path.
    ASSERT_EQ(DynamicLibrary::besideProgram(QStringLiteral(GVC_LIBRARY_FILE)), QStringLiteral(GVC_LIBRARY_FILE));
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(KF_PROGRAM_DIR "/" GVC_LIBRARY_FILE)));

    int port = 0;
    ASSERT_TRUE(startEmulator(port));
    testsupport::UmockdevUsbBed bed;
    testsupport::UsbdevfsBoard *card = bed.addBoard(tarvoCard());
    ASSERT_NE(card, nullptr);
    testsupport::GalvoUsbRelay relay(card, ip.toStdString(), port);
    ASSERT_TRUE(relay.ready());

    testsupport::LogCapture log;
    DeviceDiscoveryWizard wizard;
    wizard.DeviceDiscover();
    EXPECT_TRUE(log.contains(QStringLiteral("TARVO Fiber library loaded!")));
    EXPECT_TRUE(log.contains(QStringLiteral("gvc_init_dll: 0")));
    EXPECT_FALSE(log.contains(QStringLiteral("TARVOFiber did not answer")));
    ASSERT_EQ(wizard.results.size(), 1);
    const DiscoveredDevice &d = wizard.results.first();
    EXPECT_EQ(d.name, QStringLiteral("TARVOFiber"));
    EXPECT_EQ(d.displayName, QStringLiteral("TARVOFiber"));
    EXPECT_EQ(d.connectionKind, ConnectionKindId::None);
    EXPECT_TRUE(d.port.isEmpty());
    EXPECT_EQ(d.baudRate, 0);
    EXPECT_TRUE(d.isGalvo);
    EXPECT_FALSE(d.isDsp);
    EXPECT_EQ(d.width, 110.0f);
    EXPECT_EQ(d.height, 110.0f);

    // The card the record stands for is the emulator's: its mode and state queries reached it
    // over the card's USB endpoints, and it answered them.
    EXPECT_GT(relay.answered(), 0);
    const QStringList codes = commandsReceived();
    EXPECT_TRUE(codes.contains(QStringLiteral("fff1"))) << codes.join(' ').toStdString();
    EXPECT_TRUE(codes.contains(QStringLiteral("aa05"))) << codes.join(' ').toStdString();
    bool outOnCommandEndpoint = false;
    for (const testsupport::UsbOut &out : card->record().outs)
        outOnCommandEndpoint = outOnCommandEndpoint || out.endpoint == kCmdOut;
    EXPECT_TRUE(outOnCommandEndpoint);
}

TEST_F(DeviceDiscoveryWizardTarvo, TheSameCardWithNothingAnsweringGivesNoRecord)
{
    testsupport::UmockdevUsbBed bed;
    ASSERT_NE(bed.addBoard(tarvoCard()), nullptr);
    testsupport::LogCapture log;
    DeviceDiscoveryWizard wizard;
    wizard.DeviceDiscover();
    EXPECT_TRUE(log.contains(QStringLiteral("TARVO Fiber library loaded!")));
    EXPECT_TRUE(log.contains(QStringLiteral("TARVOFiber did not answer")));
    EXPECT_TRUE(wizard.results.isEmpty());
}
