/*
 * Holds a second copy of the constant device tables and compares it with the real ones: laser
 * sources and types, the conversion of configuration codes to ids, two lists of configuration
 * keys, camera models, lens presets and network address prefixes. An intended change to a table
 * therefore has to be made here as well. Sizes are compared along with the entries, since a loop
 * over the expected rows would not notice an extra one.
 */
#include "core/DeviceTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

// Names and support flags lie in two maps that share their ids, so each id is looked up in both.
TEST(DeviceTables, LaserSources)
{
    struct Row { int id; const char *name; bool supported; };
    const Row rows[] = {
        {0, "RAYCUS", true},          {1, "JPT", true},           {2, "IPG_YLP", true},
        {3, "IPG_YLPM", true},        {4, "QUANTEL_M20HF", false}, {5, "QUANTEL_M20", false},
        {6, "MANLIGHT_PL", false},    {7, "VGEN_YPFL", false},    {8, "EO", false},
        {9, "QUANTEL_M20EG", false},  {10, "QUANTEL_M30EG", false}, {11, "IPG_YLP_E", false},
        {12, "HFB", false},           {13, "Orion Laser", false},
    };
    // With 14 entries and a row for each id from 0 to 13, neither map can hold an id that the rows
    // lack.
    ASSERT_EQ(LaserSourceNames.size(), 14);
    ASSERT_EQ(LaserSourceSupported.size(), 14);
    QStringList offered;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(LaserSourceNames.value(r.id), QLatin1String(r.name));
        // value() gives false for an absent id, which would pass for "not supported". The entry
        // itself therefore has to be there.
        ASSERT_TRUE(LaserSourceSupported.contains(r.id));
        EXPECT_EQ(LaserSourceSupported.value(r.id), r.supported);
    }
    // Builds the list of supported names by walking the map. The comparison includes the order, so
    // it relies on ascending keys, as in a QMap: ids 0 to 3.
    for (auto it = LaserSourceNames.cbegin(); it != LaserSourceNames.cend(); ++it) {
        if (LaserSourceSupported.value(it.key()))
            offered << it.value();
    }
    EXPECT_EQ(offered, (QStringList{"RAYCUS", "JPT", "IPG_YLP", "IPG_YLPM"}));
}

TEST(DeviceTables, LaserTypes)
{
    const QMap<int, QString> expected = {{0, "CO2"}, {1, "Fiber"}, {2, "UV/YAG"}, {3, "SPI"}};
    // Comparing the whole maps catches missing, extra and changed entries at once.
    EXPECT_EQ(LaserTypeNames, expected);
}

// A code in the configuration is not the program's id, and a code without an entry gives -1. Laser
// type codes 1 and 2 both give id 2, so that table cannot be turned round to get a code back from
// an id.
TEST(DeviceTables, ConfigCodeConversions)
{
    // The map is held by reference, so the cases read the real table; the text is only a label for
    // failure messages.
    struct Case { const char *table; const QMap<int, int> &map; int code; int id; };
    const Case cases[] = {
        {"fiber", FiberTypeFromConfig, 0, 2},   {"fiber", FiberTypeFromConfig, 1, 3},
        {"fiber", FiberTypeFromConfig, 2, 0},   {"fiber", FiberTypeFromConfig, 3, 4},
        {"fiber", FiberTypeFromConfig, 4, 5},   {"fiber", FiberTypeFromConfig, 5, 6},
        {"fiber", FiberTypeFromConfig, 6, 7},   {"fiber", FiberTypeFromConfig, 7, 1},
        {"fiber", FiberTypeFromConfig, 8, 8},   {"fiber", FiberTypeFromConfig, 9, 9},
        {"fiber", FiberTypeFromConfig, 10, 10}, {"fiber", FiberTypeFromConfig, 11, 11},
        {"fiber", FiberTypeFromConfig, 12, 12}, {"fiber", FiberTypeFromConfig, 13, 13},
        {"fiber", FiberTypeFromConfig, -1, -1}, {"fiber", FiberTypeFromConfig, 14, -1},
        {"type", LaserTypeFromConfig, 0, 0},    {"type", LaserTypeFromConfig, 1, 2},
        {"type", LaserTypeFromConfig, 2, 2},    {"type", LaserTypeFromConfig, 3, 1},
        {"type", LaserTypeFromConfig, 4, 3},    {"type", LaserTypeFromConfig, 5, -1},
        {"type", LaserTypeFromConfig, -3, -1},
    };
    // The cases name every code from 0 to 13 and from 0 to 4, so with these sizes no other code
    // can have an entry.
    EXPECT_EQ(FiberTypeFromConfig.size(), 14);
    EXPECT_EQ(LaserTypeFromConfig.size(), 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.code));
        EXPECT_EQ(configCodeToId(c.map, c.code), c.id);
    }
    // Chains two tables: code 2 gives id 0, whose name is RAYCUS. A renumbering in just one of
    // them would break this.
    EXPECT_EQ(LaserSourceNames.value(configCodeToId(FiberTypeFromConfig, 2)), QStringLiteral("RAYCUS"));
    EXPECT_EQ(LaserSourceNames.value(configCodeToId(FiberTypeFromConfig, 7)), QStringLiteral("JPT"));
}

// Keys are compared by exact spelling, letter case included, and by position. The two lists do not
// run in parallel: index 1 is LEN_WORKSIZE in the first and m_nIPGSerialNo in the second.
TEST(DeviceTables, GalvoConfigurationKeys)
{
    const QStringList tarvo = {
        "LASERTYPE", "LEN_WORKSIZE", "LEN_ROTATEANGLE", "OPC_ENPWMOUT", "MINPWMFREQ", "MAXPWMFREQ",
        "m_bEnableIPGSetPulseWidth", "OPC_MoDelay", "COR_FILENAME", "LEN_XYFLIP", "LEN_XINVERT",
        "LEN_SCALEX", "LEN_BUCKETX", "LEN_PRRLX", "LEN_TRAPEX", "LEN_YINVERT", "LEN_SCALEY",
        "LEN_BUCKETY", "LEN_PRRLY", "LEN_TRAPEY", "REDLIGHTSPEED", "REDALWAYSSHOW",
        "REDLIGHTOFFSETX", "REDLIGHTOFFSETY", "REDLIGHTSCALEX", "REDLIGHTSCALEY", "AFTERPOSX",
        "AFTERPOSY", "ENPWMTICK", "OPC_PWMTICKPERIOD", "OCP_PWMTICKPULSEWIDTH", "OPC_ENCO2FPK",
        "OPC_CO2FPKSTARTPOWER", "OPC_CO2FPKINCPOWER", "STARTMARKPORT", "MarkInPortLowValid",
        "m_nLaserReadyOutport", "m_nLaserReadyOutportLowValid", "DOORINPORT", "DoorInportLowValid",
        "MKENDOUTPORT", "MKENDOUTPORTLOWVAL", "REDLIGHTOUTPORT", "nRedLightOutportLowValid"};
    const QStringList ezcad = {
        "LASERTYPE", "m_nIPGSerialNo", "FIELDSIZE", "FIELDANGLE", "ENPWMOUT", "MINPWMFREQ",
        "MAXPWMFREQ", "m_bEnableIPGSetPulseWidth", "m_nIPGOpenMoDelayTimeMs", "CORFILE", "GALVOX",
        "GALVONEGATE0", "GALVOASPECT0", "GALVODISTOR0", "GALVOHORVER0", "GALVOTRAPEDISTOR0",
        "GALVONEGATE1", "GALVOASPECT1", "GALVODISTOR1", "GALVOHORVER1", "GALVOTRAPEDISTOR1",
        "REDLIGHTSPEED", "REDALWAYSSHOW", "REDLIGHTOFFSETX", "REDLIGHTOFFSETY", "REDLIGHTSCALE",
        "REDLIGHTSCALEY", "AFTERPOSX", "AFTERPOSY", "ENPWMTICK", "PWMTICKPERIOD",
        "PWMTICKPULSEWIDTH", "ENCO2FPK", "CO2FPKSTARTPOWER", "CO2FPKINCPOWER", "STARTMARKPORT",
        "m_nMarkStartPortLowValid", "m_nLaserReadyOutport", "m_nLaserReadyOutportLowValid",
        "DOORINPORT", "m_nDoorInportLowValid", "MARKFINISHOUTPORT", "m_nMarkFinishOutportLowValid",
        "REDLIGHTOUTPORT", "m_nRedLightOutportLowValid"};
    // These two sizes check the test's own copies, so a key lost while editing them is noticed
    // here.
    ASSERT_EQ(tarvo.size(), 44);
    ASSERT_EQ(ezcad.size(), 45);
    struct Case { const char *name; const QStringList &actual; const QStringList &expected; };
    for (const Case &c : {Case{"TarvoDesk", TarvoDeskConfigKeys, tarvo}, Case{"EZCad", EzcadConfigKeys, ezcad}}) {
        SCOPED_TRACE(c.name);
        // ASSERT ends the test on a size mismatch, before the loop could index past the end of the
        // shorter list.
        ASSERT_EQ(c.actual.size(), c.expected.size());
        for (int i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.actual[i], c.expected[i]) << "index " << i;
    }
}

TEST(DeviceTables, CameraModelsAndLensPresets)
{
    // View factors by model, 4:3 models first and then 16:9. A new model needs its value here too,
    // because the loop runs over kCameraModelCount and indexes these arrays.
    const float views43[] = {1.04f, 1.42f, 1.52f, 1.8f, 2.4f, 0.825f, 1.2f, 2.1f};
    const float views169[] = {1.5f, 2.4f};
    for (int i = 0; i < kCameraModelCount; ++i) {
        SCOPED_TRACE(i);
        const CameraModel &m = CameraModels[i];
        // Models 0 to 7 are 4:3 and the later ones 16:9, so model 8 takes views169[0] and model 9
        // takes views169[1].
        const bool wide = i >= 8;
        EXPECT_FLOAT_EQ(m.aspectRatio, wide ? 1.7777778f : 1.3333334f);
        EXPECT_FLOAT_EQ(m.viewFactor, wide ? views169[i - 8] : views43[i]);
        EXPECT_GT(std::strlen(m.name), 0u);
        EXPECT_EQ(std::strncmp(m.link, "https://", 8), 0);
    }
    EXPECT_EQ(kLensPresetCount, 16);
    // The presets are blank slots: no name, no calibration path and a width of 0.
    for (const LensPreset &p : LensPresets)
        EXPECT_TRUE(p.name.isEmpty() && p.calibrationPath.isEmpty() && p.imageWidth == 0);
}

TEST(DeviceTables, WifiModulePrefixes)
{
    // Octets with a leading zero are listed in both spellings, such as "24:0a:c4" and "24:a:c4",
    // next to each other. Order counts in the comparison.
    const QStringList expected = {
        "10:51:2c", "18:fe:34", "24:0a:c4", "24:a:c4",  "24:62:ab", "24:6f:28", "24:b2:de",
        "2c:3a:e8", "2c:f4:32", "30:ae:a4", "3c:71:bf", "40:f5:20", "48:3f:da", "4c:11:ae",
        "50:02:91", "50:2:91",  "54:5a:a6", "5c:cf:7f", "60:01:94", "60:1:94",  "68:c6:3a",
        "70:03:9f", "70:3:9f",  "7c:9e:bd", "7c:df:a1", "80:7d:3a", "84:0d:8e", "84:d:8e",
        "84:cc:a8", "84:f3:eb", "8c:aa:b5", "90:97:d5", "98:f4:ab", "a0:20:a6", "a4:7b:9d",
        "a4:cf:12", "ac:67:b2", "ac:d0:74", "b4:e6:2d", "b8:f0:09", "b8:f0:9",  "bc:dd:c2",
        "c4:4f:33", "c8:2b:96", "cc:50:e3", "d8:a0:1d", "d8:f1:5b", "dc:4f:22", "e0:98:06",
        "e0:98:6",  "ec:fa:bc", "f0:08:d1", "f0:8:d1",  "f4:cf:a2", "fc:f5:c4"};
    ASSERT_EQ(expected.size(), 55);
    ASSERT_EQ(WifiModulePrefixes.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(WifiModulePrefixes[i], expected[i]) << "index " << i;

    // Both forms an address table may print for the same module are recognised.
    for (const char *mac : {"24:a:c4:11:22:33", "24:0a:c4:11:22:33"}) {
        SCOPED_TRACE(mac);
        const QString address = QLatin1String(mac);
        // startsWith compares characters, not octet values: "24:a:c4:11:22:33" does not begin with
        // "24:0a:c4", hence the second entry. It also heeds letter case, and the prefixes are
        // lower case.
        EXPECT_TRUE(std::any_of(WifiModulePrefixes.cbegin(), WifiModulePrefixes.cend(),
                                [&](const QString &p) { return address.startsWith(p); }));
    }
}
