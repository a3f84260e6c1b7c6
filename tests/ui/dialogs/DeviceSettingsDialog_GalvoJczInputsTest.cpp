// The galvo settings dialog on the JCZ driver itself, its worker connected to the emulated
// board: the inputs the board raises reach the strip through the worker's input word within
// a few polls, and the second-laser row offers "Automatic" only on the dual-source board.

#include "laser/galvo/Protocol_JCZFiber.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"
#include "support/JczBoardEmulator.h"
#include "support/LogCapture.h"
#include "ui/dialogs/GalvoSettingsBed.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QThread>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

using jcztest::JczBoardEmulator;
using testsupport::GalvoSettingsBed;

namespace {

// The driver as it is, counting the dialog's polls of its input word.
class PolledJczFiber : public Protocol_JCZFiber
{
public:
    int ReadInputPort(int port) override
    {
        ++reads;
        return Protocol_JCZFiber::ReadInputPort(port);
    }
    int reads = 0;
};

// The strip's squares, line 0 first: '1' green, '0' red, '?' neither.
QString squares(const QPixmap &strip)
{
    QString out;
    const QImage image = strip.toImage();
    for (int i = 0; i < 16; ++i) {
        const QColor c = image.pixelColor(1 + 14 * i + 6, 1);
        out += c == QColor(0, 192, 0) ? u'1' : c == QColor(192, 0, 0) ? u'0' : u'?';
    }
    return out;
}

QString lines(std::initializer_list<int> high)
{
    QString out(16, u'0');
    for (int i : high)
        out[i] = u'1';
    return out;
}

class GalvoJczBoard : public ::testing::Test
{
protected:
    void TearDown() override
    {
        bed.dialog.reset();
        protocol.reset();
        usb.reset();
    }

    // Starts the driver's worker on the emulated board and waits until it is ready and knows
    // the board's kind; the board raises `inputs`.
    void connectBoard(uint16_t signature, int32_t kind, uint16_t inputs = 0)
    {
        usb = std::make_unique<JczBoardEmulator>();
        usb->signature = signature;
        usb->inputs = inputs;
        protocol = std::make_unique<PolledJczFiber>();
        protocol->SetConnection(usb.get());
        protocol->SetDevice(&bed.device);
        protocol->thread().reconnectMs = 20;
        ASSERT_TRUE(protocol->Initialize());
        QElapsedTimer clock;
        clock.start();
        while (protocol->thread().connState != Protocol_JCZFiber_Thread::kReady
               || protocol->thread().boardKind != kind) {
            ASSERT_LT(clock.elapsed(), 5000) << "board kind " << protocol->thread().boardKind;
            QThread::msleep(1);
        }
        ASSERT_TRUE(protocol->IsConnected());
    }
    Ui_DeviceSettingsDialog_Galvo &open()
    {
        bed.dialog = std::make_unique<DeviceSettingsDialog_Galvo>();
        bed.dialog->device = &bed.device;
        bed.dialog->protocol = protocol.get();
        bed.dialog->show();
        return bed.ui();
    }
    // Waits until the strip shows `expected`; the polls it took.
    int pollsUntil(const QString &expected)
    {
        Ui_DeviceSettingsDialog_Galvo &f = bed.ui();
        const int before = protocol->reads;
        const bool shown = QTest::qWaitFor(
            [&] {
                return !f.lblPortsDebug->pixmap().isNull()
                       && squares(f.lblPortsDebug->pixmap()) == expected;
            },
            3000);
        EXPECT_TRUE(shown) << squares(f.lblPortsDebug->pixmap()).toStdString();
        return protocol->reads - before;
    }

    testsupport::LogCapture log;
    GalvoSettingsBed bed;
    std::unique_ptr<JczBoardEmulator> usb;
    std::unique_ptr<PolledJczFiber> protocol;
};

TEST_F(GalvoJczBoard, InputsTheBoardRaisesShowThroughTheWorkersInputWord)
{
    connectBoard(0xA423, 7, 0b1001); // inputs 0 and 3
    open();
    EXPECT_LE(pollsUntil(lines({0, 3})), 3);

    // Input 12 pressed and 3 released while the dialog watches: both squares, and only they,
    // are painted again.
    usb->inputs = 0b1'0000'0000'0001;
    EXPECT_LE(pollsUntil(lines({0, 12})), 3);
    EXPECT_EQ(bed.dialog->squaresPainted(), 2);

    usb->inputs = 0;
    EXPECT_LE(pollsUntil(lines({})), 3);
}

TEST_F(GalvoJczBoard, OnlyTheDualSourceBoardOffersAutomatic)
{
    const struct
    {
        const char *board;
        uint16_t signature;
        int32_t kind;
        bool automatic;
    } rows[] = {
        {"USB-Lite dual-source", 0xA423, 7, true},
        {"LMC4", 0x2302, 4, false},
        {"LMC2", 0x8408, 1, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.board);
        // A stored 16 is the automatic choice where the board offers it.
        bed.device.setInt(QStringLiteral("ChooseLaser2PortBit"), 16);
        connectBoard(row.signature, row.kind);
        Ui_DeviceSettingsDialog_Galvo &f = open();
        EXPECT_EQ(protocol->HasDualSource(), row.automatic);
        ASSERT_TRUE(f.cbChooseLaser2Port->isVisibleTo(f.groupBox_6))
            << "the driver has galvo timings";
        EXPECT_EQ(f.cbChooseLaser2Port->count(), row.automatic ? 18 : 17);
        EXPECT_EQ(f.cbChooseLaser2Port->findText(QStringLiteral("Automatic")),
                  row.automatic ? 17 : -1);
        EXPECT_EQ(f.cbChooseLaser2Port->currentText(),
                  row.automatic ? QStringLiteral("Automatic") : QStringLiteral("None"));
        bed.accept();
        int32_t stored = -1;
        EXPECT_TRUE(bed.device.getInt(QStringLiteral("ChooseLaser2PortBit"), stored));
        EXPECT_EQ(stored, 16) << "kept through OK";
        TearDown();
    }
}

} // namespace
