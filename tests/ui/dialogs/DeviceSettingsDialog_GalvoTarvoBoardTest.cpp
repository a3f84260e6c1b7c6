// The input strip of the galvo settings dialog on the Tarvo driver, through the real galvo SDK
// (libgvc2dll from this build) talking to the board emulator on a loopback address of this
// test's own. The emulator re-reads its input lines from a file on every state query, so the
// test presses and releases switches while the dialog runs.

#include "ui/dialogs/GalvoSettingsBed.h"

#include "document/DeviceDefinition.h"
#include "laser/galvo/GvcBinding.h"
#include "laser/galvo/Protocol_TARVOFiber.h"
#include "platform/DynamicLibrary.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr auto kBoardPort = "2000"; // the board's own port, on an address of this test's
constexpr auto kFreeKb = "1000";    // room in the board's buffer
constexpr unsigned kSearchMs = 300; // the network search waits this long for answers

// An address inside 127.0.0.0/8 that no other test process picks at the same time.
QString boardAddress()
{
    const unsigned pid = static_cast<unsigned>(getpid());
    return QStringLiteral("127.%1.%2.%3").arg(100 + pid % 50).arg((pid / 50) % 256).arg(20);
}

// The driver, counting the strip's reads and passing them on to its own.
class CountingTarvo : public Protocol_TARVOFiber
{
public:
    using Protocol_TARVOFiber::Protocol_TARVOFiber;
    int ReadInputPort(int port) override
    {
        ++reads;
        return Protocol_TARVOFiber::ReadInputPort(port);
    }
    std::atomic<int> reads{0};
};

template <typename F>
F sdkFunction(const char *name)
{
    return reinterpret_cast<F>(gvcBinding().module->symbol(name));
}

class GalvoTarvoBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        linesPath = files.filePath(QStringLiteral("inputs"));
        setLines(0);
        const QString ip = boardAddress();
        board.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        board.start(QStringLiteral(KF_PYTHON3),
                    {QStringLiteral("-u"), QStringLiteral(KF_BOARD_EMULATOR), QStringLiteral("--bind"), ip,
                     QStringLiteral("--port"), QString::fromLatin1(kBoardPort), QStringLiteral("--protocol"),
                     QStringLiteral("7"), QStringLiteral("--board"),
                     QStringLiteral("ip=%1,state=1,bind=peer").arg(ip), QStringLiteral("--state"),
                     QString::fromLatin1(kFreeKb), QStringLiteral("--enlarge"), QStringLiteral("--quiet"),
                     QStringLiteral("--inputs"), linesPath});
        ASSERT_TRUE(board.waitForStarted(5000));
        ASSERT_TRUE(board.waitForReadyRead(10000));
        ASSERT_TRUE(board.readLine().startsWith("port"));

        ASSERT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_LIBRARY)), kGvcLoaded);
        device.Width = 110.0f;
        tarvo = new CountingTarvo(&device);
        tarvo->closeSettleMs = 0;
        tarvo->libraryBound = true;

        // The driver lists USB cards only; the network board is registered as card 0 here,
        // through the same library, as a host that searched the network would.
        GvcBinding &g = gvcBinding();
        ASSERT_EQ(g.init_dll(), 0);
        tarvo->sdkReady = true;
        ASSERT_EQ(sdkFunction<int (*)(unsigned)>("eth_set_search_cards_timeout")(kSearchMs), 0);
        in_addr a{};
        ASSERT_EQ(inet_pton(AF_INET, ip.toLatin1().constData(), &a), 1);
        ASSERT_EQ(sdkFunction<int (*)(unsigned, unsigned)>("eth_search_cards_range")(a.s_addr,
                                                                                   htonl(ntohl(a.s_addr) + 1)),
                  1);
        ASSERT_EQ(sdkFunction<int (*)(int, int)>("eth_assign_card")(0, 0), 0);
        ASSERT_EQ(g.acquire_card(0), 0);
        ASSERT_EQ(g.select_card(0), 0);
        tarvo->cardHeld = true;
        ASSERT_TRUE(tarvo->IsConnected());
    }
    void TearDown() override
    {
        bed.reset();
        delete tarvo;
        freeGvcLibrary();
        board.kill();
        board.waitForFinished(5000);
    }

    // The switches the board's inputs see: written beside, then renamed over the file.
    void setLines(unsigned bits)
    {
        const QString fresh = linesPath + QStringLiteral(".new");
        QFile f(fresh);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::number(bits));
        f.close();
        // rename replaces the old file at once: the board never finds it missing.
        ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(linesPath).constData()), 0);
    }

    QColor square(int i) const
    {
        return bed->ui().lblPortsDebug->pixmap().toImage().pixelColor(1 + 14 * i + 6, 1);
    }
    bool shows(unsigned bits) const
    {
        if (bed->ui().lblPortsDebug->pixmap().isNull())
            return false;
        for (int i = 0; i < 16; ++i)
            if (square(i) != ((bits >> i) & 1u ? QColor(0, 192, 0) : QColor(192, 0, 0)))
                return false;
        return true;
    }

    QTemporaryDir files;
    QString linesPath;
    QProcess board;
    DeviceDefinition device;
    CountingTarvo *tarvo = nullptr;
    std::unique_ptr<testsupport::GalvoSettingsBed> bed;
};

} // namespace

TEST_F(GalvoTarvoBoard, TheLinesTheBoardRaisesShowWithinThreeTicksAndReleasedOnesClear)
{
    bed = std::make_unique<testsupport::GalvoSettingsBed>(QStringLiteral("TARVOFiber"));
    setLines(0b1001); // inputs 0 and 3
    bed->dialog = std::make_unique<DeviceSettingsDialog_Galvo>();
    bed->dialog->device = &bed->device;
    bed->dialog->protocol = tarvo;
    bed->dialog->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(0b1001); }, 3000));
    EXPECT_LE(tarvo->reads.load(), 3);

    // Each change, made between two ticks, shows within three reads of the board.
    struct Step
    {
        unsigned bits;
        int squares; // squares the change repaints
    };
    const Step steps[] = {
        {0b1'0000'0000'0001, 2},   // 12 pressed, 3 released
        {0x8000u | 0b10, 4},       // 15 and 1 pressed, 0 and 12 released
        {0xFFFFu, 14},             // every line
        {0, 16},                   // all released
    };
    for (const Step &s : steps) {
        const int before = tarvo->reads.load();
        setLines(s.bits);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows(s.bits); }, 3000)) << std::hex << s.bits;
        EXPECT_LE(tarvo->reads.load() - before, 3) << std::hex << s.bits;
        EXPECT_EQ(bed->dialog->squaresPainted(), s.squares) << std::hex << s.bits;
    }

    // After OK the board is asked no more.
    bed->accept();
    const int atOk = tarvo->reads.load();
    QTest::qWait(100);
    EXPECT_EQ(tarvo->reads.load(), atOk);
}
