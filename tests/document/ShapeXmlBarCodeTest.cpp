// The barcode's "Shape" element: attributes by the type's row, older forms, the "LogoPath"
// child and its layer, whole projects with barcodes, and variable barcodes in the document.

#include "ShapeXmlTestSupport.h"
#include "shapes/BarCodeTestSupport.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/ProjectFile.h"
#include "document/ProjectSections.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/BarCodeTypeTable.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/text/VariableText.h"
#include "support/LogCapture.h"
#include "support/Oracle.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <memory>

using namespace shapexmltest;

namespace {

// These numbers go into the BarCodeType attribute as they stand, and the table of older forms
// spells 20 out in its XML. Changing one changes what the writer test expects and what the
// committed project files hold.
constexpr int32_t kQrCode = 58;
constexpr int32_t kCode128 = 20;
constexpr int32_t kEan = 13;
constexpr int32_t kDataMatrix = 71;
constexpr int32_t kAprilTag36h11 = 259;
constexpr int32_t kNoRow = 9999;
// No barcode in these tests is put on this layer, so a logo that took over its barcode's layer
// would show up as a wrong CutIndex or palette entry.
constexpr int kLogoLayer = 2;

// A square logo on a private copy of a cut layer, as the barcode owns it.
std::unique_ptr<PathShape> makeLogo(int layer, float size = 4.0f)
{
    // With size 4 the lines run from (0,0) to (4,0), on to (4,4) and back to (0,0).
    auto logo = std::make_unique<PathShape>();
    logo->addLine({0, 0}, {size, 0});
    logo->addLine({size, 0}, {size, size});
    logo->addLine({size, size}, {0, 0});
    logo->cutSetting = new CutSetting(*cutSettingAt(layer, false));
    return logo;
}

// The caller owns the result and either wraps it in a unique_ptr or hands it to a document or
// group. Unlike the logo, the barcode points at the shared layer itself and not at a copy.
BarCodeShape *makeBarCode(int32_t type, const QByteArray &content, int layer)
{
    auto *code = new BarCodeShape;
    // This sets the three options to zero, so a test that wants other values has to set them after
    // makeBarCode returns.
    code->setBarCodeType(type);
    code->content = content;
    // The size is the full extent, while the shape keeps halves: 30 by 12 becomes a halfWidth of
    // 15 and a halfHeight of 6.
    code->setSize({30.0f, 12.0f});
    code->cutSetting = cutSettingAt(layer, false);
    code->setTransform(Matrix2x3::fromTranslation({20.0f, 30.0f}));
    return code;
}

// The attribute names of the first element called `element`, then its child elements' names.
struct ElementLayout
{
    QStringList attributes;
    QStringList children;
    QMap<QString, QString> values;
};

// Finds the first element of that name in document order, at whatever depth, and stays empty when
// there is none. On a whole project "LogoPath" therefore means the first logo in the file.
ElementLayout layoutOf(const QString &xml, const QString &element)
{
    ElementLayout out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != element)
            continue;
        // The attributes have to be taken before the reader moves on to the children. The list
        // keeps the order of the file, which the writer test compares; the map sorts its keys and
        // only serves to look values up.
        for (const QXmlStreamAttribute &a : r.attributes()) {
            out.attributes << a.name().toString();
            out.values.insert(a.name().toString(), a.value().toString());
        }
        // The loop ends at the element's own end tag. Skipping each child whole keeps
        // grandchildren out, so the logo's XForm is not counted as a second XForm of the barcode.
        while (r.readNextStartElement()) {
            out.children << r.name().toString();
            r.skipCurrentElement();
        }
        // Without this the outer loop would go on and add the attributes of later elements of the
        // same name to the same layout.
        break;
    }
    return out;
}

// Takes the shape over. If it is missing or of another kind, the failure is recorded, the shape is
// deleted with the argument and null comes back, so callers assert on the result before using it.
std::unique_ptr<BarCodeShape> asBarCode(std::unique_ptr<Shape> s)
{
    if (!s || s->kind() != ShapeKind::BarCode) {
        ADD_FAILURE() << "no barcode read";
        return nullptr;
    }
    // The kind was checked above, which is what makes the static cast valid. The release leaves
    // the new pointer as the single owner.
    return std::unique_ptr<BarCodeShape>(static_cast<BarCodeShape *>(s.release()));
}

QByteArray saveProject(LaserDocument &doc, int32_t fv)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT and not ASSERT, because the fatal form can only be used in functions that return
    // void. After a failure the caller still gets whatever bytes were written.
    EXPECT_TRUE(ProjectFile::saveProject(doc, &buffer, fv, QStringLiteral("Bench laser")));
    return bytes;
}

// Documents that are filled by hand and documents that are loaded both start here, with the same
// preferences and with shared geometry on, so a comparison of their saved bytes starts from like
// documents.
std::unique_ptr<LaserDocument> newDocument()
{
    auto doc = std::make_unique<LaserDocument>();
    doc->uiPrefs = uiPrefsFromPreferences();
    doc->setSharedGeometry(true);
    return doc;
}

// The buffer lives only in this function, so all reading has to be done when loadProject returns.
// A failed load is recorded here and the document is still returned.
std::unique_ptr<LaserDocument> loadProject(const QByteArray &bytes)
{
    auto doc = newDocument();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(doc->loadProject(&buffer));
    return doc;
}

// The project's barcodes (at any depth) in document order.
QList<BarCodeShape *> barCodesOf(const LaserDocument &doc)
{
    // The pointers stay the document's and are good only as long as their shapes are. A barcode
    // inside a group is found too; a logo never is, since its kind is Path.
    QList<BarCodeShape *> out;
    for (Shape *s : doc.allShapes(false)) {
        if (s->kind() == ShapeKind::BarCode)
            out.append(static_cast<BarCodeShape *>(s));
    }
    return out;
}

// Copies the positions out, so the result can still be compared after the path's geometry has been
// cleared or generated anew.
QList<Point2> vertexPositions(const PathShape &path)
{
    QList<Point2> out;
    for (int i = 0; i < path.vertCount(); ++i)
        out.append(path.vertexPos(i));
    return out;
}

// Much of what these tests touch lives outside the document: the cut layers, the pending links,
// the project preferences and the variable text. SetUp puts all of it into a known state, so the
// tests do not depend on the order they run in.
class ShapeXmlBarCodeTest : public barcodetest::BarCodeFixture
{
protected:
    void SetUp() override
    {
        BarCodeFixture::SetUp();
        // The tests write to the shared layers, for example the priorities in fillBarCodeFixture,
        // so the layers are built again for each test.
        buildDefaultCutLayers();
        // The list of pending links is not tied to one document. An entry left over from an
        // earlier read could otherwise be matched with an id in this test's XML.
        clearPendingLinks();
        DocumentPrefs::resetProjectPrefs();
        DocumentPrefs::setMirror(false, false);
        DocumentPrefs::setImageCacheOn(true);
        variableText.reset();
        variableText.fileName.clear();
    }
    void TearDown() override
    {
        // Cleared before the base class takes its own state down, the reverse of the order in
        // SetUp.
        clearPendingLinks();
        BarCodeFixture::TearDown();
    }
};

// --- The writer. ---

TEST_F(ShapeXmlBarCodeTest, WriterLaysOutAttributesByTheTypesRow)
{
    struct Case { int32_t type; QStringList rowAttributes; };
    const Case cases[] = {
        {kQrCode, {"Option_1"}},
        {kCode128, {"ShowText"}},
        {kEan, {"ShowText", "Option_2"}},
        {kDataMatrix, {"Option_3"}},
        {kAprilTag36h11, {}},
        {kNoRow, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        LaserDocument doc;
        // The content is raw UTF-8, with a two-byte letter and angle brackets. The brackets have
        // to be escaped in the XML and come back unchanged when the element is parsed.
        std::unique_ptr<BarCodeShape> code(makeBarCode(c.type, "A\xc3\xa9<GS>1", 5));
        code->setEvalMode(BarCodeShape::EvalSerial);
        code->variableOffset = -4;
        // The option is set for each type, but only the kEan row lists Option_2. For the others
        // the exact comparison of the attribute list shows that the value is left out.
        code->settings.option2 = 8;
        code->logoShape = makeLogo(kLogoLayer);
        const QString xml = writeElement(doc, code.get(), 1);

        const ElementLayout shape = layoutOf(xml, "Shape");
        // Comparing lists checks order as well as presence. For kEan the whole tail is
        // BarCodeType, ShowText, Option_2, ProcessControlChars, InputMode; for a type without a
        // row BarCodeType is followed directly by ProcessControlChars.
        QStringList expected = {"Type", "CutIndex", "W", "H", "Content", "VariableTextEval", "VariableOffset",
                                "BarCodeType"};
        expected << c.rowAttributes << "ProcessControlChars" << "InputMode";
        EXPECT_EQ(shape.attributes, expected);
        EXPECT_EQ(shape.children, QStringList({"LogoPath", "XForm"}));
        EXPECT_EQ(shape.values["Type"], "BarCode");
        EXPECT_EQ(shape.values["W"], "30");
        EXPECT_EQ(shape.values["H"], "12");
        EXPECT_EQ(shape.values["Content"], QString::fromUtf8("A\xc3\xa9<GS>1"));
        EXPECT_EQ(shape.values["VariableTextEval"], "3");
        EXPECT_EQ(shape.values["VariableOffset"], "-4");
        EXPECT_EQ(shape.values["BarCodeType"], QString::number(c.type));
        // A missing key reads as an empty string from the map, so the value is compared only for
        // the type that writes it.
        if (shape.values.contains("Option_2")) {
            EXPECT_EQ(shape.values["Option_2"], "8");
        }

        // The logo in the element form of any path, on the layer it was given.
        const ElementLayout logo = layoutOf(xml, "LogoPath");
        EXPECT_EQ(logo.values["Type"], "Path");
        EXPECT_EQ(logo.values["CutIndex"], QString::number(kLogoLayer));
        EXPECT_EQ(logo.children, QStringList({"XForm", "VertList", "PrimList"}));
    }

    // No evaluation mode: neither variable attribute; no logo: no child but the transform.
    LaserDocument doc;
    std::unique_ptr<BarCodeShape> plain(makeBarCode(kQrCode, "x", 1));
    const ElementLayout shape = layoutOf(writeElement(doc, plain.get(), 0), "Shape");
    EXPECT_FALSE(shape.attributes.contains("VariableTextEval"));
    EXPECT_FALSE(shape.attributes.contains("VariableOffset"));
    EXPECT_FALSE(shape.attributes.contains("StartV"));
    EXPECT_EQ(shape.children, QStringList({"XForm"}));
}

// --- Round trip. ---

TEST_F(ShapeXmlBarCodeTest, RoundTripKeepsWhatIsWrittenInBothVersions)
{
    struct Case { int32_t type; int32_t option1; bool showTextBack; int32_t option1Back; };
    // A QR code writes its first option and no text switch, so the switch comes back on; a
    // Code 128 writes no option, so the options come back as the constructor's and not as the
    // zeros setBarCodeType gave them.
    const Case cases[] = {
        {kQrCode, 3, true, 3},
        {kCode128, 0, false, -1},
    };
    for (int fv : {0, 1}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "format " << fv << " type " << c.type);
            LaserDocument doc;
            // writeElement gets the version as an argument but readElement gets only the document,
            // so the document has to carry the same number or the XML would be read by the other
            // version's rules.
            doc.formatVersion = fv;
            std::unique_ptr<BarCodeShape> code(makeBarCode(c.type, "K-\xe2\x82\xac 42", 3));
            code->settings.option1 = c.option1;
            code->settings.showText = false;
            code->settings.processControlChars = true;
            code->settings.inputMode = BarCodeSettings::InputUnicode;
            code->setEvalMode(BarCodeShape::EvalMerge);
            code->setVariableOffset(9);
            code->logoShape = makeLogo(kLogoLayer, 6.0f);
            // A quarter turn with two different offsets, so that swapped or transposed matrix
            // elements do not compare equal by chance.
            code->setTransform(Matrix2x3(0.0f, 1.0f, -1.0f, 0.0f, 5.0f, 6.0f));

            std::unique_ptr<BarCodeShape> back = asBarCode(readElement(doc, writeElement(doc, code.get(), fv)));
            ASSERT_TRUE(back);
            EXPECT_EQ(back->content, code->content);
            EXPECT_EQ(back->evalMode, BarCodeShape::EvalMerge);
            EXPECT_EQ(back->variableOffset, 9);
            EXPECT_EQ(back->settings.type, c.type);
            EXPECT_EQ(back->settings.option1, c.option1Back);
            // Neither type writes these two options, and the constructor's value for them is zero
            // as well, so they look unchanged although they never were in the XML.
            EXPECT_EQ(back->settings.option2, 0);
            EXPECT_EQ(back->settings.option3, 0);
            EXPECT_EQ(back->settings.showText, c.showTextBack);
            EXPECT_TRUE(back->settings.processControlChars);
            EXPECT_EQ(back->settings.inputMode, BarCodeSettings::InputUnicode);
            EXPECT_FLOAT_EQ(back->halfWidth, 15.0f);
            EXPECT_FLOAT_EQ(back->halfHeight, 6.0f);
            EXPECT_EQ(back->transform, code->transform);
            EXPECT_EQ(back->cutSetting, cutSettingAt(3, false));
            // The reader has to leave the outline marked as out of date, so that the next
            // outlinePath call builds the symbol from the settings just read.
            EXPECT_TRUE(back->hasCache(ShapeCache::outlineDirty));

            ASSERT_TRUE(back->logoShape);
            EXPECT_EQ(vertexPositions(*back->logoShape), vertexPositions(*code->logoShape));
            EXPECT_EQ(back->logoShape->prims.items, code->logoShape->prims.items);
            ASSERT_TRUE(back->logoShape->cutSetting);
            // The logo must have a setting object of its own that still refers to the same palette
            // entry. That keeps it on layer 2 without holding the shared layer that other shapes
            // point at.
            EXPECT_NE(back->logoShape->cutSetting, cutSettingAt(kLogoLayer, false));
            EXPECT_EQ(back->logoShape->cutSetting->paletteEntry, cutSettingAt(kLogoLayer, false)->paletteEntry);
        }
    }
}

// The stored H is only provisional for a Code 128. It is read as it stands, and the next
// outlinePath call replaces it with the height that belongs to the symbol.
TEST_F(ShapeXmlBarCodeTest, HeightComesFromTheRegeneratedSymbol)
{
    LaserDocument doc;
    doc.formatVersion = 1;
    std::unique_ptr<BarCodeShape> code(makeBarCode(kCode128, "KERFORA", 1));
    code->outlinePath();
    const float symbolHalfHeight = code->halfHeight;
    ASSERT_GT(symbolHalfHeight, 0.0f);
    // Half of the 12 given by makeBarCode is 6. If generating the symbol left that value alone,
    // the comparison at the end would prove nothing.
    ASSERT_NE(symbolHalfHeight, 6.0f);

    QString xml = writeElement(doc, code.get(), 1);
    // The leading space ties the pattern to an attribute called exactly H and not to a longer name
    // that ends in H.
    xml.replace(QRegularExpression(" H=\"[^\"]*\""), " H=\"99\"");
    std::unique_ptr<BarCodeShape> back = asBarCode(readElement(doc, xml));
    ASSERT_TRUE(back);
    // Before the outline is asked for, the height is simply half of the attribute: 99 / 2 = 49.5.
    EXPECT_FLOAT_EQ(back->halfHeight, 49.5f);
    back->outlinePath();
    EXPECT_FLOAT_EQ(back->halfHeight, symbolHalfHeight);
    EXPECT_TRUE(back->lastError.isEmpty()) << back->lastError.toStdString();
}

// --- Older and odd files. ---

TEST_F(ShapeXmlBarCodeTest, OlderAndOddAttributesReadAsTheyMeant)
{
    struct Case
    {
        const char *attributes;
        // A missing BarCodeType means a QR code, while one that is present but not a number, such
        // as "abc", gives type 0.
        int32_t type;
        // ErrorCorrection="2" becomes option 3, one more than the old value, and "high" counts as
        // 0 and becomes 1. An Option_1 in the same element wins, and for type 20 the old attribute
        // is ignored and the option stays -1.
        int32_t option1;
        // Both "2.5" and 99999999999 end as 0: the first is not a whole number and the second does
        // not fit in 32 bits.
        int32_t option2;
        // The old switch Variable="1" on its own gives mode 2. A VariableTextEval in the same
        // element takes precedence, so the pair 1 and 3 gives mode 3.
        int32_t evalMode;
        // The offset counts only when the mode is not 0. VariableOffset="4" gives 4 next to
        // Variable="1", but 0 when it stands alone or next to a mode of 0.
        int32_t offset;
        bool showText;
    };
    const Case cases[] = {
        {"Type=\"QrCode\" ErrorCorrection=\"2\"", kQrCode, 3, 0, 0, 0, true},
        {"Type=\"BarCode\" ErrorCorrection=\"2\" Option_1=\"1\"", kQrCode, 1, 0, 0, 0, true},
        {"Type=\"BarCode\" BarCodeType=\"20\" ErrorCorrection=\"2\"", kCode128, -1, 0, 0, 0, true},
        {"Type=\"BarCode\" ErrorCorrection=\"high\"", kQrCode, 1, 0, 0, 0, true},
        {"Type=\"BarCode\" Variable=\"1\" VariableOffset=\"4\"", kQrCode, -1, 0, 2, 4, true},
        {"Type=\"BarCode\" Variable=\"1\" VariableTextEval=\"3\"", kQrCode, -1, 0, 3, 0, true},
        {"Type=\"BarCode\" VariableOffset=\"4\"", kQrCode, -1, 0, 0, 0, true},
        {"Type=\"BarCode\" Variable=\"0\" VariableTextEval=\"0\" VariableOffset=\"4\"", kQrCode, -1, 0, 0, 0, true},
        {"Type=\"BarCode\" Option_1=\"x\" Option_2=\"2.5\"", kQrCode, 0, 0, 0, 0, true},
        {"Type=\"BarCode\" Option_2=\"99999999999\"", kQrCode, -1, 0, 0, 0, true},
        {"Type=\"BarCode\" BarCodeType=\"abc\" ShowText=\"0\"", 0, -1, 0, 0, 0, false},
        {"Type=\"BarCode\"", kQrCode, -1, 0, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attributes);
        LaserDocument doc;
        doc.formatVersion = 1;
        std::unique_ptr<BarCodeShape> code =
            asBarCode(readElement(doc, QStringLiteral("<Shape %1/>").arg(QLatin1String(c.attributes))));
        ASSERT_TRUE(code);
        EXPECT_EQ(code->settings.type, c.type);
        EXPECT_EQ(code->settings.option1, c.option1);
        EXPECT_EQ(code->settings.option2, c.option2);
        EXPECT_EQ(code->evalMode, c.evalMode);
        EXPECT_EQ(code->variableOffset, c.offset);
        EXPECT_EQ(code->settings.showText, c.showText);
        EXPECT_TRUE(code->content.isEmpty());
        // Values that cannot be read fall back quietly; none of these elements may put a warning
        // before the user.
        EXPECT_TRUE(doc.loadWarnings.isEmpty());
    }
}

TEST_F(ShapeXmlBarCodeTest, LogoChildrenInBothVersions)
{
    const QString v1Logo = QStringLiteral(
        "<LogoPath Type=\"Path\" CutIndex=\"4\"><VertList>V0 0V3 0V3 3</VertList><PrimList>LineClosed</PrimList></LogoPath>");
    const QString v0Logo = QStringLiteral(
        "<LogoPath Type=\"Path\"><V vx=\"0\" vy=\"0\"/><V vx=\"3\" vy=\"0\"/><P T=\"L\" p0=\"0\" p1=\"1\"/></LogoPath>");
    // A logoVertices of 0 means that no logo is expected, and logoLayer is then not looked at. The
    // version 0 logo has no CutIndex and is expected on layer 0.
    struct Case { int fv; QString children; int logoVertices; int logoLayer; };
    const Case cases[] = {
        {1, v1Logo, 3, 4},
        {0, v0Logo, 2, 0},
        // Only a path can be a logo; one without primitives is no path at all.
        {1, "<LogoPath Type=\"Rect\" W=\"3\" H=\"3\"/>", 0, 0},
        {1, "<LogoPath Type=\"Group\"><Children>" + QString(v1Logo).replace("LogoPath", "Shape") + "</Children></LogoPath>", 0, 0},
        {1, "<LogoPath Type=\"Path\"><VertList>V0 0</VertList></LogoPath>", 0, 0},
        {1, "<LogoPath Type=\"Nonsense\"/>", 0, 0},
        // A second logo replaces the first.
        {1, "<LogoPath Type=\"Path\"><VertList>V0 0V1 1</VertList><PrimList>LineOpen</PrimList></LogoPath>"
                + v1Logo, 3, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.children.toStdString());
        LaserDocument doc;
        doc.formatVersion = c.fv;
        testsupport::LogCapture quiet;
        std::unique_ptr<BarCodeShape> code =
            asBarCode(readElement(doc, "<Shape Type=\"BarCode\" Content=\"x\">" + c.children + "</Shape>"));
        ASSERT_TRUE(code);
        // A child that cannot be a logo costs only the logo. The barcode around it has been read
        // by now, as the assertion above requires.
        if (c.logoVertices == 0) {
            EXPECT_FALSE(code->logoShape);
            continue;
        }
        ASSERT_TRUE(code->logoShape);
        EXPECT_EQ(code->logoShape->vertCount(), c.logoVertices);
        EXPECT_EQ(code->logoShape->cutSetting->paletteEntry, cutSettingAt(c.logoLayer, false)->paletteEntry);
        // The logo has its own copy of the layer even when the element named no layer and the
        // default was used.
        EXPECT_NE(code->logoShape->cutSetting, cutSettingAt(c.logoLayer, false));
    }
}

// A logo is the barcode's alone: the ids a damaged file gives it must not let an array take it
// as a source or a text follow it, or those would point into the barcode after it is gone.
TEST_F(ShapeXmlBarCodeTest, LogoTakesNoPartInLinksOrArrays)
{
    LaserDocument doc;
    // The ids are chosen to match: VArrayID 0 is the array's own id, and UsesShape 5 meets the
    // rect's UsedByShape 5. A logo treated like an ordinary shape would be linked twice.
    readDocument(doc,
                 "<Shapes>"
                 "<Shape Type=\"VirtualArray\" VArrayID=\"0\" numCols=\"2\"/>"
                 "<Shape Type=\"BarCode\" Content=\"x\"><LogoPath Type=\"Path\" VArrayID=\"0\" ShapeID=\"7\" UsesShape=\"5\">"
                 "<VertList>V0 0V3 0V3 3</VertList><PrimList>LineClosed</PrimList></LogoPath></Shape>"
                 "<Shape Type=\"Rect\" W=\"2\" H=\"2\" UsedByShape=\"5\"/>"
                 "</Shapes>",
                 1);
    // Only the array, the barcode and the rect count. The casts below rely on this number and on
    // the shapes standing in the order of the file.
    ASSERT_EQ(doc.shapeCount(), 3);
    auto *array = static_cast<ArrayShape *>(doc.firstShape());
    ASSERT_EQ(array->kind(), ShapeKind::Array);
    auto *code = static_cast<BarCodeShape *>(array->nextShape());
    ASSERT_TRUE(code->logoShape);
    EXPECT_TRUE(array->sources.isEmpty());
    EXPECT_FALSE(doc.shapesById.contains(7));
    EXPECT_FALSE(doc.links.contains(code->logoShape.get()));
    EXPECT_EQ(code->logoShape->arrayOwner, nullptr);
    // Deleting the barcode first leaves nothing behind that the array or the rect could reach.
    doc.removeShape(code, false);
    delete code;
}

// Clipboard and art-library entries are written in FormatVersion 0 and keep their logos.
TEST_F(ShapeXmlBarCodeTest, ShapesDocumentInFormatVersionZeroKeepsTheLogo)
{
    LaserDocument source;
    source.formatVersion = 0;
    // The barcode is never added to the source document. writeShapes is only lent the pointer, and
    // the unique_ptr stays the owner.
    std::unique_ptr<BarCodeShape> code(makeBarCode(kQrCode, "clip", 6));
    code->logoShape = makeLogo(kLogoLayer);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ProjectFile::writeShapes(source, &buffer, {code.get()});
    }
    // Both assertions make sure that the bytes really are version 0 and contain a logo, so the
    // reading below tests what the name promises.
    ASSERT_TRUE(bytes.contains("FormatVersion=\"0\"")) << bytes.toStdString();
    ASSERT_TRUE(bytes.contains("<LogoPath"));

    LaserDocument target;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(ProjectFile::ReadShapes(target, &buffer, false));
    const QList<BarCodeShape *> codes = barCodesOf(target);
    ASSERT_EQ(codes.size(), 1);
    ASSERT_TRUE(codes[0]->logoShape);
    EXPECT_EQ(vertexPositions(*codes[0]->logoShape), vertexPositions(*code->logoShape));
    EXPECT_EQ(codes[0]->logoShape->cutSetting->paletteEntry, cutSettingAt(kLogoLayer, false)->paletteEntry);
}

// --- Whole projects. ---

// Every global layer as it stands: the object, its name and its palette slot.
struct LayerSnapshot
{
    // Compared by address only, to show that the same object still fills the slot. The name is a
    // copy and so can be compared even if the layer was changed in between.
    CutSetting *setting;
    QString name;
    LayerPaletteEntry *entry;
    int32_t index;
};

// Lists 32 cut layers and then 32 image layers, 64 entries in a fixed order, so two snapshots can
// be compared by position. An empty slot gives null pointers and an index of -1.
QList<LayerSnapshot> globalLayers()
{
    QList<LayerSnapshot> out;
    for (bool image : {false, true}) {
        for (int i = 0; i < 32; ++i) {
            CutSetting *s = cutSettingAt(i, image);
            out.append({s, s ? s->name : QString(), s ? s->paletteEntry : nullptr,
                        s && s->paletteEntry ? s->paletteEntry->index : -1});
        }
    }
    return out;
}

TEST_F(ShapeXmlBarCodeTest, GlobalLayersOutliveLoadedLogos)
{
    auto doc = newDocument();
    BarCodeShape *code = makeBarCode(kQrCode, "logo", 5);
    code->logoShape = makeLogo(kLogoLayer);
    doc->addShape(code, true);
    for (int fv : {0, 1}) {
        SCOPED_TRACE(fv);
        const QByteArray bytes = saveProject(*doc, fv);
        const QList<LayerSnapshot> before = globalLayers();
        // The first round takes the barcode out and deletes it by hand before the project closes;
        // the second leaves it to the closing project. Either way only the logo's own copy of the
        // layer may go.
        for (int round = 0; round < 2; ++round) {
            auto loaded = loadProject(bytes);
            const QList<BarCodeShape *> codes = barCodesOf(*loaded);
            ASSERT_EQ(codes.size(), 1);
            ASSERT_TRUE(codes[0]->logoShape);
            // Saved again, the logo keeps its layer's index.
            EXPECT_EQ(layoutOf(QString::fromUtf8(saveProject(*loaded, fv)), "LogoPath").values["CutIndex"],
                      QString::number(kLogoLayer));
            if (round == 0) {
                loaded->removeShape(codes[0], true);
                delete codes[0];
            }
            loaded.reset(); // closing the project deletes the rest
        }
        const QList<LayerSnapshot> after = globalLayers();
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(after[i].setting, before[i].setting);
            EXPECT_EQ(after[i].name, before[i].name);
            EXPECT_EQ(after[i].entry, before[i].entry);
            EXPECT_EQ(after[i].index, before[i].index);
        }
    }
}

// The fixture of the barcode kinds: a QR code with a logo, a Code 128 with its text and a
// marker, in a group and at the top level.
void fillBarCodeFixture(LaserDocument &doc)
{
    BarCodeShape *qr = makeBarCode(kQrCode, "https://example.org/kerfora?id=17", 1);
    qr->settings.option1 = 2;
    qr->setEvalMode(BarCodeShape::EvalSerial);
    qr->setVariableOffset(3);
    qr->logoShape = makeLogo(kLogoLayer, 5.0f);
    doc.addShape(qr, true);

    BarCodeShape *code128 = makeBarCode(kCode128, "KF-0042", 3);
    code128->settings.processControlChars = true;
    code128->setTransform(Matrix2x3::fromTranslation({60.0f, 30.0f}));
    auto *group = new GroupShape;
    group->cutSetting = cutSettingAt(3, false);
    group->addChild(code128, false);
    doc.addShape(group, true);

    BarCodeShape *marker = makeBarCode(kAprilTag36h11, "12", 4);
    marker->setSize({20.0f, 20.0f});
    marker->setTransform(Matrix2x3::fromTranslation({100.0f, 30.0f}));
    doc.addShape(marker, true);

    // This writes to the shared layers and not to the document, so a saved fixture depends on
    // their state. The caller must start from freshly built layers to get the same file each time.
    for (int layer : {1, 3, 4})
        cutSettingAt(layer, false)->priority = layer;
}

// The application version changes between builds and is the one thing a comparison with the
// committed files may ignore. Everything else has to match byte for byte.
QByteArray maskedVersion(const QByteArray &xml)
{
    QString text = QString::fromUtf8(xml);
    text.replace(QRegularExpression(QStringLiteral("AppVersion=\"[^\"]*\"")), QStringLiteral("AppVersion=\"*\""));
    return text.toUtf8();
}

TEST_F(ShapeXmlBarCodeTest, BarCodeFixtureMatchesTheCommittedFiles)
{
    struct Case { int32_t version; const char *file; };
    const Case cases[] = {{0, "project/barcodes.kfpj"}, {1, "project/barcodes.kfpj2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The pass before has changed the shared layers and loaded a project, so the second
        // version needs its own clean start.
        buildDefaultCutLayers();
        auto doc = newDocument();
        fillBarCodeFixture(*doc);
        // A fixed thumbnail keeps the saved bytes the same from run to run. The length is nine:
        // one byte, then "PNG", a space and "fake".
        doc->thumbnail = QByteArray("\x89PNG fake", 9);
        const QByteArray saved = saveProject(*doc, c.version);
        const QString path = testsupport::dataPath(QString::fromLatin1(c.file));
        // With this variable set the committed file is rewritten first and then compared with
        // itself, so such a run shows only that the file can be written and loaded. The inner
        // scope closes the file before it is opened for reading.
        if (qEnvironmentVariableIsSet("KF_UPDATE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(saved);
        }
        QFile golden(path);
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(maskedVersion(saved).toStdString(), maskedVersion(golden.readAll()).toStdString());

        // And it reads back to the same file.
        auto loaded = loadProject(saved);
        loaded->thumbnail = doc->thumbnail;
        EXPECT_EQ(maskedVersion(saveProject(*loaded, c.version)).toStdString(), maskedVersion(saved).toStdString());
    }
}

// Barcodes, and the paths inside them, are not for the byte reader: a project with them opens
// exactly as through the stream reader alone.
TEST_F(ShapeXmlBarCodeTest, ByteReaderLeavesBarCodesToTheStreamReader)
{
    auto doc = newDocument();
    // This path stands before the barcodes and its clone after them, so the byte reader has shapes
    // of its own on both sides and has to find its place again after each handover.
    auto *before = new PathShape;
    before->addLine({0, 0}, {5, 0});
    before->addLine({5, 0}, {5, 5});
    before->cutSetting = cutSettingAt(1, false);
    doc->addShape(before, true);
    fillBarCodeFixture(*doc);
    doc->addShape(before->clone(nullptr), true);
    doc->thumbnail = QByteArray("\x89PNG fake", 9);

    for (int fv : {0, 1}) {
        SCOPED_TRACE(fv);
        const QByteArray bytes = saveProject(*doc, fv);
        auto viaBytes = loadProject(bytes);

        auto viaStream = newDocument();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&buffer);
        // ReadProject expects the reader to stand on the root element already.
        ASSERT_TRUE(reader.readNextStartElement());
        bool stopped = false;
        ASSERT_TRUE(ProjectFile::ReadProject(*viaStream, reader, &stopped));
        EXPECT_FALSE(stopped);

        EXPECT_EQ(viaBytes->shapeCounter, viaStream->shapeCounter);
        EXPECT_EQ(viaBytes->loadWarnings, viaStream->loadWarnings);
        const QList<BarCodeShape *> codes = barCodesOf(*viaBytes);
        ASSERT_EQ(codes.size(), 3);
        EXPECT_TRUE(codes[0]->logoShape);
        viaBytes->thumbnail = viaStream->thumbnail = doc->thumbnail;
        // Saving both documents again compares everything the file can hold, not just the
        // barcodes, and any difference between the two ways of reading shows up here.
        EXPECT_EQ(saveProject(*viaBytes, fv), saveProject(*viaStream, fv));
        EXPECT_EQ(maskedVersion(saveProject(*viaBytes, fv)), maskedVersion(bytes));
    }
}

// --- Variable barcodes in the document. ---

TEST_F(ShapeXmlBarCodeTest, VariableBarCodesAtAnyDepthFollowTheCounter)
{
    const VariableText saved = variableText;
    variableText.current = 41;
    // The two layers are declared before the document, so they are destroyed after it and its
    // shapes never point at a layer that is gone. They are separate so that output can be switched
    // for the serial barcode alone.
    CutSetting layer;
    layer.doOutput = false;
    CutSetting fixedLayer;
    fixedLayer.doOutput = true;

    LaserDocument doc;
    auto *serial = new BarCodeShape;
    serial->setBarCodeType(kCode128);
    serial->content = "N-0ddd";
    serial->setSize({40.0f, 10.0f});
    serial->setEvalMode(BarCodeShape::EvalSerial);
    serial->cutSetting = &layer;
    auto *inner = new GroupShape;
    inner->cutSetting = &layer;
    inner->addChild(serial, false);
    auto *outer = new GroupShape;
    outer->cutSetting = &layer;
    outer->addChild(inner, false);
    doc.addShape(outer, false);

    // Mode 0 is fixed content, whatever the input mode says.
    auto *fixed = new BarCodeShape;
    fixed->content = "FIXED";
    fixed->settings.inputMode = BarCodeSettings::InputUnicode;
    fixed->setSize({10.0f, 10.0f});
    fixed->cutSetting = &fixedLayer;
    doc.addShape(fixed, false);

    // The serial barcode sits on a layer without output and the fixed one has no mode, so neither
    // counts. Switching on the first layer is enough to change the answer, even two groups deep.
    EXPECT_FALSE(doc.hasVariableShapes());
    layer.doOutput = true;
    EXPECT_TRUE(doc.hasVariableShapes());

    // Both symbols are generated once with the counter at 41, so both have a path to clear and the
    // serial one has positions to compare with.
    serial->outlinePath();
    fixed->outlinePath();
    const QList<Point2> serialBefore = vertexPositions(*serial->generatedPath);
    ASSERT_GT(serialBefore.size(), 4);
    // Emptied by hand: a barcode that refreshes shows its symbol again.
    serial->generatedPath->clearGeometry();
    fixed->generatedPath->clearGeometry();
    variableText.current = 42;
    doc.refreshVariableShapes();
    // The field "0ddd" takes the counter padded to three digits, so 42 gives "N-042".
    EXPECT_EQ(serial->evaluatedContent(), QByteArray("N-042"));
    EXPECT_GT(serial->generatedPath->vertCount(), 4);
    EXPECT_NE(vertexPositions(*serial->generatedPath), serialBefore);
    // The path that was emptied by hand is still empty, which shows that the refresh passed the
    // fixed barcode by.
    EXPECT_EQ(fixed->generatedPath->vertCount(), 0);

    variableText = saved;
}

} // namespace
