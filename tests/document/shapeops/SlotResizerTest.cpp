// The slot resizer on parts with notches and tabs and on free rectangles: which features each
// mode finds, the clones' vertices after a resize, sources left untouched, and the Apply step's
// one undo record.

#include "document/shapeops/SlotResizer.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using testsupport::DocumentSnapshot;

// Applied to each coordinate after the transform, so float rounding passes, while the smallest
// wall movement expected in these tests, 0.475, lies far above it.
constexpr float kVertexTol = 1e-4f;
constexpr float kPartWidth = 100.0f;
constexpr float kPartHeight = 50.0f;

// A notch (depth > 0) cut into the part's top edge, or a tab (depth < 0) standing out of it.
struct Feature
{
    // Position along the top edge, in the part's own frame. A resized feature is expected to keep
    // it. Nothing checks that features stay within 0 to 100 or apart from each other, so a table
    // must see to that.
    float centre;
    float width;
    float depth;
};

// The 100 x 50 part with its features, counter-clockwise unless told (the top edge then runs
// from right to left).
std::unique_ptr<PathShape> part(std::vector<Feature> features, bool ccw = true)
{
    // The top edge is walked from x = 100 down to 0, so the rightmost feature has to come first.
    // Features at 30 and 70 may be listed in either order; unsorted, the outline would run back
    // over itself.
    std::sort(features.begin(), features.end(),
              [](const Feature &a, const Feature &b) { return a.centre > b.centre; });
    QList<Point2> pts{{0, 0}, {kPartWidth, 0}, {kPartWidth, kPartHeight}};
    for (const Feature &f : features) {
        const float right = f.centre + f.width / 2;
        const float left = f.centre - f.width / 2;
        pts.append({right, kPartHeight});
        // The sign alone picks the kind: depth 10 puts the floor at y = 40, inside the part, and
        // depth -10 puts it at y = 60, above the edge. For {50, 3, 10} the four points are (51.5,
        // 50), (51.5, 40), (48.5, 40), (48.5, 50).
        pts.append({right, kPartHeight - f.depth});
        pts.append({left, kPartHeight - f.depth});
        pts.append({left, kPartHeight});
    }
    pts.append({0, kPartHeight});
    // Reversing keeps the geometry but starts the list at (0, 50) and puts the inside on the other
    // hand of each edge. An expected part must therefore be built with the same flag as its
    // source, or the vertices would not pair up by index.
    if (!ccw)
        std::reverse(pts.begin(), pts.end());
    auto p = fixtures::polyline(pts, true);
    // Each test that builds a part creates its Scene first, whose constructor sets up the default
    // cut layers.
    p->cutSetting = cutSettingAt(1, false);
    return p;
}

// Going through outlinePath() lets paths and rectangles be compared by the same code. The
// outline's own vertex order is kept, which expectNear depends on.
QList<Point2> worldVertices(Shape *shape)
{
    PathShape *outline = shape->outlinePath();
    const Matrix2x3 w = shape->worldTransform(); // a generated outline is in the shape's own frame
    QList<Point2> out;
    for (int i = 0; i < outline->vertCount(); ++i)
        out.append(w.map(outline->vertexPos(i)));
    return out;
}

// Compares by index, so the same outline started at another corner fails.
void expectNear(const QList<Point2> &got, const QList<Point2> &want)
{
    // Leaves only this helper when the counts differ, which keeps the loop from indexing past the
    // shorter list; the calling test is marked as failed but runs on.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, kVertexTol) << "vertex " << i;
        EXPECT_NEAR(got[i].y, want[i].y, kVertexTol) << "vertex " << i;
    }
}

// A current document holding the given shapes, all selected.
struct Scene
{
    Scene()
    {
        // The apply step works on the global document, selection and undo stack, which outlive a
        // single test. Each scene therefore installs its own document and starts with an empty
        // stack.
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
    }
    ~Scene()
    {
        // This body runs before the members are destroyed, so the selection and the undo stack let
        // go of the shapes while the document still exists, and the global pointer is not left
        // dangling.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    // The global document pointer holds the address of this object's member, so a copy would not
    // be the current document.
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    Shape *add(Shape *s)
    {
        doc.addShape(s, true);
        shapes.append(s);
        // Each call selects everything added so far, in the order of adding. Shapes put straight
        // into doc, as the array and the group are below, stay out of both this list and the
        // selection.
        appGlobals.selection->setShapes(shapes);
        return s;
    }
    // Reads the document's sibling chain as it stands now, whereas the shapes member keeps the
    // originally added pointers even after an apply has replaced some of them.
    QList<Shape *> topLevel() const
    {
        QList<Shape *> out;
        for (Shape *s = doc.firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }

    LaserDocument doc;
    QList<Shape *> shapes;
};

// Needs buildTree() to have run, since the matches are sought among its shapes.
void configure(SlotResizer &r, int mode, float oldSize, float newSize, float tolerance)
{
    // Set directly, because setMode() would search at once on a change of mode, still with the old
    // sizes.
    r.mode = mode;
    r.oldSize = oldSize;
    r.newSize = newSize;
    r.setSizes(tolerance, 0.01f);
    // Must come last: the matches are computed from the mode, sizes and tolerance in force at this
    // call.
    r.update();
}

// The clones of a result, in order; the caller owns them.
std::vector<std::unique_ptr<Shape>> clonesOf(const SlotResizer &r, const QList<Shape *> &result)
{
    std::vector<std::unique_ptr<Shape>> out;
    for (qsizetype i = 0; i < result.size(); ++i)
        if (result[i] != r.shapes[i])
            out.emplace_back(result[i]);
    return out;
}

TEST(SlotResizer, DefaultsToDepthAndKeepsTheSecondValueUnread)
{
    SlotResizer r;
    EXPECT_EQ(r.mode, SlotResizer::SlotDepth);
    r.setSizes(0.2f, 0.01f);
    // Exact comparison is right here, since the values are stored and not calculated with.
    EXPECT_EQ(r.tolerance, 0.2f);
    EXPECT_EQ(r.secondValue, 0.01f);
}

TEST(SlotResizer, ResizesTheFeaturesOfEachModeInAClone)
{
    const Feature notch{50, 3, 10};
    const Feature tab{50, 3, -10};
    struct Case
    {
        const char *what;
        std::vector<Feature> before;
        bool ccw;
        int mode;
        float oldSize, newSize;
        int matches;
        std::vector<Feature> after; // empty: no clone
    };
    // Matches count features while clones count shapes, so two notches of width 3 give two matches
    // but one clone. Their depths of 10 and 6 show that the width search does not depend on depth.
    const Case cases[] = {
        {"notch width", {notch}, true, SlotResizer::SlotWidth, 3, 4, 1, {{50, 4, 10}}},
        {"notch width, clockwise outline", {notch}, false, SlotResizer::SlotWidth, 3, 4, 1,
         {{50, 4, 10}}},
        {"narrower notch", {notch}, true, SlotResizer::SlotWidth, 3, 2, 1, {{50, 2, 10}}},
        {"notch depth", {notch}, true, SlotResizer::SlotDepth, 10, 12, 1, {{50, 3, 12}}},
        {"notch depth, clockwise outline", {notch}, false, SlotResizer::SlotDepth, 10, 12, 1,
         {{50, 3, 12}}},
        {"a notch is no tab", {notch}, true, SlotResizer::TabHeight, 10, 12, 0, {}},
        {"tab height", {tab}, true, SlotResizer::TabHeight, 10, 12, 1, {{50, 3, -12}}},
        {"tab height, clockwise outline", {tab}, false, SlotResizer::TabHeight, 10, 12, 1,
         {{50, 3, -12}}},
        {"a tab is no slot", {tab}, true, SlotResizer::SlotDepth, 10, 12, 0, {}},
        {"a tab has no slot width", {tab}, true, SlotResizer::SlotWidth, 3, 4, 0, {}},
        {"another size", {notch}, true, SlotResizer::SlotWidth, 5, 4, 0, {}},
        {"two notches, one clone", {{30, 3, 10}, {70, 3, 6}}, true, SlotResizer::SlotWidth, 3, 4, 2,
         {{30, 4, 10}, {70, 4, 6}}},
        {"only the notch of the size", {{30, 3, 10}, {70, 5, 10}}, true, SlotResizer::SlotWidth, 3,
         4, 1, {{30, 4, 10}, {70, 5, 10}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        // A fresh scene per case keeps the selection and undo stack of one case from reaching the
        // next.
        Shape *source = scene.add(part(c.before, c.ccw).release());
        SlotResizer r;
        r.buildTree(scene.shapes);
        configure(r, c.mode, c.oldSize, c.newSize, 0.01f);
        EXPECT_EQ(r.matches.size(), c.matches);
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        QList<Shape *> result;
        // The return value tells whether a clone was made. The result has one entry either way,
        // because an unmatched source is passed through.
        EXPECT_EQ(r.apply(result), !c.after.empty());
        ASSERT_EQ(result.size(), 1);
        // Covers the clone as well: apply() hands it to the caller and must not put it into the
        // document.
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        expectNear(worldVertices(source), worldVertices(part(c.before, c.ccw).get()));
        const auto clones = clonesOf(r, result);
        if (c.after.empty()) {
            EXPECT_EQ(result[0], source);
            continue;
        }
        ASSERT_EQ(clones.size(), 1u);
        // The expected outline comes from the same builder with the new sizes, so it has the same
        // number and order of vertices as the clone.
        expectNear(worldVertices(clones[0].get()), worldVertices(part(c.after, c.ccw).get()));
    }
}

// The part turned and moved by its transform: the resize follows the part's own axes, and the
// clone keeps the transform.
TEST(SlotResizer, WorksInTheShapesOwnFrame)
{
    Scene scene;
    auto p = part({{50, 3, 10}});
    Matrix2x3 m;
    // At 0.7 radians no edge is parallel to a page axis, so a resize that moved vertices along the
    // page's x or y would miss the expected corners.
    m.fromRotation(0.7f);
    m.translate({20, -30});
    p->setTransform(m);
    Shape *source = scene.add(p.release());
    SlotResizer r;
    r.buildTree(scene.shapes);
    configure(r, SlotResizer::SlotWidth, 3, 4, 0.01f);
    QList<Shape *> result;
    ASSERT_TRUE(r.apply(result));
    const auto clones = clonesOf(r, result);
    ASSERT_EQ(clones.size(), 1u);
    // Compared exactly: the new size must sit in the vertices, with no scaling added to the
    // transform.
    EXPECT_EQ(clones[0]->transform, source->transform);
    auto expected = part({{50, 4, 10}});
    expected->setTransform(m);
    expectNear(worldVertices(clones[0].get()), worldVertices(expected.get()));
}

RectShape *rectShape(float width, float height, const Matrix2x3 &m)
{
    auto *r = new RectShape;
    r->halfWidth = width / 2;
    r->halfHeight = height / 2;
    r->cutSetting = cutSettingAt(2, false);
    r->setTransform(m);
    return r;
}

// The corners a rectangle of these sizes shows through m, in its outline's order.
QList<Point2> rectCorners(float width, float height, const Matrix2x3 &m)
{
    const float hw = width / 2, hh = height / 2;
    // Starts at the lower right corner and goes clockwise with y up. The order has to equal that
    // of the rectangle's generated outline, since the comparison is by index.
    return {m.map({hw, -hh}), m.map({-hw, -hh}), m.map({-hw, hh}), m.map({hw, hh})};
}

TEST(SlotResizer, ResizesWholeRectanglesAboutTheirCentres)
{
    Matrix2x3 moved = Matrix2x3::fromTranslation({30, 40});
    Matrix2x3 rotated = Matrix2x3::fromTranslation({-10, 5});
    rotated.fromRotation(std::numbers::pi_v<float> / 6);
    // The shear leaves the sides no longer at right angles on the page, so a width measured along
    // the shape's own axis is not the distance between its walls.
    const Matrix2x3 skewed(1, 0, 0.1f, 1, 0, 0);
    struct Case
    {
        const char *what;
        float width, height;
        Matrix2x3 m;
        int mode;
        float oldSize, newSize, tolerance;
        float newWidth, newHeight; // 0: no match
    };
    // A matched side is set to the new size, not changed by the difference: 3.05 lies within 0.1
    // of 3 and becomes 4, not 4.05, each side moving 0.475. For the 40 x 3 case the width fails
    // the test and the height becomes 4.
    const Case cases[] = {
        {"3.05 wide within 0.1 of 3", 3.05f, 40, moved, SlotResizer::SlotWidth, 3, 4, 0.1f, 4, 40},
        {"1 wide is left alone", 1, 40, moved, SlotResizer::SlotWidth, 3, 4, 0.1f, 0, 0},
        {"the height when the width is not the size", 40, 3, moved, SlotResizer::SlotWidth, 3, 4,
         0.01f, 40, 4},
        {"along its own axes when rotated", 3, 40, rotated, SlotResizer::SlotWidth, 3, 4, 0.01f, 4,
         40},
        {"skewed is skipped", 3, 40, skewed, SlotResizer::SlotWidth, 3, 4, 0.01f, 0, 0},
        {"no depth to change", 3, 40, moved, SlotResizer::SlotDepth, 3, 4, 0.01f, 0, 0},
        {"no tab to change", 3, 40, moved, SlotResizer::TabHeight, 3, 4, 0.01f, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        Shape *source = scene.add(rectShape(c.width, c.height, c.m));
        SlotResizer r;
        r.buildTree(scene.shapes);
        configure(r, c.mode, c.oldSize, c.newSize, c.tolerance);
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        QList<Shape *> result;
        const bool changed = r.apply(result);
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        expectNear(worldVertices(source), rectCorners(c.width, c.height, c.m));
        const auto clones = clonesOf(r, result);
        // A zero newWidth stands for no match, so it doubles as the expected return value.
        EXPECT_EQ(changed, c.newWidth != 0);
        if (!changed)
            continue;
        ASSERT_EQ(clones.size(), 1u);
        ASSERT_EQ(r.matches.size(), 1);
        EXPECT_TRUE(r.matches[0].wholeShape);
        // The rectangle is centred on its own origin, so changing its half sizes keeps the centre
        // in place without touching the transform.
        EXPECT_EQ(clones[0]->transform, c.m);
        expectNear(worldVertices(clones[0].get()), rectCorners(c.newWidth, c.newHeight, c.m));
    }
}

TEST(SlotResizer, ResizesRectangularPathsAboutTheirMiddles)
{
    const QList<Point2> slot{{0, 0}, {3, 0}, {3, 40}, {0, 40}};
    // Right-angled within the corner tolerance, but the long sides differ by 0.1.
    const QList<Point2> uneven{{0, 0}, {3, 0}, {3, 40}, {0, 40.1f}};
    struct Case
    {
        const char *what;
        QList<Point2> corners;
        int mode;
        float oldSize, newSize;
        QList<Point2> after; // empty: no match
    };
    // Both sides of a pair move by half the difference. From 3 to 4 about x = 1.5 gives -0.5 to
    // 3.5, and from 40 to 42 about y = 20 gives -1 to 41.
    const Case cases[] = {
        {"the first side pair", slot, SlotResizer::SlotWidth, 3, 4,
         {{-0.5f, 0}, {3.5f, 0}, {3.5f, 40}, {-0.5f, 40}}},
        {"the second side pair", slot, SlotResizer::SlotWidth, 40, 42,
         {{0, -1}, {3, -1}, {3, 41}, {0, 41}}},
        {"no depth to change", slot, SlotResizer::SlotDepth, 3, 4, {}},
        {"uneven sides, width", uneven, SlotResizer::SlotWidth, 3, 4, {}},
        {"uneven sides, length", uneven, SlotResizer::SlotWidth, 40, 42, {}},
        {"uneven sides, depth", uneven, SlotResizer::SlotDepth, 40, 42, {}},
        {"uneven sides, tab", uneven, SlotResizer::TabHeight, 3, 4, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        auto p = fixtures::polyline(c.corners, true);
        p->cutSetting = cutSettingAt(1, false);
        Shape *source = scene.add(p.release());
        SlotResizer r;
        r.buildTree(scene.shapes);
        configure(r, c.mode, c.oldSize, c.newSize, 0.01f);
        // True means that the path was recognised as a rectangle, not that a match was found: it
        // is expected for the uneven path and for the depth and tab modes too, where apply() then
        // changes nothing.
        EXPECT_EQ(r.matchRectangle(source, false), true);
        QList<Shape *> result;
        EXPECT_EQ(r.apply(result), !c.after.isEmpty());
        expectNear(worldVertices(source), c.corners);
        const auto clones = clonesOf(r, result);
        if (c.after.isEmpty())
            continue;
        ASSERT_EQ(clones.size(), 1u);
        expectNear(worldVertices(clones[0].get()), c.after);
    }
}

TEST(SlotResizer, SkipsOpenAndFlatOutlinesAndOtherKinds)
{
    Scene scene;
    // The notched part's outline without its closing line.
    auto open = part({{50, 3, 10}});
    // The eight vertices stay and only the closing primitive goes, so the notch still measures 3
    // wide and the open outline is the sole reason to skip it.
    open->prims.items.removeLast();
    scene.add(open.release());
    // Three points on one line enclose no area, although the path is closed.
    auto flat = fixtures::polyline({{0, 0}, {10, 0}, {20, 0}}, true);
    scene.add(flat.release());
    SlotResizer r;
    // The null entry is dropped, which leaves two candidates.
    r.buildTree(scene.shapes + QList<Shape *>{nullptr});
    EXPECT_EQ(r.shapes.size(), 2);
    configure(r, SlotResizer::SlotWidth, 3, 4, 0.01f);
    EXPECT_TRUE(r.matches.isEmpty());
    QList<Shape *> result;
    EXPECT_FALSE(r.apply(result));
    // With nothing matched, the sources themselves come back in the candidates' order.
    EXPECT_EQ(result, r.shapes);
}

TEST(SlotResizer, SetModeUpdatesOnlyOnAChange)
{
    Scene scene;
    scene.add(part({{50, 3, 10}}).release());
    SlotResizer r;
    r.buildTree(scene.shapes);
    configure(r, SlotResizer::SlotWidth, 3, 4, 0.01f);
    ASSERT_EQ(r.matches.size(), 1);
    // Written without an update, so the match found for width 3 is now out of date. A search at
    // this point would find no notch 10 wide, and the count staying at 1 is what shows that
    // setMode() did not search.
    r.oldSize = 10;
    r.setMode(SlotResizer::SlotWidth); // unchanged: the old matches stay
    EXPECT_EQ(r.matches.size(), 1);
    EXPECT_FALSE(r.matches[0].bySides);
    // The change of mode searches with the size of 10 set above, which is the notch's depth.
    // bySides tells this match, made on the wall lengths, from the width match before it.
    r.setMode(SlotResizer::SlotDepth);
    ASSERT_EQ(r.matches.size(), 1);
    EXPECT_TRUE(r.matches[0].bySides);
}

// For comparisons where the order of the selection does not matter.
QSet<Shape *> asSet(const QList<Shape *> &l)
{
    return QSet<Shape *>(l.begin(), l.end());
}

TEST(SlotResizer, ApplyIsOneUndoStepThatComesBackByteForByte)
{
    Scene scene;
    Shape *notched = scene.add(part({{30, 3, 10}, {70, 3, 10}}).release());
    // Without features this is the bare 100 x 50 outline, which has no side of 3 and so must pass
    // through the apply unchanged.
    Shape *plain = scene.add(part({}).release());
    Shape *strip = scene.add(rectShape(3, 40, Matrix2x3::fromTranslation({200, 0})));
    SlotResizer r;
    r.buildTree(appGlobals.selection->shapes);
    configure(r, SlotResizer::SlotWidth, 3, 4, 0.01f);
    // Two notches in the first part and the 3 wide strip as a whole.
    ASSERT_EQ(r.matches.size(), 3);

    const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
    ASSERT_TRUE(applyResizeSlots(r));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Resize Slots")});
    const QList<Shape *> top = scene.topLevel();
    EXPECT_FALSE(top.contains(notched));
    EXPECT_FALSE(top.contains(strip));
    ASSERT_EQ(top.size(), 3);
    // The unchanged part stays in the document, and the clones follow it at the end. The document
    // order thus differs from the candidates' order, in which the part stands second.
    EXPECT_EQ(top[0], plain);
    // The result, in the candidates' order, is the selection and the resizer's new list.
    EXPECT_EQ(r.shapes, (QList<Shape *>{top[1], plain, top[2]}));
    EXPECT_EQ(asSet(appGlobals.selection->shapes), asSet(top));
    expectNear(worldVertices(top[1]), worldVertices(part({{30, 4, 10}, {70, 4, 10}}).get()));
    expectNear(worldVertices(top[2]), rectCorners(4, 40, Matrix2x3::fromTranslation({200, 0})));
    // Rebuilt over the result: the resized features are no longer of the old size.
    EXPECT_TRUE(r.matches.isEmpty());

    const DocumentSnapshot after = DocumentSnapshot::of(scene.doc);
    // The layers' use counts after the swap must equal a fresh count over the document, so the
    // removed sources no longer count and the clones do.
    EXPECT_EQ(after.useCounts, DocumentSnapshot::recounted(scene.doc));
    appGlobals.undoStack.undo();
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
    // Compares pointers: undo must bring back the original shape objects, not equal copies. The
    // selection is checked apart from the snapshot.
    EXPECT_EQ(asSet(appGlobals.selection->shapes), asSet({notched, plain, strip}));
    appGlobals.undoStack.redo();
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), after);
}

// A source of a virtual array: its clone takes its place among the array's sources.
TEST(SlotResizer, ApplyHandsAnArraysSourceToItsClone)
{
    Scene scene;
    Shape *source = scene.add(part({{50, 3, 10}}).release());
    auto *array = new ArrayShape;
    array->params.numCols = 2;
    array->addSources({source});
    // Added to the document directly, so the selection still holds only the source.
    scene.doc.addShape(array, true);
    SlotResizer r;
    r.buildTree({source});
    configure(r, SlotResizer::SlotWidth, 3, 4, 0.01f);
    const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
    ASSERT_TRUE(applyResizeSlots(r));
    ASSERT_EQ(r.shapes.size(), 1);
    Shape *clone = r.shapes[0];
    EXPECT_NE(clone, source);
    // Both directions of the link have to move to the clone: the array's list of sources here and
    // the shape's arrayOwner below.
    EXPECT_EQ(array->sourceShapes(), QList<Shape *>{clone});
    EXPECT_EQ(clone->arrayOwner, array);
    EXPECT_TRUE(scene.topLevel().contains(array));
    const DocumentSnapshot after = DocumentSnapshot::of(scene.doc);
    appGlobals.undoStack.undo();
    // The undo record has to restore the array's source list along with the shape itself.
    EXPECT_EQ(array->sourceShapes(), QList<Shape *>{source});
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
    appGlobals.undoStack.redo();
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), after);
}

TEST(SlotResizer, ApplyRecordsNothingWithoutAChangeItMayMake)
{
    Scene scene;
    scene.add(part({{50, 3, 10}}).release());
    Shape *locked = scene.add(part({{20, 3, 10}}).release());
    // The state is set after adding, so the locked part is already in the selection that the
    // second half of the test uses.
    locked->setState(ShapeState::locked, true);
    auto *group = new GroupShape;
    Shape *member = part({{80, 3, 10}}).release();
    group->addChild(member, false);
    scene.doc.addShape(group, true);
    SlotResizer r;
    r.buildTree({locked, member});
    configure(r, SlotResizer::SlotWidth, 3, 4, 0.01f);
    // Both shapes do match, so the refusal below comes from the apply step and not from an empty
    // search.
    ASSERT_EQ(r.matches.size(), 2);
    const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
    // The delete would leave a locked shape, or a group's member, where it is, beside its clone.
    EXPECT_FALSE(applyResizeSlots(r));
    r.buildTree(appGlobals.selection->shapes);
    // The other way to change nothing: the selected shapes may include one free to be replaced,
    // but no notch is 7 wide.
    configure(r, SlotResizer::SlotWidth, 7, 4, 0.01f);
    EXPECT_FALSE(applyResizeSlots(r));
    // Neither refused call may leave an empty record on the stack, which would show up as an undo
    // step without effect.
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
}

} // namespace
