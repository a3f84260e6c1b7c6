// The main window's calls into the Glowmark card with the real drivers on a scripted card: each
// reaches only the model it names, so a Glowmark 2 firmware or focus file never goes to a Pro
// (whose card keeps them elsewhere) and the reverse.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "support/GlowmarkRig.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

// The window's own seams, reachable from the test.
class CardWindow : public MainWindow
{
public:
    using MainWindow::readFocusCalibrationOffset;
    using MainWindow::uploadGlowmark2Firmware;
    using MainWindow::uploadGlowmarkProFirmware;
    using MainWindow::writeFocusCalibrationOffset;
};

} // namespace

TEST(MainWindowGlowmarkCard, EachCallReachesOnlyTheModelItNames)
{
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    auto window = std::make_unique<CardWindow>();
    for (const bool pro : {false, true}) {
        SCOPED_TRACE(pro ? "Pro" : "Glowmark 2");
        const QByteArray folder = pro ? "/system/" : "/sd/";
        testsupport::GlowmarkRig rig(pro ? static_cast<Protocol_Glowmark2 *>(new Protocol_Glowmark3)
                                         : new Protocol_Glowmark2);
        rig.driver->cardWriteSettleMs = 100;
        rig.peer.cardFiles.insert(folder + "focusdata.txt", "{\n    \"CalibrationZOffset\": 2.5\n}\n");
        ASSERT_TRUE(rig.start());
        appGlobals.protocol = rig.driver.get();

        float offset = -1.0f;
        EXPECT_FALSE(window->readFocusCalibrationOffset(!pro, offset));
        EXPECT_FALSE(window->writeFocusCalibrationOffset(!pro, 1.0f));
        EXPECT_FALSE(pro ? window->uploadGlowmark2Firmware("fw", {}, {})
                         : window->uploadGlowmarkProFirmware("fw", "fw"));
        EXPECT_EQ(rig.peer.count("cat " + folder + "focusdata.txt"), 0);
        EXPECT_FALSE(rig.peer.written().contains("upbin"));

        EXPECT_TRUE(window->readFocusCalibrationOffset(pro, offset));
        EXPECT_FLOAT_EQ(offset, 2.5f);
        EXPECT_TRUE(window->writeFocusCalibrationOffset(pro, 0.75f));
        EXPECT_EQ(QJsonDocument::fromJson(rig.peer.card().value(folder + "focusdata.txt"))
                      .object()
                      .value("CalibrationZOffset")
                      .toDouble(),
                  0.75);
        EXPECT_TRUE(pro ? window->uploadGlowmarkProFirmware("fw", "fw")
                        : window->uploadGlowmark2Firmware("fw", {}, {}));
        EXPECT_EQ(rig.peer.card().value(folder + (pro ? "fw.bin" : "firmware.bin")), QByteArray("fw"));
        appGlobals.protocol = nullptr;
    }
    if (appGlobals.document)
        appGlobals.document->modified = false;
    window.reset();
}
