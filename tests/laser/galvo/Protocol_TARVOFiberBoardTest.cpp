// The Tarvo driver on the real galvo SDK (libgvc2dll from this build) and the board emulator on
// a loopback address of this test's own: what the card is told of its field decides the size of
// what it marks, measured in the board units the emulator receives.

#include "document/DeviceDefinition.h"
#include "laser/galvo/GvcBinding.h"
#include "laser/galvo/Protocol_TARVOFiber.h"
#include "platform/DynamicLibrary.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace {

constexpr auto kBoardPort = "2000"; // the board's own port, on an address of this test's
constexpr auto kFreeKb = "1000";    // room in the board's buffer
constexpr unsigned kSearchMs = 300; // the network search waits this long for answers
constexpr double kUnitsAcross = 65535.0; // board units across the card's field
constexpr double kBoxMm = 40.0;
constexpr double kMeasureTolMm = 0.01; // under one board unit on a 100 mm field
constexpr unsigned kListExecuting = 1u << 8;

// An address inside 127.0.0.0/8 that no other test process picks at the same time.
QString boardAddress()
{
    const unsigned pid = static_cast<unsigned>(getpid());
    return QStringLiteral("127.%1.%2.%3").arg(200 + pid % 50).arg((pid / 50) % 256).arg(30);
}

template <typename F>
F sdkFunction(const char *name)
{
    return reinterpret_cast<F>(gvcBinding().module->symbol(name));
}

class TarvoBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        movesPath = files.filePath(QStringLiteral("moves"));
        const QString ip = boardAddress();
        board.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        board.start(QStringLiteral(KF_PYTHON3),
                    {QStringLiteral("-u"), QStringLiteral(KF_BOARD_EMULATOR), QStringLiteral("--bind"), ip,
                     QStringLiteral("--port"), QString::fromLatin1(kBoardPort), QStringLiteral("--protocol"),
                     QStringLiteral("7"), QStringLiteral("--board"),
                     QStringLiteral("ip=%1,state=1,bind=peer").arg(ip), QStringLiteral("--state"),
                     QString::fromLatin1(kFreeKb), QStringLiteral("--enlarge"), QStringLiteral("--quiet"),
                     QStringLiteral("--moves"), movesPath});
        ASSERT_TRUE(board.waitForStarted(5000));
        ASSERT_TRUE(board.waitForReadyRead(10000));
        ASSERT_TRUE(board.readLine().startsWith("port"));

        ASSERT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_LIBRARY)), kGvcLoaded);
        // A work area three times the neutral field, so that the two cannot be mistaken.
        device.Width = 300.0f;
        device.Height = 300.0f;
        tarvo = std::make_unique<Protocol_TARVOFiber>(&device);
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
        ASSERT_EQ(g.select_card(0), 0);
        tarvo->cardHeld = true;
        tarvo->LoadSettings();
        ASSERT_TRUE(tarvo->IsConnected());
    }
    void TearDown() override
    {
        tarvo.reset();
        freeGvcLibrary();
        board.kill();
        board.waitForFinished(5000);
    }

    // Marks a square of `mm` about the field centre and answers the width and height the
    // board received, in board units.
    void markSquare(double mm, double &width, double &height)
    {
        GvcBinding &g = gvcBinding();
        const double h = mm / 2.0;
        ASSERT_EQ(g.set_start_list(1), 0);
        ASSERT_EQ(g.jump_abs(-h, -h), 0);
        for (const auto &p : {std::pair{h, -h}, {h, h}, {-h, h}, {-h, -h}})
            ASSERT_EQ(g.mark_abs(p.first, p.second), 0);
        ASSERT_EQ(g.set_end_of_list(), 0);
        ASSERT_EQ(g.execute_list(1), 0);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                int status = 0;
                return g.read_status(&status) == 0 && (unsigned(status) & kListExecuting) == 0;
            },
            10000));
        QFile moves(movesPath);
        ASSERT_TRUE(moves.open(QIODevice::ReadOnly));
        double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
        double hi[2] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
        int points = 0;
        for (const QByteArray &line : moves.readAll().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() < 3 || (words[0] != "jump" && words[0] != "line"))
                continue;
            for (int axis = 0; axis < 2; ++axis) {
                const double v = words[1 + axis].toDouble();
                lo[axis] = std::min(lo[axis], v);
                hi[axis] = std::max(hi[axis], v);
            }
            ++points;
        }
        ASSERT_GE(points, 5) << "the jump and the four sides";
        width = hi[0] - lo[0];
        height = hi[1] - lo[1];
    }

    QTemporaryDir files;
    QString movesPath;
    QProcess board;
    DeviceDefinition device;
    std::unique_ptr<Protocol_TARVOFiber> tarvo;
};

} // namespace

TEST_F(TarvoBoard, InTheNeutralStateABoxMeasuresWhatWasDrawn)
{
    // The lens wizard's state: the 100 mm neutral field, whatever the device's own width.
    tarvo->ResetGalvoState();
    ASSERT_EQ(tarvo->fieldSize, 100.0f);
    tarvo->applyDeviceParameters(0, 0);
    double width = 0.0, height = 0.0;
    ASSERT_NO_FATAL_FAILURE(markSquare(kBoxMm, width, height));
    const double unitsPerMm = kUnitsAcross / double(tarvo->fieldSize);
    EXPECT_NEAR(width / unitsPerMm, kBoxMm, kMeasureTolMm);
    EXPECT_NEAR(height / unitsPerMm, kBoxMm, kMeasureTolMm);
}

TEST_F(TarvoBoard, WithTheDevicesOwnFieldABoxMeasuresWhatWasDrawn)
{
    tarvo->applyDeviceParameters(0, 0);
    double width = 0.0, height = 0.0;
    ASSERT_NO_FATAL_FAILURE(markSquare(kBoxMm, width, height));
    const double unitsPerMm = kUnitsAcross / double(device.Width);
    EXPECT_NEAR(width / unitsPerMm, kBoxMm, kMeasureTolMm * 3.0);
    EXPECT_NEAR(height / unitsPerMm, kBoxMm, kMeasureTolMm * 3.0);
}
