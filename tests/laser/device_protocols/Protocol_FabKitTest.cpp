// The FabKit driver: its serial set-up, its command texts as one table, and against a
// Smoothieware-style scripted controller the focus command and air assist before a move.
#include "laser/device_protocols/Protocol_FabKit.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"

#include "document/DeviceDefinition.h"
#include "support/GCodeWorkerWaits.h"
#include "support/RecordingSerialConnection.h"
#include "support/ScriptedGrblPeer.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::ScriptedGrblPeer;

namespace {

constexpr int kStartupMs = 6000;

struct FabKitRig
{
    FabKitRig()
        : driver(std::make_unique<Protocol_FabKit>(&device))
    {
        peer.banner = "Smoothie";
        peer.grblRealtime = false;
    }
    ~FabKitRig() { driver.reset(); }
    bool start()
    {
        driver->SetConnection(&peer);
        if (!driver->Initialize())
            return false;
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerStartedUp(*driver); },
                                         kStartupMs);
    }
    QList<QByteArray> linesFrom(qsizetype mark) const { return peer.lines().mid(mark); }

    DeviceDefinition device;
    ScriptedGrblPeer peer;
    std::unique_ptr<Protocol_FabKit> driver;
};

} // namespace

TEST(FabKit, SerialSetUpLeavesTheBaudRate)
{
    DeviceDefinition device;
    Protocol_FabKit driver(&device);
    testsupport::RecordingSerialConnection serial;
    serial.baudRate = 57600;
    driver.SetConnection(&serial);
    EXPECT_TRUE(serial.useHardwareFlow);
    EXPECT_TRUE(serial.enableDTR);
    EXPECT_TRUE(serial.isTextBased);
    // "24597:7504": product 0x6015 of vendor 0x1D50.
    EXPECT_EQ(serial.usbIds, QList<uint32_t>{(7504u << 16) | 24597u});
    EXPECT_EQ(serial.baudRate, 57600);
    EXPECT_TRUE(serial.calls.contains(QStringLiteral("Open")));
    driver.SetConnection(nullptr);
}

TEST(FabKit, AnswersAndTextsAreItsOwn)
{
    Protocol_FabKit p;
    std::unique_ptr<Protocol_GCode_Thread> worker(p.CreateThread());
    EXPECT_NE(dynamic_cast<Protocol_GCode_Thread_Smoothie *>(worker.get()), nullptr);
    EXPECT_EQ(p.GetName(), QStringLiteral("FabKit"));
    EXPECT_TRUE(p.SupportsAutoPort());
    EXPECT_TRUE(p.SupportsAutoFocus());
    EXPECT_FALSE(p.LacksFastPausing());
    EXPECT_FALSE(p.ReportsInInches());
    EXPECT_FLOAT_EQ(p.sScale, 1.0f);
    EXPECT_EQ(p.sDecimals, 3);
    EXPECT_EQ(p.targetBufferSize, 248);
    EXPECT_FALSE(p.stripLeadingZero);
    struct Case
    {
        const char *name;
        QByteArray text;
        QByteArray expected;
    };
    const Case cases[] = {
        {"home", p.HomeCommand(), "$X\nG28.2 XY\n"},
        {"abort", p.AbortCommand(), QByteArray(1, '\x18')},
        {"laser on", p.LaserOffCommand(true, true), "M3\n"},
        {"laser off", p.LaserOffCommand(false, false), "M5\n"},
        {"air on", p.AirAssistCommand(true, nullptr), "M106\n"},
        {"air off", p.AirAssistCommand(false, nullptr), "M107\n"},
        {"focus", p.ZProbeCommand(), "G28.2Z\nG92 Z0\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(FabKitController, FocusHomesZAndAirComesAsItsOwnLine)
{
    FabKitRig rig;
    ASSERT_TRUE(rig.start());
    qsizetype mark = rig.peer.lines().size();
    ASSERT_TRUE(rig.driver->AutoFocus());
    // The driver ends every command with a line feed, the focus text too.
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.linesFrom(mark).size() >= 3; }));
    EXPECT_EQ(rig.linesFrom(mark), (QList<QByteArray>{"G28.2Z", "G92 Z0", ""}));

    // An empty command is a bare line feed.
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return !rig.driver->IsBusy(); }));
    mark = rig.peer.lines().size();
    EXPECT_TRUE(rig.driver->SendCommand(QByteArray(), true));
    EXPECT_EQ(rig.linesFrom(mark), QList<QByteArray>{QByteArray()});

    mark = rig.peer.lines().size();
    QByteArray job = rig.driver->AirAssistCommand(true, nullptr);
    rig.driver->CutMoveCommand(0, Point2{10.0f, 5.0f}, job, false, 0.0f, true);
    ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.linesFrom(mark).size() >= 2; }));
    const QList<QByteArray> lines = rig.linesFrom(mark);
    EXPECT_EQ(lines.value(0), QByteArray("M106"));
    EXPECT_TRUE(lines.value(1).startsWith("G0") && lines.value(1).contains("X10"))
        << lines.value(1).constData();
}
