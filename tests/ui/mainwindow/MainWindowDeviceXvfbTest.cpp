// The laser dock of a shown main window on a real X server as activation takes it from no
// device to the real GRBL driver (over a connection that never opens), to a galvo driver and
// to a type without a driver. Each state's screenshot is kept under screenshots/. The test
// runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/Connection_None.h"
#include "support/FakeProtocol.h"
#include "support/LogCapture.h"
#include "support/RecordingConnection.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <iostream>
#include <memory>

namespace {

// Only the presence of this variable counts, not its value. The launching test at the end of the
// file hands the name to the helper that starts the second run.
const char *const kChildVariable = "KF_DEVICE_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Stands in for a galvo driver: the flag and the two pulse-width answers are what set it apart
// from the plain fake, and the test expects the frequency, pulse-width and red-light controls to
// show while it is active.
class GalvoProtocol : public testsupport::FakeProtocol
{
public:
    GalvoProtocol() { galvo = true; }
    bool SupportsPulseWidth() override { return true; }
    bool PulseWidthIsFractional() override { return true; }
};

Protocol *makeGalvo()
{
    return new GalvoProtocol;
}

// The test never passes these descriptors to the window. The device definitions below carry the
// same name strings, so a name changed here must be changed there too.
const ProtocolDescriptor galvoType(QStringLiteral("Test Galvo"), QString(), ConnectionKindId::None, makeGalvo);
// A type whose driver is not part of the program.
const ProtocolDescriptor driverlessType(QStringLiteral("Test No Driver"), QString(), ConnectionKindId::Serial, nullptr);

// Every device talks through a connection that never opens.
class FakeLinkWindow : public MainWindow
{
protected:
    // Both arguments are ignored, so the serial, UDP and None devices below all get the same kind
    // of link.
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override
    {
        auto link = std::make_unique<testsupport::RecordingOpenClose<Connection_None>>();
        link->opens = false;
        return link;
    }
};


// One window goes through all the states in turn, so each step also checks that nothing of the
// previous device is left over. The order matters: the galvo image is compared with the GRBL one,
// and the driverless type comes last, when there is a driver and a connection to drop.
TEST(MainWindowDeviceXvfb, TheLaserDockFollowsEachActivatedDevice)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowDeviceXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    // The definitions live outside the inner block because the window and appGlobals.device hold
    // plain pointers to them; the window is destroyed first.
    DeviceDefinition grbl;
    grbl.Name = QStringLiteral("GRBL");
    grbl.connectionKind = ConnectionKindId::Serial;
    grbl.Width = 400.0f;
    grbl.Height = 300.0f;
    DeviceDefinition galvo;
    galvo.Name = QStringLiteral("Test Galvo");
    galvo.connectionKind = ConnectionKindId::None;
    galvo.Width = galvo.Height = 110.0f;
    galvo.Settings = {{"RedLightPortBit", 0}};
    DeviceDefinition ruida;
    ruida.Name = QStringLiteral("Ruida");
    ruida.connectionKind = ConnectionKindId::UDP;
    ruida.Width = 600.0f;
    ruida.Height = 400.0f;
    DeviceDefinition noDriver;
    noDriver.Name = QStringLiteral("Test No Driver");
    noDriver.connectionKind = ConnectionKindId::Serial;
    {
        FakeLinkWindow window;
        window.resize(1400, 900);
        window.show();
        // Visibility checks and screenshots mean something only once the X server has really shown
        // the window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        Ui_MainWindow &ui = *window.ui;
        QWidget *dock = ui.dwLaser;
        ASSERT_TRUE(dock->isVisible());
        testsupport::keepWidgetShot(dock, "laserdock_no_device.png");
        EXPECT_FALSE(ui.sbFrequency->isVisible());
        EXPECT_FALSE(ui.rbLaser2->isVisible());

        // The global is set before each activation, so that both name the same device while the
        // window switches over.
        appGlobals.device = &grbl;
        window.activateDevice(&grbl, QString(), true);
        // A fatal check, since the next line dereferences the pointer.
        ASSERT_TRUE(appGlobals.protocol);
        EXPECT_EQ(appGlobals.protocol->GetName(), "GRBL");
        // Lets the event loop run, so that pending layout and paint work is done before the dock
        // is grabbed.
        QTest::qWait(50);
        const QImage grblShot = dock->grab().toImage();
        testsupport::keepWidgetShot(dock, "laserdock_grbl.png");
        testsupport::keepWidgetShot(ui.dwCuts, "cutsdock_grbl.png");
        EXPECT_TRUE(ui.pbSaveToUFile->isVisible());
        EXPECT_EQ(ui.pbSaveToUFile->text(), "Save GCode");
        EXPECT_TRUE(ui.pbRunFile->isVisible());
        EXPECT_FALSE(ui.sbFrequency->isVisible());
        EXPECT_FALSE(ui.sbQPulseWidth->isVisible());
        EXPECT_FALSE(window.cbEnableRedLight->isVisible());

        appGlobals.device = &galvo;
        window.activateDevice(&galvo, QString(), true);
        ASSERT_TRUE(appGlobals.protocol);
        QTest::qWait(50);
        const QImage galvoShot = dock->grab().toImage();
        testsupport::keepWidgetShot(dock, "laserdock_galvo.png");
        // The frequency and pulse-width fields sit in the layer settings beside the laser dock.
        testsupport::keepWidgetShot(ui.dwCuts, "cutsdock_galvo.png");
        EXPECT_TRUE(ui.sbFrequency->isVisible());
        EXPECT_TRUE(ui.lblFrequency->isVisible());
        EXPECT_TRUE(ui.sbQPulseWidth->isVisible());
        EXPECT_TRUE(window.cbEnableRedLight->isVisible());
        EXPECT_DOUBLE_EQ(ui.sbFrequency->minimum(), 20.0);
        EXPECT_DOUBLE_EQ(ui.sbFrequency->maximum(), 80.0);
        // Qt never gives out 0 as the id of a running timer, so 0 can stand for "no timer", as the
        // driverless step expects.
        EXPECT_NE(window.inputTimerId, 0);
        EXPECT_NE(grblShot, galvoShot);

        // A DSP controller: its own file type on the save and run buttons.
        appGlobals.device = &ruida;
        window.activateDevice(&ruida, QString(), true);
        ASSERT_TRUE(appGlobals.protocol);
        EXPECT_EQ(appGlobals.protocol->GetName(), "Ruida");
        // The connection object exists even though it never opens.
        EXPECT_TRUE(appGlobals.connection);
        QTest::qWait(50);
        testsupport::keepWidgetShot(dock, "laserdock_ruida.png");
        EXPECT_TRUE(ui.pbSaveToUFile->isVisible());
        EXPECT_EQ(ui.pbSaveToUFile->text(), "Save RD file");
        EXPECT_TRUE(ui.pbRunFile->isVisible());

        // Created only now, so the message looked for below must come from this last activation.
        testsupport::LogCapture log;
        appGlobals.device = &noDriver;
        window.activateDevice(&noDriver, QString(), true);
        // Null here means the Ruida driver and its link were let go, not kept for a type that has
        // none.
        EXPECT_EQ(appGlobals.protocol, nullptr);
        EXPECT_EQ(appGlobals.connection, nullptr);
        EXPECT_EQ(window.inputTimerId, 0);
        EXPECT_TRUE(log.contains(QStringLiteral("no driver for the type \"Test No Driver\"")));
        testsupport::keepWidgetShot(dock, "laserdock_no_driver.png");
        ASSERT_TRUE(window.close());
    }
    // The definitions end with this function; a later test in the same process must not find a
    // pointer to one.
    appGlobals.device = nullptr;
}

TEST(MainWindowDeviceXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter matters: "MainWindowDeviceXvfb.*" matches the dock test but not this
    // one, whose suite name goes on with "Run". The 1920x1080 screen has room for the 1400x900
    // window.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowDeviceXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
