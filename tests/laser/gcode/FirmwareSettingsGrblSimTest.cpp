// The GRBL driver's controller settings against grbl-sim on an emulated USB serial adapter,
// over the live link: "$$" fills the editor's values with the simulator's own settings, a
// written $110 reads back, and the travels $130 to $132 go through the machine-size check.
// Skipped unless KF_GRBL_SIM names the binary.
#include "laser/MachineSettingsTable.h"

#include "support/GrblSimAdapter.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::GrblSimRig;

namespace {

const bool kReexec = testsupport::grblSimReexec();

constexpr double kValueTol = 1e-3; // the simulator prints three places

class FirmwareSettingsGrblSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        (void)kReexec;
        if (const char *why = testsupport::grblSimSkipReason())
            GTEST_SKIP() << why;
        // The size check compares with the current device.
        savedDevice = appGlobals.device;
        appGlobals.device = &rig.device;
        std::string error;
        // Nothing moves here: the simulator keeps its own rates, which the reads compare.
        ASSERT_TRUE(rig.bringUp(error, {}, false)) << error;
    }
    void TearDown() override { appGlobals.device = savedDevice; }

    // Writes the given settings, then reads all of them back into `read`.
    bool writeThenRead(const MachineSettingValues &changed, MachineSettingsTable &read)
    {
        MachineSettingsTable table;
        rig.driver->GetMachineSettingsTable(table);
        table.values = changed;
        if (!rig.driver->WriteMachineSettings(table))
            return false;
        rig.driver->GetMachineSettingsTable(read);
        return rig.driver->ReadMachineSettings(read);
    }

    int mismatchMessages() const
    {
        int n = 0;
        for (const auto &m : rig.messages.messages())
            n += m.first == QLatin1String("Machine size mismatch") ? 1 : 0;
        return n;
    }

    DeviceDefinition *savedDevice = nullptr;
    GrblSimRig rig;
};

TEST_F(FirmwareSettingsGrblSim, ReadsTheSimulatorsSettings)
{
    MachineSettingsTable table;
    rig.driver->GetMachineSettingsTable(table);
    const int64_t mark = rig.relay().peerLineMark();
    ASSERT_TRUE(rig.driver->ReadMachineSettings(table));

    // Every "$n=value" line of the simulator's answer, as the editor holds it.
    int dumped = 0;
    for (const QByteArray &line : rig.relay().peerLines(mark)) {
        if (!line.startsWith('$') || !line.contains('='))
            continue;
        ++dumped;
        const int n = line.mid(1, line.indexOf('=') - 1).toInt();
        const double value = line.mid(line.indexOf('=') + 1).toDouble();
        if (!table.values.contains(n))
            continue;
        EXPECT_NEAR(table.values.value(n).toDouble(), value, kValueTol) << line.constData();
    }
    EXPECT_GT(dumped, 20);
    for (int n : {2, 11, 22, 100, 101, 110, 111, 120, 130, 131, 132})
        EXPECT_TRUE(table.values.contains(n)) << "$" << n;
    // The direction mask's bits are there as their own ids.
    const int32_t mask = table.values.value(2).toInt();
    for (int bit = 0; bit < 3; ++bit)
        EXPECT_EQ(table.values.value(grblBitId(2, bit)).toBool(), bool((mask >> bit) & 1)) << bit;
}

// Machine Settings reads the table while the position polls run beside it, three times over.
TEST_F(FirmwareSettingsGrblSim, ReadsTheTableWithPollsRunning)
{
    rig.driver->positionTimer = true;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        MachineSettingsTable table;
        rig.driver->GetMachineSettingsTable(table);
        ASSERT_TRUE(rig.driver->ReadMachineSettings(table));
        for (int n : {11, 110, 111, 120, 121, 130})
            EXPECT_TRUE(table.values.contains(n)) << "$" << n;
    }
    rig.driver->positionTimer = false;
}

TEST_F(FirmwareSettingsGrblSim, AWrittenMaximumRateReadsBack)
{
    MachineSettingsTable read;
    const int64_t errors = rig.relay().counts().errors;
    ASSERT_TRUE(writeThenRead({{110, 4321.5}}, read));
    EXPECT_NEAR(read.values.value(110).toDouble(), 4321.5, kValueTol);
    // The simulator took it as its own setting, not only the driver's map.
    EXPECT_FALSE(rig.relay().peerLineStartingWith("$110=4321.500").isEmpty());
    EXPECT_EQ(rig.relay().counts().errors, errors);
}

TEST_F(FirmwareSettingsGrblSim, TravelsGoThroughTheSizeCheck)
{
    // The rig's device is a 300 x 200 mm bed.
    struct Case
    {
        const char *name;
        double x, y, z;
        bool mismatch;
    };
    const Case cases[] = {
        {"travels equal to the bed", 300.0, 200.0, 45.0, false},
        {"travels within a millimetre's rounding", 299.6, 200.4, 30.0, false},
        {"a longer X travel", 400.0, 200.0, 50.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MachineSettingsTable read;
        ASSERT_TRUE(writeThenRead({{130, c.x}, {131, c.y}, {132, c.z}}, read));
        const int before = mismatchMessages();
        rig.driver->ParseMachineConfiguration();
        EXPECT_EQ(bool(rig.driver->machineSizeMismatch), c.mismatch);
        EXPECT_EQ(mismatchMessages() - before, c.mismatch ? 1 : 0);
        EXPECT_NEAR(float(rig.device.controllerZTravel), c.z, kValueTol);
        EXPECT_NEAR(read.values.value(130).toDouble(), c.x, kValueTol);
    }
    // $22 is off in the simulator's defaults: the device learns that homing is off.
    EXPECT_FALSE(bool(rig.device.controllerHomingEnabled));
}

} // namespace
