// The SignCut Pro import: hand-written drawings (no free program writes the format) whose
// paths must come back node for node, closed where they meet their start, and scaled by the
// file's factors as the view's mirror wants them.
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/translators/TranslatorLookup.h"
#include "fileio/SCProTranslator.h"
#include "fileio/TranslatorTable.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QElapsedTimer>

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Guard for tests that depend on the global mirror setting. The destructor resets both axes to
// false, not to what they were before, so it runs even when an ASSERT returns early and the next
// test starts unmirrored. Declare it before the import, which has to see both the mirror and the
// layers.
struct MirrorPrefs
{
    MirrorPrefs(bool x, bool y)
    {
        // The layers have to exist before an import, because EdgeCases compares the paths' cut
        // setting with the one cutSettingAt(0, false) looks up.
        buildDefaultCutLayers();
        DocumentPrefs::setMirror(x, y);
    }
    ~MirrorPrefs() { DocumentPrefs::setMirror(false, false); }
};

// Takes ownership of the group the importer returns, or holds null when it gives none. The
// translator is destroyed on return, so everything the tests read afterwards has to live in the
// group itself.
std::unique_ptr<GroupShape> import(const QByteArray &file)
{
    SCProTranslator t;
    return std::unique_ptr<GroupShape>(t.importData(file.constData(), file.size()));
}

// Wraps path elements in the smallest complete drawing. The scale element goes before Paths, as
// its sibling inside Image; the default leaves the element out altogether, which is how the case
// without any factors is written.
QByteArray drawing(const QByteArray &paths, const QByteArray &scale = QByteArray())
{
    return "<?xml version=\"1.0\"?>\n<SignCut Version=\"2\"><Image>" + scale + "<Paths>" + paths
         + "</Paths></Image></SignCut>\n";
}

// Writes one node. bez1 is the handle that leaves the previous point and bez2 the one that arrives
// at this point, so node(0, "10;0", "3;4", "8;5") describes the segment ending at (10, 0). A null
// handle omits its attribute instead of writing an empty one.
QByteArray node(int status, const char *point, const char *bez1 = nullptr, const char *bez2 = nullptr)
{
    QByteArray n = "<Node status=\"" + QByteArray::number(status) + "\" point=\"" + point + '"';
    if (bez1)
        n += QByteArray(" bez1=\"") + bez1 + '"';
    if (bez2)
        n += QByteArray(" bez2=\"") + bez2 + '"';
    return n + "/>";
}

QByteArray path(const QByteArray &nodes)
{
    return "<Path><Nodes>" + nodes + "</Nodes></Path>";
}

// One primitive as the test sees it: its kind and the vertex positions at its ends.
struct Prim
{
    bool cubic;
    Point2 from, to;
    // Compares coordinates exactly, without a tolerance. That works because the expected values
    // are small whole numbers, which a float holds without rounding.
    bool operator==(const Prim &) const = default;
};

// Lets a failed vector comparison print readable primitives such as "L 0,0 -> 10,0" instead of raw
// bytes. It has to stay in the namespace of Prim for the test library to find it.
std::ostream &operator<<(std::ostream &os, const Prim &p)
{
    return os << (p.cubic ? "C " : "L ") << p.from.x << ',' << p.from.y << " -> " << p.to.x << ',' << p.to.y;
}

// Resolves each primitive's two indices to positions, so the result does not show whether two ends
// share a vertex or merely coincide. Closing is therefore checked separately, through the vertex
// count or the indices.
std::vector<Prim> prims(const PathShape &p)
{
    std::vector<Prim> out;
    for (int i = 0; i < p.primCount(); ++i) {
        const PathPrimitive &q = p.prims.at(i);
        out.push_back({q.isCubic(), p.vertexPos(q.p0), p.vertexPos(q.p1)});
    }
    return out;
}

// Keeps one entry per leaf: a leaf of another kind becomes a null entry rather than vanishing, so
// the size still tells how many shapes came in. The pointers belong to the group and are valid
// only as long as it lives.
std::vector<PathShape *> paths(const GroupShape &g)
{
    std::vector<PathShape *> out;
    for (Shape *s : g.leafShapes())
        out.push_back(dynamic_cast<PathShape *>(s));
    return out;
}

// Two sides of a square, left open: (0, 0) to (10, 0) to (10, 10). Each bez1 lies on the previous
// point and each bez2 on its own point, which is what makes the segments lines instead of curves.
const QByteArray kSquareLines = path(node(16384, "0;0") + node(0, "10;0", "0;0", "10;0") + node(0, "10;10", "10;0", "10;10"));

} // namespace

TEST(SCProTranslator, EdgeCases)
{
    MirrorPrefs prefs(false, false);
    struct Case
    {
        const char *name;
        QByteArray file;
        std::vector<std::vector<Prim>> paths; // empty: null
        int vertices = -1;                    // of the first path, when checked
    };
    // The vertex count tells open from closed. An open path has one vertex more than it has
    // primitives, as in the first case with 2 lines and 3 vertices; a closed one has equally many,
    // as in the third with 2 primitives and 2 vertices, where the end of the last one is vertex 0
    // again.
    const Case cases[] = {
        {"a move and two nodes whose handles lie on their points", drawing(kSquareLines),
         {{{false, {0, 0}, {10, 0}}, {false, {10, 0}, {10, 10}}}}, 3},
        {"a handle off the previous point makes a curve",
         drawing(path(node(16384, "0;0") + node(0, "10;0", "3;4", "10;0"))), {{{true, {0, 0}, {10, 0}}}}, 2},
        {"a last point on the first closes onto vertex 0",
         drawing(path(node(16384, "0;0") + node(0, "10;0", "0;0", "10;0") + node(0, "0;0", "10;0", "1;1"))),
         {{{false, {0, 0}, {10, 0}}, {true, {10, 0}, {0, 0}}}}, 2},
        {"a single node makes no shape", drawing(path(node(16384, "5;5")) + kSquareLines),
         {{{false, {0, 0}, {10, 0}}, {false, {10, 0}, {10, 10}}}}, 3},
        {"a first node without the move bit is a move",
         drawing(path(node(0, "1;1", "7;7", "1;1") + node(0, "2;1", "1;1", "2;1"))), {{{false, {1, 1}, {2, 1}}}}, 2},
        {"values that are not two numbers read as (0, 0)",
         drawing(path(node(16384, "1;2;3") + node(0, "4", "0;0", "x;y") + node(0, "nan;inf", "0;0", "0;0"))),
         {{{false, {0, 0}, {0, 0}}, {false, {0, 0}, {0, 0}}}}, 2}, // closes onto (0, 0)
        {"unknown elements are skipped whole, also ones named like wanted ones",
         drawing("<Junk><Path><Nodes>" + node(16384, "0;0") + node(0, "9;9", "0;0", "9;9")
                 + "</Nodes></Path></Junk><Path><Other/>" + node(0, "0;0") + "<Nodes><Node2/>" + node(16384, "1;0")
                 + node(0, "2;0", "1;0", "2;0") + "</Nodes></Path>"),
         {{{false, {1, 0}, {2, 0}}}}, 2},
        {"element names are compared exactly", drawing("<path><Nodes>" + node(16384, "0;0") + node(0, "1;0") + "</Nodes></path>"),
         {}},
        {"a root other than SignCut", "<SignCutPro><Image><Paths>" + kSquareLines + "</Paths></Image></SignCutPro>", {}},
        {"an SVG file", "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0L1 1\"/></svg>", {}},
        {"a drawing with no path", drawing(""), {}},
        {"not XML at all", "\x01\x02garbage", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = import(c.file);
        // A drawing without a usable path has to give null, not an empty group.
        if (c.paths.empty()) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        ASSERT_NE(g, nullptr);
        const std::vector<PathShape *> got = paths(*g);
        // Has to stop the test on a mismatch, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(got.size(), c.paths.size());
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_NE(got[i], nullptr);
            EXPECT_EQ(prims(*got[i]), c.paths[i]);
            EXPECT_TRUE(got[i]->hasValidIndices());
            EXPECT_EQ(got[i]->cutSetting, cutSettingAt(0, false));
        }
        if (c.vertices >= 0) {
            EXPECT_EQ(got[0]->vertCount(), c.vertices);
        }
    }
}

TEST(SCProTranslator, ControlPointsGoWhereTheNodesPutThem)
{
    MirrorPrefs prefs(false, false);
    // The third node repeats the first point, so three nodes give two vertices and two curves. All
    // four handles differ, which makes a swapped or lost one visible.
    const auto g = import(drawing(path(node(16384, "0;0") + node(0, "10;0", "3;4", "8;5") + node(0, "0;0", "12;1", "-2;3"))));
    ASSERT_NE(g, nullptr);
    const PathShape *p = paths(*g).at(0);
    ASSERT_EQ(p->vertCount(), 2);
    EXPECT_EQ(p->verts.at(0).c0(), Point2(3, 4));  // bez1 of the second node
    EXPECT_EQ(p->verts.at(1).c1(), Point2(8, 5));  // its bez2
    EXPECT_EQ(p->verts.at(1).c0(), Point2(12, 1)); // bez1 of the closing node
    EXPECT_EQ(p->verts.at(0).c1(), Point2(-2, 3)); // the closing node's bez2, taken by vertex 0
    ASSERT_EQ(p->primCount(), 2);
    // The closing curve runs from vertex 1 back to vertex 0 by index; a third vertex at the same
    // place would not do.
    EXPECT_EQ(p->prims.at(1).p0, 1);
    EXPECT_EQ(p->prims.at(1).p1, 0);
}

TEST(SCProTranslator, ScaleFollowsTheViewMirror)
{
    struct Case { bool mirrorX, mirrorY; QByteArray scale; float sx, sy; };
    // A mirrored axis negates its factor, and a factor the file does not give counts as 1. In the
    // last case only y is given and both axes are mirrored, so x becomes -1 and y becomes -4.
    const Case cases[] = {
        {false, false, "", 1, 1},
        {true, false, "<Scale x=\"2\" y=\"2\"/>", -2, 2},
        {false, true, "<Scale x=\"0.5\" y=\"3\"/>", 0.5f, -3},
        {true, true, "<Scale y=\"4\"/>", -1, -4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale.constData());
        // Lives for one pass of the loop, so each case sets its own mirror and clears it before
        // the next.
        MirrorPrefs prefs(c.mirrorX, c.mirrorY);
        const auto g = import(drawing(kSquareLines, c.scale));
        ASSERT_NE(g, nullptr);
        EXPECT_FLOAT_EQ(g->transform.m11, c.sx);
        EXPECT_FLOAT_EQ(g->transform.m22, c.sy);
        EXPECT_FLOAT_EQ(g->transform.m12, 0);
        EXPECT_FLOAT_EQ(g->transform.m21, 0);
        // The members keep their file coordinates; the group carries the scale.
        EXPECT_EQ(paths(*g).at(0)->vertexPos(2), Point2(10, 10));
    }
}

TEST(SCProTranslator, EntityExpansionIsStopped)
{
    MirrorPrefs prefs(false, false);
    QByteArray dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE SignCut [\n<!ENTITY a \"lollollollollollol\">\n";
    char prev = 'a';
    // Each entity from b to k names the one before it ten times. With 18 characters in a, k stands
    // for 18 * 10^10 characters, far more than could be expanded in memory.
    for (char e = 'b'; e <= 'k'; ++e, ++prev) {
        dtd += QByteArray("<!ENTITY ") + e + " \"";
        for (int i = 0; i < 10; ++i)
            dtd += QByteArray("&") + prev + ';';
        dtd += "\">\n";
    }
    dtd += "]>\n<SignCut><Image><Paths><Path><Nodes>" + node(16384, "0;0")
         + "<Node status=\"0\" point=\"&k;\"/></Nodes></Path></Paths></Image></SignCut>";
    // The clock catches a reader that does end with null but only after expanding for a long time;
    // the limit is in milliseconds.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(import(dtd), nullptr);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(SCProTranslator, DeeplyNestedUnknownElementsAreSkipped)
{
    MirrorPrefs prefs(false, false);
    // Deep enough that a reader calling itself once per level would risk exhausting the stack.
    constexpr int kDepth = 100000;
    QByteArray nested;
    nested.reserve(kDepth * 10);
    for (int i = 0; i < kDepth; ++i)
        nested += "<Deep>";
    for (int i = 0; i < kDepth; ++i)
        nested += "</Deep>";
    // The wanted path follows the nested elements inside the same Paths, so it is found only if
    // skipping ends at exactly the right closing tag.
    const auto g = import(drawing(nested + kSquareLines));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->countShapes(), 1);
}

TEST(SCProTranslator, FileCutAtEveryElementKeepsWholeNodes)
{
    MirrorPrefs prefs(false, false);
    const QByteArray whole = drawing(kSquareLines + path(node(16384, "20;0") + node(0, "30;0", "20;0", "30;0")));
    const std::vector<Prim> first{{false, {0, 0}, {10, 0}}, {false, {10, 0}, {10, 10}}};
    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        // The size is tested first because the last pass has cut equal to the size, where there is
        // no character to look at. That pass imports the whole file.
        if (cut < whole.size() && whole.at(cut) != '<')
            continue; // element boundaries only
        SCOPED_TRACE(cut);
        // A heap copy of just the kept bytes, so the importer cannot see the rest of the drawing
        // beyond the cut. The extra byte keeps the allocation from being empty when cut is 0; it
        // is not part of the length passed on.
        const std::unique_ptr<char[]> bytes(new char[size_t(cut) + 1]);
        std::memcpy(bytes.get(), whole.constData(), size_t(cut));
        SCProTranslator t;
        const std::unique_ptr<GroupShape> g(t.importData(bytes.get(), cut));
        if (!g)
            continue;
        const std::vector<PathShape *> got = paths(*g);
        ASSERT_LE(got.size(), 2u);
        const std::vector<Prim> p = prims(*got[0]);
        // What a cut file yields has to be a beginning of the first path, for instance only the
        // line from (0, 0) to (10, 0). The size check comes first because std::equal takes its
        // length from p and would otherwise run past the end of first.
        ASSERT_LE(p.size(), first.size());
        EXPECT_TRUE(std::equal(p.begin(), p.end(), first.begin()));
        if (cut == whole.size()) {
            ASSERT_EQ(got.size(), 2u);
            EXPECT_EQ(p, first);
        }
    }
}

// Drawings of random nodes whose numbers come in every spelling a file may hold (plain, signed,
// padded, exponents, too long, too large, not numbers), against a digest of what this importer
// gave for them when last checked by hand: the same vertices to the bit, whatever reads them.
TEST(SCProTranslator, RandomDrawingsImportAsRecorded)
{
    MirrorPrefs prefs(false, false);
    constexpr int kDrawings = 300;
    const char *const oddNumbers[] = {"0", "-0", "-0.0", "0.0", "007", "+3", " 4.5 ", "\t2", "1e3", "-2.5E-2",
                                      "1.", ".5", "-.5", "nan", "inf", "-inf", "1,5", "12345678901234567",
                                      "0.1234567890123456789", "3.4e39", "1e-50", "abc", "", "--1", "1.2.3",
                                      "99999999999999.9", "0.000000000000001", "123456789012345", "٣"};
    const char *const oddStatus[] = {"0", "16384", "00016384", "+16384", " 16384", "x", "-1", "2147483648",
                                     "-16384", "16385", "", "1e4", "0x4000"};
    // The seed and the sequence of draws are part of the recording: one draw added, removed or
    // moved changes all the drawings after it, and with them the digest.
    QRandomGenerator rng(0x5343);
    // One call in six picks an odd spelling; the others write whole numbers, up to 17 decimals, or
    // magnitudes from about 10^-20 to 10^19, and two in six a plain value with four decimals.
    const auto number = [&]() -> QByteArray {
        switch (rng.bounded(6)) {
        case 0:
            return oddNumbers[rng.bounded(quint32(std::size(oddNumbers)))];
        case 1:
            return QByteArray::number(int(rng.bounded(20000)) - 10000);
        case 2:
            return QByteArray::number(rng.bounded(2000.0) - 1000.0, 'f', int(rng.bounded(18)));
        case 3:
            return QByteArray::number(rng.bounded(1.0) * std::pow(10.0, int(rng.bounded(40)) - 20), 'g', 17);
        default:
            return QByteArray::number(rng.bounded(500.0) - 250.0, 'f', 4);
        }
    };
    // Eight in ten are proper pairs; the rest have one number or three, which the importer reads
    // as (0, 0).
    const auto pair = [&]() -> QByteArray {
        switch (rng.bounded(10)) {
        case 0:
            return number();
        case 1:
            return number() + ';' + number() + ';' + number();
        default:
            return number() + ';' + number();
        }
    };
    QCryptographicHash hash(QCryptographicHash::Md5);
    int imported = 0;
    for (int d = 0; d < kDrawings; ++d) {
        QByteArray body;
        const int pathCount = 1 + int(rng.bounded(5));
        for (int p = 0; p < pathCount; ++p) {
            QByteArray nodes;
            // From 0 to 29, so paths with no node or a single one also occur.
            const int nodeCount = int(rng.bounded(30));
            for (int n = 0; n < nodeCount; ++n) {
                // Two in three nodes get the regular status, a move for the first and 0 for the
                // others, which keeps most paths usable.
                const QByteArray status = rng.bounded(3) == 0 ? QByteArray(oddStatus[rng.bounded(quint32(std::size(oddStatus)))])
                                                              : QByteArray(n == 0 ? "16384" : "0");
                const QByteArray point = pair();
                // Reusing the point's text puts a handle exactly on its node, which separate
                // random draws would hardly ever do.
                const QByteArray bez1 = rng.bounded(3) == 0 ? point : pair();
                const QByteArray bez2 = rng.bounded(3) == 0 ? point : pair();
                nodes += "<Node status=\"" + status + "\" point=\"" + point + "\" bez1=\"" + bez1 + "\" bez2=\"" + bez2
                       + "\"/>";
            }
            body += path(nodes);
        }
        const QByteArray scale = "<Scale x=\"" + number() + "\" y=\"" + number() + "\"/>";
        const auto g = import(drawing(body, scale));
        // Added before the null check, so a drawing that gives nothing still leaves its mark, and
        // the digest also records which drawings failed.
        hash.addData(QByteArrayView("drawing"));
        if (!g)
            continue;
        ++imported;
        // Hashes the raw bytes, so even 0 turning into -0 changes the digest.
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&g->transform), sizeof g->transform));
        for (PathShape *p : paths(*g)) {
            hash.addData(p->verts.digest());
            hash.addData(p->prims.digest());
        }
    }
    // Keeps the digest from resting mainly on drawings that gave nothing.
    EXPECT_GT(imported, kDrawings / 2);
    EXPECT_EQ(hash.result().toHex().toStdString(), "d92de648549af497b1ba187c1d07fa3b");
}

TEST(SCProTranslator, RegisteredForScpro2Files)
{
    const std::unique_ptr<Translator> t =
        createTranslatorForExtension(QStringLiteral("scpro2"), TranslatorDirection::Import);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), QStringLiteral("SignCut Pro"));
    // The name alone could come from another class, so the type is checked as well.
    EXPECT_NE(dynamic_cast<SCProTranslator *>(t.get()), nullptr);
}
