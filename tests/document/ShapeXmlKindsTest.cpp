/*
 * Checks how texts, groups, 3D models and bitmaps are written as shape XML and read back, and runs
 * the 3D vertex list reader by itself. The tests build shapes in memory or start from hand-written
 * elements, pass them through the shared read and write helpers, and compare fields, raw XML text,
 * load warnings and log lines. The reader takes its rules from the document, so the format
 * version, application version and mirror flags have to be set before an element is read. The
 * bitmap tests also point the global document pointer at the document in use before they create,
 * read or delete bitmaps.
 */
#include "ShapeXmlTestSupport.h"

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ModelShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/FontRegistry.h"
#include "support/ScopedFontRegistry.h"

#include "support/LogCapture.h"

#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace shapexmltest;

namespace {

// Returns the raw value of the first match anywhere in the text, so an attribute of the outer tag
// wins over one of the same name in a child. The leading space stops a name from matching the tail
// of a longer one. A missing attribute gives "<absent>", which differs from an empty value and
// cannot be a real one, since a bare "<" is not allowed in attribute values.
QString attribute(const QString &xml, const QString &name)
{
    const QRegularExpression re(" " + name + "=\"([^\"]*)\"");
    const QRegularExpressionMatch m = re.match(xml);
    return m.hasMatch() ? m.captured(1) : QString("<absent>");
}

// Matches only an element that has no attributes and holds plain text. One with child elements, or
// written as an empty tag, comes back as "<absent>".
QString childText(const QString &xml, const QString &name)
{
    const QRegularExpression re("<" + name + ">([^<]*)</" + name + ">");
    const QRegularExpressionMatch m = re.match(xml);
    return m.hasMatch() ? m.captured(1) : QString("<absent>");
}

class ShapeXmlKindsTest : public ShapeXmlFixture
{
protected:
    void SetUp() override
    {
        ShapeXmlFixture::SetUp();
        // The tests look these two fonts up by name. Names such as "gothic" and "nofont" are not
        // added here, and the missing-font tests rely on that.
        KFFont sans;
        sans.name = sans.displayName = QStringLiteral("TestSans");
        sans.font = QFont(QStringLiteral("TestSans"));
        fonts.addFont(sans);
        KFFont shx;
        shx.name = shx.displayName = QStringLiteral("romans");
        shx.flags = FontIsShx;
        fonts.addFont(shx);
        // A process-wide switch that decides whether equal images are stored once, so each test
        // starts from the same setting.
        DocumentPrefs::setImageCacheOn(true);
    }
    void TearDown() override
    {
        // One bitmap test switches this off. Putting it back here works even when a failed
        // assertion ends that test early.
        DocumentPrefs::setImageCacheOn(true);
        // The documents are locals of the test bodies and are destroyed by now, so the pointer is
        // cleared before the base class or a later test can follow it.
        appGlobals.document = nullptr;
        ShapeXmlFixture::TearDown();
    }

    // A text element with the given extra attributes, read in a document of that version.
    std::unique_ptr<TextShape> readText(LaserDocument &doc, const QString &extra)
    {
        // The format is fixed at 1 for all callers. The application version and mirror flags are
        // left as the caller set them, so they must be set before this call.
        doc.formatVersion = 1;
        std::unique_ptr<Shape> s = readElement(
            doc, "<Shape Type=\"Text\" Font=\"TestSans,12,-1,5,50,0,0,0,0,0\" Str=\"Hi\" " + extra + "/>");
        // An ASSERT cannot be used in a function that returns a value. If the element was dropped,
        // null is passed on and the callers stop at their own ASSERT_TRUE.
        EXPECT_TRUE(s && s->kind() == ShapeKind::Text);
        return std::unique_ptr<TextShape>(static_cast<TextShape *>(s.release()));
    }

    // A member rather than a local of SetUp, so the added fonts stay registered while the test
    // body runs.
    testsupport::ScopedFontRegistry fonts;
};

// Shows which old-behaviour flags a text takes from the version string of its document. "1.5" is
// not the same as "1.5.00": it sets all three flags, as "1.2.99" does, while "1.5.00" sets just
// the old centering and "1.4.99" leaves bendDistort off.
TEST_F(ShapeXmlKindsTest, TextVersionFixUps)
{
    // The second field is attribute text passed to readText. It lets one row show that
    // OldCentering="1" turns old centering on for a version that does not imply it.
    struct Case { const char *version; const char *extra; bool oldWidth; bool oldCentering; bool bendDistort; };
    const Case cases[] = {
        {"1.4.99", "", true, true, false},
        {"1.5.00", "", false, true, false},
        {"1.5", "", true, true, true},
        {"1.9.12", "", false, true, false},
        {"2.0.00", "", false, false, false},
        {"2.0.00", "OldCentering=\"1\"", false, true, false},
        {"1.2.99", "", true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        LaserDocument doc;
        doc.appVersion = c.version;
        std::unique_ptr<TextShape> t = readText(doc, c.extra);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->oldWidth, c.oldWidth);
        EXPECT_EQ(t->oldCentering, c.oldCentering);
        // The design size goes with the centering flag, so whatever turns old centering on,
        // version or attribute, must also select the old size.
        EXPECT_EQ(t->designSize, c.oldCentering ? TextShape::kOldDesignSize : TextShape::kDesignSize);
        EXPECT_EQ(t->bendDistort, c.bendDistort);
    }
}

TEST_F(ShapeXmlKindsTest, TextDefaultsWhenAttributesAreAbsent)
{
    LaserDocument doc;
    std::unique_ptr<TextShape> t = readText(doc, "Bend=\"1\"");
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->weld);   // absent means off, unlike a new text
    EXPECT_TRUE(t->squeeze); // absent means on
    EXPECT_TRUE(t->bend);
    // The element has Bend but neither BendPX nor BendPY, so this is the handle the reader falls
    // back to.
    EXPECT_EQ(t->bendHandle, Point2(100, 0));
    EXPECT_EQ(t->font.name, "TestSans");
    EXPECT_TRUE(doc.loadWarnings.isEmpty());

    // The writer always writes "Weld" and "SqueezeText" only when off.
    t->weld = true;
    QString xml = writeElement(doc, t.get(), 1);
    EXPECT_EQ(attribute(xml, "Weld"), "1");
    // A missing SqueezeText reads as on, so leaving it out here loses nothing. If the reader's
    // default changed, this omission would have to change with it.
    EXPECT_EQ(attribute(xml, "SqueezeText"), "<absent>");
    t->squeeze = false;
    xml = writeElement(doc, t.get(), 1);
    EXPECT_EQ(attribute(xml, "SqueezeText"), "0");
    // The outline is written even though the font was found, so that a system without the font has
    // something to fall back on.
    EXPECT_EQ(attribute(xml, "HasBackupPath"), "1");
    EXPECT_TRUE(xml.contains("<BackupPath Type=\"Path\"")) << xml.toStdString();

    // An empty text is not written at all.
    t->setText(QString());
    EXPECT_TRUE(writeElement(doc, t.get(), 1).isEmpty());
}

// Writes a text with many changed settings and reads it into a second document, so nothing can
// carry over except through the XML.
TEST_F(ShapeXmlKindsTest, TextRoundTrip)
{
    LaserDocument doc;
    auto t = std::make_unique<TextShape>();
    t->font = fonts.registry().findFont("TestSans");
    t->setText("Line");
    t->height = 12.5f;
    t->letterSpacing = 3;
    t->lineSpacing = -2;
    t->alignH = TextShape::AlignCentre;
    t->alignV = TextShape::AlignBottom;
    t->bold = t->italic = t->rightToLeft = t->upperCase = t->ignoreEmptyVars = true;
    t->evalMode = TextShape::EvalSerial;
    t->variableOffset = 4;
    t->bend = true;
    t->bendHandle = {30, 5};
    t->maxWidth = 80;
    const QString xml = writeElement(doc, t.get(), 1);
    const QStringList fields = attribute(xml, "Font").split(',');
    // The font description has ten comma-separated fields. This has to stop the test on a shorter
    // list, because at(4) below needs a valid index.
    ASSERT_EQ(fields.size(), 10) << xml.toStdString();
    EXPECT_EQ(fields.first(), "TestSans");
    EXPECT_EQ(fields.at(4), "50"); // normal weight on the 0-99 scale of font descriptions
    EXPECT_EQ(fields.last(), "0");

    LaserDocument loaded;
    // The comma expression sets the format version first, since readElement consults it.
    std::unique_ptr<Shape> s = (loaded.formatVersion = 1, readElement(loaded, xml));
    ASSERT_TRUE(s);
    auto *b = static_cast<TextShape *>(s.get());
    EXPECT_EQ(b->text, "Line");
    EXPECT_FLOAT_EQ(b->height, 12.5f);
    EXPECT_FLOAT_EQ(b->letterSpacing, 3);
    EXPECT_FLOAT_EQ(b->lineSpacing, -2);
    EXPECT_EQ(b->alignH, TextShape::AlignCentre);
    EXPECT_EQ(b->alignV, TextShape::AlignBottom);
    // weld was never set above. It is on in a new text and off when the attribute is absent, so
    // seeing it here proves that it was written.
    EXPECT_TRUE(b->bold && b->italic && b->rightToLeft && b->upperCase && b->ignoreEmptyVars && b->weld);
    EXPECT_EQ(b->evalMode, TextShape::EvalSerial);
    EXPECT_EQ(b->variableOffset, 4);
    EXPECT_TRUE(b->bend);
    EXPECT_EQ(b->bendHandle, Point2(30, 5));
    EXPECT_FLOAT_EQ(b->maxWidth, 80);
    EXPECT_NE(b->backupPath, nullptr);
    EXPECT_TRUE(loaded.loadWarnings.isEmpty()) << loaded.loadWarnings.join('|').toStdString();
}

TEST_F(ShapeXmlKindsTest, ShxFontsAndMissingFonts)
{
    LaserDocument doc;
    std::unique_ptr<TextShape> shx = readText(doc, "");
    // The element was read in TestSans and the font is swapped afterwards, so the flag and name in
    // the output come from the registered font, not from the text that was read.
    shx->font = fonts.registry().findShxFont("romans");
    const QString xml = writeElement(doc, shx.get(), 1);
    EXPECT_TRUE(xml.contains("FontFlags=\"2\" Font=\"romans\"")) << xml.toStdString();

    // Two texts in one missing font warn once; with a backup path the text keeps the font
    // text for writing it back unchanged.
    LaserDocument reading;
    reading.formatVersion = 1;
    const QString missing = "<Shape Type=\"Text\" FontFlags=\"2\" Font=\"gothic\" Str=\"A\" HasBackupPath=\"1\">"
                            "<BackupPath Type=\"Path\"><VertList>V0 0V1 0V1 1</VertList><PrimList>LineClosed</PrimList></BackupPath>"
                            "</Shape>";
    std::unique_ptr<Shape> a = readElement(reading, missing);
    std::unique_ptr<Shape> b = readElement(reading, missing);
    ASSERT_TRUE(a && b);
    // The whole list is compared, so a second copy of the warning would fail as surely as a
    // missing one.
    EXPECT_EQ(reading.loadWarnings, QStringList{"Could not find font 'gothic' installed on this system."});
    auto *t = static_cast<TextShape *>(a.get());
    EXPECT_TRUE(t->usesBackupPath);
    ASSERT_NE(t->backupPath, nullptr);
    EXPECT_EQ(t->backupPath->vertCount(), 3);
    // Each text queues its own backup path for mirroring, although they share one warning and the
    // test sets no mirror flag.
    EXPECT_EQ(reading.backupPathsToMirror.size(), 2);
    // Font comes before FontFlags here, the reverse of the order checked for the registered shx
    // font above, so the two checks cannot share one string.
    EXPECT_TRUE(writeElement(reading, t, 1).contains("Font=\"gothic\" FontFlags=\"2\""));
}

// A backup path that is no path is discarded, and with it everything it brought along.
TEST_F(ShapeXmlKindsTest, DiscardedBackupPathsLeaveNothingToMirror)
{
    LaserDocument doc;
    doc.formatVersion = 1;
    doc.fileHasMirror = true;
    doc.fileMirrorX = true;
    // The outer text's backup is itself a text, which in turn holds a valid path with an id. When
    // the middle text is discarded, the inner path goes too, so its entry in shapesById and its
    // place in the mirror queue must both be removed.
    std::unique_ptr<Shape> s = readElement(
        doc, "<Shape Type=\"Text\" FontFlags=\"2\" Font=\"nofont\" Str=\"A\" HasBackupPath=\"1\">"
             "<BackupPath Type=\"Text\" Str=\"B\" Font=\"nofont\" FontFlags=\"2\" HasBackupPath=\"1\">"
             "<BackupPath Type=\"Path\" ShapeID=\"0\"><VertList>V0 0V1 1</VertList><PrimList>LineOpen</PrimList>"
             "</BackupPath></BackupPath></Shape>");
    ASSERT_TRUE(s);
    EXPECT_EQ(static_cast<TextShape *>(s.get())->backupPath, nullptr);
    EXPECT_TRUE(doc.backupPathsToMirror.isEmpty());
    EXPECT_TRUE(doc.shapesById.isEmpty());
    // The mirror flags are on, so an entry left in the queue would make this call follow a pointer
    // to a deleted path.
    doc.mirrorBackupPaths();
}

TEST_F(ShapeXmlKindsTest, MirrorCompensationOfTexts)
{
    LaserDocument doc;
    doc.fileHasMirror = true;
    doc.fileMirrorX = true;
    doc.fileMirrorY = false;
    std::unique_ptr<TextShape> t = readText(doc, "Bend=\"1\" BendPX=\"30\" BendPY=\"5\"");
    ASSERT_TRUE(t);
    // The element has no XForm, so the starting matrix is the identity and mirroring in X turns
    // its first entry into -1. The bend handle is flipped in the same way, from (30, 5) to (-30,
    // 5).
    EXPECT_EQ(t->transform, Matrix2x3(-1, 0, 0, 1, 0, 0));
    EXPECT_EQ(t->bendHandle, Point2(-30, 5));

    // A text with a PathID gets no compensation and keeps the default matrix, even though no shape
    // 3 exists in this document.
    std::unique_ptr<TextShape> onPath = readText(doc, "PathID=\"3\"");
    ASSERT_TRUE(onPath);
    EXPECT_EQ(onPath->transform, Matrix2x3());
}

TEST_F(ShapeXmlKindsTest, GroupChildrenRoundTrip)
{
    LaserDocument doc;
    auto *group = new GroupShape;
    auto *inner = new GroupShape;
    auto *path = new PathShape;
    path->verts.append(plainVertex(0, 0));
    path->verts.append(plainVertex(5, 0));
    path->prims.append({PathPrimitive::Line, 0, 1});
    inner->addChild(path, false);
    group->addChild(inner, false);
    group->addChild(new GroupShape, false); // empty: left out
    group->cutSetting = cutSettingAt(2, false);
    doc.addShape(group, false);
    const QString xml = writeDocument(doc, 1);
    // The outer and inner groups each write one Children element. The empty third group would make
    // it three if it were written.
    EXPECT_EQ(xml.count("<Children>"), 2);

    LaserDocument loaded;
    readDocument(loaded, xml, 1);
    // Nested shapes count too: the outer group, the inner group and the path.
    ASSERT_EQ(loaded.shapeCount(), 3);
    auto *g = static_cast<GroupShape *>(loaded.firstShape());
    EXPECT_EQ(g->cutSetting, cutSettingAt(2, false));
    auto *gi = static_cast<GroupShape *>(g->firstChild());
    ASSERT_EQ(gi->kind(), ShapeKind::Group);
    EXPECT_EQ(gi->parent, g);
    EXPECT_EQ(gi->firstChild()->kind(), ShapeKind::Path);
}

TEST_F(ShapeXmlKindsTest, ModelGeometry)
{
    LaserDocument doc;
    auto model = std::make_unique<ModelShape>();
    model->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 2.5f}, {10, 10, 0}};
    // A face is a list of vertex indices and a normal. Three indices are written as T and four as
    // P, each followed by N and the normal, so this face becomes "T0 1 2N0 0 1".
    model->faces.append(ModelFace{{0, 1, 2}, {0, 0, 1}});
    model->faces.append(ModelFace{{0, 1, 2, 3}, {0, -1, 0}});
    const QString xml = writeElement(doc, model.get(), 1);
    EXPECT_EQ(attribute(xml, "AsWireframe"), "1");
    EXPECT_EQ(attribute(xml, "Ppmm"), "4");
    EXPECT_EQ(childText(xml, "XForm3d"), "1 0 0 0 1 0 0 0 1 0 0 0");
    EXPECT_EQ(childText(xml, "Vert3List"), "V0 0 0V10 0 0V0 10 2.5V10 10 0");
    EXPECT_EQ(childText(xml, "FaceList"), "T0 1 2N0 0 1P0 1 2 3N0 -1 0");

    doc.formatVersion = 1;
    std::unique_ptr<Shape> s = readElement(doc, xml);
    ASSERT_TRUE(s);
    auto *m = static_cast<ModelShape *>(s.get());
    EXPECT_EQ(m->vertices, model->vertices);
    ASSERT_EQ(m->faces.size(), 2);
    EXPECT_EQ(m->faces.at(1).indices, (QList<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(m->faces.at(1).normal, Point3(0, -1, 0));

    // Faces naming vertices the model lacks are dropped with a warning.
    LaserDocument bad;
    bad.formatVersion = 1;
    // Vertices 0 to 2 exist, so "T0 1 2" is kept. "P0 1 2 3" names a vertex past the end and "T0 1
    // -7" a negative one, so both are dropped, and the final "T0 1" is too short to form a face.
    std::unique_ptr<Shape> b = readElement(
        bad, "<Shape Type=\"Model\"><Vert3List>V0 0 0V1 0 0V0 1 0</Vert3List>"
             "<FaceList>T0 1 2N0 0 1P0 1 2 3N0 0 1T0 1 -7N0 0 1T0 1</FaceList></Shape>");
    ASSERT_TRUE(b);
    EXPECT_EQ(static_cast<ModelShape *>(b.get())->faces.size(), 1);
    // More than one face is dropped, yet the message is listed once.
    EXPECT_EQ(bad.loadWarnings, QStringList{"Error: model face uses bad vertex index (line 1)"});

    // The mesh survives FormatVersion 0 as well.
    LaserDocument old;
    old.formatVersion = 0;
    // The version passed to the writer and the one set on the document are separate values and
    // have to agree for the text to be read by the right rules.
    std::unique_ptr<Shape> o = readElement(old, writeElement(old, model.get(), 0));
    ASSERT_TRUE(o);
    EXPECT_EQ(static_cast<ModelShape *>(o.get())->faces.size(), 2);
}

// The vertex list reader on its own: separators, letters that end a number, short and
// over-long vertices. Appends to what the shape holds already.
TEST(Vert3List, ReadsVerticesAndRefusesOverlongNumbers)
{
    const QByteArray forty(40, '7');
    struct Case
    {
        QByteArray text;
        QList<Point3> vertices;
    };
    // In "V1 2 3c7" the c ends the 3 and the 7 has no effect, whereas the e in "-1.5e1" belongs to
    // the number. A vertex with a missing number is filled with 0, so "V1 2" gives (1, 2, 0). Text
    // before the first V is skipped.
    const Case cases[] = {
        {"V1 2 3V4 5 6", {{1, 2, 3}, {4, 5, 6}}},
        {"V 1 2 3 V 4 5 6", {{1, 2, 3}, {4, 5, 6}}},
        {"V1 2 3c7V4 5 6", {{1, 2, 3}, {4, 5, 6}}},
        {"V1 2 3c7", {{1, 2, 3}}},
        {"V-1.5e1 .25 3S", {{-15, 0.25f, 3}}},
        {"", {}},
        {"V1 2", {{1, 2, 0}}},
        {"xyz V1 2 3", {{1, 2, 3}}},
        // A number beyond the token length drops its own vertex, and only that one.
        {"V1 " + forty + " 3V4 5 6", {{4, 5, 6}}},
        {"V" + forty, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(60).constData());
        // The extra element after the list gives the reader something to run into if it reads too
        // far.
        const QByteArray xml = "<Vert3List>" + c.text + "</Vert3List><After/>";
        QXmlStreamReader reader(xml);
        ASSERT_TRUE(reader.readNextStartElement());
        ModelShape shape;
        shape.vertices.append(Point3(9, 9, 9));
        readVert3List(reader, shape);
        // Whoever called the list reader goes on from this position, so it must stop on the
        // closing tag of its own element and not beyond it.
        EXPECT_TRUE(reader.isEndElement());
        EXPECT_EQ(reader.name(), u"Vert3List");
        QList<Point3> expected{Point3(9, 9, 9)};
        expected.append(c.vertices);
        EXPECT_EQ(shape.vertices, expected);
    }
}

class BitmapXmlTest : public ShapeXmlKindsTest
{
protected:
    // The caller takes over the returned shape. The tests pass it to addShape, and later remove
    // and delete it by hand.
    BitmapShape *bitmap(const QImage &image)
    {
        auto *b = new BitmapShape;
        b->setUncached(false, true);
        b->setImage(image, false, false, false);
        b->halfWidth = 5;
        b->halfHeight = 5;
        return b;
    }
    // Each pixel is (31x + 7y + seed) modulo 256, so equal seeds give equal images. With seed 1,
    // pixel (1, 0) is 32 and pixel (7, 7) wraps from 267 to 11.
    static QImage testImage(int seed)
    {
        QImage image(8, 8, QImage::Format_Grayscale8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                image.scanLine(y)[x] = uchar((x * 31 + y * 7 + seed) & 0xFF);
        return image;
    }
};

TEST_F(BitmapXmlTest, IdenticalImagesAreStoredOnce)
{
    LaserDocument doc;
    appGlobals.document = &doc;
    doc.addShape(bitmap(testImage(1)), false);
    doc.addShape(bitmap(testImage(1)), false);
    // SourceHash holds the number of a cache entry, so the entries are numbered before the
    // document is written.
    doc.imageCache.numberEntries();
    const QString xml = writeDocument(doc, 1);
    EXPECT_EQ(xml.count("SourceHash=\"0\""), 2) << xml.toStdString();
    EXPECT_EQ(xml.count("Data=\""), 1);

    LaserDocument loaded;
    // Switched before reading, so that the global pointer names the document being filled.
    appGlobals.document = &loaded;
    readDocument(loaded, xml, 1);
    ASSERT_EQ(loaded.shapeCount(), 2);
    auto *a = static_cast<BitmapShape *>(loaded.firstShape());
    auto *b = static_cast<BitmapShape *>(loaded.lastShape());
    ASSERT_TRUE(a->image && b->image);
    // Compares the pointers, not the pixels: both bitmaps have to use one and the same cached
    // image.
    EXPECT_EQ(a->image, b->image);
    EXPECT_EQ(*a->image, testImage(1));
    EXPECT_FLOAT_EQ(a->halfWidth, 5.0f);

    // With image sharing off the reader copies the cached image for the second bitmap.
    LaserDocument copies;
    appGlobals.document = &copies;
    copies.imageSharingWasOff = true;
    readDocument(copies, xml, 1);
    ASSERT_EQ(copies.shapeCount(), 2);
    EXPECT_EQ(*static_cast<BitmapShape *>(copies.lastShape())->image, testImage(1));
    appGlobals.document = nullptr;
    // The shapes are removed and deleted while their document still exists, and each loop first
    // makes that document the global one. removeShape only detaches the shape, so the delete is
    // needed as well.
    while (Shape *s = loaded.firstShape()) {
        appGlobals.document = &loaded;
        loaded.removeShape(s, false);
        delete s;
    }
    while (Shape *s = copies.firstShape()) {
        appGlobals.document = &copies;
        copies.removeShape(s, false);
        delete s;
    }
    appGlobals.document = &doc;
    while (Shape *s = doc.firstShape()) {
        doc.removeShape(s, false);
        delete s;
    }
}

TEST_F(BitmapXmlTest, WithoutSharingOrInVersion0EveryBitmapCarriesItsData)
{
    LaserDocument doc;
    appGlobals.document = &doc;
    doc.addShape(bitmap(testImage(2)), false);
    doc.addShape(bitmap(testImage(2)), false);
    // The entries are numbered just as in the sharing test, so a missing SourceHash below is due
    // to format 0 or the preference and not to missing numbers.
    doc.imageCache.numberEntries();
    const QString v0 = writeDocument(doc, 0);
    EXPECT_EQ(v0.count("Data=\""), 2);
    EXPECT_FALSE(v0.contains("SourceHash"));

    DocumentPrefs::setImageCacheOn(false);
    const QString off = writeDocument(doc, 1);
    EXPECT_EQ(off.count("Data=\""), 2);
    EXPECT_FALSE(off.contains("SourceHash"));
    while (Shape *s = doc.firstShape()) {
        doc.removeShape(s, false);
        delete s;
    }
}

TEST_F(BitmapXmlTest, AHashWithoutCachedImageDropsTheShape)
{
    LaserDocument doc;
    appGlobals.document = &doc;
    doc.formatVersion = 1;
    // Number 0 is known, but no image is stored under its hash. That loses the whole shape, while
    // a number that is not in this table costs the shape just its image.
    doc.imageCache.hashesByNumber.insert("0", "deadbeef");
    testsupport::LogCapture log;
    std::unique_ptr<Shape> s = readElement(doc, "<Shape Type=\"Bitmap\" W=\"4\" H=\"4\" SourceHash=\"0\"/>");
    EXPECT_FALSE(s);
    EXPECT_TRUE(log.contains("Failed to load image from cache: deadbeef"));
    // An unknown number leaves the bitmap without image.
    std::unique_ptr<Shape> kept = readElement(doc, "<Shape Type=\"Bitmap\" W=\"4\" H=\"4\" SourceHash=\"7\"/>");
    ASSERT_TRUE(kept);
    EXPECT_EQ(static_cast<BitmapShape *>(kept.get())->image, nullptr);
}

} // namespace
