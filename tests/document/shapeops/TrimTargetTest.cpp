// Trimming a path between the crossings nearest the pointer: the cases of the operation with
// the pieces and the undo step they leave, a T junction with joining on and off, a failed build
// that must leave the drawing alone, undo and redo, and input the trim must survive.

#include "document/shapeops/TrimTarget.h"

#include "core/AppGlobals.h"
#include "core/geometry/Rect2.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"

#include "support/DocumentSnapshot.h"
#include "support/LogCapture.h"
#include "support/PathBuilders.h"
#include "support/PathText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::describe;
using testsupport::describeDocument;
using testsupport::DocumentSnapshot;
using testsupport::newestStepCommands;

namespace {

using Points = std::vector<Point2>;

// Sets up the global state that the trim works through: the cut layers, the current document and
// the undo stack. A test holds one Scene at a time, because its destructor sets the global
// document pointer to null.
struct Scene
{
    Scene()
    {
        // The layers come first because add() takes its cut setting from them through
        // cutSettingAt().
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
    }
    ~Scene()
    {
        // This body runs before the member doc is destroyed, so the selection and the undo stack
        // are emptied while the shapes they may refer to still exist.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    // A copy would hold a second document, and destroying either one would clear the global
    // pointer the other still relies on.
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    // Appends a polyline and returns a borrowed pointer: release() ends the builder's ownership
    // and nothing here deletes the path. The tests pass the pointer to build() but do not use it
    // after update(), which may have replaced the target by its pieces.
    PathShape *add(const Points &points, bool closed = false)
    {
        PathShape *p = fixtures::polyline(points, closed).release();
        p->cutSetting = cutSettingAt(1, false);
        doc.addShape(p, true);
        return p;
    }

    LaserDocument doc;
};

} // namespace

// Each row: the target (the first path), the others, where the pointer is, and what the
// document holds afterwards, bottom first.
TEST(TrimTarget, CasesLeaveThesePiecesAndThisStep)
{
    // The trailing underscore keeps this row type apart from the document's own Shape, which a
    // local struct of that name would hide.
    struct Shape_
    {
        Points points;
        bool closed = false;
    };
    struct Case
    {
        const char *name;
        std::vector<Shape_> shapes;
        // Index of the pointed primitive within the target, from 0; in the rectangle row, 1 is the
        // side from 20,0 to 20,10.
        int primitive;
        // Position along that primitive as a fraction: 2/3 on the line from 0,0 to 30,0 points at
        // x = 20.
        float t;
        bool join;
        // What build() must answer; false also means that the document and the undo stack stay
        // untouched.
        bool found;
        std::vector<std::string> expected;
        std::vector<std::string> commands;
    };
    // The pieces are added before the old target is deleted, which is why they stand after the
    // crossing lines in the expected lists.
    const std::vector<std::string> trim = {"Add new shapes", "Delete selection", "Clear selection"};
    const std::vector<std::string> trimAndJoin = {"Add new shapes", "Delete selection", "Clear selection",
                                                  "Join shapes"};
    // In the first row the pointer is at x = 15 between crossings at 10 and 20, so that stretch
    // goes. Joining is on but adds no command, since the pieces end in the middle of the crossing
    // lines. In the T junction the piece 0,0 to 15,0 meets an end of the other line, and the two
    // become one path. In the rectangle the removed run goes from 10,0 round the right side to
    // 10,10, over three primitives, and the rest stays one open path through the start point.
    const Case cases[] = {
        {"a line crossing two others",
         {{{{0, 0}, {30, 0}}}, {{{10, -5}, {10, 5}}}, {{{20, -5}, {20, 5}}}},
         0, 0.5f, true, true,
         {"10,-5 10,5", "20,-5 20,5", "0,0 10,0", "20,0 30,0"}, trim},
        {"a T junction, joining off",
         {{{{0, 0}, {30, 0}}}, {{{15, 10}, {15, 0}}}, {{{25, -5}, {25, 5}}}},
         0, 2.0f / 3.0f, false, true,
         {"15,10 15,0", "25,-5 25,5", "0,0 15,0", "25,0 30,0"}, trim},
        {"a T junction, joining on",
         {{{{0, 0}, {30, 0}}}, {{{15, 10}, {15, 0}}}, {{{25, -5}, {25, 5}}}},
         0, 2.0f / 3.0f, true, true,
         {"25,-5 25,5", "25,0 30,0", "15,10 15,0 0,0"}, trimAndJoin},
        {"an open line with one crossing, pointed on its free side",
         {{{{0, 0}, {30, 0}}}, {{{10, -5}, {10, 5}}}},
         0, 2.0f / 3.0f, true, true,
         {"10,-5 10,5", "0,0 10,0"}, trim},
        {"a rectangle a line passes through",
         {{{{0, 0}, {20, 0}, {20, 10}, {0, 10}}, true}, {{{10, -5}, {10, 15}}}},
         1, 0.5f, true, true,
         {"10,-5 10,15", "10,10 0,10 0,0 10,0"}, trim},
        {"a line stopping 0.04 short of the target counts",
         {{{{0, 0}, {30, 0}}}, {{{15, 10}, {15, 0.04f}}}, {{{25, -5}, {25, 5}}}},
         0, 2.0f / 3.0f, false, true,
         // The cut is the line's own end, so the piece ends where the line does.
         {"15,10 15,0.04", "25,-5 25,5", "0,0 15,0.04", "25,0 30,0"}, trim},
        {"a line stopping 0.06 short does not",
         {{{{0, 0}, {30, 0}}}, {{{15, 10}, {15, 0.06f}}}, {{{25, -5}, {25, 5}}}},
         0, 2.0f / 3.0f, false, true,
         // Nothing left of the pointer: the stretch from the start to the crossing goes.
         {"15,10 15,0.06", "25,-5 25,5", "25,0 30,0"}, trim},
        {"a closed path with one hit",
         {{{{0, 0}, {20, 0}, {20, 10}, {0, 10}}, true}, {{{10, -5}, {10, 5}}}},
         1, 0.5f, true, false,
         {"0,0 20,0 20,10 0,10 z", "10,-5 10,5"}, {}},
        {"nothing crossing", {{{{0, 0}, {30, 0}}}, {{{0, 5}, {30, 5}}}}, 0, 0.5f, true, false,
         {"0,0 30,0", "0,5 30,5"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene per row gives an empty undo stack, so the check on undoNames() below sees
        // this trim's step alone.
        Scene scene;
        PathShape *targetPath = nullptr;
        for (const Shape_ &s : c.shapes) {
            PathShape *p = scene.add(s.points, s.closed);
            if (!targetPath)
                targetPath = p;
        }
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        TrimTarget trim;
        EXPECT_EQ(trim.build(targetPath, c.primitive, c.t), c.found);
        // Called even when build() answered false, so the failing rows also show that update()
        // then does nothing.
        trim.update(c.join);
        EXPECT_EQ(describeDocument(scene.doc), c.expected);
        EXPECT_EQ(newestStepCommands(), c.commands);
        if (!c.found) {
            EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
            // Without a step there is nothing to undo or redo.
            continue;
        }
        // A single name shows that the trim, with its join if there was one, is undone as a whole.
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Trim Path")});
        const DocumentSnapshot trimmed = DocumentSnapshot::of(scene.doc);
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        appGlobals.undoStack.redo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), trimmed);
    }
}

// A closed path crossed once: the build finds the same crossing on both sides and answers
// false; the update that follows regardless, as the node-edit trim calls it, must leave the
// drawing as it was instead of cutting every other primitive out.
TEST(TrimTarget, UpdateAfterAFailedBuildChangesNothing)
{
    Scene scene;
    PathShape *square = scene.add({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, true);
    scene.add({{10, -5}, {10, 5}});
    const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
    // Has to exist before build() runs, or the message checked below would be missed.
    testsupport::LogCapture log;
    TrimTarget trim;
    // Primitive 2 is the top side, pointed at 10,10. The line stops at y = 5 and so crosses the
    // bottom side alone, at 10,0; going either way round from the pointer leads to that same
    // place.
    EXPECT_FALSE(trim.build(square, 2, 0.5f));
    // Pins down why the build failed, as false alone could come from another refusal.
    EXPECT_TRUE(log.contains(QStringLiteral("Two identical offsets invalid")));
    trim.update(true);
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

TEST(TrimTarget, HitsOfCurvesGroupsAndEnds)
{
    {
        SCOPED_TRACE("a self-crossing cubic loop gives its own hit");
        Scene scene;
        auto *loop = new PathShape;
        // The curve crosses itself at x = 10, y = 60/7 (about 8.57), at t of about 0.17 and 0.83,
        // so the pointer at 0.5 lies inside the loop.
        loop->addCurve({0, 0}, {30, 20}, {-10, 20}, {20, 0});
        scene.doc.addShape(loop, true);
        TrimTarget trim;
        trim.build(loop, 0, 0.5f);
        ASSERT_FALSE(trim.hits.isEmpty());
        EXPECT_EQ(trim.hitShapes, QSet<Shape *>{loop});
    }
    {
        SCOPED_TRACE("a hit at a primitive's end stays on it");
        Scene scene;
        PathShape *target = scene.add({{0, 0}, {10, 0}, {20, 0}});
        scene.add({{10, -5}, {10, 5}});
        TrimTarget trim;
        // One crossing is enough on an open path: from x = 15 the run goes back to the crossing at
        // 10 and forward to the free end at 20.
        ASSERT_TRUE(trim.build(target, 1, 0.5f));
        bool onFirst = false;
        // The hit at the far end of the first primitive must keep an offset below 1.0 and not pass
        // over to the second primitive.
        for (const TrimTarget::Hit &h : std::as_const(trim.hits))
            onFirst = onFirst || (h.primitive == 0 && h.offset() < 1.0);
        EXPECT_TRUE(onFirst);
        // The same crossing at the second primitive's start is the nearer one.
        EXPECT_EQ(trim.startRunIndex, 1);
        EXPECT_EQ(trim.tStart, 0.0f);
    }
    {
        SCOPED_TRACE("a group member cuts, the group is the source");
        Scene scene;
        PathShape *target = scene.add({{0, 0}, {30, 0}});
        auto *group = new GroupShape;
        group->addChild(fixtures::polyline(Points{{10, -5}, {10, 5}}, false).release(), false);
        group->addChild(fixtures::polyline(Points{{20, -5}, {20, 5}}, false).release(), false);
        scene.doc.addShape(group, true);
        TrimTarget trim;
        ASSERT_TRUE(trim.build(target, 0, 0.5f));
        // Two members cut, yet the set has one entry, because hits are credited to the group and
        // not to its children.
        EXPECT_EQ(trim.hitShapes, QSet<Shape *>{group});
        EXPECT_NEAR(trim.startPoint.x, 10.0f, 1e-5f);
        EXPECT_NEAR(trim.endPoint.x, 20.0f, 1e-5f);
    }
}

// Each must give no segment or a clean result, and lose nothing.
TEST(TrimTarget, SurvivesBadInput)
{
    {
        SCOPED_TRACE("a zero-length target");
        Scene scene;
        PathShape *dot = scene.add({{5, 5}, {5, 5}});
        // Runs straight through the dot, so the refusal is not for want of something that touches
        // the target.
        scene.add({{0, 5}, {10, 5}});
        TrimTarget trim;
        EXPECT_FALSE(trim.build(dot, 0, 0.5f));
        trim.update(true);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
    }
    {
        SCOPED_TRACE("an image or a group is no target");
        Scene scene;
        auto *group = new GroupShape;
        scene.doc.addShape(group, true);
        TrimTarget trim;
        EXPECT_FALSE(trim.build(group, 0, 0.5f));
        EXPECT_FALSE(trim.build(nullptr, 0, 0.5f));
    }
    {
        SCOPED_TRACE("a grouped target");
        Scene scene;
        auto *group = new GroupShape;
        PathShape *member = fixtures::polyline(Points{{0, 0}, {30, 0}}, false).release();
        group->addChild(member, false);
        scene.doc.addShape(group, true);
        // The same geometry is trimmed when the target stands at top level, so being in a group is
        // what makes build() refuse here; the locked case below works the same way.
        scene.add({{10, -5}, {10, 5}});
        scene.add({{20, -5}, {20, 5}});
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        TrimTarget trim;
        EXPECT_FALSE(trim.build(member, 0, 0.5f));
        trim.update(true);
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
    }
    {
        SCOPED_TRACE("a locked target");
        Scene scene;
        PathShape *locked = scene.add({{0, 0}, {30, 0}});
        locked->setState(ShapeState::locked, true);
        scene.add({{10, -5}, {10, 5}});
        scene.add({{20, -5}, {20, 5}});
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        TrimTarget trim;
        EXPECT_FALSE(trim.build(locked, 0, 0.5f));
        trim.update(true);
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
    }
    {
        SCOPED_TRACE("a path of degenerate primitives only");
        Scene scene;
        auto *dots = new PathShape;
        dots->addLine({5, 5}, {5, 5});
        // About 0.00001 long: not exactly zero, but still too short to be trimmed.
        dots->addLine({5, 5}, {5, 5.00001f});
        scene.doc.addShape(dots, true);
        scene.add({{0, 5}, {10, 5}});
        TrimTarget trim;
        EXPECT_FALSE(trim.build(dots, 0, 0.5f));
        EXPECT_FALSE(trim.build(dots, 1, 0.5f));
    }
    {
        SCOPED_TRACE("a primitive out of range");
        Scene scene;
        PathShape *line = scene.add({{0, 0}, {10, 0}});
        TrimTarget trim;
        // The path has one primitive, so 0 is the sole valid index; 5 lies past the end and -1
        // before the start.
        EXPECT_FALSE(trim.build(line, 5, 0.5f));
        EXPECT_FALSE(trim.build(line, -1, 0.5f));
    }
    {
        SCOPED_TRACE("coordinates of 1e7 mm");
        Scene scene;
        // Neighbouring floats are 1 apart at this size, so whole-number offsets such as 10, 30 and
        // 40 are still exact.
        PathShape *target = scene.add({{1e7f, 1e7f}, {1e7f + 40, 1e7f}});
        scene.add({{1e7f + 10, 1e7f - 5}, {1e7f + 10, 1e7f + 5}});
        scene.add({{1e7f + 30, 1e7f - 5}, {1e7f + 30, 1e7f + 5}});
        TrimTarget trim;
        ASSERT_TRUE(trim.build(target, 0, 0.5f));
        trim.update(false);
        std::vector<double> lengths;
        for (Shape *s = scene.doc.firstShape(); s; s = s->nextShape())
            lengths.push_back(static_cast<PathShape *>(s)->length());
        // Two crossing lines of 10, and the target's 40 less the 20 between them, leaving 10 on
        // either side. Whole numbers allow an exact comparison, and equal lengths make the
        // document order irrelevant.
        EXPECT_EQ(lengths, (std::vector<double>{10.0, 10.0, 10.0, 10.0}));
    }
    {
        SCOPED_TRACE("a target crossed 10^4 times");
        Scene scene;
        PathShape *target = scene.add({{0, 0}, {10001, 0}});
        auto *comb = new PathShape;
        // One path holds all the teeth, at x = 1 to 10000, so a single source shape gives
        // thousands of hits.
        for (int i = 1; i <= 10000; ++i)
            comb->addLine({float(i), -1}, {float(i), 1});
        comb->cutSetting = cutSettingAt(1, false);
        scene.doc.addShape(comb, true);
        TrimTarget trim;
        // Points at x = 5000.5, halfway between two neighbouring teeth, so picking a hit one too
        // far on either side would show as an error of 1.
        ASSERT_TRUE(trim.build(target, 0, 5000.5f / 10001.0f));
        EXPECT_EQ(trim.hits.size(), 10000);
        EXPECT_NEAR(trim.startPoint.x, 5000.0f, 1e-3f);
        EXPECT_NEAR(trim.endPoint.x, 5001.0f, 1e-3f);
        trim.update(false);
        std::vector<std::string> paths = describeDocument(scene.doc);
        // The comb and the two pieces. The size is asserted before indexing, and paths[0], the
        // comb, is left unchecked.
        ASSERT_EQ(paths.size(), 3u);
        EXPECT_EQ(paths[1], "0,0 5000,0");
        EXPECT_EQ(paths[2], "5001,0 10001,0");
    }
}
