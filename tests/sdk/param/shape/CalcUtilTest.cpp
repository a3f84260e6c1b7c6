/*
 * Checks the geometry helpers and path conversions of CalcUtil against small cases worked out by
 * hand. Single calls are compared directly; segment intersection and rectangle clipping run
 * through tables of named cases, where shown() turns the resulting lists into text. Several output
 * arguments hold marker values before the call, so a test can tell whether a helper replaced them,
 * left them or added to them. The two list-based helpers differ in this: intersection replaces the
 * caller's list and clipping appends to it.
 */
#include "param/shape/CalcUtil.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PointF = CalcUtil::PointF;
using RectF = CalcUtil::RectF;

// Lists are compared as text at six decimals, including order and length, so a failure prints both
// readably. Adding 0.0 turns -0.0 into 0.0, which would otherwise print as -0.000000 and not
// match.
std::string shown(const std::vector<PointF> &points)
{
    std::string text = "[";
    for (const PointF &p : points)
        text += "(" + std::to_string(p.x + 0.0) + ", " + std::to_string(p.y + 0.0) + ")";
    return text + "]";
}

// From (0, 0) to (1, 0), the point (0, 1) gives a cross product of +1: orientation3P answers -1
// and the side test PositiveSide. Callers must not swap one for the other.
TEST(CalcUtil, OrientationHasTheOppositeSenseToTheSideTest)
{
    EXPECT_EQ(CalcUtil::orientation3P({0, 0}, {1, 0}, {0, 1}), -1);
    EXPECT_EQ(CalcUtil::pointAtLineLeftRight({0, 0}, {1, 0}, {0, 1}), utils::PointLinePosition::PositiveSide);
    EXPECT_EQ(CalcUtil::orientation3P({0, 0}, {1, 0}, {0, -1}), 1);
    EXPECT_EQ(CalcUtil::pointAtLineLeftRight({0, 0}, {1, 0}, {0, -1}), utils::PointLinePosition::NegativeSide);
    // Within 1e-6 of collinear counts as collinear.
    EXPECT_EQ(CalcUtil::orientation3P({0, 0}, {1, 0}, {5, 9e-7}), 0);
    EXPECT_EQ(CalcUtil::orientation3P({0, 0}, {1, 0}, {5, 2e-6}), -1);
}

TEST(CalcUtil, Wrappers)
{
    EXPECT_EQ(CalcUtil::lineSlope({1, 1}, {1, 5}), 1.7976931348623157e308);
    EXPECT_DOUBLE_EQ(CalcUtil::lineSlope({1, 1}, {3, 5}), 2.0);
    EXPECT_DOUBLE_EQ(CalcUtil::lineAngleX({0, 0}, {0, -1}), 270.0);
    // The x difference is 4294967295, which overflows int, so the subtraction has to happen in a
    // wider type.
    EXPECT_DOUBLE_EQ(CalcUtil::distance(Point2dConcept<int>(-2147483647 - 1, 0), Point2dConcept<int>(2147483647, 0)),
                     4294967295.0);
    // The differences are 3 and 7; the expected result equals the larger one, not the
    // straight-line length of about 7.62.
    EXPECT_DOUBLE_EQ(CalcUtil::distanceSmooth({1, 2}, {4, -5}), 7.0);
    // The point is the last argument: (2, 0) lies on the segment from (0, 0) to (4, 0). Taking
    // either other argument as the point would give 2.
    EXPECT_NEAR(CalcUtil::distancePtToSegSmooth({0, 0}, {4, 0}, {2, 0}), 0.0, 1e-12);
    // Both coordinates are held to half the given size, so 7 becomes 5 and -9 becomes -5.
    const PointF clamped = CalcUtil::normalPnt({7, -9}, 10, 10);
    EXPECT_EQ(clamped.x, 5);
    EXPECT_EQ(clamped.y, -5);
    const PointF mid = CalcUtil::getMidPoint({1, 2}, {3, -4});
    EXPECT_EQ(mid.x, 2);
    EXPECT_EQ(mid.y, -1);

    PointF centre(11, 12);
    double radius = 13;
    ASSERT_TRUE(CalcUtil::getCircleFrom3P({1, 0}, {0, 1}, {-1, 0}, centre, radius));
    EXPECT_NEAR(centre.x, 0, 1e-12);
    EXPECT_NEAR(centre.y, 0, 1e-12);
    EXPECT_NEAR(radius, 1, 1e-12);
    // Fresh markers for the failing call: three collinear points have no circle, and centre and
    // radius must come back untouched.
    centre = {11, 12};
    radius = 13;
    EXPECT_FALSE(CalcUtil::getCircleFrom3P({0, 0}, {1, 1}, {2, 2}, centre, radius));
    EXPECT_EQ(centre.x, 11);
    EXPECT_EQ(centre.y, 12);
    EXPECT_EQ(radius, 13);
}

TEST(CalcUtil, ExtensionAndLineIntersections)
{
    PointF p;
    // The extension goes past the second point: (3, 4) is 5 long, and 5 more along (0.6, 0.8) ends
    // at (6, 8).
    EXPECT_TRUE(CalcUtil::getExtensionCord({0, 0}, {3, 4}, 5, p));
    EXPECT_DOUBLE_EQ(p.x, 6);
    EXPECT_DOUBLE_EQ(p.y, 8);
    // Ends only 0.00005 apart are refused, yet p still receives the second point.
    EXPECT_FALSE(CalcUtil::getExtensionCord({3, 4}, {3.00005, 4}, 5, p));
    EXPECT_EQ(p.x, 3.00005);

    // Parallel lines: the line form writes (0, 0), the segment form leaves p alone.
    p = {7, 7};
    EXPECT_FALSE(CalcUtil::getTwoLineIntersectPt({0, 0}, {1, 0}, {0, 1}, {1, 1}, p));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    p = {7, 7};
    EXPECT_FALSE(CalcUtil::getTwoLineSegIntersectPt({0, 0}, {1, 0}, {0, 1}, {1, 1}, p));
    EXPECT_EQ(p.x, 7);
    // Crossing outside the segments: false, the crossing written.
    EXPECT_FALSE(CalcUtil::getTwoLineSegIntersectPt({0, 0}, {1, 0}, {3, -1}, {3, 1}, p));
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 0);
    // The crossing comes back in single precision.
    EXPECT_TRUE(CalcUtil::getTwoLineIntersectPt({0, 0}, {3, 1}, {0.1, 0}, {0.1, 1}, p));
    EXPECT_EQ(p.y, static_cast<double>(static_cast<float>(0.1 / 3)));

    EXPECT_TRUE(CalcUtil::onSegment({0, 0}, {2, 0}, {4, 0}, 0));
    EXPECT_FALSE(CalcUtil::onSegment({0, 0}, {4.001, 0}, {4, 0}, 0));
    EXPECT_TRUE(CalcUtil::onSegment({0, 0}, {2, 0.001}, {4, 0}, 0.01));
    EXPECT_FALSE(CalcUtil::onSegment({0, 0}, {2, 0.001}, {4, 0}, 0));
}

// Codes seen here: 0 for no contact, 1 for a crossing, 2 to 4 for overlaps found through c, d or
// a, and 6 to 9 for a, b, c or d within the tolerance of the other segment. When several ends
// qualify, c comes before d and d before a: c-d inside a-b gives 2 whichever way c-d runs.
TEST(CalcUtil, SegmentIntersectionCodes)
{
    struct Case
    {
        const char *name;
        PointF a, b, c, d;
        double tolerance;
        int code;
        // An overlap has two points, even if they are equal; a crossing or a near end has one. A
        // near end is reported as it is: (1, 0.001), not its foot (1, 0) on the other segment.
        std::vector<PointF> points;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 0, 1, {{1, 1}}},
        {"crossing outside", {0, 0}, {1, 1}, {0, 4}, {4, 0}, 0, 0, {}},
        // Overlaps: the code names the first end found on the other segment; the points are the
        // overlap's ends in the direction a→b, whichever way c–d runs and whichever holds the other.
        {"overlap, c inside", {0, 0}, {4, 0}, {1, 0}, {6, 0}, 0, 2, {{1, 0}, {4, 0}}},
        {"overlap, d inside, opposite", {0, 0}, {4, 0}, {6, 0}, {1, 0}, 0, 3, {{1, 0}, {4, 0}}},
        {"overlap, a-b opposite", {4, 0}, {0, 0}, {1, 0}, {6, 0}, 0, 2, {{4, 0}, {1, 0}}},
        {"overlap, a-b inside c-d", {2, 0}, {9, 0}, {0, 0}, {10, 0}, 0, 4, {{2, 0}, {9, 0}}},
        {"overlap, a-b inside c-d, opposite", {9, 0}, {2, 0}, {0, 0}, {10, 0}, 0, 4, {{9, 0}, {2, 0}}},
        {"overlap, c-d inside a-b", {0, 0}, {10, 0}, {2, 0}, {9, 0}, 0, 2, {{2, 0}, {9, 0}}},
        {"overlap, c-d inside a-b, opposite", {0, 0}, {10, 0}, {9, 0}, {2, 0}, 0, 2, {{2, 0}, {9, 0}}},
        {"overlap, d first", {2, 0}, {9, 0}, {0, 0}, {4, 0}, 0, 3, {{2, 0}, {4, 0}}},
        {"overlap, diagonal, opposite", {0, 0}, {4, 4}, {5, 5}, {1, 1}, 0, 3, {{1, 1}, {4, 4}}},
        {"collinear, ends touch", {0, 0}, {4, 0}, {4, 0}, {6, 0}, 0, 2, {{4, 0}, {4, 0}}},
        {"a-b one point inside c-d", {2, 0}, {2, 0}, {0, 0}, {4, 0}, 0, 4, {{2, 0}, {2, 0}}},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, 0, {}},
        {"parallel with tolerance", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0.5, 0, {}},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 0, 0, {}},
        {"a near c-d", {1, 0.001}, {1, 5}, {0, 0}, {2, 0}, 0.01, 6, {{1, 0.001}}},
        {"b near c-d", {1, 5}, {1, 0.001}, {0, 0}, {2, 0}, 0.01, 7, {{1, 0.001}}},
        {"c near a-b", {0, 0}, {2, 0}, {1, 0.001}, {1, 5}, 0.01, 8, {{1, 0.001}}},
        {"d near a-b", {0, 0}, {2, 0}, {1, 5}, {1, 0.001}, 0.01, 9, {{1, 0.001}}},
        {"near but exact mode", {0, 0}, {2, 0}, {1, 5}, {1, 0.001}, 0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The marker point must be gone afterwards, including when the code is 0 and nothing takes
        // its place.
        std::vector<PointF> points = {{99, 99}};
        EXPECT_EQ(CalcUtil::getTwoLineSegIntersect(c.a, c.b, c.c, c.d, points, c.tolerance), c.code);
        EXPECT_EQ(shown(points), shown(c.points));
    }
}

// New points are appended in the direction from a to b. The return value and the log depend on the
// size of the whole list, not on what the call added: totals of 0 and 2 are silent, 1 and 3 are
// logged. One earlier point plus one corner makes 2 and stays silent, while a miss with one
// earlier point is logged.
TEST(CalcUtil, SecantLineByRect)
{
    struct Case
    {
        const char *name;
        PointF a, b;
        std::vector<PointF> before;
        std::vector<PointF> after;
        bool logged;
    };
    const RectF rect(0, 0, 10, 10);
    const Case cases[] = {
        {"through", {-1, 5}, {11, 5}, {}, {{0, 5}, {10, 5}}, false},
        {"through, reversed", {11, 5}, {-1, 5}, {}, {{10, 5}, {0, 5}}, false},
        {"a inside", {5, 5}, {15, 5}, {}, {{5, 5}, {10, 5}}, false},
        {"b inside", {-5, -5}, {5, 5}, {}, {{0, 0}, {5, 5}}, false},
        {"both inside", {1, 2}, {3, 4}, {}, {{1, 2}, {3, 4}}, false},
        {"corner to corner", {-1, -1}, {11, 11}, {}, {{0, 0}, {10, 10}}, false},
        {"corner to corner, reversed", {11, 11}, {-1, -1}, {}, {{10, 10}, {0, 0}}, false},
        {"inside to a corner", {5, 5}, {12, 12}, {}, {{5, 5}, {10, 10}}, false},
        {"misses", {-5, 20}, {20, 15}, {}, {}, false},
        {"misses, list kept", {-5, 20}, {20, 15}, {{1, 1}}, {{1, 1}}, true},
        // Two edges meet the segment at the corner: the point comes once, and one point is logged.
        {"touches a corner only", {-1, 1}, {1, -1}, {}, {{0, 0}}, true},
        {"touches the far corner only", {11, 9}, {9, 11}, {}, {{10, 10}}, true},
        {"touches a corner, list kept", {-1, 9}, {1, 11}, {{3, 3}}, {{3, 3}, {0, 10}}, false},
        {"through, list kept whole", {-1, 5}, {11, 5}, {{7, 7}}, {{7, 7}, {0, 5}, {10, 5}}, true},
        {"through reversed, list not reordered", {11, 5}, {-1, 5}, {{0, 0}}, {{0, 0}, {10, 5}, {0, 5}}, true},
        {"appends to the list", {1, 2}, {3, 4}, {{7, 7}}, {{7, 7}, {1, 2}, {3, 4}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sdktest::LogCaptureScope capture;
        std::vector<PointF> points = c.before;
        EXPECT_EQ(CalcUtil::secantLineByRect(c.a, c.b, rect, points), c.after.size());
        EXPECT_EQ(shown(points), shown(c.after));
        if (c.logged) {
            ASSERT_EQ(capture.service->lines.size(), 1u);
            EXPECT_EQ(capture.service->lines[0].level, LogLevel::Error);
            EXPECT_EQ(capture.service->lines[0].module, "Param");
            EXPECT_EQ(capture.service->lines[0].text,
                      "the valid points size is error : " + std::to_string(c.after.size()));
        } else {
            EXPECT_TRUE(capture.service->lines.empty());
        }
    }
}

TEST(CalcUtil, ConvertPathsAndRecords)
{
    CalcUtil::PathsF group;
    group.type = 5;
    group.paths.push_back({{{100, 100}, {200, 200}}, 16});
    group.paths.push_back({{{1, 2}, {4, -3}}, 1});
    UnitPath unit;
    // A path already in the target shows that conversion appends: 1 + 2 = 3 paths.
    unit.paths.push_back({{{9, 9, 3}}, 2});
    CalcUtil::convertPath(group, unit);
    ASSERT_EQ(unit.paths.size(), 3u);
    EXPECT_EQ(unit.paths[1].type, 16);
    EXPECT_EQ(unit.paths[2].points[1].x, 4);
    EXPECT_EQ(unit.paths[2].points[1].tag, 0);
    EXPECT_EQ(unit.type, 5);
    // Bounds cover only the path of type 1, with x from 1 to 4 and y from -3 to 2. Neither the
    // type 16 path up to 200 nor the earlier point (9, 9) widens them.
    EXPECT_EQ(unit.bounds.x, 1);
    EXPECT_EQ(unit.bounds.y, -3);
    EXPECT_EQ(unit.bounds.width, 3);
    EXPECT_EQ(unit.bounds.height, 5);

    // And back: bounds are not carried, the group's own extent is the kind-1 path's.
    CalcUtil::PathsF back;
    CalcUtil::convertPath(unit, back);
    ASSERT_EQ(back.paths.size(), 3u);
    EXPECT_EQ(back.type, 5);
    EXPECT_EQ(back.paths[0].points[0].x, 9);

    CalcUtil::MultiPathsF multi;
    multi.groups = {group, group};
    ShapePath shape;
    CalcUtil::convertPath(multi, shape);
    ASSERT_EQ(shape.units.size(), 2u);
    EXPECT_EQ(shape.units[0].paths.size(), 2u);
    EXPECT_EQ(shape.bounds.width, 3);
    CalcUtil::MultiPathsF multiBack;
    CalcUtil::convertPath(shape, multiBack);
    ASSERT_EQ(multiBack.groups.size(), 2u);
    EXPECT_EQ(multiBack.groups[1].paths[1].points[0].y, 2);

    // A record into a group: its extent whatever its kind, the tags kept, the group's kind kept.
    UnitPath target;
    target.type = 8;
    CalcUtil::convertPath(PathData{{{5, 6, 4}, {-1, 8, 2}}, 17}, target);
    EXPECT_EQ(target.type, 8);
    EXPECT_EQ(target.paths[0].points[0].tag, 4);
    EXPECT_EQ(target.bounds.x, -1);
    // y runs from 6 to 8. The record has type 17 and still sets the bounds, unlike the type 16
    // path converted from a group above.
    EXPECT_EQ(target.bounds.height, 2);
    // An empty record must replace the earlier bounds with invalid ones instead of leaving them.
    CalcUtil::convertPath(PathData{}, target);
    EXPECT_FALSE(target.bounds.isValid());
    ShapePath holder;
    CalcUtil::convertPath(unit, holder);
    EXPECT_EQ(holder.bounds.width, 3);
    EXPECT_EQ(holder.units.size(), 1u);
}

} // namespace
