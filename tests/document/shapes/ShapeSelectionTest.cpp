/*
 * Checks how a shape list behaves in its two slots, and how bounds are united over a list. The
 * selection slot sets and clears the selected bit of shapes that others own, while the owning slot
 * deletes the shapes it drops. Ownership is observed through the live shape counter, compared with
 * a value taken at a known point, so the place where that value is read matters. The bounds tests
 * use rectangles placed by their centre, which makes the expected boxes easy to work out by hand.
 */
#include "document/CutSetting.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/ShapeSelection.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The caller owns the result. The box spans half to each side of the centre, so the default gives
// a 2 by 2 square.
RectShape *newRect(float cx, float cy, float half = 1.0f)
{
    auto *r = new RectShape;
    r->halfWidth = half;
    r->halfHeight = half;
    r->setTransform(Matrix2x3::fromTranslation({cx, cy}));
    return r;
}

} // namespace

TEST(ShapeSelection, TheSelectionSlotSelectsWhatItListsAndNeverDeletes)
{
    std::unique_ptr<RectShape> a(newRect(0, 0)), b(newRect(5, 0));
    // Read after both shapes exist, so the count must be the same again once the selection is
    // gone.
    const int alive = Shape::liveShapeCount;
    {
        ShapeSelection sel(ShapeSelection::kSelectionSlot);
        sel.setShapes({a.get(), nullptr, b.get()});
        EXPECT_EQ(sel.shapes, (QList<Shape *>{a.get(), b.get()}));
        EXPECT_TRUE(a->isSelected());
        EXPECT_TRUE(b->isSelected());

        EXPECT_TRUE(sel.removeShapeFromList(a.get()));
        EXPECT_FALSE(a->isSelected());
        // The shape is no longer listed, so a second removal reports false.
        EXPECT_FALSE(sel.removeShapeFromList(a.get()));

        sel.setShapes({a.get()}); // clears first: b loses its bit
        EXPECT_FALSE(b->isSelected());
        EXPECT_TRUE(a->isSelected());
    }
    // The destructor clears.
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(Shape::liveShapeCount, alive);
}

TEST(ShapeSelection, TheOwningSlotDeletesWhatItDrops)
{
    // Read before the three shapes are made, so the checks below count just those that are still
    // alive.
    const int alive = Shape::liveShapeCount;
    ShapeSelection owned(ShapeSelection::kOwningSlot);
    RectShape *a = newRect(0, 0);
    RectShape *b = newRect(1, 0);
    RectShape *c = newRect(2, 0);
    owned.setShapes({a, b, c});
    EXPECT_FALSE(a->isSelected()); // only the selection slot marks by setShapes
    EXPECT_TRUE(owned.removeShapeFromList(b));
    // b has been deleted here, so its pointer must not be used again.
    EXPECT_EQ(Shape::liveShapeCount, alive + 2);
    // removeAt hands the shape back instead.
    EXPECT_TRUE(owned.removeAt(0));
    EXPECT_EQ(Shape::liveShapeCount, alive + 2);
    // After removeAt the list no longer holds a, so the test has to take it over or it would leak.
    std::unique_ptr<RectShape> takenBack(a);
    owned.clear();
    EXPECT_TRUE(owned.isEmpty());
    // clear deleted c, the last one listed; a survives in takenBack.
    EXPECT_EQ(Shape::liveShapeCount, alive + 1);
}

TEST(ShapeSelection, InsertAndRemoveAtCheckTheirIndex)
{
    std::unique_ptr<RectShape> a(newRect(0, 0)), b(newRect(1, 0)), c(newRect(2, 0));
    ShapeSelection sel(ShapeSelection::kSelectionSlot);
    sel.setShapes({a.get()});
    struct Case { int index; bool ok; };
    // The cases build on one another. With [a] listed, -1 and 2 are refused; 1 is the size and
    // gives [a, b]; 0 then gives [c, a, b].
    const Case inserts[] = {{-1, false}, {2, false}, {1, true}, {0, true}};
    Shape *const toInsert[] = {b.get(), b.get(), b.get(), c.get()};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(inserts[i].index);
        const QList<Shape *> before = sel.shapes;
        EXPECT_EQ(sel.insertShapeAt(inserts[i].index, toInsert[i]), inserts[i].ok);
        if (!inserts[i].ok) {
            EXPECT_EQ(sel.shapes, before);
        }
    }
    // Index equal to the size appended b; index 0 put c first.
    EXPECT_EQ(sel.shapes, (QList<Shape *>{c.get(), a.get(), b.get()}));
    EXPECT_TRUE(c->isSelected());
    EXPECT_FALSE(sel.insertShapeAt(0, nullptr));

    // Three shapes are listed. Index 3 would do for an insert, but a removal needs an existing
    // entry.
    EXPECT_FALSE(sel.removeAt(3));
    EXPECT_FALSE(sel.removeAt(-1));
    EXPECT_TRUE(sel.removeAt(2));
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(sel.shapes, (QList<Shape *>{c.get(), a.get()}));
}

TEST(ShapeSelection, AddAndReplaceMoveTheSelectedBitOnlyInTheSelectionSlot)
{
    std::unique_ptr<RectShape> a(newRect(0, 0)), b(newRect(1, 0)), c(newRect(2, 0));
    // Both rounds use the same three shapes, so the selected bits have to be cleared before the
    // second round starts.
    for (const int32_t slot : {ShapeSelection::kSelectionSlot, ShapeSelection::kOwningSlot}) {
        SCOPED_TRACE(slot);
        const bool marks = slot == ShapeSelection::kSelectionSlot;
        ShapeSelection sel(slot);
        EXPECT_FALSE(sel.add(nullptr));
        EXPECT_TRUE(sel.add(a.get()));
        EXPECT_FALSE(sel.add(a.get()));
        EXPECT_TRUE(sel.add(b.get()));
        EXPECT_EQ(sel.shapes, (QList<Shape *>{a.get(), b.get()}));
        EXPECT_EQ(a->isSelected(), marks);

        // c is not listed: nothing happens.
        sel.replace(c.get(), b.get());
        EXPECT_EQ(sel.shapes, (QList<Shape *>{a.get(), b.get()}));
        sel.replace(a.get(), c.get());
        EXPECT_EQ(sel.shapes, (QList<Shape *>{c.get(), b.get()}));
        // a is read after being replaced, so replace must leave the old shape alive in the owning
        // slot too.
        EXPECT_FALSE(a->isSelected());
        // This holds in both slots: replace marks the newcomer even where add does not.
        EXPECT_TRUE(c->isSelected());
        c->setState(ShapeState::selected, false);
        // Taken back before the owning slot's destructor would delete them.
        sel.shapes.clear();
        // Emptying the list member directly bypasses the bookkeeping, so b would keep its bit from
        // the selection slot.
        b->setState(ShapeState::selected, false);
    }
}

TEST(ShapeSelection, BulkAddAndRemoveMatchDoingItShapeByShape)
{
    std::unique_ptr<RectShape> a(newRect(0, 0)), b(newRect(1, 0)), c(newRect(2, 0)),
        d(newRect(3, 0));
    ShapeSelection sel(ShapeSelection::kSelectionSlot);
    sel.setShapes({a.get(), b.get()});
    // Listed ones, repeats and nulls are skipped; the order of the rest is kept.
    sel.addShapes({d.get(), b.get(), nullptr, c.get(), d.get()});
    EXPECT_EQ(sel.shapes, (QList<Shape *>{a.get(), b.get(), d.get(), c.get()}));
    EXPECT_TRUE(d->isSelected());

    EXPECT_EQ(sel.removeShapesFromList({}), 0);
    // The return value is the number of shapes removed.
    EXPECT_EQ(sel.removeShapesFromList({b.get(), c.get()}), 2);
    EXPECT_EQ(sel.shapes, (QList<Shape *>{a.get(), d.get()}));
    EXPECT_FALSE(b->isSelected());
    EXPECT_FALSE(c->isSelected());
    EXPECT_TRUE(a->isSelected());

    const int alive = Shape::liveShapeCount;
    ShapeSelection owned(ShapeSelection::kOwningSlot);
    RectShape *x = newRect(4, 0);
    RectShape *y = newRect(5, 0);
    owned.addShapes({x, y});
    EXPECT_EQ(owned.removeShapesFromList({x}), 1);
    // Two shapes were added after the count was read, and removing x deleted it.
    EXPECT_EQ(Shape::liveShapeCount, alive + 1);
    EXPECT_EQ(owned.shapes, QList<Shape *>{y});
}

TEST(ShapeListBounds, UnitesBoundsAndIgnoresNulls)
{
    std::unique_ptr<RectShape> a(newRect(0, 0)), b(newRect(10, 5, 2));
    EXPECT_EQ(boundsOfShapes({}), Rect2(0, 0, 0, 0));
    EXPECT_EQ(boundsOfShapes({nullptr, nullptr}), Rect2(0, 0, 0, 0));
    EXPECT_EQ(boundsOfShapes({a.get()}), Rect2(-1, -1, 2, 2));
    // b spans 8..12 by 3..7 and a spans -1..1 both ways, so the union is -1..12 by -1..7, which is
    // 13 wide and 8 high.
    EXPECT_EQ(boundsOfShapes({nullptr, b.get(), a.get()}), Rect2(-1, -1, 13, 8));
}

TEST(ShapeListBounds, OutputBoundsPassTheArgumentsToEveryShape)
{
    std::unique_ptr<RectShape> a(newRect(0, 0)), b(newRect(10, 0)), unframed(newRect(50, 50));
    CutSetting noOutput;
    noOutput.frame = true;
    noOutput.doOutput = false;
    CutSetting noFrame;
    noFrame.frame = false;
    noFrame.doOutput = true;
    a->cutSetting = &noOutput;
    b->cutSetting = &noOutput;
    unframed->cutSetting = &noFrame;
    // A box far from the shapes: if the first shape were united with it instead of replacing it
    // while started is false, the result would reach 101.
    Rect2 out(100, 100, 1, 1);
    bool started = false;
    const Matrix2x3 shift = Matrix2x3::fromTranslation({0, 20});
    // A layer without output counts only when anyOutput asks for it; frames always count.
    outputBoundsOfShapes({a.get(), b.get()}, &shift, out, started, false);
    EXPECT_FALSE(started);
    outputBoundsOfShapes({a.get(), nullptr, unframed.get(), b.get()}, &shift, out, started, true);
    EXPECT_TRUE(started);
    // a and b span -1..11 in x, and the shift puts y at 19..21. The unframed shape at (50, 50) is
    // left out even with the last argument true.
    EXPECT_EQ(out, Rect2(-1, 19, 12, 2));
}
