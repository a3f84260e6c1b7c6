/*
 * Checks the machine control against a scripted protocol: a slot or method is called, and the
 * operations the fake recorded, the log lines, the message boxes and the shared settings and state
 * are compared with what the case expects. Most tests are tables whose loops repeat the fixture's
 * setup, clear the recorders, apply the case's change and only then make the call, so that
 * preparation never shows up in a comparison. The control finds its driver and device through
 * appGlobals, so a case swaps or removes them there. Expected operations rest on the fixture's
 * defaults: steps of 10 mm at 50 mm/s, Z steps of 2 mm at 5 mm/s and fire power 30. The last test
 * looks at the protocol interface itself, without a control.
 */
#include "laser/Core_MachineControl.h"
#include "laser/MachineControlTestFixture.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/geometry/Point2.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "support/LogCapture.h"
#include "support/MinimalProtocol.h"
#include "support/ScriptedMessageBoxes.h"

#include <QCheckBox>
#include <QMetaMethod>

#include <gtest/gtest.h>

#include <functional>

using testsupport::FakeProtocol;
using testsupport::ScriptedMessageBoxes;

namespace {

using namespace machinecontroltest;

// The box a step jog shows when its distance is too small. StepJogs compares it as a whole with
// the recorded list, so the kind, both strings and the two empty fields must match and no second
// box may appear.
const ScriptedMessageBoxes::Shown kZeroMoveBox{QStringLiteral("critical"),
                                               QStringLiteral("Move distance is zero"),
                                               QStringLiteral("You have entered a zero move distance"),
                                               {},
                                               {}};

// The meta-object numbers methods in declaration order, signals before slots, so adding, moving or
// renaming one changes this list. A slot with a default argument would add a second, shorter
// signature to it.
TEST_F(MachineControlTest, SignalsAndSlotsKeepTheirMetaObjectOrder)
{
    // These are normalized signatures. GoToPos_clicked keeps its & because the position is a
    // non-const reference, through which the slot hands a converted target back to the caller.
    const QStringList expected = {
        "speedOverridePercentUpdated(int)", "powerOverridePercentUpdated(int)",
        "JogXPos_pressed()", "JogXNeg_pressed()", "JogYPos_pressed()", "JogYNeg_pressed()",
        "JogXPos_clicked()", "JogXNeg_clicked()", "JogYPos_clicked()", "JogYNeg_clicked()",
        "JogXPos_released()", "JogXNeg_released()", "JogYPos_released()", "JogYNeg_released()",
        "JogZPos_pressed()", "JogZNeg_pressed()", "JogAPos_pressed()", "JogANeg_pressed()",
        "JogZPos_clicked()", "JogZNeg_clicked()", "JogAPos_clicked()", "JogANeg_clicked()",
        "JogZPos_released()", "JogZNeg_released()", "JogAPos_released()", "JogANeg_released()",
        "JogXNegYPos_clicked()", "JogXPosYPos_clicked()", "JogXPosYNeg_clicked()", "JogXNegYNeg_clicked()",
        "ZeroX_clicked()", "ZeroY_clicked()", "ZeroZ_clicked()", "ZeroAll_clicked()",
        "HomeX_clicked()", "HomeY_clicked()", "HomeZ_clicked()", "HomeXY_clicked()",
        "GoToPos_clicked(AxisPosition&,int)", "QueryPos_clicked()", "SetOrigin_clicked()",
        "ClearOrigin_clicked()", "SetFinishPos_clicked()", "Fire_clicked()", "ToolEnable_clicked()",
        "Coolant_clicked()", "Vacuum_clicked()", "Focus_clicked()", "GoToUserOrigin()",
        "ContinuousJog_clicked(bool)", "OverridePower_clicked(int)", "OverrideSpeed_clicked(int)",
    };
    // Taken from the class itself rather than from the control object, whose type is a test
    // subclass.
    const QMetaObject *meta = &Core_MachineControl::staticMetaObject;
    QStringList actual;
    // methodOffset skips what is inherited from the base classes, such as QObject's destroyed and
    // deleteLater, so only the class's own methods are listed.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        actual << QString::fromLatin1(meta->method(i).methodSignature());
    EXPECT_EQ(actual, expected);
    // Count equal to offset means that the class adds no properties of its own.
    EXPECT_EQ(meta->propertyCount(), meta->propertyOffset());
    // 100 percent is the neutral value: a driver's accepted override steps move the numbers away
    // from it.
    EXPECT_EQ(control.speedOverridePercent, 100);
    EXPECT_EQ(control.powerOverridePercent, 100);
}

// A plain test without the fixture, so that the only control built here is the one whose
// destructor line is checked at the end.
TEST(MachineControlLifecycle, PublishedInstanceAndDestructorLine)
{
    // Declared outside the inner block so that it is still capturing when the control's destructor
    // runs.
    testsupport::LogCapture logs;
    {
        // The block ends the control's life before the checks below it.
        Core_MachineControl control;
        Core_MachineControl::setInstance(&control);
        EXPECT_EQ(Core_MachineControl::instance(), &control);
    }
    // The destructor has to clear the published pointer itself, as nobody calls
    // setInstance(nullptr) here.
    EXPECT_EQ(Core_MachineControl::instance(), nullptr); // never left dangling
    // The whole list is compared, so construction and publishing must not log anything either.
    EXPECT_EQ(logs.messages(), QStringList{"destructing: Core Machine Control"});
}

// Every slot but the continuous-jog toggle against a missing protocol, a busy one, one that
// cannot send, and one without the capability the slot needs. Jogs, homing, zeroing, focus and
// the overrides do not look at IsBusy; the origin, fire, tool and output slots stop while a job
// streams. A slot whose gate stops it leaves the tool model as it was.
TEST_F(MachineControlTest, GatesOfTheSlots)
{
    // Captured by reference in the GoToPos row and used again in each of its scenarios. That works
    // because a target already in work coordinates is not rewritten by the slot, so it stays at
    // 20, 30.
    AxisPosition target(20.0f, 30.0f);
    // One slot with what it does when nothing stands in its way; the expectations for the other
    // scenarios are derived from these fields in the switch below. A null log text means that the
    // slot stops or runs without a word.
    struct Row
    {
        const char *slot;
        std::function<void(TestControl &)> invoke;
        // True for the pressed and released rows, false for the others: with continuous jogging
        // active a click sends nothing, and with it off a press sends nothing.
        bool continuous;        // the operator's continuous-jog setting for the row
        const char *capability; // the answer that, when false, stops the slot (or null)
        QStringList readyOps;
        const char *noProtocolLog;   // or null
        // When this is set, the operations of the ready case are expected even though CanSend
        // answers false, as for the position query, the focus and the override slots.
        bool sendsWithoutCanSend;    // the slot does not test CanSend itself
        const char *cannotSendLog;   // or null
        // A text here means that busy stops the slot and says so. With neither this nor busyStops
        // set, a busy driver must get the same operations as a ready one.
        const char *busyLog;         // or null: busy changes nothing unless busyStops
        bool busyStops = false;      // busy stops the slot without a word
        const char *capabilityOffLog = nullptr;
    };
    // Logged by JogXY, not by the slots. The diagonal slots stop quietly when there is no
    // protocol, yet get as far as JogXY when CanSend is false, which is why their rows carry this
    // text only as the cannot-send log.
    const char *aborted = "Core_MachineControl::JogXY Aborted: no protocol or protocol not ready";
    // A continuous jog has no distance from which its end could be worked out, so the released
    // rows expect this query right after the stop.
    const QString query = "GetPosition(-, -, -, -)";
    // JogXY is recorded as x, y, speed, beam power and position mode, where mode 0 is relative, 1
    // machine and 2 work. JogXY(-10, 0, 50, 0, 0) is thus a relative step of 10 mm to smaller X at
    // 50 mm/s with the beam off. JogZ and JogA have one distance in place of two; HomeAxis takes
    // the axis number and the speed, which is 5 for Z and 50 for X and Y.
    const Row rows[] = {
        {"JogXPos_clicked", [](TestControl &c) { c.JogXPos_clicked(); }, false, nullptr, {"JogXY(10, 0, 50, 0, 0)"}, nullptr, false, nullptr, nullptr},
        {"JogXNeg_clicked", [](TestControl &c) { c.JogXNeg_clicked(); }, false, nullptr, {"JogXY(-10, 0, 50, 0, 0)"}, nullptr, false, nullptr, nullptr},
        {"JogYPos_clicked", [](TestControl &c) { c.JogYPos_clicked(); }, false, nullptr, {"JogXY(0, 10, 50, 0, 0)"}, nullptr, false, nullptr, nullptr},
        {"JogYNeg_clicked", [](TestControl &c) { c.JogYNeg_clicked(); }, false, nullptr, {"JogXY(0, -10, 50, 0, 0)"}, nullptr, false, nullptr, nullptr},
        {"JogXPos_pressed", [](TestControl &c) { c.JogXPos_pressed(); }, true, "SupportsContinuousJogXY", {"StartContinuousJog(X, 1, 50)"}, nullptr, false, nullptr, nullptr},
        {"JogXNeg_pressed", [](TestControl &c) { c.JogXNeg_pressed(); }, true, "SupportsContinuousJogXY", {"StartContinuousJog(X, -1, 50)"}, nullptr, false, nullptr, nullptr},
        {"JogYPos_pressed", [](TestControl &c) { c.JogYPos_pressed(); }, true, "SupportsContinuousJogXY", {"StartContinuousJog(Y, 1, 50)"}, nullptr, false, nullptr, nullptr},
        {"JogYNeg_pressed", [](TestControl &c) { c.JogYNeg_pressed(); }, true, "SupportsContinuousJogXY", {"StartContinuousJog(Y, -1, 50)"}, nullptr, false, nullptr, nullptr},
        {"JogXPos_released", [](TestControl &c) { c.JogXPos_released(); }, true, "SupportsContinuousJogXY", {"StopContinuousJog(X, 1)", query}, nullptr, false, nullptr, nullptr},
        {"JogXNeg_released", [](TestControl &c) { c.JogXNeg_released(); }, true, "SupportsContinuousJogXY", {"StopContinuousJog(X, -1)", query}, nullptr, false, nullptr, nullptr},
        {"JogYPos_released", [](TestControl &c) { c.JogYPos_released(); }, true, "SupportsContinuousJogXY", {"StopContinuousJog(Y, 1)", query}, nullptr, false, nullptr, nullptr},
        {"JogYNeg_released", [](TestControl &c) { c.JogYNeg_released(); }, true, "SupportsContinuousJogXY", {"StopContinuousJog(Y, -1)", query}, nullptr, false, nullptr, nullptr},
        {"JogZPos_pressed", [](TestControl &c) { c.JogZPos_pressed(); }, true, "SupportsContinuousJogZ", {"StartContinuousJog(Z, 1, 5)"}, nullptr, false, nullptr, nullptr},
        {"JogZNeg_pressed", [](TestControl &c) { c.JogZNeg_pressed(); }, true, "SupportsContinuousJogZ", {"StartContinuousJog(Z, -1, 5)"}, nullptr, false, nullptr, nullptr},
        {"JogAPos_pressed", [](TestControl &c) { c.JogAPos_pressed(); }, true, "SupportsContinuousJogA", {"StartContinuousJog(A, 1, 50)"}, nullptr, false, nullptr, nullptr},
        {"JogANeg_pressed", [](TestControl &c) { c.JogANeg_pressed(); }, true, "SupportsContinuousJogA", {"StartContinuousJog(A, -1, 50)"}, nullptr, false, nullptr, nullptr},
        {"JogZPos_clicked", [](TestControl &c) { c.JogZPos_clicked(); }, false, "SupportsZJog", {"JogZ(2, 5, 0, 0)"}, nullptr, false, nullptr, nullptr},
        {"JogZNeg_clicked", [](TestControl &c) { c.JogZNeg_clicked(); }, false, "SupportsZJog", {"JogZ(-2, 5, 0, 0)"}, nullptr, false, nullptr, nullptr},
        {"JogAPos_clicked", [](TestControl &c) { c.JogAPos_clicked(); }, false, "SupportsAAxis", {"JogA(10, 50, 0, 0)"}, nullptr, false, nullptr, nullptr},
        {"JogANeg_clicked", [](TestControl &c) { c.JogANeg_clicked(); }, false, "SupportsAAxis", {"JogA(-10, 50, 0, 0)"}, nullptr, false, nullptr, nullptr},
        {"JogZPos_released", [](TestControl &c) { c.JogZPos_released(); }, true, "SupportsContinuousJogZ", {"StopContinuousJog(Z, 1)", query}, nullptr, false, nullptr, nullptr},
        {"JogZNeg_released", [](TestControl &c) { c.JogZNeg_released(); }, true, "SupportsContinuousJogZ", {"StopContinuousJog(Z, -1)", query}, nullptr, false, nullptr, nullptr},
        {"JogAPos_released", [](TestControl &c) { c.JogAPos_released(); }, true, "SupportsContinuousJogA", {"StopContinuousJog(A, 1)", query}, nullptr, false, nullptr, nullptr},
        {"JogANeg_released", [](TestControl &c) { c.JogANeg_released(); }, true, "SupportsContinuousJogA", {"StopContinuousJog(A, -1)", query}, nullptr, false, nullptr, nullptr},
        // The diagonals do not test CanSend themselves, so the jog they call logs the refusal.
        {"JogXNegYPos_clicked", [](TestControl &c) { c.JogXNegYPos_clicked(); }, false, nullptr, {"JogXY(-10, 10, 50, 0, 0)"}, nullptr, false, aborted, nullptr},
        {"JogXPosYPos_clicked", [](TestControl &c) { c.JogXPosYPos_clicked(); }, false, nullptr, {"JogXY(10, 10, 50, 0, 0)"}, nullptr, false, aborted, nullptr},
        {"JogXPosYNeg_clicked", [](TestControl &c) { c.JogXPosYNeg_clicked(); }, false, nullptr, {"JogXY(10, -10, 50, 0, 0)"}, nullptr, false, aborted, nullptr},
        {"JogXNegYNeg_clicked", [](TestControl &c) { c.JogXNegYNeg_clicked(); }, false, nullptr, {"JogXY(-10, -10, 50, 0, 0)"}, nullptr, false, aborted, nullptr},
        {"GoToPos_clicked", [&target](TestControl &c) { c.GoToPos_clicked(target, kWork); }, false, nullptr, {"JogXY(20, 30, 50, 0, 2)"}, "GoToPos canceled: Null protocol provided.", true, nullptr, nullptr},
        {"QueryPos_clicked", [](TestControl &c) { c.QueryPos_clicked(); }, false, nullptr, {query}, "Cannot query positions: No protocol.", true, nullptr, nullptr},
        // The readiness check; the vacuum switching itself is not part of these rows.
        {"Vacuum_clicked", [](TestControl &c) { c.Vacuum_clicked(); }, false, nullptr, {query, "SendCommand(VACUUM ON, nowait)"}, "Machine not ready - no protocol.", false, "Machine not ready - cannot send command.", "Machine not ready - serial port busy."},
        {"ZeroX_clicked", [](TestControl &c) { c.ZeroX_clicked(); }, false, nullptr, {"ZeroAxis(0)"}, nullptr, false, nullptr, nullptr},
        {"ZeroY_clicked", [](TestControl &c) { c.ZeroY_clicked(); }, false, nullptr, {"ZeroAxis(1)"}, nullptr, false, nullptr, nullptr},
        {"ZeroZ_clicked", [](TestControl &c) { c.ZeroZ_clicked(); }, false, nullptr, {"ZeroAxis(2)"}, nullptr, false, nullptr, nullptr},
        {"ZeroAll_clicked", [](TestControl &c) { c.ZeroAll_clicked(); }, false, nullptr, {"ZeroAll()"}, nullptr, false, nullptr, nullptr},
        {"HomeX_clicked", [](TestControl &c) { c.HomeX_clicked(); }, false, nullptr, {"HomeAxis(0, 50)"}, nullptr, false, nullptr, nullptr},
        {"HomeY_clicked", [](TestControl &c) { c.HomeY_clicked(); }, false, nullptr, {"HomeAxis(1, 50)"}, nullptr, false, nullptr, nullptr},
        {"HomeZ_clicked", [](TestControl &c) { c.HomeZ_clicked(); }, false, nullptr, {"HomeAxis(2, 5)"}, nullptr, false, nullptr, nullptr},
        {"HomeXY_clicked", [](TestControl &c) { c.HomeXY_clicked(); }, false, nullptr, {"Home(50)"}, nullptr, false, nullptr, nullptr},
        {"SetOrigin_clicked", [](TestControl &c) { c.SetOrigin_clicked(); }, false, "SupportsUserOrigin", {"SetUserOrigin(2)"}, nullptr, false, nullptr, nullptr, true},
        {"ClearOrigin_clicked", [](TestControl &c) { c.ClearOrigin_clicked(); }, false, "SupportsUserOrigin", {"ClearUserOrigin()"}, nullptr, false, nullptr, nullptr, true},
        {"SetFinishPos_clicked", [](TestControl &c) { c.SetFinishPos_clicked(); }, false, "SupportsFinishPosition", {"SetFinishPosition()"}, nullptr, false, nullptr, nullptr, true},
        {"GoToUserOrigin", [](TestControl &c) { c.GoToUserOrigin(); }, false, "SupportsGoToOrigin", {"GetUserOrigin()", "JogXY(12, 34, 50, 0, 2)"}, nullptr, false, nullptr, nullptr, true},
        {"Fire_clicked", [](TestControl &c) { c.Fire_clicked(); }, false, "SupportsLaserFire", {"SendCommand(FIRE ON 25, nowait)"}, nullptr, false, nullptr, nullptr, true},
        {"ToolEnable_clicked", [](TestControl &c) { c.ToolEnable_clicked(); }, false, nullptr, {"SendCommand(TOOL ON 30, nowait)"}, nullptr, false, nullptr, nullptr, true},
        {"Coolant_clicked", [](TestControl &c) { c.Coolant_clicked(); }, false, nullptr, {"SendCommand(COOLANT ON, nowait)"}, nullptr, false, nullptr, nullptr, true},
        {"Focus_clicked", [](TestControl &c) { c.Focus_clicked(); }, false, "SupportsAutoFocus", {"AutoFocus(5)"}, "Focus Z canceled: Null protocol provided.", true, nullptr, nullptr, false, "Focus Z canceled: unsupported by protocol."},
        {"OverrideSpeed_clicked", [](TestControl &c) { c.OverrideSpeed_clicked(2); }, false, "SupportsOverrides", {"OverrideSpeed(2)"}, "Device does not support override", true, nullptr, nullptr, false, "Device does not support override"},
        {"OverridePower_clicked", [](TestControl &c) { c.OverridePower_clicked(-1); }, false, "SupportsOverrides", {"OverridePower(-1)"}, "Device does not support override", true, nullptr, nullptr, false, "Device does not support override"},
    };
    // A snapshot that one comparison can check: what is requested comes from settings(), what the
    // machine is taken to be doing from state(), and the two override percentages from the
    // control. A new tool setting or state value has to be added here to be covered.
    const auto toolModel = [this] {
        return QVariantList{settings()->fireEnabled(), settings()->coolantRequested(),
                            settings()->vacuumRequested(), state()->isFiring(), state()->firePower(),
                            state()->coolantOn(), state()->vacuumOn(), state()->originChanged(),
                            control.speedOverridePercent, control.powerOverridePercent};
    };

    // The number printed in a failure's trace is the position in this list, from 0 for Ready to 4
    // for CapabilityOff.
    enum Scenario { Ready, NoProtocol, Busy, CannotSend, CapabilityOff };
    for (const Row &row : rows) {
        // Each scenario starts from the ready conditions and changes a single thing, so a
        // difference in the result can be put down to that one change.
        for (Scenario scenario : {Ready, NoProtocol, Busy, CannotSend, CapabilityOff}) {
            if (scenario == CapabilityOff && !row.capability)
                continue;
            SCOPED_TRACE(std::string(row.slot) + " scenario " + std::to_string(scenario));
            // A slot that ran may have changed settings or tool state, so the setup is repeated
            // for each scenario, not just for each row.
            SetUp();
            fake.log.clear();
            // Drops the answer the previous scenario turned round, such as IsBusy being true,
            // before the capabilities are granted again below.
            fake.answers.clear();
            logs.clear();
            enableAllJogs();
            // The capabilities that rows name beyond those for jogging, which enableAllJogs
            // grants. A new row with another capability needs it listed here, or its ready
            // scenario may find the slot refused.
            for (const char *name : {"SupportsLaserFire", "SupportsUserOrigin", "SupportsFinishPosition",
                                     "SupportsGoToOrigin", "SupportsAutoFocus", "SupportsOverrides"})
                fake.answers[QLatin1String(name)] = true;
            fake.commandTexts["CoolantOnCommand"] = "COOLANT ON";
            fake.commandTexts["VacuumOnCommand"] = "VACUUM ON";
            // GoToUserOrigin reads this origin from the driver and jogs to it in work coordinates,
            // hence JogXY(12, 34, 50, 0, 2) in its row.
            fake.userOrigin[0] = 12.0f;
            fake.userOrigin[1] = 34.0f;
            // Chosen apart from the general fire power of 30: the Fire row expects "FIRE ON 25"
            // from this device value while the tool row expects "TOOL ON 30".
            device.setFloat(QStringLiteral("LaserFire_Power"), 25.0f);
            // Taken after the setup, so the later comparison does not depend on what earlier rows
            // left in the control.
            const QVariantList toolModelBefore = toolModel();
            settings()->setContinuousJog(row.continuous, nullptr);
            appGlobals.protocol = scenario == NoProtocol ? nullptr : &fake;
            if (scenario == Busy)
                fake.answers["IsBusy"] = true;
            if (scenario == CannotSend)
                fake.answers["CanSend"] = false;
            // Done last, because the ready conditions set above granted this same capability.
            if (scenario == CapabilityOff)
                fake.answers[QLatin1String(row.capability)] = false;
            // The slots may use the distance but must not store a changed one, whichever scenario
            // runs.
            const float jogDistance = settings()->jogDistance();

            row.invoke(control);

            // The starting point is a slot that sends nothing and logs nothing; the switch adds
            // only what a scenario expects beyond that.
            QStringList expectedOps;
            const char *expectedLog = nullptr;
            switch (scenario) {
            case Ready: expectedOps = row.readyOps; break;
            case NoProtocol: expectedLog = row.noProtocolLog; break;
            case Busy:
                expectedLog = row.busyLog;
                // A busy driver leaves the operations unchanged unless the row says that busy
                // stops the slot, loudly or quietly.
                if (!row.busyLog && !row.busyStops)
                    expectedOps = row.readyOps;
                break;
            case CannotSend:
                expectedLog = row.cannotSendLog;
                if (row.sendsWithoutCanSend)
                    expectedOps = row.readyOps;
                break;
            case CapabilityOff: expectedLog = row.capabilityOffLog; break;
            }
            // operations() leaves out the questions the control asks, such as CanSend; the next
            // test uses logText() to see those as well.
            EXPECT_EQ(fake.operations(), expectedOps);
            const QStringList expectedLines =
                expectedLog ? QStringList{QLatin1String(expectedLog)} : QStringList();
            // Comparing the whole list also catches an extra line, and demands that a slot in the
            // ready scenario logs nothing.
            EXPECT_EQ(logs.messages(), expectedLines);
            EXPECT_EQ(settings()->continuousJog(), row.continuous);
            EXPECT_EQ(settings()->jogDistance(), jogDistance);
            EXPECT_TRUE(boxes.shown.isEmpty());
            // Only a slot that sent nothing must leave the model alone; one that ran may change
            // it, as an accepted override step changes its percentage.
            if (expectedOps.isEmpty()) {
                EXPECT_EQ(toolModel(), toolModelBefore);
            }
        }
    }
}

// The gates of the other actions are asked in their order, and the first failing answer ends
// the action: each row lists the answers a passing gate gives, and every prefix is tried with
// its last answer turned round.
TEST_F(MachineControlTest, GatesAskTheirAnswersInOrderAndStopAtTheFirstRefusal)
{
    // The answer with which a gate lets the action go on. It is not true for every question:
    // IsBusy passes with false.
    struct Answer
    {
        const char *name;
        bool passing;
    };
    struct Row
    {
        const char *slot;
        std::function<void(TestControl &)> invoke;
        std::vector<Answer> gate;
    };
    // Homing and zeroing ask just this one question before they act.
    const std::vector<Answer> sendGate = {{"CanSend", true}};
    // The output slots ask IsBusy first, while the origin slots ask it last, after their
    // capability and CanSend. SupportsLaserFire also stops Fire_clicked, but is asked only after
    // these two and so is not part of its gate here.
    const std::vector<Answer> outputGate = {{"IsBusy", false}, {"CanSend", true}};
    const Row rows[] = {
        {"HomeXY_clicked", [](TestControl &c) { c.HomeXY_clicked(); }, sendGate},
        {"ZeroAll_clicked", [](TestControl &c) { c.ZeroAll_clicked(); }, sendGate},
        {"SetOrigin_clicked", [](TestControl &c) { c.SetOrigin_clicked(); },
         {{"SupportsUserOrigin", true}, {"CanSend", true}, {"IsBusy", false}}},
        {"ClearOrigin_clicked", [](TestControl &c) { c.ClearOrigin_clicked(); },
         {{"SupportsUserOrigin", true}, {"CanSend", true}, {"IsBusy", false}}},
        {"SetFinishPos_clicked", [](TestControl &c) { c.SetFinishPos_clicked(); },
         {{"SupportsFinishPosition", true}, {"CanSend", true}, {"IsBusy", false}}},
        {"GoToUserOrigin", [](TestControl &c) { c.GoToUserOrigin(); },
         {{"SupportsGoToOrigin", true}, {"CanSend", true}, {"IsBusy", false}}},
        {"Fire_clicked", [](TestControl &c) { c.Fire_clicked(); }, outputGate},
        {"ToolEnable_clicked", [](TestControl &c) { c.ToolEnable_clicked(); }, outputGate},
        {"Coolant_clicked", [](TestControl &c) { c.Coolant_clicked(); }, outputGate},
        {"Vacuum_clicked", [](TestControl &c) { c.Vacuum_clicked(); }, outputGate},
        {"Focus_clicked", [](TestControl &c) { c.Focus_clicked(); },
         {{"SupportsZJog", true}, {"SupportsAutoFocus", true}}},
    };
    for (const Row &row : rows) {
        // For SetOrigin_clicked and failing = 1, SupportsUserOrigin answers true and CanSend
        // false. The log must then be exactly those two questions, and IsBusy must not be asked.
        for (size_t failing = 0; failing < row.gate.size(); ++failing) {
            SCOPED_TRACE(std::string(row.slot) + " refused by " + row.gate[failing].name);
            fake.log.clear();
            fake.answers.clear();
            QStringList expected;
            for (size_t i = 0; i <= failing; ++i) {
                // Gates before the failing one get their passing answer; the failing one gets the
                // opposite. Later gates are left unset, since a question reaching them already
                // breaks the comparison.
                fake.answers[QLatin1String(row.gate[i].name)] =
                    i == failing ? !row.gate[i].passing : row.gate[i].passing;
                expected << QLatin1String(row.gate[i].name) + QStringLiteral("()");
            }
            row.invoke(control);
            // The full log, so a question asked twice, in another order or after the refusal
            // fails, and so does a command sent in spite of it.
            EXPECT_EQ(fake.logText(), expected);
        }
    }
}

// The vacuum slot's readiness check ends with a position query, so a driver that is idle and can
// send is still not ready when that query fails. Two lines are logged: one by the query, one by
// the check.
TEST_F(MachineControlTest, ReadinessCheckFailsWhenThePositionQueryFails)
{
    // results holds what the driver's commands return, while answers holds its replies to
    // questions about capability and state.
    fake.results["GetPosition"] = false;
    control.Vacuum_clicked();
    EXPECT_EQ(logs.messages(), QStringList({"Failed to get positions from protocol.",
                                            "Machine not ready - failed to query position"}));
}

// The slot only stores a setting, so it has to work with no driver at all. It passes on the widget
// that caused the change, which listeners receive as the argument of updated.
TEST_F(MachineControlTest, ContinuousJogToggleNeedsNoProtocolAndNamesItsSender)
{
    appGlobals.protocol = nullptr;
    QObject *seenSender = nullptr;
    QObject::connect(settings(), &ToolSettings::updated, &control,
                     [&seenSender](QObject *sender) { seenSender = sender; });
    QCheckBox box;
    box.setCheckable(true);
    // A real connection is needed: QObject::sender() gives the box only while a slot runs through
    // a signal, and null when the slot is called directly.
    QObject::connect(&box, &QCheckBox::toggled, &control, &Core_MachineControl::ContinuousJog_clicked);
    // The box starts unchecked, so this is a change and toggled is emitted; setting the same value
    // again would emit nothing.
    box.setChecked(true);
    EXPECT_TRUE(settings()->continuousJog());
    EXPECT_EQ(seenSender, &box);
    EXPECT_TRUE(logs.messages().isEmpty());
}

// One press of a jog button runs pressed, released and clicked: continuous jogging drives the
// machine from the first two, step jogging from the last.
TEST_F(MachineControlTest, ButtonPressDrivesEitherTheContinuousOrTheStepJog)
{
    enableAllJogs();
    // The setting and the driver's capability vary separately, because continuous jogging needs
    // both.
    struct Case
    {
        bool continuousSetting;
        bool supported;
        QStringList ops;
    };
    const Case cases[] = {
        {true, true, {"StartContinuousJog(X, 1, 50)", "StopContinuousJog(X, 1)", "GetPosition(-, -, -, -)"}},
        {false, true, {"JogXY(10, 0, 50, 0, 0)"}},
        {true, false, {"JogXY(10, 0, 50, 0, 0)"}}, // the driver cannot: steps after all
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ops.join(' ').toStdString());
        fake.log.clear();
        settings()->setContinuousJog(c.continuousSetting, nullptr);
        fake.answers["SupportsContinuousJogXY"] = c.supported;
        // The same order in which a Qt button emits its signals. All three slots are called in
        // each case, so the recorded operations prove that a press is not carried out twice, once
        // by each kind of jog.
        control.JogXPos_pressed();
        control.JogXPos_released();
        control.JogXPos_clicked();
        EXPECT_EQ(fake.operations(), c.ops);
        // The query has to agree with what the slots did: it is true only when the operator wants
        // continuous jogging and the driver can do it.
        EXPECT_EQ(control.continuousJogXYActive(), c.continuousSetting && c.supported);
    }
    appGlobals.protocol = nullptr;
    // With no driver the answer is a plain false; there is nothing to ask for the capability.
    EXPECT_FALSE(control.continuousJogXYActive());
}

// A held jog button ends with a stop even when what allowed the start went away meanwhile;
// a release with no jog of its own running keeps the usual gates, and a jog is stopped once.
TEST_F(MachineControlTest, ReleaseStopsTheRunningJogWhateverChangedSinceThePress)
{
    // Each case starts a jog, changes one condition while the button is held, and releases twice.
    // The first release must end the running jog, the second shows whether the jog was forgotten
    // afterwards.
    struct Case
    {
        const char *change;
        std::function<void(MachineControlTest &)> apply;
        QStringList afterRelease; // the operations of the first release
        bool secondReleaseStops;  // the usual gates still hold for a release of no running jog
    };
    const QStringList stopped = {"StopContinuousJog(X, 1)", "GetPosition(-, -, -, -)"};
    // With nothing changed the second release stops again, because the ordinary gates still pass.
    // After the setting or the capability went away, only the memory of a running jog can produce
    // the first stop, so the second release is silent. A driver that cannot send gets nothing from
    // either release.
    const Case cases[] = {
        {"nothing", [](MachineControlTest &) {}, stopped, true},
        {"setting off", [](MachineControlTest &) { settings()->setContinuousJog(false, nullptr); }, stopped, false},
        {"capability gone", [](MachineControlTest &t) { t.fake.answers["SupportsContinuousJogXY"] = false; },
         stopped, false},
        {"cannot send", [](MachineControlTest &t) { t.fake.answers["CanSend"] = false; }, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        // Grants again what the previous case took away; removing the CanSend entry brings back
        // the fake's own default. Without both, a press might not start a jog.
        enableAllJogs();
        fake.answers.remove("CanSend");
        settings()->setContinuousJog(true, nullptr);
        control.JogXPos_pressed();
        c.apply(*this);
        // Drops the start, so that the next comparison holds the operations of the release alone.
        fake.log.clear();
        control.JogXPos_released();
        EXPECT_EQ(fake.operations(), c.afterRelease);
        fake.log.clear();
        control.JogXPos_released();
        EXPECT_EQ(fake.operations(), c.secondReleaseStops ? stopped : QStringList());
    }

    // A jog whose start the driver refused is not running; the rotary step fallback neither.
    enableAllJogs();
    settings()->setContinuousJog(true, nullptr);
    // From here on the driver refuses starts. The presses below therefore leave no running jog,
    // although the rotary one still makes a single step.
    fake.results["StartContinuousJog"] = false;
    control.JogYNeg_pressed();
    control.JogANeg_pressed();
    // Closes the ordinary gate, so a stop sent by the releases below could only come from a jog
    // wrongly remembered as running.
    settings()->setContinuousJog(false, nullptr);
    fake.log.clear();
    control.JogYNeg_released();
    control.JogANeg_released();
    EXPECT_EQ(fake.operations(), QStringList());
}

// When the driver refuses to start a rotary jog, the press makes one step of the jog distance in
// the same direction and at the same speed: the refused A- start is followed by JogA(-10, 50, 0,
// 0).
TEST_F(MachineControlTest, ContinuousRotaryJogFallsBackToOneStep)
{
    enableAllJogs();
    settings()->setContinuousJog(true, nullptr);
    fake.results["StartContinuousJog"] = false;
    control.JogANeg_pressed();
    EXPECT_EQ(fake.operations(), QStringList({"StartContinuousJog(A, -1, 50)", "JogA(-10, 50, 0, 0)"}));

    fake.log.clear();
    control.JogXNeg_pressed(); // X and Y have no fallback
    EXPECT_EQ(fake.operations(), QStringList({"StartContinuousJog(X, -1, 50)"}));
}

// Step jogs: modifier scaling, the zero-distance box, mirroring, clamping to the bed and the
// forms of a driver that takes absolute targets and an inverted Z (the Ruida controller).
TEST_F(MachineControlTest, StepJogs)
{
    // setUp changes the fixture after its own SetUp has run, jog then presses one button. A case
    // with zeroBox expects the box and no operation.
    struct Case
    {
        const char *name;
        std::function<void(MachineControlTest &)> setUp;
        std::function<void(TestControl &)> jog;
        QStringList ops;
        bool zeroBox = false;
    };
    const auto xPos = [](TestControl &c) { c.JogXPos_clicked(); };
    const auto yNeg = [](TestControl &c) { c.JogYNeg_clicked(); };
    const auto zPos = [](TestControl &c) { c.JogZPos_clicked(); };
    const auto aPos = [](TestControl &c) { c.JogAPos_clicked(); };
    // Sets both distances, because X, Y and the rotary axis step by the jog distance while Z has
    // its own.
    const auto step = [](float mm) {
        return [mm](MachineControlTest &) {
            settings()->setJogDistance(mm, nullptr);
            settings()->setJogZDistance(mm, nullptr);
        };
    };
    const auto withKeys = [](float mm, Qt::KeyboardModifiers keys) {
        return [mm, keys](MachineControlTest &t) {
            settings()->setJogDistance(mm, nullptr);
            settings()->setJogZDistance(mm, nullptr);
            // The test control takes the held keys from this member, so a case needs no keyboard
            // state.
            t.control.held = keys;
        };
    };
    // In work mode the jog functions query the position first and send a target, not a distance.
    // From 40, 50, 6, 90 a step of 10 gives X 50 and A 100, and the inverted Z+ of 2 mm gives 6 -
    // 2 = 4.
    const auto ruida = [](MachineControlTest &t) {
        t.fake.jogPositionMode = kWork;
        t.fake.answers["InvertZJog"] = true;
        t.placeHead(40.0f, 50.0f, 6.0f, 90.0f);
    };
    // The head stands 10 mm from the X limit of 300 and 10 mm from Y 0, so a 20 mm step towards
    // either has to be halved. The mode decides whether the remaining distance or the end point is
    // sent.
    const auto bedCorner = [](int mode) {
        return [mode](MachineControlTest &t) {
            t.fake.jogPositionMode = mode;
            settings()->setJogDistance(20.0f, nullptr);
            t.placeHead(290.0f, 10.0f);
        };
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The factors are 5 for Shift, 0.2 for Ctrl, 0.02 for Alt and 0.1 for Ctrl with Shift. The
    // limit of 0.0001 mm applies after scaling: 0.0009 mm moves by itself, but Ctrl with Shift
    // makes it 0.00009 mm and brings up the box. The relative clamp cases expect no query, so the
    // clamp there works from the last known position.
    const Case cases[] = {
        {"below 0.0001 mm X/Y", step(0.00005f), xPos, {}, true},
        {"below 0.0001 mm Z", step(0.00005f), zPos, {}, true},
        {"below 0.0001 mm A", step(0.00005f), aPos, {}, true},
        {"Ctrl+Shift makes 0.0009 mm too small", withKeys(0.0009f, ctrlShift), xPos, {}, true},
        {"Ctrl+Shift makes 0.0009 mm too small for Z", withKeys(0.0009f, ctrlShift), zPos, {}, true},
        {"0.0009 mm alone moves", step(0.0009f), xPos, {"JogXY(0.0009, 0, 50, 0, 0)"}},
        {"Shift: 10 mm is 50 mm", withKeys(10.0f, Qt::ShiftModifier), xPos, {"JogXY(50, 0, 50, 0, 0)"}},
        {"Alt: 10 mm is 0.2 mm", withKeys(10.0f, Qt::AltModifier), xPos, {"JogXY(0.2, 0, 50, 0, 0)"}},
        {"Ctrl: 10 mm is 2 mm", withKeys(10.0f, Qt::ControlModifier), xPos, {"JogXY(2, 0, 50, 0, 0)"}},
        {"Ctrl+Shift: 10 mm is 1 mm", withKeys(10.0f, ctrlShift), xPos, {"JogXY(1, 0, 50, 0, 0)"}},
        {"Ctrl+Alt counts as Ctrl", withKeys(10.0f, Qt::ControlModifier | Qt::AltModifier), xPos, {"JogXY(2, 0, 50, 0, 0)"}},
        {"Shift scales Z", withKeys(2.0f, Qt::ShiftModifier), zPos, {"JogZ(10, 5, 0, 0)"}},
        {"Shift scales A", withKeys(10.0f, Qt::ShiftModifier), aPos, {"JogA(50, 50, 0, 0)"}},
        {"diagonals ignore the modifiers", withKeys(10.0f, Qt::ShiftModifier),
         [](TestControl &c) { c.JogXPosYPos_clicked(); }, {"JogXY(10, 10, 50, 0, 0)"}},
        {"mirror X turns X+ towards smaller X", [](MachineControlTest &) { DocumentPrefs::setMirror(true, false); },
         xPos, {"JogXY(-10, 0, 50, 0, 0)"}},
        {"mirror Y turns Y- upwards", [](MachineControlTest &) { DocumentPrefs::setMirror(false, true); },
         yNeg, {"JogXY(0, 10, 50, 0, 0)"}},
        {"relative X+ 20 mm at X 290 is cut to 10 mm", bedCorner(kRelative), xPos, {"JogXY(10, 0, 50, 0, 0)"}},
        {"relative Y- 20 mm at Y 10 is cut to 10 mm", bedCorner(kRelative), yNeg, {"JogXY(0, -10, 50, 0, 0)"}},
        {"absolute X+ 20 mm at X 290 goes to X 300", bedCorner(kWork), xPos,
         {"GetPosition(-, -, -, -)", "JogXY(300, 10, 50, 0, 2)"}},
        {"absolute Y- 20 mm at Y 10 goes to Y 0", bedCorner(kWork), yNeg,
         {"GetPosition(-, -, -, -)", "JogXY(290, 0, 50, 0, 2)"}},
        {"the clamp works in machine coordinates",
         [](MachineControlTest &t) {
             t.fake.jogPositionMode = kWork;
             // The offset puts machine X 280 at work X 180. A step of 50 mm would end at work 230,
             // machine 330; the clamp cuts that to machine 300, which goes out as work 200.
             // Clamping the work value itself would have let 230 through.
             state()->setWorkOffset(AxisPosition(100.0f, 0.0f, 0.0f, 0.0f), nullptr);
             settings()->setJogDistance(50.0f, nullptr);
             t.placeHead(280.0f, 10.0f); // work X 180
         },
         xPos, {"GetPosition(-, -, -, -)", "JogXY(200, 10, 50, 0, 2)"}},
        {"Z is not clamped", [](MachineControlTest &) { settings()->setJogZDistance(500.0f, nullptr); }, zPos,
         {"JogZ(500, 5, 0, 0)"}},
        {"Ruida Z+ moves down from a fresh position", ruida, zPos, {"GetPosition(-, -, -, -)", "JogZ(4, 5, 0, 2)"}},
        {"Ruida X+ from a fresh position", ruida, xPos, {"GetPosition(-, -, -, -)", "JogXY(50, 50, 50, 0, 2)"}},
        {"Ruida A+ from a fresh position", ruida, aPos, {"GetPosition(-, -, -, -)", "JogA(100, 50, 0, 2)"}},
        {"fire request: X/Y at fire power", [](MachineControlTest &) { settings()->setFireEnabled(true, nullptr); },
         xPos, {"JogXY(10, 0, 50, 30, 0)"}},
        {"fire request: Z at fire power", [](MachineControlTest &) { settings()->setFireEnabled(true, nullptr); },
         zPos, {"JogZ(2, 5, 30, 0)"}},
        {"fire request: A at fire power", [](MachineControlTest &) { settings()->setFireEnabled(true, nullptr); },
         aPos, {"JogA(10, 50, 30, 0)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        enableAllJogs();
        fake.log.clear();
        // The defaults come before the case's own setUp, which may replace the mode or the held
        // keys.
        fake.jogPositionMode = kRelative;
        control.held = Qt::NoModifier;
        boxes.shown.clear();
        c.setUp(*this);
        c.jog(control);
        EXPECT_EQ(fake.operations(), c.ops);
        if (c.zeroBox) {
            // Equality with a list of one also rules out a box shown twice for one press.
            EXPECT_EQ(boxes.shown, QList<ScriptedMessageBoxes::Shown>{kZeroMoveBox});
        } else {
            EXPECT_TRUE(boxes.shown.isEmpty());
        }
        // Pairs with the SetUp at the top of the loop, so a mirror, offset or fire request from
        // one case does not reach the next.
        TearDown();
    }
}

// Mirroring turns the direction in which the machine starts, but the stop names the button's own
// direction: X+ starts as X -1 and stops as X 1. Both axes are mirrored, so the Y- button shows
// the same the other way round.
TEST_F(MachineControlTest, MirroredContinuousJogStartsReversedAndStopsAsTheButton)
{
    enableAllJogs();
    settings()->setContinuousJog(true, nullptr);
    DocumentPrefs::setMirror(true, true);
    control.JogXPos_pressed();
    control.JogXPos_released();
    control.JogYNeg_pressed();
    control.JogYNeg_released();
    EXPECT_EQ(fake.operations(),
              QStringList({"StartContinuousJog(X, -1, 50)", "StopContinuousJog(X, 1)", "GetPosition(-, -, -, -)",
                           "StartContinuousJog(Y, 1, 50)", "StopContinuousJog(Y, -1)", "GetPosition(-, -, -, -)"}));
}

// The scaling by Shift must apply to the single step and not be written back to the setting. If it
// were, the steps would grow from 50 to 250 and then 1250 mm instead of staying at 50.
TEST_F(MachineControlTest, RepeatedRotaryStepsAreEqualAndLeaveTheJogDistance)
{
    enableAllJogs();
    control.held = Qt::ShiftModifier;
    for (int i = 0; i < 3; ++i)
        control.JogANeg_clicked();
    EXPECT_EQ(fake.operations(),
              QStringList({"JogA(-50, 50, 0, 0)", "JogA(-50, 50, 0, 0)", "JogA(-50, 50, 0, 0)"}));
    EXPECT_EQ(settings()->jogDistance(), 10.0f);
}

// Calls the jog functions directly to see their results, which the slots do not return. Their
// arguments are directions that get multiplied by the step distance, so JogXY(-20, 0) asks for 200
// mm to the left.
TEST_F(MachineControlTest, JogFailuresAndMissingPositionOrDevice)
{
    struct Case
    {
        const char *name;
        std::function<void(MachineControlTest &)> setUp;
        std::function<bool(TestControl &)> jog;
        bool result;
        QStringList ops;
        QStringList logLines;
    };
    // The targets rest on the fixture's head position of X 100, Y 100, Z 5 and A 0. In the case
    // without a device the full -200 goes out, though the head is only 100 mm from X 0.
    const Case cases[] = {
        {"driver refuses X/Y", [](MachineControlTest &t) { t.fake.results["JogXY"] = false; },
         [](TestControl &c) { return c.JogXY(1, 0, false); }, false, {"JogXY(10, 0, 50, 0, 0)"},
         {"Core_MachineControl::JogXY failed: Protocol::JogXY failed"}},
        {"driver refuses Z", [](MachineControlTest &t) { t.fake.results["JogZ"] = false; },
         [](TestControl &c) { return c.JogZ(1, false); }, false, {"JogZ(2, 5, 0, 0)"},
         {"Core_MachineControl::JogZ failed: Protocol::JogZ failed"}},
        {"driver refuses A: not logged", [](MachineControlTest &t) { t.fake.results["JogA"] = false; },
         [](TestControl &c) { return c.JogA(1); }, false, {"JogA(10, 50, 0, 0)"}, {}},
        {"failed query: X/Y goes on from the last position",
         [](MachineControlTest &t) {
             t.fake.jogPositionMode = kWork;
             // The query fails but the jog still goes out, from the last known position: 100 + 10
             // gives X 110. Had the undelivered zeros been used, the target would be X 10, Y 0.
             t.fake.results["GetPosition"] = false;
             t.fake.reportedPosition = AxisPosition(0.0f, 0.0f, 0.0f, 0.0f); // never delivered
         },
         [](TestControl &c) { return c.JogXY(1, 0, false); }, true,
         {"GetPosition(-, -, -, -)", "JogXY(110, 100, 50, 0, 2)"},
         {"Failed to get positions from protocol.", "JogXY aborted - cannot query current position."}},
        {"failed query: Z",
         [](MachineControlTest &t) {
             t.fake.jogPositionMode = kWork;
             // The last known Z of 5 plus the 2 mm step gives the target 7.
             t.fake.results["GetPosition"] = false;
         },
         [](TestControl &c) { return c.JogZ(1, false); }, true, {"GetPosition(-, -, -, -)", "JogZ(7, 5, 0, 2)"},
         {"Failed to get positions from protocol.", "JogZ aborted - cannot query current position."}},
        {"failed query: A",
         [](MachineControlTest &t) {
             t.fake.jogPositionMode = kWork;
             // The last known A of 0 minus the step of 10 gives the target -10.
             t.fake.results["GetPosition"] = false;
         },
         [](TestControl &c) { return c.JogA(-1); }, true, {"GetPosition(-, -, -, -)", "JogA(-10, 50, 0, 2)"},
         {"Failed to get positions from protocol.", "JogA aborted - cannot query current position."}},
        {"no device: the target is not clamped", [](MachineControlTest &) { appGlobals.device = nullptr; },
         [](TestControl &c) { return c.JogXY(-20, 0, false); }, true, {"JogXY(-200, 0, 50, 0, 0)"},
         {"Could not clamp to machine - no device definition."}},
        {"no protocol: X/Y", [](MachineControlTest &) { appGlobals.protocol = nullptr; },
         [](TestControl &c) { return c.JogXY(1, 0, false); }, false, {},
         {"Core_MachineControl::JogXY Aborted: no protocol or protocol not ready"}},
        {"no protocol: Z and A quietly", [](MachineControlTest &) { appGlobals.protocol = nullptr; },
         [](TestControl &c) { return c.JogZ(1, false) || c.JogA(1); }, false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake.log.clear();
        logs.clear();
        // Applied after the recorders are cleared and before the jog, because some cases take away
        // the protocol or the device that SetUp has just put in place.
        c.setUp(*this);
        EXPECT_EQ(c.jog(control), c.result);
        EXPECT_EQ(fake.operations(), c.ops);
        EXPECT_EQ(logs.messages(), c.logLines);
        TearDown();
    }
}

// A relative jog moves one axis: with both offsets set, or neither, it returns false and sends
// nothing. Otherwise the offset is split into a direction and a size, and the size is stored as
// the jog distance.
TEST_F(MachineControlTest, RelativeJogsForTheCameraWizards)
{
    struct Case
    {
        float dx, dy, speed;
        bool result;
        QStringList ops;
        // The settings after the call. A refused request must leave them at 10 mm and 50 mm/s.
        float jogDistance, jogSpeed;
    };
    // In the third case -3 mm becomes a stored distance of 3 and direction -1, and the given speed
    // of 20 is stored as well, since the jog takes both from the settings.
    const Case cases[] = {
        {5.0f, 5.0f, 0.0f, false, {}, 10.0f, 50.0f},
        {0.0f, 0.0f, 20.0f, false, {}, 10.0f, 50.0f},
        {0.0f, -3.0f, 20.0f, true, {"JogXY(0, -3, 20, 0, 0)"}, 3.0f, 20.0f},
        {7.5f, 0.0f, 0.0f, true, {"JogXY(7.5, 0, 50, 0, 0)"}, 7.5f, 50.0f}, // speed 0 keeps the speed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << ", " << c.speed);
        SetUp();
        fake.log.clear();
        EXPECT_EQ(control.JogRelative(c.dx, c.dy, c.speed), c.result);
        EXPECT_EQ(fake.operations(), c.ops);
        EXPECT_EQ(settings()->jogDistance(), c.jogDistance);
        EXPECT_EQ(settings()->jogSpeed(), c.jogSpeed);
        TearDown();
    }

    // True whatever the jog did; the wizard's distance stays.
    SetUp();
    // The driver refuses this jog, so the result below reports that the request was valid and
    // passed on, not that the head moved.
    fake.results["JogXY"] = false;
    EXPECT_TRUE(control.JogRelative(-4.0f, 0.0f, 0.0f));
    EXPECT_EQ(fake.operations(), QStringList{"JogXY(-4, 0, 50, 0, 0)"});
    // The stored distance is the size without the sign of the -4 mm request.
    EXPECT_EQ(settings()->jogDistance(), 4.0f);

    fake.log.clear();
    // The Z jog is gated by this capability. A zero offset is refused even so, and leaves no
    // operation in the log.
    fake.answers["SupportsZJog"] = true;
    EXPECT_FALSE(control.JogRelativeZ(0.0f));
    EXPECT_TRUE(control.JogRelativeZ(-1.5f));
    EXPECT_EQ(fake.operations(), QStringList{"JogZ(-1.5, 5, 0, 0)"});
    EXPECT_EQ(settings()->jogZDistance(), 1.5f);
}

// The target goes out in machine coordinates only if it was given in them and the driver supports
// them; otherwise it is converted to work coordinates by taking off the work offset. A relative
// target, or one without both X and Y, is refused.
TEST_F(MachineControlTest, GoToPosition)
{
    struct Case
    {
        const char *name;
        AxisPosition position;
        int origin;
        bool machineCoordinates;
        bool fire;
        QStringList ops;
        QStringList logLines;
        // The slot converts in place, so the caller sees the target as it was sent; a refused
        // target comes back unchanged.
        AxisPosition after; // the caller's position afterwards
    };
    // Y is left unset, which makes the target incomplete even though X is valid.
    AxisPosition xOnly;
    xOnly.x = {5.0f, true};
    // With the work offset of 10, 20 the machine position 50, 60 becomes 40, 40 in work mode 2. A
    // driver with machine coordinates gets 50, 60 unchanged in mode 1.
    const Case cases[] = {
        {"machine position converted to work", AxisPosition(50.0f, 60.0f), kMachine, false, false,
         {"JogXY(40, 40, 50, 0, 2)"}, {}, AxisPosition(40.0f, 40.0f)},
        {"machine position kept", AxisPosition(50.0f, 60.0f), kMachine, true, false,
         {"JogXY(50, 60, 50, 0, 1)"}, {}, AxisPosition(50.0f, 60.0f)},
        {"work position, not clamped", AxisPosition(500.0f, -5.0f), kWork, false, false,
         {"JogXY(500, -5, 50, 0, 2)"}, {}, AxisPosition(500.0f, -5.0f)},
        {"with the beam on", AxisPosition(1.0f, 2.0f), kWork, false, true, {"JogXY(1, 2, 50, 30, 2)"}, {},
         AxisPosition(1.0f, 2.0f)},
        {"relative refused", AxisPosition(1.0f, 2.0f), kRelative, false, false, {},
         {"GoToPos canceled: Relative target provided."}, AxisPosition(1.0f, 2.0f)},
        {"no Y", xOnly, kWork, false, false, {}, {"GoToPos canceled: No x or y position provided."}, xOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        state()->setWorkOffset(AxisPosition(10.0f, 20.0f, 0.0f, 0.0f), nullptr);
        fake.answers["SupportsMachineCoordinates"] = c.machineCoordinates;
        settings()->setFireEnabled(c.fire, nullptr);
        fake.log.clear();
        logs.clear();
        // A copy, because the slot writes through the reference and the case itself is constant.
        AxisPosition position = c.position;
        control.GoToPos_clicked(position, c.origin);
        EXPECT_EQ(fake.operations(), c.ops);
        EXPECT_EQ(logs.messages(), c.logLines);
        // The valid flags are compared as well as the values, so a refused target must not gain a
        // Y on the way.
        EXPECT_EQ(position.x.valid, c.after.x.valid);
        EXPECT_EQ(position.y.valid, c.after.y.valid);
        EXPECT_FLOAT_EQ(position.x.value, c.after.x.value);
        EXPECT_FLOAT_EQ(position.y.value, c.after.y.value);
        TearDown();
    }

    // The driver's refusal is logged.
    SetUp();
    fake.results["JogXY"] = false;
    logs.clear();
    AxisPosition p(1.0f, 1.0f);
    control.GoToPos_clicked(p, kWork);
    EXPECT_EQ(logs.messages(), QStringList{"GoToPos failed: Protocol::JogXY failed"});
}

// Machine coordinates need three things together: a driver that supports them, a device, and that
// device's setting turned on. If one is missing, work coordinates are used.
TEST_F(MachineControlTest, JogOriginTypeFollowsDriverAndDevice)
{
    struct Case
    {
        bool hasProtocol, machineCoordinates, hasDevice;
        int setting; // -1: not set
        int expected;
    };
    const Case cases[] = {
        {true, true, true, 1, kMachine},  {true, true, true, 0, kWork},   {true, true, true, -1, kWork},
        {true, false, true, 1, kWork},    {true, true, false, 1, kWork},  {false, true, true, 1, kWork},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasProtocol << c.machineCoordinates << c.hasDevice << c.setting);
        // A fresh device for each case, so that -1 really means a setting that was never written;
        // it must count as off.
        DeviceDefinition dev;
        if (c.setting >= 0)
            dev.setBool(QStringLiteral("UseMachineCoordinates"), c.setting == 1);
        fake.answers["SupportsMachineCoordinates"] = c.machineCoordinates;
        appGlobals.protocol = c.hasProtocol ? &fake : nullptr;
        appGlobals.device = c.hasDevice ? &dev : nullptr;
        EXPECT_EQ(control.jogOriginType(), c.expected);
    }
    // The loop's devices no longer exist, so the shared pointer goes back to the fixture's device
    // before anything else reads it.
    appGlobals.device = &device;
}

// Sends the head to an absolute point. The target of X 400 lies beyond the bed limit of 300 and
// still goes out as it is, unlike a step jog, and the space follows the same rule as
// jogOriginType.
TEST_F(MachineControlTest, SetLaserPosition)
{
    struct Case
    {
        const char *name;
        bool hasProtocol, hasDevice, fire, jogOk, machineSpace;
        bool result;
        QStringList ops;
        QStringList logLines;
    };
    const Case cases[] = {
        {"in work space, not clamped", true, true, false, true, false, true, {"JogXY(400, 7, 50, 0, 2)"}, {}},
        {"in machine space", true, true, false, true, true, true, {"JogXY(400, 7, 50, 0, 1)"}, {}},
        {"with the beam on", true, true, true, true, false, true, {"JogXY(400, 7, 50, 30, 2)"}, {}},
        {"driver refuses", true, true, false, false, false, false, {"JogXY(400, 7, 50, 0, 2)"},
         {"Cannot SetLaserPosition: Protocol::JogXY failed."}},
        {"no protocol", false, true, false, true, false, false, {}, {"Cannot SetLaserPosition: No Protocol"}},
        {"no device", true, false, false, true, false, false, {}, {"Cannot SetLaserPosition: No Device Definition"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Created after SetUp and anew for each case, so that it holds the events of this case
        // only.
        testsupport::LaserEventRecorder events;
        fake.answers["SupportsMachineCoordinates"] = c.machineSpace;
        device.setBool(QStringLiteral("UseMachineCoordinates"), c.machineSpace);
        fake.results["JogXY"] = c.jogOk;
        // False in each case, and the successful ones still send: this function does not wait for
        // the driver to be ready.
        fake.answers["CanSend"] = false; // not asked
        settings()->setFireEnabled(c.fire, nullptr);
        appGlobals.protocol = c.hasProtocol ? &fake : nullptr;
        appGlobals.device = c.hasDevice ? &device : nullptr;
        fake.log.clear();
        logs.clear();
        EXPECT_EQ(control.SetLaserPosition(Point2(400.0f, 7.0f)), c.result);
        EXPECT_EQ(fake.operations(), c.ops);
        EXPECT_EQ(logs.messages(), c.logLines);
        // The tool timer is restarted exactly once per call, also when there is no protocol or no
        // device or the driver refuses the move.
        const std::vector<testsupport::RecordedEvent> expectedEvents = {
            {int(LaserEventType::ToolTimerRestart), nullptr}};
        EXPECT_EQ(events.take(), expectedEvents);
        TearDown();
    }
}

TEST_F(MachineControlTest, PositionQueries)
{
    // The driver reports machine coordinates. With the offset of 2, 4 set below, the work position
    // is 12 - 2 = 10 and 34 - 4 = 30, while the machine position stays at 12.
    fake.reportedPosition = AxisPosition(12.0f, 34.0f, 5.0f, 6.0f);
    state()->setWorkOffset(AxisPosition(2.0f, 4.0f, 0.0f, 0.0f), nullptr);

    AxisPosition out;
    EXPECT_TRUE(control.laserPosition(out, kWork));
    EXPECT_EQ(fake.operations(), QStringList{"GetPosition(-, -, -, -)"}); // asks for every axis
    EXPECT_FLOAT_EQ(out.x.value, 10.0f);
    EXPECT_FLOAT_EQ(out.y.value, 30.0f);
    EXPECT_TRUE(control.laserPosition(out, kMachine));
    EXPECT_FLOAT_EQ(out.x.value, 12.0f);

    // A failed query still gives the last known position, and says so by its result.
    fake.results["GetPosition"] = false;
    // Differs from the earlier report, so a 99 in the result would show that a failed query had
    // overwritten the known position.
    fake.reportedPosition = AxisPosition(99.0f, 99.0f, 99.0f, 99.0f);
    logs.clear();
    EXPECT_FALSE(control.laserPosition(out, kMachine));
    EXPECT_FLOAT_EQ(out.x.value, 12.0f);
    EXPECT_FLOAT_EQ(out.y.value, 34.0f);
    EXPECT_EQ(logs.messages(), QStringList{"Failed to get positions from protocol."});

    // Any other space: four valid zero axes.
    EXPECT_FALSE(control.laserPosition(out, kRelative));
    // The result is false, yet the output has been written: the old 12, 34 must not remain in it
    // for a caller who ignores the result.
    EXPECT_TRUE(out.u.valid);
    EXPECT_FLOAT_EQ(out.x.value, 0.0f);

    appGlobals.protocol = nullptr;
    logs.clear();
    EXPECT_FALSE(control.queryPosition());
    EXPECT_EQ(logs.messages(), QStringList{"Cannot query positions: No protocol."});
}

// The answer rests on the operator's fire request, not on the reported firing state. With the
// request clear, nothing is sent and the answer is true; with it set, the answer is true only if
// the fire-off was acknowledged.
TEST_F(MachineControlTest, StopTestFireAnswersWhetherFiringIsKnownOff)
{
    struct Case
    {
        const char *name;
        bool hasProtocol, supportsFire, fireRequest, acknowledged;
        QByteArray offText;
        bool result;
        QStringList ops;
        bool requestAfter;
    };
    // Once the driver supports test fire, the request is cleared even when the fire-off fails or
    // has no text, and false tells the caller that the beam may still be on. With no driver, or
    // one without test fire, the answer is true and the request is left as it was.
    const Case cases[] = {
        {"request clear: nothing sent", true, true, false, true, "FIRE OFF", true, {}, false},
        {"request set: sent and acknowledged", true, true, true, true, "FIRE OFF", true,
         {"SendCommand(FIRE OFF, wait)"}, false},
        {"request set: not acknowledged", true, true, true, false, "FIRE OFF", false,
         {"SendCommand(FIRE OFF, wait)"}, false},
        {"request set: no fire-off text", true, true, true, true, "", false, {}, false},
        {"driver without test fire", true, false, true, true, "FIRE OFF", true, {}, true},
        {"no protocol", false, true, true, true, "FIRE OFF", true, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        state()->setFiring(true, nullptr); // what the machine last said; not consulted here
        fake.answers["SupportsLaserFire"] = c.supportsFire;
        // The recorded command ends in "wait", so this is the machine's acknowledgement and not
        // just the sending; the fire and output slots send theirs with "nowait".
        fake.results["SendCommand"] = c.acknowledged;
        fake.fireOffText = c.offText;
        // Set before the watch below is connected, so that the sender seen there belongs to the
        // change made by stopTestFire.
        settings()->setFireEnabled(c.fireRequest, nullptr);
        appGlobals.protocol = c.hasProtocol ? &fake : nullptr;
        fake.log.clear();
        QObject *seenSender = nullptr;
        // This connection has no context object to end it, and the lambda refers to a variable of
        // this loop pass, so it is disconnected by hand right after the call.
        const QMetaObject::Connection watch = QObject::connect(
            settings(), &ToolSettings::updated, [&seenSender](QObject *sender) { seenSender = sender; });
        EXPECT_EQ(control.stopTestFire(), c.result);
        QObject::disconnect(watch);
        EXPECT_EQ(fake.operations(), c.ops);
        EXPECT_EQ(settings()->fireEnabled(), c.requestAfter);
        // Only a request that went from set to clear is announced, and then the control names
        // itself as the source of the change.
        if (c.fireRequest && !c.requestAfter) {
            EXPECT_EQ(seenSender, &control);
        }
        // Even an acknowledged fire-off leaves the firing state alone; this function only clears
        // the request.
        EXPECT_TRUE(state()->isFiring());
        TearDown();
    }
}

} // namespace

namespace {

// A driver that stops a held jog per axis only still stops when the button's direction comes
// with the request.
TEST(MachineControlDriverContract, DirectionalStopFallsBackToTheAxisStop)
{
    // Overrides just the form that takes an axis. In C++ this hides the base's form with a
    // direction when called on the driver type itself.
    struct AxisStopOnly : testsupport::MinimalProtocol
    {
        QList<char> stopped;
        bool StopContinuousJog(char axis) override
        {
            stopped << axis;
            return true;
        }
    } driver;
    // Calls go through the base reference, where both forms are visible.
    Protocol &protocol = driver;
    // The base's directional form has to drop the direction and forward to the axis form, which
    // virtual dispatch takes to the override above; the driver then sees one stop, for Y.
    EXPECT_TRUE(protocol.StopContinuousJog('Y', -1));
    EXPECT_EQ(driver.stopped, QList<char>{'Y'});
}

} // namespace
