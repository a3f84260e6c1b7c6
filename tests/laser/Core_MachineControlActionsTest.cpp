// Homing, zeroing, origins, test fire, the tool, coolant and vacuum outputs, focus and the
// overrides of the machine control, each against the recording driver. The gates of these
// slots are in Core_MachineControlTest's gate table.

#include "laser/Core_MachineControl.h"
#include "laser/MachineControlTestFixture.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "support/MinimalProtocol.h"
#include "support/ScriptedMessageBoxes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace machinecontroltest;
using testsupport::FakeProtocol;
using testsupport::ScriptedMessageBoxes;

// One slot of the control as table data: the name labels the trace and, by its prefix, picks the
// expected wording or checks; invoke clicks it.
struct Slot
{
    const char *name;
    std::function<void(TestControl &)> invoke;
};

// The eight home and zero slots with the operation each sends and whether it marks the origin
// as changed.
struct HomeOrZero
{
    Slot slot;
    // The call as the recording driver writes it down, arguments included.
    QString operation;
    bool setsOriginFlag;
};

// X, Y and Z are axes 0, 1 and 2. HomeXY uses the driver's Home, the single axes HomeAxis, and Z
// gets 5 where the others get 50. Of the zero slots only Z and All mark the origin as changed.
const HomeOrZero kHomeAndZero[] = {
    {{"HomeXY_clicked", [](TestControl &c) { c.HomeXY_clicked(); }}, "Home(50)", false},
    {{"HomeX_clicked", [](TestControl &c) { c.HomeX_clicked(); }}, "HomeAxis(0, 50)", false},
    {{"HomeY_clicked", [](TestControl &c) { c.HomeY_clicked(); }}, "HomeAxis(1, 50)", false},
    {{"HomeZ_clicked", [](TestControl &c) { c.HomeZ_clicked(); }}, "HomeAxis(2, 5)", false},
    {{"ZeroX_clicked", [](TestControl &c) { c.ZeroX_clicked(); }}, "ZeroAxis(0)", false},
    {{"ZeroY_clicked", [](TestControl &c) { c.ZeroY_clicked(); }}, "ZeroAxis(1)", false},
    {{"ZeroZ_clicked", [](TestControl &c) { c.ZeroZ_clicked(); }}, "ZeroAxis(2)", true},
    {{"ZeroAll_clicked", [](TestControl &c) { c.ZeroAll_clicked(); }}, "ZeroAll()", true},
};

// Test firing is switched off, and acknowledged, before any home or zero command goes out;
// without that acknowledgement nothing goes out at all.
TEST_F(MachineControlTest, HomingAndZeroingStopTestFireFirst)
{
    struct Case
    {
        const char *name;
        bool fireRequest;
        // What the driver returns for the fire-off command, which is sent in its waiting form
        // here.
        bool acknowledged;
        // An empty text leaves nothing to send, so the beam cannot be confirmed off and the slot
        // stops just as it does without an acknowledgement.
        QByteArray offText;
        bool operationOk; // the driver's answer to the home or zero call
        bool sendsFireOff;
        bool proceeds;
    };
    // Traced for HomeX: the second row expects SendCommand(FIRE OFF, wait) and then HomeAxis(0,
    // 50); the third ends after the fire-off command; the fourth sends nothing at all.
    const Case cases[] = {
        {"no fire request", false, true, "FIRE OFF", true, false, true},
        {"fire request, acknowledged", true, true, "FIRE OFF", true, true, true},
        {"fire request, no acknowledgement", true, false, "FIRE OFF", true, true, false},
        {"fire request, no fire-off text", true, true, "", true, false, false},
        {"driver refuses the operation", false, true, "FIRE OFF", false, false, true},
    };
    for (const HomeOrZero &slot : kHomeAndZero) {
        const bool homing = QByteArray(slot.slot.name).startsWith("Home");
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(slot.slot.name) + ": " + c.name);
            // Each row starts from a fresh fixture. GoogleTest has already run SetUp before the
            // body and runs TearDown after it, so both must bear being called twice in a row.
            SetUp();
            fake.answers["SupportsLaserFire"] = true;
            fake.fireOffText = c.offText;
            fake.results["SendCommand"] = c.acknowledged;
            for (const char *op : {"Home", "HomeAxis", "ZeroAxis", "ZeroAll"})
                fake.results[QLatin1String(op)] = c.operationOk;
            // This is the operator's request, not the state of the beam; the request alone decides
            // here whether a fire-off command goes out.
            settings()->setFireEnabled(c.fireRequest, nullptr);

            slot.slot.invoke(control);

            QStringList expected;
            if (c.sendsFireOff)
                expected << "SendCommand(FIRE OFF, wait)";
            if (c.proceeds)
                expected << slot.operation;
            // The lists are compared in order, so a home or zero command sent ahead of the
            // fire-off command fails here.
            EXPECT_EQ(fake.operations(), expected);
            // The request is withdrawn even when the operation is canceled; it is not put back for
            // the operator.
            EXPECT_FALSE(settings()->fireEnabled());
            // The flag follows the zero request whatever the driver answered.
            EXPECT_EQ(state()->originChanged(), c.proceeds && slot.setsOriginFlag);
            if (!c.proceeds) {
                EXPECT_TRUE(logs.contains(homing ? "Homing canceled: test firing is not known to be off."
                                                 : "Zeroing canceled: test firing is not known to be off."));
            } else {
                // A driver that refuses the home or zero call adds no log line either.
                EXPECT_EQ(logs.messages(), QStringList());
            }
            TearDown();
        }
    }
}

// Covers setting, clearing and going to the user origin, and the finish position, with the driver
// claiming support for all of them.
TEST_F(MachineControlTest, UserOriginAndFinishPosition)
{
    // A lambda because it has to run again after each SetUp.
    const auto enable = [this] {
        for (const char *name : {"SupportsUserOrigin", "SupportsFinishPosition", "SupportsGoToOrigin",
                                 "SupportsMachineCoordinates"})
            fake.answers[QLatin1String(name)] = true;
    };

    // The origin is set in the space chosen positions are given in.
    struct SpaceCase
    {
        int setting; // "UseMachineCoordinates": -1 not set
        QString op;
    };
    // The number in the recorded call is the space: 1 with machine coordinates switched on, 2 when
    // the setting is off or was never written.
    for (const SpaceCase &c : {SpaceCase{-1, "SetUserOrigin(2)"}, SpaceCase{0, "SetUserOrigin(2)"},
                               SpaceCase{1, "SetUserOrigin(1)"}}) {
        SCOPED_TRACE(c.setting);
        SetUp();
        enable();
        // For -1 the key is left out altogether, so that row tests the default and not a stored
        // false.
        if (c.setting >= 0)
            device.setBool(QStringLiteral("UseMachineCoordinates"), c.setting == 1);
        control.SetOrigin_clicked();
        EXPECT_EQ(fake.operations(), QStringList{c.op});
        TearDown();
    }

    SetUp();
    enable();
    control.ClearOrigin_clicked();
    control.SetFinishPos_clicked();
    EXPECT_EQ(fake.operations(), QStringList({"ClearUserOrigin()", "SetFinishPosition()"}));

    // Going to the origin moves the head there through SetLaserPosition, so with its event and
    // in the space of jogOriginType; an origin the driver cannot give moves nothing.
    struct GoCase
    {
        const char *name;
        bool originKnown;
        bool machineSpace;
        QStringList ops;
        int events;
    };
    // The first two JogXY arguments are the origin given below, the last is the space: 1 for
    // machine coordinates, otherwise 2.
    const GoCase goCases[] = {
        {"origin known", true, false, {"GetUserOrigin()", "JogXY(-3.5, 80, 50, 0, 2)"}, 1},
        {"origin known, machine space", true, true, {"GetUserOrigin()", "JogXY(-3.5, 80, 50, 0, 1)"}, 1},
        {"origin unknown", false, false, {"GetUserOrigin()"}, 0},
    };
    for (const GoCase &c : goCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        enable();
        // Made anew for each row, so it counts only the events of this one move.
        testsupport::LaserEventRecorder events;
        device.setBool(QStringLiteral("UseMachineCoordinates"), c.machineSpace);
        fake.userOrigin[0] = -3.5f;
        fake.userOrigin[1] = 80.0f;
        // The coordinates are filled in even when the driver reports failure, so a slot that
        // ignored the result would jog to -3.5, 80 and be caught.
        fake.results["GetUserOrigin"] = c.originKnown;
        control.GoToUserOrigin();
        EXPECT_EQ(fake.operations(), c.ops);
        EXPECT_EQ(int(events.take().size()), c.events);
        TearDown();
    }
}

// Two clicks on a driver with test fire switch the beam on at the device's test power and off
// again; the state follows each click at once and does not depend on the operator's request.
TEST_F(MachineControlTest, FireTogglesByTheMachineState)
{
    // Run with the request both set and clear: the first click must switch the beam on either way,
    // because the direction comes from the machine state.
    for (bool fireRequest : {false, true}) {
        SCOPED_TRACE(fireRequest ? "fire request set" : "fire request clear");
        SetUp();
        fake.answers["SupportsLaserFire"] = true;
        // 12.5 is exact in binary floating point, so the power can be compared with plain equality
        // below.
        device.setFloat(QStringLiteral("LaserFire_Power"), 12.5f);
        settings()->setFireEnabled(fireRequest, nullptr);
        QSignalSpy stateSignals(state(), &ToolState::updated);
        QList<bool> firingAtSend;
        // Runs inside the driver call, which shows what the state says at the moment of sending;
        // checking after the click could not tell the order.
        fake.onOperation = [&firingAtSend](const FakeProtocol::Call &) { firingAtSend << state()->isFiring(); };

        control.Fire_clicked();
        // Fire does not wait for an acknowledgement, unlike the fire-off command before homing.
        EXPECT_EQ(fake.operations(), QStringList{"SendCommand(FIRE ON 12.5, nowait)"});
        EXPECT_TRUE(state()->isFiring());
        EXPECT_EQ(state()->firePower(), 12.5f);

        // Emptied so that the next check sees the second click alone.
        fake.log.clear();
        control.Fire_clicked();
        EXPECT_EQ(fake.operations(), QStringList{"SendCommand(FIRE OFF, nowait)"});
        EXPECT_FALSE(state()->isFiring());
        EXPECT_EQ(state()->firePower(), 0.0f);
        EXPECT_EQ(firingAtSend, QList<bool>({true, false})); // set before each send

        EXPECT_EQ(settings()->fireEnabled(), fireRequest); // the request is not Fire's business
        for (const QList<QVariant> &args : stateSignals)
            EXPECT_EQ(args.at(0).value<QObject *>(), nullptr); // the setters pass no sender
        TearDown();
    }
}

// When no command went out, the state keeps saying what the beam does.
TEST_F(MachineControlTest, FireStateStaysWhenNothingWasSent)
{
    struct Case
    {
        const char *name;
        bool firing;     // what the state says before the click
        bool sendOk;
        // Becomes the fire-off text when the beam is on before the click and the fire-on text when
        // it is off. %1 takes the test power, so "FIRE ON %1" at 40 goes out as "FIRE ON 40".
        QByteArray text; // the text the driver gives for the toggle
        bool supportsFire;
        bool hasDevice;
        QStringList ops;
        QStringList logLines;
    };
    // A failed send and a missing text give the same log line and differ only in whether a command
    // was attempted. The last two rows do nothing and say nothing.
    const Case cases[] = {
        {"fire-off send fails", true, false, "FIRE OFF", true, true, {"SendCommand(FIRE OFF, nowait)"},
         {"Test fire: the fire-off command was not sent."}},
        {"no fire-off text", true, true, "", true, true, {}, {"Test fire: the fire-off command was not sent."}},
        {"fire-on send fails", false, false, "FIRE ON %1", true, true, {"SendCommand(FIRE ON 40, nowait)"},
         {"Test fire: the fire-on command was not sent."}},
        {"no fire-on text", false, true, "", true, true, {}, {"Test fire: the fire-on command was not sent."}},
        {"driver without test fire", false, true, "FIRE ON %1", false, true, {}, {}},
        {"no device", false, true, "FIRE ON %1", true, false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake.answers["SupportsLaserFire"] = c.supportsFire;
        fake.results["SendCommand"] = c.sendOk;
        if (c.firing)
            fake.fireOffText = c.text;
        else
            fake.commandTexts["FireOnCommand"] = c.text;
        device.setFloat(QStringLiteral("LaserFire_Power"), 40.0f);
        // The pointer is replaced only after the settings were written to the device object, so
        // the row without a device differs in nothing else.
        appGlobals.device = c.hasDevice ? &device : nullptr;
        // Firing and power are preset as a matching pair, 40 when on and 0 when off, so a change
        // to either one shows afterwards.
        state()->setFiring(c.firing, nullptr);
        state()->setFirePower(c.firing ? 40.0f : 0.0f, nullptr);

        control.Fire_clicked();

        EXPECT_EQ(fake.operations(), c.ops);
        EXPECT_EQ(logs.messages(), c.logLines);
        EXPECT_EQ(state()->isFiring(), c.firing);
        // Fire changes the state before it sends, so a failed send has to put back the power as
        // well as the firing flag.
        EXPECT_EQ(state()->firePower(), c.firing ? 40.0f : 0.0f);
        TearDown();
    }
}

// The tool output changes the operator's request at once and the machine state only once the
// driver took the command.
TEST_F(MachineControlTest, ToolEnableFollowsTheDriversAcceptance)
{
    // In each row the request ends as the opposite of firing, while firingAfter differs from
    // firing only in the two rows where the command was taken.
    struct Case
    {
        const char *name;
        bool firing;
        bool sendOk;
        QByteArray text; // the driver's text for the switch
        QStringList ops;
        bool requestAfter;
        bool firingAfter;
    };
    const Case cases[] = {
        {"firing: switched off", true, true, "TOOL OFF", {"SendCommand(TOOL OFF, nowait)"}, false, false},
        {"firing: refused", true, false, "TOOL OFF", {"SendCommand(TOOL OFF, nowait)"}, false, true},
        {"firing: no tool-off text", true, true, "", {}, false, true},
        {"off: switched on", false, true, "TOOL ON %1", {"SendCommand(TOOL ON 30, nowait)"}, true, true},
        {"off: refused", false, false, "TOOL ON %1", {"SendCommand(TOOL ON 30, nowait)"}, true, false},
        {"off: no tool-on text", false, true, "", {}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake.results["SendCommand"] = c.sendOk;
        // Only the text for the direction this click takes is replaced.
        fake.commandTexts[c.firing ? "ToolOffCommand" : "ToolOnCommand"] = c.text;
        // Request and state start out equal, so the results below show which of the two a refused
        // command leaves behind.
        settings()->setFireEnabled(c.firing, nullptr);
        state()->setFiring(c.firing, nullptr);
        // The state is untouched while the command is handed over.
        QList<bool> firingAtSend;
        fake.onOperation = [&firingAtSend](const FakeProtocol::Call &) { firingAtSend << state()->isFiring(); };
        // Created after the presets, so their signals are not counted.
        QSignalSpy stateSignals(state(), &ToolState::updated);
        QObject *requestSender = nullptr;
        // The connection has no context object that would end it along with the captured local. It
        // must be cut by hand below, or a later update of the settings would write through a
        // dangling reference.
        const QMetaObject::Connection watchRequest = QObject::connect(
            settings(), &ToolSettings::updated, [&requestSender](QObject *sender) { requestSender = sender; });

        control.ToolEnable_clicked();

        QObject::disconnect(watchRequest);
        EXPECT_EQ(fake.operations(), c.ops);
        EXPECT_EQ(settings()->fireEnabled(), c.requestAfter);
        // The request names the control as the sender of the change, which the listener receives
        // as its argument.
        EXPECT_EQ(requestSender, &control);
        EXPECT_EQ(state()->isFiring(), c.firingAfter);
        // Here the state still holds its old value during the send, the reverse of Fire: switching
        // on records {false} although the state is true afterwards. With no command the list stays
        // empty.
        EXPECT_EQ(firingAtSend, c.ops.isEmpty() ? QList<bool>() : QList<bool>{c.firing});
        // One signal for a real change and none otherwise, so setting the state early and taking
        // it back would fail.
        EXPECT_EQ(stateSignals.size(), c.firing != c.firingAfter ? 1 : 0);
        TearDown();
    }
}

// Coolant and vacuum keep the request whatever happens, and the state follows only a command
// the driver took; a device without the command says so in a box.
TEST_F(MachineControlTest, CoolantAndVacuumOutputs)
{
    // What sets the two outputs apart, so one set of cases can serve both. The functions reach
    // settings() and state() without a fixture object and are therefore called after SetUp, never
    // stored as values.
    struct Output
    {
        Slot slot;
        // Keys into the fake driver's command texts, not the texts themselves.
        const char *on;
        const char *off;
        QString missingText;
        std::function<bool()> request;
        std::function<bool()> isOn;
        std::function<void(bool)> setOn;
    };
    const Output outputs[] = {
        {{"Coolant_clicked", [](TestControl &c) { c.Coolant_clicked(); }}, "CoolantOnCommand", "CoolantOffCommand",
         "The command to modify the coolant state is not defined in the device settings.",
         [] { return settings()->coolantRequested(); }, [] { return state()->coolantOn(); },
         [](bool on) { state()->setCoolantOn(on, nullptr); }},
        {{"Vacuum_clicked", [](TestControl &c) { c.Vacuum_clicked(); }}, "VacuumOnCommand", "VacuumOffCommand",
         "The command to modify the vacuum state is not defined in the device settings.",
         [] { return settings()->vacuumRequested(); }, [] { return state()->vacuumOn(); },
         [](bool on) { state()->setVacuumOn(on, nullptr); }},
    };
    // A plain device is one whose driver has no text for the output. The request still flips
    // there, so it can differ from the state afterwards.
    struct Case
    {
        const char *name;
        bool onBefore;
        bool hasCommands;
        bool sendOk;
        bool expectSend;
        bool requestAfter;
        bool onAfter;
        bool box;
    };
    // In the last row the output stays on while the request says off: the command is missing, so
    // nothing was sent that could have changed the machine.
    const Case cases[] = {
        {"off: switched on", false, true, true, true, true, true, false},
        {"on: switched off", true, true, true, true, false, false, false},
        {"off: refused", false, true, false, true, true, false, false},
        {"plain device: off", false, false, true, false, true, false, true},
        {"plain device: on", true, false, true, false, false, true, true},
    };
    // Kind and title are common to both outputs; the text is filled in for each below.
    const ScriptedMessageBoxes::Shown missing{QStringLiteral("warning"), QStringLiteral("Missing gcode command"), {}};
    for (const Output &output : outputs) {
        // Only the vacuum slot asks the controller for its position before acting.
        const bool vacuum = QByteArray(output.slot.name).startsWith("Vacuum");
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(output.slot.name) + ": " + c.name);
            SetUp();
            if (c.hasCommands) {
                fake.commandTexts[QLatin1String(output.on)] = "OUT ON";
                fake.commandTexts[QLatin1String(output.off)] = "OUT OFF";
            }
            fake.results["SendCommand"] = c.sendOk;
            // Only the state is preset. With the state on, the click must ask for off, which shows
            // that the direction comes from the state and not from flipping the request.
            output.setOn(c.onBefore);

            output.slot.invoke(control);

            QStringList expected;
            // Expected on a plain device too, since the readiness check comes before the command
            // is looked up.
            if (vacuum)
                expected << "GetPosition(-, -, -, -)"; // the readiness check
            if (c.expectSend)
                expected << (c.onBefore ? "SendCommand(OUT OFF, nowait)" : "SendCommand(OUT ON, nowait)");
            EXPECT_EQ(fake.operations(), expected);
            EXPECT_EQ(output.request(), c.requestAfter);
            EXPECT_EQ(output.isOn(), c.onAfter);
            QList<ScriptedMessageBoxes::Shown> boxesExpected;
            if (c.box) {
                ScriptedMessageBoxes::Shown box = missing;
                box.text = output.missingText;
                boxesExpected << box;
            }
            EXPECT_EQ(boxes.shown, boxesExpected);
            TearDown();
        }
    }

    // A controller that does not answer the position query is not ready: nothing is sent and
    // the request stays.
    SetUp();
    // The command text is present, so a missing command cannot be the reason that nothing is sent.
    fake.commandTexts["VacuumOnCommand"] = "OUT ON";
    fake.results["GetPosition"] = false;
    control.Vacuum_clicked();
    EXPECT_EQ(fake.operations(), QStringList{"GetPosition(-, -, -, -)"});
    EXPECT_TRUE(logs.contains("Machine not ready - failed to query position"));
    // The check comes before the request is changed, unlike a refused command, which leaves the
    // new request standing.
    EXPECT_FALSE(settings()->vacuumRequested());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// Focus needs a protocol that supports both Z jogging and auto focus; the driver's name then
// decides whether the device information is asked for first.
TEST_F(MachineControlTest, FocusRoutine)
{
    struct Case
    {
        const char *name;
        bool hasProtocol;
        bool zJog, autoFocus;
        QString driverName;
        QStringList ops;
        QStringList logLines;
    };
    // In the first row the fake claims both abilities but is not installed, so the null check has
    // to come before any question to the driver.
    const Case cases[] = {
        {"no protocol", false, true, true, "Fake", {}, {"Focus Z canceled: Null protocol provided."}},
        {"no Z jog", true, false, true, "Fake", {}, {"Focus Z canceled: unsupported by protocol."}},
        {"no auto focus", true, true, false, "Fake", {}, {"Focus Z canceled: unsupported by protocol."}},
        {"other driver: focus alone", true, true, true, "GRBL", {"AutoFocus(5)"}, {}},
        {"Kelvo: device information first", true, true, true, "Kelvo",
         {"queryDeviceInfoIfMissing()", "AutoFocus(5)"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake.answers["SupportsZJog"] = c.zJog;
        fake.answers["SupportsAutoFocus"] = c.autoFocus;
        fake.name = c.driverName;
        appGlobals.protocol = c.hasProtocol ? &fake : nullptr;
        // Focus neither asks CanSend nor switches test firing off.
        fake.answers["CanSend"] = false;
        fake.answers["SupportsLaserFire"] = true;
        settings()->setFireEnabled(true, nullptr);

        control.Focus_clicked();

        EXPECT_EQ(fake.operations(), c.ops);
        EXPECT_EQ(logs.messages(), c.logLines);
        // A request to fire survives focusing, whereas homing and zeroing withdraw it.
        EXPECT_TRUE(settings()->fireEnabled());
        TearDown();
    }
}

// The steps build on one another, so this test keeps a single fixture throughout and the order of
// its parts matters.
TEST_F(MachineControlTest, OverridesCountAcceptedStepsWithoutBounds)
{
    QSignalSpy speedSignals(&control, &Core_MachineControl::speedOverridePercentUpdated);
    QSignalSpy powerSignals(&control, &Core_MachineControl::powerOverridePercentUpdated);
    fake.answers["SupportsOverrides"] = true;

    // Code 2 adds ten: eleven clicks take 100 to 210, which goes past 200 and so shows that there
    // is no cap there.
    for (int i = 0; i < 11; ++i)
        control.OverrideSpeed_clicked(2);
    EXPECT_EQ(control.speedOverridePercent, 210);
    ASSERT_EQ(speedSignals.size(), 11);
    EXPECT_EQ(speedSignals.first().at(0).toInt(), 110);
    EXPECT_EQ(speedSignals.last().at(0).toInt(), 210);
    // Code 0 goes straight back to 100, however many steps came before.
    control.OverrideSpeed_clicked(0);
    EXPECT_EQ(control.speedOverridePercent, 100);
    EXPECT_EQ(speedSignals.last().at(0).toInt(), 100);
    // Each override has its own signal; changing the speed must not report a power change.
    EXPECT_EQ(powerSignals.size(), 0);

    // Each code on the power override, from 100; a code the driver takes but that names no
    // step still reports the unchanged value.
    struct Step
    {
        int code;
        int percent;
    };
    // Each row continues from the previous value. Codes 1 and -1 move by one, 2 and -2 by ten:
    // 100, 101, 91, 90, 100, 90. Code 7 then leaves 90 alone and 0 resets to 100.
    for (const Step &s : {Step{1, 101}, Step{-2, 91}, Step{-1, 90}, Step{2, 100}, Step{-2, 90}, Step{7, 90},
                          Step{0, 100}}) {
        SCOPED_TRACE(s.code);
        // Cleared for each step, so exactly one signal per click is required, even when the value
        // stays the same.
        powerSignals.clear();
        control.OverridePower_clicked(s.code);
        EXPECT_EQ(control.powerOverridePercent, s.percent);
        ASSERT_EQ(powerSignals.size(), 1);
        EXPECT_EQ(powerSignals.first().at(0).toInt(), s.percent);
    }
    EXPECT_EQ(control.speedOverridePercent, 100);

    // Refusals change nothing and say why.
    struct Refusal
    {
        const char *name;
        bool supported;
        // The driver call that is made to fail; null when the refusal comes before any driver
        // call.
        const char *refusedOp; // or null
        bool speed;
        QStringList ops;
        QString logLine;
    };
    // A refused step has reached the driver and been turned down; an unsupported one never gets
    // that far, hence its empty list of operations.
    const Refusal refusals[] = {
        {"speed refused", true, "OverrideSpeed", true, {"OverrideSpeed(2)"}, "failed to set speed override"},
        {"power refused", true, "OverridePower", false, {"OverridePower(-2)"}, "failed to set power override"},
        {"not supported", false, nullptr, true, {}, "Device does not support override"},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        // Only the records and prepared results are cleared, with no new SetUp. Leaving the
        // results in place would carry the refusal of one row into the next.
        fake.log.clear();
        fake.results.clear();
        logs.clear();
        speedSignals.clear();
        powerSignals.clear();
        fake.answers["SupportsOverrides"] = r.supported;
        if (r.refusedOp)
            fake.results[QLatin1String(r.refusedOp)] = false;
        if (r.speed)
            control.OverrideSpeed_clicked(2);
        else
            control.OverridePower_clicked(-2);
        EXPECT_EQ(fake.operations(), r.ops);
        EXPECT_EQ(logs.messages(), QStringList{r.logLine});
        EXPECT_EQ(control.speedOverridePercent, 100);
        EXPECT_EQ(control.powerOverridePercent, 100);
        // Both signals are counted together, since a refused click may announce neither value.
        EXPECT_EQ(speedSignals.size() + powerSignals.size(), 0);
    }

    // A missing protocol is reported in the same words as one without overrides and must not be
    // dereferenced on the way there.
    appGlobals.protocol = nullptr;
    logs.clear();
    control.OverridePower_clicked(1);
    EXPECT_EQ(logs.messages(), QStringList{"Device does not support override"});
    EXPECT_EQ(control.powerOverridePercent, 100);
}

// Kinds that do not take a speed or a space still home, focus and set the origin their way.
TEST(MachineControlDriverContract, SpeedAndSpaceFormsFallBackToTheKindsOwn)
{
    // Overrides only the forms without arguments and notes each call, so whatever arrives here
    // came through the base class.
    struct OwnFormsOnly : testsupport::MinimalProtocol
    {
        QStringList called;
        bool Home() override
        {
            called << "Home";
            return true;
        }
        bool AutoFocus() override
        {
            called << "AutoFocus";
            return true;
        }
        bool SetUserOrigin() override
        {
            called << "SetUserOrigin";
            return true;
        }
    } driver;
    // The calls go through the base type because the overrides hide the base's overloads of the
    // same name: driver.Home(20.0f) would not compile.
    Protocol &protocol = driver;
    // The speed is dropped on the way, and the result of the driver's own Home comes back as the
    // answer.
    EXPECT_TRUE(protocol.Home(20.0f));
    EXPECT_TRUE(protocol.AutoFocus(3.0f));
    EXPECT_TRUE(protocol.SetUserOrigin(PositionSpace::Machine));
    protocol.queryDeviceInfoIfMissing(); // nothing to ask in the base
    // Each form was called exactly once, so no fallback ran twice or reached the wrong operation.
    EXPECT_EQ(driver.called, QStringList({"Home", "AutoFocus", "SetUserOrigin"}));
}

} // namespace
