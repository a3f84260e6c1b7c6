// Joining open paths: the cases of the operation (layers, scrambled chains, ties, closing,
// duplicates, no-undo mode) with the paths and the undo step they leave, cancelling, undo and
// redo, gap closing inside the step, and input the join must survive.

#include "document/shapeops/JoinShapes.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"

#include "support/CancellingJoin.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"
#include "support/PathText.h"

#include <QProgressBar>
#include <QProgressDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using testsupport::describe;
using testsupport::describeDocument;
using testsupport::DocumentSnapshot;
using testsupport::newestStepCommands;

namespace {

using Points = std::vector<Point2>;

struct Scene
{
    Scene()
    {
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
    }
    ~Scene()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    PathShape *add(const Points &points, int32_t layer = 1, bool closed = false)
    {
        PathShape *p = fixtures::polyline(points, closed).release();
        p->cutSetting = cutSettingAt(layer, false);
        doc.addShape(p, true);
        shapes.append(p);
        return p;
    }

    LaserDocument doc;
    QList<Shape *> shapes;
};

using testsupport::CancellingJoin;

} // namespace

TEST(JoinShapes, CasesLeaveThesePathsAndThisStep)
{
    struct Input
    {
        Points points;
        int32_t layer;
    };
    struct Case
    {
        const char *name;
        std::vector<Input> paths;
        bool undo;
        std::vector<std::string> expected;    // document paths afterwards, bottom first
        std::vector<std::string> commands;    // of the newest step; empty: nothing recorded
    };
    const std::vector<std::string> joinStep = {"Select object", "Add new shapes", "Delete selection"};
    const std::vector<std::string> joinStepOfTwo = {"Select objects", "Add new shapes", "Delete selection"};
    const Case cases[] = {
        {"two lines 0.1 apart", {{{{0, 0}, {10, 0}}, 1}, {{{10.1f, 0}, {20, 0}}, 1}}, true,
         {"0,0 10,0 20,0"}, joinStep},
        {"the same lines on two layers", {{{{0, 0}, {10, 0}}, 1}, {{{10.1f, 0}, {20, 0}}, 2}}, true,
         {"0,0 10,0", "10.1,0 20,0"}, {}},
        // Scrambled and half of them reversed: the new path is retried in its slot until done.
        {"a chain of ten scrambled segments",
         {{{{3, 0}, {4, 0}}, 1}, {{{8, 0}, {7, 0}}, 1}, {{{0, 0}, {1, 0}}, 1}, {{{6, 0}, {5, 0}}, 1},
          {{{9, 0}, {10, 0}}, 1}, {{{2, 0}, {1, 0}}, 1}, {{{4, 0}, {5, 0}}, 1}, {{{9, 0}, {8, 0}}, 1},
          {{{2, 0}, {3, 0}}, 1}, {{{6, 0}, {7, 0}}, 1}},
         true, {"10,0 9,0 8,0 7,0 6,0 5,0 4,0 3,0 2,0 1,0 0,0"}, joinStep},
        // Listed first, the turning path loses to the straight one.
        {"three ends at one point", {{{{0, 0}, {10, 0}}, 1}, {{{10, 0}, {10, 10}}, 1}, {{{10, 0}, {20, 0}}, 1}},
         true, {"10,0 10,10", "0,0 10,0 20,0"}, joinStepOfTwo},
        {"an exact tie keeps the first candidate met",
         {{{{0, 0}, {10, 0}}, 1}, {{{10, 0}, {10, 10}}, 1}, {{{10, 0}, {10, -10}}, 1}}, true,
         {"10,0 10,-10", "0,0 10,0 10,10"}, joinStepOfTwo},
        // The last end comes within the closing tolerance: closed, and the spur stays apart.
        {"a path that closes is not extended",
         {{{{0, 0}, {10, 0}, {10, 10}}, 1}, {{{10, 10}, {0.001f, 0}}, 1}, {{{0, 0.2f}, {-5, 0.2f}}, 1}}, true,
         {"0,0.2 -5,0.2", "0,0 10,0 10,10 z"}, joinStepOfTwo},
        {"nothing joinable", {{{{0, 0}, {10, 0}}, 1}, {{{0, 5}, {10, 5}}, 1}}, true, {"0,0 10,0", "0,5 10,5"}, {}},
        // A copy on top of a lone line finds nothing in its batch; at the end the two meet end
        // to end and come back as one closed path running out and back.
        {"an exact copy of a lone line", {{{{0, 0}, {10, 0}}, 1}, {{{0, 0}, {10, 0}}, 1}}, true, {},
         joinStep},
        {"no undo: two lines 0.1 apart", {{{{0, 0}, {10, 0}}, 1}, {{{10.1f, 0}, {20, 0}}, 1}}, false,
         {"0,0 10,0 20,0"}, {}},
        {"no undo: an exact copy of a lone line", {{{{0, 0}, {10, 0}}, 1}, {{{0, 0}, {10, 0}}, 1}}, false, {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        for (const Input &in : c.paths)
            scene.add(in.points, in.layer);
        JoinShapes join;
        join.showProgress = false;
        join.recordUndo = c.undo;
        join.setShapes(scene.shapes);
        if (!c.undo) {
            // The fresh shapes of an importer: the list is the caller's, not the document's.
            for (Shape *s : std::as_const(scene.shapes))
                scene.doc.removeShape(s, true);
        }
        ASSERT_TRUE(join.run());
        EXPECT_TRUE(join.createdShapes.isEmpty());
        EXPECT_TRUE(join.consumedShapes.isEmpty());
        std::vector<std::string> result;
        if (c.undo) {
            result = describeDocument(scene.doc);
            EXPECT_EQ(newestStepCommands(), c.commands);
            EXPECT_EQ(appGlobals.undoStack.undoNames(),
                      c.commands.empty() ? QStringList() : QStringList{QStringLiteral("Join shapes")});
        } else {
            EXPECT_FALSE(appGlobals.undoStack.canUndo());
            // Consumed inputs are gone (the sanitizer sees them freed); their slots are null.
            ASSERT_EQ(join.joinedShapes.size(), scene.shapes.size());
            EXPECT_EQ(join.joinedShapes.at(1), nullptr);
            for (Shape *s : std::as_const(join.joinedShapes)) {
                if (!s)
                    continue;
                result.push_back(describe(*static_cast<PathShape *>(s)));
                delete s;
            }
        }
        if (std::string(c.name).find("exact copy") != std::string::npos) {
            // Which copy counts as the duplicate is the sort's choice; the geometry is not.
            ASSERT_EQ(result.size(), 1u);
            EXPECT_TRUE(result[0] == "0,0 10,0 z" || result[0] == "10,0 0,0 z") << result[0];
        } else {
            EXPECT_EQ(result, c.expected);
        }
    }
}

// A join across the open ends of a compound path in no-undo mode closes its gap in place;
// with undo, a lone path's gap is closed in a copy inside the step, and Undo gives it back.
TEST(JoinShapes, GapClosingGoesThroughTheStep)
{
    Scene scene;
    PathShape *lone = scene.add({{0, 0}, {10, 0}, {10, 10}, {0.03f, 0}});
    const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
    JoinShapes join;
    join.showProgress = false;
    join.tolerance = 0.05f;
    join.setShapes(scene.shapes);
    ASSERT_TRUE(join.run());
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Join shapes")});
    EXPECT_EQ(newestStepCommands(), (std::vector<std::string>{"Select object", "Add new shapes", "Delete selection"}));
    EXPECT_FALSE(scene.doc.containsShape(lone));
    EXPECT_EQ(describeDocument(scene.doc), (std::vector<std::string>{"0.015,0 10,0 10,10 z"}));
    ASSERT_EQ(appGlobals.selection->shapes.size(), 1);
    EXPECT_EQ(appGlobals.selection->shapes.first(), scene.doc.firstShape());
    const DocumentSnapshot joined = DocumentSnapshot::of(scene.doc);

    appGlobals.undoStack.undo();
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
    EXPECT_EQ(describeDocument(scene.doc), (std::vector<std::string>{"0,0 10,0 10,10 0.03,0"}));
    appGlobals.undoStack.redo();
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), joined);

    // The caller's own fresh path closes in place.
    auto fresh = fixtures::polyline(Points{{0, 0}, {10, 0}, {10, 10}, {0.03f, 0}}, false);
    JoinShapes noUndo;
    noUndo.showProgress = false;
    noUndo.recordUndo = false;
    noUndo.tolerance = 0.05f;
    noUndo.setShapes({fresh.get()});
    ASSERT_TRUE(noUndo.run());
    EXPECT_EQ(noUndo.joinedShapes, QList<Shape *>{fresh.get()});
    EXPECT_EQ(describe(*fresh), "0.015,0 10,0 10,10 z");
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Join shapes")});
}

TEST(JoinShapes, UndoAndRedoOfAJoinAreByteIdentical)
{
    Scene scene;
    scene.add({{0, 0}, {10, 0}});
    scene.add({{20, 0}, {10, 0}});
    scene.add({{20, 0}, {20, 10}}, 2);
    scene.add({{30, 0}, {40, 0}});
    scene.add({{40, 0}, {40, 10}});
    appGlobals.selection->setShapes({scene.shapes.at(3)});
    const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
    const QList<Shape *> selectionBefore = appGlobals.selection->shapes;
    JoinShapes join;
    join.showProgress = false;
    join.setShapes(scene.shapes);
    ASSERT_TRUE(join.run());
    const DocumentSnapshot joined = DocumentSnapshot::of(scene.doc);
    const QList<Shape *> selectionJoined = appGlobals.selection->shapes;
    EXPECT_EQ(describeDocument(scene.doc),
              (std::vector<std::string>{"20,0 20,10", "0,0 10,0 20,0", "30,0 40,0 40,10"}));
    EXPECT_EQ(selectionJoined.size(), 3);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        EXPECT_EQ(appGlobals.selection->shapes, selectionBefore);
        EXPECT_EQ(DocumentSnapshot::recounted(scene.doc), before.useCounts);
        appGlobals.undoStack.redo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), joined);
        EXPECT_EQ(appGlobals.selection->shapes, selectionJoined);
    }
}

// Cancelled in a duplicate batch and in the final pass: nothing changes, nothing is recorded,
// and every new path is freed (the sanitizer checks the last).
TEST(JoinShapes, CancelLeavesTheDocumentAsItWas)
{
    struct Case
    {
        const char *name;
        int cancelAt;
        std::vector<int> seen; // the values the bar went through
    };
    // The dialog starts at 0, so the bar first moves at slot 1. The duplicate batch holds two
    // copies (values 0, 1), the kept shapes come at offset 2 (2, 3), and the final pass starts
    // again at 0 and grows the chain in slot 4.
    const Case cases[] = {{"in a duplicate batch", 1, {1}}, {"in the final pass", 4, {1, 2, 3, 0, 1, 4}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        // Two lines with a copy each, then a scrambled chain the final pass joins in one slot.
        scene.add({{0, 50}, {10, 50}});
        scene.add({{0, 60}, {10, 60}});
        scene.add({{0, 50}, {10, 50}});
        scene.add({{0, 60}, {10, 60}});
        for (int i = 9; i >= 0; --i)
            scene.add({{float(i), 0}, {float(i + 1), 0}});
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        CancellingJoin join;
        join.progressIntervalMs = -1;
        join.cancelAt = c.cancelAt;
        join.setShapes(scene.shapes);
        EXPECT_FALSE(join.run());
        EXPECT_TRUE(join.cancelled);
        EXPECT_EQ(join.seen, c.seen);
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
        EXPECT_TRUE(join.createdShapes.isEmpty());
        EXPECT_TRUE(join.consumedShapes.isEmpty());
        EXPECT_TRUE(join.joinedShapes.isEmpty());
        EXPECT_EQ(join.progress, nullptr);
    }
}

// A wavy chain of cubics cut into pieces, shuffled and every other one reversed: however the
// joins turn the growing path, each curve comes back with its own control points.
TEST(JoinShapes, CurvesKeepTheirControlPointsWhenJoined)
{
    struct Cubic
    {
        Point2 a, c1, c2, b;
    };
    constexpr int kCurves = 40;
    std::vector<Cubic> chain;
    for (int i = 0; i < kCurves; ++i) {
        const float x = float(i) * 10.0f;
        const float up = (i % 2) ? -4.0f : 4.0f;
        chain.push_back({{x, 0}, {x + 3, up}, {x + 7, -up * 0.5f}, {x + 10, 0}});
    }
    const std::vector<int> orders[] = {
        {}, // as drawn
        {7, 3, 0, 39, 12, 25, 1, 38, 2, 19},
    };
    for (const std::vector<int> &front : orders) {
        SCOPED_TRACE(front.size());
        std::vector<int> order = front;
        for (int i = 0; i < kCurves; ++i)
            if (std::find(order.begin(), order.end(), i) == order.end())
                order.push_back(i);
        QList<Shape *> input;
        for (size_t k = 0; k < order.size(); ++k) {
            const Cubic &c = chain[static_cast<size_t>(order[k])];
            auto *p = new PathShape;
            if (k % 2)
                p->addCurve(c.b, c.c2, c.c1, c.a);
            else
                p->addCurve(c.a, c.c1, c.c2, c.b);
            input.append(p);
        }
        JoinShapes join;
        join.showProgress = false;
        join.recordUndo = false;
        join.setShapes(input);
        ASSERT_TRUE(join.run());
        std::vector<PathShape *> left;
        for (Shape *s : std::as_const(join.joinedShapes))
            if (s)
                left.push_back(static_cast<PathShape *>(s));
        ASSERT_EQ(left.size(), 1u);
        const PathShape &joined = *left.front();
        ASSERT_EQ(joined.primCount(), kCurves);
        // The joined path runs one way or the other; read it in the drawn direction.
        std::vector<Cubic> got;
        for (int i = 0; i < kCurves; ++i) {
            const PathPrimitive &prim = joined.prims.at(i);
            ASSERT_TRUE(prim.isCubic());
            const PathVertex &s0 = joined.verts.at(prim.p0);
            const PathVertex &s1 = joined.verts.at(prim.p1);
            got.push_back({s0.pos(), s0.c0(), s1.c1(), s1.pos()});
            if (i > 0) {
                EXPECT_EQ(prim.p0, joined.prims.at(i - 1).p1);
            }
        }
        if (got.front().a != chain.front().a) {
            std::reverse(got.begin(), got.end());
            for (Cubic &c : got)
                c = {c.b, c.c2, c.c1, c.a};
        }
        for (int i = 0; i < kCurves; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].a, chain[i].a);
            EXPECT_EQ(got[i].c1, chain[i].c1);
            EXPECT_EQ(got[i].c2, chain[i].c2);
            EXPECT_EQ(got[i].b, chain[i].b);
        }
        delete left.front();
    }
}

// Each row must end with a clear result and every stretch of line still in some path.
TEST(JoinShapes, SurvivesBadInput)
{
    {
        SCOPED_TRACE("an empty list");
        Scene scene;
        JoinShapes join;
        join.showProgress = false;
        EXPECT_TRUE(join.run());
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
    }
    {
        SCOPED_TRACE("paths without primitives and a group");
        Scene scene;
        auto *empty = new PathShape;
        scene.doc.addShape(empty, true);
        auto *group = new GroupShape;
        PathShape *member = fixtures::polyline(Points{{10, 0}, {20, 0}}, false).release();
        group->addChild(member, false);
        scene.doc.addShape(group, true);
        PathShape *line = scene.add({{0, 0}, {10, 0}});
        JoinShapes join;
        join.showProgress = false;
        join.setShapes({empty, group, line});
        EXPECT_TRUE(join.run());
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
        EXPECT_TRUE(scene.doc.containsShape(empty));
        EXPECT_TRUE(scene.doc.containsShape(group));
        EXPECT_EQ(describe(*line), "0,0 10,0");
        EXPECT_EQ(describe(*member), "10,0 20,0");
    }
    {
        SCOPED_TRACE("zero-length segments");
        Scene scene;
        scene.add({{0, 0}, {0, 0}});
        scene.add({{0, 0}, {10, 0}});
        scene.add({{10, 0}, {10, 0}});
        JoinShapes join;
        join.showProgress = false;
        join.setShapes(scene.shapes);
        EXPECT_TRUE(join.run());
        const std::vector<std::string> paths = describeDocument(scene.doc);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_NE(paths[0].find("10,0"), std::string::npos);
    }
    {
        // Shuffled and half reversed, so the chain grows at both ends; a join that copied its
        // path on every step, or recursed along it, would not come back.
        SCOPED_TRACE("a 100k-segment chain");
        constexpr int kSegments = 100000;
        std::vector<std::pair<Point2, Point2>> segments;
        for (int i = 0; i < kSegments; ++i) {
            const Point2 a(float(i % 1000), float(i / 1000) * 2.0f + float(i % 2));
            const Point2 b(float((i + 1) % 1000), float((i + 1) / 1000) * 2.0f + float((i + 1) % 2));
            segments.emplace_back(a, b);
        }
        std::mt19937 rng(3);
        std::shuffle(segments.begin(), segments.end(), rng);
        QList<Shape *> input;
        double total = 0.0;
        for (size_t i = 0; i < segments.size(); ++i) {
            auto [a, b] = segments[i];
            if (i % 2)
                std::swap(a, b);
            total += (b - a).length();
            input.append(fixtures::polyline(Points{a, b}, false).release());
        }
        JoinShapes join;
        join.showProgress = false;
        join.recordUndo = false;
        join.setShapes(input);
        EXPECT_TRUE(join.run());
        std::vector<Shape *> left;
        for (Shape *s : std::as_const(join.joinedShapes))
            if (s)
                left.push_back(s);
        ASSERT_EQ(left.size(), 1u);
        auto *chain = static_cast<PathShape *>(left.front());
        EXPECT_EQ(chain->primCount(), kSegments);
        EXPECT_NEAR(chain->length(), total, 1e-6 * total);
        int first = 0;
        int last = 0;
        ASSERT_TRUE(chain->openEnds(first, last));
        EXPECT_EQ(first, 0);
        qDeleteAll(left);
    }
    {
        SCOPED_TRACE("coordinates of 1e7 mm");
        Scene scene;
        scene.add({{1e7f, 1e7f}, {1e7f + 10, 1e7f}});
        scene.add({{1e7f + 20, 1e7f}, {1e7f + 10, 1e7f}});
        scene.add({{-1e7f, -1e7f}, {-1e7f, -1e7f + 10}});
        JoinShapes join;
        join.showProgress = false;
        join.setShapes(scene.shapes);
        EXPECT_TRUE(join.run());
        // Floats at 1e7 hold steps of 1 mm: the 10 mm lines keep their lengths and join.
        std::vector<double> lengths;
        for (Shape *sh = scene.doc.firstShape(); sh; sh = sh->nextShape())
            lengths.push_back(static_cast<PathShape *>(sh)->length());
        EXPECT_EQ(lengths, (std::vector<double>{10.0, 20.0}));
    }
}
