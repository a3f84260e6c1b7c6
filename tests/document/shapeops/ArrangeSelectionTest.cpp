// The arrange commands on real shapes: where every shape ends up, what the undo record shows,
// that undo puts the document back byte for byte and redo repeats the same result, and that
// selections with nothing to work on record nothing.

#include "document/shapeops/ArrangeSelection.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using testsupport::DocumentSnapshot;

// Serves as both input and expectation. x and y are the low corner; locked matters only when a
// scene is built, so the expected rows leave it out even for locked shapes.
struct Box
{
    float x, y, w, h;
    bool locked = false;
};

constexpr float kTol = 1e-3f;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

// A document of axis-aligned rectangle paths (a box of no height is a straight line), selected
// in the order given.
struct Arrangement
{
    // The order matters: layers exist before cutSettingAt is asked for one, and the selection is
    // set last, when the shapes are already in the document. List order becomes selection order,
    // which decides the reference shape in many cases.
    explicit Arrangement(const std::vector<Box> &boxes)
    {
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
        for (const Box &b : boxes) {
            // A box with a zero side becomes an open two-point path, which lets a table row supply
            // a mirror line: {20, -5, 0, 30} runs from (20, -5) to (20, 25).
            PathShape *p = b.h == 0.0f || b.w == 0.0f
                               ? fixtures::polyline({{b.x, b.y}, {b.x + b.w, b.y + b.h}}, false).release()
                               : fixtures::rect(b.x, b.y, b.w, b.h).release();
            p->cutSetting = cutSettingAt(1, false);
            p->setState(ShapeState::locked, b.locked);
            doc.addShape(p, true);
            shapes.append(p);
        }
        appGlobals.selection->setShapes(shapes);
    }
    ~Arrangement()
    {
        // Selection and undo records are emptied before the member doc goes, so neither outlives
        // the shapes it refers to, and the next scene starts clean.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    // The global document pointer refers to this object's doc, so the object must stay unique and
    // in place.
    Arrangement(const Arrangement &) = delete;
    Arrangement &operator=(const Arrangement &) = delete;

    // This is the global selection, so what a command does to it, such as breakApart putting in
    // the pieces, shows up here.
    ShapeSelection &selection() { return *appGlobals.selection; }

    LaserDocument doc;
    // Kept in the order of the boxes and apart from the selection, so index i still matches the
    // expected box after a command has changed what is selected.
    QList<Shape *> shapes;
};

// The steps inside the newest record: a group's children, else the one step.
int stepsOfNewest()
{
    const UndoStack &stack = appGlobals.undoStack;
    // No record counts as 0 steps, the number given by the cases that expect an empty undo list.
    if (!stack.undoList.head)
        return 0;
    auto *top = static_cast<UndoNode *>(stack.undoList.head);
    // Counts the direct children of a group. A single record that handles several shapes still
    // counts as 1, as when a rotation turns two shapes in one step.
    return top->typeId() == UndoType::Group ? static_cast<UndoGroup *>(top)->children.count : 1;
}

// Compares the axis-aligned bounds, so a turn shows only through its box: a 10 by 2 shape turned a
// quarter must come out 2 by 10. The lock state is not checked.
void expectBox(Shape *s, const Box &want, const char *what, int index)
{
    const Rect2 &b = s->bounds();
    EXPECT_NEAR(b.x, want.x, kTol) << what << " shape " << index;
    EXPECT_NEAR(b.y, want.y, kTol) << what << " shape " << index;
    EXPECT_NEAR(b.width, want.w, kTol) << what << " shape " << index;
    EXPECT_NEAR(b.height, want.h, kTol) << what << " shape " << index;
}

using Op = std::function<void(ShapeSelection &)>;

// One row of the table. A command is judged by where the starting shapes end, by the names in the
// undo list and by the size of the newest record.
struct Case
{
    const char *what;
    std::vector<Box> start;
    Op op;
    std::vector<Box> end;     // bounds of the starting shapes afterwards
    // An empty list also means that the document must be left unchanged, and the loop then skips
    // undo and redo.
    QStringList names;        // the undo list afterwards, newest first
    int steps;                // steps inside the newest record
};

} // namespace

// Each row gets a fresh scene and is checked in three stages: placement and undo record, undo back
// to the first snapshot, then redo to the second.
TEST(ArrangeSelection, CommandsPlaceShapesRecordStepsAndUndoExactly)
{
    // Shared by the rotation rows. With {20, 0, 10, 2} the selection spans 0..30 by 0..10, so its
    // centre is (15, 5). This box's centre lies 10 to the left of that; a clockwise quarter turn
    // with y upwards puts it 10 above, at (15, 15), which gives the box {10, 10, 10, 10}.
    const Box a{0, 0, 10, 10};
    // Y grows upwards: for alignSelectionY, 2 lines up the high edges and 0 the low ones, while
    // for alignSelectionX 0 is left and 2 is right. In distributeSelection the first argument
    // picks centres (0) or gaps (1) and the last the axis, 0 for x and 1 for y. For gaps, widths
    // 10, 20 and 10 over 0..100 leave 60 free, so two gaps of 30 put the middle shape at 10 + 30 =
    // 40. In the vertical packing row the reference starts at 50, so the nearer shape of height 5
    // lands at 45 and the next at 40.
    const std::vector<Case> cases = {
        {"align lefts: the reference gets a zero step too",
         {{0, 0, 10, 10}, {20, 5, 10, 10}},
         [](ShapeSelection &s) { alignSelectionX(s, 0, "lefts"); },
         {{20, 0, 10, 10}, {20, 5, 10, 10}},
         {"Align lefts"},
         2},
        {"align rights onto the one locked shape wherever it stands",
         {{0, 0, 10, 10}, {50, 0, 5, 5, true}, {20, 0, 20, 5}, {70, 0, 5, 5}, {90, 0, 8, 8}},
         [](ShapeSelection &s) { alignSelectionX(s, 2, "rights"); },
         {{45, 0, 10, 10}, {50, 0, 5, 5}, {35, 0, 20, 5}, {50, 0, 5, 5}, {47, 0, 8, 8}},
         {"Align rights"},
         5},
        {"two locked shapes are both ignored; the last unlocked one is the reference",
         {{0, 0, 10, 10}, {50, 0, 5, 5, true}, {20, 0, 20, 5}, {70, 0, 5, 5, true}, {90, 0, 8, 8}},
         [](ShapeSelection &s) { alignSelectionX(s, 0, "lefts"); },
         {{90, 0, 10, 10}, {50, 0, 5, 5}, {90, 0, 20, 5}, {70, 0, 5, 5}, {90, 0, 8, 8}},
         {"Align lefts"},
         3},
        {"align tops that already agree records nothing",
         {{0, 0, 10, 10}, {20, 5, 10, 5}},
         [](ShapeSelection &s) { alignSelectionY(s, 2, "tops"); },
         {{0, 0, 10, 10}, {20, 5, 10, 5}},
         {},
         0},
        {"align bottoms moves only the shape out of place",
         {{0, 3, 10, 10}, {20, 0, 10, 5}, {40, 0, 4, 4}},
         [](ShapeSelection &s) { alignSelectionY(s, 0, "bottoms"); },
         {{0, 0, 10, 10}, {20, 0, 10, 5}, {40, 0, 4, 4}},
         {"Move selection"},
         1},
        {"align centres on both axes",
         {{0, 0, 10, 10}, {20, 20, 4, 2}},
         [](ShapeSelection &s) { alignSelectionCenters(s); },
         {{17, 16, 10, 10}, {20, 20, 4, 2}},
         {"Align centers"},
         2},
        {"distribute centres 0, 10, 40: the middle goes to 20",
         {{39, 0, 2, 2}, {-1, 5, 2, 2}, {9, 9, 2, 2}},
         [](ShapeSelection &s) { distributeSelection(0, s, "horizontal centers", 0); },
         {{39, 0, 2, 2}, {-1, 5, 2, 2}, {19, 9, 2, 2}},
         {"Set selection positions"},
         1},
        {"distribute widths 10, 20, 10 over 0..100: gaps of 30",
         {{0, 0, 10, 5}, {90, 0, 10, 5}, {60, 10, 20, 5}},
         [](ShapeSelection &s) { distributeSelection(1, s, "horizontal spaced", 0); },
         {{0, 0, 10, 5}, {90, 0, 10, 5}, {40, 10, 20, 5}},
         {"Set selection positions"},
         1},
        {"distribute vertically; a locked first shape in the middle is moved",
         {{0, 19, 5, 2, true}, {0, 0, 5, 2}, {0, 90, 5, 2}, {0, 40, 5, 2}},
         [](ShapeSelection &s) { distributeSelection(0, s, "vertical centers", 1); },
         {{0, 30, 5, 2}, {0, 0, 5, 2}, {0, 90, 5, 2}, {0, 60, 5, 2}},
         {"Set selection positions"},
         1},
        {"make same height scales about the centre",
         {{0, 0, 10, 10}, {20, 0, 5, 20}},
         [](ShapeSelection &s) { makeSameHeight(s, false); },
         {{0, -5, 10, 20}, {20, 0, 5, 20}},
         {"Scale Selection"},
         1},
        {"make same height keeping proportions; a flat line keeps its size",
         {{0, 0, 10, 10}, {30, 3, 8, 0}, {20, 0, 5, 20}},
         [](ShapeSelection &s) { makeSameHeight(s, true); },
         {{-5, -5, 20, 20}, {30, 3, 8, 0}, {20, 0, 5, 20}},
         {"Scale Selection"},
         1},
        {"make same width onto the locked reference",
         {{0, 0, 10, 10, true}, {20, 0, 20, 4}},
         [](ShapeSelection &s) { makeSameWidth(s, false); },
         {{0, 0, 10, 10}, {25, 0, 10, 4}},
         {"Scale Selection"},
         1},
        {"a reference of no height sizes nothing",
         {{0, 0, 10, 10}, {20, 0, 5, 30}, {40, 7, 10, 0}},
         [](ShapeSelection &s) { makeSameHeight(s, true); },
         {{0, 0, 10, 10}, {20, 0, 5, 30}, {40, 7, 10, 0}},
         {},
         0},
        {"move together of equal centres spreads by list place",
         {{45, 0, 10, 10}, {45, 20, 10, 10}, {45, 40, 10, 10}},
         [](ShapeSelection &s) { moveSelectionTogether(s, 'h'); },
         {{35, 0, 10, 10}, {45, 20, 10, 10}, {55, 40, 10, 10}},
         {"Move together horizontally"},
         2},
        {"move together vertically packs nearest first against the reference",
         {{0, 0, 5, 5}, {0, 90, 5, 10}, {0, 20, 5, 5}, {0, 50, 5, 10}},
         [](ShapeSelection &s) { moveSelectionTogether(s, 'v'); },
         {{0, 40, 5, 5}, {0, 60, 5, 10}, {0, 45, 5, 5}, {0, 50, 5, 10}},
         {"Move together vertically"},
         3},
        {"rotate a quarter turn clockwise about the selection's centre",
         {a, {20, 0, 10, 2}},
         [](ShapeSelection &s) { rotateSelectionShapes(s, kQuarterTurn, false, false); },
         {{10, 10, 10, 10}, {10, -10, 2, 10}},
         {"Rotate Selection"},
         1},
        {"rotate in a view mirrored in x turns the other way",
         {a, {20, 0, 10, 2}},
         [](ShapeSelection &s) { rotateSelectionShapes(s, kQuarterTurn, true, false); },
         {{10, -10, 10, 10}, {18, 10, 2, 10}},
         {"Rotate Selection"},
         1},
        {"rotate in a view mirrored in both axes turns as unmirrored",
         {a, {20, 0, 10, 2}},
         [](ShapeSelection &s) { rotateSelectionShapes(s, kQuarterTurn, true, true); },
         {{10, 10, 10, 10}, {10, -10, 2, 10}},
         {"Rotate Selection"},
         1},
        {"flip horizontal about the whole selection, the locked shape stays",
         {{0, 0, 10, 10}, {30, 0, 10, 10, true}},
         [](ShapeSelection &s) { flipSelection(s, {-1.0f, 1.0f}); },
         {{30, 0, 10, 10}, {30, 0, 10, 10}},
         {"Scale Selection"},
         1},
        {"flip vertical",
         {{0, 0, 10, 10}, {0, 30, 10, 5}},
         [](ShapeSelection &s) { flipSelection(s, {1.0f, -1.0f}); },
         {{0, 25, 10, 10}, {0, 0, 10, 5}},
         {"Scale Selection"},
         1},
        {"group the unlocked shapes",
         {{0, 0, 10, 10}, {20, 0, 5, 5}},
         [](ShapeSelection &s) { groupSelection(s); },
         {{0, 0, 10, 10}, {20, 0, 5, 5}},
         {"Group shapes"},
         1},
        {"push to back",
         {{0, 0, 10, 10, true}, {20, 0, 5, 5}},
         [](ShapeSelection &s) { changeSelectionDrawOrder(s, false, true); },
         {{0, 0, 10, 10}, {20, 0, 5, 5}},
         {"Move selection back"},
         1},
        {"mirror across a line selected last adds a copy",
         {{0, 0, 10, 10}, {20, -5, 0, 30}},
         [](ShapeSelection &s) { EXPECT_TRUE(mirrorAcrossLine(s)); },
         {{0, 0, 10, 10}, {20, -5, 0, 30}},
         {"Mirror Selection"},
         1},
    };

    for (const Case &c : cases) {
        Arrangement scene(c.start);
        // Taken after the scene is built and before the command, so it is the exact state that
        // undo has to restore.
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        c.op(scene.selection());
        // Guards the indexing below, since a row with too few expected boxes would read past the
        // end of c.end.
        ASSERT_EQ(c.end.size(), c.start.size()) << c.what;
        // Covers the starting shapes only. A shape the command adds, such as the mirrored copy, is
        // covered by the record's name and by the snapshots.
        for (int i = 0; i < scene.shapes.size(); ++i)
            expectBox(scene.shapes[i], c.end[i], c.what, i);
        // The whole list is compared, so a command that left two records where one is expected
        // fails even if the shapes are right.
        EXPECT_EQ(appGlobals.undoStack.undoNames(), c.names) << c.what;
        EXPECT_EQ(stepsOfNewest(), c.steps) << c.what;
        const DocumentSnapshot after = DocumentSnapshot::of(scene.doc);
        // With nothing recorded there is nothing to undo, so the document itself must equal the
        // first snapshot.
        if (c.names.isEmpty()) {
            EXPECT_EQ(after, before) << c.what;
            continue;
        }
        // One undo has to be enough, however many steps the record holds.
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before) << c.what;
        // Redo is held to the snapshot taken after the first run, which is stricter than the boxes
        // and their tolerance.
        appGlobals.undoStack.redo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), after) << c.what;
    }
}

// A refusal has three parts: the call returns false, the undo list stays empty and the document
// does not change.
TEST(ArrangeSelection, MirrorAcrossLineRefusesWhatIsNoLine)
{
    struct Row
    {
        const char *what;
        // A function rather than a finished shape, so the path is created inside the loop, once
        // the scene that receives it exists.
        std::function<PathShape *()> make;
    };
    // The ends in the first row are 1e-5 apart. Floats near 5 are about 5e-7 apart, so the points
    // really differ and the refusal has to come from a tolerance, not from an equality test.
    const std::vector<Row> rows = {
        {"ends that coincide",
         [] { return fixtures::polyline({{5, 5}, {5.00001f, 5}}, false).release(); }},
        {"two primitives", [] { return fixtures::polyline({{0, 0}, {10, 0}, {10, 10}}, false).release(); }},
        {"a bowed cubic",
         [] {
             // Both handles sit 4 above a flat chord, so the curve rises to 3/4 of that, 3 units
             // at its middle, over a length of 10.
             auto *p = new PathShape;
             PathVertex v0 = PathVertex::at({0, 0});
             v0.setC0({3, 4});
             PathVertex v1 = PathVertex::at({10, 0});
             v1.setC1({7, 4});
             p->verts.append(v0);
             p->verts.append(v1);
             // The primitive names its ends by index into verts, so 0 and 1 refer to the two
             // vertices appended just above.
             p->prims.append(PathPrimitive{PathPrimitive::Cubic, 0, 1});
             return p;
         }},
    };
    for (const Row &r : rows) {
        // The unlocked box gives the command something to mirror, so a refusal can only be put
        // down to the line.
        Arrangement scene({{0, 0, 10, 10}});
        PathShape *line = r.make();
        line->cutSetting = cutSettingAt(1, false);
        scene.doc.addShape(line, true);
        // Added after the box, so the path is last in the selection, the place where a mirror line
        // is expected.
        scene.selection().add(line);
        // Taken after the path has been added; otherwise the comparison below would differ by that
        // path alone.
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        EXPECT_FALSE(mirrorAcrossLine(scene.selection())) << r.what;
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty()) << r.what;
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before) << r.what;
    }

    // A cubic within the tolerance of its chord still counts as a line.
    Arrangement scene({{0, 0, 10, 10}});
    // The handles lie 0.2 to the side of a chord 30 long, so the curve strays at most 0.75 * 0.2 =
    // 0.15 from it, against 3 for the bowed cubic above.
    auto *nearly = new PathShape;
    PathVertex v0 = PathVertex::at({20, 0});
    v0.setC0({20.2f, 10});
    PathVertex v1 = PathVertex::at({20, 30});
    v1.setC1({20.2f, 20});
    nearly->verts.append(v0);
    nearly->verts.append(v1);
    nearly->prims.append(PathPrimitive{PathPrimitive::Cubic, 0, 1});
    nearly->cutSetting = cutSettingAt(1, false);
    scene.doc.addShape(nearly, true);
    scene.selection().add(nearly);
    EXPECT_TRUE(mirrorAcrossLine(scene.selection()));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Mirror Selection"});
}

// The first block follows a box through break, undo and redo; the second gives the command a path
// with just one primitive.
TEST(ArrangeSelection, BreakApartSplitsEveryPrimitiveOrRecordsNothing)
{
    {
        // The locked box is selected too, which shows that it is passed over and not split.
        Arrangement scene({{0, 0, 10, 10}, {20, 0, 5, 5, true}});
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        breakApart(scene.selection());
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Break apart"});
        const QList<Shape *> pieces = scene.selection().shapes;
        // Four edges from the unlocked box and none from the locked one, which would have made
        // eight.
        ASSERT_EQ(pieces.size(), 4);
        float length = 0.0f;
        // Starts from the first piece's own bounds, so the union covers the pieces and nothing
        // else.
        Rect2 united = pieces.first()->bounds();
        for (Shape *p : pieces) {
            auto *path = static_cast<PathShape *>(p);
            ASSERT_EQ(path->verts.size(), 2);
            ASSERT_EQ(path->prims.size(), 1);
            length += std::hypot(path->vertexPos(1).x - path->vertexPos(0).x,
                                 path->vertexPos(1).y - path->vertexPos(0).y);
            united.unite(p->bounds());
        }
        // Total length and united width together catch pieces that are missing, doubled or moved:
        // the perimeter is 4 * 10 = 40 and the width stays 10.
        EXPECT_NEAR(length, 40.0f, kTol);
        EXPECT_NEAR(united.width, 10.0f, kTol);
        // The source went, the locked shape stayed.
        int inDocument = 0;
        // Walks the document's own list, because the selection would not show a source shape that
        // had been left behind.
        for (Shape *s = scene.doc.firstShape(); s; s = s->nextShape())
            ++inDocument;
        // Four pieces plus the locked box. A count of 6 would mean that the source is still there.
        EXPECT_EQ(inDocument, 5);
        const DocumentSnapshot after = DocumentSnapshot::of(scene.doc);
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        appGlobals.undoStack.redo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), after);
    }
    {
        // A single line cannot break: no record, and the selection stays as it was.
        Arrangement scene({{0, 0, 10, 0}});
        // A copy of the list made before the call, so a later change to the selection cannot alter
        // what it is compared with.
        const QList<Shape *> selected = scene.selection().shapes;
        breakApart(scene.selection());
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
        EXPECT_EQ(scene.selection().shapes, selected);
    }
}

// Crosses 13 commands with 2 selections, none of which offers an unlocked shape. An empty undo
// list alone would miss a silent edit, so the document is compared as well.
TEST(ArrangeSelection, NothingToWorkOnRecordsNothing)
{
    const std::vector<std::pair<const char *, Op>> ops = {
        {"align x", [](ShapeSelection &s) { alignSelectionX(s, 0, "lefts"); }},
        {"align y", [](ShapeSelection &s) { alignSelectionY(s, 2, "tops"); }},
        {"align centres", [](ShapeSelection &s) { alignSelectionCenters(s); }},
        {"distribute", [](ShapeSelection &s) { distributeSelection(1, s, "horizontal spaced", 0); }},
        {"same height", [](ShapeSelection &s) { makeSameHeight(s, true); }},
        {"same width", [](ShapeSelection &s) { makeSameWidth(s, false); }},
        {"move together", [](ShapeSelection &s) { moveSelectionTogether(s, 'h'); }},
        {"rotate", [](ShapeSelection &s) { rotateSelectionShapes(s, kQuarterTurn, false, true); }},
        {"flip", [](ShapeSelection &s) { flipSelection(s, {-1.0f, 1.0f}); }},
        {"mirror", [](ShapeSelection &s) { mirrorAcrossLine(s); }},
        {"break apart", [](ShapeSelection &s) { breakApart(s); }},
        {"group", [](ShapeSelection &s) { groupSelection(s); }},
        {"draw order", [](ShapeSelection &s) { changeSelectionDrawOrder(s, true, true); }},
    };
    // The locked boxes have different left edges, and the last one differs in size and top edge,
    // so aligning or resizing would show if the locks were ignored.
    const std::vector<std::pair<const char *, std::vector<Box>>> selections = {
        {"empty", {}},
        {"all locked", {{0, 0, 10, 10, true}, {20, 0, 10, 10, true}, {40, 0, 5, 5, true}}},
    };
    for (const auto &[selName, boxes] : selections) {
        for (const auto &[opName, op] : ops) {
            // Built anew for every pair, so one command's effects cannot hide or cause a failure
            // in the next.
            Arrangement scene(boxes);
            const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
            op(scene.selection());
            EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty()) << selName << ": " << opName;
            EXPECT_EQ(DocumentSnapshot::of(scene.doc), before) << selName << ": " << opName;
        }
    }
}

// Checks only that the numbers stay finite, not where the shapes land. These commands scale by
// ratios and work out centres and gaps, where a zero size could turn into infinity or NaN.
TEST(ArrangeSelection, HugeAndFlatShapesGiveFiniteResults)
{
    // The quarter turn is negative here, the opposite direction to the turns in the table of
    // placements.
    const std::vector<std::pair<const char *, Op>> ops = {
        {"align centres", [](ShapeSelection &s) { alignSelectionCenters(s); }},
        {"distribute spaced", [](ShapeSelection &s) { distributeSelection(1, s, "vertical spaced", 1); }},
        {"same width", [](ShapeSelection &s) { makeSameWidth(s, true); }},
        {"same height", [](ShapeSelection &s) { makeSameHeight(s, true); }},
        {"move together", [](ShapeSelection &s) { moveSelectionTogether(s, 'v'); }},
        {"rotate", [](ShapeSelection &s) { rotateSelectionShapes(s, -kQuarterTurn, false, false); }},
    };
    for (const auto &[name, op] : ops) {
        // Far out at 1e7 mm, with shapes of no width and no height among them.
        Arrangement scene({{1e7f, 1e7f, 10, 0}, {-1e7f, 5, 0, 10}, {1e7f, -1e7f, 1e-6f, 1e-6f}});
        op(scene.selection());
        for (Shape *s : scene.shapes) {
            const Rect2 &b = s->bounds();
            // isfinite rejects both infinity and NaN. A NaN would also fail a tolerance check, but
            // here there is no exact position to compare with.
            EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width)
                        && std::isfinite(b.height))
                << name;
        }
    }
}
