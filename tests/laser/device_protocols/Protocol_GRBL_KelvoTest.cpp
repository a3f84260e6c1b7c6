// The Kelvo driver without a controller: what it answers where it differs from GRBL, and the
// stored Z focus offset read again only when the settings dialog asks for it.
#include "laser/device_protocols/Protocol_GRBL_Kelvo.h"

#include "document/DeviceDefinition.h"

#include <gtest/gtest.h>

// One test reads the answers and defaults of a freshly built driver; the other walks a single
// driver through a series of focus-offset settings. In the second, zFocusOffset carries over from
// step to step, and zFocusOffsetReload decides whether ApplyZFocusOffset looks at the device
// again.
TEST(Kelvo, AnswersWhereItDiffersFromGrbl)
{
    DeviceDefinition device;
    Protocol_GRBL_Kelvo p(&device);
    EXPECT_EQ(p.GetName(), QStringLiteral("Kelvo"));
    EXPECT_FALSE(p.SupportsBaudRate());
    // Offering a rate must have no effect: the getter still gives 0 and no key appears in the
    // device's settings.
    p.SetBaudRate(9600);
    EXPECT_EQ(p.GetBaudRate(), 0);
    EXPECT_FALSE(device.Settings.contains(QStringLiteral("BaudRate")));
    EXPECT_FALSE(p.SupportsGCodeClustering());
    EXPECT_TRUE(p.SupportsAutoFocus());
    EXPECT_FALSE(p.SupportsConstantPower());
    EXPECT_FALSE(p.SupportsGrblJog());
    EXPECT_TRUE(p.SupportsZFocusOffset());
    EXPECT_FLOAT_EQ(p.DefaultZFocusOffset(), 6.0f);
    EXPECT_FLOAT_EQ(p.sScale, 1000.0f);
    EXPECT_EQ(p.targetBufferSize, 250);
    EXPECT_FLOAT_EQ(p.zFocusOffset, 6.0f);
    EXPECT_TRUE(p.zFocusOffsetReload);
    EXPECT_EQ(p.roomTemperature(), 0.0f);
    EXPECT_TRUE(p.hardwareVersion().isEmpty());
    // No hardware known yet: the first probing form.
    EXPECT_TRUE(p.ZProbeCommand().startsWith("G21G91G0X48\n"));
}

// The steps depend on their order, since each starts from the offset the one before left behind.
TEST(Kelvo, FocusOffsetIsReadAgainOnlyWhenAsked)
{
    struct Step
    {
        const char *name;
        bool haveSetting;
        float setting;
        bool reload;
        float expected;
    };
    // In the third row the device already holds 9.0 but the flag is clear, so 4.25 stays; the
    // fourth sets the flag and gets 9.0.
    const Step steps[] = {
        {"no setting keeps the default", false, 0.0f, true, 6.0f},
        {"the saved value is read", true, 4.25f, true, 4.25f},
        {"not asked: kept", true, 9.0f, false, 4.25f},
        {"asked again", true, 9.0f, true, 9.0f},
    };
    DeviceDefinition device;
    Protocol_GRBL_Kelvo p(&device);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        if (s.haveSetting)
            device.setFloat(QStringLiteral("ZFocusOffset"), s.setting);
        p.zFocusOffsetReload = s.reload;
        p.ApplyZFocusOffset();
        EXPECT_FLOAT_EQ(p.zFocusOffset, s.expected);
        // The flag is used up by the call, so one request gives one reading.
        EXPECT_FALSE(p.zFocusOffsetReload);
    }
    // The offset is now 9.0. The 2.0 form writes it with two decimals, while the 1.0 form ignores
    // it and declares -10.0.
    EXPECT_TRUE(Protocol_GRBL_Kelvo::probeText("2.0", p.zFocusOffset).contains("\nG90G92Z-9.00\n"));
    EXPECT_TRUE(Protocol_GRBL_Kelvo::probeText("1.0", p.zFocusOffset)
                    .endsWith("G90G92Z-10.0\nG0Z0\nG91G0X-48\nG90\n"));
}
