// The custom G-code driver without a controller: what each flavour makes of it, the settings
// it reads and writes back, the command texts its blocks give, the serial set-up and its
// extra settings definitions.
#include "laser/gcode/Protocol_GCode_Custom.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/DeviceTypes.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/gcode/CustomGCodeBlocks.h"
#include "laser/gcode/Protocol_GCode_Thread_Grbl.h"
#include "laser/gcode/Protocol_GCode_Thread_Marlin.h"
#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include "support/RecordingConnection.h"
#include "support/RecordingSerialConnection.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

using testsupport::RecordingConnection;
using testsupport::RecordingSerialConnection;

// A driver over its own device, set up as the main window does (SetDevice, then LoadSettings).
struct CustomRig
{
    // SetDevice() already reads the settings and writes defaults back into the device, so
    // device.Settings has more keys after construction than were passed in.
    explicit CustomRig(const QJsonObject &settings = {})
    {
        device.Settings = settings;
        driver.SetDevice(&device);
        driver.LoadSettings();
    }
    // Declared before the driver, which keeps a pointer to it, so that it is built first and
    // destroyed last.
    DeviceDefinition device;
    Protocol_GCode_Custom driver;
};

// Takes the settings by value and sets the flavour last, so the flavour argument wins over a
// "GCodeFlavor" already among them.
QJsonObject flavored(const char *flavor, QJsonObject more = {})
{
    more.insert("GCodeFlavor", flavor);
    return more;
}

// Defaults with every block the command texts use, for flavours whose shipped blocks lack them.
const char *const kFixtureDefaults = R"({
  "base": {"blocks": {"abort": "\\x18", "vacuum_off": "M10", "coolant_off": "M9",
                      "tool_on": "M4 S{power}", "alt_tool_on": "M3 S{power}", "tool_off": "M5",
                      "fire_on": "M3 S{power}", "fire_off": "M5", "broken": "G1 {nosuchvar}",
                      "on_connect": "G21"}}
})";

// Swaps the shipped defaults for the fixture and applies them to the driver's flavour. "\\x18" in
// the raw string is an escaped backslash to JSON, so the block text is the four characters \x18,
// and AbortCommand() gives the single byte 0x18 for them. "broken" names an unknown variable in
// order to fail compiling.
void useFixtureBlocks(Protocol_GCode_Custom &driver)
{
    // A failed ASSERT leaves this helper but not the test that called it, which runs on with the
    // blocks it had.
    ASSERT_TRUE(driver.profiles->loadCustomGCodeDefaults(QByteArray(kFixtureDefaults)));
    driver.profiles->loadDefaultsForFlavor(false);
}

} // namespace

// ---- Flavours -------------------------------------------------------------------------------

TEST(CustomGCodeDriver, EachFlavourDecidesWorkerCommsAndCapabilities)
{
    enum Worker { None, Grbl, Smoothie, Marlin };
    struct Case
    {
        const char *key;
        // Compared with flavor(). 0 is the base, which a key that matches no flavour falls back
        // to.
        int index;
        Worker worker;
        // These vary independently. "gerbil_stm" uses status polling without being GRBL, "marlin"
        // has machine settings without polling, and "grbl_m3" is GRBL without continuous jog.
        bool comms, grbl, polling, machineSettings, zeroZ, jog;
    };
    // Worker and comms are separate columns for a reason: "grblhal" gets a GRBL worker although
    // its link is not opened, while "linuxcnc" and those after it have neither.
    const Case cases[] = {
        {"grbl", 1, Grbl, true, true, true, true, true, true},
        {"grbl_m3", 2, Grbl, true, true, true, true, true, false},
        {"grblhal", 3, Grbl, false, true, true, true, true, true},
        {"gerbil_stm", 4, Grbl, true, false, true, false, false, false},
        {"smoothie", 5, Smoothie, true, false, false, false, false, false},
        {"marlin", 6, Marlin, true, false, false, true, false, false},
        {"linuxcnc", 7, None, false, false, false, false, false, false},
        {"uccnc", 8, None, false, false, false, false, false, false},
        {"rrf", 9, None, false, false, false, false, false, false},
        {"masso", 10, None, false, false, false, false, false, false},
        // Keys are matched exactly: these are the base, which allows no communication.
        {"Marlin", 0, None, false, false, false, false, false, false},
        {"nonsense", 0, None, false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // The device's own "AllowComms" cannot switch on what the flavour does not allow.
        CustomRig rig(flavored(c.key, {{"AllowComms", true}}));
        Protocol_GCode_Custom &d = rig.driver;
        EXPECT_EQ(d.flavor(), c.index);
        EXPECT_EQ(d.AllowsComms(), c.comms);
        EXPECT_EQ(d.HasConsole(), c.comms);
        EXPECT_EQ(d.IsGrbl(), c.grbl);
        EXPECT_EQ(d.SupportsGrblJog(), c.grbl);
        EXPECT_EQ(d.UsesStatusPolling(), c.polling);
        EXPECT_EQ(d.SupportsMachineSettings(), c.machineSettings);
        EXPECT_EQ(d.SupportsZeroAxis(2), c.zeroZ);
        // Axes 0 to 2 are the valid range, so 3 and -1 have to be refused for each flavour,
        // whatever it answers for Z.
        EXPECT_FALSE(d.SupportsZeroAxis(3));
        EXPECT_FALSE(d.SupportsZeroAxis(-1));
        EXPECT_EQ(d.SupportsContinuousJogXY(), c.jog);
        EXPECT_EQ(d.SupportsContinuousJogZ(), c.jog);
        EXPECT_EQ(d.SupportsContinuousJogA(), c.jog);
        // Not connected: the GRBL flavours answer that they poll, and nothing is queued.
        EXPECT_EQ(d.PollStatus(), c.grbl);
        EXPECT_TRUE(d.pendingText.isEmpty());

        RecordingConnection link;
        d.SetConnection(&link);
        // SetConnection() itself opens the link, and leaves it closed where the flavour allows no
        // communication.
        EXPECT_EQ(link.calls.contains("Open"), c.comms);
        // Initialize() succeeds with a connection even for flavours that have no worker, so
        // success alone does not mean workerThread is set.
        ASSERT_TRUE(d.Initialize());
        Protocol_GCode_Thread *w = d.workerThread;
        // The worker classes are told apart by dynamic_cast. It gives null for a null pointer as
        // well, so a missing worker fails the last three cases too.
        switch (c.worker) {
        case None: EXPECT_EQ(w, nullptr); break;
        case Grbl: EXPECT_NE(dynamic_cast<Protocol_GCode_Thread_Grbl *>(w), nullptr); break;
        case Smoothie: EXPECT_NE(dynamic_cast<Protocol_GCode_Thread_Smoothie *>(w), nullptr); break;
        case Marlin: EXPECT_NE(dynamic_cast<Protocol_GCode_Thread_Marlin *>(w), nullptr); break;
        }
        // The link was declared after the rig and is destroyed before it, so the driver has to let
        // go of it here.
        d.SetConnection(nullptr);
    }
}

TEST(CustomGCodeDriver, TheDescriptorCreatesTheDriver)
{
    // The types have to be registered before createProtocol() can find one by name.
    registerDeviceTypes();
    std::unique_ptr<Protocol> created(createProtocol(QStringLiteral("Custom GCode")));
    auto *custom = dynamic_cast<Protocol_GCode_Custom *>(created.get());
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetName(), QStringLiteral("Custom GCode"));
    EXPECT_TRUE(custom->IsCustomGCode());
    // No device has been set, so this is the driver's own starting flavour: GRBL, not the base
    // that an unknown key gives.
    EXPECT_EQ(custom->flavor(), Protocol_GCode_Custom::kGrbl);
    // This is how many lasers the driver can have. GetEnabledLasers() depends on the blocks and
    // gives 1 with the shipped ones.
    EXPECT_EQ(custom->GetLaserCount(), 2);
    EXPECT_TRUE(custom->IsStreaming());
    EXPECT_TRUE(custom->UsesSScale());
    EXPECT_FALSE(custom->SupportsRotaryAxis(0));
    // Without a connection there is nothing to start.
    EXPECT_FALSE(custom->Initialize());
}

// ---- Settings -------------------------------------------------------------------------------

namespace {

// What every read writes back for a device that names none of the keys.
QJsonObject writtenDefaults()
{
    // The order here does not matter, since QJsonObject keeps its keys sorted. "GCodeBlocks" and
    // "TargetBufferSize" are absent because a read does not add them.
    return QJsonObject{
        {"DwellIsMilliseconds", false}, {"ToolStateIsAutomatic", false},
        {"CommentChars", ";"},          {"SuppressComments", false},
        {"SaveSingleFile", false},      {"VerboseOutput", true},
        {"VariableLaserPower", false},  {"EnableQPulse", false},
        {"OutputToolChange", true},     {"HasATC", false},
        {"HasCoolant", false},          {"HasAir", false},
        {"HasVacuum", false},           {"SpindleManualCtrl", false},
        {"AbortVacOff", true},          {"AbortCoolantOff", true},
        {"HasToolLengthProbe", false},  {"SaveFileExtension", ""},
        {"SupportsG53", true},          {"AllowSettingsFetch", true},
        {"Laser2_OnlyOneAtOnce", true},
    };
}

// Entries of "over" replace those of "base" with the same key, and new keys are added.
QJsonObject merged(QJsonObject base, const QJsonObject &over)
{
    for (auto it = over.begin(); it != over.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

} // namespace

TEST(CustomGCodeDriver, SettingsAreReadAndWrittenBack)
{
    struct Case
    {
        const char *name;
        QJsonObject given;
        QJsonObject writtenOver; // what differs from writtenDefaults, given keys included
        // A null QChar as the end means that a comment runs to the end of its line.
        QChar start, end;
        int laserMode;
    };
    // Neither value has the type its key needs. Both must survive in the device unchanged, while
    // the driver works with no blocks of its own and a buffer of 128.
    const QJsonObject blocksString{{"GCodeBlocks", "M3"}, {"TargetBufferSize", "abc"}};
    // What is stored and what is used can differ. "#@x" stays whole in the device while '#' and
    // '@' are used, and "" stays "" while ';' is used. The number 7 is replaced by ";" in the
    // device as well.
    const Case cases[] = {
        {"nothing given", {}, {}, ';', QChar(), 0},
        {"parentheses", {{"CommentChars", "()"}}, {{"CommentChars", "()"}}, '(', ')', 0},
        {"only two characters count, all are kept",
         {{"CommentChars", "#@x"}},
         {{"CommentChars", "#@x"}},
         '#', '@', 0},
        {"an empty text keeps the semicolon", {{"CommentChars", ""}}, {{"CommentChars", ""}}, ';',
         QChar(), 0},
        {"a number is no comment text", {{"CommentChars", 7}}, {{"CommentChars", ";"}}, ';',
         QChar(), 0},
        {"variable power only as JSON true",
         {{"VariableLaserPower", "true"}},
         {{"VariableLaserPower", false}},
         ';', QChar(), 0},
        {"variable power", {{"VariableLaserPower", true}}, {{"VariableLaserPower", true}}, ';',
         QChar(), 1},
        {"wrong types are left as they are", blocksString, blocksString, ';', QChar(), 0},
        {"every flag given",
         {{"DwellIsMilliseconds", true}, {"ToolStateIsAutomatic", true},
          {"SuppressComments", true}, {"SaveSingleFile", true}, {"VerboseOutput", false},
          {"EnableQPulse", true}, {"OutputToolChange", false}, {"HasATC", true},
          {"HasCoolant", true}, {"HasAir", true}, {"HasVacuum", true},
          {"SpindleManualCtrl", true}, {"AbortVacOff", false}, {"AbortCoolantOff", false},
          {"HasToolLengthProbe", true}, {"SaveFileExtension", "nc"}, {"SupportsG53", false},
          {"AllowSettingsFetch", false}},
         {{"DwellIsMilliseconds", true}, {"ToolStateIsAutomatic", true},
          {"SuppressComments", true}, {"SaveSingleFile", true}, {"VerboseOutput", false},
          {"EnableQPulse", true}, {"OutputToolChange", false}, {"HasATC", true},
          {"HasCoolant", true}, {"HasAir", true}, {"HasVacuum", true},
          {"SpindleManualCtrl", true}, {"AbortVacOff", false}, {"AbortCoolantOff", false},
          {"HasToolLengthProbe", true}, {"SaveFileExtension", "nc"}, {"SupportsG53", false},
          {"AllowSettingsFetch", false}},
         ';', QChar(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceDefinition device;
        device.Settings = c.given;
        Protocol_GCode_Custom driver;
        // SetDevice() alone has to read the settings and write them back; LoadSettings() is left
        // out on purpose so that nothing else can have done it.
        driver.SetDevice(&device);
        const QJsonObject want = merged(writtenDefaults(), c.writtenOver);
        // Comparing the whole JSON text catches extra keys as well as wrong values, and prints
        // both sides on a failure.
        EXPECT_EQ(QJsonDocument(device.Settings).toJson().toStdString(),
                  QJsonDocument(want).toJson().toStdString());
        EXPECT_EQ(driver.commentStart, c.start);
        EXPECT_EQ(driver.commentEnd, c.end);
        // The compiled blocks keep their own copy of the comment characters, which has to agree
        // with the driver's.
        EXPECT_EQ(driver.blocks->commentOpening(), c.start);
        EXPECT_EQ(driver.blocks->commentClosing(), c.end);
        EXPECT_EQ(driver.laserMode, c.laserMode);
        EXPECT_TRUE(driver.profiles->deviceBlocks().isEmpty());

        RecordingSerialConnection serial;
        driver.SetConnection(&serial);
        // The buffer size is looked at after connecting. 128 is the value used when the key is
        // missing or, as with "abc", not a number.
        EXPECT_EQ(driver.targetBufferSize, 128);
        // The recording connection ends with this round of the loop before the driver does, so it
        // is detached first.
        driver.SetConnection(nullptr);
    }
}

TEST(CustomGCodeDriver, AChangedFlavourIsFollowedAtOnceAndSmoothieKeepsThreePowerDecimals)
{
    CustomRig rig(flavored("grbl"));
    Protocol_GCode_Custom &d = rig.driver;
    ASSERT_TRUE(d.SupportsContinuousJogXY());
    EXPECT_EQ(d.PositionQueryCommand(), QByteArray("?\n"));

    // A settings dialog changes the flavour: the next LoadSettings compiles the new blocks.
    rig.device.Settings.insert("GCodeFlavor", "marlin");
    d.LoadSettings();
    EXPECT_EQ(d.flavor(), Protocol_GCode_Custom::kMarlin);
    EXPECT_FALSE(d.SupportsContinuousJogXY());
    EXPECT_EQ(d.PositionQueryCommand(), QByteArray("M114\n"));

    rig.device.Settings.insert("GCodeFlavor", "smoothie");
    d.LoadSettings();
    // The three decimals come from the flavour and not from a device key, so code that rebuilds
    // the blocks has to set them again. The steps below go through SetDevice(), readDeviceFlags()
    // and LoadSettings() in turn.
    EXPECT_EQ(d.blocks->powerDecimals(), 3);
    // Every later read rebuilds the vocabulary; smoothie's decimals stay.
    d.SetDevice(&rig.device);
    EXPECT_EQ(d.blocks->powerDecimals(), 3);
    d.readDeviceFlags();
    EXPECT_EQ(d.blocks->powerDecimals(), 3);
    rig.device.Settings.insert("S_Scale", 1);
    d.LoadSettings();
    // 12.5 percent of a scale of 1 is 0.125. With the single decimal of the GRBL flavours the text
    // could not hold that value.
    EXPECT_EQ(d.FireOnCommand(12.5f), QByteArray("fire 0.125\n"));

    rig.device.Settings.insert("GCodeFlavor", "grbl");
    d.LoadSettings();
    // Going back must also undo the three decimals, or GRBL would inherit them from the flavour
    // before.
    EXPECT_EQ(d.blocks->powerDecimals(), 1);
}

TEST(CustomGCodeDriver, SettingsFetchIsOnWithoutTheKeyAndReachesTheWorkersRule)
{
    CustomRig on(flavored("grbl"));
    EXPECT_TRUE(on.driver.allowSettingsFetch);
    CustomRig off(flavored("grbl", {{"AllowSettingsFetch", false}}));
    EXPECT_FALSE(off.driver.allowSettingsFetch);
    // The worker reads the member of the G-code base.
    Protocol_GCode_Base &base = off.driver;
    // Read through a base reference on purpose: a member of the same name in the derived class
    // would hide this one, and the checks above would then pass without the worker seeing the
    // setting.
    EXPECT_FALSE(base.allowSettingsFetch);
}

// ---- Command texts --------------------------------------------------------------------------

TEST(CustomGCodeDriver, CommandTextsAreTheBlocksByFlavour)
{
    struct Case
    {
        const char *flavor;
        int sScale;
        // The 50 in the names is the power in percent handed to the command, which "sScale" turns
        // into the number written.
        QByteArray fireOn50, fireOff, toolOn50, toolOff, abort, home, airOn, pause;
    };
    // Half of 1000 gives S500, half of 255 gives 127.5 and half of 1 gives 0.5. Commands end in a
    // newline, but the pause "!" is sent bare. An empty text means that the flavour has no such
    // command.
    const Case cases[] = {
        {"grbl", 1000, "M3\nG1 F100 S500\n", "S0\nG0\nM5\n", "M4\n", "M5\n", "\x18\n", "$H\n",
         "M8\n", "!"},
        {"grbl_m3", 255, "M3\nG1 F100 S127.5\n", "S0\nG0\nM5\n", "M3\n", "M5\n", "\x18\n", "$H\n",
         "M8\n", "!"},
        {"marlin", 255, "M03 M106 P127.5\n", "M106 S0\nM5\n", "M106 S127.5 ;tool on\n",
         "M106 S0 ;tool off\n", "", "G28\n", "M8\n", ""},
        {"smoothie", 1, "fire 0.5\n", "fire 0\n", "M4\n", "M5\n", "", "G28\n", "M106\n", ""},
        {"linuxcnc", 1, "M67 E0 Q0.5\n", "M67 E0 Q0\n", "M67 E0 Q0.5\n", "M67 E0 Q0\n", "",
         "G28\n", "M8\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flavor);
        CustomRig rig(flavored(c.flavor, {{"S_Scale", c.sScale}}));
        Protocol_GCode_Custom &d = rig.driver;
        EXPECT_EQ(d.FireOnCommand(50.0f), c.fireOn50);
        EXPECT_EQ(d.FireOffCommand(), c.fireOff);
        EXPECT_EQ(d.ToolOnCommand(50.0f), c.toolOn50);
        EXPECT_EQ(d.ToolOffCommand(), c.toolOff);
        // With false as its first argument, LaserOffCommand() gives the tool-off text.
        EXPECT_EQ(d.LaserOffCommand(false, true), c.toolOff);
        EXPECT_EQ(d.AbortCommand(), c.abort);
        EXPECT_EQ(d.HomeCommand(), c.home);
        EXPECT_EQ(d.AirAssistCommand(true, nullptr), c.airOn);
        EXPECT_EQ(d.AirOnCommand(), c.airOn);
        EXPECT_EQ(d.PauseCommand(), c.pause);
        EXPECT_TRUE(d.LaserModeCommand().isEmpty());
        // No flavour ships these, and without the device's options none is made.
        EXPECT_TRUE(d.CoolantOnCommand().isEmpty());
        EXPECT_TRUE(d.VacuumOffCommand().isEmpty());
        // Whether firing is supported follows from the flavour having a fire block, not from a
        // setting of its own.
        EXPECT_EQ(d.SupportsLaserFire(), !c.fireOn50.isEmpty());
        // The shipped blocks have no second tool, so one laser is enabled although GetLaserCount()
        // gives 2.
        EXPECT_EQ(d.GetEnabledLasers(), 1);
    }
}

TEST(CustomGCodeDriver, AbortStopsVacuumAndCoolantWhereTheDeviceHasAndWantsThat)
{
    struct Case
    {
        bool hasVacuum, hasCoolant, vacOff, coolantOff;
        QByteArray abort;
    };
    // A stop is added when the device has the accessory and its abort option is on. Vacuum comes
    // before coolant, and the abort byte comes last. With both fitted but the vacuum option off,
    // M9 is left in front of it.
    const Case cases[] = {
        {false, false, true, true, "\x18\n"},
        {true, false, true, true, "M10\n\x18\n"},
        {true, true, true, true, "M10\nM9\n\x18\n"},
        {true, true, false, true, "M9\n\x18\n"},
        {true, true, false, false, "\x18\n"},
        {false, true, true, true, "M9\n\x18\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasVacuum << c.hasCoolant << c.vacOff << c.coolantOff);
        CustomRig rig(flavored("grbl", {{"HasVacuum", c.hasVacuum},
                                        {"HasCoolant", c.hasCoolant},
                                        {"AbortVacOff", c.vacOff},
                                        {"AbortCoolantOff", c.coolantOff}}));
        // Has to follow the rig, whose constructor loads the shipped blocks. Those have no vacuum
        // or coolant commands, and the abort text would then be the same in each row.
        useFixtureBlocks(rig.driver);
        EXPECT_EQ(rig.driver.AbortCommand(), c.abort);
    }
}

TEST(CustomGCodeDriver, TheSecondToolAndABrokenBlock)
{
    CustomRig rig(flavored("grbl", {{"S_Scale", 100}}));
    Protocol_GCode_Custom &d = rig.driver;
    EXPECT_EQ(d.GetEnabledLasers(), 1);
    useFixtureBlocks(d);
    // The count goes from 1 to 2 because the fixture adds "alt_tool_on": the block's presence
    // enables the second laser.
    EXPECT_EQ(d.GetEnabledLasers(), 2);
    // 40 percent of the scale of 100 gives S40. The first tool uses M4 and the second M3, so the
    // texts show which block was taken.
    EXPECT_EQ(d.ToolOnCommand(40.0f), QByteArray("M4 S40\n"));
    // With true as its first argument, LaserOffCommand() gives the tool-on block instead of M5,
    // and it follows useAltTool just as ToolOnCommand() does.
    EXPECT_EQ(d.LaserOffCommand(true, false), d.blockCommand("tool_on"));
    d.useAltTool = true;
    EXPECT_EQ(d.ToolOnCommand(40.0f), QByteArray("M3 S40\n"));
    EXPECT_EQ(d.LaserOffCommand(true, false), d.blockCommand("alt_tool_on"));
    // Switching off is the same for both tools: "tool_off" has no second version.
    EXPECT_EQ(d.LaserOffCommand(false, false), QByteArray("M5\n"));
    // A block that did not compile gives no text, so nothing is sent.
    ASSERT_TRUE(d.blocks->errors().contains("broken"));
    // A block that failed to compile and a name that does not exist look alike to the caller,
    // since both give an empty text. errors() is what tells them apart.
    EXPECT_TRUE(d.blockCommand("broken").isEmpty());
    EXPECT_TRUE(d.blockCommand("no_such_block").isEmpty());
    EXPECT_FALSE(d.SendCommand(QByteArray(), false));
}

// ---- Serial set-up --------------------------------------------------------------------------

TEST(CustomGCodeDriver, TheSerialPortTakesTheDevicesOptions)
{
    struct Case
    {
        const char *name;
        QJsonObject given;
        bool opened;
        int baud;
        bool dtr, text, flow;
        QString port;
    };
    // With communication off, by the device or by the flavour, the port is not touched at all: the
    // 9600 asked for is not applied and 4800 remains. The "defaults" row, by contrast, writes
    // 115200 over it.
    const Case cases[] = {
        {"defaults", flavored("grbl"), true, 115200, false, false, false, "kept"},
        {"every option",
         flavored("grbl", {{"BaudRate", 250000}, {"EnableDTR", true}, {"IsTextBased", true},
                           {"TargetPort", "/dev/ttyACM3"}, {"UseHardwareFlow", true},
                           {"TargetBufferSize", 200}}),
         true, 250000, true, true, true, "/dev/ttyACM3"},
        {"an empty port leaves the port", flavored("marlin", {{"TargetPort", ""}}), true, 115200,
         false, false, false, "kept"},
        {"comms off by the device", flavored("grbl", {{"AllowComms", false}, {"BaudRate", 9600}}),
         false, 4800, false, false, false, "kept"},
        {"comms off by the flavour", flavored("uccnc", {{"BaudRate", 9600}}), false, 4800, false,
         false, false, "kept"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomRig rig(c.given);
        RecordingSerialConnection serial;
        // Starting values that no case asks for, so a value the driver set can be told from one it
        // left alone.
        serial.baudRate = 4800;
        serial.targetPort = "kept";
        rig.driver.SetConnection(&serial);
        EXPECT_EQ(serial.calls.contains("Open"), c.opened);
        EXPECT_EQ(serial.baudRate, c.baud);
        EXPECT_EQ(serial.enableDTR, c.dtr);
        EXPECT_EQ(serial.isTextBased, c.text);
        EXPECT_EQ(serial.useHardwareFlow, c.flow);
        EXPECT_EQ(serial.targetPort, c.port);
        // The buffer size belongs to the driver and not to the port, so it has no column in the
        // table and is checked for the one case that gives it.
        if (c.opened && c.given.contains("TargetBufferSize")) {
            EXPECT_EQ(rig.driver.targetBufferSize, 200);
        }
        rig.driver.SetConnection(nullptr);
    }
}

// ---- Settings definitions -------------------------------------------------------------------

TEST(CustomGCodeSettingDefs, TheTwentyTwoDefinitionsInOrder)
{
    struct Row
    {
        const char *key;
        // 255 applies to every machine and 1 to lasers, as the list at the end of the test uses
        // them. Kind 5 marks the headings, which other rows name as their parent.
        int machineKind, kind;
        const char *title;
        const char *parent;
        const char *enabledBy;
    };
    // Order is part of the contract. A heading stands before the rows that name it, and the checks
    // further down pick definitions by index. "enabledBy" names another setting's key, so stopping
    // the vacuum depends on "HasVacuum".
    const Row rows[] = {
        {"DwellIsMilliseconds", 255, 1, "Dwell Units", "", ""},
        {"CommentChars", 255, 2, "Comment Characters", "", ""},
        {"SuppressComments", 255, 0, "Suppress Comments", "", ""},
        {"VerboseOutput", 255, 0, "Verbose Output", "", ""},
        {"SaveFileExtension", 255, 2, "Save File Extension", "", ""},
        {"SaveSingleFile", 255, 0, "Save to Single File", "", ""},
        {"ToolStateIsAutomatic", 1, 0, "Tool State Automatic", "", ""},
        {"VariableLaserPower", 1, 0, "Variable Laser Power", "", ""},
        {"EnableQPulse", 1, 0, "Enable Q-Pulse Options", "", ""},
        {"ToolManagement", 2, 5, "Tool Management", "", ""},
        {"OutputToolChange", 2, 0, "Output Tool Change", "ToolManagement", ""},
        {"HasATC", 2, 0, "Has Automatic Tool Changer", "ToolManagement", ""},
        {"HasToolLengthProbe", 2, 0, "Has Tool Length Probe", "ToolManagement", ""},
        {"SpindleManualCtrl", 2, 0, "Spindle Manual Start / Stop", "", ""},
        {"AccessoryGroup", 2, 5, "Accessories", "", ""},
        {"HasVacuum", 2, 0, "Has Vacuum", "AccessoryGroup", ""},
        {"HasCoolant", 2, 0, "Has Coolant", "AccessoryGroup", ""},
        {"AbortAuxGroup", 2, 5, "When Cancelling (Stopping) a Job", "", ""},
        {"AbortVacOff", 2, 0, "Stop Vacuum", "AbortAuxGroup", "HasVacuum"},
        {"AbortCoolantOff", 2, 0, "Stop Coolant", "AbortAuxGroup", "HasCoolant"},
        {"SupportsG53", 1, 0, "Supports G53 command", "", ""},
        {"AllowSettingsFetch", 255, 0, "Fetch configuration on connect", "", ""},
    };
    Protocol_GCode_Custom driver;
    const QList<ProtocolSettingDef> defs = driver.GetCustomSettingDefs();
    // An ASSERT, because the loop and the indexed checks below read 22 entries and must not run on
    // a shorter list.
    ASSERT_EQ(defs.size(), 22);
    for (int i = 0; i < 22; ++i) {
        const Row &r = rows[i];
        const ProtocolSettingDef &d = defs.at(i);
        SCOPED_TRACE(r.key);
        EXPECT_EQ(d.key, QByteArray(r.key));
        EXPECT_EQ(d.machineKind, r.machineKind);
        EXPECT_EQ(d.kind, r.kind);
        EXPECT_EQ(d.title, QString::fromUtf8(r.title));
        EXPECT_FALSE(d.help.isEmpty());
        EXPECT_EQ(d.parent, QByteArray(r.parent));
        // Joining lets one string stand for the list: no entries give "", one entry gives its own
        // name.
        EXPECT_EQ(d.enabledBy.join(','), QString::fromUtf8(r.enabledBy));
        EXPECT_EQ(d.defaultIndex, i == 0 ? 1 : 0);
        // Entries 1 and 4 are the comment characters and the file extension. They are text fields
        // with limits of their own, which are checked after the loop.
        if (i != 1 && i != 4) {
            EXPECT_EQ(d.maxLength, 1024);
            EXPECT_TRUE(d.allowedChars.isEmpty());
        }
        // The number-entry fields keep their defaults everywhere.
        EXPECT_EQ(d.minimum, 0.0f);
        EXPECT_EQ(d.maximum, 100.0f);
        EXPECT_EQ(d.step, 1.0f);
        EXPECT_EQ(d.decimals, 2);
        EXPECT_EQ(d.unit, 0);
    }
    const ProtocolSettingDef &dwell = defs.at(0);
    EXPECT_EQ(dwell.valueType, ProtocolSettingDef::kBoolValue);
    EXPECT_EQ(dwell.optionLabels, (QStringList{"seconds", "milliseconds"}));
    // Label and value share an index, so "seconds" stores false and "milliseconds" stores true.
    // Reordering one list alone would swap the meaning of saved devices.
    EXPECT_EQ(dwell.optionValues, (QList<QVariant>{false, true}));
    EXPECT_EQ(defs.at(1).allowedChars, QStringLiteral(";()!@#%^&"));
    // Two characters, one for the start and one for the end, matching what the driver uses of this
    // text.
    EXPECT_EQ(defs.at(1).maxLength, 2);
    EXPECT_EQ(defs.at(1).help,
              QStringLiteral("Specify the start and end comment characters, such as ; or ()\n"
                             "Only the following are valid: ;()!@#%^&"));
    EXPECT_EQ(defs.at(4).maxLength, 8);
    EXPECT_EQ(defs.at(4).allowedChars.size(), 62);
    // Without the dot, the extension has to be entered as "nc" and not ".nc", the form
    // GetJobFileFilter() works with.
    EXPECT_FALSE(defs.at(4).allowedChars.contains('.'));
    EXPECT_FALSE(defs.at(4).allowedChars.contains('-'));
    EXPECT_EQ(defs.at(20).help,
              QStringLiteral("Control whether to allow the sending of a G53 command to the machine."));

    // The laser configuration page keeps what applies to every machine or to lasers.
    QList<int> shown;
    // The positions are collected counting from 1. Entries 10 to 20 are those of machine kind 2
    // and drop out, which leaves the G53 and fetch settings as 21 and 22.
    for (int i = 0; i < defs.size(); ++i) {
        if (defs.at(i).machineKind == 255 || defs.at(i).machineKind == 1)
            shown << i + 1;
    }
    EXPECT_EQ(shown, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 21, 22}));

    // A value: a copy is equal and independent.
    ProtocolSettingDef copy = defs.at(0);
    EXPECT_EQ(copy, defs.at(0));
    // Qt's lists share their data until one is written to. This write has to detach the copy and
    // leave the original label alone.
    copy.optionLabels[0] = "s";
    EXPECT_EQ(defs.at(0).optionLabels.at(0), QStringLiteral("seconds"));
    // A definition that sets no fields applies to every machine, so a new entry has to name its
    // machine kind to be restricted.
    const ProtocolSettingDef fresh;
    EXPECT_EQ(fresh.machineKind, 255);
    EXPECT_EQ(fresh.maxLength, 1024);
    EXPECT_EQ(fresh.maximum, 100.0f);
}

TEST(CustomGCodeSettingDefs, EveryOtherDriverHasNone)
{
    // More than one test calls this, so it has to bear being repeated within one process.
    registerDeviceTypes();
    // The descriptors form a linked list, so a newly registered driver is covered here without a
    // change to the test.
    for (const ProtocolDescriptor *d = firstProtocolDescriptor(); d; d = d->nextDescriptor()) {
        SCOPED_TRACE(d->name.toStdString());
        std::unique_ptr<Protocol> p(createProtocol(d->name));
        // A descriptor may create nothing, and that is passed over. The custom driver is the
        // exception whose definitions are checked above.
        if (!p || p->IsCustomGCode())
            continue;
        EXPECT_TRUE(p->GetCustomSettingDefs().isEmpty());
    }
}

// ---- The block editor's store ---------------------------------------------------------------

TEST(CustomGCodeDriver, EditedBlocksAreStoredAndCompiled)
{
    CustomRig rig(flavored("grbl"));
    Protocol_GCode_Custom &d = rig.driver;
    // Taken from the compiled block rather than written out, so the edit below is certain to hand
    // back the default unchanged.
    const QString homeText = d.blocks->getProgram("home")->acceptedText;
    ASSERT_FALSE(homeText.isEmpty());
    // Four kinds of edit in one save: a default handed back, a null text, a changed block and a
    // new one. An empty answer means that the edit was accepted.
    EXPECT_TRUE(d.setGCodeBlocks({{"home", homeText},
                                  {"tool_off", QString()},
                                  {"air_on", "M7"},
                                  {"my_block", "G4 P1"}})
                    .isEmpty());
    const QJsonObject stored = rig.device.Settings.value("GCodeBlocks").toObject();
    // Just the texts that differ from the flavour's defaults are stored. "home" equals its default
    // and "tool_off" was null, so neither appears, and both commands go on giving the default
    // text.
    EXPECT_EQ(stored, (QJsonObject{{"air_on", "M7"}, {"my_block", "G4 P1"}}));
    EXPECT_EQ(d.AirOnCommand(), QByteArray("M7\n"));
    EXPECT_EQ(d.HomeCommand(), QByteArray("$H\n"));
    EXPECT_EQ(d.ToolOffCommand(), QByteArray("M5\n"));
    // The next settings read takes them back from the device.
    d.SetDevice(&rig.device);
    EXPECT_EQ(d.AirOnCommand(), QByteArray("M7\n"));
}

// The compiled blocks carry the device's own texts, so only the flavour's defaults tell which
// texts are the device's: a save of the texts as loaded keeps them.
TEST(CustomGCodeDriver, StoredTextsAreComparedWithTheFlavoursDefaults)
{
    struct Case
    {
        const char *name;
        // -1 compares with the defaults of the current flavour. 2 is "grbl_m3", for a save made
        // together with a change of flavour.
        int savedFlavor;
        QVariantMap edited;
        QJsonObject stored;
    };
    // "tool_on" is M4 by default for "grbl" and M3 for "grbl_m3". So M4 is dropped when saved for
    // the current flavour but kept when saved for flavour 2, where M3 is the one dropped.
    const Case cases[] = {
        {"the device's own text, saved again", -1, {{"tool_on", "M3 S{power}"}},
         {{"tool_on", "M3 S{power}"}}},
        {"the current flavour's default", -1, {{"tool_on", "M4"}}, {}},
        {"the default of the flavour saved for", 2, {{"tool_on", "M3"}}, {}},
        {"the old flavour's default under another flavour", 2, {{"tool_on", "M4"}},
         {{"tool_on", "M4"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomRig rig(flavored("grbl", {{"GCodeBlocks", QJsonObject{{"tool_on", "M3 S{power}"}}}}));
        // Confirms the starting point: the compiled text is already the device's own. A comparison
        // with it would find no difference in the first case and lose the stored text.
        ASSERT_EQ(rig.driver.blocks->getProgram("tool_on")->acceptedText, QStringLiteral("M3 S{power}"));
        EXPECT_TRUE(rig.driver.setGCodeBlocks(c.edited, c.savedFlavor).isEmpty());
        // toObject() gives an empty object for a missing key, so a removed "GCodeBlocks" and an
        // empty one both pass as nothing stored.
        EXPECT_EQ(rig.device.Settings.value("GCodeBlocks").toObject(), c.stored);
    }
}

// A move or tool block left without its words would turn travels into burns: such an edit is
// refused whole and the blocks stay as they were.
TEST(CustomGCodeDriver, AnEditLeavingAMoveOrToolBlockWordlessIsRefused)
{
    struct Case
    {
        const char *key;
        const char *text;
        const char *said;
    };
    // "G0" is a command but names no axis, so as a move it counts as nothing. "(off)" is a comment
    // under the device's "()" setting, which leaves the tool block without a command.
    const Case cases[] = {
        {"move_rapid", " ", "\"move_rapid\" block writes no move"},
        {"move_rapid", "G0", "\"move_rapid\" block writes no move"},
        {"move_cut", "; cut", "\"move_cut\" block writes no move"},
        {"tool_on", "\n\n", "\"tool_on\" block writes no command"},
        {"tool_off", "(off)", "\"tool_off\" block writes no command"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        CustomRig rig(flavored("grbl", {{"CommentChars", "()"}}));
        Protocol_GCode_Custom &d = rig.driver;
        // The valid "air_on" edit travels with the bad one to show that nothing of a refused save
        // is kept: neither the device's settings nor the compiled blocks change.
        const QString answer = d.setGCodeBlocks({{"air_on", "M7"}, {c.key, c.text}});
        EXPECT_TRUE(answer.contains(QLatin1String(c.said))) << answer.toStdString();
        EXPECT_FALSE(rig.device.Settings.contains("GCodeBlocks"));
        EXPECT_EQ(d.AirOnCommand(), QByteArray("M8\n"));
        // The blocks in use are still complete after the refusal, so this check has nothing to
        // report.
        EXPECT_TRUE(d.wordlessBlockProblem().isEmpty());
    }
    // A move that names an axis, and a tool word, are blocks enough.
    CustomRig rig(flavored("grbl"));
    // A trailing comment does no harm as long as a command stands before it. Both texts differ
    // from the defaults, so both are stored.
    EXPECT_TRUE(rig.driver.setGCodeBlocks({{"move_rapid", "G0 [X]{x}"}, {"tool_off", "M5 ; off"}}).isEmpty());
    EXPECT_EQ(rig.device.Settings.value("GCodeBlocks").toObject().size(), 2);
}

// ---- Job files ------------------------------------------------------------------------------

TEST(CustomGCodeDriver, TheDevicesExtensionComesFirstAndIsRemembered)
{
    struct Case
    {
        // Null leaves the key out and "" gives it without a text. The two must behave alike.
        const char *own;
        const char *filter;
    };
    // The device's extension moves to the front and its duplicate is taken out: "nc" is listed
    // once. The comparison minds case, so "NC" is put in front and "nc" stays in its place.
    const Case cases[] = {
        {nullptr, "gc;g;gcode;txt;nc;ngc"},
        {"", "gc;g;gcode;txt;nc;ngc"},
        {"nc", "nc;gc;g;gcode;txt;ngc"},
        {"NC", "NC;gc;g;gcode;txt;nc;ngc"},
        {"tap", "tap;gc;g;gcode;txt;nc;ngc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.own ? c.own : "(none)");
        CustomRig rig(c.own ? flavored("grbl", {{"SaveFileExtension", c.own}}) : flavored("grbl"));
        EXPECT_EQ(rig.driver.GetJobFileFilter(), QString::fromLatin1(c.filter));
        EXPECT_EQ(rig.driver.GetJobFileType(), QStringLiteral("GCode"));
        // Read after the filter was asked for. Without an extension the key has to be absent
        // rather than empty.
        const QJsonValue last = rig.device.Settings.value("LastExportExt");
        if (c.own && *c.own)
            EXPECT_EQ(last, QJsonValue(c.own));
        else
            EXPECT_TRUE(last.isUndefined());
    }
}
