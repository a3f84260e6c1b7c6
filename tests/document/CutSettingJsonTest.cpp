/*
 * Checks how a cut setting is written to JSON and read back. The writer leaves out most values
 * that equal their defaults, so the reader has to restore those from the missing keys. Tables
 * cover single rules of each direction, then random layers make the round trip through JSON text
 * and are compared with a model of what the format drops. Damaged and random input comes last,
 * where the reader must still leave a usable setting. The global layer slots have to be built
 * first, and tests that change the global lists rebuild them at the end.
 */
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/CutSettingField.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>

namespace {

// A set, because the tests care about which keys exist and not about their order.
QSet<QString> keysOf(const QJsonObject &o)
{
    const QStringList keys = o.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

QSet<QString> setOf(std::initializer_list<const char *> keys)
{
    QSet<QString> out;
    for (const char *k : keys)
        out.insert(QString::fromLatin1(k));
    return out;
}

// withHide is passed on to the writer; for ordinary layers it decides whether the hide flag is
// stored at all.
QJsonObject written(const CutSetting &s, bool withHide = false)
{
    QJsonObject o;
    s.writeJson(o, withHide);
    return o;
}

// A setting on a global slot as the layer list holds it: no shape uses it yet.
std::unique_ptr<CutSetting> slotLayer(int32_t index)
{
    auto s = std::make_unique<CutSetting>();
    // Replaces the private palette entry of a new setting with the shared one of the slot, which
    // is why tests can compare entries by pointer.
    s->setPaletteEntry(layerSlot(index));
    // With -1 the writer leaves the priority key out, which keeps the expected key sets short.
    s->priority = -1;
    s->name = QStringLiteral("L%1").arg(index);
    return s;
}

QJsonObject parse(const char *json)
{
    // Text that does not parse, or whose top level is not an object, ends up as an empty object
    // without an error.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

CutSetting readInto(const QJsonObject &o)
{
    // A fresh target, so any value without a key in the object shows the default.
    CutSetting s;
    CutSetting::fromJson(o, &s);
    return s;
}

class CutSettingJson : public ::testing::Test
{
protected:
    // Has to run before any test calls layerSlot or cutSettingAt. It runs once for the suite and
    // not per test, so a test that changes the global lists has to rebuild them itself.
    static void SetUpTestSuite() { buildDefaultCutLayers(); }
};

} // namespace

TEST_F(CutSettingJson, DefaultSlotLayerWritesOnlyTheFixedKeys)
{
    const auto s = slotLayer(3);
    const QJsonObject o = written(*s);
    // These keys are written even at their default values, such as maxPower 20 and speed 100.
    EXPECT_EQ(keysOf(o), setOf({"type", "index", "name", "maxPower", "maxPower2", "speed"}));
    EXPECT_EQ(o.value("type").toString(), QStringLiteral("Cut"));
    EXPECT_EQ(o.value("index").toInt(), 3);
    EXPECT_EQ(o.value("maxPower").toDouble(), 20.0);
    EXPECT_EQ(o.value("speed").toDouble(), 100.0);

    // The keys that were left out must come back as the same defaults, so no difference may
    // remain.
    const CutSetting back = readInto(o);
    EXPECT_TRUE(back.differences(*s).isEmpty());
    EXPECT_EQ(back.name, QStringLiteral("L3"));
    EXPECT_EQ(back.paletteEntry, layerSlot(3));
}

TEST_F(CutSettingJson, WriterTable)
{
    struct Case
    {
        const char *what;
        int32_t slot;
        std::function<void(CutSetting &)> change;
        bool withHide;
        QSet<QString> present;
        QSet<QString> absent;
    };
    // Each row starts from an unused layer on the given slot and makes its change before writing.
    // Rows list only the keys they are about, so further keys in the output are no failure.
    const Case cases[] = {
        {"image layer writes its default mode", 4,
         [](CutSetting &s) { s.mainSubLayer().type = CutType::Image; }, false, setOf({"ditherMode"}),
         setOf({"negative", "dpi", "linkDPItoInterval"})},
        {"line layer writes no image keys", 4,
         [](CutSetting &s) {
             // All three values are set, but the main pass is a line, so image options are dropped
             // on writing and are lost after a round trip.
             s.negative = true;
             s.dpi = 100.0f;
             s.ditherMode = DitherMode::Jarvis;
         },
         false, {}, setOf({"ditherMode", "negative", "dpi"})},
        {"image layer with a mode outside the table", 4,
         [](CutSetting &s) {
             s.mainSubLayer().type = CutType::Image;
             // 13 has no stored name, so only the ditherMode key is left out; the other image
             // options are still written.
             s.ditherMode = 13;
             s.negative = true;
             s.linkDPItoInterval = false;
         },
         false, setOf({"negative", "linkDPItoInterval"}), setOf({"ditherMode"})},
        {"hide of an ordinary layer needs withHide", 2, [](CutSetting &s) { s.hide = true; }, false,
         {}, setOf({"hide"})},
        {"hide with withHide", 2, [](CutSetting &s) { s.hide = true; }, true, setOf({"hide"}), {}},
        {"ordinary layers never write frame", 2, [](CutSetting &s) { s.frame = false; }, true, {},
         setOf({"frame"})},
        {"lead block on a line pass", 1,
         [](CutSetting &s) { s.mainSubLayer().leadOut = true; }, false,
         setOf({"leadOut", "leadLength", "leadAngle", "leadStyle"}), setOf({"leadIn"})},
        {"no lead block on a fill pass", 1,
         [](CutSetting &s) {
             // Neither the flag nor the length is stored here, although both are set: lead values
             // are written only for line passes.
             s.mainSubLayer().type = CutType::Fill;
             s.mainSubLayer().leadIn = true;
             s.mainSubLayer().leadLength = 3.0f;
         },
         false, {}, setOf({"leadIn", "leadLength", "leadAngle", "leadStyle"})},
        {"lead style outside the table", 1,
         [](CutSetting &s) {
             // The unknown style drops its own key and leaves the rest of the lead block in place.
             s.mainSubLayer().leadIn = true;
             s.mainSubLayer().leadStyle = 7;
         },
         false, setOf({"leadIn", "leadLength"}), setOf({"leadStyle"})},
        {"scanOpt outside the table", 1, [](CutSetting &s) { s.mainSubLayer().scanOpt = 5; }, false,
         {}, setOf({"scanOpt"})},
        {"JumpSpeed 4000 differs from 4000.5", 1,
         [](CutSetting &s) { s.mainSubLayer().JumpSpeed = 4000.0f; }, false, setOf({"JumpSpeed"}), {}},
        {"NaN counts as different", 1,
         [](CutSetting &s) { s.mainSubLayer().kerf = std::numeric_limits<float>::quiet_NaN(); }, false,
         setOf({"kerf"}), {}},
        {"priority -1 is left out, 0 is written", 1, [](CutSetting &s) { s.priority = 0; }, false,
         setOf({"priority"}), {}},
        {"layer-level tabsEnabled and tab set 2 are not stored", 1,
         [](CutSetting &s) {
             // The stored tabsEnabled key belongs to the pass, whose flag is off here, so the flag
             // of the layer's tab set must not make the key appear.
             s.tabs.tabsEnabled = true;
             s.tabs2.tabSize = 3.0f;
             s.useTabs2 = true;
         },
         false, {}, setOf({"tabsEnabled", "tabs2", "useTabs2"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto s = slotLayer(c.slot);
        c.change(*s);
        const QSet<QString> keys = keysOf(written(*s, c.withHide));
        for (const QString &k : c.present)
            EXPECT_TRUE(keys.contains(k)) << qPrintable(k);
        for (const QString &k : c.absent)
            EXPECT_FALSE(keys.contains(k)) << qPrintable(k);
    }

    // The table above only looks for keys, so the stored texts are checked here. These names are
    // what existing data contains, and changing one would change how that data is read.
    auto image = slotLayer(4);
    image->mainSubLayer().type = CutType::Image;
    EXPECT_EQ(written(*image).value("ditherMode").toString(), QStringLiteral("stucki"));
    auto lead = slotLayer(1);
    lead->mainSubLayer().leadIn = true;
    lead->mainSubLayer().leadStyle = LeadStyle::Straight;
    EXPECT_EQ(written(*lead).value("leadStyle").toString(), QStringLiteral("line"));
    const struct
    {
        int32_t opt;
        const char *text;
    } scans[] = {{ScanOpt::Individual, "individual"}, {ScanOpt::ByGroup, "byGroup"}};
    for (const auto &sc : scans) {
        auto s = slotLayer(1);
        s->mainSubLayer().scanOpt = sc.opt;
        EXPECT_EQ(written(*s).value("scanOpt").toString(), QLatin1String(sc.text));
    }
}

TEST_F(CutSettingJson, FloatsAreTheWidenedFloat)
{
    auto s = slotLayer(1);
    s->mainSubLayer().interval = 0.3f;
    s->mainSubLayer().speed = 12.7f;
    s->halftoneAngle = 0.1f;
    const QJsonObject o = written(*s);
    // JSON numbers are doubles. 0.3f widens to about 0.3000000119, which is what must be stored; a
    // value rounded to 0.3 would be a different double.
    EXPECT_EQ(o.value("interval").toDouble(), double(0.3f));
    EXPECT_NE(o.value("interval").toDouble(), 0.3);
    EXPECT_EQ(o.value("speed").toDouble(), double(12.7f));
    EXPECT_EQ(o.value("halftoneAngle").toDouble(), double(0.1f));
    // Through the JSON text as well: the double survives and narrows back to the same float.
    const QJsonObject viaText = QJsonDocument::fromJson(QJsonDocument(o).toJson()).object();
    EXPECT_EQ(float(viaText.value("interval").toDouble()), 0.3f);
}

// A layer on slot 30 or 31 stores little more than its identity. Speed is changed here to show
// that it is not written, even though ordinary layers always write it.
TEST_F(CutSettingJson, ToolSlotLayers)
{
    auto t2 = slotLayer(31);
    t2->mainSubLayer().type = CutType::Tool;
    t2->frame = false;
    t2->hide = true;
    // The stored name is derived from the slot and not taken from this field: slot 31 gives T2 and
    // slot 30 gives T1.
    t2->name = QStringLiteral("ignored");
    t2->mainSubLayer().speed = 5.0f;
    const QJsonObject o = written(*t2, false);
    EXPECT_EQ(keysOf(o), setOf({"type", "index", "name", "hide"}));
    EXPECT_EQ(o.value("name").toString(), QStringLiteral("T2"));
    EXPECT_EQ(o.value("type").toString(), QStringLiteral("Tool"));
    // The hide key is present even without withHide, but then holds false although the flag is
    // set.
    EXPECT_FALSE(o.value("hide").toBool());

    // Now frame is on, the priority is no longer -1 and withHide is given, so hide carries the
    // real flag and both other keys appear.
    t2->frame = true;
    t2->priority = 2;
    const QJsonObject withHide = written(*t2, true);
    EXPECT_TRUE(withHide.value("hide").toBool());
    EXPECT_TRUE(withHide.value("frame").toBool());
    EXPECT_EQ(withHide.value("priority").toInt(), 2);

    // Reading a tool slot resets everything but the slot identity.
    const CutSetting back = readInto(o);
    EXPECT_TRUE(back.isToolLayer());
    // The written layer had frame off and speed 5, neither of which was stored, so the reader
    // gives true and 100.
    EXPECT_TRUE(back.frame);
    EXPECT_FALSE(back.hide);
    EXPECT_FALSE(back.doOutput);
    // The reset gives priority 0, not the -1 of a layer that has not been placed.
    EXPECT_EQ(back.priority, 0);
    EXPECT_EQ(back.name, QStringLiteral("T2"));
    EXPECT_EQ(back.speed(), 100.0f);
    EXPECT_EQ(back.paletteEntry, layerSlot(31));

    // A private entry of kind 2 counts as a tool slot too.
    CutSetting priv;
    // The kind of the entry is enough: this entry is not the shared slot, but the writer still
    // derives T1 from index 30.
    priv.paletteEntry->kind = LayerPaletteEntry::KindTool;
    priv.paletteEntry->index = 30;
    EXPECT_EQ(written(priv).value("name").toString(), QStringLiteral("T1"));
}

TEST_F(CutSettingJson, ThreePassesWriteSubLayers)
{
    auto s = slotLayer(6);
    SubLayer fill;
    fill.type = CutType::Fill;
    SubLayer offset;
    offset.type = CutType::OffsetFill;
    s->subLayers.append(fill);
    s->subLayers.append(offset);
    const QJsonObject o = written(*s);
    const QJsonArray passes = o.value("SubLayers").toArray();
    // The first pass is stored in the keys of the layer object itself, so three passes give an
    // array of two, numbered from 1.
    ASSERT_EQ(passes.size(), 2);
    EXPECT_EQ(passes.at(0).toObject().value("index").toInt(), 1);
    EXPECT_EQ(passes.at(0).toObject().value("type").toString(), QStringLiteral("Scan"));
    EXPECT_EQ(passes.at(1).toObject().value("index").toInt(), 2);
    EXPECT_EQ(passes.at(1).toObject().value("type").toString(), QStringLiteral("Offset"));
    // A layer with a single pass has no SubLayers key at all.
    EXPECT_FALSE(written(*slotLayer(6)).contains("SubLayers"));
}

TEST_F(CutSettingJson, ReaderTable)
{
    struct Case
    {
        const char *json;
        std::function<void(const CutSetting &)> check;
    };
    // In the index rows, 44 and 45 lead to the tool slots 30 and 31, -7 is raised to 0, and 7.9 is
    // cut to 7. A missing index and one given as a string both mean slot 0.
    const Case cases[] = {
        {R"({"index":45})", [](const CutSetting &s) { EXPECT_EQ(s.paletteEntry, layerSlot(31)); }},
        {R"({"index":44})", [](const CutSetting &s) { EXPECT_EQ(s.paletteEntry, layerSlot(30)); }},
        {R"({"index":-7})", [](const CutSetting &s) { EXPECT_EQ(s.paletteEntry, layerSlot(0)); }},
        {R"({"name":"x"})", [](const CutSetting &s) { EXPECT_EQ(s.paletteEntry, layerSlot(0)); }},
        {R"({"index":"5"})", [](const CutSetting &s) { EXPECT_EQ(s.paletteEntry, layerSlot(0)); }},
        {R"({"index":7.9})", [](const CutSetting &s) { EXPECT_EQ(s.paletteEntry, layerSlot(7)); }},
        {R"({"type":"Cut","index":1,"speed":10,
             "SubLayers":[{"index":5,"speed":5},{"index":2,"speed":2},{"index":2,"speed":3},
                          {"index":0,"speed":90},{"index":-1,"speed":91},{"speed":92},7,"x"]})",
         [](const CutSetting &s) {
             // The extra passes are put in order of their index, so 2 comes before 5. Of the two
             // entries with index 2 the later one wins, giving speed 3. Entries with index 0, -1
             // or none and values that are not objects are dropped. The indexes only give the
             // order: 5 ends up at position 2, with no empty passes between.
             ASSERT_EQ(s.subLayers.size(), 3);
             EXPECT_EQ(s.subLayers.at(0).speed, 10.0f);
             EXPECT_EQ(s.subLayers.at(1).speed, 3.0f);
             EXPECT_EQ(s.subLayers.at(2).speed, 5.0f);
         }},
        {R"({"index":1,"SubLayers":{"index":1}})",
         [](const CutSetting &s) { EXPECT_EQ(s.subLayers.size(), 1); }},
        {R"({"type":"Tool","index":3,"frame":false,"doOutput":true})",
         [](const CutSetting &s) {
             // The type makes this a tool layer although slot 3 is an ordinary one. Its frame flag
             // is read, but its output stays off whatever doOutput says.
             EXPECT_TRUE(s.isToolLayer());
             EXPECT_FALSE(s.frame);
             EXPECT_FALSE(s.doOutput);
         }},
        {R"({"type":"Cut","index":3,"frame":false,"doOutput":false})",
         [](const CutSetting &s) {
             EXPECT_TRUE(s.frame); // only layers of the tool type read their frame flag
             EXPECT_FALSE(s.doOutput);
         }},
        {R"({"type":"Laser","index":3})",
         [](const CutSetting &s) { EXPECT_EQ(s.constMainSubLayer().type, CutType::Line); }},
        {R"({"type":"Scan+Cut","index":2,"speed":200,"post_speed":50,"post_defaultSpeed":true,
             "post_enableCutThrough":true,"post_enableCutThroughStart":false})",
         [](const CutSetting &s) {
             // The combined type becomes a fill pass followed by a line pass, which takes its
             // values from the keys starting with post_. For this second pass the separate start
             // key still counts next to post_enableCutThrough, so start is off and end is on.
             ASSERT_EQ(s.subLayers.size(), 2);
             EXPECT_EQ(s.subLayers.at(0).type, CutType::Fill);
             EXPECT_EQ(s.subLayers.at(0).speed, 200.0f);
             EXPECT_EQ(s.subLayers.at(1).type, CutType::Line);
             EXPECT_EQ(s.subLayers.at(1).speed, 50.0f);
             EXPECT_TRUE(s.subLayers.at(1).defaultSpeed);
             EXPECT_FALSE(s.subLayers.at(1).enableCutThroughStart);
             EXPECT_TRUE(s.subLayers.at(1).enableCutThroughEnd);
         }},
        {R"({"type":"Scan+Cut","index":2,"post_speed":50,"SubLayers":[{"index":1,"type":"Offset"}]})",
         [](const CutSetting &s) {
             // An explicit pass list takes the place of the line pass that the combined type would
             // add, so the second pass is the offset fill and the total stays at two.
             ASSERT_EQ(s.subLayers.size(), 2);
             EXPECT_EQ(s.subLayers.at(1).type, CutType::OffsetFill);
         }},
        {R"({"index":2,"enableCutThrough":true,"enableCutThroughStart":false})",
         [](const CutSetting &s) {
             // On the main pass the joint key wins over the separate start key, unlike in the
             // post_ keys above.
             EXPECT_TRUE(s.constMainSubLayer().enableCutThroughStart);
             EXPECT_TRUE(s.constMainSubLayer().enableCutThroughEnd);
         }},
        {R"({"index":2,"enableCutThrough":"yes","enableCutThroughStart":true,"enableCutThroughEnd":true})",
         [](const CutSetting &s) {
             // A joint key of the wrong type still wins. It reads as false and switches both flags
             // off, although the separate keys say true.
             EXPECT_FALSE(s.constMainSubLayer().enableCutThroughStart);
             EXPECT_FALSE(s.constMainSubLayer().enableCutThroughEnd);
         }},
        {R"({"type":"Image","index":2,"ditherMode":"jarvis","negative":true})",
         [](const CutSetting &s) {
             EXPECT_EQ(s.ditherMode, DitherMode::Jarvis);
             EXPECT_TRUE(s.negative);
         }},
        {R"({"type":"Image","index":2,"ditherMode":"Jarvis"})",
         [](const CutSetting &s) { EXPECT_EQ(s.ditherMode, DitherMode::Stucki); }},
        {R"({"type":"Cut","index":2,"ditherMode":"jarvis","negative":true})",
         [](const CutSetting &s) {
             // Image options are ignored for other types when reading too, so both fields keep
             // their defaults.
             EXPECT_EQ(s.ditherMode, DitherMode::Stucki);
             EXPECT_FALSE(s.negative);
         }},
        {R"({"index":2,"leadStyle":"line","scanOpt":"byGroup","subname":"p1"})",
         [](const CutSetting &s) {
             EXPECT_EQ(s.constMainSubLayer().leadStyle, LeadStyle::Straight);
             EXPECT_EQ(s.constMainSubLayer().scanOpt, ScanOpt::ByGroup);
             EXPECT_EQ(s.constMainSubLayer().subname, QStringLiteral("p1"));
         }},
        {R"({"index":2,"leadStyle":"Arc","scanOpt":"mergeall","tabsEnabled":true})",
         [](const CutSetting &s) {
             EXPECT_EQ(s.constMainSubLayer().leadStyle, LeadStyle::Arc);
             EXPECT_EQ(s.constMainSubLayer().scanOpt, ScanOpt::MergeAll);
             // The key is read into the pass and must not spill over into the layer's tab set.
             EXPECT_TRUE(s.constMainSubLayer().tabsEnabled);
             EXPECT_FALSE(s.tabs.tabsEnabled);
         }},
        {R"({"index":2,"numPasses":2.9,"frequency":-2.9,"PPI":1e300,"MinJumpDelay":-1e300})",
         [](const CutSetting &s) {
             // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Values beyond the
             // int32 range stop at its limits, because converting such a double directly would be
             // undefined behaviour in C++.
             EXPECT_EQ(s.constMainSubLayer().numPasses, 2);
             EXPECT_EQ(s.constMainSubLayer().frequency, -2);
             EXPECT_EQ(s.constMainSubLayer().PPI, std::numeric_limits<int32_t>::max());
             EXPECT_EQ(s.constMainSubLayer().MinJumpDelay, std::numeric_limits<int32_t>::min());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const QJsonObject o = parse(c.json);
        // A mistyped row would otherwise parse to an empty object, and checks that expect defaults
        // would pass without testing anything.
        ASSERT_FALSE(o.isEmpty());
        c.check(readInto(o));
    }
}

TEST_F(CutSettingJson, ReadingIntoATargetReleasesItsPrivateEntry)
{
    CutSetting s; // owns a private entry; LeakSanitizer reports it if it is dropped
    s.name = QStringLiteral("before");
    // An extra pass that the JSON does not mention. Reading replaces the pass list, so one pass is
    // left, while the name survives because its key is missing.
    s.subLayers.append(SubLayer());
    CutSetting::fromJson(parse(R"({"index":9})"), &s);
    EXPECT_EQ(s.paletteEntry, layerSlot(9));
    EXPECT_EQ(s.subLayers.size(), 1);
    EXPECT_EQ(s.name, QStringLiteral("before")); // no "name" key
}

TEST_F(CutSettingJson, ReadingWithoutTargetFillsTheGlobalLists)
{
    // Both layers of slot 4 are fetched before reading, so the test can tell an update in place
    // from a replaced object. Other code may hold such pointers.
    CutSetting *image4 = cutSettingAt(4, true);
    CutSetting *cut4 = cutSettingAt(4, false);
    // A null target means the global lists: the type picks the list and the index picks the layer
    // in it.
    CutSetting::fromJson(parse(R"({"type":"Image","index":4,"name":"photo","dpi":300})"), nullptr);
    EXPECT_EQ(cutSettingAt(4, true), image4); // changed in place
    EXPECT_EQ(image4->name, QStringLiteral("photo"));
    EXPECT_EQ(image4->dpi, 300.0f);
    EXPECT_EQ(image4->paletteEntry, layerSlot(4));
    // The colour layer on the same slot must stay as it was.
    EXPECT_EQ(cut4->name, QStringLiteral("C04"));

    // Only the speed is given, so the name that the layer already has must remain.
    CutSetting::fromJson(parse(R"({"type":"Cut","index":4,"speed":42})"), nullptr);
    EXPECT_EQ(cut4->speed(), 42.0f);
    EXPECT_EQ(cut4->name, QStringLiteral("C04"));

    // The image list has no tool slots: the object is ignored.
    const QJsonObject before = written(*cutSettingAt(0, true));
    CutSetting::fromJson(parse(R"({"type":"Image","index":31,"speed":7})"), nullptr);
    EXPECT_TRUE(written(*cutSettingAt(0, true)) == before);
    EXPECT_EQ(cutSettingAt(31, false)->speed(), 100.0f);

    // 99 is lowered to slot 31. That is a tool slot, so the layer is reset to the name T2, the
    // tool type and output off, although the object says Cut.
    CutSetting::fromJson(parse(R"({"type":"Cut","index":99,"frame":false})"), nullptr);
    EXPECT_EQ(cutSettingAt(31, false)->name, QStringLiteral("T2"));
    EXPECT_TRUE(cutSettingAt(31, false)->isToolLayer());
    EXPECT_FALSE(cutSettingAt(31, false)->doOutput);

    buildDefaultCutLayers(); // leave the lists as other tests expect them
}

namespace {

// What a JSON round trip cannot keep, by the form's own rules. Each line is one omission.
CutSetting expectedAfterRoundTrip(const CutSetting &original, bool withHide)
{
    // Starts as a copy and then loses whatever the format does not carry, so a field that is not
    // mentioned here must survive the round trip. A new rule in the writer or the reader needs its
    // counterpart in this function.
    CutSetting e(original);
    const int32_t slot = original.paletteEntry->index;
    // Everything below applies to ordinary slots only, hence the early return at the end of this
    // branch.
    if (slot >= kFirstToolSlot) {
        // Tool slots keep only their identity: name, type Tool, output off.
        e.resetToDefaults();
        e.name = QString::asprintf("T%d", slot - 29);
        e.mainSubLayer().type = CutType::Tool;
        e.doOutput = false;
        e.frame = true;
        e.hide = false;
        return e;
    }
    for (qsizetype i = 0; i < e.subLayers.size(); ++i) {
        SubLayer &p = e.subLayers[i];
        // Source of the default values, so the model follows if a default changes.
        const SubLayer d;
        // Leads are stored only on a line pass that has one.
        if (!(p.type == CutType::Line && (p.leadIn || p.leadOut))) {
            p.leadIn = d.leadIn;
            p.leadOut = d.leadOut;
            p.leadLength = d.leadLength;
            p.leadAngle = d.leadAngle;
            p.leadStyle = d.leadStyle;
        }
        // A separate step from the one above: it concerns a line pass that does have a lead but
        // whose style has no stored name.
        if (p.leadStyle != LeadStyle::Straight && p.leadStyle != LeadStyle::Arc)
            p.leadStyle = d.leadStyle;
        if (p.scanOpt < ScanOpt::Individual || p.scanOpt > ScanOpt::MergeAll)
            p.scanOpt = d.scanOpt;
        // Type 3 and unknown ids are stored as "", which reads as a line pass.
        if (CutSetting::cutTypeStoredName(p.type).isEmpty())
            p.type = CutType::Line;
    }
    e.tabs.tabsEnabled = false;       // only the passes' flags are stored
    if (!withHide)
        e.hide = false;               // hide needs withHide
    e.frame = true;                   // the frame flag is stored for tool slots only
    // Tool slots have already returned, so this is an ordinary slot that counts as a tool layer by
    // its type.
    if (e.isToolLayer())
        e.doOutput = false;           // a tool-type layer never outputs
    if (!e.isImage()) {
        // Image options are stored for image layers only.
        const CutSetting d;
        e.negative = d.negative;
        e.passThrough = d.passThrough;
        e.ditherMode = d.ditherMode;
        e.cleanupPass = d.cleanupPass;
        e.dpi = d.dpi;
        e.linkDPItoInterval = d.linkDPItoInterval;
    } else if (CutSetting::ditherModeStoredName(e.ditherMode).isEmpty()) {
        e.ditherMode = DitherMode::Stucki; // a mode outside the table is not stored
    }
    return e;
}

// Produces layers from one seeded generator. The draws follow one another, so adding, removing or
// moving a call changes every value drawn after it.
class Randomiser
{
public:
    explicit Randomiser(uint32_t seed) : m_rng(seed) {}

    bool coin() { return std::uniform_int_distribution<int>(0, 1)(m_rng) == 1; }
    // Half the time the default, so both sides of every "written when" condition run.
    float f(float def)
    {
        if (coin())
            return def;
        return std::uniform_real_distribution<float>(-1000.0f, 5000.0f)(m_rng);
    }
    int32_t i(int32_t def, int32_t lo = -100, int32_t hi = 100000)
    {
        if (coin())
            return def;
        return std::uniform_int_distribution<int32_t>(lo, hi)(m_rng);
    }
    bool b(bool def) { return coin() ? def : !def; }
    QString s()
    {
        if (coin())
            return QString();
        // The accented letter, the quote and the slash make the text pass through UTF-8 encoding
        // and JSON escaping.
        return QStringLiteral("n%1\u00e9\"/").arg(std::uniform_int_distribution<int>(0, 999)(m_rng));
    }
    // Draws a position, so a value listed twice is twice as likely: {0, 1, 1, 2} gives 1 half the
    // time. The list must not be empty, since size() - 1 would wrap around.
    int32_t pick(std::initializer_list<int32_t> values)
    {
        const auto n = std::uniform_int_distribution<size_t>(0, values.size() - 1)(m_rng);
        return *(values.begin() + n);
    }

    SubLayer pass()
    {
        // An untouched pass that supplies the default for each field.
        const SubLayer d;
        SubLayer p;
        // Includes 3 and other types without a stored name, so the fallback to a line pass is
        // exercised as well.
        p.type = pick({0, 1, 2, 3, 4, 5, 6});
        p.suboutput = b(d.suboutput);
        p.minPower = f(d.minPower);
        p.maxPower = f(d.maxPower);
        p.minPower2 = f(d.minPower2);
        p.maxPower2 = f(d.maxPower2);
        p.enableLaser1 = b(d.enableLaser1);
        p.enableLaser2 = b(d.enableLaser2);
        p.defaultPower1 = b(d.defaultPower1);
        p.defaultPower2 = b(d.defaultPower2);
        p.defaultSpeed = b(d.defaultSpeed);
        p.frequency = i(d.frequency);
        p.overrideFrequency = b(d.overrideFrequency);
        p.speed = f(d.speed);
        p.kerf = f(d.kerf);
        p.zOffset = f(d.zOffset);
        p.uOffset = f(d.uOffset);
        p.numPasses = i(d.numPasses);
        p.zPerPass = f(d.zPerPass);
        p.startDelay = f(d.startDelay);
        p.endDelay = f(d.endDelay);
        p.throughPower = f(d.throughPower);
        p.throughPower2 = f(d.throughPower2);
        p.enableCutThroughStart = b(d.enableCutThroughStart);
        p.enableCutThroughEnd = b(d.enableCutThroughEnd);
        p.perforate = b(d.perforate);
        p.perfLen = f(d.perfLen);
        p.perfSkip = f(d.perfSkip);
        p.dotMode = b(d.dotMode);
        p.dotTime = f(d.dotTime);
        p.dotSpacing = f(d.dotSpacing);
        p.PPI = i(d.PPI);
        p.enablePPI = b(d.enablePPI);
        p.runBlower = b(d.runBlower);
        p.autoBlower = b(d.autoBlower);
        p.blowerSpeedOverride = b(d.blowerSpeedOverride);
        p.blowerSpeedPercent = f(d.blowerSpeedPercent);
        p.overcut = f(d.overcut);
        p.rampLength = f(d.rampLength);
        p.rampOuter = b(d.rampOuter);
        p.leadIn = b(d.leadIn);
        p.leadOut = b(d.leadOut);
        p.leadLength = f(d.leadLength);
        p.leadAngle = f(d.leadAngle);
        p.leadStyle = pick({0, 1, 1, 2});
        p.bidir = b(d.bidir);
        p.crossHatch = b(d.crossHatch);
        p.floodFill = b(d.floodFill);
        p.autoRotate = b(d.autoRotate);
        // 3 lies outside the known options and must come back as the default.
        p.scanOpt = pick({0, 1, 2, 2, 3});
        p.interval = f(d.interval);
        p.angle = f(d.angle);
        p.anglePerPass = f(d.anglePerPass);
        p.rotationTotal = f(0.0f); // run-time only, not compared
        p.dotWidth = f(d.dotWidth);
        p.useDotCorrection = b(d.useDotCorrection);
        p.isCleanup = b(d.isCleanup);
        p.overscan = b(d.overscan);
        p.overscanPercent = f(d.overscanPercent);
        p.dccValue = f(d.dccValue);
        p.QPulseWidth = f(d.QPulseWidth);
        p.LaserOn_TC = i(d.LaserOn_TC);
        p.LaserOff_TC = i(d.LaserOff_TC);
        p.End_TC = i(d.End_TC);
        p.Polygon_TC = i(d.Polygon_TC);
        p.JumpSpeed = f(d.JumpSpeed);
        p.MinJumpDelay = i(d.MinJumpDelay);
        p.MaxJumpDelay = i(d.MaxJumpDelay);
        p.JumpDistLimit = f(d.JumpDistLimit);
        p.wobbleStep = f(d.wobbleStep);
        p.wobbleSize = f(d.wobbleSize);
        p.wobbleEnable = b(d.wobbleEnable);
        p.OverrideGalvoTimings = b(d.OverrideGalvoTimings);
        p.useAltSource = b(d.useAltSource);
        p.tabsEnabled = b(d.tabsEnabled);
        p.plannerMark = b(true); // run-time only, not compared
        p.subname = s();
        p.forceConstantPower = b(d.forceConstantPower);
        return p;
    }

    std::unique_ptr<CutSetting> layer()
    {
        auto s = std::make_unique<CutSetting>();
        const CutSetting d;
        // Half the draws give slot 0 outright; the others spread over 0 to 31 and so reach the
        // tool slots 30 and 31.
        s->setPaletteEntry(layerSlot(i(0, 0, 31)));
        // A new setting already has one pass. Without clearing, the number of passes would be one
        // more than the number drawn.
        s->subLayers.clear();
        // At least one pass, because mainSubLayer() is used right after the loop.
        const int passes = std::uniform_int_distribution<int>(1, 4)(m_rng);
        for (int n = 0; n < passes; ++n)
            s->subLayers.append(pass());
        if (coin()) // keep the first pass's type among the ones with layer rules
            s->mainSubLayer().type = pick({0, 1, 4, 4, 5});
        // this-> is needed because the local variable s hides the method of the same name.
        s->LinkPath = this->s();
        s->name = this->s();
        // -1 is the value that is left out of the JSON, so about half of the layers go without the
        // key.
        s->priority = i(-1, -1, 40);
        s->globalRepeat = i(d.globalRepeat);
        s->frame = b(d.frame);
        s->doOutput = b(d.doOutput);
        s->hide = b(d.hide);
        s->tabs.tabsEnabled = b(false);
        s->tabs.manualTabs = b(d.tabs.manualTabs);
        s->tabs.tabSize = f(d.tabs.tabSize);
        s->tabs.tabsUseSpacing = b(d.tabs.tabsUseSpacing);
        s->tabs.tabCount = i(d.tabs.tabCount);
        s->tabs.tabCountMax = i(d.tabs.tabCountMax);
        s->tabs.limitMaxTabs = b(d.tabs.limitMaxTabs);
        s->tabs.tabSpacing = f(d.tabs.tabSpacing);
        s->tabs.skipInnerTabs = b(d.tabs.skipInnerTabs);
        s->tabs.tabCutPower = f(d.tabs.tabCutPower);
        s->negative = b(d.negative);
        s->passThrough = b(d.passThrough);
        // The range goes beyond the modes that have a stored name, 13 for example, so the fallback
        // to Stucki is reached too.
        s->ditherMode = i(d.ditherMode, -2, 14);
        s->cleanupPass = b(d.cleanupPass);
        s->dpi = f(d.dpi);
        s->linkDPItoInterval = b(d.linkDPItoInterval);
        s->cellsPerInch = f(d.cellsPerInch);
        s->halftoneAngle = f(d.halftoneAngle);
        s->usePen = b(d.usePen);
        return s;
    }

private:
    std::mt19937 m_rng;
};

} // namespace

// NaN values are left out of the random layers: a NaN never compares equal to itself.
TEST_F(CutSettingJson, RandomRoundTripKeepsAllButTheDocumentedOmissions)
{
    // With a fixed seed a failure can be repeated. The distributions are not specified bit for
    // bit, so another standard library may draw different layers.
    Randomiser r(20261221);
    for (int n = 0; n < 400; ++n) {
        SCOPED_TRACE(n);
        const auto original = r.layer();
        const bool withHide = r.coin();
        QJsonObject o;
        original->writeJson(o, withHide);
        // Through the text, as the preferences store it.
        const QJsonObject text = QJsonDocument::fromJson(QJsonDocument(o).toJson()).object();
        CutSetting back;
        CutSetting::fromJson(text, &back);

        // Computed from the original alone, so that an error in the reader cannot leak into the
        // expectation.
        const CutSetting expected = expectedAfterRoundTrip(*original, withHide);
        // Compared in both directions, because differences() is not symmetric. The JSON is printed
        // on failure, as the random layer is otherwise hard to see.
        EXPECT_EQ(expected.differences(back), QList<int32_t>()) << QJsonDocument(o).toJson().constData();
        EXPECT_EQ(back.differences(expected), QList<int32_t>());
        EXPECT_EQ(back.subLayers.size(), expected.subLayers.size());
        // The palette slot is not part of differences() and needs its own check.
        EXPECT_EQ(back.paletteEntry, original->paletteEntry);
        // A wrong number of passes does not stop the test at the check above, so the loop is
        // bounded by both lists to keep at() within range.
        for (qsizetype i = 0; i < back.subLayers.size() && i < expected.subLayers.size(); ++i) {
            EXPECT_EQ(back.subLayers.at(i).leadStyle, expected.subLayers.at(i).leadStyle);
            EXPECT_EQ(back.subLayers.at(i).subname, expected.subLayers.at(i).subname);
        }
        // Ends at the first bad layer; one cause would otherwise fill the log with hundreds of
        // similar reports.
        if (HasFailure())
            break;
    }
}

TEST_F(CutSettingJson, WrongTypesAndMissingKeysGiveDefaults)
{
    // Some entries do not parse, and [1,2,3] is valid JSON without an object at the top. All of
    // these reach the reader as an empty object. The long entry is a proper object whose values
    // have the wrong types.
    const char *const broken[] = {
        "",
        "{",
        "[1,2,3]",
        R"({"index":3,)",
        "\"just a string\"",
        R"({"type":5,"index":true,"name":7,"speed":"fast","maxPower":null,"numPasses":[],
            "suboutput":"false","tabSize":{},"doOutput":1,"SubLayers":"none","LinkPath":false,
            "leadStyle":1,"scanOpt":0,"subname":3,"ditherMode":4,"hide":"yes"})",
        "{\"type\":\"Cut\",\"index\":2,\"speed\":\x01}",
    };
    for (const char *text : broken) {
        SCOPED_TRACE(text);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
        CutSetting s;
        // Set to something other than the default, so the test can see that the reader leaves the
        // name alone instead of resetting it. It must then be the only difference from a fresh
        // setting.
        s.name = QStringLiteral("kept");
        CutSetting::fromJson(doc.object(), &s);
        const CutSetting fresh;
        EXPECT_TRUE(fresh.differences(s) == QList<int32_t>{CutSettingField::Name});
        EXPECT_EQ(s.name, QStringLiteral("kept"));
        EXPECT_EQ(s.paletteEntry, layerSlot(0));
        // A SubLayers value that is not an array must leave exactly the main pass.
        EXPECT_EQ(s.subLayers.size(), 1);

        SubLayer pass;
        // The return value is the index of the pass. Neither a missing index nor the value true is
        // usable, and both give -1.
        EXPECT_EQ(pass.readJson(doc.object()), -1);
        EXPECT_TRUE(pass.differences(SubLayer()).isEmpty());
    }
}

namespace {

// Drawing from names the reader knows gets random values into its branches; with random names
// nearly everything would be ignored.
const char *const kFuzzKeys[] = {
    "type", "index", "name", "LinkPath", "speed", "maxPower", "minPower", "numPasses", "frequency",
    "suboutput", "leadStyle", "leadIn", "scanOpt", "subname", "tabsEnabled", "tabSize", "tabCount",
    "priority", "doOutput", "hide", "frame", "globalRepeat", "ditherMode", "dpi", "negative",
    "enableCutThrough", "enableCutThroughStart", "post_speed", "post_enableCutThrough", "SubLayers",
    "JumpSpeed", "PPI",
};

QJsonValue randomValue(std::mt19937 &rng, int depth)
{
    const char *const texts[] = {"Cut", "Scan", "Scan+Cut", "Offset", "Image", "Tool", "arc",
                                 "line", "byGroup", "jarvis", "", "\xff"};
    // Mixes slot limits, a fraction, a value too small for a float, values just beyond both ends
    // of int32, and infinity and NaN, which are the awkward inputs when doubles are narrowed to
    // int or float.
    const double numbers[] = {0, -1, 1, 2, 31, 32, 45, -7, 0.5, 1e300, -1e300, 2147483648.0,
                              -2147483649.0, 1e-310, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    // Past depth 2 only the first five cases can be drawn. Arrays and objects are then excluded,
    // which is what ends the recursion.
    switch (std::uniform_int_distribution<int>(0, depth > 2 ? 4 : 6)(rng)) {
    case 0:
        return QJsonValue();
    case 1:
        return rng() % 2 == 0;
    case 2:
        return numbers[rng() % std::size(numbers)];
    case 3:
        return QString::fromLatin1(texts[rng() % std::size(texts)]);
    case 4:
        // Qt does not store an undefined value: inserting it into an object removes the key, and
        // appending it to an array gives null.
        return QJsonValue(QJsonValue::Undefined);
    case 5: {
        QJsonArray a;
        // The remainder is taken before the cast, since a raw 32-bit draw may not fit into an int
        // and could turn negative.
        const int n = int(rng() % 5);
        for (int i = 0; i < n; ++i)
            a.append(randomValue(rng, depth + 1));
        return a;
    }
    default: {
        QJsonObject o;
        const int n = int(rng() % 8);
        // A key can be drawn more than once; the later value replaces the earlier one, so the
        // object may end up with fewer than n keys.
        for (int i = 0; i < n; ++i)
            o.insert(QLatin1String(kFuzzKeys[rng() % std::size(kFuzzKeys)]), randomValue(rng, depth + 1));
        return o;
    }
    }
}

} // namespace

// A short bounded fuzz run of the readers (the test build runs it under ASan and UBSan):
// random objects over the known keys, and byte-mangled JSON text.
TEST_F(CutSettingJson, FuzzedInputNeverBreaksTheReader)
{
    std::mt19937 rng(7);
    // An image layer with a second pass, so that the text to be mangled contains image options and
    // a SubLayers array.
    auto seed = slotLayer(5);
    seed->mainSubLayer().type = CutType::Image;
    seed->subLayers.append(SubLayer());
    const QByteArray valid = QJsonDocument(written(*seed, true)).toJson(QJsonDocument::Compact);

    for (int n = 0; n < 1500; ++n) {
        QJsonObject o;
        // Even rounds use random structures, odd rounds use damaged text.
        if (n % 2 == 0) {
            // Only one draw in seven is an object and the rest become an empty one, so the
            // SubLayers array added below keeps many of those rounds useful.
            o = randomValue(rng, 0).toObject();
            if (rng() % 2 == 0) {
                QJsonArray subs;
                for (int i = 0; i < 3; ++i)
                    subs.append(randomValue(rng, 1));
                o.insert(QLatin1String("SubLayers"), subs);
            }
        } else {
            QByteArray text = valid;
            const int edits = 1 + int(rng() % 4);
            // Truncating at position 0 empties the text, and the next edit would then take a
            // remainder by zero, so the loop stops there.
            for (int e = 0; e < edits && !text.isEmpty(); ++e) {
                const qsizetype at = qsizetype(rng() % size_t(text.size()));
                switch (rng() % 3) {
                case 0: text[at] = char(rng() % 256); break;
                case 1: text.truncate(at); break;
                // Can close a string early, adds a number beyond the range of a double, and opens
                // brackets that nothing closes.
                default: text.insert(at, "\":-1e999,{[\"");
                }
            }
            // If the text no longer parses, the reader gets an empty object, which it has to
            // handle as well.
            o = QJsonDocument::fromJson(text).object();
        }
        CutSetting target;
        CutSetting::fromJson(o, &target);
        // Whatever was read, a setting keeps at least one pass and a palette entry. The write
        // below relies on both, so these checks end the test instead of only recording a failure.
        ASSERT_FALSE(target.subLayers.isEmpty());
        ASSERT_NE(target.paletteEntry, nullptr);
        QJsonObject again;
        target.writeJson(again, true);
        // Reads the same object as a single pass, which has its own entry point and may be handed
        // anything.
        SubLayer pass;
        pass.readJson(o);
        // Also sends some rounds into the global lists. Multiples of ten are even, so these are
        // always the structured objects and not the mangled text.
        if (n % 10 == 0)
            CutSetting::fromJson(o, nullptr);
    }
    // The global layers now hold fuzzed values and must not reach other tests in that state.
    buildDefaultCutLayers();
}
