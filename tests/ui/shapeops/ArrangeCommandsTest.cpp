// The window-level arrange commands: page anchors and edges as the (mirrored) view shows them,
// the align sides under a mirrored view, and every laser move as the driver receives it, held
// inside the bed.

#include "ui/shapeops/ArrangeCommands.h"

#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "laser/MachineControlTestFixture.h"
#include "support/PathBuilders.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace machinecontroltest;

namespace {

constexpr float kTol = 1e-3f;

// The default for locked lets most rows give just x, y, width and height.
struct Box
{
    float x, y, w, h;
    bool locked = false;
};

// Points the application's globals at this fixture's own document and preferences and gives the
// bed a known size of 300 x 200. The globals outlive each test, so TearDown has to undo every one
// of these before the members are destroyed.
class ArrangeCommandsTest : public MachineControlTest
{
public:
    void SetUp() override
    {
        MachineControlTest::SetUp();
        Core_MachineControl::setInstance(&control);
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.prefs = &prefs;
        appGlobals.undoStack.clear();
        // The workspace is global, so its sizes are kept here and put back in TearDown.
        savedMachine = appGlobals.workspace.machineSize;
        savedArea = appGlobals.workspace.workAreaSize;
        appGlobals.workspace.machineSize = Point2(300.0f, 200.0f);
        appGlobals.workspace.workAreaSize = Point2(300.0f, 200.0f);
        // The expected positions in the laser tests below are worked out from this head position.
        placeHead(50.0f, 60.0f);
    }
    void TearDown() override
    {
        // The global selection holds raw pointers to this test's shapes, so it is emptied while
        // they still exist.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
        appGlobals.prefs = nullptr;
        appGlobals.workspace.machineSize = savedMachine;
        appGlobals.workspace.workAreaSize = savedArea;
        // The job origin set through DocumentPrefs is not a member of the fixture and would
        // otherwise carry over into the next test.
        DocumentPrefs::resetProjectPrefs();
        Core_MachineControl::setInstance(nullptr);
        MachineControlTest::TearDown();
    }

    // Rectangles selected in the order given; the undo record and the driver's log start empty.
    void select(const std::vector<Box> &boxes)
    {
        // The document itself is not emptied, so shapes of earlier rows stay in it; the commands
        // are given only the new selection.
        appGlobals.selection->clear();
        shapes.clear();
        for (const Box &b : boxes) {
            // Released from its unique_ptr, so the shape outlives the iteration and the raw
            // pointer kept in the list stays usable.
            PathShape *p = fixtures::rect(b.x, b.y, b.w, b.h).release();
            p->cutSetting = cutSettingAt(1, false);
            p->setState(ShapeState::locked, b.locked);
            doc.addShape(p, true);
            shapes.append(p);
        }
        appGlobals.selection->setShapes(shapes);
        // Cleared last, so that whatever adding and selecting the shapes recorded or sent is not
        // counted as the command's doing.
        appGlobals.undoStack.clear();
        fake.log.clear();
    }

    ShapeSelection &selection() { return *appGlobals.selection; }

    // The (x, y) of every JogXY the driver was sent.
    std::vector<Point2> jogTargets() const
    {
        // Targets come out in the order they were sent. Other driver calls, such as position
        // queries, are passed over.
        std::vector<Point2> out;
        for (const FakeProtocol::Call &c : fake.log)
            if (c.name == QLatin1String("JogXY"))
                out.emplace_back(c.args.at(0).toFloat(), c.args.at(1).toFloat());
        return out;
    }

    LaserDocument doc;
    AppPrefs prefs;
    QList<Shape *> shapes;
    Point2 savedMachine;
    Point2 savedArea;
};

void expectBounds(Shape *s, Rect2 want, const char *what)
{
    const Rect2 &b = s->bounds();
    EXPECT_NEAR(b.x, want.x, kTol) << what;
    EXPECT_NEAR(b.y, want.y, kTol) << what;
    EXPECT_NEAR(b.width, want.width, kTol) << what;
    EXPECT_NEAR(b.height, want.height, kTol) << what;
}

} // namespace

// On the 300 x 200 page a 20 x 10 shape touches the right edge at x = 300 - 20 = 280 and the top
// edge at y = 200 - 10 = 190. Mirroring an axis swaps its two ends, so the upper left anchor in a
// view mirrored in x ends at 280 instead of 0.
TEST_F(ArrangeCommandsTest, PageAnchorsAndEdgesFollowTheMirroredView)
{
    struct Row
    {
        const char *what;
        bool edge; // moveSelectionToPageEdge rather than the anchor
        // -1, 0 and 1 pick the low end, the middle and the high end as seen on screen. For an
        // anchor 0 centres the shape on that axis; for an edge move it leaves the axis alone.
        float ax, ay;
        bool mirrorX, mirrorY;
        Rect2 end; // the unlocked shape's bounds afterwards
    };
    const Row rows[] = {
        {"upper left", false, -1, 1, false, false, {0, 190, 20, 10}},
        {"upper left, mirrored in y", false, -1, 1, false, true, {0, 0, 20, 10}},
        {"upper left, mirrored in x", false, -1, 1, true, false, {280, 190, 20, 10}},
        {"lower right", false, 1, -1, false, false, {280, 0, 20, 10}},
        {"page centre", false, 0, 0, true, true, {140, 95, 20, 10}},
        {"left edge keeps y", true, -1, 0, false, false, {0, 10, 20, 10}},
        {"left edge, mirrored in x", true, -1, 0, true, false, {280, 10, 20, 10}},
        {"top edge keeps x", true, 0, 1, false, false, {10, 190, 20, 10}},
        {"top edge, mirrored in y", true, 0, 1, false, true, {10, 0, 20, 10}},
    };
    for (const Row &r : rows) {
        prefs.ViewMirrorX = r.mirrorX;
        prefs.ViewMirrorY = r.mirrorY;
        // The locked shape lies inside the first one, so it cannot change the selection's overall
        // bounds, whichever shapes are counted.
        select({{10, 10, 20, 10}, {12, 12, 2, 2, true}});
        if (r.edge)
            moveSelectionToPageEdge(selection(), r.ax, r.ay, false, Qt::NoModifier);
        else
            moveSelectionToPageAnchor(selection(), r.ax, r.ay, false, Qt::NoModifier);
        expectBounds(shapes[0], r.end, r.what);
        // The locked shape stays where it is.
        expectBounds(shapes[1], {12, 12, 2, 2}, r.what);
        // Exactly one record per move, since select() emptied the stack for this row.
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Move selection"}) << r.what;
        EXPECT_TRUE(jogTargets().empty()) << r.what;
    }
}

// The reference spans x 40 to 60 and y 5 to 30. Aligning the 10 x 10 shape to its maximum edges
// gives x = 60 - 10 = 50 or y = 30 - 10 = 20, and to its minimum edges x = 40 or y = 5. The other
// coordinate stays 0 in every row.
TEST_F(ArrangeCommandsTest, AlignSidesAreTheScreensSides)
{
    struct Row
    {
        const char *what;
        void (*op)(ShapeSelection &);
        bool mirrorX, mirrorY;
        Rect2 first; // the first shape's bounds; the second (the reference) stays
    };
    const Row rows[] = {
        {"left", alignSelectionLeft, false, false, {40, 0, 10, 10}},
        {"left, mirrored in x: the maximum edges", alignSelectionLeft, true, false, {50, 0, 10, 10}},
        {"right, mirrored in x: the minimum edges", alignSelectionRight, true, false, {40, 0, 10, 10}},
        {"top", alignSelectionTop, false, false, {0, 20, 10, 10}},
        {"top, mirrored in y: the minimum edges", alignSelectionTop, false, true, {0, 5, 10, 10}},
        {"bottom, mirrored in y: the maximum edges", alignSelectionBottom, false, true, {0, 20, 10, 10}},
    };
    for (const Row &r : rows) {
        prefs.ViewMirrorX = r.mirrorX;
        prefs.ViewMirrorY = r.mirrorY;
        select({{0, 0, 10, 10}, {40, 5, 20, 25}});
        r.op(selection());
        expectBounds(shapes[0], r.first, r.what);
        expectBounds(shapes[1], {40, 5, 20, 25}, r.what);
    }
}

// Covers both ways to ask for a head move: the laser flag and the Control key. An edge move takes
// one coordinate from the selection and the other from the head at (50, 60), so the top edge of a
// box reaching y = 20 gives (50, 20). Clamping works on each axis alone: a corner at (-50, 260)
// becomes (0, 200).
TEST_F(ArrangeCommandsTest, LaserMovesReachTheDriverInsideTheBed)
{
    struct Row
    {
        const char *what;
        Box box;
        bool queryFails;
        // Each row calls a different command with its own arguments, which a plain function
        // pointer to the command could not carry.
        std::function<void(ShapeSelection &)> op;
        Point2 target;
    };
    const Row rows[] = {
        {"top of selection keeps the laser's x", {10, 10, 20, 10}, false,
         [](ShapeSelection &s) { moveSelectionToPageEdge(s, 0, 1, true, Qt::NoModifier); },
         {50, 20}},
        {"right of selection keeps the laser's y", {10, 10, 20, 10}, false,
         [](ShapeSelection &s) { moveSelectionToPageEdge(s, 1, 0, true, Qt::NoModifier); },
         {30, 60}},
        {"a failed query falls back to the selection's edge centre", {10, 10, 20, 10}, true,
         [](ShapeSelection &s) { moveSelectionToPageEdge(s, 0, 1, true, Qt::NoModifier); },
         {20, 20}},
        {"selection centre", {10, 10, 20, 10}, false,
         [](ShapeSelection &s) { moveSelectionToPageAnchor(s, 0, 0, true, Qt::NoModifier); },
         {20, 15}},
        {"Control turns a shape move into a head move", {10, 10, 20, 10}, false,
         [](ShapeSelection &s) { moveSelectionToPageAnchor(s, -1, 1, false, Qt::ControlModifier); },
         {10, 20}},
        {"Control on an edge move", {10, 10, 20, 10}, false,
         [](ShapeSelection &s) { moveSelectionToPageEdge(s, -1, 0, false, Qt::ControlModifier); },
         {10, 60}},
        {"a selection off the bed is clamped", {-50, 250, 20, 10}, false,
         [](ShapeSelection &s) { moveSelectionToPageAnchor(s, -1, 1, true, Qt::NoModifier); },
         {0, 200}},
        {"a far selection is clamped on both axes", {1e7f, -1e7f, 20, 10}, false,
         [](ShapeSelection &s) { moveSelectionToPageAnchor(s, 1, -1, true, Qt::NoModifier); },
         {300, 0}},
    };
    for (const Row &r : rows) {
        select({r.box});
        // select() clears the driver's log but not its prepared results, so a failing query from
        // an earlier row would otherwise stay in force.
        fake.results.clear();
        if (r.queryFails)
            fake.results.insert(QStringLiteral("GetPosition"), false);
        // A copy rather than a reference, because a reference to the shape's bounds would follow
        // the shape and the comparison below could not fail.
        const Rect2 before = shapes[0]->bounds();
        r.op(selection());
        const std::vector<Point2> targets = jogTargets();
        // Stops the test before targets[0] is read from an empty list, and also catches a move
        // that is sent twice.
        ASSERT_EQ(targets.size(), 1u) << r.what;
        EXPECT_NEAR(targets[0].x, r.target.x, kTol) << r.what;
        EXPECT_NEAR(targets[0].y, r.target.y, kTol) << r.what;
        // The shapes stay and nothing is recorded.
        expectBounds(shapes[0], before, r.what);
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty()) << r.what;
    }

    // Nothing selected: no head move and no record.
    select({});
    // The last row left the position query working, so the empty selection alone has to keep these
    // calls from moving the head.
    moveSelectionToPageAnchor(selection(), 0, 0, true, Qt::NoModifier);
    moveSelectionToPageEdge(selection(), 0, 1, true, Qt::NoModifier);
    moveSelectionToLaserPosition(selection());
    EXPECT_TRUE(jogTargets().empty());
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
}

// The job origin chooses which point of the selection lands on the head at (50, 60). The upper
// left corner gives x = 50 and y = 60 - 10 = 50, the centre gives 50 - 10 = 40 and 60 - 5 = 55.
// When the query fails, the target is (150, 100), and the lower right corner placed there gives x
// = 150 - 20 = 130 and y = 100.
TEST_F(ArrangeCommandsTest, MoveToLaserPositionUsesTheJobOrigin)
{
    struct Row
    {
        const char *what;
        // 0, 1 and 2 run from left to right and from top to bottom as seen on screen, so a view
        // mirrored in x makes 0 the shape's maximum x.
        int alignH, alignV;
        bool mirrorX;
        bool queryFails;
        Rect2 end;
    };
    const Row rows[] = {
        {"upper left onto the laser", 0, 0, false, false, {50, 50, 20, 10}},
        {"centre onto the laser", 1, 1, false, false, {40, 55, 20, 10}},
        {"upper left, mirrored in x, is the right edge", 0, 0, true, false, {30, 50, 20, 10}},
        {"no laser position: the work-area centre", 2, 2, false, true, {130, 100, 20, 10}},
    };
    for (const Row &r : rows) {
        prefs.ViewMirrorX = r.mirrorX;
        prefs.ViewMirrorY = false;
        DocumentPrefs::setAlignH(r.alignH);
        DocumentPrefs::setAlignV(r.alignV);
        select({{10, 10, 20, 10}});
        fake.results.clear();
        if (r.queryFails)
            fake.results.insert(QStringLiteral("GetPosition"), false);
        moveSelectionToLaserPosition(selection());
        expectBounds(shapes[0], r.end, r.what);
        // This command moves shapes to the head and never the head itself, even when the position
        // query fails.
        EXPECT_TRUE(jogTargets().empty()) << r.what;
    }
}
