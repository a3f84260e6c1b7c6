// Cubic arc lengths judged by numpy: |P'(t)| integrated by composite Gauss-Legendre
// quadrature in double precision, a method that shares nothing with the chord sums.
#include "core/geometry/CubicBezier.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include <random>
#include <vector>

namespace {

// One line of eight numbers in (start, control1, control2, end), one length out.
const QByteArray kScript = R"PY(
import sys
import numpy as np

nodes, weights = np.polynomial.legendre.leggauss(20)
pieces = 2000
edges = np.linspace(0.0, 1.0, pieces + 1)
half = (edges[1:] - edges[:-1]) / 2.0
mid = (edges[1:] + edges[:-1]) / 2.0
t = (mid[:, None] + half[:, None] * nodes[None, :]).ravel()
w = (half[:, None] * weights[None, :]).ravel()
u = 1.0 - t
for line in sys.stdin:
    p = np.array([float(x) for x in line.split()]).reshape(4, 2)
    d = ((3 * u * u)[:, None] * (p[1] - p[0]) + (6 * u * t)[:, None] * (p[2] - p[1])
         + (3 * t * t)[:, None] * (p[3] - p[2]))
    print('%.12g' % np.sum(w * np.hypot(d[:, 0], d[:, 1])))
)PY";

} // namespace

TEST(CubicBezierLengthOracle, AgreesWithQuadrature)
{
    std::mt19937 rng(116);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    std::vector<CubicBezier> curves = {
        // Comes back to its start at t = 2/3.
        {{0, 0}, {0, -2}, {-2, 1}, {3, 0}},
        // A cusp: the controls cross over.
        {{0, 0}, {30, 20}, {-10, 20}, {20, 0}},
        // Degenerate handles on both ends.
        {{0, 0}, {0, 0}, {10, 10}, {10, 10}},
        // Far from the origin.
        {{1e6f, 1e6f}, {1e6f + 40, 1e6f + 10}, {1e6f - 15, 1e6f + 60}, {1e6f + 25, 1e6f + 5}},
    };
    for (int i = 0; i < 200; ++i)
        curves.push_back({{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)},
                          {coord(rng), coord(rng)}});

    QByteArray input;
    for (const CubicBezier &c : curves) {
        for (Point2 p : {c.start, c.control1, c.control2, c.end})
            input += QByteArray::number(p.x, 'g', 9) + ' ' + QByteArray::number(p.y, 'g', 9) + ' ';
        input += '\n';
    }
    const testsupport::ToolResult r = testsupport::runPython(kScript, input);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QList<QByteArray> answers = r.out.trimmed().split('\n');
    ASSERT_EQ(answers.size(), qsizetype(curves.size()));
    for (size_t i = 0; i < curves.size(); ++i) {
        SCOPED_TRACE(i);
        const double expected = answers[qsizetype(i)].toDouble();
        EXPECT_NEAR(curves[i].length(), expected, 1e-3 * expected);
    }
}
