// Dock visibility per device, on two real docks of a shown window.
#include "ui/prefs/DeviceDockStates.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "ui/mainwindow/DockRegistry.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMainWindow>

namespace {

// Counts the calls that reach the widget, so a dock already as it should be can be seen to be
// left alone (a needless hide and show loses a floating dock's place).
class CountingDock : public QDockWidget
{
public:
    using QDockWidget::QDockWidget;
    // QWidget's show() and hide() end up in this virtual method, so they are counted as well as
    // direct calls.
    void setVisible(bool visible) override
    {
        ++calls;
        QDockWidget::setVisible(visible);
    }
    int calls = 0;
};

class DeviceDockStatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        move = new CountingDock(QStringLiteral("Move"), &window);
        console = new CountingDock(QStringLiteral("Console"), &window);
        window.addDockWidget(Qt::RightDockWidgetArea, move);
        window.addDockWidget(Qt::RightDockWidgetArea, console);
        dockRegistry.docks = {{QStringLiteral("DockState_Move"), move},
                              {QStringLiteral("DockState_Console"), console}};
        dockRegistry.dockDefaults = {{QStringLiteral("DockState_Move"), true},
                                          {QStringLiteral("DockState_Console"), false}};
        window.show();
        // Each dock now matches its default: Move shown, Console hidden. The counters are cleared
        // last because the calls made here were counted too.
        console->hide();
        move->calls = console->calls = 0;
    }
    void TearDown() override
    {
        appGlobals.device = nullptr;
        // The registry is global and holds pointers to docks that go with the window, so it is
        // emptied before the window is destroyed.
        dockRegistry = DockRegistry();
    }

    QMainWindow window;
    CountingDock* move = nullptr;
    CountingDock* console = nullptr;
};

TEST_F(DeviceDockStatesTest, ADevicesValueWinsOverTheDefault)
{
    DeviceDefinition device;
    // Move has no stored value and is already visible as its default asks, so it must see no call;
    // Console is stored as true and needs exactly one.
    device.setBool(QStringLiteral("DockState_Console"), true);
    appGlobals.device = &device;
    restoreDeviceDockStates();
    EXPECT_TRUE(console->isVisible());
    EXPECT_TRUE(move->isVisible());
    EXPECT_EQ(move->calls, 0) << "a dock already as it should be was touched";
    EXPECT_EQ(console->calls, 1);
}

TEST_F(DeviceDockStatesTest, EachDeviceKeepsItsOwnDocks)
{
    DeviceDefinition first;
    DeviceDefinition second;
    appGlobals.device = &first;
    // Both docks are set opposite to their defaults, so what comes back for the first device must
    // have come from its stored values.
    console->show();
    move->hide();
    saveDeviceDockStates();

    appGlobals.device = &second;
    restoreDeviceDockStates(); // nothing stored: the defaults
    EXPECT_TRUE(move->isVisible());
    EXPECT_FALSE(console->isVisible());
    saveDeviceDockStates();

    appGlobals.device = &first;
    restoreDeviceDockStates();
    EXPECT_FALSE(move->isVisible());
    EXPECT_TRUE(console->isVisible());

    // Starts as true so that the false must have come from the device: saving the defaults shown
    // for second wrote the key.
    bool stored = true;
    ASSERT_TRUE(second.getBool(QStringLiteral("DockState_Console"), stored));
    EXPECT_FALSE(stored);
}

TEST_F(DeviceDockStatesTest, AKeyWithoutADefaultIsHiddenAndNoDeviceChangesNothing)
{
    // With the default gone, Move is hidden once a device is set; before that neither call may
    // touch a dock.
    dockRegistry.dockDefaults.remove(QStringLiteral("DockState_Move"));
    restoreDeviceDockStates();
    saveDeviceDockStates();
    EXPECT_TRUE(move->isVisible());
    EXPECT_EQ(move->calls + console->calls, 0);

    DeviceDefinition device;
    appGlobals.device = &device;
    restoreDeviceDockStates();
    EXPECT_FALSE(move->isVisible());
}

} // namespace
