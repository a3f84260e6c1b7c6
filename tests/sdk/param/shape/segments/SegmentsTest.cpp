#include "param/SeriObject.h"
#include "param/shape/segments/ArcSegment.h"
#include "param/shape/segments/BezierPath.h"
#include "param/shape/segments/BezierSegment.h"
#include "param/shape/segments/CardinalSplineSegment.h"
#include "param/shape/segments/LineSegment.h"
#include "param/shape/segments/NURBSSegment.h"
#include "param/shape/segments/SegmentBase.h"

#include "support/CountingErrorHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using PointF = Point2dConcept<double>;
using utils::ErrorResponseType;

SeriObject parsed(const std::string &text)
{
    SeriObject obj(utils::JsonLoad::instance);
    EXPECT_EQ(obj.parser(text), SdkError::Success) << text;
    return obj;
}

std::string savedText(const SegmentBase &segment)
{
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(segment.save(obj), SdkError::Success);
    return obj.stringfy();
}

std::string shown(const BezierSegment &s)
{
    std::string text = std::to_string(s.degree) + ":";
    for (const PointF &p : s.points)
        text += " (" + std::to_string(p.x + 0.0) + "," + std::to_string(p.y + 0.0) + ")";
    return text;
}

const PointF A(1, 2), B(3, 4), C(5, 6), D(7, 8);

TEST(Segments, CreateByKind)
{
    const auto bezier = SegmentBase::createSegment(SegmentType::Bezier);
    ASSERT_TRUE(bezier);
    EXPECT_EQ(bezier->type, SegmentType::Bezier);
    EXPECT_EQ(shown(static_cast<const BezierSegment &>(*bezier)), shown(BezierSegment()));
    EXPECT_EQ(static_cast<const BezierSegment &>(*bezier).degree, 0u);
    for (int kind = 1; kind <= 5; ++kind) {
        const auto segment = SegmentBase::createSegment(static_cast<SegmentType>(kind));
        ASSERT_TRUE(segment) << kind;
        EXPECT_EQ(static_cast<int>(segment->type), kind);
    }
    EXPECT_FALSE(SegmentBase::createSegment(static_cast<SegmentType>(0)));
    EXPECT_FALSE(SegmentBase::createSegment(static_cast<SegmentType>(6)));
    const auto arc = SegmentBase::createSegment(SegmentType::Arc);
    EXPECT_EQ(static_cast<const ArcSegment &>(*arc).paramType, ArcParamType::StartArcEnd);
    EXPECT_EQ(static_cast<const ArcSegment &>(*arc).slots[2].x, 0);
    EXPECT_EQ(static_cast<const CardinalSplineSegment &>(*SegmentBase::createSegment(SegmentType::CardinalSpline)).tension,
              0);
}

TEST(Segments, CreateFromSavedObjects)
{
    struct Case
    {
        const char *json;
        std::optional<SegmentType> made;
    };
    const Case cases[] = {
        {R"({"type": 1, "start": {"x": 1, "y": 2}, "end": {"x": 3, "y": 4}})", SegmentType::Line},
        {R"({"type": 7})", std::nullopt},
        {R"({"start": {"x": 1, "y": 2}, "end": {"x": 3, "y": 4}})", std::nullopt},
        {R"({"type": "1", "start": {"x": 1, "y": 2}, "end": {"x": 3, "y": 4}})", std::nullopt},
        {R"({"type": 2, "paramType": 3})", std::nullopt},
        {R"({"type": 2, "paramType": 2, "start": {"x": 1, "y": 2}, "end": {"x": 3, "y": 4}, "bulge": 0.5})",
         SegmentType::Arc},
        {R"({"type": 3, "degree": 1, "points": [[1, 2], [3, 4]]})", SegmentType::Bezier},
        {R"({"type": 3, "degree": 2, "points": [[1, 2], [3, 4]]})", std::nullopt},
        {R"({"type": 4, "degree": 2, "controlPoints": [{"x": 1, "y": 2}], "knots": [0, 1]})", SegmentType::NURBS},
        {R"({"type": 5, "tension": 0.5, "knots": [{"x": 1, "y": 2}]})", SegmentType::CardinalSpline},
        {R"({"type": 5, "tension": 0.5})", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto segment = SegmentBase::createSegment(parsed(c.json));
        ASSERT_EQ(static_cast<bool>(segment), c.made.has_value());
        if (segment) {
            EXPECT_EQ(segment->type, *c.made);
        }
    }
    const auto line = SegmentBase::createSegment(parsed(cases[0].json));
    EXPECT_EQ(static_cast<const LineSegment &>(*line).end.y, 4);
    const auto arc = SegmentBase::createSegment(parsed(cases[5].json));
    const auto &arcSegment = static_cast<const ArcSegment &>(*arc);
    EXPECT_EQ(arcSegment.slots[1].x, 3);
    EXPECT_EQ(arcSegment.slots[2].x, 0.5);
}

TEST(Segments, BezierLoads)
{
    struct Case
    {
        const char *name;
        const char *json;
        std::optional<ErrorResponseType> answer; // no handler installed when empty
        SdkError code;
        std::string expected; // degree and the four points after the load
    };
    // The segment before each load: degree 1 over (7, 7), (8, 8), (9, 9), (10, 10).
    const std::string untouched = "1: (7.000000,7.000000) (8.000000,8.000000) (9.000000,9.000000) (10.000000,10.000000)";
    const Case cases[] = {
        {"degree from the point count", R"({"points": [[0, 0], [1, 2], [3, 4]]})", ErrorResponseType::Ignore,
         SdkError::Success, "2: (0.000000,0.000000) (1.000000,2.000000) (3.000000,4.000000) (10.000000,10.000000)"},
        {"missing degree, default handler", R"({"points": [[0, 0], [1, 2], [3, 4]]})", std::nullopt, SdkError::NotFound,
         untouched},
        {"too few points", R"({"degree": 2, "points": [[0, 0], [1, 1]]})", ErrorResponseType::Ignore,
         SdkError::ParseFailed, untouched},
        {"short entry", R"({"degree": 1, "points": [[0, 0], [5]]})", ErrorResponseType::Ignore, SdkError::Success,
         "1: (0.000000,0.000000) (5.000000,8.000000) (9.000000,9.000000) (10.000000,10.000000)"},
        {"third number ignored", R"({"degree": 1, "points": [[0, 0, 9], [1, 1]]})", ErrorResponseType::Ignore,
         SdkError::Success, "1: (0.000000,0.000000) (1.000000,1.000000) (9.000000,9.000000) (10.000000,10.000000)"},
        {"degree 1000 with five points", R"({"degree": 1000, "points": [[0, 0], [1, 1], [2, 2], [3, 3], [4, 4]]})",
         ErrorResponseType::Ignore, SdkError::ParseFailed, untouched},
        {"five points, no degree", R"({"points": [[0, 0], [1, 1], [2, 2], [3, 3], [4, 4]]})",
         ErrorResponseType::Ignore, SdkError::ParseFailed, untouched},
        {"no points, passed over", R"({"degree": 3})", ErrorResponseType::Ignore, SdkError::Success,
         "3: (7.000000,7.000000) (8.000000,8.000000) (9.000000,9.000000) (10.000000,10.000000)"},
        {"no points, degree 9 passed over", R"({"degree": 9})", ErrorResponseType::Ignore, SdkError::Success, untouched},
        {"no points, aborted", R"({"degree": 2})", ErrorResponseType::Abort, SdkError::NotFound,
         "2: (7.000000,7.000000) (8.000000,8.000000) (9.000000,9.000000) (10.000000,10.000000)"},
        {"entry not an array, passed over", R"({"degree": 1, "points": [5, [1, 1]]})", ErrorResponseType::Ignore,
         SdkError::Success, "1: (7.000000,7.000000) (1.000000,1.000000) (9.000000,9.000000) (10.000000,10.000000)"},
        {"bad number stops its entry", R"({"degree": 1, "points": [["a", 3], [1, 1]]})", ErrorResponseType::Ignore,
         SdkError::Success, "1: (7.000000,7.000000) (1.000000,1.000000) (9.000000,9.000000) (10.000000,10.000000)"},
        {"bad number aborts", R"({"degree": 1, "points": [[0, "b"], [1, 1]]})", ErrorResponseType::Abort,
         SdkError::TypeMismatch, "1: (0.000000,7.000000) (8.000000,8.000000) (9.000000,9.000000) (10.000000,10.000000)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<sdktest::CountingErrorHandler> handler;
        if (c.answer)
            handler.emplace(*c.answer);
        BezierSegment segment(1, {7, 7}, {8, 8}, {9, 9}, {10, 10});
        EXPECT_EQ(segment.load(parsed(c.json)), c.code);
        EXPECT_EQ(shown(segment), c.expected);
        EXPECT_LE(segment.degree, BezierSegment::g_maxDegree);
    }
}

TEST(Segments, SavedForms)
{
    BezierSegment bezier(2, A, B, C, D);
    EXPECT_EQ(savedText(bezier), R"({"type":3,"degree":2,"points":[[1E0,2E0],[3E0,4E0],[5E0,6E0]]})");

    ArcSegment arc(ArcParamType::StartEndBulge);
    arc.slots[0] = A;
    arc.slots[1] = B;
    arc.slots[2].x = 0.5;
    EXPECT_EQ(savedText(arc),
              R"({"type":2,"paramType":2,"start":{"x":1E0,"y":2E0},"end":{"x":3E0,"y":4E0},"bulge":5E-1})");
    arc.paramType = static_cast<ArcParamType>(3);
    SeriObject obj(utils::JsonSave::instance);
    EXPECT_EQ(arc.save(obj), SdkError::NotSupported);
    EXPECT_EQ(obj.stringfy(), R"({"type":2,"paramType":3})");

    LineSegment line;
    line.end = B;
    EXPECT_EQ(savedText(line), R"({"type":1,"start":{"x":0E0,"y":0E0},"end":{"x":3E0,"y":4E0}})");
}

TEST(Segments, NurbsAndSplineLists)
{
    NURBSSegment nurbs;
    nurbs.degree = 2;
    nurbs.controlPoints.points = {{1, 2, 2.0}, {3, 4, 2.0}};
    nurbs.knots = {0, 0.5, 1};
    SeriObject obj(utils::JsonSave::instance);
    ASSERT_EQ(nurbs.save(obj), SdkError::Success);
    EXPECT_EQ(obj.stringfy().find("weight"), std::string::npos);
    NURBSSegment loaded;
    ASSERT_EQ(loaded.load(parsed(obj.stringfy())), SdkError::Success);
    ASSERT_EQ(loaded.controlPoints.points.size(), 2u);
    EXPECT_EQ(loaded.controlPoints.points[1].x, 3);
    EXPECT_EQ(loaded.controlPoints.points[1].weight, 1.0);
    EXPECT_EQ(loaded.knots, nurbs.knots);
    EXPECT_EQ(loaded.degree, 2u);

    // A knot that is not a number keeps the old knots.
    {
        sdktest::CountingErrorHandler handler(ErrorResponseType::Ignore);
        EXPECT_EQ(loaded.load(parsed(R"({"degree": 3, "controlPoints": [], "knots": [1, "x"]})")), SdkError::Success);
        EXPECT_EQ(loaded.knots, nurbs.knots);
        EXPECT_EQ(loaded.degree, 3u);
        EXPECT_TRUE(loaded.controlPoints.points.empty());
        EXPECT_EQ(handler.calls(), 1);
    }

    CardinalSplineSegment spline;
    spline.knots.points = {A};
    spline.knots.type = 9;
    EXPECT_EQ(spline.load(parsed(R"({"tension": 0.25, "knots": [{"x": 5, "y": 6}, 3]})")), SdkError::TypeMismatch);
    EXPECT_EQ(spline.tension, 0.25);
    ASSERT_EQ(spline.knots.points.size(), 1u);
    EXPECT_EQ(spline.knots.points[0].x, 1);
    EXPECT_EQ(spline.knots.type, 9);
    EXPECT_EQ(spline.load(parsed(R"({"tension": 0.5, "knots": [{"x": 5, "y": 6}]})")), SdkError::Success);
    EXPECT_EQ(spline.knots.points[0].x, 5);
    EXPECT_EQ(spline.knots.type, 1);
}

TEST(Segments, ReverseTransformAndDegree)
{
    struct Case
    {
        std::size_t degree;
        const char *reversed;
        const char *moved;
    };
    const Case cases[] = {
        {0, "0: (1.000000,2.000000) (3.000000,4.000000) (5.000000,6.000000) (7.000000,8.000000)",
         "0: (2.000000,3.000000) (3.000000,4.000000) (5.000000,6.000000) (7.000000,8.000000)"},
        {1, "1: (3.000000,4.000000) (1.000000,2.000000) (5.000000,6.000000) (7.000000,8.000000)",
         "1: (2.000000,3.000000) (4.000000,5.000000) (5.000000,6.000000) (7.000000,8.000000)"},
        {2, "2: (5.000000,6.000000) (3.000000,4.000000) (1.000000,2.000000) (7.000000,8.000000)",
         "2: (2.000000,3.000000) (4.000000,5.000000) (6.000000,7.000000) (7.000000,8.000000)"},
        {3, "3: (7.000000,8.000000) (5.000000,6.000000) (3.000000,4.000000) (1.000000,2.000000)",
         "3: (2.000000,3.000000) (4.000000,5.000000) (6.000000,7.000000) (8.000000,9.000000)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.degree);
        BezierSegment segment(c.degree, A, B, C, D);
        const BezierSegment original = segment;
        const BezierSegment moved = static_cast<const BezierSegment &>(segment).postTransform(Matrix2d::makeTranslate(1, 1));
        EXPECT_EQ(shown(moved), c.moved);
        EXPECT_EQ(shown(segment), shown(original));
        segment.reverse();
        EXPECT_EQ(shown(segment), c.reversed);
        segment.reverse();
        segment.postTransform(Matrix2d::makeTranslate(1, 1));
        EXPECT_EQ(shown(segment), c.moved);
    }

    BezierSegment line(1, A, B, C, D);
    line.setDegree(3);
    EXPECT_EQ(line.size(), 4u);
    EXPECT_EQ(line.lastPoint().x, D.x);
    line.setDegree(7);
    EXPECT_EQ(line.degree, 3u);
    EXPECT_EQ(line[2].x, C.x);

    // A path runs backwards: S2 reversed, then S1 reversed; a list also swaps its paths.
    const BezierSegment s1(1, A, B, {}, {});
    const BezierSegment s2(1, B, C, {}, {});
    BezierPath path = {s1, s2};
    path.reverse();
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0].firstPoint().x, C.x);
    EXPECT_EQ(path[0].lastPoint().x, B.x);
    EXPECT_EQ(path[1].lastPoint().x, A.x);
    BezierPaths paths = {BezierPath{s1}, BezierPath{s2}, BezierPath{}};
    paths.setDegree(2);
    EXPECT_EQ(paths[1][0].degree, 2u);
    paths.setDegree(1);
    paths.reverse();
    EXPECT_TRUE(paths[0].empty());
    EXPECT_EQ(paths[1][0].firstPoint().x, C.x);
    EXPECT_EQ(paths[2][0].firstPoint().x, B.x);
    const BezierPaths movedPaths = static_cast<const BezierPaths &>(paths).postTransform(Matrix2d::makeTranslate(0, 10));
    EXPECT_EQ(movedPaths[2][0].firstPoint().y, B.y + 10);
    EXPECT_EQ(paths[2][0].firstPoint().y, B.y);
}

TEST(SegmentsDeathTest, PreconditionsStopTheProgramWithTheirTexts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(BezierSegment(4, A, B, C, D), "degree <= g_maxDegree");
    EXPECT_DEATH(
        {
            BezierSegment dot;
            (void)dot[0];
        },
        "degree != 0 && degree <= g_maxDegree && index <= degree");
    EXPECT_DEATH(
        {
            BezierSegment curve(2, A, B, C, D);
            (void)curve[3];
        },
        "degree != 0 && degree <= g_maxDegree && index <= degree");
    EXPECT_DEATH(
        {
            BezierSegment dot;
            (void)dot.firstPoint();
        },
        "degree != 0 && degree <= g_maxDegree\"");
}

TEST(SegmentsFuzz, MutatedSegmentObjectsNeverLeaveTheFourPoints)
{
    const std::vector<std::string> seeds = {
        R"({"type": 1, "start": {"x": 1, "y": 2}, "end": {"x": 3, "y": 4}})",
        R"({"type": 2, "paramType": 1, "start": {"x": 1, "y": 2}, "arc": {"x": 2, "y": 3}, "end": {"x": 3, "y": 4}})",
        R"({"type": 3, "degree": 3, "points": [[0, 0], [1, 2], [3, 4], [5, 6]]})",
        R"({"type": 4, "degree": 2, "controlPoints": [{"x": 1, "y": 2}, {"x": 3, "y": 4}], "knots": [0, 0, 1, 1]})",
        R"({"type": 5, "tension": 0.5, "knots": [{"x": 1, "y": 2}, {"x": 3, "y": 4}]})",
    };
    const std::string alphabet = "0123456789[]{}\":,-.e ";
    std::mt19937 rng(262);
    sdktest::CountingErrorHandler handler(ErrorResponseType::Ignore);
    int parsedCount = 0;
    int made = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = seeds[static_cast<std::size_t>(round) % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0:
                text[at] = alphabet[rng() % alphabet.size()];
                break;
            case 1:
                text.insert(at, 1, alphabet[rng() % alphabet.size()]);
                break;
            default:
                text.erase(at, 1);
                break;
            }
        }
        SeriObject obj(utils::JsonLoad::instance);
        if (obj.parser(text) != SdkError::Success)
            continue;
        ++parsedCount;
        const auto segment = SegmentBase::createSegment(obj);
        if (!segment)
            continue;
        ++made;
        if (segment->type == SegmentType::Bezier) {
            auto &bezier = static_cast<BezierSegment &>(*segment);
            ASSERT_LE(bezier.degree, BezierSegment::g_maxDegree) << text;
            bezier.reverse();
            bezier.postTransform(Matrix2d::makeScale(2, 2, 0, 0));
            bezier.setDegree(1000);
            EXPECT_LE(bezier.degree, BezierSegment::g_maxDegree);
        }
        SeriObject saved(utils::JsonSave::instance);
        segment->save(saved);
    }
    EXPECT_GT(parsedCount, 500);
    EXPECT_GT(made, 100);
}

} // namespace
