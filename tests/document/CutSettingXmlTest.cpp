/*
 * Turns cut layers into XML text and back, and pins down the exact text written, the values left
 * out and how odd input is read. Most tests go through two helpers: writeLayer wraps what
 * CutSetting::writeXml emits in one element, and readLayer hands such text to CutSetting::fromXml
 * and checks where the stream reader stops. A null target makes fromXml pick a layer from the
 * global lists by its index, so the fixture calls buildDefaultCutLayers before each test. The last
 * test runs random layers through the same path and compares both the objects and their text.
 */
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// writeXml adds the type attribute as well as the child elements, so it has to run straight after
// writeStartElement, while the start tag is still open for attributes.
QString writeLayer(const CutSetting &s, const QString &element = "CutSetting")
{
    QString text;
    QXmlStreamWriter w(&text);
    w.writeStartElement(element);
    s.writeXml(&w);
    w.writeEndElement();
    return text;
}

// Reads a layer element into `target` (or the global lists when null); checks that the
// reader ends on the element's end tag.
void readLayer(const QString &xml, CutSetting *target)
{
    // The sibling after the layer exposes a reader that stops too early or too late: from inside
    // the layer the next readNextStartElement would not land on After, and from beyond it After
    // would already be consumed.
    const QString wrapped = "<Doc>" + xml + "<After/></Doc>";
    QXmlStreamReader r(wrapped);
    // The first call enters Doc and the second the layer element, because fromXml expects the
    // reader to stand on the layer's start tag. A failed ASSERT leaves this helper but not the
    // test that called it.
    ASSERT_TRUE(r.readNextStartElement());
    ASSERT_TRUE(r.readNextStartElement());
    CutSetting::fromXml(&r, target);
    EXPECT_TRUE(r.isEndElement());
    ASSERT_TRUE(r.readNextStartElement());
    EXPECT_EQ(r.name(), u"After");
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
}

// Names of the child elements, in order.
QStringList childNames(const QString &xml)
{
    QStringList names;
    QXmlStreamReader r(xml);
    r.readNextStartElement();
    // Ends at the root's end tag, where readNextStartElement returns false. Without
    // skipCurrentElement the next call would meet the child's own end tag and stop the loop after
    // one name.
    while (r.readNextStartElement()) {
        names << r.name().toString();
        r.skipCurrentElement();
    }
    return names;
}

// Returns the first match, or a null string when the key is absent. The pattern holds the whole
// name up to " Value", so "maxPower" does not match "maxPower2". The key goes into the pattern
// unescaped and must hold no regular expression characters.
QString valueOf(const QString &xml, const QString &key)
{
    const QRegularExpression re("<" + key + " Value=\"([^\"]*)\"/>");
    const QRegularExpressionMatch m = re.match(xml);
    return m.hasMatch() ? m.captured(1) : QString();
}

class CutSettingXmlTest : public ::testing::Test
{
protected:
    void SetUp() override { buildDefaultCutLayers(); }
};

} // namespace

TEST_F(CutSettingXmlTest, DefaultLineLayerWritesTheWorkedExample)
{
    CutSetting s;
    s.setPaletteEntry(layerSlot(0));
    s.name = "C00";
    s.priority = 0;
    // Power and speed were not set above, yet they are written: these keys appear even at their
    // defaults, while others, such as interval, are left out. The index comes from the palette
    // entry.
    EXPECT_EQ(writeLayer(s), "<CutSetting type=\"Cut\"><index Value=\"0\"/><name Value=\"C00\"/>"
                             "<maxPower Value=\"20\"/><maxPower2 Value=\"20\"/><speed Value=\"100\"/>"
                             "<priority Value=\"0\"/></CutSetting>");

    CutSetting back;
    readLayer(writeLayer(s), &back);
    EXPECT_TRUE(s.differences(back).isEmpty());
    EXPECT_EQ(back.name, "C00");
}

TEST_F(CutSettingXmlTest, WriterRules)
{
    CutSetting image;
    image.setPaletteEntry(layerSlot(3));
    image.mainSubLayer().type = CutType::Image;
    // Numbers are written with six significant digits: 1000000 needs seven, so it becomes "1e+06",
    // and further down 0.123456789 becomes "0.123457". A value that needs more digits does not
    // come back exactly.
    image.mainSubLayer().speed = 1000000.0f;
    image.mainSubLayer().interval = 0.1f;
    image.mainSubLayer().JumpSpeed = 4000.5f;
    QString xml = writeLayer(image);
    EXPECT_EQ(valueOf(xml, "ditherMode"), "stucki"); // written although it is the default
    EXPECT_EQ(valueOf(xml, "speed"), "1e+06");
    EXPECT_FALSE(xml.contains("<interval")); // 0.1 is the default
    EXPECT_FALSE(xml.contains("JumpSpeed"));

    CutSetting line;
    line.setPaletteEntry(layerSlot(1));
    // Both values are set here, but a line layer does not write its image settings, so they are
    // lost on saving.
    line.negative = true;
    line.dpi = 300;
    xml = writeLayer(line);
    for (const char *key : {"ditherMode", "negative", "dpi", "minPower"})
        EXPECT_FALSE(xml.contains(QString("<") + key)) << key;

    SubLayer &pass = line.mainSubLayer();
    // Turning leadIn on brings out its length, angle and style too, even at zero. The lead-out
    // group stays away because its own flag is off.
    pass.leadIn = true;
    pass.scanOpt = ScanOpt::ByGroup;
    pass.interval = 0.123456789f;
    xml = writeLayer(line);
    EXPECT_TRUE(xml.contains("<leadIn Value=\"1\"/><leadLength Value=\"0\"/><leadAngle Value=\"0\"/>"
                             "<leadStyle Value=\"arc\"/><scanOpt Value=\"byGroup\"/>"));
    EXPECT_FALSE(xml.contains("leadOut"));
    EXPECT_EQ(valueOf(xml, "interval"), "0.123457");

    pass.type = CutType::Fill; // leads only for line passes
    xml = writeLayer(line);
    EXPECT_FALSE(xml.contains("<lead"));

    // This type has no name in the file format, so the attribute is written empty rather than left
    // out.
    pass.type = CutType::LegacyScanCut;
    xml = writeLayer(line);
    EXPECT_TRUE(xml.startsWith("<CutSetting type=\"\">"));
    // Read back into its project layer (reset first), the empty name leaves a line pass.
    cutSettingAt(1, false)->mainSubLayer().type = CutType::Fill;
    readLayer(xml, nullptr);
    EXPECT_EQ(cutSettingAt(1, false)->constMainSubLayer().type, CutType::Line);
}

TEST_F(CutSettingXmlTest, DefaultPowerFlagsSurviveTheRoundTrip)
{
    CutSetting s;
    s.setPaletteEntry(layerSlot(2));
    s.mainSubLayer().defaultPower1 = true;
    s.mainSubLayer().defaultPower2 = true;
    CutSetting back;
    readLayer(writeLayer(s), &back);
    EXPECT_TRUE(back.constMainSubLayer().defaultPower1);
    EXPECT_TRUE(back.constMainSubLayer().defaultPower2);
}

TEST_F(CutSettingXmlTest, ToolLayers)
{
    // Slot 30 is the first tool layer. Its type is not set here; the default lists already made it
    // a tool.
    CutSetting *tool = cutSettingAt(30, false);
    ASSERT_NE(tool, nullptr);
    tool->priority = 4;
    tool->hide = true;
    tool->frame = false;
    tool->mainSubLayer().speed = 55; // passes of a tool layer are never written
    const QString xml = writeLayer(*tool);
    EXPECT_EQ(childNames(xml), QStringList({"index", "name", "hide", "frame", "priority"}));
    EXPECT_EQ(valueOf(xml, "name"), "T1");
    EXPECT_EQ(valueOf(xml, "index"), "30");

    CutSetting back;
    back.mainSubLayer().speed = 7;
    // The index outranks the type attribute: 45 lies past the 30 ordinary slots, so an element
    // marked "Cut" becomes a tool layer. Its name and doOutput are filled in without being in the
    // text, and neither the old speed 7 nor the 9 read here survives.
    readLayer("<CutSetting type=\"Cut\"><index Value=\"45\"/><priority Value=\"4\"/><speed Value=\"9\"/></CutSetting>",
              &back);
    EXPECT_EQ(back.constMainSubLayer().type, CutType::Tool);
    EXPECT_EQ(back.name, "T2");
    EXPECT_FALSE(back.doOutput);
    EXPECT_EQ(back.priority, 4);
    EXPECT_FLOAT_EQ(back.constMainSubLayer().speed, SubLayer().speed); // reset to defaults
}

TEST_F(CutSettingXmlTest, ReaderTable)
{
    // secondSpeed is compared only for rows with more than one pass; the 0 in the other rows is a
    // filler. The first pass must have speed 100 in each row, which shows that post_speed goes to
    // the second pass and that junk leaves the default.
    struct Case {
        const char *xml;
        int passes;
        int firstType;
        float secondSpeed;
    };
    const Case cases[] = {
        // Scan+Cut with a legacy value becomes fill + line.
        {"<CutSetting type=\"Scan+Cut\"><index Value=\"1\"/><post_speed Value=\"50\"/></CutSetting>", 2,
         CutType::Fill, 50},
        // ... without one it stays a single fill pass.
        {"<CutSetting type=\"Scan+Cut\"><index Value=\"1\"/><post_speed Value=\"100\"/></CutSetting>", 1,
         CutType::Fill, 0},
        // Sub-layers in index order, gaps closed.
        {"<CutSetting type=\"Cut\"><index Value=\"1\"/><SubLayer type=\"Scan\" index=\"7\"><speed Value=\"70\"/>"
         "</SubLayer><SubLayer type=\"Offset\" index=\"1\"><speed Value=\"10\"/></SubLayer>"
         "<SubLayer index=\"0\"/></CutSetting>",
         3, CutType::Line, 10},
        // Unknown type names and junk values leave fields alone.
        {"<CutSetting type=\"Laser\"><index Value=\"1\"/><speed Value=\"nan-ish\"/><speed Other=\"5\"/>"
         "<unknown><deep/></unknown></CutSetting>",
         1, CutType::Line, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        CutSetting s;
        readLayer(QString::fromUtf8(c.xml), &s);
        // Has to be an ASSERT: with too few passes, at(1) below would be out of range.
        ASSERT_EQ(s.subLayers.size(), c.passes);
        EXPECT_EQ(s.constMainSubLayer().type, c.firstType);
        EXPECT_FLOAT_EQ(s.constMainSubLayer().speed, 100.0f);
        if (c.passes > 1) {
            EXPECT_FLOAT_EQ(s.subLayers.at(1).speed, c.secondSpeed);
        }
    }

    CutSetting cutThrough;
    // The older single flag switches on both ends.
    readLayer("<CutSetting><index Value=\"2\"/><enableCutThrough Value=\"1\"/></CutSetting>", &cutThrough);
    EXPECT_TRUE(cutThrough.constMainSubLayer().enableCutThroughStart);
    EXPECT_TRUE(cutThrough.constMainSubLayer().enableCutThroughEnd);
}

TEST_F(CutSettingXmlTest, GlobalListTargets)
{
    // The pointer is held across the read, so the checks below also show that the global layer is
    // changed in place and not replaced.
    CutSetting *layer5 = cutSettingAt(5, false);
    layer5->mainSubLayer().speed = 33;
    readLayer("<CutSetting type=\"Scan\"><index Value=\"5\"/><name Value=\"Five\"/></CutSetting>", nullptr);
    EXPECT_EQ(layer5->name, "Five");
    EXPECT_EQ(layer5->constMainSubLayer().type, CutType::Fill);
    EXPECT_FLOAT_EQ(layer5->constMainSubLayer().speed, 100.0f); // reset before reading

    const QList<CutSetting *> images = cutLayerList(true);
    ASSERT_EQ(images.size(), 30);
    const QString before = writeLayer(*images.at(29));
    // Index 30 is one past the 30 image layers and 29 is the last one that exists, so this pair
    // tries both sides of the bound.
    readLayer("<CutSetting_Img type=\"Image\"><index Value=\"30\"/><name Value=\"X\"/></CutSetting_Img>", nullptr);
    readLayer("<CutSetting_Img type=\"Image\"><index Value=\"29\"/><name Value=\"Img29\"/></CutSetting_Img>",
              nullptr);
    EXPECT_EQ(images.at(29)->name, "Img29");

    const QString name6 = cutSettingAt(6, false)->name;
    // For the global lists the index must come before the other children, since it selects the
    // layer that receives them. Here the name comes first, so layer 6 keeps its own. An index of
    // -1 selects no layer at all.
    readLayer("<CutSetting><name Value=\"NoIndex\"/><index Value=\"6\"/></CutSetting>", nullptr);
    readLayer("<CutSetting><index Value=\"-1\"/><name Value=\"Neg\"/></CutSetting>", nullptr);
    EXPECT_EQ(cutSettingAt(6, false)->name, name6);
    for (CutSetting *s : cutLayerList(false))
        EXPECT_NE(s->name, "Neg");
    (void)before;
}

TEST_F(CutSettingXmlTest, RandomLayersRoundTrip)
{
    // The fixed seed gives the same layers on each run, so a failing round can be repeated.
    QRandomGenerator rng(5);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        CutSetting s;
        s.setPaletteEntry(layerSlot(int(rng.bounded(30))));
        s.name = QString("L%1").arg(round);
        s.priority = int(rng.bounded(5));
        s.hide = rng.bounded(2);
        s.doOutput = rng.bounded(2);
        // The random values are chosen to fit six digits: 99/8 is 12.375, and the highest speed,
        // 9999/4, is 2499.75. Finer steps would be rounded in the text and show up as differences.
        s.tabs.tabSize = float(rng.bounded(100)) / 8;
        const int passes = 1 + int(rng.bounded(3));
        for (int p = 0; p < passes; ++p) {
            if (p > 0)
                s.subLayers.append(SubLayer());
            // Taken after the append, which may move the list's storage and would leave an earlier
            // reference dangling.
            SubLayer &l = s.subLayers[p];
            const int types[] = {CutType::Line, CutType::Fill, CutType::OffsetFill, CutType::Image};
            // Image stands last in the table, so drawing from three entries keeps it out of the
            // later passes.
            l.type = types[rng.bounded(p == 0 ? 4 : 3)];
            l.speed = float(rng.bounded(10000)) / 4;
            l.minPower = float(rng.bounded(1000)) / 10;
            l.numPasses = 1 + int(rng.bounded(4));
            // Leads are written for line passes only, and the length only with the flag on; any
            // other combination would be lost and fail the comparison.
            l.leadIn = l.type == CutType::Line && rng.bounded(2);
            l.leadLength = l.leadIn ? 2.5f : 0.0f;
            l.scanOpt = int(rng.bounded(3));
            l.subname = rng.bounded(2) ? QString("pass %1").arg(p) : QString();
            l.defaultPower1 = rng.bounded(2);
        }
        // Set for image layers only, as other layers do not write it.
        if (s.constMainSubLayer().type == CutType::Image)
            s.ditherMode = int(rng.bounded(13));
        CutSetting back;
        back.setPaletteEntry(s.paletteEntry); // reading never changes the entry
        readLayer(writeLayer(s), &back);
        EXPECT_TRUE(s.differences(back).isEmpty());
        EXPECT_EQ(writeLayer(back), writeLayer(s));
    }
}
