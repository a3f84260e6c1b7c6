// The DXF import on small drawings written here: the reader, the sections and tables, the
// entities, broken input and the joining of touching ends.
#include "core/geometry/Matrix2x3.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "fileio/DXFTranslator.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Preferences as a fresh installation has them, but without the joining unless a test asks.
struct DxfPrefs
{
    // With joining at 0, lines that touch stay separate shapes, which the tests rely on when they
    // count them. A test that needs other units or a joining distance sets it after creating this
    // object.
    DxfPrefs()
    {
        DocumentPrefs::setDxfUnits(0);
        DocumentPrefs::setDxfAutoDetectUnits(true);
        DocumentPrefs::setDxfAutoClose(0.0f);
        DocumentPrefs::setMirror(false, false);
    }
    // Restores the joining distance for whatever runs next in the process, also when a test has
    // changed it or left early through an ASSERT.
    ~DxfPrefs()
    {
        DocumentPrefs::setDxfAutoClose(DocumentPrefs::kDefaultDxfAutoClose);
    }
};

// The body is pasted in as it is, so it must be whole lines with a line end at the last one;
// otherwise its last value would run into the 0 of ENDSEC.
std::string section(const std::string &name, const std::string &body)
{
    return "0\nSECTION\n2\n" + name + "\n" + body + "0\nENDSEC\n";
}

// Sections with an empty body are left out entirely. Those present come in the order HEADER,
// TABLES, ENTITIES; a test that wants another order joins section() results itself.
std::string drawing(const std::string &entities, const std::string &tables = "", const std::string &header = "")
{
    std::string s;
    if (!header.empty())
        s += section("HEADER", header);
    if (!tables.empty())
        s += section("TABLES", tables);
    s += section("ENTITIES", entities);
    return s + "0\nEOF\n";
}

// The extra codes stand before the coordinates, right after the entity name, and must end with a
// line end. Numbers are printed with six decimals, so 0.00005 still arrives as 0.000050.
std::string line(double x1, double y1, double x2, double y2, const std::string &extra = "")
{
    auto n = [](double v) { return std::to_string(v); };
    return "0\nLINE\n" + extra + "10\n" + n(x1) + "\n20\n" + n(y1) + "\n11\n" + n(x2) + "\n21\n" + n(y2) + "\n";
}

// Runs one import and keeps the translator afterwards, because the colour tests read its
// colorMap(). The shapes vector only lists the children of root, which owns them, so its pointers
// end with this object.
struct Imported
{
    std::unique_ptr<DXFTranslator> translator = std::make_unique<DXFTranslator>();
    std::unique_ptr<GroupShape> root;
    std::vector<Shape *> shapes;

    explicit Imported(const std::string &text)
    {
        root.reset(translator->importData(text.data(), qint64(text.size())));
        // A null root leaves the list empty, so tests can check shapes.size() without looking at
        // root first.
        if (root)
            for (Shape *s = root->firstChild(); s; s = s->nextShape())
                shapes.push_back(s);
    }
    // Gives null for an index past the end or a shape that isn't a path, such as a circle, so the
    // cast is made only after the kind has been checked.
    PathShape *path(size_t i) const
    {
        return i < shapes.size() && shapes[i]->kind() == ShapeKind::Path ? static_cast<PathShape *>(shapes[i])
                                                                         : nullptr;
    }
};

// Compares x and y separately. A NaN coordinate makes the comparison false, so it counts as not
// near.
bool near(Point2 a, Point2 b, float tol = 1e-3f)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// An import that gave no shapes passes, which the truncated files depend on. For a shape that
// isn't a path only the translation of its transform is checked.
bool allFinite(const Imported &im)
{
    for (Shape *s : im.shapes) {
        if (!std::isfinite(s->transform.dx) || !std::isfinite(s->transform.dy))
            return false;
        if (s->kind() != ShapeKind::Path)
            continue;
        auto *p = static_cast<PathShape *>(s);
        for (int i = 0; i < p->verts.size(); ++i) {
            const PathVertex &v = p->verts.at(i);
            if (!std::isfinite(v.vx) || !std::isfinite(v.vy) || !std::isfinite(v.c0x) || !std::isfinite(v.c0y)
                || !std::isfinite(v.c1x) || !std::isfinite(v.c1y))
                return false;
        }
        if (!p->hasValidIndices())
            return false;
    }
    return true;
}

// The vertex farthest from the horizontal line through a chord: a half arc's apex.
Point2 farthestFromChord(const PathShape &p, const Matrix2x3 &m, float chordY)
{
    Point2 best{};
    // Starts below any possible distance, so the first vertex is taken even if it lies on the
    // chord. Only vertices are measured: the apex is found when the arc is split there, not when
    // it lies inside a cubic.
    float bestDistance = -1;
    for (int i = 0; i < p.vertCount(); ++i) {
        // Maps the vertex first, as a path may hold its points in local coordinates with the
        // placement in its transform.
        const Point2 v = m.map(p.vertexPos(i));
        const float d = std::fabs(v.y - chordY);
        if (d > bestDistance) {
            bestDistance = d;
            best = v;
        }
    }
    return best;
}

} // namespace

TEST(DxfReader, AcceptsEveryLineEndAndIgnoresAnUnendedLastLine)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QList<QByteArray> lines; // trimmed, in order
        bool lastWhole;
    };
    // A pair of different characters, CR LF or LF CR, is one line end, while two equal ones are
    // two. That is why "0\r\rA\r" has an empty line in the middle.
    const Case cases[] = {
        {"CR LF", "0\r\nA\r\n", {"0", "A"}, true},
        {"LF CR", "0\n\rA\n\r", {"0", "A"}, true},
        {"LF", "0\nA\n", {"0", "A"}, true},
        {"CR", "0\rA\r", {"0", "A"}, true},
        {"two CRs give an empty line", "0\r\rA\r", {"0", "", "A"}, true},
        {"leading blanks", " \t 0\n\tA \t\n", {"0", "A"}, true},
        {"no line end at the end", "0\nA", {"0", "A"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DXFTranslator t;
        t.beginReading(c.bytes.constData(), c.bytes.size());
        QByteArray got;
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            const bool whole = t.nextLine(got);
            EXPECT_EQ(got.trimmed(), c.lines[i]);
            // Every line but the last must be reported as whole. The last one depends on its line
            // end: for "0\nA" the text A is still handed out, but with false.
            EXPECT_EQ(whole, i + 1 < c.lines.size() || c.lastWhole);
        }
    }
}

TEST(DxfReader, PairsStopAtABadCodeAndAtAValueWithoutLineEnd)
{
    DXFTranslator t;
    const QByteArray bytes = "10\n1.5\nabc\nx\n";
    t.beginReading(bytes.constData(), bytes.size());
    int code = 0;
    QByteArray value;
    // Looking at the code must not consume it, as the readPair() that follows has to return the
    // same 10 together with its value.
    ASSERT_TRUE(t.peekCode(code));
    EXPECT_EQ(code, 10);
    ASSERT_TRUE(t.readPair(code, value));
    EXPECT_EQ(value, "1.5");
    // The next line, "abc", is no number, so both calls refuse it although a value line follows.
    EXPECT_FALSE(t.peekCode(code));
    EXPECT_FALSE(t.readPair(code, value));

    const QByteArray unended = "10\n1.5";
    // Starting again on the same translator replaces the old data. This time the code is good but
    // the value has no line end, so the pair is refused.
    t.beginReading(unended.constData(), unended.size());
    EXPECT_FALSE(t.readPair(code, value));
}

TEST(DxfReader, NumbersThatAreNotFiniteOrNotNumbersReadAsZero)
{
    struct Case { const char *text; double value; };
    // A text is read as a whole or not at all: "1,5" gives 0, not 1. The value 1e400 is too large
    // for a double and counts as not finite.
    const Case cases[] = {{"1.25", 1.25}, {" -3e2 ", -300}, {"nan", 0}, {"inf", 0}, {"-inf", 0},
                          {"1e400", 0}, {"abc", 0}, {"", 0}, {"1,5", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DXFTranslator::toReal(c.text), c.value);
    }
    EXPECT_EQ(DXFTranslator::toInt("42"), 42);
    // Not cut down to 4: a text that isn't a whole number gives 0.
    EXPECT_EQ(DXFTranslator::toInt("4.2"), 0);
}

// Numbers and group codes read exactly as the toolkit's conversions read them, sign of zero and
// last bit included, in every way a writer prints them.
TEST(DxfReader, NumbersAndCodesReadAsTheToolkitReadsThem)
{
    const auto expected = [](const QByteArray &text) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? v : 0.0;
    };
    // Compares the bytes, since == would accept 0.0 for -0.0.
    const auto sameBits = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    std::vector<QByteArray> texts = {"0", "-0", "0.0", "-0.000", "+1.5", ".5", "5.", "-.25", "1e5", "1E-5",
                                     "1e", "1e+", "0x10", "1e-310", "-1e-310", "1e-400", "-1e-400",
                                     "1.7976931348623157e308", "1.8e308", "4.9e-324", "2.2250738585072014e-308",
                                     "nan", "-nan", "infinity", "00012.50", "1_0", "12 34", "\t7.5\r",
                                     "123456789012345678901234567890", "0.1000000000000000055511151231257827"};
    // A fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937_64 random(1228);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    char buffer[64];
    for (int i = 0; i < 3000; ++i) {
        // Magnitudes reach from far below 1e-40 up to 1e40, with both signs.
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        // 17 significant digits identify a double exactly, while the shorter formats give texts
        // that lie between doubles. With "%.6f" tiny values print as 0.000000 or -0.000000, which
        // tests the sign of zero. The longest text, a sign, about 40 digits, the point and six
        // decimals, fits the 64 bytes.
        for (const char *format : {"%.17g", "%.6f", "%.3e", "%.15g", "%g"}) {
            std::snprintf(buffer, sizeof buffer, format, v);
            texts.emplace_back(buffer);
        }
    }
    for (const QByteArray &text : texts) {
        const double want = expected(text);
        const double got = DXFTranslator::toReal(text);
        ASSERT_TRUE(sameBits(want, got)) << text.constData() << ": " << got << " instead of " << want;
    }

    for (const char *code : {"10", " 10", "010", "+10", "-1", "999999", "1000000", "2147483648", "1 0", "1a",
                             "", "  ", "0"}) {
        SCOPED_TRACE(code);
        bool ok = false;
        // Base 10 is given explicitly, so "010" is ten and not an octal number. "2147483648" is
        // one more than an int holds and must be refused.
        const int want = QByteArrayView(code).trimmed().toInt(&ok, 10);
        // A complete value line always follows, so a refused pair can only be due to the code.
        const QByteArray data = QByteArray(code) + "\nvalue\n";
        DXFTranslator t;
        t.beginReading(data.constData(), data.size());
        // Starts with a number that none of the codes has, so an untouched variable can't pass for
        // a result.
        int got = -12345;
        QByteArray value;
        const bool read = t.readPair(got, value);
        EXPECT_EQ(read, ok);
        if (ok) {
            EXPECT_EQ(got, want);
        }
    }
}

TEST(DxfImport, SectionsAnywhereExtentsAndUnits)
{
    DxfPrefs prefs;
    // The lower corner is (10, 20), exactly where the line of the first cases starts, so the shift
    // takes that start to (0, 0).
    const std::string extents = "9\n$EXTMIN\n10\n10\n20\n20\n9\n$EXTMAX\n10\n110\n20\n220\n";
    const std::string inches = "9\n$INSUNITS\n70\n1\n";
    struct Case
    {
        const char *name;
        std::string text;
        bool autoDetect;
        int prefUnits;
        Point2 start;
    };
    // The expected starts show the factors: inches turn (1, 2) into (25.4, 50.8), preference 1
    // multiplies by 10 and preference 2 by 1000. The entities-first case shows that the extents
    // count even when the header comes after the shapes. Where extents are ignored, the start
    // stays at (10, 20).
    const Case cases[] = {
        {"extents shift the origin", drawing(line(10, 20, 11, 20), "", extents), true, 0, {0, 0}},
        {"entities before the header", section("ENTITIES", line(10, 20, 11, 20)) + section("HEADER", extents), true, 0,
         {0, 0}},
        {"reversed extents are ignored",
         drawing(line(10, 20, 11, 20), "", "9\n$EXTMIN\n10\n1e20\n20\n1e20\n9\n$EXTMAX\n10\n-1e20\n20\n-1e20\n"), true,
         0, {10, 20}},
        {"extents too wide are ignored",
         drawing(line(10, 20, 11, 20), "", "9\n$EXTMIN\n10\n0\n20\n0\n9\n$EXTMAX\n10\n2e8\n20\n1\n"), true, 0, {10, 20}},
        {"$INSUNITS inches", drawing(line(1, 2, 3, 2), "", inches), true, 0, {25.4f, 50.8f}},
        {"$INSUNITS ignored when not detecting", drawing(line(1, 2, 3, 2), "", inches), false, 1, {10, 20}},
        {"$INSUNITS miles keeps the preference", drawing(line(1, 2, 3, 2), "", "9\n$INSUNITS\n70\n3\n"), true, 2,
         {1000, 2000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Overrides what DxfPrefs has set, and must come before the import, which happens in the
        // Imported constructor.
        DocumentPrefs::setDxfAutoDetectUnits(c.autoDetect);
        DocumentPrefs::setDxfUnits(c.prefUnits);
        Imported im(c.text);
        ASSERT_EQ(im.shapes.size(), 1u);
        ASSERT_NE(im.path(0), nullptr);
        EXPECT_TRUE(near(im.path(0)->vertexPos(0), c.start, 1e-2f));
    }
}

TEST(DxfImport, NothingToImportGivesNull)
{
    DxfPrefs prefs;
    // The binary case passes its length of 25 because the text contains zero bytes; without it the
    // string would end at the first of them.
    const std::string cases[] = {
        section("HEADER", "9\n$EXTMIN\n10\n0\n20\n0\n"),          // no ENTITIES
        drawing("0\nSPLINE\n8\n0\n0\nMTEXT\n1\nx\n"),               // only skipped entities
        drawing(line(0, 0, 0.00005, 0)),                            // too short
        std::string("AutoCAD Binary DXF\r\n\x1a\0\0\x02\0", 25),   // binary
        std::string(),
    };
    for (const std::string &text : cases) {
        Imported im(text);
        EXPECT_EQ(im.root, nullptr);
    }
    // The counterpart of the line that is too short: 0.00005 is dropped and 0.0002 kept, so the
    // limit lies between them.
    Imported kept(drawing(line(0, 0, 0.0002, 0)));
    EXPECT_EQ(kept.shapes.size(), 1u);
}

TEST(DxfImport, LayerAndEntityColours)
{
    DxfPrefs prefs;
    testsupport::LogCapture log;
    // Green carries both an index, 5, and a true colour, 65280 = 255 * 256, which is pure green. A
    // negative number marks a layer as off. Huge and VeryOff go beyond the 255 entries of the
    // colour table in both directions.
    const std::string tables = "0\nTABLE\n2\nLAYER\n"
                               "0\nLAYER\n2\nRed\n62\n1\n"
                               "0\nLAYER\n2\nGreen\n62\n5\n420\n65280\n"
                               "0\nLAYER\n2\nOff\n62\n-3\n"
                               "0\nLAYER\n2\nHuge\n62\n300\n"
                               "0\nLAYER\n2\nVeryOff\n62\n-300\n"
                               "0\nENDTAB\n";
    struct Case
    {
        const char *name;
        std::string entityCodes;
        bool imported;
        QColor colour;
    };
    // The codes are read in file order, yet "layer after colour wins" expects the layer's green
    // over the earlier entity colour 1.
    const Case cases[] = {
        {"by layer", "8\nRed\n62\n256\n", true, QColor(255, 0, 0)},
        {"true colour wins", "8\nGreen\n", true, QColor(0, 255, 0)},
        {"entity 0 is black", "8\nRed\n62\n0\n", true, QColor(0, 0, 0)},
        {"entity 7 is black", "8\nRed\n62\n7\n", true, QColor(0, 0, 0)},
        {"entity beyond the table is black", "8\nRed\n62\n1000\n", true, QColor(0, 0, 0)},
        {"entity 300 is black", "8\nRed\n62\n300\n", true, QColor(0, 0, 0)},
        {"negative entity number is black", "8\nRed\n62\n-300\n", true, QColor(0, 0, 0)},
        {"layer after colour wins", "62\n1\n8\nGreen\n", true, QColor(0, 255, 0)},
        {"layer beyond the table counts as black", "8\nHuge\n", true, QColor(0, 0, 0)},
        {"off layer", "8\nOff\n", false, QColor()},
        {"far negative layer is off", "8\nVeryOff\n", false, QColor()},
        {"invisible flag", "8\nRed\n60\n1\n", false, QColor()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One capture serves all cases, so it is emptied first; otherwise the warning of an
        // earlier case would satisfy the check.
        log.clear();
        Imported im(drawing(line(0, 0, 1, 0, c.entityCodes), tables));
        ASSERT_EQ(im.shapes.size(), c.imported ? 1u : 0u);
        // Expected for each case, even for a line on another layer: the table with the layer Huge
        // is read in every import.
        EXPECT_TRUE(log.contains("layer color > 255"));
        if (!c.imported)
            continue;
        // The line lands in a single group, whose colour is the one the importer settled on. The
        // map belongs to the translator, which is why Imported keeps it.
        const auto &groups = im.translator->colorMap().groups();
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(QColor(groups[0].red, groups[0].green, groups[0].blue), c.colour);
    }
    // Spot checks in different parts of the table: a basic colour, a light tint and a grey.
    EXPECT_EQ(DXFTranslator::aciColour(3), QColor(0, 255, 0));
    EXPECT_EQ(DXFTranslator::aciColour(21), QColor(255, 159, 127));
    EXPECT_EQ(DXFTranslator::aciColour(253), QColor(173, 173, 173));
}

TEST(DxfImport, ColourCarriesOverAndLayerNamesAreExact)
{
    DxfPrefs prefs;
    const std::string tables = "0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nRed\n62\n1\n0\nLAYER\n2\nBlue\n62\n5\n0\nENDTAB\n";
    // The second line names "blue", which doesn't match the layer Blue, and the third names no
    // layer. Both take the red of the line before them.
    Imported im(drawing(line(0, 0, 1, 0, "8\nRed\n") + line(0, 1, 1, 1, "8\nblue\n") + line(0, 2, 1, 2), tables));
    ASSERT_EQ(im.shapes.size(), 3u);
    const auto &groups = im.translator->colorMap().groups();
    // One group with all three shapes: if names were matched without regard to case, the second
    // line would open a blue group.
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].shapes.size(), 3);
    EXPECT_EQ(groups[0].red, 255);
}

namespace {

// Positive lengths are drawn and negative ones are gaps. DASHED draws 0.5 of each 1, QUAD has two
// dashes and two gaps over a length of 4, DOTS has a dash of just 0.01, and SINGLE has one element
// and no gap.
const std::string kDashTables = "0\nTABLE\n2\nLTYPE\n"
                                "0\nLTYPE\n2\nDASHED\n73\n2\n40\n1\n49\n0.5\n49\n-0.5\n"
                                "0\nLTYPE\n2\nQUAD\n73\n4\n40\n4\n49\n1\n49\n-1\n49\n1\n49\n-1\n"
                                "0\nLTYPE\n2\nDOTS\n73\n2\n40\n1\n49\n0.01\n49\n-0.99\n"
                                "0\nLTYPE\n2\nSINGLE\n73\n1\n40\n1\n49\n0.5\n"
                                "0\nENDTAB\n";

} // namespace

TEST(DxfImport, DashedLines)
{
    DxfPrefs prefs;
    testsupport::LogCapture log;
    struct Case
    {
        const char *name;
        double length;
        std::string codes;
        std::vector<std::pair<float, float>> dashes; // x ranges
        bool warned;
    };
    // QUAD on a length of 10 fits twice, up to 8. The partial third pass draws 8 to 9 and ends
    // inside the gap; on 8.5 its dash is cut at the end point. Scale 2 doubles dash and gap,
    // giving 0 to 1 and 2 to 3. Scale 0.0001 over 1000 would need ten million repeats and falls
    // back to a solid line.
    const Case cases[] = {
        {"ten dashes", 10, "6\nDASHED\n",
         {{0, .5f}, {1, 1.5f}, {2, 2.5f}, {3, 3.5f}, {4, 4.5f}, {5, 5.5f}, {6, 6.5f}, {7, 7.5f}, {8, 8.5f}, {9, 9.5f}},
         false},
        {"lower-case name", 2, "6\ndashed\n", {{0, .5f}, {1, 1.5f}}, false},
        {"partial pass stops at a gap", 10, "6\nQUAD\n", {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}}, false},
        {"partial pass ends at the end point", 8.5, "6\nQUAD\n", {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 8.5f}}, false},
        {"scale 2", 4, "6\nDASHED\n48\n2\n", {{0, 1}, {2, 3}}, false},
        {"dots only draw solid", 3, "6\nDOTS\n", {{0, 3}}, false},
        {"one element draws solid", 3, "6\nSINGLE\n", {{0, 3}}, false},
        {"unknown type draws solid", 3, "6\nNONE\n", {{0, 3}}, false},
        {"scale 0 draws solid", 3, "6\nDASHED\n48\n0\n", {{0, 3}}, true},
        {"negative scale draws solid", 3, "6\nDASHED\n48\n-1\n", {{0, 3}}, true},
        {"nan scale reads as 0", 3, "6\nDASHED\n48\nnan\n", {{0, 3}}, true},
        {"ten million dashes draw solid", 1000, "6\nDASHED\n48\n0.0001\n", {{0, 1000}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Imported im(drawing(line(0, 0, c.length, 0, c.codes), kDashTables));
        ASSERT_EQ(im.shapes.size(), 1u);
        PathShape *p = im.path(0);
        ASSERT_NE(p, nullptr);
        // The counts must agree before the loop uses the dash index on the primitives.
        ASSERT_EQ(size_t(p->primCount()), c.dashes.size());
        for (size_t i = 0; i < c.dashes.size(); ++i) {
            const PathPrimitive &prim = p->prims.at(int(i));
            EXPECT_NEAR(p->vertexPos(prim.p0).x, c.dashes[i].first, 1e-3) << i;
            EXPECT_NEAR(p->vertexPos(prim.p1).x, c.dashes[i].second, 1e-3) << i;
        }
        // Unusable scales and far too many dashes are reported, while dots, a single element and
        // an unknown name become solid silently.
        EXPECT_EQ(log.contains("drawn solid"), c.warned);
    }
}

namespace {

// Each vertex is {x, y, bulge}. The bulge is written after its own point and left out when 0, as
// it belongs to the segment that starts there. Mirrored writes the extrusion (0, 0, -1).
std::string lwpolyline(const std::vector<std::array<double, 3>> &v, int flags, bool mirrored = false)
{
    std::string s = "0\nLWPOLYLINE\n90\n" + std::to_string(v.size()) + "\n70\n" + std::to_string(flags) + "\n";
    if (mirrored)
        s += "210\n0\n220\n0\n230\n-1\n";
    for (const auto &p : v) {
        s += "10\n" + std::to_string(p[0]) + "\n20\n" + std::to_string(p[1]) + "\n";
        if (p[2] != 0)
            s += "42\n" + std::to_string(p[2]) + "\n";
    }
    return s;
}

// The same drawing in the older form, with each vertex an entity of its own and SEQEND at the end.
// Mirrored writes just the z part of the extrusion, so x and y must default to 0.
std::string polyline(const std::vector<std::array<double, 3>> &v, int flags, bool mirrored = false)
{
    std::string s = "0\nPOLYLINE\n66\n1\n70\n" + std::to_string(flags) + "\n";
    if (mirrored)
        s += "230\n-1\n";
    for (const auto &p : v) {
        s += "0\nVERTEX\n10\n" + std::to_string(p[0]) + "\n20\n" + std::to_string(p[1]) + "\n";
        if (p[2] != 0)
            s += "42\n" + std::to_string(p[2]) + "\n";
    }
    return s + "0\nSEQEND\n";
}

} // namespace

TEST(DxfImport, BulgeArcsTurnTheRightWayInBothPolylines)
{
    DxfPrefs prefs;
    struct Case
    {
        const char *name;
        double bulge;
        bool mirrored;
        Point2 end;
        Point2 apex;
    };
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle: here of
    // radius 1 around (1, 0). Positive runs counter-clockwise, and going from (0, 0) to (2, 0)
    // that way passes below, through (1, -1). The mirrored extrusion negates x, which moves end
    // and apex to (-2, 0) and (-1, -1).
    const Case cases[] = {
        {"positive bulge", 1, false, {2, 0}, {1, -1}},
        {"negative bulge", -1, false, {2, 0}, {1, 1}},
        {"mirrored", 1, true, {-2, 0}, {-1, -1}},
    };
    for (bool lw : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << (lw ? "LWPOLYLINE " : "POLYLINE ") << c.name);
            const std::vector<std::array<double, 3>> v = {{0, 0, c.bulge}, {2, 0, 0}};
            Imported im(drawing(lw ? lwpolyline(v, 0, c.mirrored) : polyline(v, 0, c.mirrored)));
            ASSERT_EQ(im.shapes.size(), 1u);
            PathShape *p = im.path(0);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(near(p->vertexPos(0), {0, 0}));
            EXPECT_TRUE(near(p->vertexPos(p->vertCount() - 1), c.end));
            // Both ends lie on y = 0, so the vertex farthest from that line is the apex, and its
            // sign tells which way the arc turned.
            EXPECT_TRUE(near(farthestFromChord(*p, Matrix2x3(), 0), c.apex, 1e-2f));
            for (int i = 0; i < p->primCount(); ++i)
                EXPECT_TRUE(p->prims.at(i).isCubic());
        }
    }
}

TEST(DxfImport, PolylinesCloseByFlagOrByRepeatingTheirStart)
{
    DxfPrefs prefs;
    struct Case
    {
        const char *name;
        std::vector<std::array<double, 3>> v;
        int flags;
        int verts;
        int prims;
    };
    // A last point that repeats the first is folded into vertex 0: four points give three vertices
    // and three segments, with or without the flag. The two coincident points with a bulge between
    // them stay separate vertices and must not yield NaN from a chord of length 0.
    const Case cases[] = {
        {"open", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0, 3, 2},
        {"closed by flag", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1, 3, 3},
        {"closed by flag, last repeats first", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, 1, 3, 3},
        {"open, last repeats first", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, 0, 3, 3},
        {"bulge between coincident points", {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}}, 0, 4, 3},
    };
    for (bool lw : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << (lw ? "LWPOLYLINE " : "POLYLINE ") << c.name);
            Imported im(drawing(lw ? lwpolyline(c.v, c.flags) : polyline(c.v, c.flags)));
            ASSERT_EQ(im.shapes.size(), 1u);
            PathShape *p = im.path(0);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->vertCount(), c.verts);
            EXPECT_EQ(p->primCount(), c.prims);
            EXPECT_TRUE(allFinite(im));
            // A closed path has as many segments as vertices and its last one ends on vertex 0; an
            // open path has one segment fewer.
            EXPECT_EQ(p->prims.at(p->primCount() - 1).p1 == 0, c.prims == c.verts);
        }
    }
}

TEST(DxfImport, PolyfaceEdgesSkipInvisibleAndBrokenIndices)
{
    DxfPrefs prefs;
    auto mesh = [](const std::string &face) {
        // Three vertices give positions and the fourth is the face, which refers to them by
        // numbers starting at 1. A negative number hides the edge that starts at that vertex.
        return "0\nPOLYLINE\n66\n1\n70\n64\n"
               "0\nVERTEX\n70\n192\n10\n0\n20\n0\n"
               "0\nVERTEX\n70\n192\n10\n1\n20\n0\n"
               "0\nVERTEX\n70\n192\n10\n1\n20\n1\n"
               "0\nVERTEX\n70\n128\n10\n0\n20\n0\n" + face + "0\nSEQEND\n";
    };
    struct Case
    {
        const char *name;
        std::string face;
        int prims;
    };
    // A triangle has the edges 1-2, 2-3 and 3-1. With 99 in second place both edges that touch it
    // are dropped and 3-1 remains; with 0 in first place only 2-3 does.
    const Case cases[] = {
        {"invisible third edge", "71\n1\n72\n2\n73\n-3\n", 2},
        {"triangle", "71\n1\n72\n2\n73\n3\n", 3},
        {"index 99", "71\n1\n72\n99\n73\n3\n", 1},
        {"index 0", "71\n0\n72\n2\n73\n3\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The line after the mesh shows that reading goes on properly behind SEQEND.
        Imported im(drawing(mesh(c.face) + line(5, 5, 6, 5)));
        ASSERT_EQ(im.shapes.size(), 2u);
        PathShape *p = im.path(0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->primCount(), c.prims);
        EXPECT_TRUE(allFinite(im));
    }
}

TEST(DxfImport, PolylineWithoutSeqendSwallowsWhatFollows)
{
    DxfPrefs prefs;
    const std::string text = drawing("0\nPOLYLINE\n70\n0\n0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n1\n20\n0\n"
                                     + line(5, 5, 6, 5));
    Imported im(text);
    // One shape, not two: the LINE has been taken into the polyline and doesn't come in by itself.
    ASSERT_EQ(im.shapes.size(), 1u);
    // The LINE's start became a third vertex; its end codes mean nothing to a vertex.
    ASSERT_EQ(im.path(0)->vertCount(), 3);
    EXPECT_TRUE(near(im.path(0)->vertexPos(2), {5, 5}));
}

TEST(DxfImport, ArcsCirclesAndEllipses)
{
    DxfPrefs prefs;
    {
        Imported im(drawing("0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n350\n51\n10\n"));
        ASSERT_EQ(im.shapes.size(), 1u);
        PathShape *p = im.path(0);
        ASSERT_NE(p, nullptr);
        // From 350 to 10 degrees the arc crosses 0 and sweeps 20 degrees, not 340. It starts at
        // about (9.85, -1.74) and ends at (9.85, 1.74), short enough for one cubic.
        const float a = 10 * 3.14159265f / 180;
        EXPECT_TRUE(near(p->vertexPos(0), {10 * std::cos(a), -10 * std::sin(a)}));
        EXPECT_TRUE(near(p->vertexPos(p->vertCount() - 1), {10 * std::cos(a), 10 * std::sin(a)}));
        EXPECT_EQ(p->primCount(), 1);
    }
    {
        Imported im(drawing("0\nARC\n10\n0\n20\n0\n40\n10\n50\n30\n51\n30\n" + line(0, 0, 1, 0)));
        ASSERT_EQ(im.shapes.size(), 1u) << "an arc of no sweep creates nothing";
    }
    {
        // The first circle is mirrored, so its centre moves from x = 5 to -5, and it's the
        // transform that holds the centre. The second has a radius of a millionth and gives no
        // shape.
        Imported im(drawing("0\nCIRCLE\n10\n5\n20\n1\n40\n2\n230\n-1\n0\nCIRCLE\n10\n5\n20\n1\n40\n0.000001\n"));
        ASSERT_EQ(im.shapes.size(), 1u);
        ASSERT_EQ(im.shapes[0]->kind(), ShapeKind::Ellipse);
        auto *e = static_cast<EllipseShape *>(im.shapes[0]);
        EXPECT_FLOAT_EQ(e->halfWidth, 2);
        EXPECT_TRUE(near({e->transform.dx, e->transform.dy}, {-5, 1}));
    }
    {
        // The long axis (4, 0) and the ratio 0.5 give half sizes of 4 and 2. The end parameter is
        // 2π rounded to nine decimals and must still count as a full turn, or the result would be
        // a path.
        const std::string full = "0\nELLIPSE\n10\n1\n20\n2\n11\n4\n21\n0\n40\n0.5\n41\n0\n42\n6.283185307\n";
        const std::string half = "0\nELLIPSE\n10\n1\n20\n2\n11\n4\n21\n0\n40\n0.5\n41\n0\n42\n3.141592654\n";
        Imported im(drawing(full + half));
        ASSERT_EQ(im.shapes.size(), 2u);
        ASSERT_EQ(im.shapes[0]->kind(), ShapeKind::Ellipse);
        auto *e = static_cast<EllipseShape *>(im.shapes[0]);
        EXPECT_FLOAT_EQ(e->halfWidth, 4);
        EXPECT_FLOAT_EQ(e->halfHeight, 2);
        PathShape *p = im.path(1);
        ASSERT_NE(p, nullptr);
        const Matrix2x3 &m = p->transform;
        // The half runs from (1 + 4, 2) over the top at (1, 2 + 2) to (1 - 4, 2). The path's own
        // transform places it, so the points are mapped before they are compared.
        EXPECT_TRUE(near(m.map(p->vertexPos(0)), {5, 2}));
        EXPECT_TRUE(near(m.map(p->vertexPos(p->vertCount() - 1)), {-3, 2}));
        EXPECT_TRUE(near(farthestFromChord(*p, m, 2), {1, 4}, 1e-2f));
    }
}

TEST(DxfImport, BrokenNumbersKeepTheirNeighbours)
{
    DxfPrefs prefs;
    // Each case starts with a good line, then one entity with an unusable number. The last has a
    // bulge beyond float range and another between two coincident points.
    const std::string cases[] = {
        line(0, 0, 1, 0, "") + "0\nLINE\n10\nnan\n20\n0\n11\n5\n21\n0\n",
        line(0, 0, 1, 0, "") + "0\nLINE\n10\ninf\n20\n0\n11\n5\n21\n0\n",
        line(0, 0, 1, 0, "") + "0\nLINE\n10\n1e39\n20\n0\n11\n5\n21\n0\n",
        line(0, 0, 1, 0, "") + "0\nCIRCLE\n10\n1e39\n20\nnan\n40\n1e39\n",
        line(0, 0, 1, 0, "") + "0\nARC\n10\n0\n20\n0\n40\ninf\n50\n0\n51\n90\n",
        line(0, 0, 1, 0, "") + "0\nELLIPSE\n10\n0\n20\n0\n11\nnan\n21\n0\n40\n1\n41\n0\n42\n1\n",
        line(0, 0, 1, 0, "") + lwpolyline({{0, 0, 1e39}, {1, 0, 0}, {1, 0, 5}, {2, 2, 0}}, 1),
    };
    for (const std::string &entities : cases) {
        SCOPED_TRACE(entities);
        Imported im(drawing(entities + line(0, 3, 1, 3)));
        // At least the two good lines must be there; whether the broken entity adds a shape is
        // left open.
        ASSERT_GE(im.shapes.size(), 2u);
        EXPECT_TRUE(allFinite(im));
        // The line appended last must still be the last shape, at its own place.
        EXPECT_TRUE(near(im.path(im.shapes.size() - 1)->vertexPos(0), {0, 3}));
    }
}

TEST(DxfImport, TruncatedFilesNeverBreak)
{
    DxfPrefs prefs;
    const std::string full = drawing(line(0, 0, 1, 0, "6\nDASHED\n") + lwpolyline({{0, 0, 0.5}, {4, 0, 0}, {4, 4, 0}}, 1)
                                         + polyline({{0, 0, -0.3}, {3, 1, 0}}, 1)
                                         + "0\nARC\n10\n0\n20\n0\n40\n10\n50\n0\n51\n90\n"
                                         + "0\nELLIPSE\n10\n1\n20\n2\n11\n4\n21\n1\n40\n0.5\n41\n1\n42\n2\n",
                                     kDashTables, "9\n$EXTMIN\n10\n-1\n20\n-1\n9\n$EXTMAX\n10\n9\n20\n9\n");
    // Cuts the text every 16 bytes, starting with the empty one, so the end falls within codes,
    // values and names alike. Whatever comes in, or nothing at all, must have finite numbers and
    // valid indices.
    for (size_t cut = 0; cut <= full.size(); cut += 16) {
        SCOPED_TRACE(cut);
        Imported im(full.substr(0, cut));
        EXPECT_TRUE(allFinite(im));
    }
    Imported whole(full);
    // One shape for each entity: the dashed line, the two polylines, the arc and the part of an
    // ellipse. It shows that the uncut text is good input.
    EXPECT_EQ(whole.shapes.size(), 5u);
}

TEST(DxfImport, AutoCloseJoinsTouchingLinesBatchByBatch)
{
    DxfPrefs prefs;
    std::string entities;
    constexpr int kOutlines = 200;
    for (int i = 0; i < kOutlines; ++i) {
        // Squares of side 5 stand on a grid of 10 with 20 in a row, so neighbours are 5 apart, far
        // more than the joining distance of 0.01. Outline 21, for example, starts at (10, 10).
        const double x = (i % 20) * 10.0, y = (i / 20) * 10.0;
        entities += line(x, y, x + 5, y) + line(x + 5, y, x + 5, y + 5) + line(x + 5, y + 5, x, y + 5)
                  + line(x, y + 5, x, y);
    }
    {
        // The control run: without joining, all 800 lines remain separate.
        DocumentPrefs::setDxfAutoClose(0.0f);
        Imported im(drawing(entities));
        EXPECT_EQ(im.shapes.size(), size_t(kOutlines * 4));
    }
    DocumentPrefs::setDxfAutoClose(0.01f);
    Imported im(drawing(entities));
    // Four lines become one shape per square, and the next loop checks that the last corner has
    // been joined too.
    ASSERT_EQ(im.shapes.size(), size_t(kOutlines));
    for (size_t i = 0; i < im.shapes.size(); ++i) {
        ASSERT_NE(im.path(i), nullptr);
        EXPECT_TRUE(im.path(i)->isClosed()) << i;
    }
}
