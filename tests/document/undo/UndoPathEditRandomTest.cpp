// Random edit sequences through the undo stack, on the path shapes the program meets: plain
// chains and loops from the drawing tools, and branching primitive lists as files hold them.

#include "document/shapes/PathShape.h"
#include "document/undo/UndoAddLinePoint.h"
#include "document/undo/UndoBreakPath.h"
#include "document/undo/UndoClosePath.h"
#include "document/undo/UndoDeletePrim.h"
#include "document/undo/UndoDeleteVertex.h"
#include "document/undo/UndoEditPrims.h"
#include "document/undo/UndoEditVerts.h"
#include "document/undo/UndoReversePath.h"
#include "document/undo/UndoSplitPrimitive.h"
#include "document/undo/UndoStack.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace {

using Prim = PathPrimitive;

// Three shapes with 60 seeds each make 180 runs, each of at most 40 commands, since a step that
// yields no command is skipped.
constexpr int kSeeds = 60;
constexpr int kStepsPerRun = 40;

struct PathState
{
    // QList shares its data until one side writes, so a snapshot costs little and does not follow
    // later edits of the path.
    QList<PathVertex> verts;
    QList<PathPrimitive> prims;
    int32_t startV;
    bool operator==(const PathState &) const = default;
};

PathState stateOf(const PathShape &p)
{
    return {p.verts.items, p.prims.items, p.StartV};
}

// GoogleTest finds this overload by argument lookup, so a failed comparison prints the indices
// instead of raw bytes.
void PrintTo(const PathState &s, std::ostream *os)
{
    *os << s.verts.size() << " vertices, prims";
    for (const Prim &p : s.prims)
        *os << " " << p.T << ":" << p.p0 << "-" << p.p1;
    *os << ", start " << s.startV;
}

// Some curves with control points set, so that splits, merges and reversals move real data.
void curveEveryThird(PathShape &p)
{
    for (int i = 0; i < p.primCount(); i += 3) {
        Prim &pr = p.prims[i];
        pr.T = Prim::Cubic;
        const Point2 a = p.vertexPos(pr.p0);
        const Point2 b = p.vertexPos(pr.p1);
        // A curve takes its first control point from c0 of the vertex it leaves and its second
        // from c1 of the vertex it reaches.
        p.verts[pr.p0].setC0(a + Point2(0.3f, 1.1f));
        p.verts[pr.p1].setC1(b + Point2(-0.7f, 0.4f));
    }
}

std::unique_ptr<PathShape> plainChain()
{
    auto p = fixtures::polyline({{0, 0}, {3, 0}, {3, 3}, {6, 4}, {6, 8}, {1, 9}}, false);
    // A start vertex is set so that commands which clear or renumber it have a value to bring back
    // on undo.
    p->StartV = 2;
    return p;
}

std::unique_ptr<PathShape> plainLoop()
{
    auto p = fixtures::polyline(fixtures::regularPoints({5, 5}, 4, 6), true);
    p->StartV = 3;
    return p;
}

// Two loops sharing vertex 0, an open run whose end lies a rounding error from a vertex of
// the first loop, and a vertex no primitive uses.
std::unique_ptr<PathShape> branching()
{
    auto p = std::make_unique<PathShape>();
    const Point2 pts[] = {{0, 0}, {4, 0}, {4, 4}, {-4, 0}, {-4, -4}, {9, 9}, {12, 9}, {4.0004f, 4}, {20, 20}};
    for (Point2 pt : pts)
        p->verts.append(PathVertex::at(pt));
    // Vertex 0 is named by primitives 0, 2, 3 and 5, vertex 8 by none. Vertex 7 lies 0.0004 from
    // vertex 2.
    const Prim prims[] = {{0, 0, 1}, {0, 1, 2}, {0, 2, 0}, {0, 0, 3}, {0, 3, 4}, {0, 4, 0}, {0, 5, 6}, {0, 6, 7}};
    for (const Prim &pr : prims)
        p->prims.append(pr);
    p->StartV = 5;
    return p;
}

// Holds the path by reference and draws each command from its present state, so the same seed
// gives the same sequence only as long as the commands leave the same lists behind.
class RandomEdits
{
public:
    RandomEdits(PathShape &path, unsigned seed) : path(path), rng(seed) {}

    // The distribution includes both bounds, so n must be at least 1; the callers test for empty
    // lists first.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // Half-unit steps from -10 to 10, all exact in float, coarse enough that points sometimes
    // coincide.
    float coord() { return static_cast<float>(pick(41)) * 0.5f - 10.0f; }

    // One command made from the path's live lists, or null when its lists do not allow it.
    UndoNode *next()
    {
        const int n = path.vertCount();
        const int m = path.primCount();
        switch (pick(9)) {
        case 0:
            if (n == 0)
                return nullptr;
            return new UndoAddLinePoint(&path, PathVertex::at({coord(), coord()}), pick(2));
        case 1:
            if (m == 0)
                return nullptr;
            // The parameter runs from 0.1 to 0.892, so a split never falls on an end of the
            // segment.
            return new UndoSplitPrimitive(&path, pick(m), 0.1f + 0.8f * float(pick(100)) / 100.0f);
        case 2:
            if (n == 0)
                return nullptr;
            // The live start vertex is handed over, as undo has to restore it along with the
            // lists.
            return new UndoDeleteVertex(&path, pick(n), path.StartV);
        case 3:
            if (m == 0)
                return nullptr;
            return new UndoDeletePrim(&path, pick(m), path.StartV);
        case 4: {
            if (n == 0)
                return nullptr;
            QList<VertexEdit> edits;
            // One or two edits. Both may draw the same vertex, and undo must then still end at the
            // value from before the first.
            for (int k = 1 + pick(2); k > 0; --k) {
                PathVertex v = path.verts.at(pick(n));
                v.setPos({coord(), coord()});
                edits.append(VertexEdit{v, pick(n), &path});
            }
            return new UndoEditVerts(edits);
        }
        case 5:
            if (m == 0)
                return nullptr;
            // Testing m is enough: with valid indices, a primitive implies at least one vertex.
            // The ends are drawn freely, so loops onto one vertex, branches and gaps all arise
            // here.
            return new UndoEditPrims({PrimEdit{Prim{pick(2), pick(n), pick(n)}, pick(m), &path}});
        case 6:
            return new UndoReversePath(&path);
        case 7:
            if (n == 0)
                return nullptr;
            return new UndoBreakPath(&path, pick(n));
        default: {
            const float tolerances[] = {0.0f, 0.5f, 3.0f};
            return new UndoClosePath(&path, tolerances[pick(3)]);
        }
        }
    }

private:
    PathShape &path;
    std::mt19937 rng;
};

} // namespace

TEST(UndoPathEditRandom, EverySequenceKeepsIndicesValidAndUndoesBitForBit)
{
    struct Shape { const char *name; std::function<std::unique_ptr<PathShape>()> make; };
    const Shape shapes[] = {{"plain chain", plainChain}, {"plain loop", plainLoop}, {"branching", branching}};
    for (const Shape &s : shapes) {
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            SCOPED_TRACE(testing::Message() << s.name << " seed " << seed);
            // Outlives the stack declared below, whose commands point into it.
            std::unique_ptr<PathShape> path = s.make();
            curveEveryThird(*path);
            const PathState initial = stateOf(*path);
            UndoStack stack;
            RandomEdits edits(*path, seed);
            for (int step = 0; step < kStepsPerRun; ++step) {
                UndoNode *cmd = edits.next();
                if (!cmd)
                    continue;
                // The name is read before the push, after which the command belongs to the stack.
                SCOPED_TRACE(testing::Message() << "step " << step << " " << cmd->name().toStdString());
                stack.push(cmd);
                // Checked after each step and fatal, because the next command would index the
                // lists with whatever this one left.
                ASSERT_TRUE(path->hasValidIndices()) << testing::PrintToString(stateOf(*path));
            }
            const PathState applied = stateOf(*path);
            // Runs until the stack is empty rather than counting steps: some steps made no
            // command, and neighbouring vertex edits may have merged.
            while (stack.canUndo()) {
                stack.undo();
                ASSERT_TRUE(path->hasValidIndices());
            }
            EXPECT_EQ(stateOf(*path), initial);
            while (stack.canRedo()) {
                stack.redo();
                ASSERT_TRUE(path->hasValidIndices());
            }
            // Redo must arrive at the very state the first application produced, vertex order and
            // start vertex included.
            EXPECT_EQ(stateOf(*path), applied);
        }
    }
}
