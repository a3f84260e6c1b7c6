// The Tarvo driver on the real galvo SDK (libgvc2dll from this build) and the board emulator on
// a loopback address of this test's own: what the card is told of its field decides the size of
// what it marks, measured in the board units the emulator receives.

#include "document/DeviceDefinition.h"
#include "laser/galvo/GvcBinding.h"
#include "laser/galvo/Protocol_TARVOFiber.h"
#include "support/TarvoNetworkCard.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

constexpr double kUnitsAcross = 65535.0; // board units across the card's field
constexpr double kBoxMm = 40.0;
constexpr double kMeasureTolMm = 0.01; // under one board unit on a 100 mm field
constexpr unsigned kListExecuting = 1u << 8;

class TarvoBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        movesPath = files.filePath(QStringLiteral("moves"));
        ASSERT_NO_FATAL_FAILURE(card.start(QStringLiteral(KF_BOARD_EMULATOR), QStringLiteral(KF_GVC_LIBRARY),
                                           testsupport::TarvoNetworkCard::loopbackAddress(4, 30),
                                           {QStringLiteral("--moves"), movesPath}));
        // A work area three times the neutral field, so that the two cannot be mistaken.
        device.Width = 300.0f;
        device.Height = 300.0f;
        tarvo = std::make_unique<Protocol_TARVOFiber>(&device);
        tarvo->closeSettleMs = 0;
        tarvo->libraryBound = true;
        tarvo->sdkReady = true;
        tarvo->cardHeld = true;
        tarvo->LoadSettings();
        ASSERT_TRUE(tarvo->IsConnected());
    }
    void TearDown() override
    {
        tarvo.reset();
        card.stop();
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
    testsupport::TarvoNetworkCard card;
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
