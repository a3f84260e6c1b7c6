// The input strip of the galvo settings dialog on the Tarvo driver, through the real galvo SDK
// (libgvc2dll from this build) talking to the board emulator on a loopback address of this
// test's own. The emulator re-reads its input lines from a file on every state query, so the
// test presses and releases switches while the dialog runs.

#include "ui/dialogs/GalvoSettingsBed.h"

#include "document/DeviceDefinition.h"
#include "laser/galvo/GvcBinding.h"
#include "laser/galvo/Protocol_TARVOFiber.h"
#include "support/TarvoNetworkCard.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

namespace {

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

class GalvoTarvoBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        linesPath = files.filePath(QStringLiteral("inputs"));
        setLines(0);
        ASSERT_NO_FATAL_FAILURE(card.start(QStringLiteral(KF_BOARD_EMULATOR), QStringLiteral(KF_GVC_LIBRARY),
                                           testsupport::TarvoNetworkCard::loopbackAddress(2, 20),
                                           {QStringLiteral("--inputs"), linesPath}));
        device.Width = 110.0f;
        tarvo = new CountingTarvo(&device);
        tarvo->closeSettleMs = 0;
        tarvo->libraryBound = true;
        tarvo->sdkReady = true;
        tarvo->cardHeld = true;
        ASSERT_TRUE(tarvo->IsConnected());
    }
    void TearDown() override
    {
        bed.reset();
        delete tarvo;
        card.stop();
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
    testsupport::TarvoNetworkCard card;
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
