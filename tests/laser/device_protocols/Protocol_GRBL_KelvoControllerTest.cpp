// The Kelvo driver against a scripted Kelvo controller: the device-information and sensor
// queries (a status report crossing the reply included), a silent controller, no position poll
// while a query waits, the probing sequence chosen by the reported hardware, and the camera
// values both ways.
#include "laser/device_protocols/KelvoReplies.h"
#include "laser/device_protocols/Protocol_GRBL_Kelvo.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include "document/DeviceDefinition.h"
#include "support/GCodeWorkerWaits.h"
#include "support/KelvoScriptedPeer.h"
#include "support/LogCapture.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

using testsupport::KelvoScriptedPeer;

namespace {

constexpr int kStartupMs = 6000;
constexpr qint64 kSilentBoundMs = 3100;

const QByteArray kInfo = QByteArrayLiteral("INFO:NM:K4,HV:2.1,SV:3.0.5,CM:812.5,CM:811.9");
const QByteArray kStatus = QByteArrayLiteral("<Idle|MPos:0.000,0.000,0.000|FS:0,0>");

// 17 camera values as the controller keeps them: fx, fy, cx, cy, k1..k4, eight perspective
// values, the map scale.
QByteArray cameraInfo()
{
    QByteArray line = QByteArrayLiteral("INFO:NM:K4,HV:2.0,SV:1");
    for (int i = 0; i < 17; ++i)
        line += ",CM:" + QByteArray::number(i + 1) + ".25";
    return line;
}

struct KelvoRig
{
    KelvoRig()
        : driver(std::make_unique<Protocol_GRBL_Kelvo>(&device))
    {
        peer.answers.insert("$$", {"ok"});
    }
    ~KelvoRig() { driver.reset(); }
    bool start()
    {
        driver->SetConnection(&peer);
        if (!driver->Initialize())
            return false;
        return KelvoScriptedPeer::waitFor([this] { return testsupport::workerStartedUp(*driver); },
                                          kStartupMs);
    }
    // The lines the controller took that start with `start`.
    QList<QByteArray> taken(const QByteArray &start) const
    {
        QList<QByteArray> out;
        for (const QByteArray &line : peer.lines()) {
            if (line.startsWith(start))
                out.append(line);
        }
        return out;
    }
    QList<double> array(const char *key) const
    {
        QList<double> out;
        device.floatArray(QString::fromLatin1(key), out);
        return out;
    }

    DeviceDefinition device;
    KelvoScriptedPeer peer;
    std::unique_ptr<Protocol_GRBL_Kelvo> driver;
};

} // namespace

TEST(KelvoController, QueriesReadTheirReplyWhateverCameFirst)
{
    for (const bool crossed : {false, true}) {
        SCOPED_TRACE(crossed ? "status report first" : "reply alone");
        KelvoRig rig;
        rig.peer.infoReply = {kInfo};
        rig.peer.sensorReply = {"T;ADC:1000,0,2048,4095"};
        if (crossed)
            rig.peer.before = {kStatus};
        ASSERT_TRUE(rig.start());
        EXPECT_TRUE(rig.driver->queryDeviceInfo());
        EXPECT_EQ(rig.driver->deviceName(), QByteArray("K4"));
        EXPECT_EQ(rig.driver->hardwareVersion(), QByteArray("2.1"));
        EXPECT_EQ(rig.driver->softwareVersion(), QByteArray("3.0.5"));
        EXPECT_EQ(rig.driver->cameraValues(), (QList<float>{812.5f, 811.9f}));
        EXPECT_TRUE(rig.driver->queryTemperatures());
        EXPECT_EQ(rig.driver->sensorValues(), (QList<int32_t>{1000, 0, 2048, 4095}));
        EXPECT_EQ(rig.driver->roomTemperature(), kelvoSensorTemperature(1000));
        EXPECT_EQ(rig.driver->tankTemperature(), kelvoSensorTemperature(2048));
        EXPECT_EQ(rig.driver->outletTemperature(), kelvoSensorTemperature(4095));
        // The worker is free again and the polls back on.
        EXPECT_FALSE(rig.driver->workerThread->pollingSuppressed);
        EXPECT_TRUE(KelvoScriptedPeer::waitFor([&] { return !rig.driver->IsBusy(); }));
    }
}

TEST(KelvoController, NoPositionPollWhileAQueryWaits)
{
    KelvoRig rig;
    rig.peer.infoReply = {kInfo};
    rig.peer.replyDelayMs = 700; // under the worker's one-second stall query
    rig.driver->positionTimer = true;
    ASSERT_TRUE(rig.start());
    // The polls run before the query.
    ASSERT_TRUE(KelvoScriptedPeer::waitFor([&] { return rig.peer.written().contains('?'); }));
    const qint64 from = rig.peer.nowMs();
    ASSERT_TRUE(rig.driver->queryDeviceInfo());
    const qint64 to = rig.peer.nowMs();
    EXPECT_EQ(rig.driver->hardwareVersion(), QByteArray("2.1"));
    ASSERT_EQ(rig.peer.queryTimes().size(), 1);
    // GRBL's polls are the real-time "?" alone: one already on its way when the query began
    // is answered before the query goes out; none may follow the query while it waits.
    const qint64 asked = rig.peer.queryTimes().at(0);
    ASSERT_GE(asked, from);
    for (const auto &w : rig.peer.writes()) {
        if (w.atMs >= asked && w.atMs <= to)
            EXPECT_NE(w.bytes, QByteArray("?")) << "poll written at " << w.atMs;
    }
}

TEST(KelvoController, SilentControllerGivesFalseWithinTheWait)
{
    KelvoRig rig;
    rig.peer.infoReply = {kInfo};
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.driver->queryDeviceInfo());
    rig.peer.set([](testsupport::ScriptedGrblPeer &p) { static_cast<KelvoScriptedPeer &>(p).queriesSilent = true; });
    rig.peer.setSilent(true);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(rig.driver->queryDeviceInfo());
    EXPECT_LT(timer.elapsed(), kSilentBoundMs);
    // The texts stay as they were, the camera values are cleared.
    EXPECT_EQ(rig.driver->hardwareVersion(), QByteArray("2.1"));
    EXPECT_TRUE(rig.driver->cameraValues().isEmpty());
}

// The focus command asks for the hardware first; a 2.0 machine probes its own way, declaring
// the height the device settings hold.
TEST(KelvoController, ProbeFollowsTheReportedHardware)
{
    struct Case
    {
        QByteArray hardware;
        QByteArray declared;
    };
    const Case cases[] = {{"1.0", "G90G92Z-10.0"}, {"2.0", "G90G92Z-6.50"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hardware.constData());
        KelvoRig rig;
        rig.device.setFloat(QStringLiteral("ZFocusOffset"), 6.5f);
        rig.peer.infoReply = {"INFO:NM:K4,HV:" + c.hardware};
        ASSERT_TRUE(rig.start());
        rig.driver->queryDeviceInfoIfMissing();
        EXPECT_EQ(rig.driver->hardwareVersion(), c.hardware);
        ASSERT_TRUE(rig.driver->AutoFocus());
        ASSERT_TRUE(KelvoScriptedPeer::waitFor([&] { return !rig.taken("G90G92Z").isEmpty(); }));
        EXPECT_EQ(rig.taken("G90G92Z"), QList<QByteArray>{c.declared});
        // Known now: a second focus does not ask again.
        rig.driver->queryDeviceInfoIfMissing();
        EXPECT_EQ(rig.peer.queryTimes().size(), 1);
    }
}

TEST(KelvoController, CameraValuesGoOutAt10DecimalsWithTheSettledPerspective)
{
    struct Case
    {
        const char *name;
        QList<double> distortion;
        QList<double> perspective;
        QByteArray sent;
    };
    const QByteArray intrinsics = "SetCameraValue:800.5000000000,801.2500000000,320.0000000000,"
                                  "240.0000000000,";
    const QByteArray perspective8 = "1.0000000000,2.0000000000,3.0000000000,4.0000000000,"
                                    "5.0000000000,6.0000000000,7.0000000000,8.0000000000,";
    const QByteArray zeros8 = "0.0000000000,0.0000000000,0.0000000000,0.0000000000,"
                              "0.0000000000,0.0000000000,0.0000000000,0.0000000000,";
    const QByteArray zeros4 = "0.0000000000,0.0000000000,0.0000000000,0.0000000000,";
    const QByteArray k4 = "0.1250000000,-0.2500000000,0.5000000000,0.0000000000,";
    const QList<double> d14(14, 0.5);
    const Case cases[] = {
        {"normalised perspective", {0.125, -0.25, 0.5, 0.0}, {1, 2, 3, 4, 5, 6, 7, 8, 1},
         intrinsics + k4 + perspective8 + "1.5000000000"},
        {"14-element distortion", d14, {1, 2, 3, 4, 5, 6, 7, 8, 1},
         intrinsics + zeros4 + perspective8 + "1.5000000000"},
        {"perspective not normalised", {0.125, -0.25, 0.5, 0.0}, {1, 2, 3, 4, 5, 6, 7, 8, 2},
         intrinsics + k4 + zeros8 + "1.5000000000"},
        {"eight-number perspective", {0.125, -0.25, 0.5, 0.0}, {1, 2, 3, 4, 5, 6, 7, 8},
         intrinsics + k4 + zeros8 + "1.5000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KelvoRig rig;
        rig.device.setFloatArray(QStringLiteral("cameraMatrix"), {800.5, 0, 0, 0, 801.25, 0, 320, 240, 1});
        rig.device.setFloatArray(QStringLiteral("distortionMatrix"), c.distortion);
        rig.device.setFloatArray(QStringLiteral("inversePerspective"), c.perspective);
        rig.device.setFloat(QStringLiteral("mapScale"), 1.5f);
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.driver->sendCameraValues());
        ASSERT_TRUE(KelvoScriptedPeer::waitFor([&] { return !rig.taken("SetCameraValue:").isEmpty(); }));
        EXPECT_EQ(rig.taken("SetCameraValue:"), QList<QByteArray>{c.sent});
        EXPECT_EQ(rig.driver->cameraValues().size(), 19);
    }
}

TEST(KelvoController, CameraReadStoresNineNumberPerspectiveOrRefusesShortData)
{
    {
        KelvoRig rig;
        rig.peer.infoReply = {cameraInfo()};
        ASSERT_TRUE(rig.start());
        // Through the driver contract, as the camera windows copy it.
        Protocol &contract = *rig.driver;
        ASSERT_TRUE(contract.ReadLensData());
        EXPECT_EQ(rig.array("cameraMatrix"),
                  (QList<double>{1.25, 0, 0, 0, 2.25, 0, 3.25, 4.25, 1}));
        EXPECT_EQ(rig.array("distortionMatrix"), (QList<double>{5.25, 6.25, 7.25, 8.25}));
        EXPECT_EQ(rig.array("inversePerspective"),
                  (QList<double>{9.25, 10.25, 11.25, 12.25, 13.25, 14.25, 15.25, 16.25, 1}));
        float scale = 0;
        EXPECT_TRUE(rig.device.getFloat(QStringLiteral("mapScale"), scale));
        EXPECT_EQ(scale, 17.25f);
        bool fisheye = false;
        EXPECT_TRUE(rig.device.getBool(QStringLiteral("cameraIsFisheye"), fisheye));
        EXPECT_TRUE(fisheye);
        // Round trip: what was read goes back out as it came.
        ASSERT_TRUE(contract.WriteLensData());
        ASSERT_TRUE(KelvoScriptedPeer::waitFor([&] { return !rig.taken("SetCameraValue:").isEmpty(); }));
        QList<QByteArray> sent = rig.taken("SetCameraValue:").value(0).mid(15).split(',');
        ASSERT_EQ(sent.size(), 17);
        for (int i = 0; i < 17; ++i)
            EXPECT_DOUBLE_EQ(sent[i].toDouble(), i + 1.25) << i;
    }
    {
        KelvoRig rig;
        rig.peer.infoReply = {kInfo}; // two camera values
        rig.device.setFloatArray(QStringLiteral("cameraMatrix"), {1, 0, 0, 0, 1, 0, 0, 0, 1});
        const QJsonObject before = rig.device.Settings;
        ASSERT_TRUE(rig.start());
        testsupport::LogCapture log;
        EXPECT_FALSE(rig.driver->readCameraValues());
        EXPECT_TRUE(log.contains(QStringLiteral("-- no camera data read")));
        EXPECT_EQ(rig.device.Settings, before);
    }
}

TEST(KelvoController, CameraExchangeRefusedWhileDisconnected)
{
    KelvoRig rig;
    testsupport::LogCapture log;
    EXPECT_FALSE(rig.driver->sendCameraValues());
    EXPECT_FALSE(rig.driver->readCameraValues());
    EXPECT_TRUE(log.contains(QStringLiteral("laser is busy")));
}
