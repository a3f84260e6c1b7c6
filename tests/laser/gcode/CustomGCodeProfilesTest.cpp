// The flavour keys custom G-code devices store, the way back from a stored key to its flavour,
// and the defaults a flavour gives when its record, the base's or neither is known.

#include "laser/gcode/CustomGCodeDialect.h"
#include "laser/gcode/CustomGCodeProfiles.h"

#include <gtest/gtest.h>

TEST(CustomGCodeDialect, FlavorKeysAndBackAgain)
{
    const char *const keys[] = {"grbl",   "grbl_m3",  "grblhal", "gerbil_stm", "smoothie",
                                "marlin", "linuxcnc", "uccnc",   "rrf",        "masso"};
    const CustomGCodeBlocks blocks;
    const CustomGCodeProfiles profiles(blocks);
    for (int index = 1; index <= 10; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(CustomGCodeDialect::flavorName(index), QLatin1String(keys[index - 1]));
        EXPECT_EQ(profiles.flavorIndex(QLatin1String(keys[index - 1])), index);
    }
    for (int outside : {0, 11, -1})
        EXPECT_TRUE(CustomGCodeDialect::flavorName(outside).isEmpty()) << outside;
    // Names no flavour has, an empty one and a differently cased one, stand for the base.
    for (const char *unknown : {"", "GRBL", "base", "fluidnc"})
        EXPECT_EQ(profiles.flavorIndex(QLatin1String(unknown)), 0) << unknown;
}

TEST(CustomGCodeProfiles, DefaultsFallBackToTheBaseThenToCommunicationOnly)
{
    const CustomGCodeBlocks blocks;
    CustomGCodeProfiles profiles(blocks);
    EXPECT_FALSE(profiles.hasFlavorDefaults());
    const FlavorDefaults none = profiles.flavorDefaults(1);
    EXPECT_TRUE(none.AllowComms);
    EXPECT_FALSE(none.DwellIsMilliseconds || none.UseHardwareFlow || none.EnableDTR
                 || none.IsTextBased);
    EXPECT_EQ(none.S_Scale, 0.0f);
    EXPECT_EQ(none.BaudRate, 0);
    EXPECT_EQ(none.TransferMode, 0);
    EXPECT_EQ(none.TargetBufferSize, 0);

    FlavorDefaults base;
    base.BaudRate = 9600;
    FlavorDefaults marlin;
    marlin.BaudRate = 250000;
    profiles.defaultsByIndex.insert(0, base);
    profiles.defaultsByIndex.insert(6, marlin);
    EXPECT_TRUE(profiles.hasFlavorDefaults());
    EXPECT_EQ(profiles.flavorDefaults(6).BaudRate, 250000);
    EXPECT_EQ(profiles.flavorDefaults(1).BaudRate, 9600);
    EXPECT_EQ(profiles.flavorDefaults(-3).BaudRate, 9600);
}

TEST(CustomGCodeProfiles, OnlyGrblM3LacksVariablePower)
{
    const CustomGCodeBlocks blocks;
    for (int index = 0; index <= 10; ++index)
        EXPECT_EQ(flavorSupportsVariablePower(blocks, index), index != 2) << index;
}
