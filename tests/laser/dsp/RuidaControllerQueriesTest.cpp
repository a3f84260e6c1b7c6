// What a found Ruida controller is asked and told: its state, statistics, positions, origin
// and rotary settings, and the exact key packets of homing, focus and jogs, against an
// emulated controller over UDP loopback.

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "support/DspControllerEmulator.h"
#include "support/DspOnEmulator.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DspFamily;
using testsupport::DspFault;
using testsupport::LogCapture;
using testsupport::OnEmulator;

// Spaces in the text only group the bytes for the reader and are dropped first, so "c601 0000"
// gives the four bytes c6 01 00 00.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// These three have the same shape as the commands read() builds, da 00 and then two address bytes.
// They are kept apart because afterDetections() filters them out.
const QByteArray kProbe = hex("da00057e");
const QByteArray kSystemRead = hex("da000004");
const QByteArray kStatusRead = hex("da000400");

// Gives the plain form of a register read, the form in which the emulator records commands and
// matches its hooks. A test can use it both to intercept a read and to expect one.
QByteArray read(uint16_t address)
{
    QByteArray plain = hex("da00");
    appendWord(address, plain);
    return plain;
}

// A found controller of one family on UDP, its key known, its link held open.
struct FoundRuida
{
    // A constructor cannot use the fatal ASSERT macros, so the outcome goes into found and each
    // test decides whether to stop on it. If the emulator did not attach, detection is not tried
    // and found stays false.
    explicit FoundRuida(uint32_t hardware = 0x65000000)
        : on(DspFamily::Ruida, ConnectionKindId::UDP), lease(on.link.get(), 1000, 0)
    {
        // The hardware word has to be in place before detectController(), which picks the model
        // from it.
        on.controller.setHardwareWord(hardware);
        found = on.attached && on.driver.detectController();
        // Drops the traffic of this first detection, so a test that finds an empty record knows
        // its own call sent nothing.
        on.controller.clearRecord();
    }
    Protocol_Ruida &driver() { return on.driver; }
    testsupport::DspControllerEmulator &controller() { return on.controller; }
    // The commands after the detection each operation starts with (probe and read-backs).
    QList<QByteArray> afterDetections() const
    {
        QList<QByteArray> rest;
        // The three reads are dropped by value wherever they occur, not just at the front. A list
        // from here therefore says nothing about how often the status was read; a test that cares
        // must look at commands() itself. Other register reads, such as 0x000C, stay in.
        for (const QByteArray &command : on.controller.commands())
            if (command != kProbe && command != kSystemRead && command != kStatusRead)
                rest << command;
        return rest;
    }
    // Must stay declared before lease: the lease is built from on.link, and since members are
    // destroyed in reverse order it ends while the link still exists.
    OnEmulator<Protocol_Ruida> on;
    ConnectionLease lease;
    bool found = false;
};

TEST(RuidaControllerQueries, ModelChoicesAreListedByName)
{
    Protocol_Ruida ruida;
    EXPECT_TRUE(ruida.HasControllerModels());
    // List equality also fixes the order of the names, not just their presence.
    EXPECT_EQ(ruida.GetControllerModels(),
              QStringList({"Auto", "KT332N", "R5-DSP", "RDC5121", "RDC6332G", "RDC6442G",
                           "RDC6442G-LY", "RDC6442G-LY-1G", "RDC6442S", "RDC6445G",
                           "RDC6445G-AHHS", "RDC6445H", "RDC6445S", "RDC6640_Y-Cloud", "RDC8445S",
                           "RDLC220", "RDLC320", "RDLC420", "RDV6332G", "RDV6332M"}));
}

TEST(RuidaControllerQueries, StatusBitsTellPausedAndBusy)
{
    struct Case
    {
        int32_t status;
        bool paused;
        const char *logged;
        bool idle;
    };
    // Paused needs bit 0 and bit 1 together, while idle depends on bit 0 alone. So 0x3 is paused
    // and busy, but 0x20002, with bit 1 and bit 17 set and bit 0 clear, logs "paused:" and still
    // counts as not paused and idle.
    const Case cases[] = {
        {0x0, false, nullptr, true},
        {0x3, true, "running:paused:", false},
        {0x1, false, "running:", false},
        {0x20002, false, "paused:framing:", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // A new bed for each row keeps the status word and record of one case out of the next.
        FoundRuida bed;
        ASSERT_TRUE(bed.found);
        bed.controller().setStatusWord(c.status);
        LogCapture log;
        EXPECT_EQ(bed.driver().IsPaused(), c.paused);
        // The all-zero row has no expected text and makes no claim about the log.
        if (c.logged) {
            EXPECT_TRUE(log.contains(QLatin1String(c.logged)));
        }
        EXPECT_EQ(bed.driver().checkIdle(), c.idle);
        // Busy refuses homing and focus after the status read; nothing moves.
        bed.controller().clearRecord();
        // Both arguments are valid values, so a refusal here can come only from the status word.
        EXPECT_EQ(bed.driver().Home(50.0f), c.idle);
        EXPECT_EQ(bed.driver().AutoFocus(1.0f), c.idle);
        if (!c.idle) {
            EXPECT_TRUE(bed.afterDetections().isEmpty());
        }
    }
    // A status answer that is another register's is not a status word.
    FoundRuida bed;
    // The read asks for register 0x0400, but the answer carries address 0x0401. It is well formed,
    // so the driver has to compare the address to reject it.
    bed.controller().setCommandHook(kStatusRead, [](const QByteArray &) {
        return std::optional<QList<QByteArray>>(QList<QByteArray>{hex("da01 0401 0000000000")});
    });
    int32_t status = -1;
    EXPECT_FALSE(bed.driver().readStatusWord(status));
    // A status that cannot be read counts as not idle, so operations that need an idle machine are
    // refused rather than started blind.
    EXPECT_FALSE(bed.driver().checkIdle());
}

TEST(RuidaControllerQueries, StatisticsTextHasItsEightLines)
{
    FoundRuida bed;
    ASSERT_TRUE(bed.found);
    bed.controller().setRegister(0x0401, 3725);   // 1:02:05
    bed.controller().setRegister(0x0402, 59);     // 0:00:59
    bed.controller().setRegister(0x0423, 1234);
    bed.controller().setRegister(0x0433, 567);
    bed.controller().setRegister(0x0403, 42);
    bed.controller().setRegister(0x0411, 36000);  // 10:00:00
    // This register counts milliseconds, unlike the other times, which are in seconds: 3723004 is
    // 1 h (3600000) + 2 min (120000) + 3.004 s, shown as 1:02:03.004.
    bed.controller().setRegister(0x0408, 3723004);
    // The answer repeats the address 05 7f and then carries the text. The length 14 takes in the
    // 13 characters and the closing NUL, which must not show up in the finished text.
    bed.controller().setCommandHook(hex("da00057f"), [](const QByteArray &) {
        return std::optional<QList<QByteArray>>(
            QList<QByteArray>{hex("da01057f") + QByteArray("RDC6442G V1.2", 14)});
    });
    // Text already in the string shows that the statistics are appended to it, not written over
    // it.
    QString info = QStringLiteral("before\n");
    ASSERT_TRUE(bed.driver().GetControllerInfo(info));
    EXPECT_EQ(info, QStringLiteral("before\n"
                                   "Total 'on' time (HH:MM:SS): 1:02:05\n"
                                   "Total job processing time (HH:MM:SS): 0:00:59\n"
                                   "Previous job processing time (HH:MM:SS.msec): 1:02:03.004\n"
                                   "Total job 'laser on' time (HH:MM:SS): 10:00:00\n"
                                   "Total job count: 42\n"
                                   "X Total travel (M): 1234\n"
                                   "Y Total travel (M): 567\n"
                                   "Mainboard firmware version: RDC6442G V1.2"));
    // A text register that does not answer leaves the text as it was.
    bed.controller().setCommandHook(hex("da00057f"), [](const QByteArray &) {
        // An empty list means the command arrives but gets no answer; returning std::optional with
        // a list in it replaces the emulator's own reply.
        return std::optional<QList<QByteArray>>(QList<QByteArray>{});
    });
    QString unchanged = QStringLiteral("x");
    EXPECT_FALSE(bed.driver().GetControllerInfo(unchanged));
    EXPECT_EQ(unchanged, QStringLiteral("x"));
}

TEST(RuidaControllerQueries, PositionsOriginAndTheKt332nZ)
{
    for (const uint32_t hardware : {0x65000000u, 0x77100000u}) {
        SCOPED_TRACE(hardware);
        FoundRuida bed(hardware);
        ASSERT_TRUE(bed.found);
        // Positions are stored as signed micrometres and come back in millimetres: 10000 gives
        // 10.0 and -20500 gives -20.5.
        bed.controller().setRegister(0x0421, 10000);
        bed.controller().setRegister(0x0431, -20500);
        bed.controller().setRegister(0x0441, 5000);
        bed.controller().setRegister(0x0451, 7000);
        OptionalFloat x, y, z, u;
        ASSERT_TRUE(bed.driver().GetPosition(x, y, z, u));
        EXPECT_FLOAT_EQ(x.value, 10.0f);
        EXPECT_FLOAT_EQ(y.value, -20.5f);
        // On hardware word 0x7710 the Z position comes from register 0x0451, so the 7000 stored
        // there is read as Z = 7.0 and U stays 0. The other model takes Z from 0x0441 and U from
        // 0x0451.
        const bool kt332n = hardware == 0x77100000u;
        EXPECT_FLOAT_EQ(z.value, kt332n ? 7.0f : 5.0f);
        EXPECT_FLOAT_EQ(u.value, kt332n ? 0.0f : 7.0f);
        // The driver also publishes what it read to the application-wide tool model. That state
        // outlives each bed, so values from the loop are still there for the check further down.
        const AxisPosition published =
            appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
        EXPECT_FLOAT_EQ(published.z.value, z.value);
    }
    // A failed read publishes nothing.
    FoundRuida bed;
    // 99 mm differs from the 10 mm published in the loop. X does answer, so publishing it before Y
    // had been read would show up as a changed value.
    bed.controller().setRegister(0x0421, 99000);
    bed.controller().setCommandHook(read(0x0431), [](const QByteArray &) {
        return std::optional<QList<QByteArray>>(QList<QByteArray>{});
    });
    const AxisPosition before = appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
    OptionalFloat x, y;
    EXPECT_FALSE(bed.driver().GetPositionXY(x, y));
    EXPECT_FLOAT_EQ(appGlobals.toolModel.state()->positionOf(PositionSpace::Machine).x.value,
                    before.x.value);

    // The origin's Y read fails: false, X already stored.
    bed.controller().setRegister(0x0424, 12500);
    bed.controller().setCommandHook(read(0x0434), [](const QByteArray &) {
        return std::optional<QList<QByteArray>>(QList<QByteArray>{});
    });
    // The -1 marks an element the driver has not written. X becomes 12500 / 1000 = 12.5 before the
    // Y read fails, so a caller must not use the array when the result is false.
    float origin[2] = {-1.0f, -1.0f};
    EXPECT_FALSE(bed.driver().GetUserOrigin(origin));
    EXPECT_FLOAT_EQ(origin[0], 12.5f);
    EXPECT_FLOAT_EQ(origin[1], -1.0f);
}

TEST(RuidaControllerQueries, RotarySettingsByModel)
{
    // RDLC320: no rotary, and nobody is asked.
    {
        FoundRuida bed(0x32000000);
        ASSERT_TRUE(bed.found);
        ASSERT_EQ(bed.driver().modelIndex(), 1);
        // Starts as the opposite of the expected value, which proves that the driver writes the
        // flag even though it asks the controller nothing.
        bool enabled = true;
        int32_t axis = 0;
        float steps = -1, diameter = -1;
        EXPECT_TRUE(bed.driver().GetRotaryConfig(enabled, axis, steps, diameter));
        EXPECT_FALSE(enabled);
        EXPECT_EQ(axis, 1);
        EXPECT_TRUE(bed.controller().commands().isEmpty());
    }
    for (const uint32_t hardware : {0x65170000u, 0x65280000u, 0x65000000u}) {
        SCOPED_TRACE(hardware);
        FoundRuida bed(hardware);
        ASSERT_TRUE(bed.found);
        // Models 6 and 7 have their rotary on axis 3, the remaining one on axis 1. Reading reports
        // that axis, and writing accepts no other.
        const bool onAxis3 = bed.driver().modelIndex() == 6 || bed.driver().modelIndex() == 7;
        // Bit 0 is the enable flag. The 0x10 stands for a neighbouring setting that a write must
        // preserve, so disabling has to turn 0x11 into 0x10 and not into 0.
        bed.controller().setRegister(0x0226, 0x10 | 1);
        // Steps and diameter are stored times 1000: 3200000 reads as 3200 and 80500 as 80.5. On
        // writing, 1000.25 becomes 1000250, so the fraction survives.
        bed.controller().setRegister(0x021F, 3200000);
        bed.controller().setRegister(0x0221, 80500);
        // Non-zero starting values, so that the zero expected after SetRotaryConfig proves
        // something was written.
        bed.controller().setRegister(0x0207, 77);
        bed.controller().setRegister(0x020B, 88);
        bool enabled = false;
        int32_t axis = 0;
        float steps = 0, diameter = 0;
        ASSERT_TRUE(bed.driver().GetRotaryConfig(enabled, axis, steps, diameter));
        EXPECT_TRUE(enabled);
        EXPECT_EQ(axis, onAxis3 ? 3 : 1);
        EXPECT_FLOAT_EQ(steps, 3200.0f);
        EXPECT_FLOAT_EQ(diameter, 80.5f);

        // The wrong axis is refused before any traffic.
        bed.controller().clearRecord();
        EXPECT_FALSE(bed.driver().SetRotaryConfig(false, onAxis3 ? 1 : 3, 1000.0f, 50.0f));
        EXPECT_TRUE(bed.controller().commands().isEmpty());

        ASSERT_TRUE(bed.driver().SetRotaryConfig(false, onAxis3 ? 3 : 1, 1000.25f, 50.0f));
        EXPECT_EQ(bed.controller().registerValue(0x0226), 0x10);
        EXPECT_EQ(bed.controller().registerValue(0x021F), 1000250);
        EXPECT_EQ(bed.controller().registerValue(0x0221), 50000);
        EXPECT_EQ(bed.controller().registerValue(0x0207), 0);
        EXPECT_EQ(bed.controller().registerValue(0x020B), 0);
        const QList<QByteArray> asked = bed.controller().commands();
        // The two registers end at zero on each of these models, but only the axis 3 models read
        // both of them in the course of the write.
        EXPECT_EQ(asked.contains(read(0x0207)) && asked.contains(read(0x020B)), onAxis3);
    }
}

TEST(RuidaControllerQueries, HomeFocusAndJogKeysAreByteExact)
{
    DeviceDefinition mirrored;
    mirrored.MirrorX = true;
    struct Case
    {
        const char *what;
        uint32_t hardware;
        bool mirrorX;
        // Returns true when the driver behaved as the row expects. Rows that expect a refusal
        // negate the result, so the loop can check them all with one EXPECT_TRUE.
        std::function<bool(Protocol_Ruida &)> run;
        QList<QByteArray> sent; // after the detections
    };
    // A speed goes out in micrometres per second, 50 mm/s as 50000, behind the bytes c9 02.
    const QByteArray speed50 = hex("c902") + [] {
        QByteArray v;
        appendAbs(50000, v);
        return v;
    }();
    // On the KT332N, Z jogs with keys 26 and 37 instead of Z's usual 24; the stop key 36 of 'A'
    // belongs to the same group, much as its Z position is read from 0x0451. In the relative jog,
    // the 10 becomes 1638 (10 x 163.83, rounded) in both c601 and c621, and -2.5 mm becomes -2500.
    // Homing sends zero in those two places.
    const Case cases[] = {
        {"home", 0x65000000, false, [](Protocol_Ruida &r) { return r.Home(50.0f); },
         {speed50, hex("c601 0000"), hex("c621 0000"), hex("d910 0000000000 0000000000 00")}},
        {"home at speed 0", 0x65000000, false, [](Protocol_Ruida &r) { return !r.Home(0.0f); },
         {}},
        {"focus", 0x65000000, false, [](Protocol_Ruida &r) { return r.AutoFocus(2.0f); },
         {hex("d82e")}},
        {"focus 0", 0x65000000, false, [](Protocol_Ruida &r) { return !r.AutoFocus(0.0f); }, {}},
        {"mirrored X start", 0x65000000, true,
         [](Protocol_Ruida &r) { return r.StartContinuousJog('X', 1, 50.0f); },
         {speed50, hex("d9d820")}},
        {"mirrored X stop", 0x65000000, true,
         [](Protocol_Ruida &r) { return r.StopContinuousJog('X', 1); }, {hex("d9d831")}},
        {"Y start down", 0x65000000, false,
         [](Protocol_Ruida &r) { return r.StartContinuousJog('Y', -1, 50.0f); },
         {speed50, hex("d9d823")}},
        {"Z start", 0x65000000, false,
         [](Protocol_Ruida &r) { return r.StartContinuousJog('Z', 1, 50.0f); },
         {speed50, hex("d9d824")}},
        {"KT332N Z start", 0x77100000, false,
         [](Protocol_Ruida &r) { return r.StartContinuousJog('Z', 1, 50.0f); },
         {speed50, hex("d9d826")}},
        {"KT332N Z stop", 0x77100000, false,
         [](Protocol_Ruida &r) { return r.StopContinuousJog('Z', -1); }, {hex("d9d837")}},
        {"A stop", 0x65000000, false, [](Protocol_Ruida &r) { return r.StopContinuousJog('A', 1); },
         {hex("d9d836")}},
        {"unknown letter", 0x65000000, false,
         [](Protocol_Ruida &r) { return !r.StopContinuousJog('Q', 1); }, {}},
        {"A jog relative", 0x65000000, false,
         [](Protocol_Ruida &r) { return r.JogA(-2.5f, 50.0f, 10.0f, 0); },
         {speed50, hex("c601") + [] { QByteArray v; appendShort(1638, v); return v; }(),
          hex("c621") + [] { QByteArray v; appendShort(1638, v); return v; }(),
          hex("d90302") + [] { QByteArray v; appendAbs(-2500, v); return v; }()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FoundRuida bed(c.hardware);
        ASSERT_TRUE(bed.found);
        if (c.mirrorX)
            bed.driver().setDevice(&mirrored);
        bed.controller().clearRecord();
        EXPECT_TRUE(c.run(bed.driver()));
        // The whole list is compared, so order and number count as well as bytes: the speed record
        // must come before the key that uses it, and refused calls must leave nothing.
        EXPECT_EQ(bed.afterDetections(), c.sent);
        // The driver was given a plain pointer to a local of this test, so it is detached before
        // the bed is torn down.
        bed.driver().setDevice(nullptr);
    }
}

// Homing asked for without a speed runs at the controller's own homing speed (its register
// 0x000C, micrometres per second); a controller set to 0, or one that does not answer the
// read, is not homed.
TEST(RuidaControllerQueries, HomeWithoutASpeedTakesTheControllersHomingSpeed)
{
    auto speedRecord = [](int um) {
        QByteArray v = hex("c902");
        appendAbs(um, v);
        return v;
    };
    const QByteArray homeKey = hex("d910 0000000000 0000000000 00");
    struct Case
    {
        const char *what;
        int32_t stored; // -1: the read goes unanswered
        bool homed;
        QList<QByteArray> sent;
    };
    // The 12.5 mm/s row would catch a speed cut to whole millimetres: 12500 must come out as
    // 12500, not 12000. The refused rows still list the read of 0x000C, because that is how the
    // driver learns there is no usable speed.
    const Case cases[] = {
        {"40 mm/s", 40000, true,
         {read(0x000C), speedRecord(40000), hex("c601 0000"), hex("c621 0000"), homeKey}},
        {"12.5 mm/s", 12500, true,
         {read(0x000C), speedRecord(12500), hex("c601 0000"), hex("c621 0000"), homeKey}},
        {"set to 0", 0, false, {read(0x000C)}},
        {"negative", -5000, false, {read(0x000C)}},
        {"no answer", -1, false, {read(0x000C)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FoundRuida bed;
        ASSERT_TRUE(bed.found);
        // True for every value except -1, which is reserved for the unanswered read. The -5000 row
        // must really reach the register.
        if (c.stored >= 0 || c.stored < -1)
            bed.controller().setRegister(0x000C, c.stored);
        else
            bed.controller().setCommandHook(read(0x000C), [](const QByteArray &) {
                return std::optional<QList<QByteArray>>(QList<QByteArray>{});
            });
        bed.controller().clearRecord();
        EXPECT_EQ(bed.driver().Home(), c.homed);
        EXPECT_EQ(bed.afterDetections(), c.sent);
    }
}

// A held jog button let go must stop the axis whatever the status read says.
TEST(RuidaControllerQueries, ReleasingAJogAlwaysSendsTheStopKey)
{
    for (const bool lostStatus : {false, true}) {
        SCOPED_TRACE(lostStatus);
        FoundRuida bed;
        ASSERT_TRUE(bed.found);
        // The jog is started while the emulator still reports its normal status; the running bit
        // or the lost answer comes afterwards, as it would with a button held down.
        ASSERT_TRUE(bed.driver().StartContinuousJog('X', -1, 30.0f));
        // Jogging, the controller reports itself running, or its status answer is lost.
        bed.controller().setStatusWord(Protocol_Ruida::kStatusRunning);
        if (lostStatus) {
            bed.controller().setCommandHook(kStatusRead, [](const QByteArray &) {
                return std::optional<QList<QByteArray>>(QList<QByteArray>{});
            });
        }
        // Removes the speed record and start key sent above, so the list compared below can hold
        // only what the release sent.
        bed.controller().clearRecord();
        EXPECT_TRUE(bed.driver().StopContinuousJog('X', -1));
        // Exactly one stop key is expected. Since afterDetections() leaves out status reads, the
        // driver may ask for the status, but the answer must not hold the key back.
        EXPECT_EQ(bed.afterDetections(), QList<QByteArray>{hex("d9d830")});
    }
}

} // namespace
