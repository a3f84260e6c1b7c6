// The preferences file's JSON form: a full round trip, and the lenient reading rules as a
// table of small files read over a record whose every field differs from its default.
#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "ui/prefs/AppPrefs.h"
#include "support/AppPrefsValues.h"
#include "ui/prefs/AppPrefsField.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QInputMethod>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

// googletest finds PrintTo by argument-dependent lookup, so the overloads stand in the global
// namespace beside the Qt types and not in the unnamed one. A JSON document can hold only an array
// or an object at its top, so a single value is wrapped: 4 is printed as [4].
inline void PrintTo(const QJsonValue &v, std::ostream *os)
{
    *os << QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).constData();
}
inline void PrintTo(const QJsonArray &v, std::ostream *os)
{
    *os << QJsonDocument(v).toJson(QJsonDocument::Compact).constData();
}

namespace {

// The flags are a bit mask, so the one bit is tested and others may be set beside it.
bool isShared(const AppPrefsField &f)
{
    return (f.flags & AppPrefsField::kShared) != 0;
}

// The GUID is passed in and not generated, so two records built by changeEverything() hold equal
// devices and one can serve as the baseline for the other. The spacing differs between the devices
// to tell them apart.
DeviceDefinition *newDevice(const char *name, const char *guid, double spacing)
{
    auto *d = new DeviceDefinition;
    EXPECT_TRUE(d->fromJson(QJsonObject{{"Name", name}, {"Type", "Serial"}, {"GUID", guid}}));
    d->DisplayName = d->Name + " here";
    d->Settings.insert("GridSpacing", spacing);
    d->Settings.insert("Units", 2);
    return d;
}

// Every field with a writer changed; the units and the layer priorities too, two devices.
// LastLibraryPath stays empty: reading migrates it into the library list.
void changeEverything(AppPrefs &p)
{
    for (const AppPrefsField &f : appPrefsFields()) {
        // The new value depends only on the kind and the present value, so two fresh records end
        // up alike. The units are left to setUnits() below.
        if (f.write && !isShared(f) && qstrcmp(f.name, "units") != 0)
            f.write(p, testsupport::changedPrefsValue(f.kind, f.read(p)));
    }
    // These three steps follow the loop so that they win over whatever it wrote. Units of 2 differ
    // from the kind 0 that SetUp gives the display units.
    p.setUnits(2);
    p.LastLibraryPath.clear();
    p.DeviceList = {newDevice("GRBL", "AAAAAAAAAA", 4.0), newDevice("Ruida", "BBBBBBBBBB", 6.0)};
}

// A snapshot of the global layer state in a fixed order: cut layers, tool layers, the default cut
// setting, the default image setting. Two snapshots can therefore be compared index by index.
QJsonArray layersJson()
{
    QJsonArray out;
    for (const QList<CutSetting *> *list : {&appGlobals.cutLayers, &appGlobals.toolLayers}) {
        for (const CutSetting *s : *list) {
            QJsonObject o;
            s->writeJson(o, false);
            out.append(o);
        }
    }
    for (const CutSetting *s : {&appGlobals.defaultCutSetting, &appGlobals.defaultImageSetting}) {
        QJsonObject o;
        s->writeJson(o, false);
        out.append(o);
    }
    return out;
}

// At least one value changes in each of the four places that layersJson() covers, so a place that
// is not written or not read back shows up in the comparison.
void changeLayers()
{
    appGlobals.cutLayers[3]->name = "Engrave deep";
    appGlobals.cutLayers[3]->mainSubLayer().speed = 37.5f;
    appGlobals.toolLayers[5]->mainSubLayer().maxPower = 61.0f;
    appGlobals.defaultCutSetting.mainSubLayer().speed = 12.0f;
    appGlobals.defaultImageSetting.mainSubLayer().maxPower = 33.0f;
    // Reading always leaves the default image setting with the image type. The source must have it
    // too, or the snapshots before and after would differ.
    appGlobals.defaultImageSetting.mainSubLayer().type = CutType::Image;
    for (const QList<CutSetting *> *list : {&appGlobals.cutLayers, &appGlobals.toolLayers}) {
        for (CutSetting *s : *list)
            s->priority = -1; // what every read leaves
    }
}

// The text direction of the input method's locale is what EnableRTL takes when the file has no
// such key. This needs a running QGuiApplication.
bool inputLocaleRightToLeft()
{
    return QGuiApplication::inputMethod()->locale().textDirection() == Qt::RightToLeft;
}

// Layers, default settings and display units belong to the whole process, so SetUp puts them back
// to a known state whatever an earlier test did to them.
class AppPrefsFile : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerConnectionKinds();
        registerDeviceTypes();
    }
    void SetUp() override
    {
        buildDefaultCutLayers();
        // The two default settings are not part of the layer lists and are reset on their own.
        appGlobals.defaultCutSetting.resetToDefaults();
        appGlobals.defaultImageSetting.resetToDefaults();
        appGlobals.displayUnits.setKind(0);
    }
    void TearDown() override
    {
        appGlobals.device = nullptr;
        appGlobals.prefs = nullptr;
    }
};

} // namespace

TEST_F(AppPrefsFile, RoundTripKeepsEverySavedFieldAndTheLayers)
{
    AppPrefs source;
    changeEverything(source);
    changeLayers();
    // Taken before the globals are reset, as the reset wipes the changes that the read has to
    // bring back.
    const QJsonArray layersBefore = layersJson();
    const QByteArray text = QJsonDocument(source.toJson()).toJson(QJsonDocument::Indented);

    buildDefaultCutLayers();
    appGlobals.defaultCutSetting.resetToDefaults();
    appGlobals.defaultImageSetting.resetToDefaults();
    // If the reset left the changed layers in place, the comparison after reading would prove
    // nothing.
    ASSERT_NE(layersJson(), layersBefore);

    AppPrefs read;
    // A record that is never read into; it shows the defaults that unsaved fields must still have.
    const AppPrefs fresh;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_TRUE(read.fromJson(doc.object()));

    int compared = 0;
    for (const AppPrefsField &f : appPrefsFields()) {
        SCOPED_TRACE(f.name);
        if (f.saved()) {
            EXPECT_EQ(f.read(read), f.read(source));
            ++compared;
        } else {
            // A field that is not saved must keep its default, even though the source holds
            // another value.
            EXPECT_EQ(f.read(read), f.read(fresh));
        }
    }
    // Guards against a field table that shrinks or loses its saved flags, which would leave the
    // loop with little to compare.
    EXPECT_GT(compared, 190);
    EXPECT_EQ(read.DeviceList.size(), 2);
    EXPECT_EQ(appGlobals.displayUnits.kind, 2);
    const QJsonArray layersAfter = layersJson();
    // The sizes must agree before the loop, which uses one index for both arrays.
    ASSERT_EQ(layersAfter.size(), layersBefore.size());
    for (qsizetype i = 0; i < layersAfter.size(); ++i)
        EXPECT_EQ(layersAfter[i], layersBefore[i]) << "layer " << i;
    // Floats travel as the double expansion of the float and come back as the same float.
    EXPECT_EQ(read.OutputTolerance, source.OutputTolerance);
    // The file holds the window state as lower-case hex, whereas the field table hands it out as
    // Base64.
    EXPECT_TRUE(text.contains("\"WindowState\": \"737401ff\"")) << text.left(200).constData();
}

TEST_F(AppPrefsFile, WritingRules)
{
    AppPrefs p;
    p.OutputTolerance = 0.05f;
    p.SaveDragHandleStates = false;
    QJsonObject o = p.toJson();
    for (const char *k : {"ShowScaleHandles", "ShowMoveHandles", "ShowRotateHandles", "ShowShearHandles",
                          "MaterialLibraries", "ArtLibraries", "SerialPortExcludes"})
        EXPECT_FALSE(o.contains(k)) << k;
    // An empty list of recent files is written as an empty array, unlike the three lists above,
    // whose keys are dropped when empty. A missing key would give an undefined value and fail
    // here.
    EXPECT_EQ(o.value("RecentFiles"), QJsonArray());
    EXPECT_EQ(o.value("WindowState"), QString());
    EXPECT_EQ(o.value("OutputTolerance").toDouble(), 0.05000000074505806);
    EXPECT_TRUE(QJsonDocument(o).toJson().contains("0.05000000074505806"));

    p.SaveDragHandleStates = true;
    p.ShowMoveHandles = false;
    p.MaterialLibraries = {"a.clb"};
    o = p.toJson();
    // The switch decides whether the handle keys are written, not their values, so false appears
    // in the file as well.
    EXPECT_EQ(o.value("ShowMoveHandles"), false);
    EXPECT_EQ(o.value("MaterialLibraries"), QJsonArray{"a.clb"});

    // The two tool layers and the virtual-array layer stay out of CutList; ToolCutList holds
    // the two tool layers of the palette.
    int toolLayers = 0;
    // The comparison adds 1 for each layer of the tool type.
    for (const CutSetting *s : appGlobals.cutLayers)
        toolLayers += s->constMainSubLayer().type == CutType::Tool;
    EXPECT_EQ(toolLayers, 3);
    // CutList joins both global lists and leaves out the three layers counted above.
    EXPECT_EQ(o.value("CutList").toArray().size(),
              appGlobals.cutLayers.size() + appGlobals.toolLayers.size() - toolLayers);
    const QJsonArray tools = o.value("ToolCutList").toArray();
    ASSERT_EQ(tools.size(), 2);
    EXPECT_EQ(tools[0].toObject().value("index"), 30);
    EXPECT_EQ(tools[1].toObject().value("index"), 31);
    EXPECT_TRUE(o.value("DefaultCutSetting").isObject());
    EXPECT_TRUE(o.value("DefaultImgSetting").isObject());
}

TEST_F(AppPrefsFile, ReadingCases)
{
    // Each case writes a small file and reads it over a record made by changeEverything(). Every
    // field must then hold the value from the case's changes, else the one from the table below,
    // else what it had before.
    const bool rtl = inputLocaleRightToLeft();
    // What every successful read changes in the baseline record below.
    const QJsonObject always{{"units", 0},
                             {"EnableRTL", rtl},
                             {"LastBarCode_EvalType", 0},
                             {"SimpleProjectSetting", true},
                             {"SerialPortExcludes", QJsonArray()}};
    // The two fonts that the changed record holds in its font lists; the merge cases expect new
    // entries behind them.
    const QJsonArray fontsBefore{QJsonObject{{"flags", 2.0}, {"name", "Romans"}},
                                 QJsonObject{{"flags", 0.0}, {"name", "Arial"}}};
    QJsonArray manyRecent;
    for (int i = 0; i < 23; ++i)
        manyRecent.append(QStringLiteral("f%1").arg(i));
    // The record starts with two names and the file brings 23 more, f0 to f22. The list stops at
    // 24 entries, so f0 to f21 fit and f22 is dropped.
    QJsonArray recentCapped{"one", "two"};
    for (int i = 0; i < 22; ++i)
        recentCapped.append(QStringLiteral("f%1").arg(i));

    struct Case
    {
        const char *name;
        QByteArray file;
        // What readFile() returns: 0 for text that parses, even if its top level is no object, and
        // 2 for text that is not JSON. After 2 nothing may have changed.
        int result;
        QJsonObject changes;          // besides `always`; in the field table's JSON forms
        QStringList checkedApart;     // fields `check` judges instead of the comparison
        std::function<void(const AppPrefs &)> check;
    };
    // A value of the wrong type mostly leaves its field alone, but a number for the window state
    // empties it. Integers are cut towards zero, 59.9 to 59 and -3.7 to -3, and clamped to 32
    // bits, so 1099511627776 becomes 2147483647. LoadDefaultLayers turns LoadDefaultCutLayers off
    // with false and with a string alike, and wins over a true in the newer key. Recent files and
    // fonts are added to the lists, while the library lists are replaced.
    const Case cases[] = {
        {"empty object", "{}", 0, {}, {}, {}},
        {"top-level array", "[1, 2]", 0, {}, {}, {}},
        {"garbage", "{\"SimpleMode\": tru", 2, {}, {}, {}},
        {"units read", R"({"units": 3.9})", 0, {{"units", 3}}, {}, {}},
        {"string GridSpacing", R"({"GridSpacing": "10"})", 0, {}, {}, {}},
        {"int truncated up", R"({"AutoSaveSeconds": 59.9})", 0, {{"AutoSaveSeconds", 59}}, {}, {}},
        {"int truncated down", R"({"AutoSaveSeconds": -3.7})", 0, {{"AutoSaveSeconds", -3}}, {}, {}},
        {"int clamped high", R"({"AutoSaveSeconds": 1099511627776})", 0,
         {{"AutoSaveSeconds", 2147483647}}, {}, {}},
        {"int clamped low", R"({"AutoSaveSeconds": -1099511627776})", 0,
         {{"AutoSaveSeconds", -2147483648.0}}, {}, {}},
        {"float narrowed", R"({"GridSnap": 0.1})", 0, {{"GridSnap", double(0.1f)}}, {}, {}},
        {"null leaves", R"({"SimpleMode": null, "Language": 5})", 0, {}, {}, {}},
        {"legacy layers false", R"({"LoadDefaultLayers": false, "LoadDefaultCutLayers": true})", 0,
         {{"LoadDefaultCutLayers", false}}, {}, {}},
        {"legacy layers any value", R"({"LoadDefaultLayers": "x"})", 0,
         {{"LoadDefaultCutLayers", false}}, {}, {}},
        {"legacy layers null", R"({"LoadDefaultLayers": null, "LoadDefaultCutLayers": false})", 0,
         {{"LoadDefaultCutLayers", false}}, {}, {}},
        {"handles not stored", R"({"SaveDragHandleStates": false, "ShowMoveHandles": true})", 0,
         {{"SaveDragHandleStates", false}}, {}, {}},
        {"handles stored", R"({"SaveDragHandleStates": true, "ShowMoveHandles": true})", 0,
         {{"SaveDragHandleStates", true}, {"ShowMoveHandles", true}}, {}, {}},
        {"RTL given", R"({"EnableRTL": true})", 0, {{"EnableRTL", true}}, {}, {}},
        {"RecentFiles appended", R"({"RecentFiles": ["one", 4, "x"]})", 0,
         {{"RecentFiles", QJsonArray{"one", "two", "one", "x"}}}, {}, {}},
        {"RecentFiles capped", QJsonDocument(QJsonObject{{"RecentFiles", manyRecent}}).toJson(), 0,
         {{"RecentFiles", recentCapped}}, {}, {}},
        {"libraries replaced", R"({"MaterialLibraries": ["m.clb", 1], "ArtLibraries": []})", 0,
         {{"MaterialLibraries", QJsonArray{"m.clb"}}, {"ArtLibraries", QJsonArray()}}, {}, {}},
        {"serial excludes read", R"({"SerialPortExcludes": ["/dev/ttyS3"]})", 0,
         {{"SerialPortExcludes", QJsonArray{"/dev/ttyS3"}}}, {}, {}},
        {"library path migrated",
         R"({"LastLibraryPath": "C:/lib/a.clb", "MaterialLibraries": [],
             "DeviceList": [{"Name": "GRBL", "Type": "Serial", "GUID": "G1"}]})",
         0, {{"MaterialLibraries", QJsonArray{"C:/lib/a.clb"}}}, {"DeviceList"},
         [](const AppPrefs &p) {
             ASSERT_EQ(p.DeviceList.size(), 1);
             // The old path goes to two places: into the library list, which the file had emptied,
             // and to the device, which names no library of its own.
             EXPECT_EQ(p.DeviceList[0]->LastDevLibraryPath, "C:/lib/a.clb");
             // The old field is cleared and written as an empty string, so the next read has
             // nothing left to migrate.
             EXPECT_TRUE(p.LastLibraryPath.isEmpty());
             EXPECT_EQ(p.toJson().value("LastLibraryPath"), QString());
         }},
        {"device library joins the list",
         R"({"DeviceList": [{"Name": "GRBL", "Type": "Serial", "GUID": "G1", "LastDevLibraryPath": "d.clb"}]})", 0,
         {{"MaterialLibraries", QJsonArray{"one", "two", "d.clb"}}}, {"DeviceList"},
         [](const AppPrefs &p) { ASSERT_EQ(p.DeviceList.size(), 1); }},
        {"duplicate and empty GUIDs",
         R"({"DeviceList": [{"Name": "GRBL", "Type": "Serial", "GUID": "DUPDUPDUP1"}, {"Name": "GRBL", "Type": "Serial", "GUID": "DUPDUPDUP1"},
                            {"Name": "GRBL", "Type": "Serial", "GUID": ""}, 7]})",
         0, {}, {"DeviceList"},
         [](const AppPrefs &p) {
             // The file has four entries, but the bare 7 is no object and is skipped. The first
             // device keeps its GUID; the second repeats it and the third has none, so both get
             // new ones.
             ASSERT_EQ(p.DeviceList.size(), 3);
             EXPECT_EQ(p.DeviceList[0]->GUID, "DUPDUPDUP1");
             QSet<QString> guids;
             for (const DeviceDefinition *d : p.DeviceList) {
                 EXPECT_EQ(d->GUID.size(), 10);
                 guids.insert(d->GUID);
             }
             // A set drops duplicates, so three entries prove that the GUIDs differ.
             EXPECT_EQ(guids.size(), 3);
         }},
        {"device list not an array", R"({"DeviceList": {}})", 0, {}, {}, {}},
        {"window state hex", R"({"WindowState": "0a0B"})", 0,
         {{"WindowState", QString::fromLatin1(QByteArray("\x0a\x0b").toBase64())}}, {}, {}},
        {"window state skips non-hex", R"({"WindowState": "0a:0B zz"})", 0,
         {{"WindowState", QString::fromLatin1(QByteArray("\x0a\x0b").toBase64())}}, {}, {}},
        {"window state number", R"({"WindowState": 12})", 0, {{"WindowState", QString()}}, {}, {}},
        {"window state null", R"({"WindowState": null})", 0, {}, {}, {}},
        {"fonts merged",
         R"({"FontRecents": [{"name": "Sans"}, {"name": "Sans", "flags": 0}, 3],
             "FontsHidden": [{"flags": 2, "name": "Romans"}, {"flags": 0, "name": "Romans"}]})",
         0,
         {{"FontRecents", QJsonArray(fontsBefore) << QJsonObject{{"flags", 0.0}, {"name", "Sans"}}},
          {"FontsHidden", QJsonArray(fontsBefore) << QJsonObject{{"flags", 0.0}, {"name", "Romans"}}}},
         {}, {}},
        {"trailing keys", R"({"ProjectSaveVersion": 3, "LastAcceptedEULA": "e", "CompatWarningHash": "h",
                             "SimpleProjectSetting": false, "LastBarCode_EvalType": 2})",
         0,
         {{"ProjectSaveVersion", 3}, {"LastAcceptedEULA", "e"}, {"CompatWarningHash", "h"},
          {"SimpleProjectSetting", false}, {"LastBarCode_EvalType", 2}},
         {}, {}},
        {"nest page", R"({"NestPageUrl": "https://nest.example/"})", 0,
         {{"NestPageUrl", "https://nest.example/"}}, {}, {}},
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("prefs.ini");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A twin of the record under test that is never read into; it supplies the expected value
        // of each field that the file leaves alone.
        AppPrefs before;
        changeEverything(before);
        // The opposite of what the locale gives, so that the fallback for a missing key shows as a
        // change.
        before.EnableRTL = !rtl;
        // The cases with the old layer key expect false, which can only be seen if the field
        // starts as true.
        before.LoadDefaultCutLayers = true;
        AppPrefs p;
        changeEverything(p);
        p.EnableRTL = !rtl;
        p.LoadDefaultCutLayers = true;
        // Neither 3 here nor the unit kind 2 below is what a successful read without units leaves,
        // so they show whether a read reached the globals.
        for (CutSetting *s : appGlobals.cutLayers)
            s->priority = 3;
        appGlobals.displayUnits.setKind(2);

        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        // The text must be flushed to disk before readFile() opens the same path.
        f.close();
        ASSERT_EQ(p.readFile(path, 1), c.result);

        QJsonObject expected;
        if (c.result == 0) {
            // The case's own changes are inserted second and so replace the common ones: in the
            // units case 3 takes the place of 0.
            expected = always;
            for (auto it = c.changes.begin(); it != c.changes.end(); ++it)
                expected.insert(it.key(), it.value());
        }
        for (const AppPrefsField &f : appPrefsFields()) {
            const QString name = QString::fromLatin1(f.name);
            // Such a field, for instance a device list with generated GUIDs, has no fixed value to
            // compare with; the case's own function looks at it below.
            if (c.checkedApart.contains(name))
                continue;
            SCOPED_TRACE(f.name);
            const QJsonValue want = expected.contains(name) ? expected.value(name) : f.read(before);
            EXPECT_EQ(f.read(p), want);
        }
        // After a good read the display units follow the record; after a failed one they keep the
        // kind set above.
        EXPECT_EQ(appGlobals.displayUnits.kind, c.result == 0 ? p.units() : 2);
        for (const CutSetting *s : appGlobals.cutLayers)
            EXPECT_EQ(s->priority, c.result == 0 ? -1 : 3);
        // Cases without a function of their own hold an empty one, and calling that would throw.
        if (c.check)
            c.check(p);
    }
}

TEST_F(AppPrefsFile, LayersAreRefilledByIndexAndTheDefaultImageStaysAnImage)
{
    QJsonObject layer;
    // The layer's own JSON carries its index, and that index, not the position in CutList, decides
    // which layer is refilled: this entry comes first in the array but belongs to layer 4.
    appGlobals.cutLayers[4]->writeJson(layer, false);
    layer.insert("speed", 77.0);
    QJsonObject image;
    appGlobals.defaultCutSetting.writeJson(image, false); // a line setting given as image default
    QJsonObject missing = layer;
    missing.insert("index", 29);
    missing.insert("type", "Image");
    const int imageCount = int(appGlobals.toolLayers.size());

    AppPrefs p;
    // The string in the list is passed over and does not stop the read.
    p.fromJson(QJsonObject{{"CutList", QJsonArray{layer, "not an object"}},
                           {"DefaultImgSetting", image}});
    EXPECT_EQ(appGlobals.cutLayers[4]->constMainSubLayer().speed, 77.0f);
    EXPECT_EQ(appGlobals.defaultImageSetting.constMainSubLayer().type, CutType::Image);
    // Index 29 lies past the end of the list only if it has at most 29 entries; with more, the
    // entry would not be a missing one.
    if (imageCount <= 29) {
        p.fromJson(QJsonObject{{"CutList", QJsonArray{missing}}});
        EXPECT_EQ(appGlobals.toolLayers.size(), imageCount); // the lists are not rebuilt
    }
}

TEST_F(AppPrefsFile, AnotherTargetLeavesTheProgramAlone)
{
    AppPrefs source;
    changeEverything(source);
    changeLayers();
    const QJsonObject o = source.toJson();
    // The globals go back to their defaults once the JSON is made, so any layer value that leaks
    // into them during the read differs from the snapshot.
    buildDefaultCutLayers();
    const QJsonArray globalsBefore = layersJson();

    CutSetting defCut;
    CutSetting defImage;
    DisplayUnits units;
    QList<CutSetting *> cut;
    QList<CutSetting *> image;
    // Reading refills existing layers and does not create them, so the target needs complete
    // lists. They hold copies, because shared pointers would let the read change the program's own
    // layers.
    for (const CutSetting *s : appGlobals.cutLayers)
        cut.append(new CutSetting(*s));
    for (const CutSetting *s : appGlobals.toolLayers)
        image.append(new CutSetting(*s));
    // The target only points at these locals, which therefore have to outlive the read.
    AppPrefsTarget target{&cut, &image, &defCut, &defImage, &units};
    AppPrefs read;
    read.fromJson(o, target);

    EXPECT_EQ(layersJson(), globalsBefore);
    // 0 is the kind from SetUp; the 2 from the file must arrive only in the target's units.
    EXPECT_EQ(appGlobals.displayUnits.kind, 0);
    EXPECT_EQ(units.kind, 2);
    EXPECT_EQ(cut[3]->name, "Engrave deep");
    EXPECT_EQ(defCut.constMainSubLayer().speed, 12.0f);
    // The file replaces the settings of a layer but not its palette entry, which the copy still
    // has in common with the global layer.
    EXPECT_EQ(cut[3]->paletteEntry, appGlobals.cutLayers[3]->paletteEntry);
    // The read takes no ownership of the target's layers, so the copies are deleted here.
    qDeleteAll(cut);
    qDeleteAll(image);
}
