/*
 * Drives the fillet tool with synthetic pointer and key events on shapes in a test document, and
 * checks the resulting geometry, selection, cursor and undo steps. A hover evaluates the corner
 * under the pointer with the radius held by the host, and a click or the F key then acts on it, so
 * a test sets the radius before it moves the pointer. Corners between straight lines take a simple
 * path ("Radius corner"), while corners beside a curve go through the general offset method
 * ("Round Corner"). The undo stack, the view scale and the keyboard query are global, so the
 * fixture sets them up and clears the stack and the query again for each test.
 */
#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"

#include "core/AppGlobals.h"
#include "core/geometry/CubicBezier.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/FilletTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

// The keyboard query is a plain function that carries no state of its own, so the keys a test
// pretends to hold live here.
Qt::KeyboardModifiers heldKeys = Qt::NoModifier;

Qt::KeyboardModifiers fakeKeys()
{
    return heldKeys;
}

constexpr float kMmPerPixel = 0.5f;
constexpr float kArcTol = 2e-3f; // how close a cubic stays to its circle (mm)

// Half a millimetre per pixel, the fillet tool current, an empty history and a 10 mm square
// path, selected, with its corner (0, 0) at vertex 0.
class FilletToolGestures : public ::testing::Test
{
protected:
    FilletToolGestures()
    {
        heldKeys = Qt::NoModifier;
        ToolKeyboard::setQuery(&fakeKeys);
        appGlobals.undoStack.clear();
        bed.view->setTool(ToolCatalogue::kFilletId);
        // The scale globals are written after the tool is set and must stay reciprocal: 0.5 mm per
        // pixel means 2 pixels per mm.
        viewPixelSize = kMmPerPixel;
        viewPixelsPerMm = 1.0f / kMmPerPixel;
    }
    // This body runs before the members are destroyed, so the tool is left and the history emptied
    // while the document and its shapes still exist.
    ~FilletToolGestures() override
    {
        bed.view->setTool(0);
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }

    // Gives null when another tool, or none, is current.
    FilletTool *tool() const { return dynamic_cast<FilletTool *>(bed.view->tool.get()); }

    template <typename S>
    S *add(std::unique_ptr<S> shape, bool select = true)
    {
        // The document gets the raw pointer, and the returned one is only for looking at the
        // shape. It can go stale once a click replaces the shape, which is why tests ask
        // onlyPath() again.
        S *raw = shape.release();
        raw->cutSetting = &layer;
        bed.document.addShape(raw, true);
        if (select)
            bed.selection.add(raw);
        return raw;
    }

    PathShape *square() { return add(fixtures::polyline(fixtures::rectPoints(0, 0, 10, 10), true)); }

    void click(Point2 p)
    {
        // The move has to come first, since the hover is what picks the corner and works out the
        // fit that the press then uses.
        tool()->mouseMove(p);
        tool()->mousePress(p);
        tool()->mouseRelease(p);
    }

    // Newest step first.
    QStringList steps() const { return appGlobals.undoStack.undoNames(); }

    // The one path of the document (the fillet may put a new one in the old one's place).
    PathShape *onlyPath() const
    {
        PathShape *found = nullptr;
        for (Shape *s : bed.document.allShapes(false)) {
            if (s->kind() == ShapeKind::Path) {
                // A second path only records a failure and the search goes on, so the last path
                // found is returned, or null when there is none.
                EXPECT_EQ(found, nullptr);
                found = static_cast<PathShape *>(s);
            }
        }
        return found;
    }

    // Shapes in the document point at this setting. It is declared before `bed` so that it is
    // destroyed after it.
    CutSetting layer;
    testsupport::EditWindowBed bed;
};

// The largest distance from `centre` minus `radius` over points along every cubic.
float arcError(const PathShape &path, Point2 centre, float radius, int *cubics)
{
    // A path without cubics gives 0, which looks like a perfect arc, so callers also check the
    // count in `cubics`.
    float worst = 0.0f;
    *cubics = 0;
    const Matrix2x3 m = const_cast<PathShape &>(path).worldTransform();
    for (int i = 0; i < path.primCount(); ++i) {
        CubicBezier b;
        // Straight segments yield no cubic and are neither counted nor measured.
        if (!path.bezierAt(i, b))
            continue;
        ++*cubics;
        // The samples take in both ends and the middle, so an arc with the right ends but the
        // wrong bulge is caught.
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
            worst = std::max(worst, std::fabs((m.map(b.pointAt(t)) - centre).length() - radius));
    }
    return worst;
}

bool hasVertexAt(const PathShape &path, Point2 p, float tol = 1e-4f)
{
    for (int i = 0; i < path.vertCount(); ++i) {
        if ((path.vertexPos(i) - p).length() < tol)
            return true;
    }
    return false;
}

// On a right angle the arc meets each side at a distance equal to the radius, so radius 6 fits the
// 10 mm sides and 12 does not. A negative radius puts the centre on the corner itself, and its arc
// still ends at (2, 0) and (0, 2).
TEST_F(FilletToolGestures, RadiusRoundsOrCutsTheSquaresCornerOrFindsNoRoom)
{
    struct Case
    {
        float radius;
        int32_t fit;
        Point2 centre; // of the arc
    };
    const Case cases[] = {
        {2.0f, FilletTool::FitOk, {2, 2}},
        {6.0f, FilletTool::FitOk, {6, 6}},
        {12.0f, FilletTool::FitNoRoom, {}},
        {-2.0f, FilletTool::FitOk, {0, 0}}, // concave, centred on the corner
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radius);
        // History and selection go first, because both can refer to the shapes that are deleted
        // below.
        appGlobals.undoStack.clear();
        bed.selection.clear();
        for (Shape *s : bed.document.allShapes(false)) {
            bed.document.removeShape(s, true);
            delete s;
        }
        square();
        // Set before the hover, which computes the fit from it.
        bed.host.filletRadiusMm = c.radius;
        tool()->mouseMove({0, 0});
        EXPECT_EQ(tool()->fitResult, c.fit);
        click({0, 0});
        PathShape *path = onlyPath();
        ASSERT_NE(path, nullptr);
        if (c.fit != FilletTool::FitOk) {
            // The click selects instead; the square is untouched.
            EXPECT_EQ(steps().count("Radius corner"), 0);
            // Four vertices with (0, 0) among them mean that the refused corner was left as it
            // was.
            EXPECT_EQ(path->vertCount(), 4);
            EXPECT_TRUE(hasVertexAt(*path, {0, 0}));
            continue;
        }
        EXPECT_EQ(steps(), QStringList{"Radius corner"});
        // The sign only chooses the side of the arc. Distances along the sides use the magnitude.
        const float d = std::fabs(c.radius);
        EXPECT_FALSE(hasVertexAt(*path, {0, 0}));
        EXPECT_TRUE(hasVertexAt(*path, {d, 0}));
        EXPECT_TRUE(hasVertexAt(*path, {0, d}));
        int cubics = 0;
        // For radius 2 the cubic must keep within 0.002 mm of the circle around (2, 2).
        EXPECT_LT(arcError(*path, c.centre, d, &cubics), kArcTol);
        EXPECT_GE(cubics, 1);
        EXPECT_TRUE(path->isClosed());
    }
}

// Calls the two fitting methods directly on vertex 0, without a hover. Both must agree on the
// refusal, so the outcome does not depend on which method handles a corner between lines.
TEST_F(FilletToolGestures, TheGeneralMethodAlsoFindsNoRoomOnTheSquare)
{
    PathShape *path = square();
    EXPECT_EQ(tool()->checkCorner(path, 0, 12.0f), FilletTool::FitNoRoom);
    EXPECT_EQ(tool()->fitGeneral(path, 0, 12.0f), FilletTool::FitNoRoom);
    // Where the two lines take it, the offsets cross at the same centre.
    ASSERT_EQ(tool()->fitGeneral(path, 0, 2.0f), FilletTool::FitOk);
    // With radius 2 the sides x = 0 and y = 0, each moved 2 mm inwards, cross at (2, 2).
    EXPECT_NEAR(tool()->fitCentre.x, 2.0f, 1e-4f);
    EXPECT_NEAR(tool()->fitCentre.y, 2.0f, 1e-4f);
}

TEST_F(FilletToolGestures, CornerBesideACurveIsRoundedByTheOffsetChains)
{
    // A line into the corner at (0, 0), then a gentle curve out of it along +x.
    auto shape = std::make_unique<PathShape>();
    shape->addLine({0, 20}, {0, 0});
    shape->addCurve({0, 0}, {10, 0}, {20, 1}, {30, 3});
    PathShape *path = add(std::move(shape));
    // The line and the curve share the node at (0, 0), which makes it vertex 1. The next check
    // guards that numbering.
    const int corner = 1;
    ASSERT_EQ(path->vertexPos(corner), Point2(0, 0));
    // The simple check only reports that a neighbour is curved. The hover below then has to reach
    // a fit through the general method, which shows as `simpleFit` being false.
    EXPECT_EQ(tool()->checkCorner(path, corner, 3.0f), FilletTool::FitCurvedNeighbour);
    bed.host.filletRadiusMm = 3.0f;
    tool()->mouseMove({0, 0});
    ASSERT_EQ(tool()->fitResult, FilletTool::FitOk);
    EXPECT_FALSE(tool()->simpleFit);
    // Centre and length are read before the click, because the click moves the pointer again and
    // may replace the path.
    const Point2 centre = tool()->fitCentre;
    const double lengthBefore = path->length();
    click({0, 0});
    EXPECT_EQ(steps(), QStringList{"Round Corner"});
    PathShape *rounded = onlyPath();
    ASSERT_NE(rounded, nullptr);
    EXPECT_FALSE(hasVertexAt(*rounded, {0, 0}, 0.1f));
    // The arc's ends lie on the line and on the curve, the radius away from the centre.
    EXPECT_NEAR(centre.x, 3.0f, 0.05f);
    bool onLine = false;
    for (int i = 0; i < rounded->vertCount(); ++i) {
        const Point2 v = rounded->vertexPos(i);
        // Picks vertices on the line x = 0 strictly between its ends, so the far end at (0, 20) is
        // not mistaken for the end of the arc.
        if (std::fabs(v.x) < 1e-3f && v.y > 0.0f && v.y < 20.0f) {
            onLine = true;
            EXPECT_NEAR((v - centre).length(), 3.0f, 0.05f);
        }
    }
    EXPECT_TRUE(onLine);
    // The arc takes the short way round the inside: the outline gets shorter.
    EXPECT_LT(rounded->length(), lengthBefore);
    // Near a right angle, radius 3 removes about 2 x 3 = 6 mm of outline and adds an arc of about
    // 4.7 mm, so the loss is near 1.3 mm. An arc going the long way round would make the outline
    // longer instead.
    EXPECT_GT(rounded->length(), lengthBefore - 6.0);
}

// An end of an open path has a segment on one side only, so there is no angle to round there. The
// vertex between the two segments still accepts the same radius.
TEST_F(FilletToolGestures, OpenEndsRefuse)
{
    add(fixtures::polyline({{0, 0}, {10, 0}, {10, 10}}, false));
    bed.host.filletRadiusMm = 2.0f;
    for (Point2 end : {Point2(0, 0), Point2(10, 10)}) {
        SCOPED_TRACE(testing::Message() << end.x << "," << end.y);
        tool()->mouseMove(end);
        EXPECT_EQ(tool()->fitResult, FilletTool::FitNoRoom);
        click(end);
        EXPECT_TRUE(steps().isEmpty());
    }
    // The inner corner still takes it.
    click({10, 0});
    EXPECT_EQ(steps(), QStringList{"Radius corner"});
}

TEST_F(FilletToolGestures, RectangleCornerIsConvertedAndRoundedInOneStep)
{
    auto rect = std::make_unique<RectShape>();
    rect->halfWidth = 10;
    rect->halfHeight = 5;
    Matrix2x3 m;
    m.translate(Point2(50, 50));
    rect->setTransform(m);
    RectShape *r = add(std::move(rect));
    bed.host.filletRadiusMm = 2.0f;
    // The centre (50, 50) less the half sizes 10 and 5 puts this corner at (40, 45). Moving 2 mm
    // inwards on both axes gives the arc centre (42, 47) checked below.
    click({40, 45});
    // Turning the rectangle into a path and rounding it must share one step, otherwise a single
    // undo would leave a converted path behind.
    ASSERT_EQ(steps().size(), 1);
    EXPECT_EQ(steps(), QStringList{"Radius corner"});
    EXPECT_FALSE(bed.document.allShapes(false).contains(r));
    PathShape *path = onlyPath();
    ASSERT_NE(path, nullptr);
    int cubics = 0;
    EXPECT_LT(arcError(*path, {42, 47}, 2.0f, &cubics), kArcTol);
    EXPECT_GE(cubics, 1);

    appGlobals.undoStack.undo();
    // Compares pointers: the undo brings back the same rectangle object, not an equal copy.
    EXPECT_EQ(bed.document.allShapes(false), QList<Shape *>{r});
}

TEST_F(FilletToolGestures, ClickingTheArcGivesTheCornerBack)
{
    PathShape *path = square();
    bed.host.filletRadiusMm = 2.0f;
    click({0, 0});
    path = onlyPath();
    ASSERT_EQ(steps(), QStringList{"Radius corner"});
    // The middle of the arc: from the centre (2, 2) go 2 mm towards the corner, which lands at
    // about (0.586, 0.586).
    const Point2 onArc = Point2(2, 2) + Point2(-1, -1) * (2.0f / std::numbers::sqrt2_v<float>);
    tool()->mouseMove(onArc);
    click(onArc);
    // Removing the fillet is a step of its own on top of the rounding, which stays in the history.
    EXPECT_EQ(steps(), (QStringList{"Remove Radiused Corner", "Radius corner"}));
    path = onlyPath();
    EXPECT_EQ(path->vertCount(), 4);
    EXPECT_EQ(path->primCount(), 4);
    EXPECT_TRUE(path->hasOnlyLines());
    EXPECT_TRUE(hasVertexAt(*path, {0, 0}));
}

// Over random corners turning either way and radii of either sign that fit: rounding and then
// removing the fillet puts the corner back where it was.
TEST_F(FilletToolGestures, FilletThenRemoveRestoresTheCorner)
{
    // The fixed seed makes a failing round repeatable, and the trace below names its opening and
    // radius.
    std::mt19937 random(20261228);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    constexpr float kArm = 20.0f;
    constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
    for (int round = 0; round < 40; ++round) {
        appGlobals.undoStack.clear();
        bed.selection.clear();
        for (Shape *s : bed.document.allShapes(false)) {
            bed.document.removeShape(s, true);
            delete s;
        }
        const Point2 corner(60.0f + 80.0f * unit(random), 60.0f + 80.0f * unit(random));
        const float heading = 360.0f * unit(random) * kDeg;
        // Between 25 and 155 degrees, which keeps clear of folded and nearly straight corners.
        const float opening = (25.0f + 130.0f * unit(random)) * kDeg;
        const float side = unit(random) < 0.5f ? 1.0f : -1.0f;
        const Point2 a(std::cos(heading), std::sin(heading));
        const Point2 b(std::cos(heading + side * opening), std::sin(heading + side * opening));
        const bool concave = unit(random) < 0.3f;
        // Tangent points at most three quarters along each arm.
        const float reach = 0.75f * kArm * (concave ? 1.0f : std::tan(opening / 2.0f));
        // A convex arc touches the arms at radius / tan(opening / 2) from the corner, and a
        // concave one at the radius itself. At 90 degrees both limits are 0.75 x 20 = 15 mm,
        // inside the 20 mm arm. The narrowest opening still allows about 3.3 mm, so the range from
        // 0.5 upwards is never empty.
        const float radius = (0.5f + (reach - 0.5f) * unit(random)) * (concave ? -1.0f : 1.0f);
        SCOPED_TRACE(testing::Message() << "round " << round << " opening " << opening / kDeg << " radius " << radius);
        add(fixtures::polyline({corner + a * kArm, corner, corner + b * kArm}, false));
        bed.host.filletRadiusMm = radius;
        click(corner);
        ASSERT_EQ(steps(), QStringList{"Radius corner"});
        PathShape *path = onlyPath();
        CubicBezier arc;
        // After rounding, the open path runs line, arc, line, so the arc is primitive 1.
        ASSERT_TRUE(path->bezierAt(1, arc));
        const Point2 onArc = arc.pointAt(0.5f);
        click(onArc);
        ASSERT_EQ(steps().size(), 2);
        EXPECT_EQ(steps().first(), "Remove Radiused Corner");
        path = onlyPath();
        ASSERT_EQ(path->vertCount(), 3);
        EXPECT_TRUE(path->hasOnlyLines());
        // Three vertices again, with the rebuilt corner in the middle. It is computed from the
        // fillet, hence a tolerance and not an exact comparison.
        EXPECT_NEAR(path->vertexPos(1).x, corner.x, 1e-4f);
        EXPECT_NEAR(path->vertexPos(1).y, corner.y, 1e-4f);
    }
}

TEST_F(FilletToolGestures, SelectionTakesOnlyShapesWithCorners)
{
    auto ellipse = std::make_unique<EllipseShape>();
    ellipse->halfWidth = 5;
    ellipse->halfHeight = 5;
    Matrix2x3 m;
    m.translate(Point2(100, 100));
    ellipse->setTransform(m);
    EllipseShape *e = add(std::move(ellipse), false);
    PathShape *path = add(fixtures::polyline(fixtures::rectPoints(0, 0, 10, 10), true), false);

    heldKeys = Qt::ShiftModifier;
    // This point lies on the ellipse's edge: centre x 100 plus half width 5. The click does hit
    // the shape, so the empty selection shows a refusal and not a miss.
    click({105, 100});
    EXPECT_TRUE(bed.selection.shapes.isEmpty());

    // Puts the ellipse in directly, as a selection made before this tool was chosen could.
    bed.selection.add(e);
    // The middle of the bottom edge is 5 mm, or 10 pixels, from both of its corners, so the click
    // acts on the selection and not on a corner.
    click({5, 0});
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{path}); // the ellipse is dropped

    PathShape *other = add(fixtures::polyline(fixtures::rectPoints(40, 0, 10, 10), true));
    heldKeys = Qt::ControlModifier;
    // The path is still selected from the Shift click, so Control takes it out and leaves only the
    // second square.
    click({5, 0});
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{other});
}

TEST_F(FilletToolGestures, EntryIsShownWhileTheToolIsCurrentAndKeysAreTaken)
{
    EXPECT_TRUE(bed.host.filletRadiusShown);
    for (int key : {Qt::Key_D, Qt::Key_T}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // The return value says whether the tool took the key. Q below is the counterexample it
        // must pass on.
        EXPECT_TRUE(tool()->keyPress(&event));
    }
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
    EXPECT_FALSE(tool()->keyPress(&other));

    // F rounds the corner under the resting pointer.
    square();
    bed.host.filletRadiusMm = 2.0f;
    // F acts on the corner found by the last hover, so this move is needed before the key.
    tool()->mouseMove({0, 0});
    QKeyEvent f(QEvent::KeyPress, Qt::Key_F, Qt::NoModifier);
    EXPECT_TRUE(tool()->keyPress(&f));
    EXPECT_EQ(steps(), QStringList{"Radius corner"});

    bed.view->setTool(0);
    EXPECT_FALSE(bed.host.filletRadiusShown);
}

TEST_F(FilletToolGestures, CursorTellsWhetherTheCornerFitsHasNoRoomOrIsAFillet)
{
    ToolCursor::loadToolCursors();
    const auto shows = [this](int index) {
        const QCursor &want = ToolCursor::current(index);
        const QCursor got = bed.view->cursor();
        // System cursors are told apart by shape alone. Picture cursors all share the shape
        // BitmapCursor, so their images have to be compared as well.
        if (want.shape() != Qt::BitmapCursor)
            return got.shape() == want.shape();
        return got.shape() == Qt::BitmapCursor && got.pixmap().toImage() == want.pixmap().toImage();
    };
    // The three pictures tell the cases apart.
    const QImage fits = ToolCursor::current(4).pixmap().toImage();
    // If the pictures were missing or equal, the comparisons below would pass whichever cursor was
    // shown.
    ASSERT_FALSE(fits.isNull());
    ASSERT_NE(fits, ToolCursor::current(6).pixmap().toImage());
    ASSERT_NE(fits, ToolCursor::current(7).pixmap().toImage());
    square();
    struct Case
    {
        float radius;
        Point2 hover;
        int cursor;
    };
    const Case cases[] = {
        {2.0f, {0, 0}, 4},    // fits
        {12.0f, {0, 0}, 6},   // no room
        {2.0f, {5, 5}, 16},   // nothing near: the arrow
        {0.0f, {0, 0}, 16},   // no radius: not a corner to round
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " at " << c.hover.x << "," << c.hover.y);
        bed.host.filletRadiusMm = c.radius;
        tool()->mouseMove(c.hover);
        EXPECT_TRUE(shows(c.cursor));
    }
    bed.host.filletRadiusMm = 2.0f;
    click({0, 0});
    tool()->mouseMove(Point2(2, 2) + Point2(-1, -1) * (2.0f / std::numbers::sqrt2_v<float>));
    EXPECT_TRUE(shows(7)); // over the fillet arc: a click takes it out
}

// Repeats the curved case with the corner at index 0, where the segment before it is the last in
// the list and the one after it is the first.
TEST_F(FilletToolGestures, ClosedOutlineIsRoundedAcrossItsFirstNode)
{
    // The corner at vertex 0 joins the closing line to a curve: the walk wraps round the list.
    auto shape = std::make_unique<PathShape>();
    PathVertex corner = PathVertex::at({0, 0});
    // c0 is the handle towards the next node and c1 the one towards the previous node, so the
    // cubic from vertex 0 to vertex 1 uses the corner's c0 and the far node's c1.
    corner.setC0({10, 0});
    PathVertex far = PathVertex::at({30, 3});
    far.setC1({20, 1});
    shape->verts.append(corner);
    shape->verts.append(far);
    shape->verts.append(PathVertex::at({0, 20}));
    shape->prims.append(PathPrimitive{PathPrimitive::Cubic, 0, 1});
    shape->prims.append(PathPrimitive{PathPrimitive::Line, 1, 2});
    // This line back to vertex 0 closes the outline and gives the corner its incoming side.
    shape->prims.append(PathPrimitive{PathPrimitive::Line, 2, 0});
    PathShape *path = add(std::move(shape));
    const double lengthBefore = path->length();
    bed.host.filletRadiusMm = 3.0f;
    tool()->mouseMove({0, 0});
    ASSERT_EQ(tool()->fitResult, FilletTool::FitOk);
    EXPECT_FALSE(tool()->simpleFit);
    click({0, 0});
    ASSERT_EQ(steps(), QStringList{"Round Corner"});
    PathShape *rounded = onlyPath();
    EXPECT_TRUE(rounded->isClosed());
    EXPECT_FALSE(hasVertexAt(*rounded, {0, 0}, 0.1f));
    EXPECT_LT(rounded->length(), lengthBefore);
    EXPECT_GT(rounded->length(), lengthBefore - 6.0);
    appGlobals.undoStack.undo();
    // Undo must bring back the original object, so the pointer is compared.
    EXPECT_EQ(onlyPath(), path);
}

TEST_F(FilletToolGestures, ARectangleWhoseCornerCannotBeRoundedStaysARectangle)
{
    auto rect = std::make_unique<RectShape>();
    rect->halfWidth = 5;
    rect->halfHeight = 5;
    RectShape *r = add(std::move(rect));
    bed.host.filletRadiusMm = 12.0f;
    // Sets the target by hand, because a hover with radius 12 on 10 mm sides would refuse the
    // corner before the conversion was tried. This reaches the branch where the rounding fails
    // after the rectangle has become a path.
    tool()->target = r;
    tool()->targetNode = 0;
    tool()->simpleFit = true;
    tool()->filletAtTarget();
    EXPECT_EQ(bed.document.allShapes(false), QList<Shape *>{r});
    EXPECT_TRUE(steps().isEmpty());
    // An undone command moves to the redo list, so one entry there and none on the undo side show
    // that the conversion was made and taken back.
    EXPECT_EQ(appGlobals.undoStack.redoList.count, 1); // the conversion, undone at once
}

} // namespace
