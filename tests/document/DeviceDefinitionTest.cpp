/*
 * Tests a device definition: reading it from JSON and writing it back, typed access to its
 * settings, the scan offset for a speed, clamping to the bed, its icon and the cut layers it owns.
 * Short tests feed a literal through parse into fromJson and look at the fields. The round trip,
 * writer, copy and fuzz tests start from fullDefinition instead, which fills nearly the whole
 * object. fromJson may run repeatedly on one object, and which fields then reset, stay or grow is
 * part of what is checked. Connection kinds and global layers are program-wide state, set up once
 * for the suite.
 */
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

class DeviceDefinitionTest : public ::testing::Test
{
protected:
    // Runs once before the first test, not before each one. That is enough because the tests here
    // copy the global layers and do not change them; a test that edits a global layer would need
    // its own rebuild.
    static void SetUpTestSuite()
    {
        registerConnectionKinds();
        buildDefaultCutLayers();
    }
};

// Text that does not parse, or whose top level is not an object, gives an empty object without an
// error. A typo in a literal therefore shows up as missing keys further down.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Sets the main pass only, leaving the rest at its defaults. The caller owns the result until it
// is appended to one of a definition's lists, which then takes it over.
std::unique_ptr<CutSetting> layer(int32_t slot, int32_t type, float speed)
{
    auto s = std::make_unique<CutSetting>();
    s->setPaletteEntry(layerSlot(slot));
    s->mainSubLayer().type = type;
    s->mainSubLayer().speed = speed;
    s->name = QStringLiteral("L%1").arg(slot);
    return s;
}

// Encodes a real image in memory, so the icon test has bytes that an image decoder accepts without
// needing a file in the source tree.
QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST_F(DeviceDefinitionTest, ConstructorValues)
{
    const DeviceDefinition d;
    EXPECT_EQ(d.DisplayName, QStringLiteral("unnamed"));
    EXPECT_EQ(d.connectionKind, ConnectionKindId::None);
    // A bed of 0 by 0 marks a definition that has not been read yet; fromJson puts 300 by 200 here
    // when the object gives no size.
    EXPECT_EQ(d.Width, 0.0f);
    EXPECT_EQ(d.Height, 0.0f);
    EXPECT_TRUE(d.HomeOnStartup);
    EXPECT_TRUE(d.MoveJogFromOrigin);
    EXPECT_TRUE(d.PositionTimerEnable);
    EXPECT_FALSE(d.JogContinuous);
    EXPECT_EQ(d.MoveJogSpeed, 100.0f);
    EXPECT_EQ(d.MoveJogZSpeed, 10.0f);
    EXPECT_EQ(d.MoveJogDistance, 10.0f);
    EXPECT_EQ(d.MoveJogZDistance, 10.0f);
    EXPECT_EQ(d.ToolPower, 0.0f);
    EXPECT_EQ(d.controllerZTravel, 0.0f);
    EXPECT_FALSE(d.controllerHomingEnabled);
    EXPECT_TRUE(d.Settings.isEmpty());
    EXPECT_TRUE(d.defaultCutList.isEmpty());
}

TEST_F(DeviceDefinitionTest, MinimalObjectGivesTheReadDefaults)
{
    DeviceDefinition d;
    // With neither path nor display name given, both are built from what is there: the path
    // becomes the name, and the display name joins name and type as "GRBL - Serial".
    EXPECT_TRUE(d.fromJson(parse(R"({"Name":"GRBL","Type":"Serial"})")));
    EXPECT_EQ(d.ProfilePath, QStringLiteral("GRBL"));
    EXPECT_EQ(d.profilePart1, QStringLiteral("GRBL"));
    EXPECT_EQ(d.profilePart2, QString());
    EXPECT_EQ(d.DisplayName, QStringLiteral("GRBL - Serial"));
    EXPECT_EQ(d.Width, 300.0f);
    EXPECT_EQ(d.Height, 200.0f);
    EXPECT_EQ(d.connectionKind, ConnectionKindId::Serial);
    EXPECT_TRUE(d.Macros.isEmpty());

    DeviceDefinition lower;
    // Set beforehand to show that an unknown type leaves the kind as it was. Type names are
    // case-sensitive, so "serial" matches nothing; the result is false although the other fields
    // are read.
    lower.connectionKind = ConnectionKindId::TCP;
    EXPECT_FALSE(lower.fromJson(parse(R"({"Name":"GRBL","Type":"serial","Width":400})")));
    EXPECT_EQ(lower.connectionKind, ConnectionKindId::TCP);
    EXPECT_EQ(lower.Width, 400.0f); // everything else is still read

    DeviceDefinition noType;
    // A missing type also gives false, so the result tells whether a connection kind was
    // recognised and not whether the object was usable.
    EXPECT_FALSE(noType.fromJson(parse(R"({"Name":"Ruida","DisplayName":"Shop"})")));
    EXPECT_EQ(noType.DisplayName, QStringLiteral("Shop"));

    // The ids have gaps, as 5 is followed by 7 and then 10, so a name's position in a list cannot
    // stand in for its id.
    const struct
    {
        const char *type;
        int32_t id;
    } kinds[] = {{"Serial", 0}, {"CDM", 1}, {"UDP", 2}, {"TCP", 3}, {"TCP_R", 4}, {"LibUSB", 5},
                 {"HTTP", 7}, {"None", 10}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.type);
        DeviceDefinition def;
        QJsonObject o;
        o.insert(QStringLiteral("Type"), QLatin1String(k.type));
        // The type alone is enough for true; a missing name does not count as a failure.
        EXPECT_TRUE(def.fromJson(o));
        EXPECT_EQ(def.connectionKind, k.id);
    }
}

TEST_F(DeviceDefinitionTest, ProfilePathParts)
{
    const struct
    {
        // Empty parts are dropped before counting, so "/Vendor//Model/" has two parts and "///"
        // has none. A third part is ignored.
        const char *path;
        const char *part1;
        const char *part2;
    } cases[] = {
        {"/Vendor//Model/", "Vendor", "Model"},
        {"A/B/C", "A", "B"},
        {"Single", "Single", "kept"},
        {"///", "", "kept"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        DeviceDefinition d;
        // Preset so that the rows expecting "kept" prove that a path with fewer than two parts
        // does not touch the second part.
        d.profilePart2 = QStringLiteral("kept");
        QJsonObject o;
        o.insert(QStringLiteral("ProfilePath"), QLatin1String(c.path));
        d.fromJson(o);
        EXPECT_EQ(d.profilePart1, QLatin1String(c.part1));
        EXPECT_EQ(d.profilePart2, QLatin1String(c.part2));
    }
}

TEST_F(DeviceDefinitionTest, LayeringObjectsKeepsOrResetsAsDocumented)
{
    DeviceDefinition d;
    const QJsonObject first = parse(R"({"Name":"GRBL","Type":"Serial","MirrorX":true,"HomeOnStartup":false,
        "Width":500,"Info":"first","DefaultCutList":[{"type":"Cut","index":1},{"type":"Image","index":2}],
        "UserCoords":[{"Name":"a","XPos":1}]})");
    // One list in the JSON feeds two in the definition: the image entry goes to
    // defaultImageCutList and the other to defaultCutList.
    d.fromJson(first);
    EXPECT_TRUE(d.MirrorX);
    EXPECT_EQ(d.Width, 500.0f);
    ASSERT_EQ(d.defaultCutList.size(), 1);
    ASSERT_EQ(d.defaultImageCutList.size(), 1);

    // This object holds a name and nothing else, so each field below shows what it does without
    // its key: it goes back to the read default or keeps the earlier value.
    d.fromJson(parse(R"({"Name":"GRBL"})"));
    EXPECT_FALSE(d.MirrorX);            // read default false
    EXPECT_EQ(d.Width, 300.0f);         // read default 300
    EXPECT_FALSE(d.HomeOnStartup);      // kept
    EXPECT_EQ(d.Info, QStringLiteral("first"));
    EXPECT_EQ(d.UserCoords.size(), 1);  // kept without the key
    EXPECT_EQ(d.DisplayName, QStringLiteral("GRBL")); // no "Type" in this object

    // Reading adds to the default lists without clearing them: one layer from the first read, none
    // from the second and one from this makes two. A caller who wants just the lists of one object
    // must start from a new definition.
    d.fromJson(first); // profiles layer: the lists keep growing
    EXPECT_EQ(d.defaultCutList.size(), 2);
    EXPECT_EQ(d.defaultImageCutList.size(), 2);
}

TEST_F(DeviceDefinitionTest, LegacyMacrosMoveOutOfTheSettings)
{
    DeviceDefinition d;
    d.fromJson(parse(R"({"Settings":{"Macro0_Label":"Home","Macro0_Content":"$H",
        "Macro1_Label":"","Macro1_Content":"","Macro3_Content":"M3","Macro4_Label":7,"Macro6_Label":"x",
        "BaudRate":115200}})"));
    // Of the five numbered slots named below 6, two become macros. Slot 1 has two empty texts and
    // slot 4 a label that is no string, so neither gives a macro, yet their keys are removed as
    // well.
    ASSERT_EQ(d.Macros.size(), 2);
    EXPECT_EQ(d.Macros.at(0).Label, QStringLiteral("Home"));
    EXPECT_EQ(d.Macros.at(0).Content, QStringLiteral("$H"));
    // This is slot 3: the gaps are closed, so a macro's place in the list is not its old slot
    // number. Content alone is enough; the label is then empty.
    EXPECT_EQ(d.Macros.at(1).Label, QString());
    EXPECT_EQ(d.Macros.at(1).Content, QStringLiteral("M3"));
    for (const char *gone : {"Macro0_Label", "Macro0_Content", "Macro1_Label", "Macro3_Content", "Macro4_Label"})
        EXPECT_FALSE(d.Settings.contains(QLatin1String(gone))) << gone;
    EXPECT_TRUE(d.Settings.contains(QStringLiteral("Macro6_Label"))); // only 0 to 5 are macros
    int32_t baud = 0;
    EXPECT_TRUE(d.getInt(QStringLiteral("BaudRate"), baud));
    EXPECT_EQ(baud, 115200);

    // A save writes them in the new form only.
    QJsonObject out;
    // The false asks for the full form; WriterForms below covers the short one.
    d.toJson(out, false);
    EXPECT_EQ(out.value("Macros").toArray().size(), 2);
    EXPECT_FALSE(out.value("Settings").toObject().contains(QStringLiteral("Macro0_Label")));

    // "Macros" not an array: the older form is read too.
    DeviceDefinition bad;
    bad.fromJson(parse(R"({"Macros":"x","Settings":{"Macro2_Label":"L"}})"));
    ASSERT_EQ(bad.Macros.size(), 1);
    EXPECT_EQ(bad.Macros.at(0).Label, QStringLiteral("L"));

    // An array wins over the older form and skips its non-objects.
    DeviceDefinition current;
    current.fromJson(parse(R"({"Macros":[{"Label":"a","Content":"b"},5,{"Label":3}],
        "Settings":{"Macro0_Label":"old"}})"));
    // The number 5 is skipped, but the object whose label is a number still counts and gets an
    // empty label. As the older form is not read here, its key also stays in the settings.
    ASSERT_EQ(current.Macros.size(), 2);
    EXPECT_EQ(current.Macros.at(1).Label, QString());
    EXPECT_TRUE(current.Settings.contains(QStringLiteral("Macro0_Label")));
}

TEST_F(DeviceDefinitionTest, SettingsGettersAndSetters)
{
    DeviceDefinition d;
    d.Settings = parse(R"({"b":true,"n":-2.9,"s":"text","o":{"x":1,"y":"z"},"a":[1,"x",3],"e":[],
        "big":1e300})");
    bool b = false;
    int32_t i = 0;
    float f = 0.0f;
    QString s;
    // The old entry shows whether getMap merges or replaces: the size of 2 checked below is x and
    // y alone, so the previous content is gone.
    QVariantMap m{{QStringLiteral("old"), 1}};
    EXPECT_TRUE(d.getBool(QStringLiteral("b"), b));
    EXPECT_TRUE(b);
    // The fraction is cut off towards zero, so -2.9 gives -2 and not -3.
    EXPECT_TRUE(d.getInt(QStringLiteral("n"), i));
    EXPECT_EQ(i, -2);
    // Values beyond the int32 range stop at its limit. A plain cast of 1e300 to an integer is
    // undefined in C++, so the range has to be checked before converting.
    EXPECT_TRUE(d.getInt(QStringLiteral("big"), i));
    EXPECT_EQ(i, std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(d.getFloat(QStringLiteral("n"), f));
    EXPECT_FLOAT_EQ(f, -2.9f);
    EXPECT_TRUE(d.getString(QStringLiteral("s"), s));
    EXPECT_EQ(s, QStringLiteral("text"));
    EXPECT_TRUE(d.getMap(QStringLiteral("o"), m));
    EXPECT_EQ(m.size(), 2);
    EXPECT_EQ(m.value(QStringLiteral("y")).toString(), QStringLiteral("z"));

    // Wrong type or missing: false, out untouched.
    b = false;
    i = 7;
    s = QStringLiteral("keep");
    // The getters do not convert between JSON types: a number is not taken as a bool, nor a string
    // as a number. The out values are preset so that any write would show.
    EXPECT_FALSE(d.getBool(QStringLiteral("n"), b));
    EXPECT_FALSE(d.getInt(QStringLiteral("s"), i));
    EXPECT_FALSE(d.getString(QStringLiteral("missing"), s));
    EXPECT_FALSE(d.getMap(QStringLiteral("a"), m));
    EXPECT_FALSE(b);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(s, QStringLiteral("keep"));
    EXPECT_EQ(m.size(), 2);

    QList<double> values{9.0};
    // Reading stops at the first element that is no number. The old 9 is already gone by then and
    // the 1 is stored, so after false the list may hold a partial result, and callers must look at
    // the return value.
    EXPECT_FALSE(d.floatArray(QStringLiteral("a"), values));
    EXPECT_EQ(values, QList<double>{1.0});
    // An empty array is a valid value: the result is true and the list is cleared.
    EXPECT_TRUE(d.floatArray(QStringLiteral("e"), values));
    EXPECT_TRUE(values.isEmpty());
    values = {5.0};
    // When the value is no array at all, the list is left alone, unlike an array that fails part
    // of the way through.
    EXPECT_FALSE(d.floatArray(QStringLiteral("s"), values));
    EXPECT_EQ(values, QList<double>{5.0});

    d.setFloatArray(QStringLiteral("a"), {0.5, 2.0});
    EXPECT_TRUE(d.floatArray(QStringLiteral("a"), values));
    EXPECT_EQ(values, (QList<double>{0.5, 2.0}));
    d.setMap(QStringLiteral("o"), QVariantMap{{QStringLiteral("k"), true}});
    EXPECT_TRUE(d.Settings.value(QStringLiteral("o")).toObject().value(QStringLiteral("k")).toBool());
    // The key held a string until now. Setters replace the value together with its type, so
    // getBool then succeeds on it.
    d.setBool(QStringLiteral("s"), false);
    EXPECT_TRUE(d.getBool(QStringLiteral("s"), b));
    d.setFloat(QStringLiteral("f"), 0.1f);
    // The float is widened to double and keeps its rounding, so the stored number equals
    // double(0.1f) and not the double 0.1.
    EXPECT_EQ(d.Settings.value(QStringLiteral("f")).toDouble(), double(0.1f));
    d.setInt(QStringLiteral("i"), 3);
    d.setString(QStringLiteral("t"), QStringLiteral("v"));
    EXPECT_TRUE(d.getInt(QStringLiteral("i"), i));
    EXPECT_EQ(i, 3);
    d.removeSetting(QStringLiteral("i"));
    // Removing a key that is not there has no effect.
    d.removeSetting(QStringLiteral("never"));
    EXPECT_FALSE(d.Settings.contains(QStringLiteral("i")));
}

TEST_F(DeviceDefinitionTest, ScanOffsetForSpeed)
{
    DeviceDefinition d;
    d.ReverseIntervalCompensation = true;
    // Each row is speed, line shift, start adjust. Between these two rows the line shift rises by
    // 0.02 and the start adjust by 0.04 per unit of speed.
    d.ReverseIntervals = {{100.0f, 1.0f, 0.0f}, {200.0f, 3.0f, 4.0f}};
    struct Case
    {
        float speed;
        float lineShift;
        float startAdjust;
    };
    // At 150, halfway, the results are 1 + 50 * 0.02 = 2 and 0 + 50 * 0.04 = 2. At 300 the last
    // segment is extended: 3 + 2 = 5 and 4 + 4 = 8. At 50 the start adjust would come out as -2 if
    // a zero in the first row were extended too.
    const Case cases[] = {
        {150.0f, 2.0f, 2.0f},
        {300.0f, 5.0f, 8.0f},
        {50.0f, 0.0f, 0.0f}, // line shift extrapolates to 0; the start adjust stays at row 0's 0
        {100.0f, 1.0f, 0.0f},
        {200.0f, 3.0f, 4.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speed);
        ReverseInterval r;
        d.scanOffsetForSpeed(c.speed, r, false);
        EXPECT_FLOAT_EQ(r.LineShift, c.lineShift);
        EXPECT_FLOAT_EQ(r.StartAdjust, c.startAdjust);
        EXPECT_FLOAT_EQ(r.Speed, c.speed);
    }

    // Below the first row a non-zero value extrapolates.
    DeviceDefinition below;
    below.ReverseIntervalCompensation = true;
    below.ReverseIntervals = {{100.0f, 2.0f, 1.0f}, {200.0f, 3.0f, 3.0f}};
    ReverseInterval r;
    // The line shift is 2 - 50 * 0.01 = 1.5 and the start adjust 1 - 50 * 0.02 = 0. That zero is
    // calculated, unlike the one at speed 50 above, which is held because its row holds zero.
    below.scanOffsetForSpeed(50.0f, r, false);
    EXPECT_FLOAT_EQ(r.LineShift, 1.5f);
    EXPECT_FLOAT_EQ(r.StartAdjust, 0.0f);

    // The second laser's table; the first laser's is not used for it.
    d.ReverseIntervals2 = {{10.0f, 7.0f, 8.0f}};
    // With a single row there is no slope, so its values apply at any speed, even at 999 against a
    // row for 10.
    d.scanOffsetForSpeed(999.0f, r, true);
    EXPECT_EQ(r.LineShift, 7.0f);
    EXPECT_EQ(r.StartAdjust, 8.0f);
    DeviceDefinition empty2;
    empty2.ReverseIntervalCompensation = true;
    empty2.ReverseIntervals = d.ReverseIntervals;
    // The flag selects the second table even when it is empty, and the result is then no shift;
    // falling back to the first laser's rows would give 2 here.
    empty2.scanOffsetForSpeed(150.0f, r, true);
    EXPECT_EQ(r.LineShift, 0.0f);

    // With compensation off the rows are ignored, but the result is still filled in completely,
    // including the speed asked for.
    d.ReverseIntervalCompensation = false;
    for (float speed : {50.0f, 150.0f, 300.0f}) {
        d.scanOffsetForSpeed(speed, r, false);
        EXPECT_EQ(r.LineShift, 0.0f);
        EXPECT_EQ(r.StartAdjust, 0.0f);
        EXPECT_EQ(r.Speed, speed);
    }
}

TEST_F(DeviceDefinitionTest, ScanOffsetWithEqualSpeedRowsStaysFinite)
{
    DeviceDefinition d;
    d.ReverseIntervalCompensation = true;
    // Two rows with the same speed make the divisor of the slope zero, which would yield infinity
    // or NaN. The tables place such a pair alone, in the middle, and apart in an unsorted list.
    const QList<ReverseInterval> tables[] = {
        {{100.0f, 1.0f, 2.0f}, {100.0f, 3.0f, 4.0f}},
        {{50.0f, 1.0f, 1.0f}, {100.0f, 2.0f, 2.0f}, {100.0f, 5.0f, 5.0f}, {200.0f, 6.0f, 6.0f}},
        {{300.0f, 1.0f, 1.0f}, {100.0f, 2.0f, 2.0f}, {300.0f, 3.0f, 3.0f}}, // unsorted
    };
    for (const auto &table : tables) {
        d.ReverseIntervals = table;
        // These speeds fall below, on, between and beyond the rows, so each way of picking a
        // segment is tried on each table.
        for (float speed : {0.0f, 50.0f, 100.0f, 150.0f, 250.0f, 1000.0f}) {
            SCOPED_TRACE(speed);
            ReverseInterval r;
            d.scanOffsetForSpeed(speed, r, false);
            EXPECT_TRUE(std::isfinite(r.LineShift));
            EXPECT_TRUE(std::isfinite(r.StartAdjust));
        }
    }
    // Equal rows take the lower row's values.
    d.ReverseIntervals = tables[0];
    ReverseInterval r;
    d.scanOffsetForSpeed(100.0f, r, false);
    EXPECT_EQ(r.LineShift, 3.0f); // speed at the last row: the last row is the lower one
    // Below both rows there is no usable slope, so the first row's value of 1 is returned as it
    // stands.
    d.scanOffsetForSpeed(50.0f, r, false);
    EXPECT_EQ(r.LineShift, 1.0f);

    // NaN compares false with each row's speed, so code that expects one of its comparisons to
    // hold could run past the table. The call just has to return; its values are not checked.
    d.scanOffsetForSpeed(std::numeric_limits<float>::quiet_NaN(), r, false); // no crash
}

TEST_F(DeviceDefinitionTest, Clamps)
{
    DeviceDefinition d;
    d.Width = 400.0f;
    d.Height = 300.0f;
    // The range runs from 0 to the bed size with both ends included, and a value inside it comes
    // back unchanged.
    EXPECT_EQ(d.clampX(-5.0f), 0.0f);
    EXPECT_EQ(d.clampX(1000.0f), 400.0f);
    EXPECT_EQ(d.clampX(12.5f), 12.5f);
    EXPECT_EQ(d.clampY(301.0f), 300.0f);
    EXPECT_EQ(d.clampY(-0.1f), 0.0f);
}

namespace {

// Fills the fields with values that differ from both the constructor's and the reader's defaults,
// so that a field lost on the way cannot pass for one that was kept. A new saved field should be
// added here and to the comparison in the round trip test.
DeviceDefinition fullDefinition(const QString &name)
{
    DeviceDefinition d;
    d.Name = name;
    d.connectionKind = ConnectionKindId::TCP;
    d.Info = QStringLiteral("info");
    d.ProfilePath = QStringLiteral("Vendor/Model");
    d.DisplayName = QStringLiteral("Shop laser");
    d.GUID = QStringLiteral("{1234}");
    d.Width = 610.5f;
    d.Height = 305.25f;
    d.MirrorX = true;
    d.MirrorY = true;
    d.HomeOnStartup = false;
    d.EnableProcessOffset = true;
    d.EnableLaser2Offset = true;
    d.ProcessOffsetX = 1.1f;
    d.ProcessOffsetY = -2.2f;
    d.Laser2OffsetX = 3.3f;
    d.Laser2OffsetY = 4.4f;
    d.LastCamera = QStringLiteral("cam-id");
    d.LastCameraName = QStringLiteral("Cam");
    d.LastDevLibraryPath = QStringLiteral("/lib/x.clb");
    d.ReverseIntervalCompensation = true;
    d.ReverseIntervals = {{100.0f, 0.1f, 0.2f}, {200.0f, 0.3f, 0.4f}};
    d.ReverseIntervals2 = {{50.0f, 0.5f, 0.6f}};
    d.UserCoords = {UserCoord{QStringLiteral("p"), 1.5f, 2.5f, 3.5f, true}};
    d.Settings = parse(R"({"BaudRate":115200,"Custom":{"a":[1,2]},"Feeder_Enable":true})");
    d.Macros = {DeviceMacro{QStringLiteral("Home"), QStringLiteral("$H")}};
    d.Checklist = QStringLiteral("Air on?");
    d.MoveJogSpeed = 55.0f;
    d.MoveJogZSpeed = 5.0f;
    d.MoveJogDistance = 2.0f;
    d.MoveJogZDistance = 1.0f;
    d.ToolPower = 3.0f;
    d.MoveJogFromOrigin = false;
    d.JogContinuous = true;
    d.PositionTimerEnable = false;
    // The tool layer stands between two ordinary ones, so a test can see that taking it out leaves
    // the other two in order.
    d.defaultCutList.append(layer(1, CutType::Line, 10.0f));
    d.defaultCutList.append(layer(30, CutType::Tool, 100.0f));
    d.defaultCutList.append(layer(2, CutType::Fill, 20.0f));
    d.defaultImageCutList.append(layer(3, CutType::Image, 30.0f));
    d.cutList.append(layer(4, CutType::Line, 40.0f));
    d.cutList.append(layer(31, CutType::Tool, 100.0f));
    d.imageCutList.append(layer(5, CutType::Image, 50.0f));
    return d;
}

void expectSameLayers(const DeviceLayerList &a, const QList<const CutSetting *> &expected)
{
    // Stops the helper before at(i) could go past the shorter list.
    ASSERT_EQ(a.size(), expected.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(a.at(i)->differences(*expected.at(i)).isEmpty());
        // Compares pointers, not contents: layers of one slot refer to the same shared palette
        // entry, and a layer read from JSON must find that very entry again.
        EXPECT_EQ(a.at(i)->paletteEntry, expected.at(i)->paletteEntry);
    }
}

} // namespace

TEST_F(DeviceDefinitionTest, RoundTripLosesOnlyTheDocumentedParts)
{
    // The reader and writer treat the saved cut list differently by device name, so both cases run
    // through the same checks.
    for (const QString &name : {QStringLiteral("JCZFiber"), QStringLiteral("GRBL")}) {
        SCOPED_TRACE(qPrintable(name));
        DeviceDefinition original = fullDefinition(name);
        QJsonObject o;
        EXPECT_TRUE(original.toJson(o, false));
        // Goes through real JSON text and not just the object in memory, so number formatting and
        // string escaping are part of the trip.
        const QJsonObject text = QJsonDocument::fromJson(QJsonDocument(o).toJson()).object();
        EXPECT_EQ(text.value("DefaultToolCutList").toArray().size(), 1);

        DeviceDefinition back;
        EXPECT_TRUE(back.fromJson(text));
        EXPECT_EQ(back.Name, original.Name);
        EXPECT_EQ(back.connectionKind, ConnectionKindId::TCP);
        EXPECT_EQ(back.Info, original.Info);
        EXPECT_EQ(back.ProfilePath, original.ProfilePath);
        // The original has no parts set; they are worked out from the path on reading.
        EXPECT_EQ(back.profilePart1, QStringLiteral("Vendor"));
        EXPECT_EQ(back.profilePart2, QStringLiteral("Model"));
        EXPECT_EQ(back.DisplayName, original.DisplayName);
        EXPECT_EQ(back.GUID, original.GUID);
        // Exact comparison is right for these floats: widening to double loses nothing, and the
        // JSON text carries enough digits to restore the same value.
        EXPECT_EQ(back.Width, original.Width);
        EXPECT_EQ(back.Height, original.Height);
        EXPECT_EQ(back.MirrorX, original.MirrorX);
        EXPECT_EQ(back.MirrorY, original.MirrorY);
        EXPECT_EQ(back.HomeOnStartup, original.HomeOnStartup);
        EXPECT_EQ(back.EnableProcessOffset, original.EnableProcessOffset);
        EXPECT_EQ(back.EnableLaser2Offset, original.EnableLaser2Offset);
        EXPECT_EQ(back.ProcessOffsetX, original.ProcessOffsetX);
        EXPECT_EQ(back.ProcessOffsetY, original.ProcessOffsetY);
        EXPECT_EQ(back.Laser2OffsetX, original.Laser2OffsetX);
        EXPECT_EQ(back.Laser2OffsetY, original.Laser2OffsetY);
        EXPECT_EQ(back.LastCamera, original.LastCamera);
        EXPECT_EQ(back.LastCameraName, original.LastCameraName);
        EXPECT_EQ(back.LastDevLibraryPath, original.LastDevLibraryPath);
        EXPECT_EQ(back.ReverseIntervalCompensation, original.ReverseIntervalCompensation);
        ASSERT_EQ(back.ReverseIntervals.size(), 2);
        EXPECT_EQ(back.ReverseIntervals.at(1).StartAdjust, 0.4f);
        ASSERT_EQ(back.ReverseIntervals2.size(), 1);
        EXPECT_EQ(back.ReverseIntervals2.at(0).LineShift, 0.5f);
        ASSERT_EQ(back.UserCoords.size(), 1);
        EXPECT_EQ(back.UserCoords.at(0).Name, QStringLiteral("p"));
        EXPECT_EQ(back.UserCoords.at(0).ZPos, 3.5f);
        EXPECT_TRUE(back.UserCoords.at(0).IncludeZ);
        // Compares the whole object, nested values and keys without a field of their own included,
        // so unknown settings have to survive a load and save.
        EXPECT_TRUE(back.Settings == original.Settings);
        ASSERT_EQ(back.Macros.size(), 1);
        EXPECT_EQ(back.Macros.at(0).Content, QStringLiteral("$H"));
        EXPECT_EQ(back.Checklist, original.Checklist);
        EXPECT_EQ(back.MoveJogSpeed, original.MoveJogSpeed);
        EXPECT_EQ(back.MoveJogZSpeed, original.MoveJogZSpeed);
        EXPECT_EQ(back.MoveJogDistance, original.MoveJogDistance);
        EXPECT_EQ(back.MoveJogZDistance, original.MoveJogZDistance);
        EXPECT_EQ(back.ToolPower, original.ToolPower);
        EXPECT_EQ(back.JogContinuous, original.JogContinuous);
        EXPECT_EQ(back.PositionTimerEnable, original.PositionTimerEnable);

        // The documented losses: "MoveJogFromOrigin" is written but not read, the tool layers
        // of the default list go to "DefaultToolCutList", which is not read, and the saved
        // list is kept for "JCZFiber" only, without its tool layers.
        EXPECT_TRUE(back.MoveJogFromOrigin);
        // Entries 0 and 2 of the original are expected, as entry 1 is the tool layer.
        expectSameLayers(back.defaultCutList,
                         {original.defaultCutList.at(0), original.defaultCutList.at(2)});
        expectSameLayers(back.defaultImageCutList, {original.defaultImageCutList.at(0)});
        if (name == QStringLiteral("JCZFiber")) {
            expectSameLayers(back.cutList, {original.cutList.at(0)});
            expectSameLayers(back.imageCutList, {original.imageCutList.at(0)});
        } else {
            EXPECT_FALSE(text.contains("CutList"));
            EXPECT_TRUE(back.cutList.isEmpty());
            EXPECT_TRUE(back.imageCutList.isEmpty());
        }
    }
}

TEST_F(DeviceDefinitionTest, WriterForms)
{
    DeviceDefinition d = fullDefinition(QStringLiteral("GRBL"));
    d.ProfilePath.clear();
    QJsonObject nameOnly;
    EXPECT_TRUE(d.toJson(nameOnly, true));
    // QJsonObject returns its keys in alphabetical order, so the expected lists are sorted and say
    // nothing about the order of writing.
    EXPECT_EQ(nameOnly.keys(), (QStringList{QStringLiteral("Name"), QStringLiteral("ProfilePath")}));
    // Writing has a side effect: an empty path is filled from the name in the definition itself
    // and not just in the output.
    EXPECT_EQ(d.ProfilePath, QStringLiteral("GRBL")); // set in the definition itself

    d.connectionKind = 99; // names no kind: only the lists, "Settings" and "Macros"
    QJsonObject noKind;
    d.toJson(noKind, false);
    EXPECT_EQ(noKind.keys(), (QStringList{QStringLiteral("DefaultCutList"),
                                          QStringLiteral("DefaultToolCutList"),
                                          QStringLiteral("Macros"), QStringLiteral("Settings")}));
    QJsonObject noKindNameOnly;
    d.toJson(noKindNameOnly, true);
    // For a kind without a name, asking for the short form still gives the settings and macros and
    // drops the lists, whereas a known kind gives the name and path alone.
    EXPECT_EQ(noKindNameOnly.keys(), (QStringList{QStringLiteral("Macros"), QStringLiteral("Settings")}));

    DeviceDefinition bare;
    bare.connectionKind = ConnectionKindId::Serial;
    QJsonObject o;
    bare.toJson(o, false);
    // Empty lists leave their keys out, and a reader that finds no "UserCoords" keeps what it has.
    // An empty list therefore does not clear an earlier one when the objects are layered.
    EXPECT_FALSE(o.contains("UserCoords"));
    EXPECT_FALSE(o.contains("ReverseIntervals"));
    EXPECT_FALSE(o.contains("ReverseIntervals2"));
    // Macros are written even when there are none. The array matters on reading, because without
    // one the old numbered macro settings are looked for.
    EXPECT_TRUE(o.value("Macros").isArray());
    EXPECT_EQ(o.value("Type").toString(), QStringLiteral("Serial"));
}

TEST_F(DeviceDefinitionTest, CopiesOwnTheirLayers)
{
    auto original = std::make_unique<DeviceDefinition>(fullDefinition(QStringLiteral("JCZFiber")));
    DeviceDefinition copy(*original);
    ASSERT_EQ(copy.defaultCutList.size(), 3);
    // A copy makes its own layer objects but keeps pointing at the shared palette entries, hence
    // different layer pointers with equal entry pointers.
    EXPECT_NE(copy.defaultCutList.at(0), original->defaultCutList.at(0));
    EXPECT_EQ(copy.defaultCutList.at(0)->paletteEntry, original->defaultCutList.at(0)->paletteEntry);

    // Replacing the original's lists and deleting it leaves the copy's layers intact
    // (AddressSanitizer reports any use of a freed layer).
    original->setCutList(cutLayerList(false), false);
    // From here on the copy's layers can be read only if they belong to the copy itself.
    original.reset();
    EXPECT_EQ(copy.cutList.at(0)->speed(), 40.0f);
    EXPECT_EQ(copy.defaultCutList.at(2)->speed(), 20.0f);

    DeviceDefinition assigned;
    assigned = copy;
    // Changing the source after the assignment shows that assignment makes new layers too, as the
    // copy constructor does.
    copy.cutList.at(0)->mainSubLayer().speed = 1.0f;
    EXPECT_EQ(assigned.cutList.at(0)->speed(), 40.0f);
    // An assignment that emptied its own lists before copying would find nothing left to copy
    // here.
    assigned = assigned; // self-assignment keeps the layers
    EXPECT_EQ(assigned.cutList.size(), 2);
}

TEST_F(DeviceDefinitionTest, SetCutListCopiesGlobalLayers)
{
    DeviceDefinition d;
    d.Name = QStringLiteral("JCZFiber");
    // This layer must be gone after the call: the size below equals the global list's, with no
    // extra one, so setCutList replaces where fromJson adds.
    d.cutList.append(layer(1, CutType::Line, 1.0f));
    const QList<CutSetting *> global = cutLayerList(false);
    d.setCutList(global, false);
    // The flag selects the target list, so the two calls do not overwrite each other.
    d.setCutList(cutLayerList(true), true);
    ASSERT_EQ(d.cutList.size(), global.size());
    EXPECT_EQ(d.imageCutList.size(), 30);
    for (qsizetype i = 0; i < global.size(); ++i) {
        EXPECT_NE(d.cutList.at(i), global.at(i));
        EXPECT_EQ(d.cutList.at(i)->name, global.at(i)->name);
        EXPECT_EQ(d.cutList.at(i)->priority, global.at(i)->priority);
    }
    // Ordinary layers keep the shared entry of their slot, so the copy refers to the very same
    // object.
    EXPECT_EQ(d.cutList.at(7)->paletteEntry, layerSlot(7));
    // The virtual-array layer's private entry is copied, never shared with the global one.
    EXPECT_NE(d.cutList.at(32)->paletteEntry, global.at(32)->paletteEntry);
    EXPECT_EQ(d.cutList.at(32)->paletteEntry->index, -1);

    // toList hands over pointers to the layers that the call is about to replace. The new copies
    // have to be made before the old layers are freed, or the source would be read after its
    // release.
    d.setCutList(d.cutList.toList(), false); // its own layers as the source
    EXPECT_EQ(d.cutList.size(), global.size());
    EXPECT_EQ(d.cutList.at(3)->name, QStringLiteral("C03"));

    QJsonObject o;
    d.toJson(o, false);
    // Both lists end up in one array: 30 ordinary cut layers and 30 image layers. The global cut
    // list is longer, but its entries from 30 on are left out.
    EXPECT_EQ(o.value("CutList").toArray().size(), 30 + 30); // tool layers are not written
}

TEST_F(DeviceDefinitionTest, Icon)
{
    DeviceDefinition d;
    // The icon is kept in the settings as base64 text of an image file, so it travels with the
    // device through JSON.
    d.setString(QStringLiteral("DeviceIcon"), QString::fromLatin1(pngBytes().toBase64()));
    EXPECT_FALSE(d.icon().isNull());
    d.setString(QStringLiteral("DeviceIcon"), QStringLiteral("not an image"));
    EXPECT_TRUE(d.icon().isNull());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QImage(8, 8, QImage::Format_RGB32).save(logo);
    // No register call follows, yet icon finds the descriptor by the device's name, so creating
    // one is what makes it known. It is static so that it does not disappear from under that
    // lookup when the test ends.
    static ProtocolDescriptor withLogo{QStringLiteral("IconTestDevice"), QString(), 0, nullptr};
    withLogo.logoResource = logo;
    static ProtocolDescriptor noLogo{QStringLiteral("IconTestNoLogo"), QString(), 0, nullptr};

    DeviceDefinition fallback;
    fallback.Name = QStringLiteral("IconTestDevice");
    EXPECT_FALSE(fallback.icon().isNull());
    fallback.setString(QStringLiteral("DeviceIcon"), QString());
    EXPECT_FALSE(fallback.icon().isNull()); // an empty icon setting falls back too
    fallback.Name = QStringLiteral("IconTestNoLogo");
    // A descriptor without a logo and, below, a name without a descriptor both end in a null icon,
    // so callers need to handle one.
    EXPECT_TRUE(fallback.icon().isNull());
    fallback.Name = QStringLiteral("Unregistered");
    EXPECT_TRUE(fallback.icon().isNull());
}

TEST_F(DeviceDefinitionTest, BadInputGivesDefaults)
{
    // The first four texts all give an empty object, "[]" because it is an array. The last one
    // parses, but gives the known keys values of the wrong type, and must lead to the same
    // defaults.
    const char *const broken[] = {
        "",
        "{",
        "[]",
        R"({"Name":"x",)",
        R"({"Name":5,"Type":3,"ProfilePath":[],"Width":"wide","Height":null,"MirrorX":"yes",
            "HomeOnStartup":1,"ReverseIntervals":{},"ReverseIntervals2":[1,{"Speed":"a"}],
            "UserCoords":[1,{"XPos":"a","Name":2}],"Settings":[],"Macros":7,
            "DefaultCutList":[1,"x",{}],"MoveJogSpeed":"fast","DisplayName":false})",
    };
    for (const char *text : broken) {
        SCOPED_TRACE(text);
        DeviceDefinition d;
        EXPECT_FALSE(d.fromJson(QJsonDocument::fromJson(QByteArray(text)).object()));
        EXPECT_EQ(d.Name, QString());
        EXPECT_EQ(d.connectionKind, ConnectionKindId::None);
        // The constructor's "unnamed" does not survive a read: the display name is rebuilt from
        // name and type, and both are missing.
        EXPECT_EQ(d.DisplayName, QString()); // "Name" with no "Type"
        EXPECT_EQ(d.Width, 300.0f);
        EXPECT_EQ(d.Height, 200.0f);
        EXPECT_FALSE(d.MirrorX);
        // The number 1 is not accepted as a bool, so the field keeps the constructor's true.
        EXPECT_TRUE(d.HomeOnStartup);
        EXPECT_EQ(d.MoveJogSpeed, 100.0f);
        EXPECT_TRUE(d.Settings.isEmpty());
        EXPECT_TRUE(d.Macros.isEmpty());
        EXPECT_LE(d.defaultCutList.size(), 1); // only the one object element becomes a layer
    }

    DeviceDefinition rows;
    rows.fromJson(parse(R"({"ReverseIntervals":[1,{"Speed":"a","LineShift":2}]})"));
    // The element that is no object is dropped, while the one with a bad speed stays as a row: the
    // speed becomes 0 and its good line shift is kept.
    ASSERT_EQ(rows.ReverseIntervals.size(), 1);
    EXPECT_EQ(rows.ReverseIntervals.at(0).Speed, 0.0f);
    EXPECT_EQ(rows.ReverseIntervals.at(0).LineShift, 2.0f);
}

// A camera calibration size no camera has is dropped when the device is read, as a pair, with
// a warning naming the device and the value; the rest of Settings is kept. Sizes within the
// range, and sides that are no number at all, pass as they are.
TEST_F(DeviceDefinitionTest, ACameraSizeOutOfRangeIsDroppedWithAWarning)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        const char *what;
        QJsonValue x, y;
        const char *told; // the refused value as the warning gives it; empty: kept silently
    };
    // The limits are tested from both sides: 65535 passes and 65536 does not. The huge values
    // would not fit an int, so the check has to work on the double before any conversion.
    const Row rows[] = {
        {"1e20", 1e20, 5.0, "1e+20"},
        {"negative", 1920.0, -1.0, "-1"},
        {"not a number", nan, 1080.0, "nan"},
        {"infinite", 1920.0, inf, "inf"},
        {"one past the range", 65536.0, 480.0, "65536"},
        {"below INT_MIN", -3e9, 480.0, "-3e+09"},
        {"the largest side", 65535.0, 1.0, ""},
        {"a fraction", 1920.6, 1080.0, ""},
        {"text", QStringLiteral("1920"), 1080.0, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QJsonObject settings{{"cameraSizeX", row.x}, {"cameraSizeY", row.y}, {"mapScale", 0.5}};
        DeviceDefinition d;
        // Built in code and not parsed, since JSON text has no way to write NaN or infinity. The
        // warning is expected to use the display name, which is why it differs from the name.
        d.fromJson(QJsonObject{{"Name", "Cam"}, {"DisplayName", "Cam bed"}, {"Settings", settings}});
        EXPECT_EQ(d.Settings.value("mapScale").toDouble(), 0.5);
        if (*row.told == '\0') {
            EXPECT_TRUE(d.readWarnings.isEmpty()) << d.readWarnings.join('\n').toStdString();
            EXPECT_TRUE(d.Settings.contains("cameraSizeX") && d.Settings.contains("cameraSizeY"));
            continue;
        }
        ASSERT_EQ(d.readWarnings.size(), 1);
        const QString key = d.readWarnings.at(0).contains("cameraSizeX") ? "cameraSizeX" : "cameraSizeY";
        EXPECT_EQ(d.readWarnings.at(0),
                  QStringLiteral("The device 'Cam bed' has a %1 of %2, outside 0 to 65535 pixels: its camera "
                                 "calibration size is not used.")
                      .arg(key, QString::fromLatin1(row.told)));
        EXPECT_FALSE(d.Settings.contains("cameraSizeX"));
        EXPECT_FALSE(d.Settings.contains("cameraSizeY"));
    }
}

// A short bounded fuzz run of the device reader (the test build runs it under ASan and UBSan).
TEST_F(DeviceDefinitionTest, FuzzedInputNeverBreaksTheReader)
{
    // This name makes the writer include the saved cut list, so the edits can hit that part of the
    // reader as well.
    DeviceDefinition seed = fullDefinition(QStringLiteral("JCZFiber"));
    QJsonObject o;
    seed.toJson(o, false);
    const QByteArray valid = QJsonDocument(o).toJson(QJsonDocument::Compact);
    // A fixed seed makes each run try the same inputs, so a crash can be repeated.
    std::mt19937 rng(11);
    for (int n = 0; n < 600; ++n) {
        QByteArray text = valid;
        const int edits = 1 + int(rng() % 6);
        // Removals can empty the text, and the position below would then be a remainder by zero.
        for (int e = 0; e < edits && !text.isEmpty(); ++e) {
            const qsizetype at = qsizetype(rng() % size_t(text.size()));
            // The edits overwrite a byte, cut out up to 39, insert a row whose number is too large
            // for a double, or insert a stray key. A text that no longer parses becomes an empty
            // object and is still read.
            switch (rng() % 4) {
            case 0: text[at] = char(rng() % 256); break;
            case 1: text.remove(at, qsizetype(rng() % 40)); break;
            case 2: text.insert(at, "[{\"Speed\":1e999}],"); break;
            default: text.insert(at, "\"x\":"); break;
            }
        }
        DeviceDefinition d;
        d.fromJson(QJsonDocument::fromJson(text).object());
        // Nothing is compared from here on. The definition is put through its lookups, writer and
        // copying, so that a bad value let in by the reader fails where it is used.
        ReverseInterval r;
        d.scanOffsetForSpeed(150.0f, r, n % 2 == 0);
        d.icon();
        QJsonObject again;
        d.toJson(again, false);
        DeviceDefinition copy = d;
        copy.setCutList(d.defaultCutList.toList(), false);
    }

    // Known keys with values of every JSON type, layered onto one definition in turn.
    const char *const keys[] = {"Name", "Type", "ProfilePath", "DisplayName", "Width", "MirrorX",
                                "ReverseIntervals", "ReverseIntervals2", "UserCoords", "Settings",
                                "Macros", "DefaultCutList", "CutList", "MoveJogSpeed"};
    // Here the objects are well formed and just the values are wrong for their keys, which gets
    // past the parser more often than damaged text does. Infinity and -1e300 also lie outside the
    // float range.
    const QJsonValue values[] = {
        QJsonValue(), true, 0.0, -1e300, std::numeric_limits<double>::infinity(),
        QStringLiteral("JCZFiber"), QStringLiteral("Serial"), QStringLiteral("/"),
        QJsonArray{1, QStringLiteral("x"), QJsonObject{{QStringLiteral("Speed"), 1e300}},
                   QJsonObject{{QStringLiteral("type"), QStringLiteral("Image")}}},
        QJsonObject{{QStringLiteral("Macro0_Label"), 5}, {QStringLiteral("Macro1_Content"), QStringLiteral("c")}},
    };
    // Kept across all rounds, so each object meets whatever the earlier ones left behind,
    // including default lists that have been growing.
    DeviceDefinition layered;
    for (int n = 0; n < 600; ++n) {
        QJsonObject obj;
        // Draws up to five keys. A key drawn twice keeps its last value, and with none the object
        // is empty, which is an input of its own.
        for (int k = int(rng() % 6); k > 0; --k)
            obj.insert(QLatin1String(keys[rng() % std::size(keys)]), values[rng() % std::size(values)]);
        layered.fromJson(obj);
        ReverseInterval r;
        layered.scanOffsetForSpeed(float(rng() % 400), r, rng() % 2 == 0);
        QJsonObject again;
        layered.toJson(again, rng() % 2 == 0);
    }
}

// A bed size that is no number gets the same warning as one out of bounds, naming what was
// there; an absent size is no fault and says nothing.
TEST_F(DeviceDefinitionTest, ABedSizeThatIsNoNumberIsToldAndReplaced)
{
    struct Row
    {
        const char *json;
        float width;
        float height;
        QStringList told; // parts of the warnings, in order
    };
    // A null counts as a value that is present and wrong, so it is reported, while the last row
    // without the keys stays silent. The width comes before the height, and an array is quoted as
    // compact JSON.
    const Row rows[] = {
        {R"({"Name":"Shop","Width":"abc","Height":null})", 300.0f, 200.0f,
         {"a width of \"abc\", not a number: 300 mm", "a height of null, not a number: 200 mm"}},
        {R"({"Name":"Shop","Width":[1,2],"Height":150})", 300.0f, 150.0f, {"a width of [1,2], not a number"}},
        {R"({"Name":"Shop"})", 300.0f, 200.0f, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.json);
        DeviceDefinition d;
        d.fromJson(parse(row.json));
        EXPECT_EQ(d.Width, row.width);
        EXPECT_EQ(d.Height, row.height);
        // Checks the exact number first, which catches a surplus warning and keeps at(i) within
        // range.
        ASSERT_EQ(d.readWarnings.size(), row.told.size()) << d.readWarnings.join('\n').toStdString();
        for (qsizetype i = 0; i < row.told.size(); ++i)
            EXPECT_TRUE(d.readWarnings.at(i).contains(row.told.at(i))) << d.readWarnings.at(i).toStdString();
    }
}

// A device record of many macros keeps the first kMaxMacros in their order and says once
// what was dropped; at the bound nothing is dropped or said.
TEST_F(DeviceDefinitionTest, MacrosAreBoundedWithOneWarning)
{
    // Runs once exactly at the limit, where an off-by-one would drop a macro or give a needless
    // warning, and once far above it.
    for (const int count : {DeviceDefinition::kMaxMacros, 20000}) {
        SCOPED_TRACE(count);
        QJsonArray macros;
        for (int i = 0; i < count; ++i)
            macros.append(QJsonObject{{QStringLiteral("Label"), QStringLiteral("M%1").arg(i)},
                                      {QStringLiteral("Content"), QStringLiteral("G0 X%1").arg(i)}});
        QJsonObject o{{QStringLiteral("Name"), QStringLiteral("GRBL")}, {QStringLiteral("Type"), QStringLiteral("Serial")}};
        o.insert(QStringLiteral("Macros"), macros);
        DeviceDefinition d;
        // Dropping macros does not turn the read into a failure; the warning is the sole sign of
        // it.
        EXPECT_TRUE(d.fromJson(o));
        ASSERT_EQ(d.Macros.size(), DeviceDefinition::kMaxMacros);
        EXPECT_EQ(d.Macros.first().Label, QStringLiteral("M0"));
        // Labels count from 0, so with a limit of 1000 the last one kept is M999. That rules out
        // keeping the end of the list in place of its start.
        EXPECT_EQ(d.Macros.last().Label, QStringLiteral("M%1").arg(DeviceDefinition::kMaxMacros - 1));
        // Dropped macros are told apart from refused sizes: they get a box of their own.
        EXPECT_TRUE(d.readWarnings.isEmpty());
        if (count == DeviceDefinition::kMaxMacros) {
            EXPECT_TRUE(d.macroWarnings.isEmpty());
        } else {
            // One message covers all 19000 dropped macros. It names the device by the display name
            // built from name and type, so that name must be settled before the message is put
            // together.
            ASSERT_EQ(d.macroWarnings.size(), 1);
            EXPECT_EQ(d.macroWarnings.first(),
                      QStringLiteral("The device 'GRBL - Serial' has 20000 macros: the first 1000 are kept, the rest "
                                     "are dropped."));
        }
    }
}
