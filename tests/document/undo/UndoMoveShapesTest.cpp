// Moves and position sets: what the filter lets through, how the moves of a drag merge on the
// stack, and how closely undo and redo return to where the shapes were.

#include "document/undo/UndoMoveShapes.h"
#include "document/undo/UndoSetShapePositions.h"
#include "document/undo/UndoStack.h"

#include "document/undo/ShapeUndoScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

using namespace undoscene;

namespace {

constexpr int kSelectionGeometryChanged = 1006;
// Compared as a whole against what types() returns, so a number too many fails a check just as a
// missing one does.
const std::vector<int> kMoveEvents{kSelectionGeometryChanged, kGeometryChanged};

// Positions that are not exactly representable sums, so that rounding would show.
std::vector<std::unique_ptr<RectShape>> rectsAt(const std::vector<Point2> &places)
{
    std::vector<std::unique_ptr<RectShape>> out;
    for (Point2 p : places)
        out.emplace_back(rectAt(p, 1));
    return out;
}

// Reads the translation part of the transform alone, which is what a move changes; the rectangle's
// own geometry plays no part.
Point2 position(const Shape *s)
{
    return Point2(s->transform.dx, s->transform.dy);
}

// Translating back rounds at the size of the largest value the sums passed through, so the
// tolerance is a few ulps of that, not of the result.
constexpr float kUlpsAllowed = 4.0f;

void expectNear(Point2 actual, Point2 expected, float magnitude)
{
    // With magnitude 1234.567 this gives 4 * 1.19e-7 * 1234.567, about 0.0006. A magnitude of zero
    // would demand exact equality.
    const float tol = kUlpsAllowed * std::numeric_limits<float>::epsilon() * magnitude;
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

// The largest magnitude of the points and offsets.
float magnitudeOf(std::initializer_list<Point2> points)
{
    float m = 0.0f;
    for (Point2 p : points)
        m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
    return m;
}

} // namespace

TEST(UndoMoveShapes, SkippedShapesStayYetTheStepIsRecordedAndTold)
{
    Scene scene;
    // Copied before the command is built, because the constructor itself applies the move.
    const Matrix2x3 lockedBefore = scene.locked->transform;
    const Matrix2x3 textBefore = scene.text->transform;
    auto move = std::make_unique<UndoMoveShapes>(QList<Shape *>{scene.locked, scene.text},
                                                 Point2(5.0f, -3.0f));
    // The events are taken before undo() is called, so they can only come from the constructor.
    // Each take() has to empty the recorder, or the next check would see the events of two steps.
    EXPECT_EQ(types(scene.recorder.take()), kMoveEvents);
    move->undo();
    EXPECT_EQ(types(scene.recorder.take()), kMoveEvents);
    move->redo();
    EXPECT_EQ(types(scene.recorder.take()), kMoveEvents);

    UndoStack stack;
    stack.push(move.release());
    EXPECT_EQ(stack.undoList.count, 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Move selection"));
    // Exact comparison, with no tolerance: a shape the filter skips must be left out of undo and
    // redo as well, not moved away and back.
    EXPECT_EQ(scene.locked->transform, lockedBefore);
    EXPECT_EQ(scene.text->transform, textBefore);
}

TEST(UndoMoveShapes, MergesOnlyAContinuationOfTheSameShapesWithinTheWindow)
{
    // The values double as indices into the shapes vector below.
    enum Who { A, B, C };
    struct Case
    {
        const char *what;
        std::vector<Who> first;
        std::vector<Who> second;
        // Milliseconds from the first command's stamp to the second's; negative when the second
        // claims to be older.
        int64_t stampDelta;
        bool merges;
    };
    const Case cases[] = {
        {"same shapes, other order", {A, B}, {B, A}, 120, true},
        {"at the window's edge", {A, B}, {A, B}, UndoStack::kMergeWindowMs, true},
        {"a subset", {A, B}, {A}, 10, false},
        {"a superset", {A, B}, {A, B, C}, 10, false},
        {"as many, one new", {A, B}, {A, C}, 10, false},
        {"past the window", {A, B}, {A, B}, UndoStack::kMergeWindowMs + 1, false},
        {"stamped earlier", {A, B}, {A, B}, -1, false},
        // Membership, not set equality: every entry was moved before.
        {"one shape listed twice", {A, B}, {A, A}, 10, true},
    };
    const Point2 firstOffset(1.1f, -0.7f);
    const Point2 secondOffset(0.3f, 2.9f);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene; // the current document the stack's events go with
        // Declared before the stack, so the stack and its commands are destroyed first and never
        // hold pointers to shapes that are gone.
        auto shapes = rectsAt({{10.1f, 20.3f}, {-7.7f, 3.3f}, {0.9f, -12.1f}});
        const auto listOf = [&](const std::vector<Who> &who) {
            QList<Shape *> list;
            for (Who w : who)
                list.append(shapes[w].get());
            return list;
        };
        std::vector<Point2> start;
        for (const auto &s : shapes)
            start.push_back(position(s.get()));

        UndoStack stack;
        auto *first = new UndoMoveShapes(listOf(c.first), firstOffset);
        // Overwrites the stamp before the push, since push() is where the stack decides about
        // merging. Fixed stamps make the window cases independent of how fast the test runs.
        first->timeStamp = 1000;
        stack.push(first);
        auto *second = new UndoMoveShapes(listOf(c.second), secondOffset);
        second->timeStamp = 1000 + c.stampDelta;
        stack.push(second);

        EXPECT_EQ(stack.undoList.count, c.merges ? 1 : 2);
        if (!c.merges)
            continue;
        // The newer command takes in the older one, so only second may be read after the push. Its
        // offset becomes {0.3 + 1.1, 2.9 - 0.7}, about {1.4, 2.2}; a single float addition on both
        // sides makes exact equality fair.
        EXPECT_EQ(second->offset.x, secondOffset.x + firstOffset.x);
        EXPECT_EQ(second->offset.y, secondOffset.y + firstOffset.y);
        // The merged step carries the later stamp, 1120 in the first case.
        EXPECT_EQ(second->timeStamp, 1000 + c.stampDelta);
        // One step takes both moves back.
        stack.undo();
        EXPECT_FALSE(stack.canUndo());
        // Doubling leaves room for the positions passed on the way: A reaches y = 20.3 - 0.7 + 2.9
        // = 22.5, more than the largest listed value, 20.3, but well below 40.6.
        const float m = magnitudeOf({start[A], start[B], firstOffset, secondOffset}) * 2.0f;
        // Checked only where both commands list A and B. In the {A, A} case the surviving list
        // does not name B.
        if (c.second == c.first || c.second == std::vector<Who>{B, A}) {
            expectNear(position(shapes[A].get()), start[A], m);
            expectNear(position(shapes[B].get()), start[B], m);
        }
        // No merging case lists C, so it must not have moved at all.
        EXPECT_EQ(position(shapes[C].get()), start[C]);
    }
}

TEST(UndoMoveShapes, UndoAndRedoOfAMergedDragReturnWithinRounding)
{
    Scene scene;
    auto shapes = rectsAt({{1234.567f, -0.001f}, {0.1f, 987.654f}});
    const QList<Shape *> list{shapes[0].get(), shapes[1].get()};
    const Point2 start[] = {position(list[0]), position(list[1])};
    const Point2 steps[] = {{0.1f, 0.2f}, {0.3f, -0.7f}, {1e-3f, 5.5f}, {-2.25f, 0.01f}};

    UndoStack stack;
    for (Point2 d : steps)
        stack.push(new UndoMoveShapes(list, d)); // within the window of the real clock
    // Fatal, because the rounds below take one undo() to be the whole drag.
    ASSERT_EQ(stack.undoList.count, 1);
    const Point2 applied[] = {position(list[0]), position(list[1])};
    // Sums the absolute steps, about {2.651, 6.41}, so that steps which cancel, such as 0.2 and
    // -0.7 in y, still count towards the size of the values passed through.
    Point2 travelled;
    for (Point2 d : steps)
        travelled += Point2(std::fabs(d.x), std::fabs(d.y));
    const float m[] = {magnitudeOf({start[0], applied[0], travelled}),
                       magnitudeOf({start[1], applied[1], travelled})};

    // The tolerance stays the same in each round, so an error that grew with repeated undo and
    // redo would show up.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        stack.undo();
        for (int i = 0; i < 2; ++i)
            expectNear(position(list[i]), start[i], m[i]);
        stack.redo();
        for (int i = 0; i < 2; ++i)
            expectNear(position(list[i]), applied[i], m[i]);
    }
}

TEST(UndoSetShapePositions, MovesEachShapeItsOwnWayLockedOnesTooAndNeverMerges)
{
    Scene scene;
    auto free = rectsAt({{3.3f, 4.4f}});
    const QList<Shape *> list{free[0].get(), scene.locked};
    // Matched to the list by index: the free rectangle takes the first offset, the locked shape
    // the second.
    const QList<Point2> offsets{{0.7f, -1.3f}, {-10.1f, 2.2f}};
    const Point2 start[] = {position(list[0]), position(list[1])};

    UndoStack stack;
    stack.push(new UndoSetShapePositions(list, offsets));
    stack.push(new UndoSetShapePositions(list, offsets));
    // Same shapes, pushed one right after the other, and still two entries.
    EXPECT_EQ(stack.undoList.count, 2);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Set selection positions"));
    float m[2];
    for (int i = 0; i < 2; ++i) {
        // Both constructors have already moved the shapes, so the farthest point is two offsets
        // from the start: the free rectangle stands near {4.7, 1.8}.
        m[i] = magnitudeOf({start[i], start[i] + offsets[i] + offsets[i]});
        expectNear(position(list[i]), start[i] + offsets[i] + offsets[i], m[i]);
    }

    stack.undo();
    stack.undo();
    for (int i = 0; i < 2; ++i)
        expectNear(position(list[i]), start[i], m[i]);
    // One redo out of two, so the shapes stop a single offset from the start.
    stack.redo();
    for (int i = 0; i < 2; ++i)
        expectNear(position(list[i]), start[i] + offsets[i], m[i]);
}
