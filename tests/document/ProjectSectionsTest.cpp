/*
 * Tests how the project-file sections for UI preferences, auto feed, cylinder correction and
 * rotary setups are written, read back and applied to a driver and device. Writer tests collect
 * XML through writeSection and turn it into ordered pairs with parseSection, so key order and text
 * are both compared. Reader tests let SectionReader enter the XML and hand its stream to the
 * reader under test. Driver and device are reached through the appGlobals pointers and the
 * preferences through DocumentPrefs, all of it state that outlives a test, so the fixture resets
 * it before and after each one.
 */
#include "core/AppGlobals.h"
#include "document/AutoFeedPrefs.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/GalvoRotaryConfig.h"
#include "document/LaserDocument.h"
#include "document/ProjectSections.h"
#include "document/UIPrefs.h"
#include "support/FakeProtocol.h"
#include "support/MinimalProtocol.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

namespace {

using testsupport::FakeProtocol;
using KeyValues = QList<std::pair<QString, QString>>;

// The section's value elements as (key, "Value") pairs in file order.
KeyValues parseSection(const QByteArray &xml)
{
    // A list of pairs rather than a map, so that file order and repeated keys stay visible to the
    // comparisons.
    KeyValues out;
    QXmlStreamReader r(xml);
    // Enters the section element itself. From here the loop's calls return its children and give
    // false at its end tag.
    r.readNextStartElement();
    while (r.readNextStartElement()) {
        // An element without the attribute gives an empty string, the same as Value="".
        out.append({r.name().toString(), r.attributes().value(QLatin1String("Value")).toString()});
        // Moves past the child's end tag. Without it the next readNextStartElement would meet that
        // end tag, return false and stop the loop after one key.
        r.skipCurrentElement();
    }
    // Malformed XML also ends the loop, so this tells a broken section from a short one. It has to
    // be EXPECT, because the ASSERT macros return void and this function returns a value.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// Supplies the single root element around whatever body writes, since the record writers emit only
// value elements. The result is also fed to the record readers, so those have to work with a
// section named "Section".
QByteArray writeSection(const std::function<void(QXmlStreamWriter &)> &body)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("Section"));
    body(w);
    w.writeEndElement();
    return xml;
}

// Keeps order and repeats, so comparing the result with an expected list also catches a misplaced
// or doubled key.
QStringList keysOf(const KeyValues &kv)
{
    QStringList keys;
    for (const auto &p : kv)
        keys << p.first;
    return keys;
}

// Returns the first match. The marker text keeps an absent key apart from one written with an
// empty value.
QString valueOf(const KeyValues &kv, const QString &key)
{
    for (const auto &p : kv) {
        if (p.first == key)
            return p.second;
    }
    return QStringLiteral("<missing>");
}

// A reader standing on the start tag of the section in `xml`.
struct SectionReader
{
    // Enters one element only. When the XML wraps the section in an outer root, the caller must
    // step once more to reach the section's start tag. The stream reader keeps its own shared copy
    // of the bytes, so a temporary QByteArray may be passed.
    explicit SectionReader(const QByteArray &xml)
        : reader(xml)
    {
        reader.readNextStartElement();
    }
    QXmlStreamReader reader;
};

// Keys expected whatever the two save switches say, in write order. The switch-dependent keys come
// before them.
const QStringList kAlwaysUIKeys = {
    "Optimize_ByLayer",          "Optimize_ByGroup",          "Optimize_ByPriority",
    "Optimize_WhichDirection",   "Optimize_InnerToOuter",     "Optimize_ByDirection",
    "Optimize_ReduceTravel",     "Optimize_HideBacklash",     "Optimize_ReduceDirChanges",
    "Optimize_ChooseCorners",    "Optimize_AllowReverse",     "Optimize_RemoveOverlaps",
    "Optimize_OptimalEntryPoint", "Optimize_OverlapDist"};

// GoogleTest builds a new fixture object for each test, so device and protocol start fresh, while
// appGlobals and DocumentPrefs carry over from test to test and need the explicit resets.
class ProjectSections : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DocumentPrefs::resetProjectPrefs();
        appGlobals.device = nullptr;
        appGlobals.protocol = nullptr;
    }
    void TearDown() override
    {
        // The pointers may refer to this fixture's members, which are destroyed right after this,
        // so they must not be left set.
        appGlobals.device = nullptr;
        appGlobals.protocol = nullptr;
        DocumentPrefs::resetProjectPrefs();
    }
    // Makes the fixture's fake driver and device the current ones. The save permission is stored
    // as a boolean setting in the device, because its type matters: the conditions test shows that
    // a number under the same key does not count.
    void useDriver(bool galvo, bool saveRotary)
    {
        protocol.galvo = galvo;
        protocol.setDevice(&device);
        device.setBool(QStringLiteral("SaveRotaryConfig"), saveRotary);
        appGlobals.device = &device;
        appGlobals.protocol = &protocol;
    }

    // Declared before protocol, so it is destroyed after it and the pointer given to setDevice
    // stays valid for the driver's whole life.
    DeviceDefinition device;
    FakeProtocol protocol;
};

// Each switch adds its own group of keys, and a switch that is off leaves its keys out entirely.
// With both on, the two selection keys come first, then the three origin keys, then the fixed
// list.
TEST_F(ProjectSections, UIPrefsKeysFollowTheTwoSwitches)
{
    struct Case { bool selection; bool origin; QStringList leading; };
    const Case cases[] = {
        {false, false, {}},
        {true, false, {"Optimize_CutSelected", "Optimize_UseSelectedOrigin"}},
        {false, true, {"CutOrigin", "AlignH", "AlignV"}},
        {true, true, {"Optimize_CutSelected", "Optimize_UseSelectedOrigin", "CutOrigin", "AlignH", "AlignV"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.selection << c.origin);
        DocumentPrefs::setSaveSelectionPrefsToProject(c.selection);
        DocumentPrefs::setSaveJobOriginPrefsToProject(c.origin);
        // Taken after the switches are set, so record and writer both see the combination under
        // test.
        const UIPrefs prefs = uiPrefsFromPreferences();
        const KeyValues kv = parseSection(writeSection([&](QXmlStreamWriter &w) { writeUIPrefs(w, prefs); }));
        EXPECT_EQ(keysOf(kv), c.leading + kAlwaysUIKeys);
    }
}

TEST_F(ProjectSections, UIPrefsValuesAreWrittenAsText)
{
    UIPrefs p = uiPrefsFromPreferences();
    p.Optimize_ByGroup = -1;
    p.Optimize_InnerToOuter = true;
    p.Optimize_HideBacklash = false;
    struct Case { float dist; const char *text; };
    // The expected texts have at most six significant digits: 123.4567 becomes 123.457, and 0.05f
    // appears as 0.05 although the float is not exactly that. Small values switch to exponent
    // form, as in 1e-07.
    const Case cases[] = {{0.05f, "0.05"}, {123.4567f, "123.457"}, {0.025f, "0.025"}, {1e-7f, "1e-07"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        p.Optimize_OverlapDist = c.dist;
        const KeyValues kv = parseSection(writeSection([&](QXmlStreamWriter &w) { writeUIPrefs(w, p); }));
        EXPECT_EQ(valueOf(kv, "Optimize_OverlapDist"), QString::fromLatin1(c.text));
        EXPECT_EQ(valueOf(kv, "Optimize_ByGroup"), "-1");
        EXPECT_EQ(valueOf(kv, "Optimize_InnerToOuter"), "1");
        EXPECT_EQ(valueOf(kv, "Optimize_HideBacklash"), "0");
    }
}

TEST_F(ProjectSections, UIPrefsReaderKeepsMissingAndUnparsedKeys)
{
    UIPrefs p = uiPrefsFromPreferences();
    // These start values differ from the ones in the XML, so a kept value can be told from a read
    // one: ByLayer must stay 2 despite "many", while OverlapDist must move from 0.5 to 0.125.
    p.Optimize_ByLayer = 2;
    p.Optimize_ReduceTravel = true;
    p.Optimize_OverlapDist = 0.5f;
    // The unknown element has a child on purpose. The reader must skip the whole subtree, or the
    // end tag of Nested or Unknown could be taken for the end of the section and the keys after it
    // lost.
    SectionReader s(R"(<Root><UIPrefs>
        <Optimize_OverlapDist Value="0.125"/>
        <Unknown Value="7"><Nested/></Unknown>
        <Optimize_ByLayer Value="many"/>
        <Optimize_ReduceTravel Other="0" Value="0"/>
        <optimize_byGroup Value="5"/>
        <Optimize_ByGroup Value="1"/>
        <Optimize_HideBacklash Value="7"/>
    </UIPrefs><After/></Root>)");
    ASSERT_TRUE(s.reader.readNextStartElement()); // into the section
    EXPECT_TRUE(readUIPrefs(s.reader, p));
    EXPECT_FLOAT_EQ(p.Optimize_OverlapDist, 0.125f);
    EXPECT_EQ(p.Optimize_ByLayer, 2);            // does not parse
    EXPECT_TRUE(p.Optimize_ReduceTravel);        // first attribute is not "Value"
    EXPECT_EQ(p.Optimize_ByGroup, 1);            // names compare case-sensitively
    EXPECT_TRUE(p.Optimize_HideBacklash);        // any non-zero integer is true
    // The section's end tag is consumed: the next element is the sibling.
    ASSERT_TRUE(s.reader.readNextStartElement());
    EXPECT_EQ(s.reader.name(), u"After");
}

TEST_F(ProjectSections, JobOriginKeysReadAsZeroWhenUnparsedAndReachPrefsAndDevice)
{
    appGlobals.device = &device;
    UIPrefs p = uiPrefsFromPreferences();
    // Non-zero start values, because these three keys follow another rule than the Optimize ones:
    // an absent or unparsable Value sets them to 0 instead of leaving the old number.
    p.CutOrigin = 2;
    p.AlignH = 2;
    p.AlignV = 1;
    SectionReader s(R"(<UIPrefs><CutOrigin/><AlignH Value="x"/><AlignV Value="2"/></UIPrefs>)");
    readUIPrefs(s.reader, p);
    EXPECT_EQ(p.CutOrigin, 0);
    EXPECT_EQ(p.AlignH, 0);
    EXPECT_EQ(p.AlignV, 2);
    // A value that neither check expects, so a getInt that left it alone would be noticed.
    int32_t v = -1;
    ASSERT_TRUE(device.getInt(QStringLiteral("CutOrigin"), v));
    EXPECT_EQ(v, 0);
    ASSERT_TRUE(device.getInt(QStringLiteral("AlignV"), v));
    EXPECT_EQ(v, 2);
    // With no current device, the numbers read below have to come from the preferences and not
    // from the device's settings.
    appGlobals.device = nullptr;
    EXPECT_EQ(DocumentPrefs::cutOrigin(), 0);
    EXPECT_EQ(DocumentPrefs::alignV(), 2);
}

TEST_F(ProjectSections, NewRecordTakesTheDevicesJobOrigin)
{
    // Only AlignH is put on the device. CutOrigin has no setting there, so the 2 expected below is
    // the value a new record gets without one.
    device.setInt(QStringLiteral("AlignH"), 1);
    appGlobals.device = &device;
    const UIPrefs p = uiPrefsFromPreferences();
    EXPECT_EQ(p.AlignH, 1);
    EXPECT_EQ(p.CutOrigin, 2);
    EXPECT_EQ(p.Optimize_ByGroup, -1);
    EXPECT_FLOAT_EQ(p.Optimize_OverlapDist, 0.025f);
}

TEST_F(ProjectSections, UIPrefsCopyAndCompareTakeThePreferencesSelectionFlags)
{
    UIPrefs prefs = DocumentPrefs::optimizePrefs();
    // The stored preference is the reference for everything below: the selection flag in it, not
    // the one in the record, decides the results of copy and compare.
    prefs.Optimize_CutSelected = true;
    DocumentPrefs::setOptimizePrefs(prefs);

    UIPrefs left = uiPrefsFromPreferences();
    UIPrefs right = left;
    left.Optimize_CutSelected = true;
    right.Optimize_CutSelected = false;
    // The right side's false is replaced by the preference's true, which matches the left side's
    // true. With the arguments swapped, the left side's own false meets that true and the records
    // differ.
    EXPECT_TRUE(uiPrefsEqual(left, right));
    EXPECT_FALSE(uiPrefsEqual(right, left)); // not symmetric: only `other` takes the preference
    // The copy has true although the source has false, as the flag is taken from the preferences.
    // The other selection flag is false there after the reset.
    EXPECT_TRUE(copyUIPrefs(right).Optimize_CutSelected);
    EXPECT_FALSE(copyUIPrefs(right).Optimize_UseSelectedOrigin);

    right = left;
    // A step of 0.001 on 0.025 must count as a change, so the comparison may not use a tolerance
    // that coarse.
    right.Optimize_OverlapDist = left.Optimize_OverlapDist + 0.001f;
    EXPECT_FALSE(uiPrefsEqual(left, right));
    right = left;
    right.AlignV = left.AlignV + 1;
    EXPECT_FALSE(uiPrefsEqual(left, right));
}

TEST_F(ProjectSections, AutoFeedPrefsIsWrittenWholeOnlyWhenChanged)
{
    AutoFeedPrefs p;
    EXPECT_FALSE(autoFeedPrefsNeedSaving(p));
    // One changed field is enough to save the section, and then all the fields are written,
    // including those still at their defaults.
    p.Feeder_RepeatCount = 2;
    EXPECT_TRUE(autoFeedPrefsNeedSaving(p));
    const KeyValues kv = parseSection(writeSection([&](QXmlStreamWriter &w) { writeAutoFeedPrefs(w, p); }));
    const KeyValues expected = {{"Feeder_Enable", "0"},         {"Feeder_FeedFirst", "0"},
                                {"Feeder_FeedPause", "0"},      {"Feeder_FeedDelay", "0"},
                                {"Feeder_DistanceType", "JOB_HEIGHT"}, {"Feeder_ManualDistance", "0"},
                                {"Feeder_DistanceAdjust", "0"}, {"Feeder_RepeatCount", "2"}};
    EXPECT_EQ(kv, expected);

    p.Feeder_DistanceType = AutoFeedPrefs::YLength;
    p.Feeder_ManualDistance = 12.5f;
    // Starts from defaults, so the distance type, the manual distance of 12.5 and the repeat count
    // of 2 can only come from the XML.
    AutoFeedPrefs back;
    SectionReader s(writeSection([&](QXmlStreamWriter &w) { writeAutoFeedPrefs(w, p); }));
    readAutoFeedPrefs(s.reader, back);
    EXPECT_EQ(back, p);
}

TEST_F(ProjectSections, DistanceTypeWordsMatchByContainment)
{
    struct Case { const char *text; int32_t type; };
    // A known word is found anywhere in the text, with case respected, and text without one falls
    // back to Manual. So "use Y_LENGTH please" gives YLength, while "job_height" and the empty
    // string both give Manual.
    const Case cases[] = {
        {"JOB_HEIGHT", AutoFeedPrefs::JobHeight}, {"Y_LENGTH", AutoFeedPrefs::YLength},
        {"MANUAL", AutoFeedPrefs::Manual},        {"use Y_LENGTH please", AutoFeedPrefs::YLength},
        {"manual", AutoFeedPrefs::Manual},        {"job_height", AutoFeedPrefs::Manual},
        {"", AutoFeedPrefs::Manual},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        AutoFeedPrefs p;
        // An odd start value, so the cases show that the reader sets the type itself, even for
        // empty text, rather than keeping what was there.
        p.Feeder_DistanceType = AutoFeedPrefs::YLength + 17;
        const QByteArray xml = QByteArray("<AutoFeedPrefs><Feeder_DistanceType Value=\"") + c.text
                               + "\"/><Feeder_RepeatCount Value=\"4\"/></AutoFeedPrefs>";
        SectionReader s(xml);
        readAutoFeedPrefs(s.reader, p);
        EXPECT_EQ(p.Feeder_DistanceType, c.type);
        EXPECT_EQ(p.Feeder_RepeatCount, 4); // reading goes on after the type
    }
}

TEST_F(ProjectSections, MachineSectionRecordsWriteEveryKeyInOrderAndReadBack)
{
    CylinderCorrection cc;
    cc.Enabled = true;
    // 80.25 is exact in binary and short in decimal, so it survives the trip through text
    // unchanged.
    cc.Diameter = 80.25f;
    KeyValues kv = parseSection(writeSection([&](QXmlStreamWriter &w) { cc.writeXml(w); }));
    EXPECT_EQ(keysOf(kv), QStringList({"Enabled", "Axis", "Diameter", "Focus", "Convex"}));
    CylinderCorrection ccBack;
    SectionReader s1(writeSection([&](QXmlStreamWriter &w) { cc.writeXml(w); }));
    ccBack.readXml(s1.reader);
    EXPECT_TRUE(ccBack.Enabled);
    EXPECT_FLOAT_EQ(ccBack.Diameter, 80.25f);

    GantryRotaryConfig gantry;
    // The default is true, so a false read back below has to come from the XML.
    gantry.IsChuck = false;
    gantry.StepsPerRotation = 1600.0f;
    kv = parseSection(writeSection([&](QXmlStreamWriter &w) { gantry.writeXml(w); }));
    EXPECT_EQ(keysOf(kv), QStringList({"Enabled", "Axis", "Diameter", "StepsPerRotation",
                                       "MirrorOutput", "IsChuck", "ObjectDiameter"}));
    GantryRotaryConfig gantryBack;
    SectionReader s2(writeSection([&](QXmlStreamWriter &w) { gantry.writeXml(w); }));
    gantryBack.readXml(s2.reader);
    EXPECT_FALSE(gantryBack.IsChuck);
    EXPECT_FLOAT_EQ(gantryBack.StepsPerRotation, 1600.0f);

    GalvoRotaryConfig galvo;
    galvo.splitOverlap = 0.25f;
    galvo.homeTimeout = 30;
    // The enabled state is not part of the galvo record. It is passed in beside it, written as the
    // first key, and handed back by readXml through a separate argument.
    kv = parseSection(writeSection([&](QXmlStreamWriter &w) { galvo.writeXml(w, true); }));
    EXPECT_EQ(keysOf(kv),
              QStringList({"Enabled", "diameter", "objDiameter", "isChuck", "splitByShape",
                           "runWholeSlice", "splitSize", "splitOverlap", "maxShapeSize",
                           "outputCenter", "axis", "stepsPerUnit", "minSpeed", "maxSpeed",
                           "accelTimeMs", "returnSpeed", "homeSpeed", "homeTimeout", "isRotary",
                           "reverseDirection", "doReturn", "doHome"}));
    EXPECT_EQ(valueOf(kv, "outputCenter"), "-1");
    EXPECT_EQ(valueOf(kv, "splitOverlap"), "0.25");
    GalvoRotaryConfig galvoBack;
    // Starts false so that the true expected below must have been read.
    bool enabled = false;
    SectionReader s3(writeSection([&](QXmlStreamWriter &w) { galvo.writeXml(w, true); }));
    galvoBack.readXml(s3.reader, enabled);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(galvoBack.homeTimeout, 30);
    EXPECT_FLOAT_EQ(galvoBack.splitOverlap, 0.25f);
    // The changed overlap and timeout alone make the record differ from the defaults, even with
    // false passed here.
    EXPECT_FALSE(galvoBack.isDefault(false));
}

// Which machine sections a save writes, by driver and settings.
TEST_F(ProjectSections, MachineSectionsAreWrittenUnderTheirConditions)
{
    struct Case
    {
        const char *name;
        bool driver;
        bool galvo;
        int saveRotary; // -1 missing, 0 false, 1 true, 2 a number instead of a boolean
        // Runs after SaveRotaryConfig has been stored and before the save, on a driver and device
        // created for that case alone.
        std::function<void(FakeProtocol &, DeviceDefinition &)> setup;
        QStringList sections;
    };
    // A rotary section needs a driver with a device, SaveRotaryConfig stored as a true boolean,
    // and a state that differs from the defaults; the driver's galvo flag picks which of the two
    // is written. Cylinder correction ignores SaveRotaryConfig. NaN compares unequal to
    // everything, so it counts as changed, while a diameter stored as the string "80" is not read
    // as a number and changes nothing.
    const Case cases[] = {
        {"no driver", false, false, 1, [](FakeProtocol &p, DeviceDefinition &) { p.rotaryEnabled = true; }, {}},
        {"gantry defaults", true, false, 1, [](FakeProtocol &, DeviceDefinition &) {}, {}},
        {"gantry rotary on", true, false, 1,
         [](FakeProtocol &p, DeviceDefinition &) { p.rotaryEnabled = true; }, {"GantryRotaryConfig"}},
        {"gantry chuck from device", true, false, 1,
         [](FakeProtocol &, DeviceDefinition &d) { d.setBool(QStringLiteral("rotaryIsChuck"), false); },
         {"GantryRotaryConfig"}},
        {"gantry object diameter of wrong type", true, false, 1,
         [](FakeProtocol &, DeviceDefinition &d) { d.setString(QStringLiteral("rotaryObjDiameter"), "80"); },
         {}},
        {"rotary on but SaveRotaryConfig false", true, false, 0,
         [](FakeProtocol &p, DeviceDefinition &) { p.rotaryEnabled = true; }, {}},
        {"rotary on but SaveRotaryConfig missing", true, false, -1,
         [](FakeProtocol &p, DeviceDefinition &) { p.rotaryEnabled = true; }, {}},
        {"rotary on but SaveRotaryConfig a number", true, false, 2,
         [](FakeProtocol &p, DeviceDefinition &) { p.rotaryEnabled = true; }, {}},
        {"cylinder changed, no rotary setting", true, false, -1,
         [](FakeProtocol &p, DeviceDefinition &) { p.cylinder.focus = 90.0f; }, {"CylinderCorrection"}},
        {"cylinder NaN counts as different", true, false, 0,
         [](FakeProtocol &p, DeviceDefinition &) { p.cylinder.diameter = std::nanf(""); },
         {"CylinderCorrection"}},
        {"galvo defaults", true, true, 1, [](FakeProtocol &, DeviceDefinition &) {}, {}},
        {"galvo enabled", true, true, 1,
         [](FakeProtocol &p, DeviceDefinition &) { p.rotaryEnabled = true; }, {"GalvoRotaryConfig"}},
        {"galvo field changed, cylinder too", true, true, 1,
         [](FakeProtocol &p, DeviceDefinition &) {
             // Rotary itself stays off here: one changed field is enough for the section. The
             // cylinder section is written ahead of the rotary one.
             p.galvoConfig.doHome = true;
             p.cylinder.enabled = true;
         },
         {"CylinderCorrection", "GalvoRotaryConfig"}},
        {"driver without device", true, false, 1,
         [](FakeProtocol &p, DeviceDefinition &) {
             // Both rotary and cylinder are changed below, yet nothing may be written, so the
             // absent device outweighs every other condition.
             p.hasDevice = false;
             p.rotaryEnabled = true;
             p.cylinder.enabled = true;
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceDefinition dev;
        FakeProtocol proto;
        proto.galvo = c.galvo;
        // A value of -1 matches neither branch and leaves the key absent, which must act like
        // false.
        if (c.saveRotary == 0 || c.saveRotary == 1)
            dev.setBool(QStringLiteral("SaveRotaryConfig"), c.saveRotary == 1);
        else if (c.saveRotary == 2)
            dev.setInt(QStringLiteral("SaveRotaryConfig"), 1);
        c.setup(proto, dev);
        appGlobals.device = &dev;
        appGlobals.protocol = c.driver ? &proto : nullptr;
        QByteArray xml;
        {
            QXmlStreamWriter w(&xml);
            w.writeStartElement(QStringLiteral("Root"));
            writeMachineSections(w);
            w.writeEndElement();
        }
        // Only the names of the root's direct children are collected, in order, so an extra,
        // absent or swapped section fails the comparison.
        QStringList sections;
        QXmlStreamReader r(xml);
        r.readNextStartElement();
        while (r.readNextStartElement()) {
            sections << r.name().toString();
            r.skipCurrentElement();
        }
        EXPECT_EQ(sections, c.sections);
        // dev and proto end with this pass of the loop, so the globals must let go of them first.
        appGlobals.device = nullptr;
        appGlobals.protocol = nullptr;
    }
}

TEST_F(ProjectSections, GantrySectionIsAppliedToDriverAndDevice)
{
    useDriver(false, true);
    LaserDocument doc;
    GantryRotaryConfig r;
    r.Enabled = true;
    r.Axis = 3;
    r.StepsPerRotation = 800.0f;
    r.Diameter = 30.0f;
    r.MirrorOutput = true;
    r.IsChuck = false;
    r.ObjectDiameter = 70.0f;
    // The permission is an argument, not looked up inside the call, so a caller can fetch it once
    // from the current device and pass it on.
    applyGantryRotaryConfig(r, doc, saveRotaryConfigSetting());
    EXPECT_TRUE(doc.rotaryChangedByLoad);
    // One driver call carries the switch, axis, steps and diameter. The mirror, chuck and object
    // diameter values go to the device settings instead, which is why they are checked there.
    EXPECT_EQ(protocol.calls, QStringList{"SetRotaryConfig"});
    EXPECT_TRUE(protocol.rotaryEnabled);
    EXPECT_EQ(protocol.rotaryAxis, 3);
    EXPECT_FLOAT_EQ(protocol.rotarySteps, 800.0f);
    EXPECT_FLOAT_EQ(protocol.rotaryDiameter, 30.0f);
    bool b = false;
    ASSERT_TRUE(device.getBool(QStringLiteral("mirrorRotaryOutput"), b));
    EXPECT_TRUE(b);
    ASSERT_TRUE(device.getBool(QStringLiteral("rotaryIsChuck"), b));
    EXPECT_FALSE(b);
    float f = 0;
    ASSERT_TRUE(device.getFloat(QStringLiteral("rotaryObjDiameter"), f));
    EXPECT_FLOAT_EQ(f, 70.0f);

    // The same state again is no change.
    applyGantryRotaryConfig(r, doc, true);
    // The flag is still true from the first call, so an apply that changes nothing has to clear it
    // and not merely leave it alone.
    EXPECT_FALSE(doc.rotaryChangedByLoad);
}

TEST_F(ProjectSections, RotarySectionsOfTheOtherFamilyOrWithoutPermissionAreIgnored)
{
    // Each row breaks exactly one condition and keeps the others met, so a failing row points at
    // the check that let the section through.
    struct Case { const char *name; bool galvoDriver; bool galvoSection; bool save; bool supports; bool device; };
    const Case cases[] = {
        {"galvo section under gantry driver", false, true, true, true, true},
        {"gantry section under galvo driver", true, false, true, true, true},
        {"SaveRotaryConfig off", false, false, false, true, true},
        {"driver without rotary", false, false, true, false, true},
        {"no current device", false, false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceDefinition dev;
        FakeProtocol proto;
        proto.galvo = c.galvoDriver;
        proto.rotary = c.supports;
        appGlobals.protocol = &proto;
        appGlobals.device = c.device ? &dev : nullptr;
        LaserDocument doc;
        if (c.galvoSection) {
            GalvoRotaryConfig r;
            r.axis = 1;
            applyGalvoRotaryConfig(r, true, doc, c.save);
        } else {
            GantryRotaryConfig r;
            // Asks for a visible change, since a record equal to the driver's state could pass
            // without proving that it was ignored.
            r.Enabled = true;
            applyGantryRotaryConfig(r, doc, c.save);
        }
        // Ignoring means no partial effect: no driver call, no changed flag on the document, no
        // key added to the device and no switch turned on.
        EXPECT_TRUE(proto.calls.isEmpty()) << proto.calls.join(',').toStdString();
        EXPECT_FALSE(doc.rotaryChangedByLoad);
        EXPECT_TRUE(dev.Settings.isEmpty());
        EXPECT_FALSE(proto.rotaryEnabled);
    }
}

TEST_F(ProjectSections, GalvoSectionSetsRecordThenSwitch)
{
    useDriver(true, true);
    LaserDocument doc;
    GalvoRotaryConfig r;
    r.axis = 1;
    r.stepsPerUnit = 3200.0f;
    applyGalvoRotaryConfig(r, true, doc, true);
    // The order matters: the driver gets the new record first and is switched on after that, so
    // rotary is not enabled with the old values.
    EXPECT_EQ(protocol.calls, QStringList({"SetGalvoRotaryConfig", "SetRotaryEnabled"}));
    EXPECT_TRUE(doc.rotaryChangedByLoad);
    EXPECT_EQ(protocol.galvoConfig.axis, 1);
    EXPECT_FLOAT_EQ(protocol.galvoConfig.stepsPerUnit, 3200.0f);
    EXPECT_TRUE(protocol.rotaryEnabled);
}

TEST_F(ProjectSections, CylinderCorrectionNeedsOnlyASupportingDriver)
{
    CylinderCorrection r;
    r.Enabled = true;
    r.Axis = 2;
    applyCylinderCorrection(r); // no driver: nothing to do, nothing crashes

    // The second argument stores SaveRotaryConfig as false for the rest of the test, so the call
    // that succeeds further down does so without that permission.
    useDriver(false, false);
    applyCylinderCorrection(r);
    EXPECT_TRUE(protocol.calls.isEmpty()); // the driver offers no correction

    protocol.cylinderCorrection = true;
    applyCylinderCorrection(r); // SaveRotaryConfig does not matter here
    // Exactly one entry, which also confirms that the two earlier applies left no call behind.
    EXPECT_EQ(protocol.calls, QStringList{"SetCylinderCorrection"});
    EXPECT_TRUE(protocol.cylinder.enabled);
    EXPECT_EQ(protocol.cylinder.axis, 2);
}

// The base driver keeps the correction's values in the device settings and its switch in memory.
TEST_F(ProjectSections, BaseDriverStoresCylinderCorrectionInTheDevice)
{
    testsupport::MinimalProtocol base; // the base readers, untouched by any override
    // Every start value differs from what the device is expected to give, such as 9 against 0 for
    // the axis and 1 against 50 for the diameter, so each output must really be written to pass.
    bool enabled = true;
    int32_t axis = 9;
    float diameter = 1, focus = 2;
    bool convex = false;
    EXPECT_FALSE(base.GetCylinderCorrection(enabled, axis, diameter, focus, convex));
    EXPECT_EQ(axis, 9); // untouched without a device

    base.setDevice(&device);
    // The device has no correction stored yet, so these are the base driver's fallback values:
    // off, axis 0, diameter 50, focus 100, convex.
    ASSERT_TRUE(base.GetCylinderCorrection(enabled, axis, diameter, focus, convex));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(axis, 0);
    EXPECT_FLOAT_EQ(diameter, 50.0f);
    EXPECT_FLOAT_EQ(focus, 100.0f);
    EXPECT_TRUE(convex);

    ASSERT_TRUE(base.SetCylinderCorrection(true, 1, 60.0f, 95.0f, false));
    ASSERT_TRUE(base.GetCylinderCorrection(enabled, axis, diameter, focus, convex));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(axis, 1);
    EXPECT_FLOAT_EQ(diameter, 60.0f);
    EXPECT_FLOAT_EQ(focus, 95.0f);
    EXPECT_FALSE(convex);
    // Enabled read back as true just above although the device has no key for it, so the driver
    // itself holds the switch. Finding ccFocus shows that the other values did reach the settings.
    EXPECT_FALSE(device.Settings.contains(QStringLiteral("ccEnabled")));
    EXPECT_TRUE(device.Settings.contains(QStringLiteral("ccFocus")));
}

} // namespace
