// The SVG import's document level: units and the document transform, producers, the element
// walk with its definitions, and the files it refuses.
#include "SvgTestSupport.h"

#include "document/DocumentPrefs.h"
#include "fileio/TranslatorTable.h"

#include "support/LogCapture.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDomDocument>

using namespace svgtest;

namespace {

// Millimetres per user unit: 25.4 / 96 is about 0.2646 and 25.4 / 72 about 0.3528. The expected
// values below are built from these, so a test says which of the two densities it relies on.
constexpr float kUu96 = 25.4f / 96.0f;
constexpr float kUu72 = 25.4f / 72.0f;

// The cut layers are built once for the suite, before the first import needs them. The preferences
// are static and outlive a test, so TearDown puts back 96 dpi, automatic detection and no mirror.
// A test that changes another preference has to restore it here as well, or the tests after it run
// with the changed value.
class SvgImport : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { buildDefaultCutLayers(); }
    void TearDown() override
    {
        DocumentPrefs::setSvg96dpi(true);
        DocumentPrefs::setSvgAutoDpi(true);
        DocumentPrefs::setMirror(false, false);
    }
};

// Gives the matrix that readViewport makes for a lone root element with these attributes, without
// running an import. The matrix is new for each call, so nothing from an earlier row can show up
// in it. The attributes go into the markup as they are and must therefore be valid XML.
Matrix2x3 viewportOf(SVGTranslator &t, const QString &rootAttributes)
{
    Element e(QStringLiteral("<svg %1/>").arg(rootAttributes));
    Matrix2x3 m;
    t.readViewport(e.root(), m);
    return m;
}

} // namespace

TEST_F(SvgImport, RegistryRowMakesTheSvgTranslator)
{
    std::unique_ptr<Translator> t = createTranslatorForExtension(QStringLiteral("svg"), 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name(), QStringLiteral("SVG"));
    // The cast borrows the object that t owns. It checks the concrete class, which the name alone
    // would not prove. A translator from the table starts out not quiet, which is what lets a
    // failed import show its message box.
    auto *svg = dynamic_cast<SVGTranslator *>(t.get());
    ASSERT_TRUE(svg);
    EXPECT_FALSE(svg->quiet());
}

TEST_F(SvgImport, UserUnitFactorFollowsSvg96dpi)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        DocumentPrefs::setSvg96dpi(on);
        // Made after the preference is set, so the check holds whether the factor is read at
        // construction or at the call. Ten pixels come to about 2.646 mm with the preference on
        // and 3.528 mm with it off.
        SVGTranslator t;
        EXPECT_FLOAT_EQ(t.userUnitFactor(), on ? kUu96 : kUu72);
        EXPECT_FLOAT_EQ(t.toMillimetres(10.0f, SvgUnit::Px), 10.0f * (on ? kUu96 : kUu72));
    }
}

TEST_F(SvgImport, LengthsAndUnits)
{
    struct Case
    {
        const char *text;
        bool ok;
        float value;
        SvgUnit unit;
        float mm; // at 96 user units per inch
    };
    // A unit counts only when it follows the number directly: "5 mm" is 5 user units, about 1.32
    // mm, not 5 mm. Text without a number still succeeds and reads as 0. 1e39 is beyond the float
    // range, which ends near 3.4e38, so it counts as not finite, yet its unit is kept.
    const Case cases[] = {
        {"12", true, 12.0f, SvgUnit::None, 12.0f * kUu96},
        {"12px", true, 12.0f, SvgUnit::Px, 12.0f * kUu96},
        {"2.5mm", true, 2.5f, SvgUnit::Mm, 2.5f},
        {"2cm", true, 2.0f, SvgUnit::Cm, 20.0f},
        {"1in", true, 1.0f, SvgUnit::In, 25.4f},
        {"72pt", true, 72.0f, SvgUnit::Pt, 25.4f},
        {"6pc", true, 6.0f, SvgUnit::Pc, 25.4f},
        {"50%", true, 50.0f, SvgUnit::Percent, 50.0f},
        {"5 mm", true, 5.0f, SvgUnit::None, 5.0f * kUu96},
        {"3.", true, 3.0f, SvgUnit::None, 3.0f * kUu96},
        {"abc", true, 0.0f, SvgUnit::None, 0.0f},
        // Numbers that are not finite read as 0.
        {"nan", true, 0.0f, SvgUnit::None, 0.0f},
        {"inf", true, 0.0f, SvgUnit::None, 0.0f},
        {"1e39mm", true, 0.0f, SvgUnit::Mm, 0.0f},
        {"-1e39", true, 0.0f, SvgUnit::None, 0.0f},
        {"", false, 0.0f, SvgUnit::None, 0.0f},
    };
    SVGTranslator t;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -7, so a value that the parser fails to write is noticed.
        float value = -7.0f;
        SvgUnit unit = SvgUnit::Pc;
        EXPECT_EQ(parseSvgLength(QString::fromLatin1(c.text), value, unit), c.ok);
        EXPECT_FLOAT_EQ(value, c.value);
        EXPECT_EQ(unit, c.unit);
        // The percent row shows that toMillimetres hands a percentage back unchanged, as 50.
        // Whoever calls it has to work out what the percentage refers to.
        EXPECT_FLOAT_EQ(t.toMillimetres(value, unit), c.mm);
    }
    // "NaN..." is refused and leaves both untouched.
    float value = -7.0f;
    SvgUnit unit = SvgUnit::Pc;
    EXPECT_FALSE(parseSvgLength(QStringLiteral("NaNmm"), value, unit));
    // Compared exactly, since an untouched variable has no rounding. The case of the letters
    // matters: "nan" above reads as 0 with success, while "NaN" is refused.
    EXPECT_EQ(value, -7.0f);
    EXPECT_EQ(unit, SvgUnit::Pc);
}

TEST_F(SvgImport, ViewportScaleAndOffset)
{
    struct Case
    {
        const char *attributes;
        // The scale is in millimetres per viewBox unit and the offset in millimetres. Both scales
        // are expected positive or 0, because readViewport does not flip y; the flip shows only in
        // the imported points.
        float sx;
        float sy;
        float dx;
        float dy;
    };
    // For a page of 100 by 10 mm over a viewBox of 50 by 50 the two scales are 2 and 0.2. Fitting
    // takes the smaller, so the content is 50 * 0.2 = 10 mm wide and 90 mm are left over: an
    // offset of 45 when centred and 90 with xMax. Slice takes the larger, 2. With 'none' each axis
    // keeps its own scale.
    const Case cases[] = {
        {"width='210mm' height='297mm' viewBox='0 0 210 297'", 1.0f, 1.0f, 0.0f, 0.0f},
        {"width='100' height='50'", kUu96, kUu96, 0.0f, 0.0f},
        {"", 1.0f, 1.0f, 0.0f, 0.0f},
        {"viewBox='0 0 400 200'", kUu96, kUu96, 0.0f, 0.0f},
        // The viewBox origin is scaled like every other coordinate.
        {"viewBox='10 10 400 200'", kUu96, kUu96, -10.0f * kUu96, -10.0f * kUu96},
        {"width='100mm' height='50mm' viewBox='-50 -50 100 50'", 1.0f, 1.0f, 50.0f, 50.0f},
        {"width='100%' height='100%' viewBox='0 0 400 200'", kUu96, kUu96, 0.0f, 0.0f},
        {"x='10'", 1.0f, 1.0f, 10.0f * kUu96, 0.0f},
        {"x='2mm' y='1in'", 1.0f, 1.0f, 2.0f, 25.4f},
        // preserveAspectRatio: stretched, or fitted whole and aligned (centred by default), or
        // filling the page.
        {"width='100mm' height='10mm' viewBox='0 0 50 50' preserveAspectRatio='none'", 2.0f, 0.2f, 0.0f, 0.0f},
        {"width='100mm' height='10mm' viewBox='0 0 50 50'", 0.2f, 0.2f, 45.0f, 0.0f},
        {"width='100mm' height='10mm' viewBox='0 0 50 50' preserveAspectRatio='xMaxYMax'", 0.2f, 0.2f, 90.0f, 0.0f},
        {"width='100mm' height='10mm' viewBox='0 0 50 50' preserveAspectRatio='xMinYMin slice'", 2.0f, 2.0f, 0.0f,
         0.0f},
        // One side alone keeps the viewBox's aspect.
        {"width='100mm' viewBox='0 0 50 25'", 2.0f, 2.0f, 0.0f, 0.0f},
        {"width='1in' height='1in' viewBox='0,0,100,100'", 0.254f, 0.254f, 0.0f, 0.0f},
        // A viewBox without a width above 0 is ignored: no mirrored or infinite scale.
        {"width='100mm' height='50mm' viewBox='5 5 0 50'", 1.0f, 1.0f, 0.0f, 0.0f},
        {"width='100mm' height='50mm' viewBox='5 5 -20 50'", 1.0f, 1.0f, 0.0f, 0.0f},
        {"width='100mm' height='50mm' viewBox='5 5 20'", 1.0f, 1.0f, 0.0f, 0.0f},
        {"viewBox='0 0 nan 10'", 1.0f, 1.0f, 0.0f, 0.0f},
        {"width='inf' height='1e39' viewBox='0 0 10 10'", 0.0f, 0.0f, 0.0f, 0.0f},
    };
    // One translator serves all rows, so reading a viewport must leave nothing behind that changes
    // the next one.
    SVGTranslator t;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attributes);
        const Matrix2x3 m = viewportOf(t, QString::fromLatin1(c.attributes));
        EXPECT_FLOAT_EQ(m.m11, c.sx);
        EXPECT_FLOAT_EQ(m.m22, c.sy);
        // The offsets are often 0, where EXPECT_FLOAT_EQ would allow almost no rounding error, so
        // they get an absolute tolerance.
        EXPECT_NEAR(m.dx, c.dx, 1e-5);
        EXPECT_NEAR(m.dy, c.dy, 1e-5);
        EXPECT_EQ(m.m12, 0.0f);
        EXPECT_EQ(m.m21, 0.0f);
    }
}

TEST_F(SvgImport, PageInMillimetresFlipsYAndFollowsTheViewMirror)
{
    struct Case
    {
        bool mirrorX;
        bool mirrorY;
        Point2 first;
    };
    // The point lies 10 mm right and 20 mm down on the page. SVG counts y downwards and the
    // document upwards, hence -20 without a mirror. Mirroring y cancels that flip and gives 20,
    // while mirroring x only negates the 10.
    const Case cases[] = {
        {false, false, {10.0f, -20.0f}},
        {true, false, {-10.0f, -20.0f}},
        {false, true, {10.0f, 20.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mirrorX << c.mirrorY);
        // Has to come before the import, which works the mirror into the vertices themselves.
        DocumentPrefs::setMirror(c.mirrorX, c.mirrorY);
        auto result = import(fixture(QStringLiteral("page-a4-mm.svg")));
        ASSERT_TRUE(result);
        const QList<PathShape *> paths = pathsOf(result.get());
        ASSERT_EQ(paths.size(), 1);
        EXPECT_EQ(paths[0]->vertexPos(0), c.first);
        EXPECT_NE(paths[0]->cutSetting, nullptr); // the colour found its cut layer
        EXPECT_EQ(paths[0]->tag, 0u);
    }
}

TEST_F(SvgImport, ProducersSetTheUserUnit)
{
    struct Case
    {
        const char *file;
        // The 96 dpi preference before the import. It stays in force when detection is off or the
        // producer does not settle the density.
        bool start96;
        bool autoDpi;
        float factor;
        float lineUnits; // the path's length in user units
    };
    // Illustrator selects 72 dpi and Inkscape 96, but only with detection on. The rows with
    // detection off keep the starting value even though the same producers are named in the file.
    // Corel is run from both starting values and keeps each, so it is recognisably left alone and
    // not set to one of them.
    const Case cases[] = {
        {"producer-illustrator.svg", true, true, kUu72, 72.0f},
        {"producer-illustrator.svg", true, false, kUu96, 72.0f},
        // The root's inkscape:version wins over the comment before it.
        {"producer-illustrator-inkscape.svg", true, true, kUu96, 96.0f},
        {"producer-illustrator-inkscape.svg", false, false, kUu72, 96.0f},
        // Silhouette leaves the factor alone; the Inkscape comment after the root decides.
        {"producer-silhouette.svg", false, true, kUu96, 96.0f},
        {"producer-corel.svg", false, true, kUu72, 96.0f},
        {"producer-corel.svg", true, true, kUu96, 96.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " 96:" << c.start96 << " auto:" << c.autoDpi);
        DocumentPrefs::setSvg96dpi(c.start96);
        DocumentPrefs::setSvgAutoDpi(c.autoDpi);
        // Created after both preferences are set and kept outside the import, because the factor
        // is read from it afterwards.
        SVGTranslator t;
        t.setQuiet(true);
        auto result = import(t, fixture(QString::fromLatin1(c.file)));
        ASSERT_TRUE(result);
        EXPECT_FLOAT_EQ(t.userUnitFactor(), c.factor);
        // The unitless page scales by the factor the detection settled on.
        const QList<PathShape *> paths = pathsOf(result.get());
        ASSERT_EQ(paths.size(), 1);
        // Checks that the detected factor also reached the geometry: 72 units at 72 dpi and 96
        // units at 96 dpi both give 25.4 mm, while 96 units at 72 dpi give about 33.87 mm.
        EXPECT_FLOAT_EQ(paths[0]->vertexPos(1).x, c.lineUnits * c.factor);
    }
}

TEST_F(SvgImport, ElementWalk)
{
    struct Case
    {
        const char *name;
        QByteArray svg;
        int paths;
    };
    // A namespace prefix is ignored, but the case of a name is not, as XML names are
    // case-sensitive. An element the walk does not know hides everything below it, so the path
    // inside foo is not drawn although it is valid by itself.
    const Case cases[] = {
        {"prefixed name", "<svg xmlns:svg='x'><svg:path d='M0,0 L1,0'/></svg>", 1},
        {"upper-case name", "<svg><PATH d='M0,0 L1,0'/></svg>", 0},
        {"unknown subtree", "<svg><foo><path d='M0,0 L1,0'/></foo></svg>", 0},
        {"defs are not drawn", "<svg><defs><path id='a' d='M0,0 L1,0'/></defs></svg>", 0},
        {"group of two", "<svg><g><path d='M0,0 L1,0'/><path d='M0,1 L1,1'/></g></svg>", 2},
        {"symbol is not drawn", "<svg><symbol id='s'><path d='M0,0 L1,0'/></symbol></svg>", 0},
        {"unpainted", "<svg><path d='M0,0 L1,0' stroke='none'/></svg>", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // There is no ASSERT on the result as in the other tests, because a file that draws
        // nothing can give null, as title-and-defs.svg does below.
        auto result = import(c.svg);
        EXPECT_EQ(pathsOf(result.get()).size(), c.paths);
    }

    auto three = import(fixture(QStringLiteral("switch-three.svg")));
    ASSERT_TRUE(three);
    EXPECT_EQ(pathsOf(three.get()).size(), 3); // every alternative of a switch
    // A file with nothing to draw gives null and not an empty group, so callers have to test for
    // it.
    EXPECT_EQ(import(fixture(QStringLiteral("title-and-defs.svg"))), nullptr);
}

TEST_F(SvgImport, NestedSvgComposesItsViewportWithTheTransformsAroundIt)
{
    auto result = import(fixture(QStringLiteral("nested-svg.svg")));
    ASSERT_TRUE(result);
    const QList<PathShape *> paths = pathsOf(result.get());
    ASSERT_EQ(paths.size(), 1);
    // 20 mm (75.59 user units, one a pixel) over a viewBox of 10, inside the group's translate
    // of 50; the root without a size takes its user units as millimetres, and the nested svg's
    // own transform does not apply.
    const float perUnit = 20.0f / kUu96 / 10.0f;
    const Point2 first(50.0f + perUnit, -perUnit);
    const Point2 second(50.0f + 2.0f * perUnit, -perUnit);
    EXPECT_NEAR(paths[0]->vertexPos(0).x, first.x, 1e-4);
    EXPECT_NEAR(paths[0]->vertexPos(0).y, first.y, 1e-4);
    EXPECT_NEAR(paths[0]->vertexPos(1).x, second.x, 1e-4);
    EXPECT_NEAR(paths[0]->vertexPos(1).y, second.y, 1e-4);

    // A unitless width is in the parent's user units: here millimetres.
    auto mm = import("<svg width='100mm' height='100mm' viewBox='0 0 100 100'><g transform='scale(2)'>"
                     "<svg x='10' y='5' width='20' height='20' viewBox='0 0 10 10'><path d='M1,1 L2,1'/></svg>"
                     "</g></svg>");
    ASSERT_TRUE(mm);
    ASSERT_EQ(pathsOf(mm.get()).size(), 1);
    // Worked from the inside out: the inner viewBox scales by 20 / 10 = 2, so (1, 1) becomes (10 +
    // 2, 5 + 2) = (12, 7). The group doubles that to (24, 14) and the flip makes y -14. For the
    // second point, x is (10 + 4) * 2 = 28.
    EXPECT_EQ(pathsOf(mm.get())[0]->vertexPos(0), Point2(24.0f, -14.0f));
    EXPECT_EQ(pathsOf(mm.get())[0]->vertexPos(1), Point2(28.0f, -14.0f));

    auto root = import("<svg transform='translate(100,100)'><path d='M1,1 L2,1'/></svg>");
    ASSERT_TRUE(root);
    // The transform on the root is ignored too: applying it would put x at 101.
    EXPECT_EQ(pathsOf(root.get())[0]->vertexPos(0), Point2(1.0f, -1.0f));
}

TEST_F(SvgImport, DefinitionTable)
{
    {
        // The definitions belong to the translator, so each block keeps its own and looks into it
        // after the import.
        SVGTranslator t;
        t.setQuiet(true);
        auto result = import(t, fixture(QStringLiteral("two-defs.svg")));
        ASSERT_TRUE(result);
        EXPECT_TRUE(t.definitions().contains(QStringLiteral("first")));
        EXPECT_FALSE(t.definitions().contains(QStringLiteral("second")));
        // Owned means that the table holds the shape itself, because a definition is not part of
        // the drawing that the import returns.
        EXPECT_TRUE(t.definitions().value(QStringLiteral("first")).owned);
    }
    {
        // A replaced owned entry is freed (the leak checker watches), and so is every
        // reference into it; the newest entry stands.
        SVGTranslator t;
        t.setQuiet(true);
        auto result = import(t, "<svg><defs>"
                                "<g id='outer'><g id='inner'><path d='M0,0 L1,0'/><path d='M0,1 L1,1'/></g>"
                                "<path d='M0,2 L1,2'/></g>"
                                "<path id='outer' d='M0,0 L9,0' stroke='red'/>"
                                "</defs><path d='M0,0 L1,0'/></svg>");
        // The path after the defs is there to get a result at all, since a file with definitions
        // alone draws nothing and gives null.
        ASSERT_TRUE(result);
        ASSERT_TRUE(t.definitions().contains(QStringLiteral("outer")));
        // "inner" was a child of the group that the second "outer" replaced. Its entry would point
        // into freed memory if it stayed in the table, so it has to go together with its parent.
        EXPECT_FALSE(t.definitions().contains(QStringLiteral("inner")));
        const SvgDefinition d = t.definitions().value(QStringLiteral("outer"));
        EXPECT_TRUE(d.owned);
        EXPECT_TRUE(d.hasColour);
        EXPECT_EQ(d.colour, QColor(255, 0, 0));
        EXPECT_EQ(t.colorMap().groupOf(d.shape), -1);
    }
    {
        // Drawn groups with ids are recorded without being owned; replacing such a record
        // never deletes the group, which the result holds.
        SVGTranslator t;
        t.setQuiet(true);
        auto result = import(t, "<svg>"
                                "<g id='x'><path d='M0,0 L1,0'/><path d='M0,1 L1,1'/></g>"
                                "<g id='x'><path d='M0,2 L1,2'/><path d='M0,3 L1,3'/></g></svg>");
        ASSERT_TRUE(result);
        // Both groups are still whole: the second "x" took over the record, and the first group
        // lost only its place in the table.
        EXPECT_EQ(pathsOf(result.get()).size(), 4);
        const SvgDefinition d = t.definitions().value(QStringLiteral("x"));
        EXPECT_FALSE(d.owned);
        EXPECT_FALSE(d.hasColour);
        // The record follows the newest group, here the second child of the result.
        EXPECT_EQ(d.shape, result->firstChild()->next);
    }
    {
        // A symbol with an id is defined, not drawn; a definition without an id is dropped.
        SVGTranslator t;
        t.setQuiet(true);
        auto result = import(t, "<svg><symbol id='s'><path d='M0,0 L1,0'/></symbol>"
                                "<defs><path d='M0,0 L1,0'/></defs><path d='M0,0 L1,0'/></svg>");
        ASSERT_TRUE(result);
        EXPECT_EQ(t.definitions().keys(), QStringList{QStringLiteral("s")});
    }
}

TEST_F(SvgImport, BadFilesAreRefusedWithTheParsersMessage)
{
    struct Case
    {
        const char *name;
        QByteArray svg;
        const char *message; // part of %1; null: read without a message
        // Line that the message must name; the check below runs only for values above 0.
        int line;
    };
    // Each group starts on a new line, so the line in the message also tells the level at which
    // reading stopped. 300 groups are well past the limit.
    QByteArray deep = "<svg>";
    for (int i = 0; i < 300; ++i)
        deep += "\n<g>";
    deep += "<path d='M0,0 L1,0'/>";
    for (int i = 0; i < 300; ++i)
        deep += "</g>";
    deep += "</svg>";
    // The deepest document that is still accepted. The root is level 1, the loop adds 254 groups
    // for levels 2 to 255, and the path takes level 256. One more group would push the path over
    // the limit.
    QByteArray atCap = "<svg>";
    for (int i = 1; i < SVGTranslator::kMaxNestingDepth - 1; ++i)
        atCap += "<g>";
    atCap += "<path d='M0,0 L1,0'/>";
    for (int i = 1; i < SVGTranslator::kMaxNestingDepth - 1; ++i)
        atCap += "</g>";
    atCap += "</svg>";

    const Case cases[] = {
        {"malformed", fixture(QStringLiteral("malformed.svg")), "", 3},
        {"empty", "", "", 1},
        {"not xml", "hello", "", 1},
        // The root is level 1 on line 1; level 257 opens on line 257.
        {"too deep", deep, "Elements nested deeper than 256 levels", SVGTranslator::kMaxNestingDepth + 1},
        // Qt's parser caps entity expansion.
        {"billion laughs", fixture(QStringLiteral("billion-laughs.svg")), "entity expansion limit", 13},
        {"external entity in an attribute", fixture(QStringLiteral("external-entity.svg")),
         "Reference to external entity", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New boxes for every row, so that exactly one box per refused file can be asserted. The
        // order of the two declarations matters: locals are destroyed in reverse, so the
        // installation ends before the boxes it uses.
        testsupport::ScriptedMessageBoxes boxes;
        testsupport::InstalledMessageBoxes installed(boxes);
        SVGTranslator t;
        EXPECT_EQ(import(t, c.svg), nullptr);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Error parsing SVG"));
        const QString &text = boxes.shown[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("An error occurred while reading:\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.message))) << text.toStdString();
        if (c.line > 0) {
            EXPECT_TRUE(text.contains(QStringLiteral(" - on line %1, column ").arg(c.line))) << text.toStdString();
        }
    }

    // Quiet: a debug line and no box.
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    // Capturing has to start before the import, or the debug line would be missed.
    testsupport::LogCapture log;
    SVGTranslator t;
    t.setQuiet(true);
    EXPECT_EQ(import(t, fixture(QStringLiteral("malformed.svg"))), nullptr);
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("An error occurred while reading:")));

    // 256 levels are read.
    auto read = import(atCap);
    // The path is the deepest element, so finding it shows that nothing at the last allowed level
    // was dropped.
    ASSERT_TRUE(read);
    EXPECT_EQ(pathsOf(read.get()).size(), 1);
}

// The counterpart of the attribute row above: an external entity in an attribute refuses the whole
// file, while one in text is passed over and the drawing is still read. The translator is not
// quiet, so the empty list of boxes really means that nothing was reported.
TEST_F(SvgImport, ExternalEntitiesInTextReadNothing)
{
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    SVGTranslator t;
    auto result = import(t, fixture(QStringLiteral("external-entity-text.svg")));
    EXPECT_TRUE(boxes.shown.isEmpty());
    ASSERT_TRUE(result);
    const QList<PathShape *> paths = pathsOf(result.get());
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(vertices(paths[0]), (QList<Point2>{{0.0f, 0.0f}, {1.0f, -1.0f}}));
}
