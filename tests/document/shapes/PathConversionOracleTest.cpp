// splitByShape judged by Shapely: over random polylines and curves, the inside result's length
// must be the length of the source's intersection with the cutter polygon and the outside
// result's the length of the difference. Curves go to Shapely as fine polylines.

#include "core/geometry/CubicBezier.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/PathConversion.h"
#include "document/shapes/PathShape.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <memory>
#include <random>

namespace {

float chordLength(const Shape *s)
{
    if (!s)
        return 0;
    const auto *p = static_cast<const PathShape *>(s);
    float sum = 0;
    for (int i = 0; i < p->primCount(); ++i)
        sum += (p->vertexPos(p->prims.at(i).p1) - p->vertexPos(p->prims.at(i).p0)).length();
    return sum;
}

// Points per cubic when a curve is handed to Shapely or measured: the chords then stay within
// a few micrometres of the curves used here.
constexpr int kCurveSamples = 256;

void appendSamples(const CubicBezier &c, QList<Point2> &out)
{
    for (int i = out.isEmpty() ? 0 : 1; i <= kCurveSamples; ++i)
        out.append(c.pointAt(static_cast<float>(i) / kCurveSamples));
}

// Length along the primitives of a split result, curves measured over fine chords.
float curveLength(const Shape *s)
{
    if (!s)
        return 0;
    const auto *p = static_cast<const PathShape *>(s);
    float sum = 0;
    for (int i = 0; i < p->primCount(); ++i) {
        CubicBezier c;
        if (!p->prims.at(i).isCubic() || !p->bezierAt(i, c)) {
            sum += (p->vertexPos(p->prims.at(i).p1) - p->vertexPos(p->prims.at(i).p0)).length();
            continue;
        }
        QList<Point2> pts;
        appendSamples(c, pts);
        for (qsizetype k = 1; k < pts.size(); ++k)
            sum += (pts[k] - pts[k - 1]).length();
    }
    return sum;
}

QByteArray coords(const QList<Point2> &pts)
{
    QStringList parts;
    for (Point2 p : pts)
        parts << QString::number(p.x, 'g', 9) + ' ' + QString::number(p.y, 'g', 9);
    return parts.join(',').toUtf8();
}

} // namespace

// Shapely's lengths inside and outside the polygon on the first input line, for each
// polyline on the lines after it, must equal ours (inside, outside) in order.
static void expectLengthsMatchShapely(const QByteArray &input, const QList<std::pair<float, float>> &ours)
{
    const QByteArray script = R"(
import sys
from shapely.geometry import LineString, Polygon
def pts(s):
    return [tuple(map(float, p.split())) for p in s.split(',')]
lines = sys.stdin.read().strip().split('\n')
poly = Polygon(pts(lines[0]))
for l in lines[1:]:
    ls = LineString(pts(l))
    print(ls.intersection(poly).length, ls.difference(poly).length)
)";
    const testsupport::ToolResult r = testsupport::runPython(script, input);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QList<QByteArray> rows = r.out.trimmed().split('\n');
    ASSERT_EQ(rows.size(), ours.size());
    for (qsizetype k = 0; k < ours.size(); ++k) {
        SCOPED_TRACE(k);
        const QList<QByteArray> v = rows[k].trimmed().split(' ');
        ASSERT_EQ(v.size(), 2);
        EXPECT_NEAR(ours[k].first, v[0].toDouble(), 2e-3);
        EXPECT_NEAR(ours[k].second, v[1].toDouble(), 2e-3);
    }
}

TEST(PathConversionOracle, SplitLengthsMatchShapely)
{
    // A hexagon turned off the axes, so that no crossing is special.
    QList<Point2> hexagon;
    for (int i = 0; i < 6; ++i) {
        const float a = 0.3f + static_cast<float>(i) * 1.0471976f;
        hexagon.append({6.0f * std::cos(a), 6.0f * std::sin(a)});
    }
    auto cutter = std::make_unique<PathShape>();
    for (Point2 p : hexagon)
        cutter->verts.append(PathVertex::at(p));
    for (int i = 0; i < 6; ++i)
        cutter->prims.append({PathPrimitive::Line, i, (i + 1) % 6});

    std::mt19937 rng(20261221);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    constexpr int kLines = 40;
    QByteArray input = coords(hexagon) + '\n';
    QList<std::pair<float, float>> ours;
    for (int k = 0; k < kLines; ++k) {
        QList<Point2> pts;
        auto line = std::make_unique<PathShape>();
        for (int i = 0; i < 6; ++i) {
            pts.append({coord(rng), coord(rng)});
            line->verts.append(PathVertex::at(pts.last()));
            if (i > 0)
                line->prims.append({PathPrimitive::Line, i - 1, i});
        }
        input += coords(pts) + '\n';
        Shape *inside = nullptr;
        Shape *outside = nullptr;
        line->splitByShape(cutter.get(), &inside, &outside);
        ours.append({chordLength(inside), chordLength(outside)});
        pathconv::releaseSplitResult(line.get(), inside);
        pathconv::releaseSplitResult(line.get(), outside);
    }

    expectLengthsMatchShapely(input, ours);
}

TEST(PathConversionOracle, SplitByACurvedCutterMatchesShapely)
{
    // A turned, moved ellipse: its outline is four cubics, none lined up with the axes.
    EllipseShape cutter;
    cutter.halfWidth = 6;
    cutter.halfHeight = 4;
    Matrix2x3 place;
    place.fromRotation(0.4f);
    place.setTranslation({0.5f, -1.0f});
    cutter.setTransform(place);
    QList<Point2> outline;
    {
        PathShape *o = cutter.outlinePath();
        const Matrix2x3 w = cutter.worldTransform();
        for (int i = 0; i < o->primCount(); ++i) {
            CubicBezier c;
            ASSERT_TRUE(o->bezierAt(i, c));
            appendSamples({w.map(c.start), w.map(c.control1), w.map(c.control2), w.map(c.end)}, outline);
        }
    }

    // Random lines (first half) and random cubics (second half), each one primitive.
    std::mt19937 rng(20261222);
    std::uniform_real_distribution<float> coord(-11.0f, 11.0f);
    constexpr int kSources = 40;
    QByteArray input = coords(outline) + '\n';
    QList<std::pair<float, float>> ours;
    int splitCount = 0;
    for (int k = 0; k < kSources; ++k) {
        const bool cubic = k >= kSources / 2;
        const CubicBezier c{{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)},
                            {coord(rng), coord(rng)}};
        PathShape path;
        QList<Point2> pts;
        if (cubic) {
            path.addCurve(c.start, c.control1, c.control2, c.end);
            appendSamples(c, pts);
        } else {
            path.addLine(c.start, c.end);
            pts = {c.start, c.end};
        }
        input += coords(pts) + '\n';
        Shape *inside = nullptr;
        Shape *outside = nullptr;
        if (path.splitByShape(&cutter, &inside, &outside))
            ++splitCount;
        ours.append({curveLength(inside), curveLength(outside)});
        pathconv::releaseSplitResult(&path, inside);
        pathconv::releaseSplitResult(&path, outside);
    }
    // Most sources cross the cutter; the comparison is about where they are cut.
    EXPECT_GT(splitCount, kSources / 2);

    expectLengthsMatchShapely(input, ours);
}
