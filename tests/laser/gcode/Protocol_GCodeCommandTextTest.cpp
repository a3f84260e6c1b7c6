// The short command texts of the core G-code firmwares, byte for byte.
#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_CanCam.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_GRBL_LPC.h"
#include "laser/gcode/Protocol_GRBL_M3.h"
#include "laser/gcode/Protocol_Gerbil_STM.h"
#include "laser/gcode/Protocol_LinuxCNC.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_SnapMaker.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <functional>
#include <memory>

namespace {

using Factory = std::function<Protocol_GCode_Base *()>;

// Turns a driver type into a function that builds one, so that rows can name different classes in
// one table and each row gets an object of its own.
template <typename T>
Factory make()
{
    // The caller owns the new object; the test below puts it straight into a unique_ptr.
    return [] { return new T; };
}

// Qt compares a null and an empty byte array as equal, so a driver may return either where no text
// is expected.
const QByteArray kEmpty;

} // namespace

// Each row builds a fresh driver, gives it a device with the row's settings, loads them, applies
// the row's adjustment and compares one text. Nothing carries over from row to row.
TEST(GCodeCommandTexts, EachFirmwareWritesItsOwnTexts)
{
    struct Row
    {
        const char *what;
        Factory factory;
        // Stored in the device before the driver loads its settings; an empty object leaves the
        // driver on its defaults.
        QJsonObject settings;
        // Runs after the settings are loaded, so what it writes into the driver's fields is not
        // overwritten by the load.
        std::function<void(Protocol_GCode_Base &)> prepare;
        std::function<QByteArray(Protocol_GCode_Base &)> text;
        // Includes the line end where there is one. Some texts have none, such as "M4" for the
        // mode or "!" for pause, so a missing or an extra newline fails the row.
        QByteArray expected;
    };
    auto none = [](Protocol_GCode_Base &) {};
    // The argument is a percentage that each driver scales for itself: 50 gives S500 on GRBL's
    // default scale of 1000, S127.5 on Marlin's 255 and Q0.5 on LinuxCNC.
    auto fire50 = [](Protocol_GCode_Base &p) { return p.FireOnCommand(50.0f); };
    auto fireOff = [](Protocol_GCode_Base &p) { return p.FireOffCommand(); };
    // Uses 40 % so that its number differs from the fire texts: 0.4 x 255 gives S102 on Marlin,
    // and LinuxCNC writes S0.4.
    auto toolOn = [](Protocol_GCode_Base &p) { return p.ToolOnCommand(40.0f); };
    auto toolOff = [](Protocol_GCode_Base &p) { return p.ToolOffCommand(); };
    auto home = [](Protocol_GCode_Base &p) { return p.HomeCommand(); };
    auto abort = [](Protocol_GCode_Base &p) { return p.AbortCommand(); };
    // Despite the method's name, a first argument of true asks for the text that turns the laser
    // on. The second asks for dynamic power, which GRBL answers with M4 unless constant power or
    // the spindle mode of GRBL-M3 makes it M3.
    auto laserOnDynamic = [](Protocol_GCode_Base &p) { return p.LaserOffCommand(true, true); };
    // Without dynamic power GRBL falls back to M3 even when constantPower is not set.
    auto laserOnStatic = [](Protocol_GCode_Base &p) { return p.LaserOffCommand(true, false); };
    // With a first argument of false GRBL writes M5, although dynamic power is still asked for.
    auto laserOff = [](Protocol_GCode_Base &p) { return p.LaserOffCommand(false, true); };
    // Gives a bare word without a newline, unlike the laser-on text. On GRBL it also follows
    // constantPower: M4 normally, M3 when the flag is set.
    auto mode = [](Protocol_GCode_Base &p) { return p.LaserModeCommand(); };
    // The second argument is null in all air rows, so the choice between M7 and M8 can come only
    // from the AirAssistM7 setting. Leaving the setting out and setting it to false both give M8.
    auto airOn = [](Protocol_GCode_Base &p) { return p.AirAssistCommand(true, nullptr); };
    auto airOff = [](Protocol_GCode_Base &p) { return p.AirAssistCommand(false, nullptr); };
    auto position = [](Protocol_GCode_Base &p) { return p.PositionQueryCommand(); };
    // A separate method from the position query, though GRBL, Marlin and Smoothieware are each
    // expected to give the same text for both.
    auto status = [](Protocol_GCode_Base &p) { return p.StatusQueryCommand(); };
    auto pause = [](Protocol_GCode_Base &p) { return p.PauseCommand(); };
    auto resume = [](Protocol_GCode_Base &p) { return p.ResumeCommand(); };
    auto probe = [](Protocol_GCode_Base &p) { return p.ZProbeCommand(); };
    // Joins six texts into one. The result is empty only if all six are, so a single row covers
    // them.
    auto accessories = [](Protocol_GCode_Base &p) {
        return p.AirOnCommand() + p.AirOffCommand() + p.CoolantOnCommand()
            + p.CoolantOffCommand() + p.VacuumOnCommand() + p.VacuumOffCommand();
    };
    // Overrides the scale after loading, so 50 % becomes 0.5 x 255 = 127.5 instead of 500.
    auto scale255 = [](Protocol_GCode_Base &p) { p.sScale = 255.0f; };
    // Set directly on the driver rather than through a device setting, after the settings have
    // been loaded.
    auto constant = [](Protocol_GCode_Base &p) { p.constantPower = true; };

    // Some rows pin down number formats. SnapMaker at 33.33 % writes P33.3, and its 84.99 of 255
    // comes out as S85; Smoothieware writes 12.345 as 12.35. Others pin down word order: Marlin
    // puts the tool index before S when firing (P2 S127.5) but after it when switching off (S0
    // P2). GRBL's abort, pause and resume are single characters without a newline, as GRBL acts on
    // them without waiting for a line end.
    const Row rows[] = {
        // GRBL family.
        {"GRBL fire at 50 % of 1000", make<Protocol_GRBL>(), {}, none, fire50,
         "M3\nG1 F100 S500\n"},
        {"GRBL fire at 50 % of 255", make<Protocol_GRBL>(), {}, scale255, fire50,
         "M3\nG1 F100 S127.5\n"},
        {"GRBL fire off", make<Protocol_GRBL>(), {}, none, fireOff, "S0\nG0\nM5\n"},
        {"GRBL has no tool text", make<Protocol_GRBL>(), {}, none, toolOn, kEmpty},
        {"GRBL home", make<Protocol_GRBL>(), {}, none, home, "$H\n"},
        {"GRBL abort is one byte", make<Protocol_GRBL>(), {}, none, abort, QByteArray(1, '\x18')},
        {"GRBL laser on, dynamic", make<Protocol_GRBL>(), {}, none, laserOnDynamic, "M4\n"},
        {"GRBL laser on, not dynamic", make<Protocol_GRBL>(), {}, none, laserOnStatic, "M3\n"},
        {"GRBL laser on, constant power", make<Protocol_GRBL>(), {}, constant, laserOnDynamic,
         "M3\n"},
        {"GRBL-M3 laser on in spindle mode", make<Protocol_GRBL_M3>(), {}, none, laserOnDynamic,
         "M3\n"},
        {"GRBL laser off", make<Protocol_GRBL>(), {}, none, laserOff, "M5\n"},
        {"GRBL mode", make<Protocol_GRBL>(), {}, none, mode, "M4"},
        {"GRBL mode, constant power", make<Protocol_GRBL>(), {}, constant, mode, "M3"},
        {"GRBL air without AirAssistM7", make<Protocol_GRBL>(), {}, none, airOn, "M8\n"},
        {"GRBL air with AirAssistM7", make<Protocol_GRBL>(), {{"AirAssistM7", true}}, none,
         airOn, "M7\n"},
        {"GRBL air with AirAssistM7 false", make<Protocol_GRBL_LPC>(), {{"AirAssistM7", false}},
         none, airOn, "M8\n"},
        {"GRBL air off", make<Protocol_Gerbil_STM>(), {}, none, airOff, "M9\n"},
        {"GRBL queries", make<Protocol_GRBL>(), {}, none, position, "?\n"},
        {"GRBL status", make<Protocol_GRBL>(), {}, none, status, "?\n"},
        {"GRBL pause", make<Protocol_GRBL>(), {}, none, pause, "!"},
        {"GRBL resume", make<Protocol_GRBL>(), {}, none, resume, "~"},
        {"GRBL-M3 has no pause", make<Protocol_GRBL_M3>(), {}, none, pause, kEmpty},
        {"GRBL-M3 has no resume", make<Protocol_GRBL_M3>(), {}, none, resume, kEmpty},
        {"GRBL probe", make<Protocol_GRBL>(), {}, none, probe, kEmpty},
        {"GRBL accessories", make<Protocol_GRBL>(), {}, none, accessories, kEmpty},
        // Marlin family.
        {"Marlin fire, fan output", make<Protocol_Marlin>(), {}, none, fire50, "M106 S127.5\n"},
        {"Marlin fire, tool index 2", make<Protocol_Marlin>(), {{"MarlinToolIndex", 2}}, none,
         fire50, "M106 P2 S127.5\n"},
        {"Marlin off, tool index 2", make<Protocol_Marlin>(), {{"MarlinToolIndex", 2}}, none,
         fireOff, "M106 S0 P2\n"},
        {"Marlin fire as a spindle", make<Protocol_Marlin>(), {{"MarlinUseM3", true}}, none,
         fire50, "M03 S127.5\n"},
        {"Marlin off as a spindle", make<Protocol_Marlin>(), {{"MarlinUseM3", true}}, none,
         fireOff, "M05\n"},
        {"Marlin inline power, tool 3", make<Protocol_Marlin>(),
         {{"MarlinUseInlinePower", true}, {"MarlinToolIndex", 3}}, none, toolOn,
         "M03 P3 S102\n"},
        {"Marlin inline power off, tool 3", make<Protocol_Marlin>(),
         {{"MarlinUseInlinePower", true}, {"MarlinToolIndex", 3}}, none, toolOff, "M05 P3\n"},
        {"Marlin tool index above 9 in decimal", make<Protocol_Marlin>(),
         {{"MarlinToolIndex", 12}}, none, fireOff, "M106 S0 P12\n"},
        {"Marlin laser on is empty", make<Protocol_Marlin>(), {}, none, laserOnDynamic, kEmpty},
        {"Marlin home", make<Protocol_Marlin>(), {}, none, home, "G28\n"},
        {"Marlin has no abort", make<Protocol_Marlin>(), {}, none, abort, kEmpty},
        {"Marlin air", make<Protocol_Marlin>(), {}, none, airOn, "M8\n"},
        {"Marlin position", make<Protocol_Marlin>(), {}, none, position, "M114\n"},
        {"Marlin status", make<Protocol_Marlin>(), {}, none, status, "M114\n"},
        {"Marlin pause", make<Protocol_Marlin>(), {}, none, pause, kEmpty},
        {"Marlin mode", make<Protocol_Marlin>(), {}, none, mode, "M4"},
        {"SnapMaker fire", make<Protocol_SnapMaker>(), {}, none, fire50, "M03 P50 S127.5\n"},
        {"SnapMaker fire at 33.33 %", make<Protocol_SnapMaker>(), {}, none,
         [](Protocol_GCode_Base &p) { return p.FireOnCommand(33.33f); }, "M03 P33.3 S85\n"},
        {"SnapMaker off", make<Protocol_SnapMaker>(), {{"MarlinToolIndex", 2}}, none, fireOff,
         "M05\n"},
        {"SnapMaker air on", make<Protocol_SnapMaker>(), {}, none, airOn, "M106 P0 S255\n"},
        {"SnapMaker air off", make<Protocol_SnapMaker>(), {}, none, airOff, "M107\n"},
        {"LinuxCNC fire", make<Protocol_LinuxCNC>(), {}, none, fire50, "M67 E0 Q0.5\n"},
        {"LinuxCNC fire off", make<Protocol_LinuxCNC>(), {}, none, fireOff, "M67 E0 Q0\n"},
        {"LinuxCNC tool on is Marlin's", make<Protocol_LinuxCNC>(), {}, none, toolOn,
         "M106 S0.4\n"},
        {"LinuxCNC tool off", make<Protocol_LinuxCNC>(), {}, none, toolOff, "M67 E0 Q0\n"},
        {"LinuxCNC laser on is empty", make<Protocol_LinuxCNC>(), {}, none, laserOnDynamic,
         kEmpty},
        {"LinuxCNC air", make<Protocol_LinuxCNC>(), {{"AirAssistM7", true}}, none, airOn,
         "M7\n"},
        // Smoothieware.
        {"Smoothieware fire", make<Protocol_Smoothie>(), {}, none,
         [](Protocol_GCode_Base &p) { return p.FireOnCommand(12.345f); }, "fire 12.35\n"},
        {"Smoothieware fire off", make<Protocol_Smoothie>(), {}, none, fireOff, "fire 0\n"},
        {"Smoothieware home", make<Protocol_Smoothie>(), {}, none, home, "$X\nG28.2 XY\n"},
        {"Smoothieware abort", make<Protocol_Smoothie>(), {}, none, abort,
         QByteArray(1, '\x18')},
        {"Smoothieware laser on", make<Protocol_Smoothie>(), {}, none, laserOnDynamic, "M3\n"},
        {"Smoothieware laser off", make<Protocol_Smoothie>(), {}, none, laserOff, "M5\n"},
        {"Smoothieware air on", make<Protocol_Smoothie>(), {}, none, airOn, "M106\n"},
        {"Smoothieware air off", make<Protocol_Smoothie>(), {}, none, airOff, "M107\n"},
        {"Smoothieware position", make<Protocol_Smoothie>(), {}, none, position, "G21\n?\n"},
        {"Smoothieware status", make<Protocol_Smoothie>(), {}, none, status, "G21\n?\n"},
        {"Smoothieware pause", make<Protocol_Smoothie>(), {}, none, pause, kEmpty},
        {"Smoothieware tool", make<Protocol_Smoothie>(), {}, none, toolOn, kEmpty},
        // CanCam.
        {"CanCam fire", make<Protocol_CanCam>(), {}, none, fire50, kEmpty},
        {"CanCam fire off", make<Protocol_CanCam>(), {}, none, fireOff, kEmpty},
        {"CanCam home", make<Protocol_CanCam>(), {}, none, home, kEmpty},
        {"CanCam abort", make<Protocol_CanCam>(), {}, none, abort, kEmpty},
        {"CanCam laser on", make<Protocol_CanCam>(), {}, none, laserOnDynamic, "M03\n"},
        {"CanCam laser off", make<Protocol_CanCam>(), {}, none, laserOff, "M05\n"},
        {"CanCam air", make<Protocol_CanCam>(), {}, none, airOn, kEmpty},
        {"CanCam position", make<Protocol_CanCam>(), {}, none, position, "?\n"},
        {"CanCam pause", make<Protocol_CanCam>(), {}, none, pause, kEmpty},
        {"CanCam resume", make<Protocol_CanCam>(), {}, none, resume, kEmpty},
        {"CanCam mode", make<Protocol_CanCam>(), {}, none, mode, "M4"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Declared before the driver, so it is destroyed after it; the driver is handed its
        // address.
        DeviceDefinition device;
        device.Settings = row.settings;
        std::unique_ptr<Protocol_GCode_Base> p(row.factory());
        // The device has to be set before the settings are loaded, because they come from it.
        // Otherwise a row with MarlinToolIndex 2, for example, would get a text without P2.
        p->SetDevice(&device);
        p->LoadSettings();
        row.prepare(*p);
        EXPECT_EQ(row.text(*p), row.expected);
        // The flag must still be down once the text is made. As the driver is new for each row, a
        // raised flag points to this row's own load or text.
        EXPECT_FALSE(p->numberError);
    }
}

// These drivers get no device, no settings and no worker, so the answers must come from the
// objects alone.
TEST(GCodeCommandTexts, FamilyQuestionsAnswerWithoutAWorker)
{
    Protocol_GRBL grbl;
    Protocol_Marlin marlin;
    Protocol_Smoothie smoothie;
    Protocol_CanCam canCam;
    // The controller's units are unknown until a worker has read its settings.
    EXPECT_FALSE(grbl.ReportsInInches());
    // Marlin differs from the other three here and answers true even in this bare state.
    EXPECT_TRUE(marlin.ReportsInInches());
    EXPECT_FALSE(smoothie.ReportsInInches());
    EXPECT_FALSE(canCam.ReportsInInches());
    // The casts give the list a single element type; a braced list of four different pointer types
    // would not compile in this loop.
    for (Protocol_GCode_Base *p : {static_cast<Protocol_GCode_Base *>(&grbl),
                                   static_cast<Protocol_GCode_Base *>(&marlin),
                                   static_cast<Protocol_GCode_Base *>(&smoothie),
                                   static_cast<Protocol_GCode_Base *>(&canCam)}) {
        SCOPED_TRACE(p->GetName().toStdString());
        // Asked on the base pointer, so each driver's own override, if it has one, is what
        // answers.
        EXPECT_FALSE(p->UsesStatusPolling());
        EXPECT_EQ(p->GetJobFileType(), QStringLiteral("GCode"));
        // With no worker to take the job, sending must be turned down with the refusal code.
        EXPECT_EQ(p->SendJob("G0", QString(), 0), Protocol::kJobRefused);
    }
}
