// The polyline geometry of the list worker judged by numpy: random polylines cut into pieces
// no longer than the step, every point on the input's segments, and the corner delays the
// worker sent equal to the angle formula computed from the same points.

#include "ListRun.h"
#include "WorkerBed.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using sdktest::WorkerBed;

namespace {

// Reads the number of cases, then four lines for each: step, corner delay and laser-off delay; the
// input points; the cut points; the delays sent. Input segments of zero length are left out before
// the division by their squared length. Every inner cut point gives one corner delay and the last
// line gets the laser-off delay, so n points need n - 1 delays. Values within 1e-6 of a rounding
// boundary are not compared, since the two computations may round them to different sides.
constexpr const char *kJudge = R"PY(
import sys
import numpy as np

def rows(line):
    v = np.array([float(t) for t in line.split()], dtype=np.float64)
    return v.reshape(-1, 2)

lines = sys.stdin.read().split('\n')
bad = 0
i = 0
cases = int(lines[i]); i += 1
for c in range(cases):
    s, corner, shut = (float(t) for t in lines[i].split()); i += 1
    src = rows(lines[i]); i += 1
    out = rows(lines[i]); i += 1
    sent = np.array([float(t) for t in lines[i].split()]); i += 1
    steps = np.linalg.norm(np.diff(out, axis=0), axis=1)
    if np.any(steps > s * (1 + 1e-6)):
        print('case', c, 'step', steps.max(), 'above', s); bad += 1
    a, b = src[:-1], src[1:]
    d = b - a
    keep = np.linalg.norm(d, axis=1) > 0
    a, d = a[keep], d[keep]
    for p in out:
        t = np.clip(np.einsum('ij,ij->i', p - a, d) / np.einsum('ij,ij->i', d, d), 0, 1)
        gap = np.min(np.linalg.norm(a + t[:, None] * d - p, axis=1))
        if gap > 1e-6:
            print('case', c, 'point', p, 'off the polyline by', gap); bad += 1
    u = out[:-2] - out[1:-1]
    v = out[2:] - out[1:-1]
    cos = np.einsum('ij,ij->i', u, v) / (np.linalg.norm(u, axis=1) * np.linalg.norm(v, axis=1))
    theta = np.arccos(np.clip(cos, -1, 1))
    want = np.floor((1 - np.cos(np.pi - theta)) * corner + 0.5)
    want = np.append(want, shut)
    if len(want) != len(sent):
        print('case', c, len(sent), 'lines sent,', len(want), 'expected'); bad += 1
        continue
    exact = (1 - np.cos(np.pi - theta)) * corner + 0.5
    near_half = np.append(np.abs(exact - np.round(exact)) < 1e-6, False)
    wrong = (want != sent) & ~near_half
    if np.any(wrong):
        print('case', c, 'delays', sent[wrong], 'expected', want[wrong]); bad += 1
print('ok' if bad == 0 else 'bad')
)PY";

TEST(PolylineGeometryOracle, PiecesLieOnTheSegmentsAndCornerDelaysFollowTheAngles)
{
    if (!sdktest::pythonHasModule("numpy"))
        GTEST_SKIP() << "numpy is not installed";
    // The fixed seed makes a failing case number repeatable with the same standard library.
    std::mt19937 random(272);
    std::uniform_real_distribution<double> coordinate(-40.0, 40.0);
    std::uniform_real_distribution<float> step(0.3f, 6.0f);
    std::uniform_int_distribution<int> count(2, 12);
    WorkerBed bed;
    // At this speed the time limit on a piece is over 6 m, far beyond the longest possible segment
    // of about 113 mm.
    bed.pen().runSpeed = 100000.0f; // the card's line limit decides the step
    bed.pen().cornerDelay = 80;
    bed.pen().shutDelay = 41;
    std::ostringstream input;
    // Seventeen digits carry a double through text unchanged; with fewer, the judge would work on
    // slightly different points.
    input.precision(17);
    constexpr int kCases = 40;
    input << kCases << '\n';
    for (int c = 0; c < kCases; ++c) {
        // The same float goes to the card, to subdivide() and to the judge, so all three use one
        // step.
        const float s = step(random);
        bed.card->lmcParam.markParam.markLineMaxLen = s;
        std::vector<ListCommand::Point> points;
        const int n = count(random);
        for (int k = 0; k < n; ++k)
            points.emplace_back(coordinate(random), coordinate(random));
        // Every fifth case ends in a segment of zero length, which has no direction and so no
        // angle.
        if (c % 5 == 0)
            points.push_back(points.back()); // a repeated point is dropped
        bed.exec->clear();
        // The record was cleared just before, so finish() and the delays read below concern this
        // case alone.
        set_start_list(1);
        // The jump sets the polyline's first point; the marks add the others.
        jump_abs(points[0].first, points[0].second);
        for (std::size_t k = 1; k < points.size(); ++k)
            mark_abs(points[k].first, points[k].second);
        set_end_of_list();
        ASSERT_EQ(execute_list(1), 0);
        ASSERT_TRUE(bed.finish());
        // The pieces are recomputed here in millimetres, because the executor receives board
        // units. They are tied to the worker's run by the number of delays and their values.
        const std::vector<ListCommand::Point> out = flat::subdivide(points, s);
        // 80 and 41 repeat the pen's corner and laser-off delays set above and must change
        // together with them.
        input << s << ' ' << 80 << ' ' << 41 << '\n';
        for (const auto &p : points)
            input << p.first << ' ' << p.second << ' ';
        input << '\n';
        for (const auto &p : out)
            input << p.first << ' ' << p.second << ' ';
        input << '\n';
        for (double delay : bed.arg("sendLineToAbs", 3))
            input << delay << ' ';
        input << '\n';
    }
    const sdktest::PythonAnswer answer = sdktest::runPython(kJudge, input.str());
    // Separates a script that could not run from one that ran and found a wrong case; the latter
    // prints its findings as the output compared below.
    ASSERT_TRUE(answer.ran) << answer.error;
    EXPECT_EQ(answer.output, "ok\n") << answer.output;
}

} // namespace
