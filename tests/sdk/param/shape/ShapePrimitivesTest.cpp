/*
 * Pins the geometry that shapes are built from: uniting rectangles, bounding paths at three levels
 * of nesting, and reading points from JSON. A rectangle with a negative extent counts as empty and
 * one with zero extent does not, and the unions and bounds build on that difference. Bounds of
 * nested groups come from the paths inside them, where certain path types contribute nothing. The
 * last test covers points, whose load either stores both coordinates or neither, with an error
 * handler deciding what the caller is told.
 */
#include "param/shape/MPointF2d.h"
#include "param/shape/PathConcept.h"
#include "param/shape/PathData.h"
#include "param/shape/Point2dConcept.h"
#include "param/shape/Rect2dConcept.h"
#include "param/shape/RectF2ds.h"

#include "support/CountingErrorHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using PointF = Point2dConcept<double>;
using RectF = Rect2dConcept<PointF>;
using PathF = PathConcept<PointF>;
using PathsF = PathsConcept<PathF>;

// Comparing text makes a failure print both rectangles in full. std::to_string keeps six decimals,
// so smaller differences go unnoticed.
std::string shown(const RectF &r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

const RectF kEmpty;

TEST(Rect2d, DefaultIsTheEmptyRectangleAndZeroExtentIsValid)
{
    EXPECT_EQ(shown(kEmpty), shown(RectF(0, 0, -1, -1)));
    EXPECT_FALSE(kEmpty.isValid());
    // Zero width and height still describe a point, which is why a single point can take part in a
    // union. One negative extent is enough to make a rectangle invalid.
    EXPECT_TRUE(RectF(3, 4, 0, 0).isValid());
    EXPECT_FALSE(RectF(3, 4, 1, -0.5).isValid());
}

TEST(Rect2d, Unite)
{
    struct Case
    {
        RectF a, b, expected;
    };
    // The far edges are compared, not the extents: for the first pair the right edge is max(0 + 1,
    // 2 + 1) = 3 and the bottom is max(0 + 1, 3 + 1) = 4. The two zero-size rectangles at (1, 1)
    // and (4, -2) span x from 1 to 4 and y from -2 to 1, giving 3 by 3.
    const Case cases[] = {
        {RectF(0, 0, 1, 1), RectF(2, 3, 1, 1), RectF(0, 0, 3, 4)},
        {RectF(2, 3, 1, 1), RectF(0, 0, 1, 1), RectF(0, 0, 3, 4)},
        // Contained: the far edges come from the larger one.
        {RectF(-5, -5, 10, 10), RectF(0, 0, 1, 1), RectF(-5, -5, 10, 10)},
        {RectF(1, 1, 0, 0), RectF(4, -2, 0, 0), RectF(1, -2, 3, 3)},
        // An empty rectangle takes the other, even an empty one; an empty other changes nothing.
        {kEmpty, RectF(2, 3, 4, 5), RectF(2, 3, 4, 5)},
        {RectF(7, 7, -1, -2), RectF(2, 2, -3, -3), RectF(2, 2, -3, -3)},
        {RectF(2, 3, 4, 5), RectF(-9, -9, -1, 1), RectF(2, 3, 4, 5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(shown(c.a) + " with " + shown(c.b));
        // unite changes the rectangle it is called on, so a copy is used and the case stays intact
        // for the trace.
        RectF r = c.a;
        r.unite(c.b);
        EXPECT_EQ(shown(r), shown(c.expected));
    }
}

TEST(RectF2ds, Merge)
{
    EXPECT_EQ(shown(RectF2ds().merge()), shown(kEmpty));
    // The invalid middle entry is skipped, or its corner (2, 2) would stretch the box downwards.
    // The other two span x from 0 to 4 and y from -1 to 1.
    EXPECT_EQ(shown(RectF2ds{RectF(0, 0, 1, 1), RectF(2, 2, -1, -1), RectF(3, -1, 1, 1)}.merge()),
              shown(RectF(0, -1, 4, 2)));
    // A leading empty rectangle is replaced by the first valid one.
    EXPECT_EQ(shown(RectF2ds{RectF(5, 5, -1, -1), RectF(1, 1, 1, 1)}.merge()), shown(RectF(1, 1, 1, 1)));
    // Three default rectangles unite to the default one, the same answer as for an empty list.
    EXPECT_EQ(shown(RectF2ds(3).merge()), shown(kEmpty));
}

TEST(PathContainers, BoundingRect)
{
    // Types 16 and 17 have no bounds, however large their points are, while 18 is measured like a
    // drawn path. The wide points from -100 to 100 would dominate any union they slipped into.
    PathF marker;
    marker.type = 16;
    marker.points = {{-100, -100}, {100, 100}};
    PathF drawn;
    drawn.points = {{1, 1}, {3, 2}};
    EXPECT_EQ(drawn.type, 1);
    EXPECT_EQ(shown(marker.boundingRect()), shown(kEmpty));
    PathF other = marker;
    other.type = 17;
    EXPECT_EQ(shown(other.boundingRect()), shown(kEmpty));
    other.type = 18;
    EXPECT_EQ(shown(other.boundingRect()), shown(RectF(-100, -100, 200, 200)));
    EXPECT_EQ(shown(PathF().boundingRect()), shown(kEmpty));
    PathF single;
    // One point gives a valid rectangle of zero size, unlike a path without points, which gives
    // the empty one.
    single.points = {{-4, 6}};
    EXPECT_EQ(shown(single.boundingRect()), shown(RectF(-4, 6, 0, 0)));

    PathsF group;
    EXPECT_EQ(group.type, 0);
    EXPECT_EQ(shown(group.boundingRect()), shown(kEmpty));
    // The marker comes first on purpose: its empty bounds must give way to those of the drawn
    // path, from (1, 1) to (3, 2).
    group.paths = {marker, drawn};
    EXPECT_EQ(shown(group.boundingRect()), shown(RectF(1, 1, 2, 1)));

    MultiPathsConcept<PathsF> groups;
    EXPECT_EQ(shown(groups.boundingRect()), shown(kEmpty));
    PathsF second;
    second.paths = {single};
    // The group without paths adds nothing. The box (1, 1) to (3, 2) and the point (-4, 6)
    // together span x from -4 to 3 and y from 1 to 6, so 7 by 5.
    groups.groups = {PathsF(), group, second};
    EXPECT_EQ(shown(groups.boundingRect()), shown(RectF(-4, 1, 7, 5)));

    // Board units take the same extents.
    PathConcept<Point2dConcept<int>> board;
    // Neither point is the top left corner, so the minimum must be taken for each axis: x from -3
    // to 5, y from 2 to 8.
    board.points = {{-3, 8}, {5, 2}};
    EXPECT_EQ(shown(board.boundingRect()), shown(RectF(-3, 2, 8, 6)));
}

TEST(PathRecords, DefaultsAndTaggedPoints)
{
    // A point without a tag gets tag 0; the third constructor argument sets it, and copying keeps
    // it.
    const MPointF2d fromPoint(PointF(1.5, -2));
    EXPECT_EQ(fromPoint.tag, 0);
    EXPECT_EQ(fromPoint.x, 1.5);
    MPointF2d tagged(3, 4, 9);
    const MPointF2d copy = tagged;
    EXPECT_EQ(copy.tag, 9);
    EXPECT_EQ(copy.toPoint().y, 4);
    EXPECT_EQ(PathData().type, 1);
    EXPECT_EQ(shown(UnitPath().bounds), shown(kEmpty));
    EXPECT_EQ(shown(ShapePath().bounds), shown(kEmpty));
}

TEST(Point2d, LoadsOnlyWhenBothCoordinatesRead)
{
    struct Case
    {
        const char *json;
        utils::ErrorResponseType answer;
        SdkError result;
        double x, y;
        int asked;
    };
    using utils::ErrorResponseType;
    // With y missing, x = 1 has been given but is not stored, so the point stays at (7, 8). Ignore
    // turns the result into Success without changing the point, so Success alone does not mean
    // that coordinates were read. A number in quotes is a type mismatch, not converted. The
    // handler is asked once per failed load, even when the answer is Ignore.
    const Case cases[] = {
        {R"({"x": 1, "y": 2.5})", ErrorResponseType::Abort, SdkError::Success, 1, 2.5, 0},
        {R"({"x": 1})", ErrorResponseType::Abort, SdkError::NotFound, 7, 8, 1},
        {R"({"x": 1})", ErrorResponseType::Ignore, SdkError::Success, 7, 8, 1},
        {R"({"x": "1", "y": 2})", ErrorResponseType::Ignore, SdkError::Success, 7, 8, 1},
        {R"({"x": "1", "y": 2})", ErrorResponseType::Abort, SdkError::TypeMismatch, 7, 8, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        // The handler is not passed to load, so it has to be alive before the load runs and until
        // its calls are counted.
        sdktest::CountingErrorHandler handler(c.answer);
        SeriObject obj(utils::JsonLoad::instance);
        ASSERT_EQ(obj.parser(c.json), SdkError::Success);
        PointF p(7, 8);
        EXPECT_EQ(p.load(obj), c.result);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(handler.calls(), c.asked);
    }

    // Board units take integers only.
    SeriObject obj(utils::JsonLoad::instance);
    ASSERT_EQ(obj.parser(R"({"x": 1.5, "y": 2})"), SdkError::Success);
    Point2dConcept<int> board(3, 4);
    EXPECT_EQ(board.load(obj), SdkError::TypeMismatch);
    // y = 2 was readable, yet it is dropped because x = 1.5 does not fit an integer.
    EXPECT_EQ(board.y, 4);

    SeriObject saved(utils::JsonSave::instance);
    ASSERT_EQ(Point2dConcept<int>(-3, 12).save(saved), SdkError::Success);
    EXPECT_EQ(saved.stringfy(), R"({"x":-3,"y":12})");
}

} // namespace
