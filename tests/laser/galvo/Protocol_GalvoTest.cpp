/*
 * Tests what the shared galvo driver does by itself, through a subclass whose device-specific
 * methods are stubs, so no board or connection is needed. One group checks job building, where
 * GenerateCuts passes its arguments on to BuildGalvoJob and the stub records them. Another stores
 * rotary and axis records in a DeviceDefinition's JSON settings and reads them back, which works
 * only after SetDevice. The rest compare fixed answers about the driver's abilities with tables of
 * expected values.
 */
#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "laser/galvo/ExternalAxisConfig.h"
#include "laser/galvo/Protocol_Galvo.h"
#include "planning/MotionSimSettings.h"

#include <QJsonValue>
#include <QVariant>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// A galvo driver with only the device-specific slots filled; BuildGalvoJob records what the
// shared GenerateCuts hands it.
class BareGalvo : public Protocol_Galvo
{
public:
    using Protocol_Galvo::Protocol_Galvo;

    // What BuildGalvoJob returns, so that a test can see whether GenerateCuts passes success and
    // failure on.
    bool buildResult = true;
    int builds = 0;
    // These hold the addresses from the latest call and own nothing. They are meant for
    // comparison, as the job and bounds belong to the calling test.
    CutBuilder *seenBuilder = nullptr;
    JobSetup *seenSetup = nullptr;
    QByteArray *seenJob = nullptr;
    QRectF *seenBounds = nullptr;
    QPointF seenCentre;

    void SetConnection(Connection *connection) override { Protocol::SetConnection(connection); }
    bool Initialize() override { return true; }
    QString GetName() override { return QStringLiteral("BareGalvo"); }
    bool GetPosition(OptionalFloat &, OptionalFloat &, OptionalFloat &, OptionalFloat &) override
    {
        return false;
    }
    bool JogXY(float, float, float, float, int) override { return false; }
    bool JogZ(float, float, float, int) override { return false; }
    QString GetJobFileType() override { return {}; }
    QString GetJobFileFilter() override { return {}; }
    bool Home() override { return false; }
    // Stores addresses without following them, which is what lets a test pass made-up pointers for
    // the builder and the setup.
    bool BuildGalvoJob(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job, QRectF &bounds,
                       QPointF centre) override
    {
        ++builds;
        seenBuilder = cutBuilder;
        seenSetup = jobSetup;
        seenJob = &job;
        seenBounds = &bounds;
        seenCentre = centre;
        return buildResult;
    }
    void ResetGalvoState() override {}
    void FinishSequence() override {}
    bool HasFocusLightOutput() override { return false; }
    void SetFocusLight(bool) override {}
    bool HasDualSource() override { return false; }
};

// A record whose every field differs from its default.
GalvoRotaryConfig changedRotary()
{
    // A field left at its default would pass the round trip even if it were never stored, so a new
    // field needs a different value here and a line in expectSameRotary().
    GalvoRotaryConfig c;
    c.axis = 1;
    c.stepsPerUnit = 3200.0f;
    c.minSpeed = 250;
    c.maxSpeed = 6000;
    c.accelTimeMs = 40;
    c.returnSpeed = 1500;
    c.homeSpeed = 77;
    c.homeTimeout = 99;
    c.isRotary = false;
    c.reverseDirection = true;
    c.doReturn = false;
    c.doHome = true;
    c.diameter = 62.5f;
    c.objDiameter = 31.0f;
    c.isChuck = false;
    c.splitByShape = true;
    c.runWholeSlice = true;
    c.splitSize = 7.5f;
    c.splitOverlap = 0.25f;
    c.maxShapeSize = 12.0f;
    c.outputCenter = 40.0f;
    return c;
}

// The axis field is 3 on purpose, while the tests store the record under index 1: the key prefix
// must follow the index argument and not this field.
ExternalAxisConfig changedAxis()
{
    ExternalAxisConfig c;
    c.axis = 3;
    c.stepsPerUnit = 800.0f;
    c.minSpeed = 100;
    c.maxSpeed = 9000;
    c.accelTimeMs = 250;
    c.returnSpeed = 4500;
    c.homeSpeed = 600;
    c.homeTimeout = 30;
    c.isRotary = false;
    c.reverseDirection = true;
    c.doReturn = false;
    c.doHome = true;
    return c;
}

// Compares field by field so that a failure names the field. Floats get a tolerance of a few units
// in the last place, while integers and flags must match exactly.
void expectSameAxis(const ExternalAxisConfig &a, const ExternalAxisConfig &b)
{
    EXPECT_EQ(a.axis, b.axis);
    EXPECT_FLOAT_EQ(a.stepsPerUnit, b.stepsPerUnit);
    EXPECT_EQ(a.minSpeed, b.minSpeed);
    EXPECT_EQ(a.maxSpeed, b.maxSpeed);
    EXPECT_EQ(a.accelTimeMs, b.accelTimeMs);
    EXPECT_EQ(a.returnSpeed, b.returnSpeed);
    EXPECT_EQ(a.homeSpeed, b.homeSpeed);
    EXPECT_EQ(a.homeTimeout, b.homeTimeout);
    EXPECT_EQ(a.isRotary, b.isRotary);
    EXPECT_EQ(a.reverseDirection, b.reverseDirection);
    EXPECT_EQ(a.doReturn, b.doReturn);
    EXPECT_EQ(a.doHome, b.doHome);
}

// Covers all 21 fields that changedRotary() sets. One missing here would let a lost setting go
// unnoticed.
void expectSameRotary(const GalvoRotaryConfig &a, const GalvoRotaryConfig &b)
{
    EXPECT_EQ(a.axis, b.axis);
    EXPECT_FLOAT_EQ(a.stepsPerUnit, b.stepsPerUnit);
    EXPECT_EQ(a.minSpeed, b.minSpeed);
    EXPECT_EQ(a.maxSpeed, b.maxSpeed);
    EXPECT_EQ(a.accelTimeMs, b.accelTimeMs);
    EXPECT_EQ(a.returnSpeed, b.returnSpeed);
    EXPECT_EQ(a.homeSpeed, b.homeSpeed);
    EXPECT_EQ(a.homeTimeout, b.homeTimeout);
    EXPECT_EQ(a.isRotary, b.isRotary);
    EXPECT_EQ(a.reverseDirection, b.reverseDirection);
    EXPECT_EQ(a.doReturn, b.doReturn);
    EXPECT_EQ(a.doHome, b.doHome);
    EXPECT_FLOAT_EQ(a.diameter, b.diameter);
    EXPECT_FLOAT_EQ(a.objDiameter, b.objDiameter);
    EXPECT_EQ(a.isChuck, b.isChuck);
    EXPECT_EQ(a.splitByShape, b.splitByShape);
    EXPECT_EQ(a.runWholeSlice, b.runWholeSlice);
    EXPECT_FLOAT_EQ(a.splitSize, b.splitSize);
    EXPECT_FLOAT_EQ(a.splitOverlap, b.splitOverlap);
    EXPECT_FLOAT_EQ(a.maxShapeSize, b.maxShapeSize);
    EXPECT_FLOAT_EQ(a.outputCenter, b.outputCenter);
}

} // namespace

TEST(Protocol_Galvo, GenerateCutsBuildsAroundTheFieldCentre)
{
    struct Case
    {
        float fieldSize;
        bool built;
        QPointF centre;
    };
    // The centre is half the field size on both axes: 110 gives 55, and 175 gives 87.5, so the
    // half must not be rounded. The middle case has the build fail, yet the same centre must have
    // been passed.
    const Case cases[] = {
        {110.0f, true, QPointF(55, 55)},
        {100.0f, false, QPointF(50, 50)},
        {175.0f, true, QPointF(87.5, 87.5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fieldSize);
        // A new driver for each case, so the build count starts at 0 and exactly one call is
        // expected.
        BareGalvo p;
        p.fieldSize = c.fieldSize;
        p.buildResult = c.built;
        // Made-up addresses that are just compared. They must not be dereferenced, so this holds
        // as long as GenerateCuts hands both on untouched.
        auto *builder = reinterpret_cast<CutBuilder *>(0x10);
        auto *setup = reinterpret_cast<JobSetup *>(0x20);
        QByteArray job;
        QRectF bounds;
        EXPECT_EQ(p.GenerateCuts(builder, setup, job, bounds), c.built);
        EXPECT_EQ(p.builds, 1);
        EXPECT_EQ(p.seenBuilder, builder);
        EXPECT_EQ(p.seenSetup, setup);
        // The same objects must arrive, not copies, or what a driver writes into them would be
        // lost to the caller.
        EXPECT_EQ(p.seenJob, &job);
        EXPECT_EQ(p.seenBounds, &bounds);
        EXPECT_EQ(p.seenCentre, c.centre);
    }
}

TEST(Protocol_Galvo, SimulationTakesGalvoDefaultsAndTheJumpSpeed)
{
    BareGalvo p;
    p.Default_JumpSpeed = 7000.0f;
    MotionSimSettings s;
    s.cornerTolerance = 0.5f; // not a galvo default: stays as it was
    // A value planted to be overwritten, so the later comparison shows that the defaults really
    // were applied.
    s.maxSpeedX = 1.0f;
    ASSERT_TRUE(p.ReadSimParams(s));

    // The expected values come from setGalvoDefaults() itself and not from literals, so retuning
    // the defaults does not break this test. Both records start with the same corner tolerance.
    MotionSimSettings expected;
    expected.cornerTolerance = 0.5f;
    expected.setGalvoDefaults();
    // The rapid speed is taken from the driver's jump speed, here 7000, and is therefore not
    // compared with the defaults.
    EXPECT_FLOAT_EQ(s.rapidSpeed, 7000.0f);
    EXPECT_FLOAT_EQ(s.maxSpeedX, expected.maxSpeedX);
    EXPECT_FLOAT_EQ(s.maxAccelY, expected.maxAccelY);
    EXPECT_EQ(s.fastWhiteScan, expected.fastWhiteScan);
    EXPECT_FLOAT_EQ(s.cornerTolerance, 0.5f);
    EXPECT_TRUE(p.SupportsReadSimParams());
}

TEST(Protocol_Galvo, LaserTypeAndRotaryAxisAnswers)
{
    struct LaserCase
    {
        int32_t type;
        bool fractional;
        bool maxPowerEdit;
    };
    // Of the four types tried, 2 is the odd one out: its pulse width takes fractions and its
    // maximum power cannot be edited. Type 5 shows that a higher number does not count as 2.
    const LaserCase lasers[] = {{0, false, true}, {1, false, true}, {2, true, false}, {5, false, true}};
    for (const LaserCase &c : lasers) {
        SCOPED_TRACE(c.type);
        BareGalvo p;
        p.Laser_Type = c.type;
        EXPECT_EQ(p.PulseWidthIsFractional(), c.fractional);
        EXPECT_EQ(p.SupportsMaxPowerEdit(), c.maxPowerEdit);
    }

    struct AxisCase
    {
        int axis;
        bool supported;
    };
    // Axes 0 and 1 are accepted. The values on both sides of that range are tried, and INT_MIN as
    // an extreme, so a test for an upper limit alone would fail here.
    const AxisCase axes[] = {{0, true}, {1, true}, {2, false}, {3, false}, {-1, false}, {INT_MIN, false}};
    BareGalvo p;
    for (const AxisCase &c : axes)
        EXPECT_EQ(p.SupportsRotaryAxis(c.axis), c.supported) << c.axis;
}

TEST(Protocol_Galvo, RotaryConfigDefaultsRoundTripAndWrongTypes)
{
    BareGalvo p;
    // Starts with no value at its default, so a call that fails but still writes to the record
    // would be seen.
    GalvoRotaryConfig kept = changedRotary();
    EXPECT_FALSE(p.GetGalvoRotaryConfig(kept)); // no device: untouched
    expectSameRotary(kept, changedRotary());
    EXPECT_FALSE(p.SetGalvoRotaryConfig(kept));

    DeviceDefinition device;
    p.SetDevice(&device);
    GalvoRotaryConfig read = changedRotary();
    ASSERT_TRUE(p.GetGalvoRotaryConfig(read)); // no keys: the defaults, whatever was there
    expectSameRotary(read, GalvoRotaryConfig());

    ASSERT_TRUE(p.SetGalvoRotaryConfig(changedRotary()));
    // The record has 21 fields and four of them have no rotary key, which leaves 17. A new stored
    // field changes this count.
    EXPECT_EQ(device.Settings.size(), 17);
    GalvoRotaryConfig back;
    ASSERT_TRUE(p.GetGalvoRotaryConfig(back));
    GalvoRotaryConfig expected = changedRotary();
    // The homing fields and the rotary flag have no rotary key and come back as defaults.
    const GalvoRotaryConfig defaults;
    // Replaces in the expected record the four fields that are not stored, since the reader fills
    // them from the defaults.
    expected.homeSpeed = defaults.homeSpeed;
    expected.homeTimeout = defaults.homeTimeout;
    expected.isRotary = defaults.isRotary;
    expected.doHome = defaults.doHome;
    expectSameRotary(back, expected);

    // A key of another JSON type keeps the default.
    device.Settings.insert(QStringLiteral("rotaryAxis"), QStringLiteral("1"));
    device.Settings.insert(QStringLiteral("rotaryDiameter"), true);
    // The number 0 is not accepted as false. Had it been converted, the flag would read false, the
    // value changedRotary() picks for being different from the default.
    device.Settings.insert(QStringLiteral("rotaryIsChuck"), 0);
    ASSERT_TRUE(p.GetGalvoRotaryConfig(back));
    // The record still held the stored values from the read before, axis 1 among them, so a
    // default here shows that the field was reset and not merely skipped.
    EXPECT_EQ(back.axis, defaults.axis);
    EXPECT_FLOAT_EQ(back.diameter, defaults.diameter);
    EXPECT_EQ(back.isChuck, defaults.isChuck);
    // The wrong types affect their own keys alone; the split size stored earlier is still read.
    EXPECT_FLOAT_EQ(back.splitSize, 7.5f);
}

TEST(Protocol_Galvo, TheRotarySwitchIsKeptInTheDeviceWithoutABoard)
{
    // A driver with no board and no connection at all.
    BareGalvo p;
    // Starts as true, the opposite of the answer for a missing key, so the test can tell "left
    // alone" from "set to off".
    bool enabled = true;
    EXPECT_FALSE(p.GetRotaryEnabled(enabled)); // no device: untouched
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(p.SetRotaryEnabled(true));

    DeviceDefinition device;
    p.SetDevice(&device);
    ASSERT_TRUE(p.GetRotaryEnabled(enabled)); // no key: off
    EXPECT_FALSE(enabled);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        ASSERT_TRUE(p.SetRotaryEnabled(on));
        // Comparing with a QJsonValue checks the type as well: the switch must be stored as a JSON
        // boolean, not as 0 or 1.
        EXPECT_EQ(device.Settings.value(QStringLiteral("rotaryMode")), QJsonValue(on));
        // Starts at the opposite value, so the check passes only if the call writes the result.
        bool back = !on;
        ASSERT_TRUE(p.GetRotaryEnabled(back));
        EXPECT_EQ(back, on);
    }
}

TEST(Protocol_Galvo, ExternalAxisConfigKeysPerAxis)
{
    BareGalvo p;
    ExternalAxisConfig record = changedAxis();
    EXPECT_FALSE(p.GetExternalAxisConfig(record, 0)); // no device
    EXPECT_FALSE(p.SetExternalAxisConfig(record, 0));

    DeviceDefinition device;
    p.SetDevice(&device);
    // Only indexes 0 and 1 exist, so 2 is the first one too high. Reading and writing must both
    // refuse it.
    for (int bad : {-1, 2, INT_MAX}) {
        EXPECT_FALSE(p.GetExternalAxisConfig(record, bad)) << bad;
        EXPECT_FALSE(p.SetExternalAxisConfig(record, bad)) << bad;
    }
    // The refused writes must not have left keys behind.
    EXPECT_TRUE(device.Settings.isEmpty());

    // No keys: true, and the caller's record is left as it was (no defaults filled).
    ASSERT_TRUE(p.GetExternalAxisConfig(record, 0));
    expectSameAxis(record, changedAxis());

    // Stores a record whose own axis field is 3 under index 1, which yields keys that begin with
    // external1_.
    ASSERT_TRUE(p.SetExternalAxisConfig(changedAxis(), 1));
    const char *names[] = {"Axis",        "Steps",     "MinSpeed",    "MaxSpeed",
                           "AccelTime",   "ReturnSpeed", "HomeSpeed", "HomeTimeout",
                           "IsRotary",    "Reverse",   "ReturnToStart", "DoHome"};
    // Twelve entries, and the loop finds twelve different names among them, so there is no room
    // for an unexpected key.
    EXPECT_EQ(device.Settings.size(), 12);
    for (const char *name : names)
        EXPECT_TRUE(device.Settings.contains(QStringLiteral("external1_") + QLatin1String(name))) << name;

    ExternalAxisConfig axis1;
    ASSERT_TRUE(p.GetExternalAxisConfig(axis1, 1));
    expectSameAxis(axis1, changedAxis());
    ExternalAxisConfig axis0;
    ASSERT_TRUE(p.GetExternalAxisConfig(axis0, 0)); // axis 1's keys are not axis 0's
    // Any changed value showing up here would mean that the two indexes share a key.
    expectSameAxis(axis0, ExternalAxisConfig());

    // One present key of axis 0 overwrites only its field; one of another type is ignored.
    device.Settings.insert(QStringLiteral("external0_MaxSpeed"), 1234);
    device.Settings.insert(QStringLiteral("external0_Reverse"), QStringLiteral("yes"));
    // Starts from changed values, with reverseDirection true. The text "yes" must leave it true,
    // whereas the rotary reader would fall back to the default.
    ExternalAxisConfig partial = changedAxis();
    ASSERT_TRUE(p.GetExternalAxisConfig(partial, 0));
    ExternalAxisConfig expected = changedAxis();
    expected.maxSpeed = 1234;
    expectSameAxis(partial, expected);
}

TEST(Protocol_Galvo, ConstantAnswersOfAGalvoHead)
{
    struct Case
    {
        // Used just in the failure message, to point at the entry; it takes no part in the check.
        int slot;
        const char *operation;
        // Wrapping each answer in a QVariant lets booleans, numbers, strings and lists share one
        // table and one comparison.
        std::function<QVariant(Protocol_Galvo &)> ask;
        QVariant expected;
    };
    // Two entries call a setter first to show that it has no effect on the answer: the baud rate
    // stays 0 after 115200 is set, and the total time stays -1 after an estimate of 30.
    const Case cases[] = {
        {19, "AllowsComms", [](Protocol_Galvo &p) { return QVariant(p.AllowsComms()); }, true},
        {21, "GetControllerModels", [](Protocol_Galvo &p) { return QVariant(p.GetControllerModels()); }, QStringList()},
        {22, "GetExtraText", [](Protocol_Galvo &p) { return QVariant(p.GetExtraText()); }, QString()},
        {29, "GetLaserCount", [](Protocol_Galvo &p) { return QVariant(p.GetLaserCount()); }, 1},
        {30, "GetEnabledLasers", [](Protocol_Galvo &p) { return QVariant(p.GetEnabledLasers()); }, 1},
        {41, "GetBaudRate", [](Protocol_Galvo &p) { p.SetBaudRate(115200); return QVariant(p.GetBaudRate()); }, 0},
        {43, "SupportsAutoPort", [](Protocol_Galvo &p) { return QVariant(p.SupportsAutoPort()); }, true},
        {45, "SupportsStartFromModes", [](Protocol_Galvo &p) { return QVariant(p.SupportsStartFromModes()); }, true},
        {47, "SupportsUserOrigin", [](Protocol_Galvo &p) { return QVariant(p.SupportsUserOrigin()); }, true},
        {50, "SupportsGoToOrigin", [](Protocol_Galvo &p) { return QVariant(p.SupportsGoToOrigin()); }, true},
        {59, "SupportsNegativeZ", [](Protocol_Galvo &p) { return QVariant(p.SupportsNegativeZ()); }, true},
        {69, "IsGalvo", [](Protocol_Galvo &p) { return QVariant(p.IsGalvo()); }, true},
        {81, "SupportsOutlineFrame", [](Protocol_Galvo &p) { return QVariant(p.SupportsOutlineFrame()); }, true},
        {83, "SupportsFrequency", [](Protocol_Galvo &p) { return QVariant(p.SupportsFrequency()); }, true},
        {89, "LacksFastPausing", [](Protocol_Galvo &p) { return QVariant(p.LacksFastPausing()); }, true},
        {95, "SupportsFloodFill", [](Protocol_Galvo &p) { return QVariant(p.SupportsFloodFill()); }, true},
        {96, "SupportsGalvoTimings", [](Protocol_Galvo &p) { return QVariant(p.SupportsGalvoTimings()); }, true},
        {106, "FireOnCommand", [](Protocol_Galvo &p) { return QVariant(p.FireOnCommand(50.0f)); }, QByteArray()},
        {115, "VacuumOnCommand", [](Protocol_Galvo &p) { return QVariant(p.VacuumOnCommand()); }, QByteArray()},
        {117, "RotaryAxisMode", [](Protocol_Galvo &p) { return QVariant(p.RotaryAxisMode(0)); }, 2},
        {122, "SupportsRotary", [](Protocol_Galvo &p) { return QVariant(p.SupportsRotary()); }, true},
        {135, "SupportsCylinderCorrection", [](Protocol_Galvo &p) { return QVariant(p.SupportsCylinderCorrection()); }, true},
        {147, "GetTotalTime", [](Protocol_Galvo &p) { p.SetEstimatedTime(30); return QVariant(p.GetTotalTime()); }, -1.0f},
        {154, "HidesOutlineFrame", [](Protocol_Galvo &p) { return QVariant(p.HidesOutlineFrame()); }, true},
        {168, "SupportsJogXY", [](Protocol_Galvo &p) { return QVariant(p.SupportsJogXY()); }, true},
        {169, "Capability169", [](Protocol_Galvo &p) { return QVariant(p.Capability169()); }, true},
        {170, "SupportsJogZ", [](Protocol_Galvo &p) { return QVariant(p.SupportsJogZ()); }, true},
        {171, "SupportsJogA", [](Protocol_Galvo &p) { return QVariant(p.SupportsJogA()); }, true},
        {173, "JogPositionMode", [](Protocol_Galvo &p) { return QVariant(p.JogPositionMode()); }, 0},
        {193, "SendJob", [](Protocol_Galvo &p) { return QVariant(p.SendJob("job", QStringLiteral("a"), 0)); }, 0},
        {203, "UploadFile", [](Protocol_Galvo &p) { return QVariant(p.UploadFile("job", QStringLiteral("a"), 0)); }, 2},
        {218, "Capability218", [](Protocol_Galvo &p) { return QVariant(p.Capability218()); }, true},
        {226, "GetCustomSettingDefs", [](Protocol_Galvo &p) { return QVariant(p.GetCustomSettingDefs().size()); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        // Each question gets a driver of its own, so the setters called by some entries cannot
        // influence the others, and the order of the table does not matter.
        BareGalvo p;
        EXPECT_EQ(c.ask(p), c.expected) << "slot " << c.slot;
    }
}
