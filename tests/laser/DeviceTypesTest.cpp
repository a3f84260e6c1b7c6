/*
 * Holds the registered device types against a table with one row per type, and checks what a new
 * or imported device takes from its type. Registration runs once for the suite and fills a
 * registry that the tests share, so they have to leave it as they found it. Rows are looked up by
 * name and their columns translated into the descriptor's flags and defaults. The later tests
 * follow those defaults into a new definition, into the rules for an added one, and into the JSON
 * file that lists the types.
 */
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "laser/design/Protocol_Dummy.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace {

class DeviceTypesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerConnectionKinds();
        registerDeviceTypes();
        registerDeviceTypes(); // a second call adds nothing
    }
};

// The columns of the device-type table, in its own words.
enum Origin { Free, FrontLeftFixed, RearRightChangeable, RearRightFixed };
// The first half of each name says whether the user may choose, the second which value applies:
// OptionOn is a choice that starts on, ForcedOn cannot be turned off.
enum Choice { OptionOff, OptionOn, ForcedOff, ForcedOn };

// NONE is a listed kind like the others: No Machine has a list of one entry, not an empty list.
constexpr int32_t S = ConnectionKindId::Serial, CDM = ConnectionKindId::CDM,
                  UDP = ConnectionKindId::UDP, TCP = ConnectionKindId::TCP,
                  TCP_R = ConnectionKindId::TCP_R, USB = ConnectionKindId::LibUSB,
                  HTTP = ConnectionKindId::HTTP, NONE = ConnectionKindId::None;

// Each instance has the same signature, so a row can hold it as a plain function pointer.
// dynamic_cast also accepts a class derived from T, so a match does not prove the exact class. A
// null descriptor gives false.
template <class T>
bool isA(const ProtocolDescriptor *d)
{
    return dynamic_cast<const T *>(d) != nullptr;
}

struct Row
{
    const char *name;
    const char *logo;
    QList<int32_t> kinds;
    bool (*hasClass)(const ProtocolDescriptor *);
    const char *help;
    float width, height, finishX, finishY;
    Origin origin;
    bool sizeFixed;
    Choice home, z;
    const char *family;
    bool createsDriver;
};

const char *const kNoHelp = "";

// Transcribed row by row from the product's table of device types, in registration order.
const QList<Row> &table()
{
    // The order of the rows matters, as the registry test compares names position by position. So
    // does the order within a kinds list: its first entry is the kind a new device starts with,
    // UDP for Ruida. A new type needs a row here and a higher count wherever 24 is expected.
    static const QList<Row> rows = {
        {"CanCam", ":/res/graphics/cancam_logo.png", {S}, isA<CanCamDescriptor>, kNoHelp,
         0, 0, 0, 0, Free, false, OptionOff, OptionOff, "GCode", true},
        {"No Machine", ":/res/icons/ghostie.png", {NONE}, isA<DesignDescriptor>,
         "This is a dummy device type that only lets you work on the design.",
         300, 200, 0, 0, Free, false, ForcedOff, OptionOff, "GCode", true},
        {"Custom GCode", ":/res/icons/kerfora-square-256.png", {NONE, S, TCP},
         isA<GCodeCustomDescriptor>, kNoHelp, 0, 0, 0, 0, Free, false, OptionOff, OptionOff,
         "GCode", true},
        {"Gerbil-STM", ":/res/icons/gerbil_logo.png", {S}, isA<GerbilDescriptor>, kNoHelp,
         0, 0, 0, 0, Free, false, OptionOn, OptionOff, "GCode", true},
        {"GRBL", ":/res/icons/grbl_logo.png", {S, TCP}, isA<GrblDescriptor>,
         "Use this for GRBL 1.1f or higher, using variable power mode (M4)",
         0, 0, 0, 0, Free, false, OptionOn, OptionOff, "GCode", true},
        {"GRBL-LPC", ":/res/icons/grbl_logo.png", {S, TCP}, isA<GrblLPCDescriptor>, kNoHelp,
         300, 200, 0, 0, Free, false, OptionOn, OptionOff, "GCode", true},
        {"GRBL-M3 (1.1e or earlier)", ":/res/icons/grbl_logo.png", {S}, isA<GrblM3Descriptor>,
         "Use this for GRBL 1.1e or earlier, using constant power mode (M3) - EleksMaker, "
         "X-Carve, Shapeoko, etc",
         0, 0, 0, 0, Free, false, OptionOn, OptionOff, "GCode", true},
        {"LinuxCNC", ":/res/icons/linuxcnc_logo.png", {NONE}, isA<LinuxCNCDescriptor>, kNoHelp,
         0, 0, 0, 0, Free, false, ForcedOff, OptionOff, "GCode", true},
        {"Marlin", ":/res/icons/marlin_logo.png", {S}, isA<MarlinDescriptor>, kNoHelp,
         0, 0, 0, 0, Free, false, ForcedOff, OptionOff, "GCode", true},
        {"Smoothieware", ":/res/icons/smoothie-icon.png", {S}, isA<SmoothieDescriptor>, kNoHelp,
         300, 200, 0, 0, Free, false, OptionOn, OptionOff, "GCode", true},
        {"SnapMaker", ":/res/icons/marlin_logo.png", {S}, isA<SnapMakerDescriptor>, kNoHelp,
         0, 0, 0, 0, Free, false, ForcedOff, OptionOff, "GCode", true},
        {"TARVOFiber", ":/res/icons/TARVO_logo.png", {NONE}, isA<TARVODescriptor>, kNoHelp,
         0, 0, 0, 0, FrontLeftFixed, false, ForcedOff, OptionOff, "Galvo", true},
        {"Cubiio 2", ":/res/icons/Cubiio-Logo.png", {HTTP}, isA<CubiioDescriptor>, kNoHelp,
         0, 0, 0, 0, FrontLeftFixed, false, ForcedOn, ForcedOn, "GCode", true},
        {"Glowmark 1 A3", ":/res/icons/veskan-logo-w.png", {S}, isA<Glowmark1A3Descriptor>,
         kNoHelp, 410, 285, 410, 285, FrontLeftFixed, true, ForcedOn, ForcedOff, "GCode", true},
        {"Glowmark 1 A4", ":/res/icons/veskan-logo-w.png", {S}, isA<Glowmark1A4Descriptor>,
         kNoHelp, 300, 210, 300, 210, FrontLeftFixed, true, ForcedOn, ForcedOff, "GCode", true},
        {"Glowmark 2 / Core", ":/res/icons/veskan-logo-w.png", {S, TCP}, isA<Glowmark2Descriptor>,
         kNoHelp, 500, 300, 0, 300, FrontLeftFixed, true, ForcedOff, ForcedOn, "GCode", true},
        {"Glowmark Pro", ":/res/icons/veskan-logo-w.png", {S, TCP}, isA<Glowmark3Descriptor>,
         kNoHelp, 500, 300, 0, 300, FrontLeftFixed, true, ForcedOff, ForcedOn, "GCode", true},
        {"FabKit", ":/res/icons/fabcreator_logo_2.png", {S}, isA<FabKitDescriptor>, kNoHelp,
         0, 0, 0, 0, Free, false, OptionOn, OptionOff, "GCode", true},
        {"JCZFiber", ":/res/icons/JCZ_logo.png", {USB}, isA<JCZFiberDescriptor>, kNoHelp,
         0, 0, 0, 0, FrontLeftFixed, false, ForcedOff, OptionOff, "Galvo", true},
        {"Ruida", ":/res/icons/ruida_logo.png", {UDP, S, CDM, TCP_R}, isA<RuidaDescriptor>,
         "Use this device for Ruida, Quarn LS, Pelorix Nova, LightObject R5, Voccell DLS, "
         "Baisheng, etc",
         0, 0, 0, 0, RearRightChangeable, false, ForcedOn, OptionOff, "DSP", true},
        {"TopWisdom", ":/res/icons/topwisdom_logo.png", {S, USB}, isA<TopWisdomDescriptor>,
         kNoHelp, 0, 0, 0, 0, RearRightChangeable, false, ForcedOn, OptionOff, "DSP", true},
        {"Trocen-AWC", ":/res/icons/trocen_logo.png", {UDP, USB, S}, isA<TrocenDescriptor>,
         "Use this device for Trocen AWC608, AWC708c, Quarn HP series, and LightObject X7 DSP",
         0, 0, 0, 0, RearRightChangeable, false, ForcedOn, OptionOff, "DSP", true},
        {"xTool", ":/res/icons/XTool_logo.png", {S}, isA<XToolDescriptor>,
         "Use this for xTool devices", 0, 0, 0, 0, Free, false, OptionOn, OptionOff, "GCode",
         true},
        {"Kelvo", ":/res/icons/kelvo-icon.png", {S}, isA<KelvoDescriptor>, kNoHelp,
         580, 380, 0, 0, RearRightFixed, false, ForcedOn, OptionOff, "GCode", true},
    };
    return rows;
}

// Together with isOn this splits a Choice into two flags: OptionOff gives true and false, ForcedOn
// gives false and true.
bool choosable(Choice c)
{
    return c == OptionOff || c == OptionOn;
}

bool isOn(Choice c)
{
    return c == OptionOn || c == ForcedOn;
}

} // namespace

TEST_F(DeviceTypesTest, RegistryHoldsTheTwentyFourTypesInOrderOnce)
{
    QStringList names;
    // Follows the links from one descriptor to the next, which shows the order and that no type is
    // cut off from the chain; the registry's count is checked on its own below.
    for (const ProtocolDescriptor *d = firstProtocolDescriptor(); d; d = d->nextDescriptor())
        names.append(d->name);
    QStringList expected;
    for (const Row &row : table())
        expected.append(QString::fromUtf8(row.name));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(protocolDescriptorRegistry().count, 24);
    // The set drops repeated names, so 24 here means that no name occurs twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 24);

    // Names are keys: compared exactly.
    for (const char *miss : {"grbl", "GRBL ", "Cubiio2", "no machine", ""}) {
        SCOPED_TRACE(miss);
        EXPECT_EQ(findProtocolDescriptor(QString::fromUtf8(miss)), nullptr);
    }
}

TEST_F(DeviceTypesTest, EveryTypeCarriesItsTableValues)
{
    for (const Row &row : table()) {
        SCOPED_TRACE(row.name);
        const ProtocolDescriptor *d = findProtocolDescriptor(QString::fromUtf8(row.name));
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(row.hasClass(d));
        EXPECT_EQ(d->logoResource, QString::fromUtf8(row.logo));
        // Loads the picture instead of only comparing the path, so a logo that is named but not
        // built into the program fails.
        EXPECT_FALSE(QImage(d->logoResource).isNull()) << "logo missing from the resources";
        EXPECT_EQ(d->connectionKinds, row.kinds);
        EXPECT_EQ(d->helpText, QString::fromUtf8(row.help));
        EXPECT_FLOAT_EQ(d->defaultWidth, row.width);
        EXPECT_FLOAT_EQ(d->defaultHeight, row.height);
        EXPECT_FLOAT_EQ(d->defaultFinishX, row.finishX);
        EXPECT_FLOAT_EQ(d->defaultFinishY, row.finishY);
        // Fixed and choosable are not opposites. Free gives false and true, FrontLeftFixed and
        // RearRightFixed give true and false, and RearRightChangeable gives true for both: the
        // type brings an origin of its own, which may still be changed.
        EXPECT_EQ(d->fixedOrigin, row.origin != Free);
        EXPECT_EQ(d->originChoosable, row.origin == Free || row.origin == RearRightChangeable);
        const bool rearRight = row.origin == RearRightChangeable || row.origin == RearRightFixed;
        // An origin at the rear right means both axes mirrored; the free and front-left types
        // start unmirrored.
        EXPECT_EQ(d->defaultMirrorX, rearRight);
        EXPECT_EQ(d->defaultMirrorY, rearRight);
        EXPECT_EQ(d->sizeFixed, row.sizeFixed);
        EXPECT_EQ(d->homeChoosable, choosable(row.home));
        EXPECT_EQ(d->defaultHomeOnStartup, isOn(row.home));
        EXPECT_EQ(d->zChoosable, choosable(row.z));
        EXPECT_EQ(d->defaultEnableZ, isOn(row.z));
        EXPECT_EQ(d->familyText(), QString::fromUtf8(row.family));
        EXPECT_TRUE(d->listed);
        // Cubiio 2 has to have models and the other types must have none. The QByteArray makes
        // this a comparison of text; two char pointers would be compared by address.
        EXPECT_EQ(d->models.isEmpty(), QByteArray(row.name) != "Cubiio 2");

        std::unique_ptr<Protocol> driver(createProtocol(d->name));
        EXPECT_EQ(driver != nullptr, row.createsDriver);
    }
    std::unique_ptr<Protocol> dummy(createProtocol(QStringLiteral("No Machine")));
    EXPECT_NE(dynamic_cast<Protocol_Dummy *>(dummy.get()), nullptr);
}

TEST_F(DeviceTypesTest, NewDevicesStartFromTheirType)
{
    const ProtocolDescriptor *ruida = findProtocolDescriptor(QStringLiteral("Ruida"));
    ASSERT_NE(ruida, nullptr);
    EXPECT_EQ(ruida->connectionKinds.constFirst(), ConnectionKindId::UDP);
    QStringList offered;
    // Turns the ids into names through the registered connection kinds, so it also shows that each
    // kind Ruida lists can be found there.
    for (int32_t kind : ruida->connectionKinds) {
        const ConnectionKind *k = findConnectionKind(kind);
        ASSERT_NE(k, nullptr) << kind;
        offered.append(k->shortName);
    }
    EXPECT_EQ(offered, (QStringList{"UDP", "Serial", "CDM", "TCP_R"}));

    const ProtocolDescriptor *cubiio = findProtocolDescriptor(QStringLiteral("Cubiio 2"));
    ASSERT_NE(cubiio, nullptr);
    ASSERT_EQ(cubiio->models.size(), 2);
    EXPECT_EQ(cubiio->models.at(0).name, QStringLiteral("Cubiio 2"));
    EXPECT_FLOAT_EQ(cubiio->models.at(0).width, 300.0f);
    EXPECT_FLOAT_EQ(cubiio->models.at(0).height, 220.0f);
    EXPECT_EQ(cubiio->models.at(1).name, QStringLiteral("Cubiio 2 Plus"));
    EXPECT_FLOAT_EQ(cubiio->models.at(1).width, 420.0f);
    EXPECT_FLOAT_EQ(cubiio->models.at(1).height, 300.0f);

    struct Case
    {
        const char *type;
        int32_t kind;
        float width, height;
        bool mirrorX, mirrorY, home, enableZ;
    };
    // A new device takes the first listed kind and the defaults of its type. Ruida starts mirrored
    // on both axes with home on, and so does Kelvo, with 580 x 380. Cubiio 2 starts at 0 x 0: the
    // type alone does not apply the size of one of its models.
    const Case cases[] = {
        {"Glowmark 1 A3", S, 410, 285, false, false, true, false},
        {"Ruida", UDP, 0, 0, true, true, true, false},
        {"No Machine", NONE, 300, 200, false, false, false, false},
        {"Cubiio 2", HTTP, 0, 0, false, false, true, true},
        {"Kelvo", S, 580, 380, true, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const ProtocolDescriptor *type = findProtocolDescriptor(QString::fromUtf8(c.type));
        ASSERT_NE(type, nullptr);
        DeviceDefinition d = DeviceDefinition::fromDeviceType(*type);
        EXPECT_EQ(d.connectionKind, c.kind);
        EXPECT_EQ(d.Name, QString::fromUtf8(c.type));
        EXPECT_EQ(d.DisplayName, QString::fromUtf8(c.type));
        EXPECT_FLOAT_EQ(d.Width, c.width);
        EXPECT_FLOAT_EQ(d.Height, c.height);
        EXPECT_EQ(d.MirrorX, c.mirrorX);
        EXPECT_EQ(d.MirrorY, c.mirrorY);
        EXPECT_EQ(d.HomeOnStartup, c.home);
        // Starts as the opposite of the expected value, so a getBool that returns true without
        // writing is caught.
        bool enableZ = !c.enableZ;
        EXPECT_TRUE(d.getBool(QStringLiteral("EnableZ"), enableZ));
        EXPECT_EQ(enableZ, c.enableZ);
        EXPECT_FALSE(d.icon().isNull()); // the type's logo
    }

    // A type that lists no kind leaves the definition's own.
    ProtocolDescriptor bare(QStringLiteral("BareTypeNotInTable"), QString(), 0, nullptr);
    bare.connectionKinds.clear();
    EXPECT_EQ(DeviceDefinition::fromDeviceType(bare).connectionKind,
              DeviceDefinition().connectionKind);
    // The registry must not keep a pointer to this local once the test ends, and a leftover entry
    // would also upset the count of 24 when the tests run in another order. The check above is an
    // EXPECT, so this line is reached even if it fails.
    protocolDescriptorRegistry().remove(&bare);
}

TEST_F(DeviceTypesTest, AddingADeviceForcesWhatItsTypeDictates)
{
    struct Case
    {
        const char *type;
        bool hasFinish; // the device already has "UserFinishX" = 7, "UserFinishY" = 8
        bool home, enableZ; // what the imported definition says
        bool expectHome, expectZ;
        float expectFinishX, expectFinishY;
    };
    // Forced columns overrule the definition, optional ones leave it alone. In the second row
    // Glowmark 1 A3 comes in with home off and Z on and leaves with home on and Z off; GRBL keeps
    // home off although its default is on. The finish position is filled in only when absent: 410,
    // 285 in the first row, while the second keeps 7, 8.
    const Case cases[] = {
        {"Glowmark 1 A3", false, true, true, true, false, 410, 285},
        {"Glowmark 1 A3", true, false, true, true, false, 7, 8},
        {"Marlin", true, true, true, false, true, 7, 8},
        {"GRBL", true, false, true, false, true, 7, 8},
        {"GRBL", true, true, false, true, false, 7, 8},
        {"GRBL", false, true, true, true, true, 0, 0},
        {"Glowmark Pro", false, true, false, false, true, 0, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " finish " << c.hasFinish << " home "
                                        << c.home << " z " << c.enableZ);
        DeviceDefinition d;
        d.Name = QString::fromUtf8(c.type);
        d.HomeOnStartup = c.home;
        d.setBool(QStringLiteral("EnableZ"), c.enableZ);
        if (c.hasFinish) {
            d.setFloat(QStringLiteral("UserFinishX"), 7);
            d.setFloat(QStringLiteral("UserFinishY"), 8);
        }
        ASSERT_TRUE(applyDeviceTypeRules(d));
        EXPECT_EQ(d.HomeOnStartup, c.expectHome);
        bool z = !c.expectZ;
        EXPECT_TRUE(d.getBool(QStringLiteral("EnableZ"), z));
        EXPECT_EQ(z, c.expectZ);
        // -1 is expected in no row, so a value that was not written stands out; GRBL without a
        // finish position must get an explicit 0, 0.
        float x = -1, y = -1;
        EXPECT_TRUE(d.getFloat(QStringLiteral("UserFinishX"), x));
        EXPECT_TRUE(d.getFloat(QStringLiteral("UserFinishY"), y));
        EXPECT_FLOAT_EQ(x, c.expectFinishX);
        EXPECT_FLOAT_EQ(y, c.expectFinishY);
    }

    // The lower-case name makes this an unknown type. The call must then return false and change
    // nothing: home stays on, and neither EnableZ nor a finish position is added to the settings.
    DeviceDefinition unknown;
    unknown.Name = QStringLiteral("grbl");
    unknown.HomeOnStartup = true;
    EXPECT_FALSE(applyDeviceTypeRules(unknown));
    EXPECT_TRUE(unknown.HomeOnStartup);
    EXPECT_TRUE(unknown.Settings.isEmpty());
}

TEST_F(DeviceTypesTest, SkeletonFileListsEveryTypeByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // dev/tools does not exist in a new temporary folder, so the writer has to create both levels.
    const QString path = dir.filePath(QStringLiteral("dev/tools/devs.json"));
    ASSERT_TRUE(writeDeviceTypeDefaults(path));
    // No file with the extra ending may stay behind after a successful write.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".new")));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\n    \"")) << "not indented";
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    // With 24 entries in the object and each table name found in the loop, there is no room for an
    // extra one.
    ASSERT_EQ(root.size(), 24);
    for (const Row &row : table()) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromUtf8(row.name);
        const QJsonObject expected{
            {"config", QJsonObject{{"Name", name}, {"ProfilePath", name}}}};
        EXPECT_EQ(root.value(name).toObject(), expected);
    }
    // The same check against literal JSON, which does not depend on how expected was put together.
    EXPECT_EQ(root.value("GRBL").toObject(),
              QJsonDocument::fromJson(R"({"config": {"Name": "GRBL", "ProfilePath": "GRBL"}})")
                  .object());

    // Written again over the old file.
    ASSERT_TRUE(writeDeviceTypeDefaults(path));
    // The second write has to replace the text. Were it appended, two objects in a row would not
    // parse, and the empty result would differ from root.
    EXPECT_EQ(QJsonDocument::fromJson([&] {
                  QFile again(path);
                  again.open(QIODevice::ReadOnly);
                  return again.readAll();
              }()).object(),
              root);
}

TEST_F(DeviceTypesTest, SkeletonFileThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file where the folder should be: neither the folder nor the file can be made.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString path = blocker + QStringLiteral("/devs.json");
    // Created before the call, as it has to be there when the message is logged.
    testsupport::LogCapture log;
    EXPECT_FALSE(writeDeviceTypeDefaults(path));
    EXPECT_TRUE(log.contains(QStringLiteral("Couldn't open devices for writing")));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".new")));
}
