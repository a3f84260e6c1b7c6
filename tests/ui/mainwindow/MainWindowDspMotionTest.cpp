// The laser panel's Frame, Pause and Stop buttons on the offscreen main window with a Ruida
// driver whose controller is emulated over UDP loopback: the emulated head traces the
// selection's outline and comes back, and the emulated job pauses, resumes and stops.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeSelection.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "planning/JobSetup.h"
#include "support/DspEmulatedHead.h"
#include "support/DspOnEmulator.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using testsupport::DspEmulatedHead;
using testsupport::DspFamily;

// Builds the bytes of one absolute head move, to compare with what the controller received.
// Coordinates are thousandths of a workspace unit, so x = 50 in the design is 50000 here. x must
// be appended before y, as the comparison is byte for byte.
QByteArray xyMove(int x, int y)
{
    QByteArray bytes = QByteArray::fromHex("d91000");
    appendAbs(x, bytes);
    appendAbs(y, bytes);
    return bytes;
}

// Members are built in declaration order and destroyed in reverse: head and lease are made from
// ruida, so they must stay below it.
class MainWindowDspMotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(ruida.attached);
        window = std::make_unique<MainWindow>();
        device.Name = QStringLiteral("Ruida on the bench");
        device.DisplayName = device.Name;
        device.Width = 200.0f;
        device.Height = 100.0f;
        ruida.driver.setDevice(&device);
        ruida.controller.setHardwareWord(0x65000000);
        // The frame test expects the head back at this spot, (150, 80) in a 200 x 100 workspace.
        head.place(150000, 80000);
        appGlobals.device = &device;
        appGlobals.protocol = &ruida.driver;
        appGlobals.rotaryStateRead = true;
        appGlobals.workspace.workspaceSize = {200.0f, 100.0f};
        appGlobals.workspace.machineSize = {200.0f, 100.0f};
        appGlobals.toolModel.settings()->setJogSpeed(20.0f, nullptr);
        // With absolute coordinates the expected moves are the shape's own coordinates, with no
        // offset for the head's position.
        window->setStartFromMode(JobSetup::StartFromAbsoluteCoords, false);
    }
    void TearDown() override
    {
        // appGlobals outlives the fixture, while the device and driver it points to are fixture
        // members. The pointers are nulled before the window goes, so its destructor finds
        // neither.
        appGlobals.selection->clear();
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        window.reset();
        ruida.driver.setDevice(nullptr);
    }
    void click(QPushButton *button)
    {
        // A disabled button ignores mouse clicks, so it is enabled first. The tests therefore say
        // nothing about when the window itself enables it.
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Keeps the recorded commands whose first byte is 0xD9, in the order received. Any further
    // command of that group would also land in the list and break an exact comparison.
    QList<QByteArray> moves() const
    {
        QList<QByteArray> out;
        for (const QByteArray &c : ruida.controller.commands())
            if (c.startsWith(char(0xD9)))
                out << c;
        return out;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    testsupport::OnEmulator<Protocol_Ruida> ruida{DspFamily::Ruida, ConnectionKindId::UDP};
    DspEmulatedHead head{ruida.controller};
    ConnectionLease lease{ruida.link.get(), 1000, 0};
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MainWindowDspMotionTest, FrameButtonRunsTheHeadAroundTheSelectionAndBack)
{
    auto *r = new RectShape;
    r->halfWidth = 20;
    r->halfHeight = 15;
    r->cutSetting = cutSettingAt(0, false);
    r->setTransform(Matrix2x3::fromTranslation({30, 35})); // x 10..50, y 20..50
    appGlobals.document->addShape(r, true);
    // Drops the traffic of the setup, so that moves() holds only what the click causes.
    ruida.controller.clearRecord();

    click(window->ui->pbFrame);

    // From the corner nearest the head at (150, 80) round the rectangle, then home again.
    EXPECT_EQ(moves(), QList<QByteArray>({xyMove(50000, 50000), xyMove(50000, 20000),
                                          xyMove(10000, 20000), xyMove(10000, 50000),
                                          xyMove(50000, 50000), xyMove(150000, 80000)}));
    // The list above shows what was sent; the position shows that the emulated head followed it.
    EXPECT_EQ(head.x(), 150000);
    EXPECT_EQ(head.y(), 80000);
}

TEST_F(MainWindowDspMotionTest, PauseResumeAndStopButtonsRunTheControllersJob)
{
    // No job is sent here: the status is set directly, so that there is something to pause.
    head.setStatus(DspEmulatedHead::kRunning);
    click(window->ui->pbPause);
    // Pausing adds a flag and leaves the running one set; resuming clears only the added one.
    EXPECT_EQ(head.status(), DspEmulatedHead::kRunning | DspEmulatedHead::kPaused);
    EXPECT_EQ(window->ui->pbPause->text(), QStringLiteral("Resume"));
    click(window->ui->pbPause);
    EXPECT_EQ(head.status(), DspEmulatedHead::kRunning);
    EXPECT_EQ(window->ui->pbPause->text(), QStringLiteral("Pause"));
    click(window->ui->pbStop);
    EXPECT_EQ(head.status(), 0);
    const QList<QByteArray> sent = ruida.controller.commands();
    // Each command went out exactly once. The counts ignore order, which the status checks after
    // each click cover.
    EXPECT_EQ(sent.count(QByteArray::fromHex("d802")), 1);
    EXPECT_EQ(sent.count(QByteArray::fromHex("d803")), 1);
    EXPECT_EQ(sent.count(QByteArray::fromHex("d801")), 1);
}
