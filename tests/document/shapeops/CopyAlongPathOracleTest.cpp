// Copies along a path of lines and a cubic, judged by Shapely: each copy's centre must be the
// point Shapely's interpolate finds at its arc length on the same path (the cubic finely
// flattened), measured from where Shapely projects the source's centre.
#include "document/shapeops/CopyAlongPath.h"

#include "core/AppGlobals.h"
#include "document/shapes/PathShape.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace {

// stdin: "closed 0|1", "source x y", "mode count n | spacing h", then the path as lines
// "line ax ay bx by" and "cubic ax ay c0x c0y c1x c1y bx by". stdout: one "x y" per copy
// expected, the source's own position excluded.
const QByteArray kScript = R"PY(
import sys, math
from shapely.geometry import LineString, Point

def cubic(p, t):
    u = 1.0 - t
    return tuple(u*u*u*p[0][i] + 3*u*u*t*p[1][i] + 3*u*t*t*p[2][i] + t*t*t*p[3][i] for i in range(2))

closed = False
source = None
mode = None
pts = []
for line in sys.stdin:
    v = line.split()
    if not v:
        continue
    if v[0] == 'closed':
        closed = v[1] == '1'
    elif v[0] == 'source':
        source = Point(float(v[1]), float(v[2]))
    elif v[0] == 'mode':
        mode = (v[1], float(v[2]))
    elif v[0] == 'line':
        a = (float(v[1]), float(v[2])); b = (float(v[3]), float(v[4]))
        if not pts: pts.append(a)
        pts.append(b)
    elif v[0] == 'cubic':
        c = [(float(v[i]), float(v[i + 1])) for i in (1, 3, 5, 7)]
        if not pts: pts.append(c[0])
        steps = 20000
        pts.extend(cubic(c, k / steps) for k in range(1, steps + 1))
path = LineString(pts)
total = path.length
start = 0.0 if closed else path.project(source)
left = total - start
if mode[0] == 'count':
    n = int(mode[1])
    k = n if closed else n - 1
    h = left / k
    count = k if not closed else n - 1
else:
    h = mode[1]
    count = int(math.floor(left / h + 1e-9))
s0 = path.project(source)
for j in range(1, count + 1):
    d = s0 + j * h
    if closed:
        d = math.fmod(d, total)
    p = path.interpolate(min(d, total))
    print('%.9f %.9f' % (p.x, p.y))
)PY";

constexpr float kOracleTol = 1e-3f;

struct Case
{
    const char *name;
    bool closed;
    bool countMode;
    float value; // copies or spacing
    Point2 source;
};

// A line, a cubic and a line sharing their vertices; closed, a last line ends on vertex 0.
std::unique_ptr<PathShape> pathFor(bool closed)
{
    auto p = std::make_unique<PathShape>();
    PathVertex bend = PathVertex::at({30, 0});
    bend.c0x = 45;
    bend.c0y = 0;
    PathVertex top = PathVertex::at({60, 35});
    top.c1x = 60;
    top.c1y = 20;
    p->verts.append(PathVertex::at({0, 0}));
    p->verts.append(bend);
    p->verts.append(top);
    p->verts.append(PathVertex::at({20, 50}));
    p->prims.append(PathPrimitive{PathPrimitive::Line, 0, 1});
    p->prims.append(PathPrimitive{PathPrimitive::Cubic, 1, 2});
    p->prims.append(PathPrimitive{PathPrimitive::Line, 2, 3});
    if (closed)
        p->prims.append(PathPrimitive{PathPrimitive::Line, 3, 0});
    return p;
}

QByteArray describePath(const PathShape &p)
{
    QByteArray out;
    for (int i = 0; i < p.primCount(); ++i) {
        const PathPrimitive &prim = p.prims.at(i);
        const PathVertex &a = p.verts.at(prim.p0);
        const PathVertex &b = p.verts.at(prim.p1);
        const auto num = [](float f) { return QByteArray::number(double(f), 'g', 9); };
        if (prim.isCubic())
            out += "cubic " + num(a.vx) + ' ' + num(a.vy) + ' ' + num(a.c0x) + ' ' + num(a.c0y) + ' ' + num(b.c1x)
                 + ' ' + num(b.c1y) + ' ' + num(b.vx) + ' ' + num(b.vy) + '\n';
        else
            out += "line " + num(a.vx) + ' ' + num(a.vy) + ' ' + num(b.vx) + ' ' + num(b.vy) + '\n';
    }
    return out;
}

} // namespace

TEST(CopyAlongPathOracle, CopyCentresSitWhereShapelyInterpolates)
{
    const Case cases[] = {
        {"open, 7 copies", false, true, 7, {4, 0}},
        {"open, spacing 7.5", false, false, 7.5f, {4, 0}},
        {"source on the curve, 5 copies", false, true, 5, {50.625f, 11.875f}},
        {"closed, 9 copies", true, true, 9, {12, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PathShape> path = pathFor(c.closed);
        // A 2 mm square centred on the path: its centre is the copy's point on the path.
        std::unique_ptr<PathShape> source = fixtures::rect(c.source.x - 1, c.source.y - 1, 2, 2);

        QByteArray input = QByteArray("closed ") + (c.closed ? "1" : "0") + '\n';
        input += "source " + QByteArray::number(double(c.source.x), 'g', 9) + ' '
               + QByteArray::number(double(c.source.y), 'g', 9) + '\n';
        input += QByteArray("mode ") + (c.countMode ? "count " : "spacing ") + QByteArray::number(double(c.value), 'g', 9)
               + '\n';
        input += describePath(*path);
        const testsupport::ToolResult r = testsupport::runPython(kScript, input);
        if (!r.started || r.err.contains("No module named"))
            GTEST_SKIP() << "Shapely did not run (scripts/install-deps.sh installs python3-shapely): "
                         << r.err.constData();
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QList<QByteArray> rows = r.out.trimmed().split('\n');

        CopyAlongPath placement;
        placement.setShapes(source.get(), path.get());
        CopyAlongPathSettings settings;
        settings.countMode = c.countMode;
        settings.copies = int(c.value);
        settings.spacing = c.value;
        placement.updateCopies(settings, nullptr);
        ASSERT_EQ(placement.results.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const QList<QByteArray> xy = rows[i].split(' ');
            ASSERT_EQ(xy.size(), 2);
            const Point2 got = placement.results[i]->bounds().center();
            EXPECT_NEAR(got.x, xy[0].toFloat(), kOracleTol);
            EXPECT_NEAR(got.y, xy[1].toFloat(), kOracleTol);
        }
    }
}
