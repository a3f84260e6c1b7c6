// The straight-line tests judged by Shapely on random input.
#include "core/geometry/LineIntersection.h"
#include "core/geometry/Rect2.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <random>

namespace {

// Reads lines of numbers, answers one line per input line.
//   seg ax ay bx by cx cy dx dy -> "skip" | "none" | "point x y"
//   rect ax ay bx by x0 y0 x1 y1 -> "skip" | "0" | "1"
//   boxes x y w h x y w h -> "skip" | "0" | "1"
const QByteArray kScript = R"PY(
import sys
from shapely.geometry import LineString, Point, box

EPS = 1e-3
for line in sys.stdin:
    kind, *v = line.split()
    v = [float(x) for x in v]
    if kind == 'seg':
        s1 = LineString([(v[0], v[1]), (v[2], v[3])])
        s2 = LineString([(v[4], v[5]), (v[6], v[7])])
        ends = [Point(v[0], v[1]), Point(v[2], v[3]), Point(v[4], v[5]), Point(v[6], v[7])]
        # Too close to call in single precision: an end near the other segment.
        near = min(ends[0].distance(s2), ends[1].distance(s2), ends[2].distance(s1), ends[3].distance(s1))
        if near < EPS:
            print('skip')
            continue
        x = s1.intersection(s2)
        if x.is_empty:
            print('none')
        elif x.geom_type == 'Point':
            print('point %.9f %.9f' % (x.x, x.y))
        else:
            print('skip')
    elif kind == 'rect':
        s = LineString([(v[0], v[1]), (v[2], v[3])])
        b = box(v[4], v[5], v[6], v[7])
        d = s.distance(b)
        inside = s.intersection(b).length
        if d > EPS:
            print('0')
        elif inside > EPS:
            print('1')
        else:
            print('skip')
    elif kind == 'boxes':
        a = box(v[0], v[1], v[0] + v[2], v[1] + v[3])
        b = box(v[4], v[5], v[4] + v[6], v[5] + v[7])
        d = a.distance(b)
        if d > EPS:
            print('0')
        elif a.intersection(b).area > EPS * EPS:
            print('1')
        else:
            print('skip')
)PY";

// One question for the script. The kind decides how the eight numbers are read, and they are kept
// as float so that the geometry code gets exactly the values that were drawn.
struct Query {
    QByteArray kind;
    float v[8];
};

// Nine significant digits are enough to tell any two floats apart, so Shapely judges the same
// coordinates to far below EPS. The newline ends the query; without it queries would run together
// and the answers would not line up.
QByteArray format(const Query &q)
{
    QByteArray line = q.kind;
    for (float x : q.v)
        line += ' ' + QByteArray::number(x, 'g', 9);
    return line + '\n';
}

} // namespace

TEST(GeometryOracle, LineTestsAgreeWithShapely)
{
    // The fixed seed repeats the same queries on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> coord(0.0f, 20.0f);
    std::uniform_real_distribution<float> size(0.5f, 8.0f);
    std::vector<Query> queries;
    for (int i = 0; i < 400; ++i) {
        Query q{"seg", {}};
        for (float &x : q.v)
            x = coord(rng);
        queries.push_back(q);
    }
    // Segments against the fixed rectangle (5, 5)-(12, 9), some of them short.
    for (int i = 0; i < 400; ++i) {
        // The two zeros are placeholders: the end point is drawn relative to the start, so it can
        // only be filled in afterwards. Odd rounds reach up to 20 units along each axis, even ones
        // up to 3.
        Query q{"rect", {coord(rng), coord(rng), 0, 0, 5, 5, 12, 9}};
        const float len = i % 2 ? 20.0f : 3.0f;
        std::uniform_real_distribution<float> d(-len, len);
        q.v[2] = q.v[0] + d(rng);
        q.v[3] = q.v[1] + d(rng);
        queries.push_back(q);
    }
    // Sizes start at 0.5, so neither box is degenerate and an overlap has an area the script can
    // measure.
    for (int i = 0; i < 400; ++i)
        queries.push_back({"boxes", {coord(rng), coord(rng), size(rng), size(rng), coord(rng), coord(rng), size(rng), size(rng)}});

    QByteArray input;
    for (const Query &q : queries)
        input += format(q);
    const testsupport::ToolResult r = testsupport::runPython(kScript, input);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Trimming drops the newline after the last answer, which would otherwise split into an extra
    // empty entry and fail the size check.
    const QList<QByteArray> answers = r.out.trimmed().split('\n');
    // Answers are matched to queries by index alone, so a missing or extra line has to end the
    // test before the loop.
    ASSERT_EQ(answers.size(), qsizetype(queries.size()));

    // Slot 0 counts seg, slot 1 rect and slot 2 boxes. Skipped queries enter neither array.
    int judged[3] = {0, 0, 0};
    int hits[3] = {0, 0, 0};
    for (size_t i = 0; i < queries.size(); ++i) {
        const Query &q = queries[i];
        const QList<QByteArray> a = answers[qsizetype(i)].split(' ');
        if (a[0] == "skip")
            continue;
        SCOPED_TRACE(format(q).toStdString());
        const float *v = q.v;
        if (q.kind == "seg") {
            ++judged[0];
            Point2 out;
            const bool hit = segmentIntersection({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}, &out);
            EXPECT_EQ(hit, a[0] == "point");
            // Coordinates are compared only when both sides found a point, because a[1] and a[2]
            // exist only in a "point" answer.
            if (hit && a[0] == "point") {
                ++hits[0];
                EXPECT_NEAR(out.x, a[1].toDouble(), 1e-4);
                EXPECT_NEAR(out.y, a[2].toDouble(), 1e-4);
            }
        } else if (q.kind == "rect") {
            ++judged[1];
            const bool hit = segmentIntersectsRect({v[0], v[1]}, {v[2], v[3]}, Rect2::fromCoords(v[4], v[5], v[6], v[7]));
            EXPECT_EQ(hit, a[0] == "1");
            hits[1] += hit;
        } else {
            ++judged[2];
            const bool hit = Rect2(v[0], v[1], v[2], v[3]).intersects(Rect2(v[4], v[5], v[6], v[7]));
            EXPECT_EQ(hit, a[0] == "1");
            hits[2] += hit;
        }
    }
    // Both outcomes were seen often enough to mean something.
    for (int k = 0; k < 3; ++k) {
        // Of the 400 queries of a kind at most 100 may be skipped. With 300 judged, hits must lie
        // between 50 and 250, so a function that gives the same answer to everything fails here.
        SCOPED_TRACE(k);
        EXPECT_GE(judged[k], 300);
        EXPECT_GE(hits[k], 50);
        EXPECT_LE(hits[k], judged[k] - 50);
    }
}
