// The custom G-code driver on a live link to a scripted controller: the start-up queries of the
// GRBL flavours, polling, the on-connect block, the Marlin and Smoothieware replies and the
// Marlin settings read, and a link lost during a job. Every wait is on a condition.
#include "laser/gcode/Protocol_GCode_Custom.h"

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"
#include "laser/MachineSettingsTable.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/Protocol_GCode_Thread_Grbl.h"
#include "laser/gcode/Protocol_GCode_Thread_Marlin.h"
#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"

#include "support/GCodeWorkerWaits.h"
#include "support/RecordingMessageSink.h"
#include "support/ScriptedGrblPeer.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

using testsupport::ScriptedGrblPeer;

namespace {

constexpr int kStartupMs = 6000;

// A custom device, its driver and the controller it talks to; the driver goes first.
struct CustomLinkRig
{
    // Gives the driver its sink and device but no connection yet. The answers are scripted here,
    // before start(), so the start-up queries find them, and a test can still replace the banner
    // or add answers between construction and start().
    explicit CustomLinkRig(const QJsonObject &settings)
    {
        device.Settings = settings;
        device.HomeOnStartup = false;
        driver = std::make_unique<Protocol_GCode_Custom>();
        driver->messageCallback = &sink;
        driver->SetDevice(&device);
        peer.answers["$I"] = {"[VER:1.1f.20170801:]", "[OPT:V,15,128]", "ok"};
        peer.answers["$$"] = {"$13=0", "$130=400.000", "ok"};
    }
    // The driver holds pointers to the device, the peer and the sink, so it has to go while they
    // still exist. Doing it here keeps that true even if the members below are reordered.
    ~CustomLinkRig() { driver.reset(); }
    bool start()
    {
        // Initialize() needs the connection first. The result is also false when it succeeds
        // without a worker, since the tests using this rig talk through one.
        driver->SetConnection(&peer);
        return driver->Initialize() && driver->workerThread != nullptr;
    }
    bool startedUp()
    {
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerStartedUp(*driver); },
                                         kStartupMs);
    }
    // Counts exact matches of both text and level, so a test can tell one message from a repeated
    // one.
    int messagesWith(const QString &text, int level) const
    {
        int n = 0;
        for (const auto &m : sink.messages())
            n += (m.first == text && m.second == level) ? 1 : 0;
        return n;
    }
    static AxisPosition machine()
    {
        return appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
    }
    // The tool model is shared by the whole process. Without this, a position left by an earlier
    // case could satisfy a wait before a new report has arrived.
    static void clearPosition()
    {
        appGlobals.toolModel.state()->setPositionIn(AxisPosition(0.0f, 0.0f, 0.0f, 0.0f),
                                                    PositionSpace::Machine, nullptr);
    }

    DeviceDefinition device;
    ScriptedGrblPeer peer;
    testsupport::RecordingMessageSink sink;
    std::unique_ptr<Protocol_GCode_Custom> driver;
};

// In a raw string the \n stays a JSON escape, and the JSON parser turns it into the line break
// between the two commands.
const char *const kOnConnectDefaults = R"({"base": {"blocks": {"on_connect": "G21\nG90"}}})";

} // namespace

TEST(CustomGCodeLink, GrblFlavoursStartUpAndPoll)
{
    struct Case
    {
        const char *flavor;
        bool fetch;
        // Compared in order, so a query sent too early fails as surely as a missing one.
        QList<QByteArray> startup; // the queries after the probe
        bool polls;
    };
    const Case cases[] = {
        {"grbl", true, {"$I", "$$", "$#"}, true},
        {"grbl", false, {"$I", "$#"}, true},
        {"grbl_m3", true, {"$I", "$$", "$#"}, true},
        // Not GRBL by its answers: none of GRBL's start-up queries, and no polling.
        {"gerbil_stm", true, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.flavor << (c.fetch ? " fetch" : " no fetch"));
        CustomLinkRig rig(QJsonObject{{"GCodeFlavor", c.flavor}, {"AllowSettingsFetch", c.fetch}});
        // 12.5 and 7.25 are exact in binary floating point, which is why the wait below can
        // compare with ==.
        rig.peer.statusReport = "<Idle|MPos:12.500,7.250,-1.000|FS:0,0>";
        ASSERT_TRUE(rig.start());
        // "gerbil_stm" passes here too: it gets the GRBL worker although the driver does not treat
        // it as GRBL.
        ASSERT_NE(dynamic_cast<Protocol_GCode_Thread_Grbl *>(rig.driver->workerThread), nullptr);
        ASSERT_TRUE(rig.startedUp());
        QList<QByteArray> queries = rig.peer.lines();
        // The probe's "G0" and blank lines can be there for reasons other than the queries under
        // test, so they are dropped before the comparison.
        queries.removeAll("G0");
        queries.removeAll("");
        EXPECT_EQ(queries, c.startup);

        CustomLinkRig::clearPosition();
        // The status query is looked for as a raw byte in what was written, not as a line. The
        // count before the poll is the baseline for the flavour that must not send one.
        const qsizetype before = rig.peer.written().count('?');
        EXPECT_EQ(rig.driver->PollStatus(), c.polls);
        if (c.polls) {
            EXPECT_TRUE(ScriptedGrblPeer::waitFor(
                [] { return CustomLinkRig::machine().x.value == 12.5f; }));
            EXPECT_FLOAT_EQ(CustomLinkRig::machine().y.value, 7.25f);
        } else {
            EXPECT_EQ(rig.peer.written().count('?'), before);
        }

        // The on-connect block goes out as one command.
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerJobDone(*rig.driver); }));
        // Replaces the shipped defaults by the two-line block. They take effect with
        // loadDefaultsForFlavor() on the next line, so both calls have to come before
        // OnConnectCommands().
        ASSERT_TRUE(rig.driver->profiles->loadCustomGCodeDefaults(QByteArray(kOnConnectDefaults)));
        rig.driver->profiles->loadDefaultsForFlavor(false);
        rig.driver->OnConnectCommands();
        // G90 is the last line of the block, so once it has arrived G21 must have arrived too and
        // can be checked without another wait.
        EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.peer.count("G90") == 1; }));
        EXPECT_EQ(rig.peer.count("G21"), 1);
        EXPECT_EQ(rig.peer.overruns(), 0);
    }
}

TEST(CustomGCodeLink, MarlinReadsItsPositionAndSettings)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString savedFolder = appGlobals.settingsFolder;
    // The settings folder is global. A temporary one keeps what the driver may store during this
    // test out of the configured folder.
    appGlobals.settingsFolder = folder.path();

    CustomLinkRig rig(QJsonObject{{"GCodeFlavor", "marlin"}});
    rig.peer.banner = "start";
    rig.peer.grblRealtime = false;
    // The reply names X twice: 10.00 as the position and 800 as the count. The expected 10 and 20
    // below show that the values before "Count" are the ones taken.
    rig.peer.answers["M114"] = {"X:10.00 Y:20.00 Z:0.00 E:0.00 Count X:800 Y:1600 Z:0", "ok"};
    rig.peer.answers["M503 S0"] = {"echo:  G21 ; (mm)", "echo:  M92 X80.00 Y80.00 Z400.00 E93.00",
                                   "ok"};
    ASSERT_TRUE(rig.start());
    EXPECT_NE(dynamic_cast<Protocol_GCode_Thread_Marlin *>(rig.driver->workerThread), nullptr);
    ASSERT_TRUE(rig.startedUp());
    EXPECT_EQ(rig.peer.count("$I"), 0);

    CustomLinkRig::clearPosition();
    // The driver supplies the query for its flavour, and the reply reaches the tool model through
    // the worker, hence the wait on the position after the send.
    const QByteArray query = rig.driver->PositionQueryCommand();
    ASSERT_EQ(query, QByteArray("M114\n"));
    EXPECT_TRUE(rig.driver->SendCommand(query, true));
    EXPECT_TRUE(ScriptedGrblPeer::waitFor([] { return CustomLinkRig::machine().x.value == 10.0f; }));
    EXPECT_FLOAT_EQ(CustomLinkRig::machine().y.value, 20.0f);

    MachineSettingsTable table;
    // The table gets its rows first, then ReadMachineSettings() fills its values from the M503
    // reply.
    rig.driver->GetMachineSettingsTable(table);
    EXPECT_FALSE(table.rows.isEmpty());
    ASSERT_TRUE(rig.driver->ReadMachineSettings(table));
    // Both numbers come from the M92 line: 80 is its X and Y value, and 400 its Z value, kept
    // under id 288.
    EXPECT_EQ(table.values.value(256), QVariant(80.0));
    EXPECT_EQ(table.values.value(288), QVariant(400.0));
    appGlobals.settingsFolder = savedFolder;
}

TEST(CustomGCodeLink, SmoothieEndsItsCommands)
{
    CustomLinkRig rig(QJsonObject{{"GCodeFlavor", "smoothie"}});
    rig.peer.banner = "Smoothie command shell";
    rig.peer.grblRealtime = false;
    ASSERT_TRUE(rig.start());
    EXPECT_NE(dynamic_cast<Protocol_GCode_Thread_Smoothie *>(rig.driver->workerThread), nullptr);
    ASSERT_TRUE(rig.startedUp());
    // The fire text is sent as it is made, and arrives as a whole line.
    EXPECT_TRUE(rig.driver->SendCommand("fire 0.5", true));
    // Checked without a wait, so the send with true must have delivered the line by the time it
    // returns. The text passed in had no line end of its own.
    EXPECT_EQ(rig.peer.count("fire 0.5"), 1);
    // An empty command is refused, which is how a block that gives no text ends up sending
    // nothing.
    EXPECT_FALSE(rig.driver->SendCommand(QByteArray(), false));
    // No machine settings for this flavour, with or without a worker.
    MachineSettingsTable table;
    EXPECT_FALSE(rig.driver->SupportsMachineSettings());
    EXPECT_FALSE(rig.driver->ReadMachineSettings(table));
}

TEST(CustomGCodeLink, ALostLinkEndsTheJobAndLeavesTheDriverIdle)
{
    CustomLinkRig rig(QJsonObject{{"GCodeFlavor", "grbl"}});
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.startedUp());
    // The worker is already talking to the peer, so the fault goes in through set() and not by
    // direct assignment as before start(). "G1 X1" passes, and "G1 X2" closes the link.
    rig.peer.set([](ScriptedGrblPeer &p) {
        p.fault = ScriptedGrblPeer::Fault::CloseLink;
        p.faultLine = "G1 X2";
    });
    // kJobSent says that the job was accepted, not that it was finished. The lost link shows up
    // later, through the message and the busy state.
    ASSERT_EQ(rig.driver->SendJob("G1 X1\nG1 X2\nG1 X3\n", QString(), 0), Protocol::kJobSent);
    EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] { return rig.messagesWith("Connection lost", 2) == 1; }));
    EXPECT_TRUE(ScriptedGrblPeer::waitFor([&] { return !rig.driver->IsBusy(); }));
    // The line after the fault must not reach the controller, neither before the driver goes idle
    // nor as a left-over of the job.
    EXPECT_EQ(rig.peer.count("G1 X3"), 0);
}
