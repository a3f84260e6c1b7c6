// Block definitions and inserts: copies placed by scale, rotation and base point, nested ones
// expanded inside out whatever the order of the definitions, and the broken and hostile
// block structures a file can hold.
#include "core/geometry/Matrix2x3.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/translators/ImportColorMap.h"
#include "fileio/DXFTranslator.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QElapsedTimer>

#include <cmath>
#include <memory>
#include <string>

namespace {

struct DxfPrefs
{
    DxfPrefs()
    {
        DocumentPrefs::setDxfUnits(0);
        DocumentPrefs::setDxfAutoDetectUnits(true);
        DocumentPrefs::setDxfAutoClose(0.0f);
        DocumentPrefs::setMirror(false, false);
    }
    ~DxfPrefs() { DocumentPrefs::setDxfAutoClose(DocumentPrefs::kDefaultDxfAutoClose); }
};

std::string n(double v)
{
    return std::to_string(v);
}

std::string section(const std::string &name, const std::string &body)
{
    return "0\nSECTION\n2\n" + name + "\n" + body + "0\nENDSEC\n";
}

std::string line(double x1, double y1, double x2, double y2, const std::string &extra = "")
{
    return "0\nLINE\n" + extra + "10\n" + n(x1) + "\n20\n" + n(y1) + "\n11\n" + n(x2) + "\n21\n" + n(y2) + "\n";
}

std::string block(const std::string &name, const std::string &body, double bx = 0, double by = 0)
{
    return "0\nBLOCK\n2\n" + name + "\n10\n" + n(bx) + "\n20\n" + n(by) + "\n" + body + "0\nENDBLK\n";
}

std::string insert(const std::string &name, double x = 0, double y = 0, double sx = 1, double sy = 1,
                   double angle = 0)
{
    return "0\nINSERT\n2\n" + name + "\n10\n" + n(x) + "\n20\n" + n(y) + "\n41\n" + n(sx) + "\n42\n" + n(sy)
         + "\n50\n" + n(angle) + "\n";
}

std::string drawing(const std::string &blocks, const std::string &entities)
{
    return section("BLOCKS", blocks) + section("ENTITIES", entities) + "0\nEOF\n";
}

struct Imported
{
    DXFTranslator translator;
    std::unique_ptr<GroupShape> root;

    explicit Imported(const std::string &text) { root.reset(translator.importData(text.data(), qint64(text.size()))); }
    QList<Shape *> leaves() const { return root ? root->leafShapes() : QList<Shape *>(); }
    // Where the first vertex of every leaf path lands, in leaf order.
    QList<Point2> starts() const
    {
        QList<Point2> out;
        for (Shape *s : leaves())
            if (s->kind() == ShapeKind::Path && static_cast<PathShape *>(s)->vertCount() > 0)
                out.append(s->worldTransform().map(static_cast<PathShape *>(s)->vertexPos(0)));
        return out;
    }
};

bool near(Point2 a, Point2 b, float tol = 1e-4f)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

int depthOf(const Shape *s, const GroupShape *root)
{
    int d = 0;
    for (const Shape *p = s; p && p != root; p = static_cast<const Shape *>(p->parent))
        ++d;
    return d;
}

} // namespace

TEST(DxfBlocks, PlacesCopiesByScaleRotationAndBasePoint)
{
    DxfPrefs prefs;
    struct Case
    {
        const char *name;
        double sx, sy, angle, bx, by;
        Point2 blockPoint; // file coordinates inside the block
        Point2 expected;   // relative to the insertion point (10, 20)
    };
    const Case cases[] = {
        // the block point (6, 5) lies (1, 0) from the base point (5, 5): scaled to (2, 0), turned
        // a quarter counter-clockwise to (0, 2)
        {"scale (2, 1), 90 degrees, base (5, 5)", 2, 1, 90, 5, 5, {6, 5}, {0, 2}},
        {"plain copy", 1, 1, 0, 0, 0, {3, 4}, {3, 4}},
        {"mirrored in x", -1, 1, 0, 0, 0, {3, 4}, {-3, 4}},
        {"uneven scale then 30 degrees", 2, 3, 30, 1, 1, {2, 2},
         {float(2 * std::cos(M_PI / 6) - 3 * std::sin(M_PI / 6)), float(2 * std::sin(M_PI / 6) + 3 * std::cos(M_PI / 6))}},
        {"a full turn and more", 1, 1, 450, 0, 0, {1, 0}, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Point2 p = c.blockPoint;
        Imported im(drawing(block("B", line(p.x, p.y, p.x + 100, p.y), c.bx, c.by),
                            insert("B", 10, 20, c.sx, c.sy, c.angle)));
        ASSERT_EQ(im.starts().size(), 1);
        EXPECT_TRUE(near(im.starts()[0], {10 + c.expected.x, 20 + c.expected.y}))
            << im.starts()[0].x << ", " << im.starts()[0].y;
    }
}

// MINSERT's rows and columns place one copy per cell along the insert's own turned axes; an
// extrusion of (0, 0, -1) mirrors the insert in x as CAD draws it, also for a nested insert.
TEST(DxfBlocks, GridsAndDownwardExtrusionsPlaceTheCopiesAsCadDoes)
{
    DxfPrefs prefs;
    const std::string grid = "70\n3\n71\n2\n44\n30\n45\n40\n";
    const std::string down = "210\n0\n220\n0\n230\n-1\n";
    const auto minsert = [](const std::string &extra, double angle = 0) {
        return "0\nMINSERT\n2\nB\n10\n10\n20\n20\n50\n" + n(angle) + "\n" + extra;
    };
    struct Case
    {
        const char *name;
        std::string entities;
        std::string blocks;
        QList<Point2> starts; // each copy's first point, in leaf order
    };
    const Case cases[] = {
        {"a 3 x 2 grid", minsert(grid), "", {{11, 20}, {41, 20}, {71, 20}, {11, 60}, {41, 60}, {71, 60}}},
        {"a grid turned a quarter", minsert(grid, 90), "", {{10, 21}, {10, 51}, {10, 81}, {-30, 21}, {-30, 51}, {-30, 81}}},
        {"MINSERT without a grid is one copy", minsert(""), "", {{11, 20}}},
        {"INSERT with a downward extrusion", insert("B", 10, 20) + down, "", {{-11, 20}}},
        {"a mirrored insert turned a quarter", insert("B", 10, 20, 1, 1, 90) + down, "", {{-10, 21}}},
        {"a mirrored grid", minsert(grid + down), "", {{-11, 20}, {-41, 20}, {-71, 20}, {-11, 60}, {-41, 60}, {-71, 60}}},
        {"a mirrored insert inside a block", insert("C", 0, 0), block("C", insert("B", 10, 20) + down), {{-11, 20}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The block's line starts 1 to the right of its base point.
        Imported im(drawing(block("B", line(1, 0, 2, 0)) + c.blocks, c.entities));
        const QList<Point2> got = im.starts();
        ASSERT_EQ(got.size(), c.starts.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_TRUE(near(got[i], c.starts[i])) << i << ": " << got[i].x << ", " << got[i].y;
    }
}

TEST(DxfBlocks, NestedInsertsExpandInsideOutInEitherDefinitionOrder)
{
    DxfPrefs prefs;
    const std::string a = block("A", insert("B", 100, 0) + line(0, 0, 1, 0, "62\n3\n"));
    const std::string b = block("B", line(0, 0, 0, 1, "62\n1\n"));
    for (const std::string &blocks : {a + b, b + a}) {
        Imported im(drawing(blocks, insert("A", 0, 50) + insert("A", 0, 80, 1, 1, 90)));
        ASSERT_TRUE(im.root);
        // two copies of A, each holding a copy of B with the line, and A's own line
        const QList<Shape *> leaves = im.leaves();
        ASSERT_EQ(leaves.size(), 4);
        EXPECT_EQ(depthOf(leaves[0], im.root.get()), 3); // A copy > B copy > line
        EXPECT_EQ(depthOf(leaves[1], im.root.get()), 2);
        const QList<Point2> starts = im.starts();
        EXPECT_TRUE(near(starts[0], {100, 50}));
        EXPECT_TRUE(near(starts[1], {0, 50}));
        EXPECT_TRUE(near(starts[2], {0, 180})); // (100, 0) turned a quarter about (0, 80)
        // The red line is red in both copies; no placeholder stayed behind.
        int red = 0;
        for (const ImportColorGroup &g : im.translator.colorMap().groups())
            if (QColor(g.red, g.green, g.blue) == QColor(Qt::red))
                for (Shape *s : g.shapes)
                    red += im.root->isDescendant(s) ? 1 : 0;
        EXPECT_EQ(red, 2);
        for (Shape *s : leaves)
            EXPECT_GT(static_cast<PathShape *>(s)->vertCount(), 0);
    }
}

TEST(DxfBlocks, CircularInsertsAreDroppedWithTheirNames)
{
    DxfPrefs prefs;
    struct Case
    {
        const char *name;
        std::string blocks;
        std::string entities;
        QStringList dropped; // the "=> " lines
        int leaves;
    };
    const Case cases[] = {
        {"self insert", block("A", insert("A") + line(0, 0, 1, 0)), insert("A"), {"=> A"}, 1},
        {"A and B insert each other", block("A", insert("B") + line(0, 0, 1, 0)) + block("B", insert("A") + line(0, 0, 0, 1)),
         insert("A") + insert("B"), {"=> A", "=> B"}, 2},
        {"a block that is never defined", block("A", insert("GHOST") + line(0, 0, 1, 0)), insert("A"), {"=> GHOST"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        Imported im(drawing(c.blocks, c.entities));
        EXPECT_TRUE(log.contains("Not all block insert references could be fixed - possible circular?"));
        QStringList arrows;
        for (const QString &m : log.messages())
            if (m.startsWith("=> "))
                arrows.append(m);
        arrows.sort();
        EXPECT_EQ(arrows, c.dropped);
        EXPECT_EQ(im.leaves().size(), c.leaves);
    }
}

TEST(DxfBlocks, EmptyAndBrokenBlockRecordsCreateNothingAndLoseNothingElse)
{
    DxfPrefs prefs;
    struct Case
    {
        const char *name;
        std::string blocks;
        std::string entities;
        int leaves;
    };
    const Case cases[] = {
        {"an empty block's inserts make nothing", block("E", ""), insert("E") + line(0, 0, 1, 0), 1},
        // Waiting for a block that was dropped as empty would keep the outer one from ever
        // being copied into another.
        {"a block inserting an empty one still nests",
         block("E", "") + block("A", insert("E") + line(0, 0, 1, 0)) + block("B", insert("A")), insert("B"), 1},
        {"entities before the first BLOCK", line(0, 0, 5, 5) + block("A", line(0, 0, 1, 0)), insert("A"), 1},
        {"a lone ENDBLK", "0\nENDBLK\n" + block("A", line(0, 0, 1, 0)), insert("A"), 1},
        {"two names in one BLOCK record",
         "0\nBLOCK\n2\nFIRST\n2\nSECOND\n" + line(0, 0, 1, 0) + "0\nENDBLK\n", insert("FIRST") + insert("SECOND"), 1},
        {"a block the section never ends", block("A", line(0, 0, 1, 0)) + "0\nBLOCK\n2\nOPEN\n" + line(0, 0, 2, 0),
         insert("A") + insert("OPEN"), 1},
        {"a later definition replaces an earlier one",
         block("A", line(0, 0, 1, 0) + insert("B")) + block("A", line(0, 0, 2, 0) + line(0, 0, 3, 0)) + block("B", line(0, 0, 4, 0)),
         insert("A"), 2},
        {"BLOCK and ENDBLK in ENTITIES are nothing", block("A", line(0, 0, 1, 0)),
         "0\nBLOCK\n2\nX\n" + line(0, 0, 1, 0) + "0\nENDBLK\n" + insert("A"), 2},
        {"an insert without a name", block("A", line(0, 0, 1, 0)), "0\nINSERT\n10\n0\n20\n0\n", 0},
        {"an insert of an unknown block", block("A", line(0, 0, 1, 0)), insert("Z") + line(0, 0, 1, 1), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Imported im(drawing(c.blocks, c.entities));
        EXPECT_EQ(im.leaves().size(), c.leaves);
        for (Shape *s : im.leaves())
            EXPECT_GT(static_cast<PathShape *>(s)->vertCount(), 0) << "a placeholder stayed";
    }
}

TEST(DxfBlocks, CopiesStopAtTheCapWithALineNamingTheBlock)
{
    DxfPrefs prefs;
    // Ten levels of ten inserts each would ask for 10^10 lines.
    std::string blocks = block("L0", line(0, 0, 1, 0));
    for (int level = 1; level < 10; ++level) {
        std::string body;
        for (int i = 0; i < 10; ++i)
            body += insert("L" + std::to_string(level - 1), i * 2, 0);
        blocks += block("L" + std::to_string(level), body);
    }
    struct Case
    {
        const char *name;
        std::string entities;
    };
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += insert("L4", 0, i);
    const Case cases[] = {{"one insert of the top block", insert("L9")}, {"many inserts of a large block", many}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        QElapsedTimer timer;
        timer.start();
        Imported im(drawing(blocks, c.entities));
        const qint64 elapsed = timer.elapsed();
        ASSERT_TRUE(im.root);
        RecordProperty(std::string(c.name) + " ms", std::to_string(elapsed));
        // Everything the copies made, in the result and in the definitions, stays below the
        // cap; only the ten lines of the file are not copies.
        qint64 units = 0;
        QList<Shape *> trees{im.root.get()};
        for (const auto &entry : im.translator.blocks)
            trees.append(entry.second->group.get());
        for (Shape *tree : trees)
            for (Shape *s : static_cast<GroupShape *>(tree)->leafShapes())
                units += 1 + static_cast<PathShape *>(s)->vertCount();
        EXPECT_LE(units, DXFTranslator::kMaxCopiedUnits + 30);
        bool named = false;
        for (const QString &m : log.messages())
            named = named || (m.contains("insert of block") && m.contains("skipped"));
        EXPECT_TRUE(named);
        // Many inserts fill the cap with whole copies before they stop.
        if (c.entities == many) {
            EXPECT_GT(units, DXFTranslator::kMaxCopiedUnits / 2);
        }
    }
}

TEST(DxfBlocks, ALongChainOfNestedBlocksResolvesInsideOut)
{
    DxfPrefs prefs;
    // B0000 inserts B0001, which inserts B0002 ...: the only block ready at each step is the
    // largest name still waiting.
    constexpr int kChain = 400;
    auto name = [](int i) {
        std::string s = std::to_string(i);
        return "B" + std::string(4 - s.size(), '0') + s;
    };
    std::string blocks;
    for (int i = 0; i < kChain; ++i)
        blocks += block(name(i), i + 1 < kChain ? insert(name(i + 1), 1, 0) : line(0, 0, 1, 0));
    QElapsedTimer timer;
    timer.start();
    Imported im(drawing(blocks, insert(name(0))));
    RecordProperty("ms", std::to_string(timer.elapsed()));
    ASSERT_TRUE(im.root);
    const QList<Shape *> leaves = im.leaves();
    ASSERT_EQ(leaves.size(), 1);
    EXPECT_EQ(depthOf(leaves[0], im.root.get()), kChain + 1);
    EXPECT_TRUE(near(im.starts()[0], {float(kChain - 1), 0}));
    EXPECT_LT(timer.elapsed(), 5000);
}

// Every shape carries the running number of the record it came from, so that a later step
// (the nesting hand-off) can match shapes to records: a copy takes its insert's number.
TEST(DxfBlocks, ShapesCarryTheRunningNumberOfTheirRecords)
{
    DxfPrefs prefs;
    // A: the insert of B (0), a line (1); B: a line (2). Entities: a line (3), an insert of
    // A (4), a circle without radius, which makes no shape and takes no number, a line (5).
    const std::string blocks = block("A", insert("B", 100, 0) + line(0, 0, 1, 0)) + block("B", line(0, 0, 0, 1));
    const std::string brokenCircle = "0\nCIRCLE\n10\n0\n20\n0\n40\n0\n";
    Imported im(drawing(blocks, line(5, 5, 6, 6) + insert("A", 0, 50) + brokenCircle + line(7, 7, 8, 8)));
    ASSERT_TRUE(im.root);
    QList<int> top;
    for (Shape *s = im.root->firstChild(); s; s = s->nextShape())
        top << s->shapeIndex;
    EXPECT_EQ(top, (QList<int>{3, 4, 5}));
    // Inside the copy of A: the copy of B under the insert's number, and A's own line.
    auto *copyOfA = static_cast<GroupShape *>(im.root->firstChild()->nextShape());
    ASSERT_EQ(copyOfA->kind(), ShapeKind::Group);
    QList<int> inner;
    for (Shape *s = copyOfA->firstChild(); s; s = s->nextShape())
        inner << s->shapeIndex;
    EXPECT_EQ(inner, (QList<int>{0, 1}));
}
