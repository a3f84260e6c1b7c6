// numpy and Shapely judge the wobble paths: every produced point lies within the pattern's
// reach of the input polyline (its distance measured by both), and on a straight path the pattern repeats every wobbleSpace of travel.
#include "param/shape/WobblePathProc.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using PointF = Point2dConcept<double>;

// stdin: one case per line, "kind type diaX diaY space | x y x y ... | x y x y ...", kind
// "reach" or "period". stdout: "checked N" then one line per disagreement.
const std::string kJudgeScript = R"PY(
import sys
import numpy as np
from shapely.geometry import LineString, Point

def seg_distance(pts, poly):
    a = poly[:-1][None, :, :]
    b = poly[1:][None, :, :]
    p = pts[:, None, :]
    ab = b - a
    den = np.sum(ab * ab, axis=2)
    t = np.where(den > 0, np.sum((p - a) * ab, axis=2) / np.where(den > 0, den, 1), 0)
    t = np.clip(t, 0, 1)
    near = a + t[:, :, None] * ab
    return np.min(np.linalg.norm(p - near, axis=2), axis=1)

def reach(kind, dx, dy):
    if kind == 0:
        return dx / 2
    if kind == 1:
        return dy / 2
    if kind == 2:
        return max(dx, dy) / 2
    return max(dx, dy)

checked = 0
bad = []
for line in sys.stdin:
    head, pin, pout = line.split('|')
    head = head.split()
    what, kind = head[0], int(head[1])
    dx, dy, space = (float(v) for v in head[2:5])
    poly = np.array([float(v) for v in pin.split()]).reshape(-1, 2)
    out = np.array([float(v) for v in pout.split()]).reshape(-1, 2)
    if what == 'reach':
        d = seg_distance(out, poly)
        line = LineString(poly)
        d_shapely = np.array([line.distance(Point(x, y)) for x, y in out])
        if np.any(np.abs(d - d_shapely) > 1e-9):
            bad.append('numpy and Shapely distances differ by %.3g' % np.abs(d - d_shapely).max())
        limit = reach(kind, dx, dy) + 1e-6
        if np.any(d > limit):
            bad.append('reach type %d: %.9g > %.9g' % (kind, d.max(), limit))
        checked += len(out)
    else:
        direction = (poly[-1] - poly[0]) / np.linalg.norm(poly[-1] - poly[0])
        shift = out[48:] - out[:-48]
        err = np.abs(shift - space * direction).max()
        # Half a period later the pattern is elsewhere: the period is not shorter.
        half = np.abs(out[24:] - out[:-24] - space / 2 * direction).max()
        if err > 1e-6 or half < 1e-3:
            bad.append('period type %d: err %.3g, half-period difference %.3g' % (kind, err, half))
        checked += len(shift)
print('checked', checked)
for b in bad[:20]:
    print(b)
)PY";

// Seventeen significant digits bring a double back unchanged, so the judge measures the very
// points that were produced. A number takes at most 24 characters in this format, so two of them
// with their spaces fit the buffer.
void appendPoints(std::ostringstream &line, const std::vector<PointF> &points)
{
    char buf[64];
    for (const PointF &p : points) {
        std::snprintf(buf, sizeof buf, " %.17g %.17g", p.x, p.y);
        line << buf;
    }
}

// The script splits each line at '|' and unpacks exactly three parts, so both separators are
// written even when a point list is empty, and the label must not contain that character. The
// newline ends the case.
std::string caseLine(const char *what, const WobbleParam &par, const std::vector<PointF> &in,
                     const std::vector<PointF> &out)
{
    std::ostringstream line;
    char buf[128];
    // The sizes are floats, for which nine significant digits are enough to restore the value
    // exactly.
    std::snprintf(buf, sizeof buf, "%s %d %.9g %.9g %.9g |", what, par.wobbleType, par.wobbleDiaX, par.wobbleDiaY,
                  par.wobbleSpace);
    line << buf;
    appendPoints(line, in);
    line << " |";
    appendPoints(line, out);
    line << '\n';
    return line.str();
}

TEST(WobblePathProcOracle, PointsStayWithinThePatternReachAndRepeatEverySpace)
{
    // Without the two Python modules there is no judge, so the test is skipped instead of failing.
    if (!sdktest::pythonHasModule("numpy") || !sdktest::pythonHasModule("shapely"))
        GTEST_SKIP() << "python3-numpy or python3-shapely is not installed";

    // A fixed seed repeats the same cases on each run with the same standard library. The
    // distributions are not specified bit for bit, so another library may draw other values.
    // Adding or reordering a draw changes all the cases after it.
    std::mt19937 rng(262);
    std::uniform_real_distribution<double> coord(-3, 3);
    std::uniform_real_distribution<float> size(0.1f, 2.0f);
    std::uniform_real_distribution<float> space(0.2f, 1.0f);
    std::uniform_int_distribution<int> vertices(2, 6);
    // The judge allows half a diameter for types 0 and 1, half the larger one for 2, and the whole
    // larger one for the rest. So 4 and -1 are held to the same limit as 3.
    const std::int32_t types[] = {0, 1, 2, 3, 4, -1};

    std::string input;
    int cases = 0;
    // Each type gets twelve random polylines and one straight path, so 6 * 13 = 78 cases in all.
    for (std::int32_t type : types) {
        for (int n = 0; n < 12; ++n) {
            WobbleParam par;
            par.bEnable = true;
            par.wobbleType = type;
            par.wobbleDiaX = size(rng);
            par.wobbleDiaY = size(rng);
            par.wobbleSpace = space(rng);
            std::vector<PointF> in(static_cast<std::size_t>(vertices(rng)));
            for (PointF &p : in)
                p = {coord(rng), coord(rng)};
            // The first polyline of each type ends where it began, so a closed path is tried for
            // every type.
            if (n == 0)
                in.push_back(in.front()); // closed
            // A new object for each case keeps anything from the previous path out of the result.
            // The parameters have to be set before doWobble, which reads them.
            WobblePathProc proc;
            proc.setWobblePar(par);
            std::vector<PointF> out;
            proc.doWobble(in, out);
            input += caseLine("reach", par, in, out);
            ++cases;
        }
        // A straight path, along a random direction.
        WobbleParam par;
        par.bEnable = true;
        par.wobbleType = type;
        par.wobbleDiaX = 0.7f;
        par.wobbleDiaY = 0.4f;
        par.wobbleSpace = 0.25f;
        // (0.6, -0.8) has length 1, so the path is 3 long and holds 3 / 0.25 = 12 periods. The
        // judge compares points 48 places apart, which must differ by 0.25 along this direction,
        // and points 24 apart, which must not differ by just half of that. A change in the number
        // of points per period would therefore need a change in the script.
        const std::vector<PointF> line = {{1, 2}, {1 + 3 * 0.6, 2 - 3 * 0.8}};
        WobblePathProc proc;
        proc.setWobblePar(par);
        std::vector<PointF> out;
        proc.doWobble(line, out);
        input += caseLine("period", par, line, out);
        ++cases;
    }

    // All cases go to one Python process, which avoids importing numpy and Shapely again for each
    // polyline.
    const sdktest::PythonAnswer answer = sdktest::runPython(kJudgeScript, input);
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string word;
    long checked = 0;
    // If the script stopped before its summary, the word stays empty and the count stays 0, so
    // both checks below fail.
    lines >> word >> checked;
    EXPECT_EQ(word, "checked");
    // The minimum keeps the test from passing when hardly any points were produced, since no
    // points also means no disagreements.
    EXPECT_GT(checked, 10000);
    // Whatever follows the count is a disagreement, and the script prints at most twenty. Spaces
    // and newlines are accepted; other text fails the test and is shown in the message.
    std::string rest((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest.find_first_not_of(" \n"), std::string::npos) << rest;
    std::printf("numpy judged %ld wobble points over %d polylines\n", checked, cases);
}

} // namespace
