/*
 * Checks how an array shape lists its source shapes, lays them out and answers for their bounds,
 * using small rectangles whose expected numbers can be worked out by hand. Sources stay owned by
 * the tests: the array holds plain pointers to them, and each source points back through
 * arrayOwner. Moving a source marks the array for a rebuild, which waits until the bounds are next
 * asked for. The later tests exercise the parameter record alone: its defaults, which settings a
 * copy carries, when a layout yields placements, and who deletes the generated copies.
 */
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The centre goes into the transform and the size into the half extents, so rectAt(5, 0) covers x
// 4 to 6 and y -1 to 1. The caller owns the result and must keep it alive while an array lists it.
std::unique_ptr<RectShape> rectAt(float cx, float cy, float w = 2.0f, float h = 2.0f)
{
    auto r = std::make_unique<RectShape>();
    r->halfWidth = w / 2;
    r->halfHeight = h / 2;
    r->setTransform(Matrix2x3::fromTranslation({cx, cy}));
    return r;
}

// Stands in for a text placed on a path: kind 3 whose partner is its path.
class TextOnPath : public RectShape
{
public:
    int kind() const override { return ShapeKind::Text; }
    Shape *partner() const override { return path; }
    void setPartner(Shape *p) override { path = p; }
    // A plain pointer; the path belongs to the test.
    Shape *path = nullptr;
};

bool isAuxiliary(const Shape &s)
{
    return (s.extraFlags & ShapeExtra::auxiliarySource) != 0;
}

// Placements as a finished grid layout leaves them: the sources' own place, then copies.
void placeCopies(ArrayShape &a, const QList<Point2> &offsets)
{
    // The regular layout runs before the hand-made row is written. In the other order it could
    // overwrite the row, since a 1 x 1 layout empties cellTransforms.
    a.updateArray(false);
    // The identity comes first and stands for the sources themselves, so two offsets give a row of
    // three placements.
    QList<Matrix2x3> row{Matrix2x3()};
    for (Point2 d : offsets)
        row.append(Matrix2x3::fromTranslation(d));
    a.params.cellTransforms = {row};
    // Writing to params directly marks no cache, so without this bounds() could answer with the
    // rectangle from before the copies.
    a.cacheFlags |= ShapeCache::kAnyBoundsDirty;
}

using ArrayShapeTest = testing::Test;

} // namespace

TEST_F(ArrayShapeTest, KindConstants)
{
    ArrayShape a;
    EXPECT_EQ(a.kind(), ShapeKind::Array);
    EXPECT_EQ(a.typeName(), "VirtualArray");
    EXPECT_EQ(a.outlinePath(), nullptr);
    EXPECT_TRUE(a.isHidden());
    // Even a radius of 100 around the array's own origin finds nothing, because the array has no
    // outline of its own to hit.
    EXPECT_FALSE(a.hitTest({0, 0}, 100.0f, nullptr, true));
    EXPECT_FALSE(a.intersectsRect(Rect2(-100, -100, 200, 200), true));
    EXPECT_FALSE(a.isFillable());
    EXPECT_TRUE(a.supportsTabs());
    EXPECT_TRUE(a.rebuildNeeded);
    // With no sources there is nothing to unite, and the bounds are the empty default rectangle.
    EXPECT_EQ(a.bounds(), Rect2());
    EXPECT_TRUE(a.isClosed());
    // Drawn and output through its sources: its own output mark is never touched.
    a.clearOutputDirty();
    EXPECT_TRUE(a.hasState(ShapeState::outputDirty));
}

TEST_F(ArrayShapeTest, ATextOnAPathBringsItsPathAsAuxiliarySource)
{
    auto path = std::make_unique<PathShape>();
    path->addLine({0, 0}, {10, 0});
    TextOnPath text;
    text.path = path.get();
    // This stub's setPartner stores just the pointer, so the state flag that goes with a partner
    // is set by hand.
    text.setState(ShapeState::hasPartner, true);

    ArrayShape a;
    a.addSource(&text, true, false);
    // The text comes first and its path directly after it, though the path was not passed in.
    EXPECT_EQ(a.sources, (QList<Shape *>{&text, path.get()}));
    EXPECT_TRUE(isAuxiliary(*path));
    EXPECT_FALSE(isAuxiliary(text));
    // Added in its own right later: it becomes a regular source, listed once.
    a.addSource(path.get(), true, false);
    EXPECT_EQ(a.sources.size(), 2);
    EXPECT_FALSE(isAuxiliary(*path));
    // Auxiliary sources are not laid out (so not copied).
    path->extraFlags |= ShapeExtra::auxiliarySource;
    a.updateArray(true);
    // params.sources is the filtered list that gets laid out, while a.sources still holds both
    // shapes.
    EXPECT_EQ(a.params.sources, (QList<Shape *>{&text}));
}

TEST_F(ArrayShapeTest, SourcesAttachDetachRemoveAndReplace)
{
    // The rectangles are declared before the array, so they are destroyed after it and its
    // pointers stay valid for its whole life.
    auto a1 = rectAt(0, 0);
    auto a2 = rectAt(5, 0);
    auto other = rectAt(9, 9);
    ArrayShape a;
    a.addSources({a1.get(), a2.get()});
    EXPECT_EQ(a1->arrayOwner, &a);
    EXPECT_EQ(a2->arrayOwner, &a);

    // Not listed: answers whether sources remain, changes nothing.
    a.rebuildNeeded = false;
    EXPECT_TRUE(a.removeSource(other.get(), true));
    EXPECT_EQ(a.sources.size(), 2);
    EXPECT_FALSE(a.rebuildNeeded);

    // The first argument must be a listed source; here it is not, so the call answers false and
    // the list stays as it was.
    EXPECT_FALSE(a.replaceSource(other.get(), a1.get(), true));
    EXPECT_TRUE(a.replaceSource(a2.get(), other.get(), true));
    // The replacement takes the slot of the shape it replaces, so the order of the sources is
    // kept.
    EXPECT_EQ(a.sources, (QList<Shape *>{a1.get(), other.get()}));
    EXPECT_EQ(a2->arrayOwner, nullptr);
    EXPECT_EQ(other->arrayOwner, &a);

    EXPECT_TRUE(a.removeSource(a1.get(), true));
    EXPECT_EQ(a1->arrayOwner, &a); // the caller clears it
    a1->arrayOwner = nullptr;
    a.detachSources();
    EXPECT_EQ(other->arrayOwner, nullptr);
    // The result again tells whether sources remain. With the first source removed above and this
    // one gone too, none do.
    EXPECT_FALSE(a.removeSource(other.get(), true));
}

TEST_F(ArrayShapeTest, AMovedSourceMarksTheArrayButBoundsWaitUntilAsked)
{
    auto s1 = rectAt(0, 0);
    auto s2 = rectAt(10, 0);
    ArrayShape a;
    a.addSources({s1.get(), s2.get()});
    // Two 2 x 2 squares centred at x 0 and x 10 span x -1 to 11 and y -1 to 1, hence width 12 and
    // height 2.
    EXPECT_EQ(a.bounds(), Rect2(-1, -1, 12, 2)); // 1 x 1: the sources' own bounds
    EXPECT_FALSE(a.rebuildNeeded);
    EXPECT_TRUE(a.displayInstances().isEmpty());

    s2->translate({0, 20});
    EXPECT_TRUE(a.rebuildNeeded);
    EXPECT_TRUE(a.hasCache(ShapeCache::boundsDirty));
    // Reading the field directly shows the old rectangle still in place; bounds() on the next line
    // does the rebuild. The second square now reaches y 21, so the height becomes 22.
    EXPECT_EQ(a.cachedBounds, Rect2(-1, -1, 12, 2));
    EXPECT_EQ(a.bounds(), Rect2(-1, -1, 12, 22));
    EXPECT_FALSE(a.rebuildNeeded);
}

TEST_F(ArrayShapeTest, BoundsRepeatTheSourcesAtEveryPlacement)
{
    auto s = rectAt(0, 0);
    ArrayShape a;
    a.addSources({s.get()});
    placeCopies(a, {{20, 0}, {0, -30}});
    // The copies at (20, 0) and (0, -30) stretch x to -1..21 and y to -31..1, giving 22 by 32.
    EXPECT_EQ(a.bounds(), Rect2(-1, -31, 22, 32));
    EXPECT_EQ(a.controlBounds(), Rect2(-1, -31, 22, 32));
    EXPECT_EQ(a.displayInstances().first().size(), 3);

    CutSetting layer;
    s->cutSetting = &layer;
    Rect2 out;
    bool started = false;
    const Matrix2x3 extra = Matrix2x3::fromTranslation({100, 0});
    a.addToOutputBounds(&extra, out, started, false, false);
    EXPECT_TRUE(started);
    // The extra transform shifts the finished rectangle by 100, from x -1 to x 99.
    EXPECT_EQ(out, Rect2(99, -31, 22, 32));

    // While measuring the selection only selected sources count.
    a.selectedOnly = true;
    // With started false the first counted shape replaces whatever the rectangle held. The stale
    // value at x 99 therefore leaves no trace in the last check.
    started = false;
    a.addToOutputBounds(nullptr, out, started, false, false);
    EXPECT_FALSE(started);
    s->setState(ShapeState::selected, true);
    a.addToOutputBounds(nullptr, out, started, false, false);
    EXPECT_TRUE(started);
    EXPECT_EQ(out, Rect2(-1, -31, 22, 32));
}

TEST_F(ArrayShapeTest, OutputBoundsPlaceEveryCopyBeforeATurningOutputTransform)
{
    auto s = rectAt(0, 0);
    CutSetting layer;
    s->cutSetting = &layer;
    ArrayShape a;
    a.addSources({s.get()});
    placeCopies(a, {{20, 0}, {0, -30}});

    // A quarter turn with a doubling, as a print-and-cut alignment may give.
    Matrix2x3 extra = Matrix2x3().fromRotation(float(M_PI / 2));
    // The scale is uniform, so it commutes with the turn and the order of the two factors does not
    // matter.
    Matrix2x3::multiply(extra, &extra, Matrix2x3::fromScale(2.0f));
    Rect2 expected;
    bool first = true;
    // The expected rectangle comes from mapping the twelve corners one by one. The turn sends the
    // offset (20, 0) along y with length 40, so adding offsets after the transform would stretch
    // the wrong axis.
    for (Point2 offset : {Point2{0, 0}, Point2{20, 0}, Point2{0, -30}}) {
        for (Point2 corner : {Point2{-1, -1}, Point2{1, -1}, Point2{1, 1}, Point2{-1, 1}}) {
            const Point2 p = extra.map(Point2{corner.x + offset.x, corner.y + offset.y});
            if (first)
                expected = Rect2::atPoint(p);
            else
                expected.uniteWithPoint(p);
            first = false;
        }
    }
    Rect2 out;
    bool started = false;
    a.addToOutputBounds(&extra, out, started, false, false);
    ASSERT_TRUE(started);
    // Compared with a tolerance because the cosine of a quarter turn is not exactly zero in
    // floating point.
    EXPECT_NEAR(out.x, expected.x, 1e-4);
    EXPECT_NEAR(out.y, expected.y, 1e-4);
    EXPECT_NEAR(out.right(), expected.right(), 1e-4);
    EXPECT_NEAR(out.top(), expected.top(), 1e-4);
}

TEST_F(ArrayShapeTest, CloneAndDuplicateLayoutCarryTheLayoutButNoSources)
{
    auto s = rectAt(0, 0);
    ArrayShape a;
    a.addSources({s.get()});
    a.params.numCols = 3;
    a.params.colSpace = 2.5f;
    // A layout follows the view's mirror flags, so the view is mirrored in X like the array.
    DocumentPrefs::setMirror(true, false);
    a.mirrorXSeen = 1;
    a.cutOrder = 4;
    // clone() hands back a new shape that the caller must delete, hence the unique_ptr.
    std::unique_ptr<ArrayShape> c(static_cast<ArrayShape *>(a.clone(nullptr)));
    // A source feeds one array: the clone takes none (the shape copier gives it copies).
    EXPECT_TRUE(c->sources.isEmpty());
    EXPECT_EQ(a.sources, QList<Shape *>{s.get()});
    EXPECT_EQ(s->arrayOwner, &a);
    EXPECT_EQ(c->params.numCols, 3);
    EXPECT_EQ(c->params.colSpace, 2.5f);
    EXPECT_EQ(c->mirrorXSeen, 1);
    EXPECT_EQ(c->cutOrder, 4);

    std::unique_ptr<ArrayShape> d(a.duplicateLayout());
    EXPECT_TRUE(d->sources.isEmpty());
    EXPECT_EQ(d->params.numCols, 3);
    EXPECT_EQ(d->mirrorXSeen, 1);
    EXPECT_EQ(d->cutOrder, 4);
    // The mirror setting is shared by the whole process, so it is put back for the tests that
    // follow.
    DocumentPrefs::setMirror(false, false);
}

TEST(ArrayParams, DefaultsAndCopiedSettings)
{
    ArrayParams p;
    EXPECT_EQ(p.numCols, 1);
    EXPECT_EQ(p.numRows, 1);
    EXPECT_EQ(p.colSpace, 5.0f);
    EXPECT_EQ(p.rowSpace, 5.0f);
    EXPECT_TRUE(p.incVariableText);
    EXPECT_EQ(p.incAmount, 1);
    EXPECT_FALSE(p.randomRotation);
    EXPECT_TRUE(p.sources.isEmpty());

    auto s = std::make_unique<RectShape>();
    p.numRows = 4;
    p.rowShiftByHalf = true;
    p.randomSeed = 77;
    p.mirroredYAtLayout = true;
    p.cloneContextEnabled = true;
    p.sources = {s.get()};
    // Layout values travel with the copy, while the source list and the clone context stay behind.
    const ArrayParams c = p.copySettings();
    EXPECT_EQ(c.numRows, 4);
    EXPECT_TRUE(c.rowShiftByHalf);
    EXPECT_EQ(c.randomSeed, 77);
    EXPECT_TRUE(c.mirroredYAtLayout);
    EXPECT_FALSE(c.cloneContextEnabled);
    EXPECT_TRUE(c.sources.isEmpty());
}

TEST(ArrayParams, NoPlacementsForOneCopyOrNoSources)
{
    auto s = std::make_unique<RectShape>();
    ArrayParams p;
    // A leftover placement is put in first, to show that a layout yielding nothing also empties
    // the old result.
    p.cellTransforms = {{Matrix2x3()}};
    p.sources = {s.get()};
    EXPECT_FALSE(p.layoutPlacements()); // 1 x 1
    EXPECT_TRUE(p.cellTransforms.isEmpty());
    // Now three copies are asked for but there is nothing to copy, which fails in the same way.
    p.numCols = 3;
    p.sources.clear();
    EXPECT_FALSE(p.layoutPlacements());
    EXPECT_FALSE(p.rebuild(false));
}

TEST(ArrayParams, GeneratedCopiesAreDeletedWithTheRecord)
{
    // Counted relative to the start, since other shapes may be alive in the process.
    const int before = Shape::liveShapeCount;
    {
        ArrayParams p;
        p.copies = {new RectShape, new RectShape};
        ArrayParams moved = std::move(p);
        // The move has to empty the old record. Both records are destroyed at the end of this
        // block, and a shared list would delete the two shapes twice.
        EXPECT_TRUE(p.copies.isEmpty());
        EXPECT_EQ(moved.copies.size(), 2);
        EXPECT_EQ(Shape::liveShapeCount, before + 2);
    }
    EXPECT_EQ(Shape::liveShapeCount, before);
    ArrayParams p;
    p.copies = {new RectShape};
    p.clearInstances();
    EXPECT_TRUE(p.copies.isEmpty());
    EXPECT_EQ(Shape::liveShapeCount, before);
}
