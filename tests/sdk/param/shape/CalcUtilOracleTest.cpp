// Python judges the segment intersections and the rectangle clipping in exact rational
// arithmetic (fractions), and Shapely must agree with that judge: 10^4 fixed-seed segment
// pairs and 10^4 segment-rectangle pairs.
// Cases within the tolerances of an end point, an edge or a corner are skipped and counted.
// A collinear overlap must give a code 2-5 and the exact overlap's two ends in the direction a->b
// (a segment that only touches the other gives the touching point twice).
#include "param/shape/CalcUtil.h"

#include "support/CapturingLogService.h"
#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using PointF = CalcUtil::PointF;

// stdin: "seg ax ay bx by cx cy dx dy | code | x y ..." or "rect ax ay bx by rx ry rw rh | count | x y ...".
// stdout: "checked N skipped M" and one line per disagreement.
const std::string kJudgeScript = R"PY(
import sys
from fractions import Fraction as F
from shapely.geometry import LineString, box

shapely_bad = []

def shapely_seg(v, kind, want):
    got = LineString([(float(v[0]), float(v[1])), (float(v[2]), float(v[3]))]).intersection(
        LineString([(float(v[4]), float(v[5])), (float(v[6]), float(v[7]))]))
    if kind == 'apart':
        ok = got.is_empty
    elif kind == 'crossing':
        ok = got.geom_type == 'Point' and close((got.x, got.y), want[0])
    else:
        ok = got.geom_type == 'LineString' and same_set(list(got.coords), want)
    if not ok:
        shapely_bad.append('shapely disagrees with the exact %s: %s' % (kind, got.wkt))

NEAR = F(1, 1000)

def cross(ux, uy, vx, vy):
    return ux * vy - uy * vx

def close(got, want):
    # The crossing comes back rounded to single precision.
    return all(abs(float(g) - float(w)) <= 2.5e-7 * max(1.0, abs(float(w))) for g, w in zip(got, want))

def same_set(got, want):
    if len(got) != len(want):
        return False
    rest = list(want)
    for g in got:
        for i, w in enumerate(rest):
            if close(g, w):
                del rest[i]
                break
        else:
            return False
    return True

def judge_seg(v, code, pts):
    a, b, c, d = (v[0], v[1]), (v[2], v[3]), (v[4], v[5]), (v[6], v[7])
    r = (b[0] - a[0], b[1] - a[1])
    s = (d[0] - c[0], d[1] - c[1])
    den = cross(r[0], r[1], s[0], s[1])
    qp = (c[0] - a[0], c[1] - a[1])
    if den == 0:
        if cross(qp[0], qp[1], r[0], r[1]) != 0:
            return code == 0 and not pts, 'parallel'
        # Collinear: the overlap of the two intervals along r.
        rr = r[0] * r[0] + r[1] * r[1]
        t = lambda p: ((p[0] - a[0]) * r[0] + (p[1] - a[1]) * r[1]) / rr
        lo = max(min(F(0), F(1)), min(t(c), t(d)))
        hi = min(F(1), max(t(c), t(d)))
        if lo > hi:
            return code == 0 and not pts, 'apart'
        want = [(a[0] + lo * r[0], a[1] + lo * r[1]), (a[0] + hi * r[0], a[1] + hi * r[1])]
        if lo < hi:
            shapely_seg(v, 'overlap', want)
        ok = code in (2, 3, 4, 5) and len(pts) == 2 and close(pts[0], want[0]) and close(pts[1], want[1])
        return ok, 'overlap' if lo < hi else 'touch'
    t = cross(qp[0], qp[1], s[0], s[1]) / den
    u = cross(qp[0], qp[1], r[0], r[1]) / den
    crossing = 0 <= t <= 1 and 0 <= u <= 1
    want = [(a[0] + t * r[0], a[1] + t * r[1])]
    shapely_seg(v, 'crossing' if crossing else 'apart', want)
    if crossing:
        return code == 1 and len(pts) == 1 and close(pts[0], want[0]), 'crossing'
    return code == 0 and not pts, 'apart'

def near_seg(v):
    a, b, c, d = (v[0], v[1]), (v[2], v[3]), (v[4], v[5]), (v[6], v[7])
    r = (b[0] - a[0], b[1] - a[1])
    s = (d[0] - c[0], d[1] - c[1])
    den = cross(r[0], r[1], s[0], s[1])
    if den == 0:
        return False
    qp = (c[0] - a[0], c[1] - a[1])
    t = cross(qp[0], qp[1], s[0], s[1]) / den
    u = cross(qp[0], qp[1], r[0], r[1]) / den
    # An end point within reach of the other line, or lines close to parallel.
    return min(abs(t), abs(t - 1), abs(u), abs(u - 1)) < NEAR or abs(den) < NEAR

def clip(a, b, x0, y0, x1, y1):
    t0, t1 = F(0), F(1)
    dx, dy = b[0] - a[0], b[1] - a[1]
    for p, q in ((-dx, a[0] - x0), (dx, x1 - a[0]), (-dy, a[1] - y0), (dy, y1 - a[1])):
        if p == 0:
            if q < 0:
                return None
            continue
        r = q / p
        if p < 0:
            t0 = max(t0, r)
        else:
            t1 = min(t1, r)
    if t0 > t1:
        return None
    return (t0, t1)

def near_rect(a, b, x0, y0, x1, y1):
    for p in (a, b):
        if min(abs(p[0] - x0), abs(p[0] - x1), abs(p[1] - y0), abs(p[1] - y1)) < NEAR:
            return True
    if abs(b[0] - a[0]) < NEAR or abs(b[1] - a[1]) < NEAR:
        return True
    span = clip(a, b, x0 - NEAR, y0 - NEAR, x1 + NEAR, y1 + NEAR)
    inner = clip(a, b, x0 + NEAR, y0 + NEAR, x1 - NEAR, y1 - NEAR)
    # Grazing a corner: inside the widened box but not the narrowed one.
    return span is not None and (inner is None or span[1] - span[0] < 4 * NEAR)

def judge_rect(v, count, pts):
    a, b = (v[0], v[1]), (v[2], v[3])
    x0, y0, x1, y1 = v[4], v[5], v[4] + v[6], v[5] + v[7]
    span = clip(a, b, x0, y0, x1, y1)
    got = box(float(x0), float(y0), float(x1), float(y1)).intersection(
        LineString([(float(a[0]), float(a[1])), (float(b[0]), float(b[1]))]))
    if span is None:
        if not got.is_empty:
            shapely_bad.append('shapely finds %s where the exact clip is empty' % got.wkt)
        return count == 0 and not pts
    d = (b[0] - a[0], b[1] - a[1])
    want = [(a[0] + span[0] * d[0], a[1] + span[0] * d[1]), (a[0] + span[1] * d[0], a[1] + span[1] * d[1])]
    if got.geom_type != 'LineString' or not same_set(list(got.coords), want):
        shapely_bad.append('shapely clip %s differs from the exact one' % got.wkt)
    return count == 2 and len(pts) == 2 and close(pts[0], want[0]) and close(pts[1], want[1])

checked = skipped = 0
kinds = {}
bad = []
for line in sys.stdin:
    head, res, pts = line.split('|')
    head = head.split()
    v = [F(x) for x in head[1:]]
    res = int(res)
    p = [float(x) for x in pts.split()]
    p = [(p[i], p[i + 1]) for i in range(0, len(p), 2)]
    if head[0] == 'seg':
        if near_seg(v):
            skipped += 1
            continue
        ok, kind = judge_seg(v, res, p)
        kinds[kind] = kinds.get(kind, 0) + 1
    else:
        if near_rect((v[0], v[1]), (v[2], v[3]), v[4], v[5], v[4] + v[6], v[5] + v[7]):
            skipped += 1
            continue
        ok = judge_rect(v, res, p)
        kind = 'rect'
        kinds[kind] = kinds.get(kind, 0) + 1
    checked += 1
    if not ok:
        bad.append('%s -> %d %r' % (line.split('|')[0], res, p))
print('checked', checked, 'skipped', skipped, ' '.join('%s=%d' % kv for kv in sorted(kinds.items())))
for b in (bad + shapely_bad)[:20]:
    print(b)
)PY";

// Each point becomes a pair with a leading space, so a list can follow the last '|' of a line
// directly. An empty list writes nothing, and the judge then reads no points. Seventeen
// significant digits let a double survive the trip through text. The longest such number takes 24
// characters, so two of them with their spaces and the final null fit in the buffer.
void appendPoints(std::ostringstream &line, const std::vector<PointF> &points)
{
    char buf[64];
    for (const PointF &p : points) {
        std::snprintf(buf, sizeof buf, " %.17g %.17g", p.x, p.y);
        line << buf;
    }
}

// The same round-trip format for single values. The judge reads these as fractions, so a shortened
// format would make it judge a different segment from the one CalcUtil was given.
void appendNumbers(std::ostringstream &line, std::initializer_list<double> values)
{
    char buf[32];
    for (double v : values) {
        std::snprintf(buf, sizeof buf, " %.17g", v);
        line << buf;
    }
}

// Two loops write one text line per case into a single stream, and Python is started once for the
// whole batch. The C++ side holds no expected values: it only checks that enough cases were judged
// and that the script reported no disagreement.
TEST(CalcUtilOracle, IntersectionsAndClippingMatchExactArithmetic)
{
    if (!sdktest::pythonHasModule("shapely"))
        GTEST_SKIP() << "python3-shapely is not installed";
    // secantLineByRect logs an error for some list sizes, for example one point at a corner. The
    // scope must exist before the loops and lasts until the test returns.
    sdktest::LogCaptureScope quiet;

    constexpr int kPairs = 10000;
    // Both loops draw from this one generator. An added or removed draw in the segment loop
    // therefore changes the cases that follow it, the rectangles included.
    std::mt19937 rng(262);
    std::uniform_real_distribution<double> coord(-10, 10);
    std::uniform_int_distribution<int> lattice(-6, 6);
    std::uniform_int_distribution<int> whichKind(0, 4);
    std::ostringstream input;

    for (int i = 0; i < kPairs; ++i) {
        PointF a, b, c, d;
        // One value in five selects a collinear pair. Independent random coordinates would
        // practically never be collinear, and the overlap and touch branches of the judge would
        // stay idle.
        if (whichKind(rng) == 0) {
            // Collinear on a lattice line, so that the exact collinearity survives in doubles.
            const PointF base(lattice(rng), lattice(rng));
            const PointF dir(lattice(rng), lattice(rng));
            // Points are whole steps along dir: base (1, 2), dir (2, -1) and t = 3 give (7, -1).
            // Coordinates stay whole numbers of at most 6 + 6 * 6 = 42 in size, so their
            // differences and cross products have no rounding error.
            const auto at = [&](int t) { return PointF(base.x + t * dir.x, base.y + t * dir.y); };
            a = at(lattice(rng));
            b = at(lattice(rng));
            c = at(lattice(rng));
            d = at(lattice(rng));
            // With a zero direction all four points coincide with base. Pairs dropped here and
            // below are not written, so they count neither as checked nor as skipped.
            if (dir.x == 0 && dir.y == 0)
                continue;
            // Two equal draws of t give a segment of no length. For a equal to b the judge would
            // divide by rr = 0 when it projects c and d onto the segment.
            if ((a.x == b.x && a.y == b.y) || (c.x == d.x && c.y == d.y))
                continue;
        } else {
            a = {coord(rng), coord(rng)};
            b = {coord(rng), coord(rng)};
            c = {coord(rng), coord(rng)};
            d = {coord(rng), coord(rng)};
        }
        std::vector<PointF> points;
        // Tolerance 0 requests the exact mode. The judge accepts no code above 5, so the
        // near-contact codes 6 to 9 would count as disagreements.
        const int code = CalcUtil::getTwoLineSegIntersect(a, b, c, d, points, 0);
        input << "seg";
        appendNumbers(input, {a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y});
        // The closing '|' is written even when no points follow, because the judge unpacks exactly
        // three fields from each line.
        input << " | " << code << " |";
        appendPoints(input, points);
        input << '\n';
    }

    // The smallest side, 0.5, is far wider than the 0.001 that the judge takes off at each edge,
    // so its narrowed box cannot turn inside out.
    std::uniform_real_distribution<double> extent(0.5, 12);
    for (int i = 0; i < kPairs; ++i) {
        const PointF a(coord(rng), coord(rng));
        const PointF b(coord(rng), coord(rng));
        const CalcUtil::RectF rect(coord(rng) * 0.5, coord(rng) * 0.5, extent(rng), extent(rng));
        // A new list per case matters: secantLineByRect appends and returns the size of the whole
        // list, and the judge wants exactly 0 or 2.
        std::vector<PointF> points;
        const std::size_t count = CalcUtil::secantLineByRect(a, b, rect, points);
        input << "rect";
        appendNumbers(input, {a.x, a.y, b.x, b.y, rect.x, rect.y, rect.width, rect.height});
        input << " | " << count << " |";
        appendPoints(input, points);
        input << '\n';
    }

    const sdktest::PythonAnswer answer = sdktest::runPython(kJudgeScript, input.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string word, skippedWord, kinds;
    long checked = 0;
    long skipped = 0;
    // The first line holds the two totals and then the counts per kind, such as "rect=N". The
    // numbers are read by position, and getline keeps the rest of the line for the report.
    lines >> word >> checked >> skippedWord >> skipped;
    std::getline(lines, kinds);
    EXPECT_EQ(word, "checked");
    // At most 20000 cases exist. The lower bound makes the test fail if the tolerance filters and
    // the dropped pairs swallow a quarter of them, which a run without disagreements would
    // otherwise hide.
    EXPECT_GT(checked, 15000);
    // What remains after the first line is the list of disagreements, cut at 20 by the script.
    // Anything but blanks and line ends fails the test and is shown. The extra parentheses keep
    // the compiler from reading the declaration as a function.
    std::string rest((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest.find_first_not_of(" \n"), std::string::npos) << rest;
    std::printf("judged %ld cases, skipped %ld near a tolerance;%s\n", checked, skipped, kinds.c_str());
}

} // namespace
