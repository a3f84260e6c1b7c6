// The join judged by Shapely's linemerge (GEOS): fixed-seed polylines and closed rings cut
// into shuffled, half reversed segments that share their end points, and no point where three
// ends meet. The join gives as many paths as the merge, of the same lengths; with the ends
// moved apart by less than the tolerance it still gives as many.

#include "document/shapeops/JoinShapes.h"

#include "document/shapes/PathShape.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr float kTolerance = 0.05f;
constexpr double kRelativeLength = 1e-6;
// No two vertices that are not neighbours on one polyline come closer than this, so that
// every joint is clear-cut.
constexpr float kClearance = 0.5f;

// Input: one segment "x0 y0 x1 y1" per line. Output: the merged line count, then each merged
// line's length, ascending.
const char *kScript = R"PY(
import sys
from shapely.geometry import MultiLineString
from shapely.ops import linemerge
segs = []
for line in sys.stdin.read().splitlines():
    v = list(map(float, line.split()))
    if v:
        segs.append(((v[0], v[1]), (v[2], v[3])))
merged = linemerge(MultiLineString(segs))
lines = list(getattr(merged, 'geoms', [merged]))
print(len(lines))
print(" ".join("%.9f" % l.length for l in sorted(lines, key=lambda g: g.length)))
)PY";

struct Segment
{
    Point2 a, b;
};

// Random walks of steps 1 to 3 mm turning up to 70 degrees, and a few regular polygons, with
// every vertex kept clear of all but its neighbours.
std::vector<std::vector<Point2>> drawing(unsigned seed, int walks, int rings)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> sheet(0.0f, 200.0f);
    std::uniform_real_distribution<float> step(1.0f, 3.0f);
    std::uniform_real_distribution<float> turn(-1.2f, 1.2f);
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> sides(3, 12);
    std::vector<Point2> placed;
    const auto clear = [&](Point2 p, const std::vector<Point2> &own, size_t skipFrom) {
        for (Point2 q : placed)
            if ((p - q).length() < kClearance)
                return false;
        for (size_t i = 0; i < skipFrom; ++i)
            if ((p - own[i]).length() < kClearance)
                return false;
        return true;
    };
    std::vector<std::vector<Point2>> out;
    int tries = 0;
    while (static_cast<int>(out.size()) < walks && ++tries < 10000) {
        std::vector<Point2> w{{sheet(rng), sheet(rng)}};
        if (!clear(w[0], w, 0))
            continue;
        float angle = turn(rng) * 3.0f;
        const int n = length(rng);
        for (int i = 0; i < n; ++i) {
            angle += turn(rng);
            const float d = step(rng);
            const Point2 q(w.back().x + d * std::cos(angle), w.back().y + d * std::sin(angle));
            if (!clear(q, w, w.size() - 1))
                break;
            w.push_back(q);
        }
        if (w.size() < 2)
            continue;
        placed.insert(placed.end(), w.begin(), w.end());
        out.push_back(w);
    }
    for (int r = 0; r < rings; ++r) {
        const Point2 c(sheet(rng), sheet(rng));
        const int k = sides(rng);
        std::vector<Point2> ring;
        for (int i = 0; i < k; ++i) {
            const double a = 2.0 * 3.14159265358979 * i / k;
            ring.emplace_back(c.x + 4.0f * static_cast<float>(std::cos(a)), c.y + 4.0f * static_cast<float>(std::sin(a)));
        }
        bool ok = true;
        for (Point2 p : ring)
            ok = ok && clear(p, ring, 0);
        if (!ok)
            continue;
        placed.insert(placed.end(), ring.begin(), ring.end());
        ring.push_back(ring.front());
        out.push_back(ring);
    }
    return out;
}

std::vector<Segment> shuffledSegments(const std::vector<std::vector<Point2>> &lines, unsigned seed)
{
    std::vector<Segment> out;
    for (const auto &l : lines)
        for (size_t i = 0; i + 1 < l.size(); ++i)
            out.push_back({l[i], l[i + 1]});
    std::mt19937 rng(seed * 31 + 7);
    std::shuffle(out.begin(), out.end(), rng);
    for (size_t i = 0; i < out.size(); i += 2)
        std::swap(out[i].a, out[i].b);
    return out;
}

struct Merged
{
    int count = -1;
    std::vector<double> lengths; // ascending
};

Merged shapelyMerge(const std::vector<Segment> &segments)
{
    QByteArray input;
    for (const Segment &s : segments)
        input += QStringLiteral("%1 %2 %3 %4\n")
                     .arg(s.a.x, 0, 'g', 9)
                     .arg(s.a.y, 0, 'g', 9)
                     .arg(s.b.x, 0, 'g', 9)
                     .arg(s.b.y, 0, 'g', 9)
                     .toUtf8();
    const testsupport::ToolResult r = testsupport::runPython(kScript, input);
    Merged m;
    if (!r.started || r.exitCode != 0) {
        ADD_FAILURE() << "shapely did not answer: " << r.err.constData();
        return m;
    }
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    m.count = lines.value(0).toInt();
    for (const QByteArray &f : lines.value(1).split(' '))
        if (!f.isEmpty())
            m.lengths.push_back(f.toDouble());
    return m;
}

Merged joined(const std::vector<Segment> &segments, std::vector<Point2> jitter = {})
{
    QList<Shape *> input;
    for (size_t i = 0; i < segments.size(); ++i) {
        auto *p = new PathShape;
        const Point2 da = jitter.empty() ? Point2() : jitter[2 * i];
        const Point2 db = jitter.empty() ? Point2() : jitter[2 * i + 1];
        p->addLine(segments[i].a + da, segments[i].b + db);
        input.append(p);
    }
    JoinShapes join;
    join.showProgress = false;
    join.recordUndo = false;
    join.tolerance = kTolerance;
    join.setShapes(input);
    EXPECT_TRUE(join.run());
    Merged m{0, {}};
    for (Shape *s : std::as_const(join.joinedShapes)) {
        if (!s)
            continue;
        ++m.count;
        m.lengths.push_back(static_cast<PathShape *>(s)->length());
        delete s;
    }
    std::sort(m.lengths.begin(), m.lengths.end());
    return m;
}

} // namespace

TEST(JoinShapesOracle, PathsAndLengthsMatchLineMerge)
{
    struct Case
    {
        unsigned seed;
        int walks;
        int rings;
    };
    const Case cases[] = {{1, 20, 3}, {2, 60, 5}, {3, 150, 10}, {4, 5, 0}, {5, 0, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seed);
        const std::vector<Segment> segments = shuffledSegments(drawing(c.seed, c.walks, c.rings), c.seed);
        ASSERT_FALSE(segments.empty());
        const Merged want = shapelyMerge(segments);
        const Merged got = joined(segments);
        ASSERT_EQ(got.count, want.count);
        ASSERT_EQ(got.lengths.size(), want.lengths.size());
        for (size_t i = 0; i < want.lengths.size(); ++i)
            EXPECT_NEAR(got.lengths[i], want.lengths[i], kRelativeLength * want.lengths[i]) << "path " << i;

        // Each end moved by up to 0.4 of the tolerance in x and y: every joint still lies
        // within reach, and the paths still add up to the merged ones.
        std::mt19937 rng(c.seed);
        std::uniform_real_distribution<float> nudge(-0.4f * kTolerance / std::sqrt(2.0f),
                                                    0.4f * kTolerance / std::sqrt(2.0f));
        std::vector<Point2> jitter;
        for (size_t i = 0; i < 2 * segments.size(); ++i)
            jitter.emplace_back(nudge(rng), nudge(rng));
        const Merged moved = joined(segments, jitter);
        EXPECT_EQ(moved.count, want.count);
    }
}
