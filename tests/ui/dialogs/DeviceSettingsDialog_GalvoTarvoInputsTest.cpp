// The input strip of the galvo settings dialog on the Tarvo driver itself, over the recording
// galvo SDK (laser/galvo/gvcrecorder/): the lines the board reports show within three polls.

#include "laser/galvo/TarvoRecorderFixture.h"
#include "ui/dialogs/GalvoSettingsBed.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <string>

namespace {

class GalvoTarvoInputs : public tarvotest::TarvoFiberTest
{
};

int inputReads(const std::vector<std::string> &calls)
{
    int n = 0;
    for (const std::string &c : calls)
        n += c.rfind("read_io_port", 0) == 0 ? 1 : 0;
    return n;
}

} // namespace

TEST_F(GalvoTarvoInputs, TheLinesTheBoardRaisesShowWithinThreePolls)
{
    testsupport::GalvoSettingsBed bed(QStringLiteral("TARVOFiber"));
    connect();
    ASSERT_EQ(tarvo->GetName(), "TARVOFiber");
    constexpr int kWord = 0b1001; // inputs 0 and 3
    for (int i = 0; i < 200; ++i)
        result("read_io_port", kWord);
    bed.dialog = std::make_unique<DeviceSettingsDialog_Galvo>();
    bed.dialog->device = &bed.device;
    bed.dialog->protocol = tarvo;
    bed.dialog->show();
    QLabel *strip = bed.ui().lblPortsDebug;
    const auto green = [strip](int i) {
        return strip->pixmap().toImage().pixelColor(1 + 14 * i + 6, 1) == QColor(0, 192, 0);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->pixmap().isNull() && green(0) && green(3); }, 2000));
    EXPECT_LE(inputReads(calls()), 3);
    for (int i : {1, 2, 4, 15})
        EXPECT_FALSE(green(i)) << i;
    // The focus light is the Tarvo board's own row.
    EXPECT_TRUE(bed.ui().cbFocusLightPort->isVisibleTo(bed.ui().groupBox_6));
    bed.accept();
    bed.dialog.reset();
}
