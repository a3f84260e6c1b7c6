// The G-code drivers' set-up: construction defaults, settings, connection options, the
// machine-size check and the simulation values read from GRBL.
#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "laser/gcode/Protocol_CanCam.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_GRBL_LPC.h"
#include "laser/gcode/Protocol_GRBL_M3.h"
#include "laser/gcode/Protocol_Gerbil_STM.h"
#include "laser/gcode/Protocol_LinuxCNC.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_SnapMaker.h"
#include "laser/gcode/Protocol_Smoothie.h"
#include "planning/MotionSimSettings.h"

#include "support/RecordingConnection.h"
#include "support/RecordingMessageSink.h"
#include "support/RecordingSerialConnection.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <functional>
#include <memory>

using testsupport::RecordingConnection;
using testsupport::RecordingMessageSink;
using testsupport::RecordingSerialConnection;

namespace {

using Factory = std::function<Protocol_GCode *()>;

// Gives back a factory rather than a driver, so a table row can name its type and the loop can
// build the object later, once the row's device is ready. The caller owns what the factory returns
// and here puts it straight into a unique_ptr. T needs a default constructor and must derive from
// Protocol_GCode.
template <typename T>
Factory make()
{
    return [] { return new T; };
}

// The current device of the application, restored after each test.
class GCodeSetUpTest : public ::testing::Test
{
protected:
    // Each test starts with no current device, so anything that depends on one has to set it
    // itself.
    void SetUp() override { appGlobals.device = nullptr; }
    // A test may point the global at a DeviceDefinition on its own stack. Clearing it here keeps
    // the next test from following a pointer to an object that is gone.
    void TearDown() override { appGlobals.device = nullptr; }

    DeviceDefinition device;
};

} // namespace

TEST(GCodeDrivers, EachTypeCreatesItsDriverWithItsDefaults)
{
    // Registration comes first because createProtocol below is given nothing but the type's name.
    registerConnectionKinds();
    registerDeviceTypes();
    struct Row
    {
        const char *type;
        float sScale;
        int laserMode;
        int buffer;
        int baud;
        int sDecimals;
        bool strip;
        bool omitMotion;
        bool homeOnStartup;
        float whiteSpeed;
        bool header;
    };
    // Rows are filled by position, so a new column must go in the same place in Row and in every
    // line. These are values straight after construction, before any LoadSettings or
    // SetConnection, which can change them: Gerbil-STM starts at 115200 here but opens a serial
    // port at 230400.
    const Row rows[] = {
        {"GRBL", 1000, 1, 127, 115200, 1, false, false, true, 0, false},
        {"GRBL-LPC", 1000, 1, 512, 115200, 1, true, true, true, 0, false},
        {"GRBL-M3 (1.1e or earlier)", 255, 0, 127, 115200, 1, false, false, true, 0, false},
        {"Gerbil-STM", 1000, 1, 250, 115200, 1, false, false, true, 0, false},
        {"Marlin", 255, 1, 127, 250000, 1, false, false, false, 100, false},
        {"LinuxCNC", 1, 1, 127, 250000, 1, false, false, false, 100, false},
        {"SnapMaker", 255, 1, 127, 250000, 1, false, false, false, 100, true},
        {"Smoothieware", 1, 1, 248, 115200, 3, false, false, true, 0, false},
        {"CanCam", 1, 0, 127, 115200, 1, false, false, true, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.type);
        // The unique_ptr owns the driver; p is only a view of the same object as a Protocol_GCode
        // and must not be deleted.
        std::unique_ptr<Protocol> created(createProtocol(QString::fromUtf8(row.type)));
        auto *p = dynamic_cast<Protocol_GCode *>(created.get());
        // An assertion rather than an expectation, since every check below dereferences p.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetName(), QString::fromUtf8(row.type));
        EXPECT_FLOAT_EQ(p->sScale, row.sScale);
        EXPECT_EQ(p->laserMode, row.laserMode);
        EXPECT_EQ(p->targetBufferSize, row.buffer);
        EXPECT_EQ(p->baudRate, row.baud);
        EXPECT_EQ(p->sDecimals, row.sDecimals);
        EXPECT_EQ(p->outDecimals, 3);
        EXPECT_EQ(p->stripLeadingZero, row.strip);
        EXPECT_EQ(p->omitRepeatedMotion, row.omitMotion);
        EXPECT_EQ(p->homeOnStartup, row.homeOnStartup);
        EXPECT_FLOAT_EQ(p->skipWhiteSpeed, row.whiteSpeed);
        EXPECT_EQ(p->snapMakerHeader, row.header);
        EXPECT_EQ(p->axisLetters, QByteArray("XYZAB"));
        EXPECT_EQ(p->workerThread, nullptr);
        EXPECT_FALSE(p->Initialize()); // no connection
    }
    Protocol_SnapMaker snapMaker;
    EXPECT_TRUE(snapMaker.marlinUseM3);
    Protocol_Marlin marlin;
    // marlinToolIndex is a number used as a truth value, so this single check demands index 0 as
    // well as both flags off.
    EXPECT_FALSE(marlin.marlinUseM3 || marlin.marlinUseInlinePower || marlin.marlinToolIndex);
    EXPECT_FLOAT_EQ(Protocol_Smoothie().dwellZDistance, 0.01f);
    // Without the setting the worker still reads the controller's settings.
    EXPECT_TRUE(Protocol_GRBL().allowSettingsFetch);
}

TEST_F(GCodeSetUpTest, LoadSettingsReadsTheDeviceKeys)
{
    struct Row
    {
        const char *what;
        Factory factory;
        QJsonObject settings;
        bool currentStreams; // the current device's driver streams commands
        // Receives the driver after LoadSettings, so each row looks only at the fields its
        // settings concern.
        std::function<void(const Protocol_GCode &)> check;
    };
    // The rows fix how stored values are judged: a number below 1 such as 0.9 leaves TransferMode
    // off, and a value of the wrong type counts as missing, so S_Scale "255" keeps GRBL's 1000.
    // The newer and older clustering keys have an order too: a stored GCodeClustering wins even
    // when it is false. The Marlin row without settings matters because construction sets a white
    // speed of 100 and loading must bring it to 0.
    const Row rows[] = {
        {"TransferMode 0.9 is off", make<Protocol_GRBL>(), {{"TransferMode", 0.9}}, false,
         [](const Protocol_GCode &p) { EXPECT_FALSE(p.transferMode); }},
        {"TransferMode 2 is on", make<Protocol_GRBL>(), {{"TransferMode", 2}}, false,
         [](const Protocol_GCode &p) { EXPECT_TRUE(p.transferMode); }},
        {"TransferMode as text is absent", make<Protocol_GRBL>(), {{"TransferMode", "2"}}, false,
         [](const Protocol_GCode &p) { EXPECT_FALSE(p.transferMode); }},
        {"GCodeClustering false beats SmoothieClustering true", make<Protocol_GRBL>(),
         {{"GCodeClustering", false}, {"SmoothieClustering", true}}, false,
         [](const Protocol_GCode &p) { EXPECT_FALSE(p.clustering); }},
        {"SmoothieClustering alone", make<Protocol_Smoothie>(), {{"SmoothieClustering", true}},
         false, [](const Protocol_GCode &p) { EXPECT_TRUE(p.clustering); }},
        {"S_Scale on GRBL", make<Protocol_GRBL>(), {{"S_Scale", 255}}, false,
         [](const Protocol_GCode &p) { EXPECT_FLOAT_EQ(p.sScale, 255.0f); }},
        {"S_Scale on Smoothieware stays 1", make<Protocol_Smoothie>(), {{"S_Scale", 1000}},
         false, [](const Protocol_GCode &p) { EXPECT_FLOAT_EQ(p.sScale, 1.0f); }},
        {"S_Scale of the wrong type", make<Protocol_GRBL>(), {{"S_Scale", "255"}}, false,
         [](const Protocol_GCode &p) { EXPECT_FLOAT_EQ(p.sScale, 1000.0f); }},
        {"white speed 0 skips as G0", make<Protocol_GRBL>(),
         {{"SkipWhiteFlag", true}, {"SkipWhiteSpeed", 0}}, false,
         [](const Protocol_GCode &p) {
             // A speed of 0 does not turn skipping off: skipWhite stays on, and the white
             // stretches are marked to run as G0 instead of at a feed of their own.
             EXPECT_TRUE(p.skipWhite);
             EXPECT_TRUE(p.whiteAsG0);
         }},
        {"a white speed skips at that speed", make<Protocol_GRBL>(),
         {{"SkipWhiteFlag", true}, {"SkipWhiteSpeed", 200}}, false,
         [](const Protocol_GCode &p) {
             EXPECT_FLOAT_EQ(p.skipWhiteSpeed, 200.0f);
             EXPECT_FALSE(p.whiteAsG0);
         }},
        {"Marlin's travel feed is reset", make<Protocol_Marlin>(), {}, false,
         [](const Protocol_GCode &p) { EXPECT_FLOAT_EQ(p.skipWhiteSpeed, 0.0f); }},
        {"origin, finish and options", make<Protocol_GRBL>(),
         {{"UserOriginX", 12.5}, {"UserOriginY", -3}, {"EnableUserFinish", false},
          {"UserFinishX", 100}, {"UserFinishY", 50}, {"UseG0ForOverscan", true},
          {"EnableGrblJCommand", true}, {"ForceSValueOutput", true}, {"OptimizeZ", true}},
         false,
         [](const Protocol_GCode &p) {
             // The finish position is loaded even though EnableUserFinish is false, so the flag
             // and the coordinates are independent.
             EXPECT_FLOAT_EQ(p.userOriginX, 12.5f);
             EXPECT_FLOAT_EQ(p.userOriginY, -3.0f);
             EXPECT_FALSE(p.enableUserFinish);
             EXPECT_FLOAT_EQ(p.userFinishX, 100.0f);
             EXPECT_FLOAT_EQ(p.userFinishY, 50.0f);
             EXPECT_TRUE(p.useG0ForOverscan && p.enableGrblJog && p.forceSValue && p.optimizeZ);
         }},
        {"swap and negative while the current device streams", make<Protocol_GRBL>(),
         {{"SwapXYOutput", true}, {"NegativeWorkspace", true}}, true,
         [](const Protocol_GCode &p) {
             // Swapping shows up as crossed letters, with axisLetterX holding 'Y' and axisLetterY
             // holding 'X', while the negative workspace shows up as axisSign -1. Both take effect
             // here because the current device is marked as streaming.
             EXPECT_TRUE(p.swapXY && p.negativeWorkspace);
             EXPECT_EQ(p.axisLetterX, 'Y');
             EXPECT_EQ(p.axisLetterY, 'X');
             EXPECT_FLOAT_EQ(p.axisSign, -1.0f);
         }},
        {"swap and negative ignored when it does not stream", make<Protocol_GRBL>(),
         {{"SwapXYOutput", true}, {"NegativeWorkspace", true}}, false,
         [](const Protocol_GCode &p) {
             // The settings equal those of the row before; only isStreaming differs. Both flags
             // stay off, and the letters and sign stay at their plain values.
             EXPECT_FALSE(p.swapXY || p.negativeWorkspace);
             EXPECT_EQ(p.axisLetterX, 'X');
             EXPECT_EQ(p.axisLetterY, 'Y');
             EXPECT_FLOAT_EQ(p.axisSign, 1.0f);
         }},
        {"Marlin options, home forced off", make<Protocol_Marlin>(),
         {{"MarlinToolIndex", 2}, {"MarlinUseInlinePower", true}}, false,
         [](const Protocol_GCode &p) {
             // The cast is unchecked and holds only because this row's factory makes a
             // Protocol_Marlin. With another factory it would be undefined behaviour.
             const auto &m = static_cast<const Protocol_Marlin &>(p);
             EXPECT_EQ(m.marlinToolIndex, 2);
             EXPECT_TRUE(m.marlinUseInlinePower);
             EXPECT_FALSE(m.marlinUseM3);
             EXPECT_FALSE(m.homeOnStartup);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Declared before the driver, so it is destroyed after it and the driver's device pointer
        // stays valid for the driver's whole life.
        DeviceDefinition dev;
        dev.Settings = row.settings;
        // Set for every row so that the Marlin row proves something: the device asks for homing,
        // yet the driver must end with homeOnStartup false.
        dev.HomeOnStartup = true;
        dev.isStreaming = row.currentStreams;
        // Must be set before LoadSettings, because the swap and negative rows depend on whether
        // the application's current device streams. Here that is the same object as the driver's
        // own device.
        appGlobals.device = &dev;
        std::unique_ptr<Protocol_GCode> p(row.factory());
        p->SetDevice(&dev);
        p->LoadSettings();
        row.check(*p);
    }
}

TEST_F(GCodeSetUpTest, SetDeviceCopiesThePositionTimerAndHomeFollowsTheDevice)
{
    Protocol_GRBL grbl;
    device.PositionTimerEnable = true;
    // GRBL is constructed with homing on, so the false found at the end can only have come from
    // the device.
    device.HomeOnStartup = false;
    grbl.SetDevice(&device);
    EXPECT_TRUE(grbl.positionTimer);
    grbl.SetDevice(nullptr); // keeps the copy
    EXPECT_TRUE(grbl.positionTimer);
    // The device was detached just above, so it has to be attached again before LoadSettings can
    // take the homing choice from it. Unlike the position timer, that choice is checked only after
    // loading.
    grbl.SetDevice(&device);
    grbl.LoadSettings();
    EXPECT_FALSE(grbl.homeOnStartup);
}

TEST_F(GCodeSetUpTest, SerialOptionsFollowTheFirmware)
{
    struct Row
    {
        const char *what;
        Factory factory;
        QJsonObject settings;
        // An empty string means that no port was chosen, which is what makes Gerbil-STM search by
        // USB id.
        const char *chosenPort;
        int baud;
        bool dtr;
        bool flow;
        QList<uint32_t> usbIds; // (vendor << 16) | product
        const char *port;       // target port afterwards
    };
    // The vendor goes in the upper 16 bits and the product in the lower 16, so neither disturbs
    // the other: 1155 * 65536 + 22336 = 75716416.
    const uint32_t gerbil = (1155u << 16) | 22336u;
    const uint32_t smoothie = (7504u << 16) | 24597u;
    // Drivers differ in which stored options they obey. Gerbil-STM overrides a stored 9600 and a
    // DTR of false with 230400 and true, and Smoothieware stays at 115200 with DTR and hardware
    // flow control on. CanCam takes the speed but leaves DTR off. The id search differs as well:
    // Gerbil-STM asks for it only without a chosen port, Smoothieware even with one.
    const Row rows[] = {
        {"GRBL takes the device's speed and DTR", make<Protocol_GRBL>(),
         {{"BaudRate", 57600}, {"EnableDTR", true}}, "ttyUSB0", 57600, true, false, {},
         "ttyUSB0"},
        {"GRBL-M3 without settings", make<Protocol_GRBL_M3>(), {}, "", 115200, false, false, {},
         ""},
        {"Gerbil-STM without a port looks for its id", make<Protocol_Gerbil_STM>(),
         {{"BaudRate", 9600}, {"EnableDTR", false}}, "", 230400, true, false, {gerbil}, ""},
        {"Gerbil-STM keeps a chosen port", make<Protocol_Gerbil_STM>(), {}, "ttyACM1", 230400,
         true, false, {}, "ttyACM1"},
        {"Marlin", make<Protocol_Marlin>(), {{"EnableDTR", true}}, "ttyUSB1", 250000, true,
         false, {}, "ttyUSB1"},
        {"SnapMaker takes the device's speed", make<Protocol_SnapMaker>(), {{"BaudRate", 115200}},
         "", 115200, false, false, {}, ""},
        {"Smoothieware always looks for its id", make<Protocol_Smoothie>(),
         {{"BaudRate", 9600}}, "ttyACM0", 115200, true, true, {smoothie}, "ttyACM0"},
        {"CanCam reads the speed but not DTR", make<Protocol_CanCam>(),
         {{"BaudRate", 38400}, {"EnableDTR", true}}, "ttyS0", 38400, false, false, {}, "ttyS0"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        DeviceDefinition dev;
        dev.Settings = row.settings;
        std::unique_ptr<Protocol_GCode> p(row.factory());
        p->SetDevice(&dev);
        RecordingSerialConnection serial;
        // The port has to be in place before SetConnection, since the driver decides there whether
        // to look for a USB id.
        serial.setTargetPort(QString::fromUtf8(row.chosenPort));
        p->SetConnection(&serial);
        EXPECT_EQ(p->connection(), &serial);
        EXPECT_EQ(serial.baudRate, row.baud);
        EXPECT_EQ(serial.enableDTR, row.dtr);
        EXPECT_EQ(serial.useHardwareFlow, row.flow);
        EXPECT_TRUE(serial.isTextBased);
        EXPECT_EQ(serial.usbIds, row.usbIds);
        EXPECT_EQ(serial.targetPort, QString::fromUtf8(row.port));
        // Comparing the whole list means SetConnection must open the port itself, exactly once,
        // and make no other recorded call.
        EXPECT_EQ(serial.calls, QStringList{QStringLiteral("Open")});
    }
}

TEST_F(GCodeSetUpTest, OtherConnectionsAreOnlyStoredAndOpened)
{
    // Each value differs from what a new GRBL driver holds or is checked against the driver's own
    // fields, so the expectations below show that the settings were really read.
    device.Settings = {{"BaudRate", 9600}, {"EnableDTR", true}, {"AllowSettingsFetch", false}};
    Protocol_GRBL grbl;
    grbl.SetDevice(&device);
    RecordingConnection tcp;
    grbl.SetConnection(&tcp);
    EXPECT_EQ(grbl.connection(), &tcp);
    EXPECT_EQ(tcp.calls, QStringList{QStringLiteral("Open")});
    // GRBL reads its connection settings for every kind of connection.
    EXPECT_EQ(grbl.baudRate, 9600);
    EXPECT_TRUE(grbl.enableDTR);
    EXPECT_FALSE(grbl.allowSettingsFetch);

    // Dropping the connection only clears the pointer. The call count of the old one must stay at
    // 1, so it gets no further recorded call.
    grbl.SetConnection(nullptr);
    EXPECT_EQ(grbl.connection(), nullptr);
    EXPECT_EQ(tcp.calls.size(), 1);
}

TEST_F(GCodeSetUpTest, PortBaudAndSScaleGoThroughTheDevice)
{
    Protocol_GRBL grbl;
    // Starts at 0, so the 23 below must have been written by the call. Having no device is no
    // failure here: the call returns true with the default.
    uint16_t port = 0;
    EXPECT_TRUE(grbl.GetTCPPort(port)); // no device
    EXPECT_EQ(port, 23);

    struct Case
    {
        QJsonValue stored;
        uint16_t port;
    };
    // A fraction is cut off, not rounded: 8080.9 gives 8080, not 8081. The range has to be checked
    // before narrowing to uint16_t, where 70000 would wrap to 4464 and -1 to 65535; both must give
    // 23 instead.
    const Case cases[] = {
        {QJsonValue(8080), 8080},
        {QJsonValue(8080.9), 8080},
        {QJsonValue("8080"), 23},
        {QJsonValue(70000), 23}, // no such port: the default stays
        {QJsonValue(-1), 23},
    };
    grbl.SetDevice(&device);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toVariant().toString().toStdString());
        device.Settings.insert(QStringLiteral("NetworkPort"), c.stored);
        // port keeps its value from one case to the next, so after the 8080 cases the text value
        // must actively write 23 back rather than leave the argument alone.
        EXPECT_TRUE(grbl.GetTCPPort(port));
        EXPECT_EQ(port, c.port);
    }

    // No BaudRate is stored yet, so this is the driver's default. Later the setting is changed
    // behind the driver's back to 9600 and must show at once, which rules out answering from a
    // copy kept by SetBaudRate.
    EXPECT_EQ(grbl.GetBaudRate(), 115200);
    grbl.SetBaudRate(57600);
    EXPECT_EQ(device.Settings.value(QStringLiteral("BaudRate")).toInt(), 57600);
    device.Settings.insert(QStringLiteral("BaudRate"), 9600);
    EXPECT_EQ(grbl.GetBaudRate(), 9600);

    EXPECT_FLOAT_EQ(grbl.GetSScale(), 1000.0f);
    grbl.SetSScale(255.0f);
    EXPECT_DOUBLE_EQ(device.Settings.value(QStringLiteral("S_Scale")).toDouble(), 255.0);
    // As with the speed, a value put directly into the settings must win over the 255 set through
    // the driver.
    device.Settings.insert(QStringLiteral("S_Scale"), 500);
    EXPECT_FLOAT_EQ(grbl.GetSScale(), 500.0f);

    // The origin comes from the driver's own fields, X in element 0 and Y in element 1, so the
    // caller must supply room for two floats.
    float origin[2] = {-1.0f, -1.0f};
    grbl.userOriginX = 10.0f;
    grbl.userOriginY = 20.0f;
    EXPECT_TRUE(grbl.GetUserOrigin(origin));
    EXPECT_FLOAT_EQ(origin[0], 10.0f);
    EXPECT_FLOAT_EQ(origin[1], 20.0f);
}

TEST_F(GCodeSetUpTest, MachineSizeIsComparedInWholeMillimetres)
{
    struct Case
    {
        const char *what;
        float travelX, travelY;
        float width, height;
        bool swap;
        bool mismatch;
    };
    // Both sides are rounded before they are compared. Travels of 399.6 and 300.4 become 400 and
    // 300 and match, while 399.4 becomes 399 and does not; a device width of 399.5 counts as 400.
    // With swapped output, the X travel is held against the bed's height and the Y travel against
    // its width.
    const Case cases[] = {
        {"399.6 x 300.4 is a 400 x 300 bed", 399.6f, 300.4f, 400, 300, false, false},
        {"a millimetre short", 399.4f, 300.0f, 400, 300, false, true},
        {"swapped output exchanges the bed's axes", 300.0f, 400.0f, 400, 300, true, false},
        {"swap the other way round", 400.0f, 300.0f, 400, 300, true, true},
        {"the device rounds too", 400.0f, 300.0f, 399.5f, 300.2f, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DeviceDefinition dev;
        // LoadSettings is not called in this test, so the swap must take effect through the
        // attached device alone.
        dev.Settings = {{"SwapXYOutput", c.swap}};
        Protocol_GRBL grbl;
        grbl.SetDevice(&dev);
        RecordingMessageSink sink;
        grbl.messageCallback = &sink;
        // Starting from the opposite of the expected result shows that a match clears the flag
        // just as a mismatch sets it.
        grbl.machineSizeMismatch = !c.mismatch; // overwritten either way
        // The arguments go axis by axis: X travel, width, Y travel, height, then Z travel. They
        // are all floats, so the compiler would not notice two of them exchanged.
        grbl.checkMachineSize(c.travelX, c.width, c.travelY, c.height, 55.5f);
        EXPECT_EQ(grbl.machineSizeMismatch.load(), c.mismatch);
        EXPECT_FLOAT_EQ(grbl.reportedTravelX, c.travelX);
        EXPECT_FLOAT_EQ(grbl.reportedTravelY, c.travelY);
        EXPECT_FLOAT_EQ(grbl.reportedTravelZ, 55.5f);
        // What the window's size prompt reads: the travels, only once they differed.
        float reportedW = -1.0f, reportedH = -1.0f;
        EXPECT_EQ(grbl.reportedMachineSize(reportedW, reportedH), c.mismatch);
        if (c.mismatch) {
            // The travels come back as the controller gave them, X as the width, even in the
            // swapped row: 400 by 300 is returned as 400 by 300.
            EXPECT_FLOAT_EQ(reportedW, c.travelX);
            EXPECT_FLOAT_EQ(reportedH, c.travelY);
        }
        using Messages = QList<std::pair<QString, int>>;
        // Comparing the full list allows exactly one message on a mismatch and none on a match.
        const Messages expected = c.mismatch
            ? Messages{{QStringLiteral("Machine size mismatch"), -3}}
            : Messages{};
        EXPECT_EQ(sink.messages(), expected);
    }
    Protocol_GRBL silent; // no callback: nothing to tell, nothing breaks
    silent.checkMachineSize(1.0f, 400.0f, 1.0f, 300.0f, 0.0f);
    EXPECT_TRUE(silent.machineSizeMismatch.load());
}

TEST_F(GCodeSetUpTest, SimulationValuesComeFromTheReportedSettings)
{
    // Kept as the baseline for both outcomes: a successful read changes some of its fields, and a
    // failed one must leave the record equal to it.
    MotionSimSettings defaults;
    defaults.setGantryDefaults();
    struct Case
    {
        const char *what;
        QMap<int, double> reported;
        float whiteSpeed;
        bool ok;
        MotionSimSettings expected;
    };
    // Builds an expected record by changing only the named fields, so anything a case does not
    // mention is required to stay at its gantry default.
    auto expect = [&](auto change) {
        MotionSimSettings s = defaults;
        change(s);
        return s;
    };
    // GRBL reports speeds in mm/min while the simulation holds mm/s, so $110 = 6000 becomes 100
    // and $111 = 4800 becomes 80. The accelerations are taken over unchanged and serve for
    // scanning as well. A missing $121 or missing speeds fail the whole read: the values that did
    // arrive are not applied in part.
    const Case cases[] = {
        {"all six", {{110, 6000}, {111, 4800}, {112, 600}, {120, 2500}, {121, 2000}, {122, 100}},
         50.0f, true, expect([](MotionSimSettings &s) {
             // The rapid speed of 90 lies midway between the X speed of 100 and the Y speed of 80.
             // The white speed of 50 is below the X limit and is used as it is.
             s.maxSpeedX = 100; s.maxSpeedY = 80; s.rapidSpeed = 90; s.maxSpeedZ = 10;
             s.maxAccelX = s.scanAccelX = 2500; s.maxAccelY = s.scanAccelY = 2000;
             s.maxAccelZ = 100; s.fastWhiteScan = true; s.fastWhiteScanSpeed = 50;
         })},
        {"Z falls back to Y; white speed capped by X", {{110, 6000}, {111, 4800}, {120, 2500},
         {121, 2000}}, 500.0f, true, expect([](MotionSimSettings &s) {
             // Without $112 and $122, Z takes Y's 80 and 2000. The white speed of 500 is more than
             // X can do and is cut to 100.
             s.maxSpeedX = 100; s.maxSpeedY = 80; s.rapidSpeed = 90; s.maxSpeedZ = 80;
             s.maxAccelX = s.scanAccelX = 2500; s.maxAccelY = s.scanAccelY = 2000;
             s.maxAccelZ = 2000; s.fastWhiteScan = true; s.fastWhiteScanSpeed = 100;
         })},
        {"no $121: false and the defaults", {{110, 6000}, {111, 4800}, {120, 2500}}, 50.0f,
         false, defaults},
        {"no speeds: false and the defaults", {{120, 2500}, {121, 2000}}, 50.0f, false,
         defaults},
        {"nothing reported", {}, 50.0f, false, defaults},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Protocol_GRBL grbl;
        // Set for the failing cases too, so they also show that white skipping is not carried into
        // the record when the read fails.
        grbl.skipWhite = true;
        grbl.skipWhiteSpeed = c.whiteSpeed;
        MotionSimSettings s;
        s.maxSpeedX = 1.0f; // anything: the record starts from the gantry defaults
        s.speedFactor = 7.0f;
        EXPECT_EQ(grbl.simParamsFromSettings(c.reported, s), c.ok);
        const MotionSimSettings &e = c.expected;
        EXPECT_FLOAT_EQ(s.maxSpeedX, e.maxSpeedX);
        EXPECT_FLOAT_EQ(s.maxSpeedY, e.maxSpeedY);
        EXPECT_FLOAT_EQ(s.maxSpeedZ, e.maxSpeedZ);
        EXPECT_FLOAT_EQ(s.rapidSpeed, e.rapidSpeed);
        EXPECT_FLOAT_EQ(s.maxAccelX, e.maxAccelX);
        EXPECT_FLOAT_EQ(s.maxAccelY, e.maxAccelY);
        EXPECT_FLOAT_EQ(s.maxAccelZ, e.maxAccelZ);
        EXPECT_FLOAT_EQ(s.scanAccelX, e.scanAccelX);
        EXPECT_FLOAT_EQ(s.scanAccelY, e.scanAccelY);
        EXPECT_EQ(s.fastWhiteScan, e.fastWhiteScan);
        EXPECT_FLOAT_EQ(s.fastWhiteScanSpeed, e.fastWhiteScanSpeed);
        EXPECT_FLOAT_EQ(s.speedFactor, e.speedFactor);
    }

    // The controller's settings cannot be read yet: the record is left alone.
    Protocol_GRBL grbl;
    MotionSimSettings untouched;
    untouched.maxSpeedX = 1.0f;
    // This differs from simParamsFromSettings, which puts the record back to the gantry defaults
    // even when it returns false. Here the caller's 1.0 must survive.
    EXPECT_FALSE(grbl.ReadSimParams(untouched));
    EXPECT_FLOAT_EQ(untouched.maxSpeedX, 1.0f);
}

// What GRBL's own rules need comes with the same read: $11 as the corner tolerance, no
// minimum corner speed, and the planner depth of the build report or a stock build's 15. Where
// the controller gives nothing the record keeps its default; a failed read turns nothing on.
TEST_F(GCodeSetUpTest, SimulationValuesCarryGrblsMotionRules)
{
    // Enough for a successful read by itself: the speeds and accelerations of X and Y. Each case
    // adds to this set or takes $120 away from it.
    const QMap<int, double> limits{{110, 6000}, {111, 6000}, {120, 1000}, {121, 1000}};
    struct Case
    {
        const char *what;
        QMap<int, double> extra;
        // The planner depth from the build report, with 0 standing for no report; the expected
        // depth is then 15.
        int32_t reportedBlocks;
        bool ok;
        bool grbl;
        int32_t blocks;
        float tolerance;
        float minCorner;
    };
    const MotionSimSettings defaults;
    const Case cases[] = {
        {"$11 and a build report", {{11, 0.02}}, 35, true, true, 35, 0.02f, 0.0f},
        {"$11, no build report", {{11, 0.005}}, 0, true, true, 15, 0.005f, 0.0f},
        {"no $11: the default tolerance", {}, 0, true, true, 15, defaults.cornerTolerance, 0.0f},
        {"a negative $11 is not a tolerance", {{11, -1.0}}, 0, true, true, 15, defaults.cornerTolerance, 0.0f},
        {"no accelerations: the generic model", {{11, 0.02}, {120, -1}}, 35, false, false,
         defaults.plannerBlocks, defaults.cornerTolerance, defaults.minCornerSpeed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QMap<int, double> reported = limits;
        for (auto it = c.extra.cbegin(); it != c.extra.cend(); ++it) {
            // An entry of -1 for $120 is this table's way of saying "leave it out". The key must
            // be tested too, because the -1 given for $11 is a real value that has to reach the
            // driver.
            if (it.value() == -1 && it.key() == 120)
                reported.remove(120);
            else
                reported.insert(it.key(), it.value());
        }
        Protocol_GRBL grbl;
        MotionSimSettings s;
        // In the failing case the $11 value and the depth of 35 are both supplied, yet neither may
        // be used: without $120 the record keeps its default tolerance, corner speed and planner
        // depth.
        EXPECT_EQ(grbl.simParamsFromSettings(reported, s, c.reportedBlocks), c.ok);
        EXPECT_EQ(s.grblMotion, c.grbl);
        EXPECT_EQ(s.plannerBlocks, c.blocks);
        EXPECT_FLOAT_EQ(s.cornerTolerance, c.tolerance);
        EXPECT_FLOAT_EQ(s.minCornerSpeed, c.minCorner);
    }

    // The other firmwares answer nothing and keep the generic model.
    Protocol_Marlin marlin;
    Protocol_Smoothie smoothie;
    MotionSimSettings generic;
    EXPECT_FALSE(marlin.ReadSimParams(generic));
    EXPECT_FALSE(smoothie.ReadSimParams(generic));
    EXPECT_FALSE(generic.grblMotion);
    // The literal pins the generic model's depth, so changing that default would show up here,
    // whereas the table above would simply follow it.
    EXPECT_EQ(generic.plannerBlocks, 63);
}

TEST(GCodeDrivers, AxisScaleSettingsArePresentOnesOnly)
{
    // 110 is present in the report but is not an axis scale, so it must not appear in the result.
    const QMap<QChar, int> all = Protocol_GRBL::axisScaleSettings({100, 101, 102, 103, 110});
    EXPECT_EQ(all, (QMap<QChar, int>{{'X', 100}, {'Y', 101}, {'Z', 102}, {'A', 103}}));
    // The letter follows from the setting's number, not its place in the list: 103 is second here
    // and still belongs to A.
    EXPECT_EQ(Protocol_GRBL::axisScaleSettings({101, 103}),
              (QMap<QChar, int>{{'Y', 101}, {'A', 103}}));
    EXPECT_TRUE(Protocol_GRBL::axisScaleSettings({}).isEmpty());
}

TEST(GCodeDrivers, OverridesAndZeroAxesAndTravelErrors)
{
    Protocol_GRBL grbl;
    EXPECT_FALSE(grbl.SupportsOverrides(0)); // before the first job
    // Set by hand in place of sending a job, the condition on which GRBL offers overrides.
    grbl.lastSendWasJob = true;
    EXPECT_TRUE(grbl.SupportsOverrides(1));
    Protocol_Marlin marlin;
    // The same flag is set on Marlin, so its refusal comes from the driver and not from the lack
    // of a job.
    marlin.lastSendWasJob = true;
    EXPECT_FALSE(marlin.SupportsOverrides(0));

    // -1 and 3 sit just outside the accepted range of 0 to 2 and must be turned down, not treated
    // as an axis.
    for (int axis : {-1, 0, 1, 2, 3}) {
        SCOPED_TRACE(axis);
        EXPECT_EQ(grbl.SupportsZeroAxis(axis), axis >= 0 && axis <= 2);
        EXPECT_FALSE(marlin.SupportsZeroAxis(axis));
    }

    // Text after the code is allowed, but the match is case-sensitive and needs the full number:
    // "error:1" is a different error even though "error:15" begins with it.
    EXPECT_TRUE(grbl.IsTravelLimitError(QStringLiteral("error:15")));
    EXPECT_TRUE(grbl.IsTravelLimitError(QStringLiteral("error:15 (Travel exceeded)")));
    EXPECT_FALSE(grbl.IsTravelLimitError(QStringLiteral("ERROR:15")));
    EXPECT_FALSE(grbl.IsTravelLimitError(QStringLiteral("error:1")));
    EXPECT_FALSE(marlin.IsTravelLimitError(QStringLiteral("error:15")));

    EXPECT_FALSE(grbl.HasWorkOffsets());
    grbl.hasWorkOffsets = true;
    EXPECT_TRUE(grbl.HasWorkOffsets());
}
