// The Glowmark drivers' set-up and texts, without a controller: how each prepares its link,
// what its device type's factory builds, the settings it forces, and the command texts and job
// endings it writes.
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "laser/DeviceTypes.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/gcode/Protocol_Glowmark.h"
#include "laser/gcode/Protocol_Glowmark2.h"
#include "laser/gcode/Protocol_Glowmark3.h"
#include "planning/JobSetup.h"
#include "planning/MotionSimSettings.h"

#include "GCodeJobPlans.h"
#include "support/RecordingConnection.h"
#include "support/RecordingSerialConnection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::RecordingSerialConnection;

namespace {

using Factory = std::function<Protocol_GCode *(DeviceDefinition *)>;

// Wraps the constructor of T so that a table row can hold it. The caller owns the returned object
// and puts it into a unique_ptr.
template <typename T>
Factory make()
{
    return [](DeviceDefinition *d) { return new T(d); };
}

// The vendor takes the upper 16 bits and the product the lower 16: 0x2341 and 0x0043 give
// 0x23410043. Both must fit in 16 bits, or the two parts would overlap.
constexpr uint32_t usbId(uint32_t vendor, uint32_t product)
{
    return (vendor << 16) | product;
}

} // namespace

TEST(GlowmarkSetUp, SerialLinksArePreparedPerModel)
{
    struct Row
    {
        const char *what;
        Factory factory;
        const char *chosenPort;
        int baud;
        bool dtr;
        bool flow;
        QList<uint32_t> usbIds;
        const char *port;
    };
    const uint32_t arduinoUno = usbId(0x2341, 0x0043);
    const QList<uint32_t> glowmark2 = {usbId(8137, 33241), usbId(7504, 24597)};
    const Row rows[] = {
        // The device's "BaudRate" and "EnableDTR" are never applied to these boards.
        {"Glowmark 1 without a port looks for its board", make<Protocol_Glowmark1A3>(), "", 115200,
         false, false, {arduinoUno}, ""},
        {"Glowmark 1 keeps a chosen port and gets no filter", make<Protocol_Glowmark1A4>(),
         "ttyACM3", 115200, false, false, {}, "ttyACM3"},
        {"Glowmark 2 always looks for its ids at 250000", make<Protocol_Glowmark2>(), "ttyACM0",
         250000, true, true, glowmark2, "ttyACM0"},
        {"Glowmark Pro as the Glowmark 2", make<Protocol_Glowmark3>(), "", 250000, true, true,
         glowmark2, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        DeviceDefinition dev;
        // Chosen to disagree with the expected results: a driver that followed "BaudRate" would
        // show 9600 instead of 115200 or 250000.
        dev.Settings = {{"BaudRate", 9600}, {"EnableDTR", true}, {"AllowSettingsFetch", true}};
        std::unique_ptr<Protocol_GCode> p(row.factory(&dev));
        p->SetDevice(&dev);
        RecordingSerialConnection serial;
        // Set before SetConnection(), because that call decides on the USB filter. The Glowmark 1
        // filters only when no port is chosen, while the Glowmark 2 and Pro set their ids in both
        // cases.
        serial.setTargetPort(QString::fromUtf8(row.chosenPort));
        p->SetConnection(&serial);
        EXPECT_EQ(serial.baudRate, row.baud);
        EXPECT_EQ(serial.enableDTR, row.dtr);
        EXPECT_EQ(serial.useHardwareFlow, row.flow);
        // The second operand is the first character of the port name, which is zero for an empty
        // string. The text mode is therefore required only in the rows without a chosen port.
        EXPECT_TRUE(serial.isTextBased || *row.chosenPort);
        EXPECT_EQ(serial.usbIds, row.usbIds);
        EXPECT_EQ(serial.targetPort, QString::fromUtf8(row.port));
        // SetConnection() opens the link itself, exactly once, so a caller has no need to open it.
        EXPECT_EQ(serial.calls, QStringList{QStringLiteral("Open")});
        // The settings fetch stays off for the Glowmark 1 whatever the device says.
        if (qobject_cast<Protocol_Glowmark *>(p.get()))
            EXPECT_FALSE(p->allowSettingsFetch);
    }
}

TEST(GlowmarkSetUp, FactoriesBuildEachModel)
{
    // The names have to be registered before createProtocol() can find them.
    registerDeviceTypes();
    struct Row
    {
        const char *name;
        float sScale;
        int sDecimals;
        int buffer;
        bool home;
        bool strip;
        bool emptyProbe;
        float finishY;
    };
    // Scale and decimals belong together. Power is written as percent times scale / 100, so 35.5 %
    // is 355 on the Glowmark 1, 0.355 on the Glowmark 2 and 35.5 on the Pro. With a scale of 1 the
    // Glowmark 2 needs three decimals to keep steps of 0.1 %.
    const Row rows[] = {
        {"Glowmark 1 A3", 1000.0f, 1, 127, true, false, true, 0.0f},
        {"Glowmark 1 A4", 1000.0f, 1, 127, true, false, true, 0.0f},
        {"Glowmark 2 / Core", 1.0f, 3, 248, false, true, false, 300.0f},
        {"Glowmark Pro", 100.0f, 1, 248, false, true, false, 320.0f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Protocol> made(createProtocol(QString::fromUtf8(row.name)));
        // The cast gives null for a driver that is not a G-code one, and the assertion then stops
        // before it is used. Ownership stays with made.
        auto *p = qobject_cast<Protocol_GCode *>(made.get());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetName(), QString::fromUtf8(row.name));
        EXPECT_FLOAT_EQ(p->sScale, row.sScale);
        EXPECT_EQ(p->sDecimals, row.sDecimals);
        EXPECT_EQ(p->targetBufferSize, row.buffer);
        EXPECT_EQ(p->homeOnStartup, row.home);
        EXPECT_EQ(p->stripLeadingZero, row.strip);
        EXPECT_EQ(p->emptyProbeLine, row.emptyProbe);
        EXPECT_FLOAT_EQ(p->userFinishX, 0.0f);
        EXPECT_FLOAT_EQ(p->userFinishY, row.finishY);
    }
}

TEST(GlowmarkSetUp, DeviceSettingsTheMachineOverrides)
{
    for (const bool pro : {false, true}) {
        SCOPED_TRACE(pro ? "Pro" : "Glowmark 2");
        DeviceDefinition dev;
        // Each value is the opposite of what the machine needs, or differs from it, so a setting
        // that was merely left alone cannot pass.
        dev.Settings = {{"EnableZ", false},       {"RelativeZOnly", true}, {"NegativeZ", true},
                        {"NetworkPort", 8080},    {"S_Scale", 1000.0}};
        std::unique_ptr<Protocol_Glowmark2> p(pro ? new Protocol_Glowmark3 : new Protocol_Glowmark2);
        p->SetDevice(&dev);
        // SetDevice() writes the forced values into the device's own settings, so code that later
        // reads the device sees them too.
        EXPECT_EQ(dev.Settings.value("EnableZ"), QJsonValue(true));
        EXPECT_EQ(dev.Settings.value("RelativeZOnly"), QJsonValue(false));
        EXPECT_EQ(dev.Settings.value("NegativeZ"), QJsonValue(false));
        uint16_t port = 0;
        // The port is 23 although the device asks for 8080.
        EXPECT_TRUE(p->GetTCPPort(port));
        EXPECT_EQ(port, 23);
        // The Pro writes percentages after every settings load.
        p->LoadSettings();
        // The load reads the device's S_Scale of 1000. The Glowmark 2 keeps it, while the Pro puts
        // its 100 back each time.
        EXPECT_FLOAT_EQ(p->sScale, pro ? 100.0f : 1000.0f);
    }
}

TEST(GlowmarkTexts, CommandTextsAndJobEndings)
{
    const QByteArray g2End = "G1 S0\nM5\nM2\nG21\nG0 Z50\n; beeeep-beep-beep\nM911 G4P0.5\n"
                             "M912 G4P0.1\nM911 G4P0.1\nM912 G4P0.05\nM911 G4P0.1\nM912\n";
    struct Row
    {
        const char *what;
        bool pro;
        QJsonObject settings;
        // Takes the base class by reference. The Pro's rows reach its own versions of the texts
        // through the virtual calls.
        std::function<QByteArray(Protocol_Glowmark2 &)> text;
        QByteArray want;
    };
    CutSetting plain;
    // The override is a percentage, which the Glowmark 2 writes on a scale of 255: 40 * 255 / 100
    // = 102, hence "S102". The Pro writes the 40 itself.
    CutSetting override40;
    override40.mainSubLayer().blowerSpeedOverride = true;
    override40.mainSubLayer().blowerSpeedPercent = 40.0f;
    const QJsonObject noFinish = {{"EnableUserFinish", false}};
    // With leading zeros stripped, 12.5 and 0.5 come out as "X12.5 Y.5".
    const QJsonObject finish = {{"EnableUserFinish", true}, {"UserFinishX", 12.5}, {"UserFinishY", 0.5}};
    // Job end modes 0, 1 and 2 lift the head with "G0 Z50", and the finish move follows when
    // enabled. Mode 3 has neither, even with the finish move switched on. The fire power is
    // rounded to two decimals, 12.345 to "12.35". The abort text starts with the single byte 0x18:
    // the "G" after it is not a hex digit, so it ends the escape.
    const Row rows[] = {
        {"job end, finish off, mm", false, noFinish, [](auto &p) { return p.JobEndCommands(0); }, g2End},
        {"job end with the finish move", false, finish, [](auto &p) { return p.JobEndCommands(2); },
         "G1 S0\nM5\nM2\nG21\nG0 Z50\n; return to user-defined finish pos\nG0 X12.5 Y.5\n"
         "; beeeep-beep-beep\nM911 G4P0.5\nM912 G4P0.1\nM911 G4P0.1\nM912 G4P0.05\nM911 G4P0.1\nM912\n"},
        {"job end for another mode: no lift, no finish", false, finish,
         [](auto &p) { return p.JobEndCommands(3); },
         "G1 S0\nM5\nM2\n; beeeep-beep-beep\nM911 G4P0.5\nM912 G4P0.1\nM911 G4P0.1\nM912 G4P0.05\n"
         "M911 G4P0.1\nM912\n"},
        {"Pro job end: M914 for the beeps", true, noFinish, [](auto &p) { return p.JobEndCommands(1); },
         "G1 S0\nM5\nM2\nG21\nG0 Z50\nM914\n"},
        {"home with its beeps", false, {}, [](auto &p) { return p.HomeCommand(); },
         "G21 G90 ; mm, absolute\nG1 Z60 F1250 S0 ; Z to top\nG28.3Z50 ; set Z pos\nG28.2XY ; Home XY\n"
         "M911 G4P0.1\nM912 G4P0.05\nM911 G4P0.1\nM912\n"},
        {"Pro home", true, {}, [](auto &p) { return p.HomeCommand(); }, "M23 /system/on_boot.gcode\n"},
        {"air with a 40 % override", false, {}, [&](auto &p) { return p.AirAssistCommand(true, &override40); },
         "M08 S102\n"},
        {"air without an override", false, {}, [&](auto &p) { return p.AirAssistCommand(true, &plain); },
         "M08\n"},
        {"air off", false, {}, [&](auto &p) { return p.AirAssistCommand(false, &override40); }, "M09\n"},
        {"Pro air at the percent", true, {}, [&](auto &p) { return p.AirAssistCommand(true, &override40); },
         "M08 S40\n"},
        {"no pause text without IsGlowmark3", false, {}, [](auto &p) { return p.PauseCommand() + p.ResumeCommand(); },
         ""},
        {"pause texts with IsGlowmark3", false, {{"IsGlowmark3", true}},
         [](auto &p) { return p.PauseCommand() + p.ResumeCommand(); }, "!~"},
        {"a non-boolean IsGlowmark3 counts as off", false, {{"IsGlowmark3", "yes"}},
         [](auto &p) { return p.PauseCommand(); }, ""},
        {"Pro pause and resume", true, {}, [](auto &p) { return p.PauseCommand() + p.ResumeCommand(); },
         "M600\nM601\n"},
        {"fire", false, {}, [](auto &p) { return p.FireOnCommand(12.345f) + p.FireOffCommand(); },
         "fire 12.35\nfire 0\n"},
        {"abort, position query", false, {}, [](auto &p) { return p.AbortCommand() + p.PositionQueryCommand(); },
         "\x18G21\n?\n"},
        {"Pro abort, position query", true, {}, [](auto &p) { return p.AbortCommand() + p.PositionQueryCommand(); },
         "M25\n?\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Sets millimetres for this row, so no "G20" appears in the expected texts.
        jobplans::ScopedUnitKind mm(0);
        DeviceDefinition dev;
        // Settings go in before SetDevice(), which reads them. A row with {} therefore tests the
        // defaults, such as an absent IsGlowmark3 counting as off.
        dev.Settings = row.settings;
        std::unique_ptr<Protocol_Glowmark2> p(row.pro ? new Protocol_Glowmark3 : new Protocol_Glowmark2);
        p->SetDevice(&dev);
        EXPECT_EQ(row.text(*p), row.want);
    }
}

TEST(GlowmarkTexts, InchDevicesSwitchBackAfterTheirMoves)
{
    jobplans::ScopedUnitKind inches(2);
    DeviceDefinition dev;
    dev.Settings = {{"EnableUserFinish", false}};
    Protocol_Glowmark2 p;
    p.SetDevice(&dev);
    // "G20" must come after the last millimetre move and not before it: read in inches, the 50 in
    // "G0 Z50" would be 25.4 times as far. The beeps contain no moves and can follow in either
    // unit.
    EXPECT_TRUE(p.HomeCommand().contains("G28.2XY ; Home XY\nG20\nM911 G4P0.1\n"));
    EXPECT_TRUE(p.JobEndCommands(0).startsWith("G1 S0\nM5\nM2\nG21\nG0 Z50\nG20\n; beeeep"));
}

TEST(GlowmarkTexts, FixedMotionValues)
{
    Protocol_Glowmark2 p;
    MotionSimSettings s;
    // A start value that should not survive: the last check shows that ReadSimParams() replaced it
    // with the gantry default.
    s.maxSpeedZ = 1.0f;
    ASSERT_TRUE(p.ReadSimParams(s));
    MotionSimSettings gantry;
    gantry.setGantryDefaults();
    EXPECT_FLOAT_EQ(s.maxSpeedX, 166.66667f);
    EXPECT_FLOAT_EQ(s.maxSpeedY, 166.66667f);
    EXPECT_FLOAT_EQ(s.maxAccelX, 1200.0f);
    EXPECT_FLOAT_EQ(s.scanAccelY, 1200.0f);
    EXPECT_FLOAT_EQ(s.rapidSpeed, 58.333332f);
    EXPECT_FLOAT_EQ(s.maxSpeedZ, gantry.maxSpeedZ); // the rest from the gantry defaults
}

TEST(GlowmarkJobNames, OnlyOneFileUnderJobs)
{
    struct Row
    {
        QByteArray name;
        bool safe;
    };
    // A name must not be empty, "." or "..", nor contain a slash, a backslash or a control
    // character, DEL (0x7f) included. Dots and spaces are otherwise allowed: "..." is an ordinary
    // file name, not a way to a parent folder.
    const Row rows[] = {
        {"job1", true},         {"my sign v2.final", true}, {"", false},
        {".", false},           {"..", false},              {"../system/on_boot", false},
        {"a/b", false},         {"a\\b", false},            {"a\nM23 /system/x", false},
        {"tab\there", false},   {"del\x7f", false},         {"...", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // A static check that needs no driver or link, so a name can be judged before anything is
        // sent.
        EXPECT_EQ(Protocol_Glowmark3::isSafeJobName(row.name), row.safe);
    }
}
