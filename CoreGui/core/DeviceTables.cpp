/*
 * Holds fixed lookup data that is read by number, by order or by address prefix. The code in an
 * imported galvo configuration goes through configCodeToId and one of the two FromConfig maps to
 * become an id, and that id is the key into the name and support maps; numbers alone join them.
 * The key lists, camera models and prefixes stand outside that chain. The include is needed for
 * linking: its extern declarations give the const tables external linkage, which a namespace-scope
 * const otherwise lacks. The maps and lists are built at start-up, so constructors of globals in
 * other files must not read them.
 */
#include "core/DeviceTables.h"

namespace {
// Width over height, so an image 1600 wide is 1200 high at 4:3 and 900 high at 16:9. The f
// suffixes matter: integer division would make both constants 1.
constexpr float kAspect4x3 = 4.0f / 3.0f;
constexpr float kAspect16x9 = 16.0f / 9.0f;
} // namespace

// The ids 0 to 13 are not the codes of an imported file: JPT is id 1 here but arrives as code 7. A
// new or renumbered id needs the same change in LaserSourceSupported and in the values of
// FiberTypeFromConfig.
const QMap<int, QString> LaserSourceNames = {
    {0, QStringLiteral("RAYCUS")},        {1, QStringLiteral("JPT")},
    {2, QStringLiteral("IPG_YLP")},       {3, QStringLiteral("IPG_YLPM")},
    {4, QStringLiteral("QUANTEL_M20HF")}, {5, QStringLiteral("QUANTEL_M20")},
    {6, QStringLiteral("MANLIGHT_PL")},   {7, QStringLiteral("VGEN_YPFL")},
    {8, QStringLiteral("EO")},            {9, QStringLiteral("QUANTEL_M20EG")},
    {10, QStringLiteral("QUANTEL_M30EG")}, {11, QStringLiteral("IPG_YLP_E")},
    {12, QStringLiteral("HFB")},          {13, QStringLiteral("Orion Laser")},
};

// Has an entry for each id of LaserSourceNames. An id without one reads as false through
// QMap::value, so a source added to the names alone counts as unsupported.
const QMap<int, bool> LaserSourceSupported = {
    {0, true},   {1, true},   {2, true},   {3, true},   {4, false},  {5, false},  {6, false},
    {7, false},  {8, false},  {9, false},  {10, false}, {11, false}, {12, false}, {13, false},
};

// These ids are the values of LaserTypeFromConfig, not its keys.
const QMap<int, QString> LaserTypeNames = {
    {0, QStringLiteral("CO2")},
    {1, QStringLiteral("Fiber")},
    {2, QStringLiteral("UV/YAG")},
    {3, QStringLiteral("SPI")},
};

// Keys are imported codes, values are ids of LaserSourceNames. No value repeats, so each source is
// reached from exactly one code. Code 0 gives id 2, IPG_YLP, which is supported; code 3 gives id
// 4, QUANTEL_M20HF, which is not. From 8 upwards code and id are equal.
const QMap<int, int> FiberTypeFromConfig = {
    {0, 2}, {1, 3}, {2, 0},  {3, 4},   {4, 5},   {5, 6},   {6, 7},
    {7, 1}, {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13},
};

// Codes 1 and 2 both give type 2, UV/YAG, so a type id cannot be turned back into its code. Code 3
// gives type 1, Fiber.
const QMap<int, int> LaserTypeFromConfig = {
    {0, 0}, {1, 2}, {2, 2}, {3, 1}, {4, 3},
};

int configCodeToId(const QMap<int, int> &table, int code)
{
    // The explicit default keeps unknown codes apart from real ones: plain value(code) would give
    // 0, which is a valid id (RAYCUS as a source, CO2 as a type). Laser type code 5 gives -1
    // instead, which is no key of the name maps, so a caller has to test for it first.
    return table.value(code, kUnknownConfigCode);
}

// A new key goes where it should appear, not simply at the end. The mixed prefixes and letter case
// belong to the keys and must not be made uniform.
const QStringList TarvoDeskConfigKeys = {
    QStringLiteral("LASERTYPE"), QStringLiteral("LEN_WORKSIZE"), QStringLiteral("LEN_ROTATEANGLE"),
    QStringLiteral("OPC_ENPWMOUT"), QStringLiteral("MINPWMFREQ"), QStringLiteral("MAXPWMFREQ"),
    QStringLiteral("m_bEnableIPGSetPulseWidth"), QStringLiteral("OPC_MoDelay"),
    QStringLiteral("COR_FILENAME"), QStringLiteral("LEN_XYFLIP"), QStringLiteral("LEN_XINVERT"),
    QStringLiteral("LEN_SCALEX"), QStringLiteral("LEN_BUCKETX"), QStringLiteral("LEN_PRRLX"),
    QStringLiteral("LEN_TRAPEX"), QStringLiteral("LEN_YINVERT"), QStringLiteral("LEN_SCALEY"),
    QStringLiteral("LEN_BUCKETY"), QStringLiteral("LEN_PRRLY"), QStringLiteral("LEN_TRAPEY"),
    QStringLiteral("REDLIGHTSPEED"), QStringLiteral("REDALWAYSSHOW"),
    QStringLiteral("REDLIGHTOFFSETX"), QStringLiteral("REDLIGHTOFFSETY"),
    QStringLiteral("REDLIGHTSCALEX"), QStringLiteral("REDLIGHTSCALEY"), QStringLiteral("AFTERPOSX"),
    QStringLiteral("AFTERPOSY"), QStringLiteral("ENPWMTICK"), QStringLiteral("OPC_PWMTICKPERIOD"),
    // "OCP", not "OPC": the key as such files carry it.
    QStringLiteral("OCP_PWMTICKPULSEWIDTH"), QStringLiteral("OPC_ENCO2FPK"),
    QStringLiteral("OPC_CO2FPKSTARTPOWER"), QStringLiteral("OPC_CO2FPKINCPOWER"),
    QStringLiteral("STARTMARKPORT"), QStringLiteral("MarkInPortLowValid"),
    QStringLiteral("m_nLaserReadyOutport"), QStringLiteral("m_nLaserReadyOutportLowValid"),
    QStringLiteral("DOORINPORT"), QStringLiteral("DoorInportLowValid"),
    QStringLiteral("MKENDOUTPORT"), QStringLiteral("MKENDOUTPORTLOWVAL"),
    QStringLiteral("REDLIGHTOUTPORT"), QStringLiteral("nRedLightOutportLowValid"),
};

// Runs parallel to TarvoDeskConfigKeys, except that m_nIPGSerialNo in second place has no
// counterpart there. From that point the positions differ by one (FIELDSIZE has index 2,
// LEN_WORKSIZE index 1), so the lists cannot be paired by index.
const QStringList EzcadConfigKeys = {
    QStringLiteral("LASERTYPE"), QStringLiteral("m_nIPGSerialNo"), QStringLiteral("FIELDSIZE"),
    QStringLiteral("FIELDANGLE"), QStringLiteral("ENPWMOUT"), QStringLiteral("MINPWMFREQ"),
    QStringLiteral("MAXPWMFREQ"), QStringLiteral("m_bEnableIPGSetPulseWidth"),
    QStringLiteral("m_nIPGOpenMoDelayTimeMs"), QStringLiteral("CORFILE"), QStringLiteral("GALVOX"),
    QStringLiteral("GALVONEGATE0"), QStringLiteral("GALVOASPECT0"), QStringLiteral("GALVODISTOR0"),
    QStringLiteral("GALVOHORVER0"), QStringLiteral("GALVOTRAPEDISTOR0"),
    QStringLiteral("GALVONEGATE1"), QStringLiteral("GALVOASPECT1"), QStringLiteral("GALVODISTOR1"),
    QStringLiteral("GALVOHORVER1"), QStringLiteral("GALVOTRAPEDISTOR1"),
    QStringLiteral("REDLIGHTSPEED"), QStringLiteral("REDALWAYSSHOW"),
    QStringLiteral("REDLIGHTOFFSETX"), QStringLiteral("REDLIGHTOFFSETY"),
    // No "X" on the first red-light scale key.
    QStringLiteral("REDLIGHTSCALE"), QStringLiteral("REDLIGHTSCALEY"), QStringLiteral("AFTERPOSX"),
    QStringLiteral("AFTERPOSY"), QStringLiteral("ENPWMTICK"), QStringLiteral("PWMTICKPERIOD"),
    QStringLiteral("PWMTICKPULSEWIDTH"), QStringLiteral("ENCO2FPK"),
    QStringLiteral("CO2FPKSTARTPOWER"), QStringLiteral("CO2FPKINCPOWER"),
    QStringLiteral("STARTMARKPORT"), QStringLiteral("m_nMarkStartPortLowValid"),
    QStringLiteral("m_nLaserReadyOutport"), QStringLiteral("m_nLaserReadyOutportLowValid"),
    QStringLiteral("DOORINPORT"), QStringLiteral("m_nDoorInportLowValid"),
    QStringLiteral("MARKFINISHOUTPORT"), QStringLiteral("m_nMarkFinishOutportLowValid"),
    QStringLiteral("REDLIGHTOUTPORT"), QStringLiteral("m_nRedLightOutportLowValid"),
};

// Named by aspect and horizontal view angle (2·atan(viewFactor / 2)).
const CameraModel CameraModels[kCameraModelCount] = {
    {"Kerfora Camera 4:3, 55°", kAspect4x3, 1.04f, "https://kerfora.app/cameras/4x3-55"},
    {"Kerfora Camera 4:3, 70°", kAspect4x3, 1.42f, "https://kerfora.app/cameras/4x3-70"},
    {"Kerfora Camera 4:3, 74°", kAspect4x3, 1.52f, "https://kerfora.app/cameras/4x3-74"},
    {"Kerfora Camera 4:3, 84°", kAspect4x3, 1.8f, "https://kerfora.app/cameras/4x3-84"},
    {"Kerfora Camera 4:3, 100°", kAspect4x3, 2.4f, "https://kerfora.app/cameras/4x3-100"},
    {"Kerfora Camera 4:3, 45°", kAspect4x3, 0.825f, "https://kerfora.app/cameras/4x3-45"},
    {"Kerfora Camera 4:3, 62°", kAspect4x3, 1.2f, "https://kerfora.app/cameras/4x3-62"},
    {"Kerfora Camera 4:3, 93°", kAspect4x3, 2.1f, "https://kerfora.app/cameras/4x3-93"},
    {"Kerfora Camera 16:9, 74°", kAspect16x9, 1.5f, "https://kerfora.app/cameras/16x9-74"},
    {"Kerfora Camera 16:9, 100°", kAspect16x9, 2.4f, "https://kerfora.app/cameras/16x9-100"},
};

// Not const, unlike the other tables. A slot that has not been filled has empty texts and an image
// size of 0 by 0, so code that divides by the size must check it first.
LensPreset LensPresets[kLensPresetCount];

// The third byte is listed in both forms too: b8:f0:09 also stands as b8:f0:9. A new prefix with a
// leading zero needs both entries. QString compares case-sensitively by default, so an address in
// upper case has to be lowered before it can match.
const QStringList WifiModulePrefixes = {
    QStringLiteral("10:51:2c"), QStringLiteral("18:fe:34"), QStringLiteral("24:0a:c4"),
    QStringLiteral("24:a:c4"),  QStringLiteral("24:62:ab"), QStringLiteral("24:6f:28"),
    QStringLiteral("24:b2:de"), QStringLiteral("2c:3a:e8"), QStringLiteral("2c:f4:32"),
    QStringLiteral("30:ae:a4"), QStringLiteral("3c:71:bf"), QStringLiteral("40:f5:20"),
    QStringLiteral("48:3f:da"), QStringLiteral("4c:11:ae"), QStringLiteral("50:02:91"),
    QStringLiteral("50:2:91"),  QStringLiteral("54:5a:a6"), QStringLiteral("5c:cf:7f"),
    QStringLiteral("60:01:94"), QStringLiteral("60:1:94"),  QStringLiteral("68:c6:3a"),
    QStringLiteral("70:03:9f"), QStringLiteral("70:3:9f"),  QStringLiteral("7c:9e:bd"),
    QStringLiteral("7c:df:a1"), QStringLiteral("80:7d:3a"), QStringLiteral("84:0d:8e"),
    QStringLiteral("84:d:8e"),  QStringLiteral("84:cc:a8"), QStringLiteral("84:f3:eb"),
    QStringLiteral("8c:aa:b5"), QStringLiteral("90:97:d5"), QStringLiteral("98:f4:ab"),
    QStringLiteral("a0:20:a6"), QStringLiteral("a4:7b:9d"), QStringLiteral("a4:cf:12"),
    QStringLiteral("ac:67:b2"), QStringLiteral("ac:d0:74"), QStringLiteral("b4:e6:2d"),
    QStringLiteral("b8:f0:09"), QStringLiteral("b8:f0:9"),  QStringLiteral("bc:dd:c2"),
    QStringLiteral("c4:4f:33"), QStringLiteral("c8:2b:96"), QStringLiteral("cc:50:e3"),
    QStringLiteral("d8:a0:1d"), QStringLiteral("d8:f1:5b"), QStringLiteral("dc:4f:22"),
    QStringLiteral("e0:98:06"), QStringLiteral("e0:98:6"),  QStringLiteral("ec:fa:bc"),
    QStringLiteral("f0:08:d1"), QStringLiteral("f0:8:d1"),  QStringLiteral("f4:cf:a2"),
    QStringLiteral("fc:f5:c4"),
};
