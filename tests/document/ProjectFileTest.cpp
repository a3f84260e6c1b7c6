/*
 * Checks that projects and shape lists survive being written to XML and read back, and that
 * damaged, cut, empty or foreign input is handled in a defined way. Most tests build a document
 * with fillFixture, turn it into bytes with save, read those back with load, and compare either
 * canonical XML or what the small stream-reader helpers extract. The cut layers, DocumentPrefs,
 * variableText and appGlobals are shared by all documents, so SetUp resets them before each test,
 * and several looping tests rebuild the layers on each pass. Special QIODevice classes imitate
 * files that shrink while being opened and disks that run full.
 */
#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/ProjectByteReader.h"
#include "document/ProjectFile.h"
#include "document/ProjectSections.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/DualStarShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ModelShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/StarShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/FontRegistry.h"
#include "document/text/VariableText.h"
#include "support/FakeProtocol.h"
#include "support/ScopedFontRegistry.h"
#include "support/Oracle.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>

namespace {

using testsupport::FakeProtocol;

// The XML again without indentation, with the program version masked and the shared
// list ids renumbered by first use (they are scratch numbers of one save, numbered over
// every pooled list), so that files compare by content.
QByteArray canonical(const QByteArray &xml)
{
    QByteArray out;
    QXmlStreamReader r(xml);
    QXmlStreamWriter w(&out);
    // The two attributes are numbered apart, so a VertID and a PrimID with the same text do not
    // influence each other. VertID values 7, 3, 7 become 0, 1, 0, whatever numbers the save had
    // picked.
    QMap<QString, QMap<QString, int>> ids; // attribute -> file id -> first-use number
    while (!r.atEnd()) {
        r.readNext();
        // Whitespace between elements is dropped so that indentation cannot cause a difference.
        // Text with any other character in it falls through and is copied.
        if (r.isCharacters() && r.isWhitespace())
            continue;
        // Start elements are rebuilt by hand because attribute values may change on the way; the
        // other tokens are copied as they are by writeCurrentToken.
        if (r.isStartElement()) {
            w.writeStartElement(r.name().toString());
            for (const QXmlStreamAttribute &a : r.attributes()) {
                const QString name = a.name().toString();
                QString value = a.value().toString();
                // The version is masked on the root element alone. An AppVersion attribute on
                // another element would still be compared.
                if (name == "AppVersion" && r.name() == u"KerforaProject") {
                    value = QStringLiteral("*");
                } else if (name == "VertID" || name == "PrimID") {
                    QMap<QString, int> &map = ids[name];
                    // The size is taken before the insertion, so the first value seen gets 0, the
                    // second 1, and a repeated value keeps the number it already has.
                    if (!map.contains(value))
                        map.insert(value, int(map.size()));
                    value = QString::number(map.value(value));
                }
                w.writeAttribute(name, value);
            }
            continue;
        }
        w.writeCurrentToken(r);
    }
    // atEnd is also true after a parse error, which would leave a shortened result behind. Without
    // this check two files broken at the same place could compare as equal.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

QByteArray withoutThumbnail(const QByteArray &xml)
{
    QString text = QString::fromUtf8(xml);
    // The match takes the whitespace in front along with the element and relies on the thumbnail
    // being written as one self-closed tag. Base64 text contains no closing angle bracket, so the
    // character class cannot stop early inside the data.
    text.remove(QRegularExpression(QStringLiteral("\\s*<Thumbnail [^>]*/>")));
    return text.toUtf8();
}

QByteArray save(LaserDocument &doc, int32_t formatVersion, const QString &deviceName = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that returns
    // a value. After a failed save the caller still gets whatever bytes were written.
    EXPECT_TRUE(ProjectFile::saveProject(doc, &buffer, formatVersion, deviceName));
    return bytes;
}

bool load(LaserDocument &doc, const QByteArray &bytes, bool *xmlError = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Goes through the document's own loadProject, which leaves the XML error state in a member.
    // Tests that need to hand in a special device call ProjectFile::loadProject and get the same
    // state through a pointer.
    const bool ok = doc.loadProject(&buffer);
    if (xmlError)
        *xmlError = doc.loadStoppedOnXmlError;
    return ok;
}

// Names of the root's children in file order, runs of one name collapsed.
QStringList childRuns(const QByteArray &xml)
{
    QStringList names;
    QXmlStreamReader r(xml);
    // The first call steps into the root. Each later call gives its next child and returns false
    // at the root's end tag.
    r.readNextStartElement();
    while (r.readNextStartElement()) {
        // Shape, Shape, Notes gives Shape, Notes, while Shape, Notes, Shape gives all three names.
        // An element that turns up outside its block therefore still shows.
        if (names.isEmpty() || names.last() != r.name())
            names << r.name().toString();
        // Without this skip the next readNextStartElement would go down into the child, and names
        // from deeper levels would be mixed in.
        r.skipCurrentElement();
    }
    return names;
}

// The "index" values of the root's children of one name.
QList<int> layerIndices(const QByteArray &xml, const QString &element)
{
    QList<int> out;
    QXmlStreamReader r(xml);
    r.readNextStartElement();
    while (r.readNextStartElement()) {
        if (r.name() != element) {
            r.skipCurrentElement();
            continue;
        }
        // This inner loop ends at the end tag of the matched layer, which leaves the reader where
        // the outer loop can go on to the next sibling. Anything nested below the layer's direct
        // children is skipped, so an index further down is not picked up.
        while (r.readNextStartElement()) {
            if (r.name() == u"index")
                out << r.attributes().value(QLatin1String("Value")).toInt();
            r.skipCurrentElement();
        }
    }
    return out;
}

QImage checkerImage()
{
    // Rows are addressed through bytesPerLine because QImage pads each one to a multiple of four
    // bytes: six grey pixels take up eight bytes. Indexing by width would shear the pattern.
    QImage img(6, 4, QImage::Format_Grayscale8);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            img.bits()[y * img.bytesPerLine() + x] = uchar((x + y) % 2 ? 255 : 40);
    }
    // 10000 dots per metre is 10 per millimetre, so the image measures 0.6 by 0.4 mm.
    img.setDotsPerMeterX(10000);
    img.setDotsPerMeterY(10000);
    return img;
}

// Puts a shape on a layer of the cut list, not the image list, and moves it by a pure translation.
// The pointer comes back with its own type so that the caller can go on to set size fields; the
// shape is in no document until addShape is called.
template <typename T>
T *placed(T *shape, int layer, Point2 at)
{
    shape->cutSetting = cutSettingAt(layer, false);
    shape->setTransform(Matrix2x3::fromTranslation(at));
    return shape;
}

// One shape of every kind that has an element, on layers 1 to 9, the bitmap on image layer 4.
void fillFixture(LaserDocument &doc)
{
    // Two lines and a curve run back to the starting point. Automatic tabs are switched off before
    // the tab point is set by hand, so the file has a manual tab to carry.
    auto *path = placed(new PathShape, 1, {10, 10});
    path->addLine({0, 0}, {20, 0});
    path->addCurve({20, 0}, {25, 5}, {25, 15}, {20, 20});
    path->addLine({20, 20}, {0, 0});
    path->setTabsAutomatic(false);
    path->addTabPoint({10, 0}, true);
    doc.addShape(path, true);

    auto *ellipse = placed(new EllipseShape, 2, {50, 10});
    ellipse->halfWidth = 8;
    ellipse->halfHeight = 4.5f;
    doc.addShape(ellipse, true);

    auto *rect = placed(new RectShape, 3, {80, 10});
    rect->halfWidth = 10;
    rect->halfHeight = 5;
    rect->cornerRadius = 1.5f;
    doc.addShape(rect, true);

    auto *polygon = placed(new PolygonShape, 5, {10, 50});
    polygon->halfWidth = polygon->halfHeight = 7;
    polygon->sides = 7;
    doc.addShape(polygon, true);

    // This star and the one after it share layer 6, as the polygon and the text share layer 5. A
    // layer used twice must still be written once.
    auto *star = placed(new StarShape, 6, {40, 50});
    star->halfWidth = star->halfHeight = 9;
    star->points = 6;
    star->ratio = 0.5f;
    doc.addShape(star, true);

    auto *dual = placed(new DualStarShape, 6, {70, 50});
    dual->halfWidth = dual->halfHeight = 9;
    dual->ratio2 = 0.8f;
    doc.addShape(dual, true);

    auto *text = placed(new TextShape, 5, {90, 50});
    text->font.name = text->font.displayName = QStringLiteral("DejaVu Sans");
    text->font.font = QFont(QStringLiteral("DejaVu Sans"));
    text->height = 10.0f;
    text->setText(QStringLiteral("Kf"));
    doc.addShape(text, true);

    // placed is not used here because it would pick the cut list; a bitmap belongs on a layer of
    // the image list.
    auto *bitmap = new BitmapShape;
    bitmap->cutSetting = cutSettingAt(4, true);
    // Shared through its own document's cache, as every bitmap the program makes is.
    bitmap->setUncached(false, true);
    bitmap->setImage(checkerImage(), false, false, false, &doc.imageCache);
    bitmap->setTransform(Matrix2x3::fromTranslation({10, 90}));
    doc.addShape(bitmap, true);

    // Four corner points and two triangles over them. Each face pairs three vertex indices with a
    // perpendicular direction: points 0, 1, 2 lie in the plane z = 0 and get {0, 0, 1}, points 0,
    // 1, 3 lie in y = 0 and get {0, 1, 0}.
    auto *model = placed(new ModelShape, 7, {50, 90});
    model->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    model->faces = {{{0, 1, 2}, {0, 0, 1}}, {{0, 1, 3}, {0, 1, 0}}};
    doc.addShape(model, true);

    // The children sit on layers 8 and 9 and are added to the group rather than to the document,
    // so topLevelCount sees the group and not its members.
    auto *group = placed(new GroupShape, 8, {0, 0});
    auto *inner = placed(new RectShape, 8, {100, 90});
    inner->halfWidth = inner->halfHeight = 3;
    auto *inner2 = placed(new EllipseShape, 9, {110, 90});
    inner2->halfWidth = inner2->halfHeight = 2;
    group->addChild(inner, false);
    group->addChild(inner2, false);
    doc.addShape(group, true);

    // The array refers to a shape that is itself in the document, so the file has to carry the
    // link between the two. The array is added last, which the shapes-only test relies on when it
    // expects it first in a reversed list.
    auto *source = placed(new RectShape, 9, {10, 130});
    source->halfWidth = source->halfHeight = 2;
    doc.addShape(source, true);
    auto *array = placed(new ArrayShape, 9, {0, 0});
    array->params.numCols = 3;
    array->params.numRows = 2;
    array->addSources({source});
    doc.addShape(array, true);

    // The main window numbers the layers in use; unused ones keep -1.
    for (int layer = 1; layer <= 9; ++layer)
        cutSettingAt(layer, false)->priority = layer - 1;
    cutSettingAt(4, true)->priority = 3;

    // 3.25 has an exact binary form, so it can be compared as text without rounding. The notes
    // contain angle brackets, an ampersand and quotes, which must be escaped in an attribute and
    // come back unchanged.
    doc.materialHeight = 3.25f;
    doc.notes = QStringLiteral("Cut <slowly> & \"carefully\"");
    doc.notesShowOnLoad = 1;
}

int topLevelCount(const LaserDocument &doc)
{
    return doc.shapes.count;
}

class ProjectFileTest : public ::testing::Test
{
protected:
    // These settings outlive a single document, so whatever an earlier test left in them would end
    // up in this test's files. Tests that need a mirror, a device or a protocol set them after
    // this has run.
    void SetUp() override
    {
        buildDefaultCutLayers();
        DocumentPrefs::resetProjectPrefs();
        DocumentPrefs::setMirror(false, false);
        DocumentPrefs::setImageCacheOn(true);
        variableText.reset();
        variableText.fileName.clear();
        appGlobals.device = nullptr;
        appGlobals.protocol = nullptr;
        // The text shape in the fixture asks for this font by name, so it is registered before a
        // document is filled.
        KFFont dejaVu;
        dejaVu.name = dejaVu.displayName = QStringLiteral("DejaVu Sans");
        dejaVu.font = QFont(dejaVu.name);
        m_fonts.addFont(dejaVu);
    }
    // Tests point appGlobals at a device and a protocol on their own stack. Those are gone once
    // the test body returns, also when an ASSERT ends it early, so the pointers are cleared here.
    void TearDown() override
    {
        appGlobals.device = nullptr;
        appGlobals.protocol = nullptr;
        DocumentPrefs::setMirror(false, false);
    }

    // The UI preferences are taken at creation. A test that wants different ones in a document has
    // to change them before it calls this.
    std::unique_ptr<LaserDocument> newDocument()
    {
        auto doc = std::make_unique<LaserDocument>();
        doc->uiPrefs = uiPrefsFromPreferences();
        doc->setSharedGeometry(true);
        return doc;
    }

    // googletest creates a new fixture object for each test, so fonts added here last for that
    // test alone.
    testsupport::ScopedFontRegistry m_fonts;
};

// Compares a save of the fixture with a stored file for each format version. Any change to what is
// written shows up here, apart from indentation, the program version and the numbering of shared
// lists.
TEST_F(ProjectFileTest, FixtureMatchesTheCommittedFiles)
{
    struct Case { int32_t version; const char *file; };
    const Case cases[] = {{0, "project/fixture.kfpj"}, {1, "project/fixture.kfpj2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // fillFixture changes the shared layers, so each pass starts again from the defaults.
        buildDefaultCutLayers();
        auto doc = newDocument();
        fillFixture(*doc);
        // The length counts the escaped byte as one: 1 + 3 + 1 + 4 = 9. That first byte is not
        // valid text by itself, so the thumbnail passes only if it is encoded as binary data.
        doc->thumbnail = QByteArray("\x89PNG fake", 9);
        const QByteArray saved = save(*doc, c.version, QStringLiteral("Bench laser"));
        const QString path = testsupport::dataPath(QString::fromLatin1(c.file));
        // With the variable set, the stored file is replaced first and then compared with itself,
        // so a pass says nothing about the change and the new file has to be looked at. The inner
        // scope closes the output before the same path is opened for reading.
        if (qEnvironmentVariableIsSet("KF_UPDATE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(saved);
        }
        QFile golden(path);
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(canonical(saved).toStdString(), canonical(golden.readAll()).toStdString());
    }
}

TEST_F(ProjectFileTest, RootAttributesAndChildrenComeInTheirOrder)
{
    // Device, protocol, feeder setting and thumbnail together bring the optional sections into the
    // file. The empty-project test shows the list without them: VariableText, UIPrefs, the layers
    // and Notes.
    DeviceDefinition device;
    device.setBool(QStringLiteral("SaveRotaryConfig"), true);
    FakeProtocol protocol;
    protocol.setDevice(&device);
    protocol.cylinder.enabled = true;
    protocol.rotaryEnabled = true;
    appGlobals.device = &device;
    appGlobals.protocol = &protocol;
    // One axis on and the other off, so that swapped attributes would be noticed.
    DocumentPrefs::setMirror(true, false);

    auto doc = newDocument();
    fillFixture(*doc);
    doc->thumbnail = QByteArray("png");
    doc->autoFeedPrefs.Feeder_Enable = true;
    const QByteArray xml = save(*doc, 1, QStringLiteral("Bench laser"));

    QXmlStreamReader r(xml);
    ASSERT_TRUE(r.readNextStartElement());
    EXPECT_EQ(r.name(), u"KerforaProject");
    QStringList names;
    for (const QXmlStreamAttribute &a : r.attributes())
        names << a.name().toString();
    // The names are compared as a list, so their order in the file counts as well as their
    // presence.
    EXPECT_EQ(names, QStringList({"AppVersion", "DeviceName", "FormatVersion", "MaterialHeight",
                                  "MirrorX", "MirrorY"}));
    const QXmlStreamAttributes attrs = r.attributes();
    EXPECT_EQ(attrs.value("DeviceName"), u"Bench laser");
    EXPECT_EQ(attrs.value("FormatVersion"), u"1");
    EXPECT_EQ(attrs.value("MaterialHeight"), u"3.25");
    EXPECT_EQ(attrs.value("MirrorX"), u"True");
    EXPECT_EQ(attrs.value("MirrorY"), u"False");

    // Many layers and shapes collapse to one entry each. That CutSetting appears once also proves
    // that no cut layer is written after the first image layer.
    EXPECT_EQ(childRuns(xml),
              QStringList({"Thumbnail", "VariableText", "UIPrefs", "AutoFeedPrefs",
                           "CylinderCorrection", "GantryRotaryConfig", "CutSetting",
                           "CutSetting_Img", "Shape", "Notes"}));
    EXPECT_TRUE(xml.contains("Source=\"cG5n\""));  // Base64 of "png"
}

TEST_F(ProjectFileTest, OnlyUsedLayersAreWrittenAndAnEmptyProjectWritesThemAll)
{
    auto doc = newDocument();
    fillFixture(*doc);
    const QByteArray used = save(*doc, 1);
    // Index 4 is missing here and present in the image list because the bitmap is the one shape on
    // it. Layers 5, 6 and 9 appear once although several shapes use them.
    EXPECT_EQ(layerIndices(used, "CutSetting"), QList<int>({1, 2, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(layerIndices(used, "CutSetting_Img"), QList<int>({4}));

    // A layer off the 32 slots (the virtual-array layer) is never written, even when empty.
    QList<int> allCut, allImage;
    // The expected values are collected in list order, so the comparison below also checks the
    // order of writing. Entries without a palette entry, or with an index outside 0 to 31, are
    // left out.
    for (const CutSetting *s : cutLayerList(false)) {
        if (s->paletteEntry && s->paletteEntry->index >= 0 && s->paletteEntry->index < 32)
            allCut << s->paletteEntry->index;
    }
    for (const CutSetting *s : cutLayerList(true))
        allImage << s->paletteEntry->index;
    // Fixed counts guard the expectation itself: if the filter above dropped too much, the
    // comparison with the file could still agree on a shortened list.
    ASSERT_EQ(allCut.size(), 32);
    ASSERT_EQ(allImage.size(), 30);
    auto empty = newDocument();
    const QByteArray none = save(*empty, 0);
    EXPECT_EQ(layerIndices(none, "CutSetting"), allCut);
    EXPECT_EQ(layerIndices(none, "CutSetting_Img"), allImage);
    EXPECT_EQ(childRuns(none), QStringList({"VariableText", "UIPrefs", "CutSetting",
                                            "CutSetting_Img", "Notes"}));
}

// Load followed by save must lose nothing but the thumbnail. The second file is compared with the
// first instead of comparing the documents field by field, so anything written but not read back
// shows as a difference.
TEST_F(ProjectFileTest, SaveOfALoadedSaveIsTheSameFileInBothVersions)
{
    for (int32_t version : {0, 1}) {
        SCOPED_TRACE(version);
        buildDefaultCutLayers();
        auto doc = newDocument();
        fillFixture(*doc);
        doc->thumbnail = QByteArray("thumb");
        const QByteArray first = save(*doc, version);

        auto loaded = newDocument();
        // Starts as true so that the check below fails unless the load really reports a clean end.
        bool xmlError = true;
        ASSERT_TRUE(load(*loaded, first, &xmlError));
        EXPECT_FALSE(xmlError);
        EXPECT_TRUE(loaded->loadWarnings.isEmpty()) << loaded->loadWarnings.join('\n').toStdString();
        EXPECT_EQ(loaded->formatVersion, version);
        EXPECT_EQ(topLevelCount(*loaded), topLevelCount(*doc));
        // Loading does not keep the thumbnail, so the second save has none and it is taken out of
        // the first before comparing.
        EXPECT_TRUE(loaded->thumbnail.isEmpty());
        EXPECT_EQ(loaded->notes, doc->notes);
        EXPECT_EQ(loaded->notesShowOnLoad, 1);
        EXPECT_FLOAT_EQ(loaded->materialHeight, 3.25f);

        const QByteArray second = save(*loaded, version);
        EXPECT_EQ(canonical(second).toStdString(), canonical(withoutThumbnail(first)).toStdString());
    }
}

// Missing, empty and unreadable attributes are three different cases, and none of them makes the
// load fail or adds a warning.
TEST_F(ProjectFileTest, RootAttributesAreReadLeniently)
{
    struct Case
    {
        const char *attrs;
        const char *appVersion;
        int32_t formatVersion;
        float materialHeight;
        bool hasMirror;
        bool mirrorX;
        bool mirrorY;
    };
    // An absent or empty FormatVersion leaves the preset 7, while text or a number too large for
    // 32 bits gives 0. MaterialHeight falls to 0 in all those cases. A mirror attribute counts
    // when it is not empty: any spelling of true by case is true, and yes is false.
    const Case cases[] = {
        {"", "0.8.06", 7, 0.0f, false, false, false},
        {R"(AppVersion="" FormatVersion="" MaterialHeight="")", "0.8.06", 7, 0.0f, false, false, false},
        {R"(AppVersion="1.2.3" FormatVersion="1" MaterialHeight="2.5")", "1.2.3", 1, 2.5f, false, false, false},
        {R"(FormatVersion="one" MaterialHeight="high")", "0.8.06", 0, 0.0f, false, false, false},
        {R"(FormatVersion="99999999999")", "0.8.06", 0, 0.0f, false, false, false},
        {R"(MirrorX="true" MirrorY="TRUE")", "0.8.06", 7, 0.0f, true, true, true},
        {R"(MirrorX="False" MirrorY="yes")", "0.8.06", 7, 0.0f, true, false, false},
        {R"(MirrorY="")", "0.8.06", 7, 0.0f, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attrs);
        auto doc = newDocument();
        // Values that no case expects by accident: a remaining 7 shows that the version was left
        // alone, and 9 would show that the height was not reset.
        doc->formatVersion = 7;
        doc->materialHeight = 9.0f;
        ASSERT_TRUE(load(*doc, QByteArray("<KerforaProject ") + c.attrs + "/>"));
        EXPECT_EQ(doc->appVersion, QString::fromLatin1(c.appVersion));
        EXPECT_EQ(doc->formatVersion, c.formatVersion);
        EXPECT_FLOAT_EQ(doc->materialHeight, c.materialHeight);
        EXPECT_EQ(doc->fileHasMirror, c.hasMirror);
        EXPECT_EQ(doc->fileMirrorX, c.mirrorX);
        EXPECT_EQ(doc->fileMirrorY, c.mirrorY);
        EXPECT_TRUE(doc->loadWarnings.isEmpty());
        EXPECT_FALSE(doc->modified);
    }
}

// A foreign root is refused, but an XML declaration with nothing after it is accepted as an empty
// project. The root name is compared with case.
TEST_F(ProjectFileTest, LoadAcceptsOnlyTheProjectRootAndSkipsUnknownChildren)
{
    struct Case { const char *xml; bool result; };
    const Case cases[] = {
        {"", false}, // no bytes at all: no project file
        {"<?xml version=\"1.0\"?>\n", true},
        {"<KerforaShapes/>", false},
        {"<kerforaproject/>", false},
        {"<GrindleProject/>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        auto doc = newDocument();
        // A warning left from before proves that the list is cleared at the start of a load, also
        // when the load then fails.
        doc->loadWarnings << QStringLiteral("old");
        EXPECT_EQ(load(*doc, c.xml), c.result);
        EXPECT_TRUE(doc->loadWarnings.isEmpty());
        EXPECT_EQ(topLevelCount(*doc), 0);
    }

    auto doc = newDocument();
    // The unknown element holds a valid Shape, which must go with it and not end up in the
    // document. The Notes behind it prove that reading resumes at the right place, and the
    // unreadable ShowOnLoad becomes 0.
    ASSERT_TRUE(load(*doc, R"(<KerforaProject AppVersion="2.0.01">
        <Thumbnail Source="AAAA"/>
        <Mystery a="1"><Shape Type="Rect" W="5" H="5"/></Mystery>
        <Notes ShowOnLoad="x" Notes="n"/>
    </KerforaProject>)"));
    EXPECT_TRUE(doc->loadWarnings.isEmpty()) << doc->loadWarnings.join('\n').toStdString();
    EXPECT_EQ(topLevelCount(*doc), 0);
    EXPECT_EQ(doc->notesShowOnLoad, 0);
    EXPECT_EQ(doc->notes, "n");
}

// A file of no bytes, however it is opened: neither reader takes it, and the document stays
// as it was made.
TEST_F(ProjectFileTest, EmptyFilesAreNeitherProjectNorShapesFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString emptyFile = dir.filePath(QStringLiteral("empty.kfpj"));
    {
        // Opening for writing and leaving the scope creates the file with no bytes in it.
        QFile f(emptyFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The save of an untouched document serves as the reference: equal bytes later mean that the
    // refused read changed nothing that a save would show.
    const auto fresh = newDocument();
    const QByteArray freshSave = save(*fresh, 1);
    // A factory instead of a ready device, because each case needs two fresh ones, the first for
    // the project reader and the second for the shapes reader.
    struct Case { const char *name; std::function<std::unique_ptr<QIODevice>()> open; };
    const Case cases[] = {
        {"0-byte file", [&] { return std::make_unique<QFile>(emptyFile); }},
        {"buffer without data", [] { return std::make_unique<QBuffer>(); }},
        {"buffer of an empty string", [] {
             auto b = std::make_unique<QBuffer>();
             b->setData(QByteArray(""));
             return b;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QIODevice> project = c.open();
        ASSERT_TRUE(project->open(QIODevice::ReadOnly));
        auto doc = newDocument();
        doc->loadWarnings << QStringLiteral("old");
        bool xmlError = true;
        // An empty file is refused without being called an XML error. A file that announces bytes
        // and delivers none is refused too, but is reported as cut, as a later test shows.
        EXPECT_FALSE(ProjectFile::loadProject(*doc, project.get(), &xmlError));
        EXPECT_FALSE(xmlError);
        EXPECT_TRUE(doc->loadWarnings.isEmpty());
        EXPECT_EQ(topLevelCount(*doc), 0);
        EXPECT_EQ(save(*doc, 1), freshSave);

        const std::unique_ptr<QIODevice> shapes = c.open();
        ASSERT_TRUE(shapes->open(QIODevice::ReadOnly));
        auto pasted = newDocument();
        EXPECT_FALSE(pasted->ReadShapes(shapes.get(), true));
        EXPECT_EQ(topLevelCount(*pasted), 0);
        EXPECT_EQ(save(*pasted, 1), freshSave);
    }

    // Bytes that have no address at all are one blank stretch to the byte reader.
    ProjectByteReader reader{QByteArrayView()};
    EXPECT_FALSE(reader.usable());
    ProjectByteReader::Step step;
    // The first step yields a single empty, blank stretch without an element, and the second call
    // reports the end. A caller's loop thus runs once and stops.
    ASSERT_TRUE(reader.next(step));
    EXPECT_TRUE(step.stretch.isEmpty());
    EXPECT_TRUE(step.blank);
    EXPECT_FALSE(step.hasElement);
    EXPECT_FALSE(reader.next(step));
}

// The first case is broken XML right after the root's start tag, yet both values come out, so
// nothing beyond that tag may be needed. An empty version gets the same 0.8.06 as in a full load,
// and a foreign root yields two empty strings.
TEST_F(ProjectFileTest, PeekReadsOnlyTheHeader)
{
    struct Case { const char *xml; const char *version; const char *device; };
    const Case cases[] = {
        {R"(<KerforaProject AppVersion="1.7.02" DeviceName="Shop"><Bad)", "1.7.02", "Shop"},
        {R"(<KerforaProject AppVersion="" />)", "0.8.06", ""},
        {R"(<KerforaShapes AppVersion="1.0.0" DeviceName="x"/>)", "", ""},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        auto doc = newDocument();
        doc->loadWarnings << QStringLiteral("old");
        QBuffer buffer;
        buffer.setData(c.xml);
        buffer.open(QIODevice::ReadOnly);
        // Stale text shows that both outputs are overwritten even when there is no header to read.
        QString version = QStringLiteral("stale"), device = QStringLiteral("stale");
        ProjectFile::peekProjectHeader(*doc, &buffer, version, device);
        EXPECT_EQ(version, QString::fromLatin1(c.version));
        EXPECT_EQ(device, QString::fromLatin1(c.device));
        EXPECT_TRUE(doc->loadWarnings.isEmpty());
    }
}

TEST_F(ProjectFileTest, OldFilesGetTabsSwitchedOnForLayersWhoseShapesHaveTabs)
{
    struct Case { const char *version; bool withTabPoint; bool fixed; };
    // The change lies between 0.9.16 and 0.9.17. Version 0.10.1 counts as newer because its parts
    // are compared as numbers; as text it would sort before 0.9.16. An empty version and the
    // two-part 1.2 are treated like old files.
    const Case cases[] = {
        {"", true, true},       {"0.9.16", true, true}, {"1.2", true, true},
        {"0.9.17", true, false}, {"0.10.1", true, false},
        // Manual tabs without a point: nothing to switch on for.
        {"0.9.16", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.withTabPoint);
        // Source and loaded document share layer 12, so tabs switched on by the previous case
        // would otherwise still be on here and hide a wrong result.
        buildDefaultCutLayers();
        QByteArray saved;
        {
            auto source = newDocument();
            auto *group = placed(new GroupShape, 12, {0, 0});
            auto *rect = placed(new RectShape, 12, {0, 0});
            rect->halfWidth = rect->halfHeight = 5;
            if (c.withTabPoint)
                rect->addTabPoint({5, 0}, true);
            group->addChild(rect, false); // the fix-up reaches into groups
            source->addShape(group, true);
            saved = save(*source, 1);
        }
        // The file is written by the current program and then given another version, so the
        // version is the one thing that tells old from new.
        QString text = QString::fromUtf8(saved);
        text.replace(QRegularExpression(QStringLiteral("AppVersion=\"[^\"]*\"")),
                     QStringLiteral("AppVersion=\"%1\"").arg(QLatin1String(c.version)));
        auto doc = newDocument();
        ASSERT_TRUE(load(*doc, text.toUtf8()));
        EXPECT_EQ(cutSettingAt(12, false)->anySubLayerHasTabs(), c.fixed);
        EXPECT_EQ(cutSettingAt(12, false)->tabs.tabsEnabled, c.fixed);
    }
}

TEST_F(ProjectFileTest, MissingCsvFileBecomesAWarningAndLoadingGoesOn)
{
    auto doc = newDocument();
    ASSERT_TRUE(load(*doc, R"(<KerforaProject AppVersion="2.0.01">
        <VariableText><Start Value="5"/><Filename Value="/nonexistent/kf-merge.csv"/></VariableText>
        <Notes ShowOnLoad="1" Notes="after"/>
    </KerforaProject>)"));
    // The load succeeds with exactly one warning. Start comes before the failing Filename and
    // Notes after it, and both arrive, so the failure ends neither the section nor the file.
    ASSERT_EQ(doc->loadWarnings.size(), 1);
    EXPECT_EQ(doc->loadWarnings.first(), "Could not load CSV file /nonexistent/kf-merge.csv");
    EXPECT_EQ(variableText.start, 5);
    EXPECT_EQ(doc->notes, "after");
}

// The file holds rotary settings for two machine families while the protocol in use is a gantry.
// The axis differs between them, 1 for galvo and 2 for gantry, so the value that arrives tells
// which section was used.
TEST_F(ProjectFileTest, SectionsOnLoadReachTheDriverOfTheirFamilyOnly)
{
    DeviceDefinition device;
    device.setBool(QStringLiteral("SaveRotaryConfig"), true);
    FakeProtocol protocol; // gantry
    protocol.setDevice(&device);
    protocol.cylinderCorrection = true;
    appGlobals.device = &device;
    appGlobals.protocol = &protocol;
    // With this preference on, the job origin read from the file is passed on to the device as
    // well, which the getInt check below confirms.
    DocumentPrefs::setSaveJobOriginPrefsToProject(true);

    auto doc = newDocument();
    ASSERT_TRUE(load(*doc, R"(<KerforaProject AppVersion="2.0.01">
        <UIPrefs><CutOrigin Value="1"/><AlignH Value="0"/></UIPrefs>
        <AutoFeedPrefs><Feeder_RepeatCount Value="3"/></AutoFeedPrefs>
        <CylinderCorrection><Enabled Value="1"/><Focus Value="80"/></CylinderCorrection>
        <GalvoRotaryConfig><Enabled Value="1"/><axis Value="1"/></GalvoRotaryConfig>
        <GantryRotaryConfig><Enabled Value="1"/><Axis Value="2"/></GantryRotaryConfig>
    </KerforaProject>)"));
    // The exact list matters: a second SetRotaryConfig would mean that the galvo section had been
    // passed on too.
    EXPECT_EQ(protocol.calls, QStringList({"SetCylinderCorrection", "SetRotaryConfig"}));
    EXPECT_FLOAT_EQ(protocol.cylinder.focus, 80.0f);
    EXPECT_EQ(protocol.rotaryAxis, 2);
    EXPECT_TRUE(doc->rotaryChangedByLoad);
    EXPECT_EQ(doc->uiPrefs.CutOrigin, 1);
    EXPECT_EQ(doc->autoFeedPrefs.Feeder_RepeatCount, 3);
    int32_t v = -1;
    ASSERT_TRUE(device.getInt(QStringLiteral("CutOrigin"), v));
    EXPECT_EQ(v, 1);

    // A save under the same driver carries the job origin and both machine sections.
    const QByteArray xml = save(*doc, 1);
    EXPECT_EQ(childRuns(xml),
              QStringList({"VariableText", "UIPrefs", "AutoFeedPrefs", "CylinderCorrection",
                           "GantryRotaryConfig", "CutSetting", "CutSetting_Img", "Notes"}));
}

// A file cut at any point: what came before stays, the warning names a line, the caller
// learns that the read stopped on an XML error, and nothing crashes.
TEST_F(ProjectFileTest, TruncatedFilesKeepWhatWasReadAndSayTheyWereCut)
{
    for (int32_t version : {0, 1}) {
        SCOPED_TRACE(version);
        buildDefaultCutLayers();
        auto source = newDocument();
        fillFixture(*source);
        const QByteArray full = save(*source, version);

        // Where the root opens and where each top-level element ends, from the whole file.
        qint64 rootOpened = -1;
        QList<qint64> shapeEnds;
        qint64 notesEnd = -1;
        {
            QXmlStreamReader r(full);
            r.readNextStartElement();
            rootOpened = r.characterOffset();
            while (r.readNextStartElement()) {
                const bool isShape = r.name() == u"Shape";
                const bool isNotes = r.name() == u"Notes";
                r.skipCurrentElement();
                if (isShape)
                    shapeEnds << r.characterOffset();
                if (isNotes)
                    notesEnd = r.characterOffset();
            }
        }
        ASSERT_EQ(shapeEnds.size(), topLevelCount(*source));

        // About 400 cuts spread over the file keep the run short: 40000 bytes give a step of 100.
        // The lower bound of 1 keeps the loop moving for a file under 400 bytes.
        const int step = qMax(1, int(full.size() / 400));
        for (int cut = 0; cut < full.size(); cut += step) {
            SCOPED_TRACE(cut);
            auto doc = newDocument();
            bool xmlError = false;
            // Cut to nothing: no project file.
            ASSERT_EQ(load(*doc, full.left(cut), &xmlError), cut > 0);
            // The root's start tag is not complete yet, so there is no project content to keep. A
            // cut at 0 is the refused empty file and is not an XML error; any other cut here is.
            if (cut < rootOpened) {
                // Cut before the root: an empty project, no warning, but flagged when cut.
                EXPECT_EQ(topLevelCount(*doc), 0);
                EXPECT_TRUE(doc->loadWarnings.isEmpty());
                EXPECT_EQ(xmlError, cut > 0);
                continue;
            }
            EXPECT_TRUE(xmlError);
            ASSERT_FALSE(doc->loadWarnings.isEmpty());
            EXPECT_TRUE(QRegularExpression(QStringLiteral(" \\(line \\d+\\?\\)$"))
                            .match(doc->loadWarnings.last())
                            .hasMatch())
                << doc->loadWarnings.last().toStdString();
            // Counts the shapes whose end tag lies before the cut; these must all be there. One
            // more is allowed, because the shape being read at the cut may be kept with what it
            // had.
            int complete = 0;
            for (qint64 end : shapeEnds)
                complete += end <= cut ? 1 : 0;
            EXPECT_GE(topLevelCount(*doc), complete);
            EXPECT_LE(topLevelCount(*doc), complete + 1);
            // Notes are compared once their element is complete; before that point nothing is
            // promised about them.
            if (notesEnd >= 0 && cut >= notesEnd) {
                EXPECT_EQ(doc->notes, source->notes);
            }
        }
    }
}

// Another program cutting the file while it is opened: the file announces one size and then
// delivers less. The open keeps what came and says the file was cut; it must not fault on the
// bytes that went away.
class FileCutWhenMeasured : public QFile
{
public:
    FileCutWhenMeasured(const QString &name, qint64 keep) : QFile(name), keep(keep) {}
    qint64 size() const override
    {
        // The size is taken before the file on disk is shortened, so the first caller gets a
        // number that is already out of date. Later calls return the real size.
        const qint64 announced = QFile::size();
        if (!cut) {
            cut = true;
            QFile::resize(fileName(), keep);
        }
        return announced;
    }

private:
    qint64 keep;
    // Changed inside the const size function, hence mutable. It limits the cut to the first call.
    mutable bool cut = false;
};

// A device whose size promises more than it can read, as a stream cut short would.
class ShortBuffer : public QBuffer
{
public:
    explicit ShortBuffer(qint64 extra) : extra(extra) {}
    // The data itself is complete; just the announced size is too large by extra.
    qint64 size() const override { return QBuffer::size() + extra; }

private:
    qint64 extra;
};

TEST_F(ProjectFileTest, AFileCutWhileOpeningKeepsWhatWasReadAndSaysSo)
{
    buildDefaultCutLayers();
    auto source = newDocument();
    fillFixture(*source);
    const QByteArray full = save(*source, 1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cut.kfpj"));
    const qsizetype skipped = 7; // read from where the device stands, not from the start
    // The four values leave nothing before the read position, nothing after it, half of the
    // project, and all but its last byte.
    const qint64 keeps[] = {0, skipped, skipped + full.size() / 2, skipped + full.size() - 1};
    for (qint64 keep : keeps) {
        SCOPED_TRACE(keep);
        QFile writer(path);
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(writer.write(QByteArray(skipped, ' ') + full), skipped + full.size());
        writer.close();

        FileCutWhenMeasured file(path, keep);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.seek(skipped));
        auto doc = newDocument();
        bool xmlError = false;
        // With keep at 0 the difference is -7, which is raised to 0 because no fewer than zero
        // bytes can arrive.
        const qint64 got = qMax<qint64>(0, keep - skipped);
        // Nothing came: as with a file of no bytes, no project, but still said to be cut.
        EXPECT_EQ(ProjectFile::loadProject(*doc, &file, &xmlError), got > 0);
        EXPECT_TRUE(xmlError);
        ASSERT_FALSE(doc->loadWarnings.isEmpty());
        // Both numbers count from where the device stood, not from the start of the file. With
        // keep at 7 the text says that 0 of the project's full size arrived.
        EXPECT_EQ(doc->loadWarnings.last(), QStringLiteral("The file ended after %1 of its %2 bytes")
                                                 .arg(got)
                                                 .arg(full.size()));
        EXPECT_EQ(file.pos(), skipped + got);

        // Whatever came is read as the same bytes cut there would be.
        auto expected = newDocument();
        bool expectedError = false;
        ASSERT_EQ(load(*expected, full.left(got), &expectedError), got > 0);
        EXPECT_EQ(topLevelCount(*doc), topLevelCount(*expected));
        // The message about the short file is added behind the warnings of the read itself, so
        // without its last entry the list must equal that of a plain buffer cut at the same byte.
        EXPECT_EQ(doc->loadWarnings.mid(0, doc->loadWarnings.size() - 1), expected->loadWarnings);
    }

    // Not only files: any device delivering less than it announced.
    ShortBuffer buffer(100);
    buffer.setData(full);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    auto doc = newDocument();
    bool xmlError = false;
    EXPECT_TRUE(ProjectFile::loadProject(*doc, &buffer, &xmlError));
    EXPECT_TRUE(xmlError);
    EXPECT_EQ(topLevelCount(*doc), topLevelCount(*source));
    ASSERT_FALSE(doc->loadWarnings.isEmpty());
    EXPECT_EQ(doc->loadWarnings.last(), QStringLiteral("The file ended after %1 of its %2 bytes")
                                             .arg(full.size())
                                             .arg(full.size() + 100));
}

// Random damage to a saved project and a shapes-only file. Raise KF_FUZZ_ITERATIONS for a
// longer run.
TEST_F(ProjectFileTest, DamagedFilesNeverCrashTheReaders)
{
    auto source = newDocument();
    fillFixture(*source);
    const QByteArray seeds[] = {save(*source, 0), save(*source, 1)};
    // A value that is not a number is read as 0, and the loop then does nothing.
    const int iterations = qEnvironmentVariableIsSet("KF_FUZZ_ITERATIONS")
                               ? qEnvironmentVariableIntValue("KF_FUZZ_ITERATIONS")
                               : 150;
    // Markup characters, digits and letters from element and attribute names, so that many edits
    // leave text that is nearly valid and gets deep into the readers instead of failing at the
    // first tag.
    const char alphabet[] = "<>/=\" \n0123456789-.eE&;#xShapeVertListPrimID";
    // The fixed seed makes a run repeatable. To reach a failing iteration again, start from the
    // first one: the random numbers continue from pass to pass, and the shared layers are not
    // rebuilt in between.
    QRandomGenerator rng(1234);
    for (int i = 0; i < iterations; ++i) {
        QByteArray bytes = seeds[i % 2];
        const int edits = 1 + int(rng.bounded(8));
        // A truncation at position 0 can empty the data, and then there is no position left to
        // edit.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const int at = int(rng.bounded(bytes.size()));
            // Four kinds of damage: overwrite a byte, remove 1 to 40 bytes, copy up to 59 bytes
            // from elsewhere in the data, or cut off the rest. Copying can duplicate whole
            // attributes and ids. The alphabet's closing zero byte is left out by the minus one.
            switch (rng.bounded(4)) {
            case 0: bytes[at] = alphabet[rng.bounded(int(sizeof(alphabet) - 1))]; break;
            case 1: bytes.remove(at, 1 + int(rng.bounded(40))); break;
            case 2: bytes.insert(at, bytes.mid(int(rng.bounded(bytes.size())), int(rng.bounded(60)))); break;
            default: bytes.truncate(at); break;
            }
        }
        SCOPED_TRACE(i);
        auto doc = newDocument();
        // The result is ignored on purpose, since damaged data may be accepted or refused. What
        // counts is that both readers return and that the document can be saved afterwards.
        load(*doc, bytes);
        auto pasted = newDocument();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        ProjectFile::ReadShapes(*pasted, &buffer, false);
        // Whatever was read saves again.
        QByteArray again;
        QBuffer out(&again);
        out.open(QIODevice::WriteOnly);
        EXPECT_TRUE(ProjectFile::saveProject(*doc, &out, 1, {}));
    }
}

TEST_F(ProjectFileTest, ShapesOnlyDocumentsRoundTripAndAcceptFourRoots)
{
    auto doc = newDocument();
    fillFixture(*doc);
    // The shapes-only header takes its format version from the document, not from a parameter as
    // saveProject does.
    doc->formatVersion = 0;
    DocumentPrefs::setMirror(false, true);
    QList<Shape *> picked;
    for (MinNode *n = doc->shapes.head; n; n = n->next)
        picked.prepend(static_cast<Shape *>(n)); // top-most first: the order is kept
    QByteArray clip;
    {
        QBuffer buffer(&clip);
        buffer.open(QIODevice::WriteOnly);
        ProjectFile::writeShapes(*doc, &buffer, picked);
    }
    QXmlStreamReader r(clip);
    ASSERT_TRUE(r.readNextStartElement());
    EXPECT_EQ(r.name(), u"KerforaShapes");
    QStringList names;
    for (const QXmlStreamAttribute &a : r.attributes())
        names << a.name().toString() + "=" + a.value().toString();
    // There is no AppVersion here, unlike in a project. The mirror state is included so that the
    // receiving document can learn how the shapes were oriented.
    EXPECT_EQ(names, QStringList({"FormatVersion=0", "MirrorX=False", "MirrorY=True"}));
    EXPECT_EQ(childRuns(clip), QStringList{"Shape"});

    auto pasted = newDocument();
    // A shape already in the document shows that reading adds to the content: it must stay first,
    // with the new shapes behind it.
    auto *existing = placed(new RectShape, 0, {0, 0});
    existing->halfWidth = existing->halfHeight = 1;
    pasted->addShape(existing, true);
    QBuffer in;
    in.setData(clip);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(ProjectFile::ReadShapes(*pasted, &in, true));
    EXPECT_EQ(topLevelCount(*pasted), 1 + topLevelCount(*doc));
    EXPECT_EQ(pasted->firstShape(), existing);
    // The array was added last to the source and the picked list was reversed, so it comes
    // directly after the existing shape. A reader or writer that sorted the shapes would fail
    // here.
    EXPECT_EQ(static_cast<Shape *>(existing->next)->kind(), ShapeKind::Array);
    EXPECT_TRUE(pasted->fileHasMirror);
    EXPECT_TRUE(pasted->fileMirrorY);

    struct Case { const char *root; bool accepted; };
    // Project roots are accepted as well as shapes roots, and two of the four names are refused by
    // the project reader. Here too the names are compared with case.
    const Case cases[] = {{"KerforaShapes", true}, {"GrindleShapes", true}, {"KerforaProject", true},
                          {"GrindleProject", true}, {"kerforashapes", false}, {"Shapes", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.root);
        auto target = newDocument();
        QBuffer b;
        b.setData(QByteArray("<") + c.root + R"( FormatVersion="0"><Shape Type="Rect" W="4" H="2" CutIndex="3"/></)" + c.root + ">");
        b.open(QIODevice::ReadOnly);
        EXPECT_EQ(ProjectFile::ReadShapes(*target, &b, false), c.accepted);
        EXPECT_EQ(topLevelCount(*target), c.accepted ? 1 : 0);
    }
    auto target = newDocument();
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_FALSE(ProjectFile::ReadShapes(*target, &empty, false));
}

TEST_F(ProjectFileTest, ReadingAProjectAsShapesTakesOnlyItsShapes)
{
    auto doc = newDocument();
    fillFixture(*doc);
    // The layer has one name while the project is saved and another before it is read. If layers
    // were read from the file, the shared layer 3 would go back to the saved name.
    cutSettingAt(3, false)->name = QStringLiteral("Saved name");
    const QByteArray project = save(*doc, 1);
    cutSettingAt(3, false)->name = QStringLiteral("Current name");

    auto target = newDocument();
    target->notes = QStringLiteral("mine");
    QBuffer in;
    in.setData(project);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(ProjectFile::ReadShapes(*target, &in, false));
    EXPECT_EQ(topLevelCount(*target), topLevelCount(*doc));
    EXPECT_EQ(cutSettingAt(3, false)->name, "Current name"); // layers are not read
    EXPECT_EQ(target->notes, "mine");
    EXPECT_EQ(target->appVersion, doc->appVersion);
    // The file says 3.25, but the target keeps its 0, as it keeps its own notes.
    EXPECT_FLOAT_EQ(target->materialHeight, 0.0f);
}

// A grey test image whose pixels depend on seed, so that two seeds never share an image.
QImage seededImage(int seed)
{
    QImage img(5, 3, QImage::Format_Grayscale8);
    for (int y = 0; y < img.height(); ++y) {
        // The seed shifts every pixel by 53: the corner pixel is 53 for seed 1 and 106 for seed 2.
        // The mask wraps larger sums into one byte.
        for (int x = 0; x < img.width(); ++x)
            img.scanLine(y)[x] = uchar((x * 37 + y * 11 + seed * 53) & 0xFF);
    }
    return img;
}

// Documents are read in the background of the current one (a project opened in another tab,
// a paste or an art-library entry while the design is open): the bitmaps must find each
// other's images in the document being read, whichever document the user has in front.
TEST_F(ProjectFileTest, BitmapsSharingAnImageKeepItWhenReadOutsideTheCurrentDocument)
{
    // The position of the reading document is varied as well as the reader: no current document, a
    // different one, or the reading one itself.
    enum class Current { None, Bystander, Reader };
    enum class Read { Project, ShapesOnly };
    struct Case { const char *name; Current current; Read read; };
    const Case cases[] = {
        {"project, no current document", Current::None, Read::Project},
        {"project, another document current", Current::Bystander, Read::Project},
        {"shapes-only, no current document", Current::None, Read::ShapesOnly},
        {"shapes-only, another document current", Current::Bystander, Read::ShapesOnly},
        {"project, read into the current document", Current::Reader, Read::Project},
        {"shapes-only, read into the current document", Current::Reader, Read::ShapesOnly},
    };
    // Three bitmaps of one image and two of another, interleaved.
    const int seeds[] = {1, 2, 1, 1, 2};
    constexpr int kDistinctImages = 2;
    constexpr int kBitmaps = int(std::size(seeds));

    auto source = newDocument();
    source->formatVersion = 1;
    // setImage is called below without a cache, and the images are expected in this document's
    // cache, so it has to be the current document while the bitmaps are made.
    appGlobals.document = source.get();
    for (int seed : seeds) {
        auto *b = new BitmapShape;
        b->cutSetting = cutSettingAt(4, true);
        b->setUncached(false, true);
        ASSERT_TRUE(b->setImage(seededImage(seed), false, false, false));
        source->addShape(b, true);
    }
    ASSERT_EQ(source->imageCache.imageCount(), kDistinctImages);
    const QByteArray project = save(*source, 1);
    QByteArray shapesOnly;
    {
        QList<Shape *> all;
        for (MinNode *n = source->shapes.head; n; n = n->next)
            all.append(static_cast<Shape *>(n));
        QBuffer buffer(&shapesOnly);
        buffer.open(QIODevice::WriteOnly);
        ProjectFile::writeShapes(*source, &buffer, all);
    }
    appGlobals.document = nullptr;
    // Five bitmaps but two Data attributes: the image data is written with one bitmap of each
    // group and the others refer to it. The leading space keeps longer attribute names that end in
    // Data out of the count.
    ASSERT_EQ(project.count(" Data=\""), kDistinctImages);
    ASSERT_EQ(shapesOnly.count(" Data=\""), kDistinctImages);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto bystander = newDocument();
        auto reader = newDocument();
        appGlobals.document = c.current == Current::None        ? nullptr
                            : c.current == Current::Bystander ? bystander.get()
                                                              : reader.get();
        QBuffer in;
        in.setData(c.read == Read::Project ? project : shapesOnly);
        in.open(QIODevice::ReadOnly);
        ASSERT_TRUE(c.read == Read::Project ? reader->loadProject(&in)
                                            : ProjectFile::ReadShapes(*reader, &in, true));
        ASSERT_EQ(topLevelCount(*reader), kBitmaps);

        QList<BitmapShape *> bitmaps;
        // The cast happens before the kind is known, so the loop below asserts the kind of each
        // shape before it touches the image.
        for (MinNode *n = reader->shapes.head; n; n = n->next)
            bitmaps.append(static_cast<BitmapShape *>(n));
        for (int i = 0; i < kBitmaps; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(bitmaps.at(i)->kind(), ShapeKind::Bitmap);
            const QImage *image = bitmaps.at(i)->image;
            EXPECT_NE(image, nullptr);
            if (image) {
                EXPECT_EQ(*image, seededImage(seeds[i]));
            }
            EXPECT_TRUE(reader->imageCache.holds(image));
        }
        // One image object per distinct image, held by the reading document alone.
        EXPECT_EQ(bitmaps.at(0)->image, bitmaps.at(2)->image);
        EXPECT_EQ(bitmaps.at(0)->image, bitmaps.at(3)->image);
        EXPECT_EQ(bitmaps.at(1)->image, bitmaps.at(4)->image);
        EXPECT_EQ(reader->imageCache.imageCount(), kDistinctImages);
        // Images that went to the current document instead of the reading one would be counted
        // here.
        EXPECT_EQ(bystander->imageCache.imageCount(), 0);

        // Saved again, still outside the current document: each image's data goes out once.
        const QByteArray again = save(*reader, 1);
        // All five bitmaps carry a SourceHash, while the data appears twice, once per distinct
        // image.
        EXPECT_EQ(again.count(" Data=\""), kDistinctImages) << again.toStdString();
        EXPECT_EQ(again.count(" SourceHash=\""), kBitmaps);
        // Both documents are destroyed at the end of this pass, so the global pointer must let go
        // of them first.
        appGlobals.document = nullptr;
    }
}

// A device that accepts only so many bytes, like a full disk.
class ShortDevice : public QIODevice
{
public:
    explicit ShortDevice(qint64 room)
        : m_room(room)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        // A write that does not fit is refused as a whole. With 10 bytes of room, a write of 8
        // succeeds and one of 5 then fails, yet a later write of 2 would succeed, so a saver must
        // remember an earlier failure and cannot judge by its last write.
        if (len > m_room)
            return -1;
        m_room -= len;
        return len;
    }

private:
    qint64 m_room;
};

TEST_F(ProjectFileTest, WriteErrorsAreReportedAsFailure)
{
    auto doc = newDocument();
    fillFixture(*doc);
    const qint64 size = save(*doc, 1).size();
    // The limits make the save fail at different stages, from the first byte to the last few tags.
    // Each must be reported, even when almost the whole file was accepted.
    for (qint64 room : {qint64(0), qint64(10), size / 3, size / 2, size - 20}) {
        SCOPED_TRACE(room);
        ShortDevice device(room);
        EXPECT_FALSE(ProjectFile::saveProject(*doc, &device, 1, {}));
    }
    // The same device with room to spare must succeed; otherwise the failures above might come
    // from the device itself and not from its limit.
    ShortDevice enough(size + 1000);
    EXPECT_TRUE(ProjectFile::saveProject(*doc, &enough, 1, {}));

    // A buffer opened for reading and one that was not opened at all must both be reported as
    // failures, not written to silently.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(ProjectFile::writeProject(*doc, &readOnly));
    QBuffer closed;
    EXPECT_FALSE(ProjectFile::writeProject(*doc, &closed));
}

// Models and barcode logos survive the legacy format too: clipboard and art-library entries
// are written in it.
TEST_F(ProjectFileTest, ModelsKeepTheirMeshInFormatVersionZero)
{
    auto doc = newDocument();
    auto *model = placed(new ModelShape, 7, {50, 90});
    model->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    model->faces = {{{0, 1, 2}, {0, 0, 1}}, {{0, 1, 3}, {0, 1, 0}}};
    doc->addShape(model, true);
    auto loaded = newDocument();
    ASSERT_TRUE(load(*loaded, save(*doc, 0)));
    ASSERT_EQ(topLevelCount(*loaded), 1);
    // The kind is asserted before the cast, because the mesh fields exist on a model alone.
    ASSERT_EQ(loaded->firstShape()->kind(), ShapeKind::Model);
    auto *back = static_cast<ModelShape *>(loaded->firstShape());
    EXPECT_EQ(back->vertices.size(), 4);
    EXPECT_EQ(back->faces.size(), 2);
}

} // namespace
