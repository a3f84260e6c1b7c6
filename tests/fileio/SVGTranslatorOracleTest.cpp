// The SVG import's geometry judged by svgelements, an independent SVG parser: on files read
// the SVG way (viewBox at the origin, same aspect, transforms only on groups, paths and shapes,
// use offsets only without a transform of the use), every subpath must trace the same curve in
// millimetres.
#include "SvgTestSupport.h"

#include "core/geometry/CubicBezier.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cmath>

using namespace svgtest;

namespace {

// Samples per segment on either side; dense enough that the chords add nothing measurable.
constexpr int kSamples = 400;

// Prints, per subpath with drawing segments, "P", then "E x y" for every segment end and
// "S x y" for dense samples, in millimetres with y up.
const char kScript[] = R"PY(
import sys
from svgelements import SVG, Path, Move, Close
MM = 25.4 / 96.0
N = int(sys.argv[1]) if len(sys.argv) > 1 else 400
svg = SVG.parse(sys.stdin.readline().strip(), reify=True, ppi=96)
out = []
for e in svg.elements():
    if not isinstance(e, Path):
        continue
    sub = None
    for seg in e:
        if isinstance(seg, Move):
            sub = []
            out.append(sub)
            continue
        if seg.start is None or seg.end is None or sub is None:
            continue
        sub.append(("E", seg.end.x, seg.end.y))
        for k in range(N + 1):
            p = seg.point(k / N)
            sub.append(("S", p.x, p.y))
for sub in out:
    if not sub:
        continue
    print("P")
    for kind, x, y in sub:
        print("%s %.9f %.9f" % (kind, x * MM, -y * MM))
)PY";

// One subpath as the script printed it: "E" lines fill ends, the other point lines fill samples.
// The samples include both ends of each segment, so joined in order they form a polyline of the
// whole curve.
struct Subpath
{
    QList<Point2> ends;
    QList<Point2> samples;
};

// Shortest distance from p to any chord of the line, found by projecting p on each one. For a
// chord from (0, 0) to (10, 0), the point (3, 4) projects at t = 0.3 and is 4 away. With fewer
// than two points it returns 1e300, so an empty curve fails every tolerance instead of passing.
double distanceToPolyline(Point2 p, const QList<QPointF> &line)
{
    double best = 1e300;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1];
        const QPointF b = line[i];
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        const double len2 = dx * dx + dy * dy;
        // A chord of no length, as at the joints where samples repeat, would divide by zero; t = 0
        // measures to its single point instead.
        double t = len2 > 0 ? ((p.x - a.x()) * dx + (p.y - a.y()) * dy) / len2 : 0.0;
        // Keeps the nearest point on the chord: (12, 0) would project at t = 1.2 on the chord
        // above, but has to be measured to the end (10, 0), giving 2.
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - (a.x() + t * dx), p.y - (a.y() + t * dy)));
    }
    return best;
}

// Samples each primitive at kSamples + 1 points, both ends included, in the path's own
// coordinates. The result is read as a single polyline, so each primitive has to start where the
// previous one ended; a gap would be bridged by a chord that is not in the path.
QList<QPointF> denseOf(const PathShape *p)
{
    QList<QPointF> out;
    for (int i = 0; i < p->primCount(); ++i) {
        const PathPrimitive prim = p->prims.at(i);
        CubicBezier c;
        // The return value says whether the primitive is a curve, and c is read only then; a line
        // takes its ends from the vertices.
        const bool cubic = p->bezierAt(i, c);
        for (int k = 0; k <= kSamples; ++k) {
            const double t = double(k) / kSamples;
            if (cubic) {
                const double s = 1 - t;
                // The cubic Bernstein form for one coordinate. The weights add up to 1; at t = 0.5
                // they are 1/8, 3/8, 3/8 and 1/8.
                const auto at = [&](double a, double b1, double b2, double d) {
                    return s * s * s * a + 3 * s * s * t * b1 + 3 * s * t * t * b2 + t * t * t * d;
                };
                out.append({at(c.start.x, c.control1.x, c.control2.x, c.end.x), at(c.start.y, c.control1.y, c.control2.y, c.end.y)});
            } else {
                const Point2 a = p->vertexPos(prim.p0);
                const Point2 b = p->vertexPos(prim.p1);
                out.append({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            }
        }
    }
    return out;
}

// The same for every drawn shape of any kind, as svgelements turns it into a path.
const char kShapesScript[] = R"PY(
import sys
from svgelements import SVG, Path, Shape, Move, Close
MM = 25.4 / 96.0
N = int(sys.argv[1]) if len(sys.argv) > 1 else 400
svg = SVG.parse(sys.stdin.readline().strip(), reify=True, ppi=96)
for e in svg.elements():
    if not isinstance(e, Shape):
        continue
    # segments() applies a transform that reify could not fold into the shape (a rotated rect).
    p = e if isinstance(e, Path) else Path(e.segments())
    print("P")
    start = None
    for seg in p:
        if isinstance(seg, Move):
            start = seg.end
            continue
        if seg.start is None or seg.end is None:
            continue
        # A reified shape's closing segment keeps its untransformed end: it closes on the
        # subpath's start instead.
        point = (lambda t, a=seg.start, b=start: a + (b - a) * t) if isinstance(seg, Close) else seg.point
        end = point(1.0)
        print("E %.9f %.9f" % (end.x * MM, -end.y * MM))
        for k in range(N + 1):
            q = point(k / N)
            print("S %.9f %.9f" % (q.x * MM, -q.y * MM))
)PY";

// Turns the script's output into subpaths. A "P" opens a new one and the points after it go there;
// points before the first "P" and lines without exactly three fields, such as the empty one at the
// end, are dropped. Coordinates are narrowed to float here.
QList<Subpath> readSubpaths(const QByteArray &out)
{
    QList<Subpath> subpaths;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "P")
            subpaths.append(Subpath());
        else if (f.size() == 3 && !subpaths.isEmpty())
            (f[0] == "E" ? subpaths.last().ends : subpaths.last().samples).append(Point2(f[1].toFloat(), f[2].toFloat()));
    }
    return subpaths;
}

// A leaf's outline (a path is its own) sampled in document millimetres, and its vertices.
struct LeafCurve
{
    QList<QPointF> samples;
    QList<Point2> vertices;
};

// Other shapes than paths are measured through their outline. A shape without one gives an empty
// curve, which the caller has to reject before comparing.
LeafCurve curveOf(Shape *leaf)
{
    LeafCurve out;
    PathShape *p = leaf->kind() == ShapeKind::Path ? static_cast<PathShape *>(leaf) : leaf->outlinePath();
    if (!p)
        return out;
    // The matrix comes from the leaf, also when the points come from its outline. Sampling first
    // and mapping afterwards loses nothing, since an affine map carries points of a curve to
    // points of the mapped curve.
    const Matrix2x3 w = leaf->worldTransform();
    for (const QPointF &q : denseOf(p))
        out.samples.append(w.map(Point2::fromQPointF(q)).toQPointF());
    for (int i = 0; i < p->vertCount(); ++i)
        out.vertices.append(w.map(p->vertexPos(i)));
    return out;
}

} // namespace

TEST(SvgOracle, ShapesGroupsAndUsesMatchSvgelements)
{
    buildDefaultCutLayers();
    const QString path = testsupport::dataPath(QStringLiteral("svg/oracle-shapes.svg"));
    // The script reads the file's path as one line from its standard input, hence the newline.
    const testsupport::ToolResult r = testsupport::runPython(kShapesScript, path.toUtf8() + "\n");
    // Only a missing interpreter or module skips the test. Any other failure of the script leaves
    // a nonzero exit code and fails below.
    if (!r.started || r.err.contains("No module named")) {
        GTEST_SKIP() << "python3-svgelements is not installed";
    }
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<Subpath> theirs = readSubpaths(r.out);

    auto result = import(fixture(QStringLiteral("oracle-shapes.svg")));
    ASSERT_TRUE(result);
    const QList<Shape *> ours = result->leafShapes();
    // Shapes are compared by position in the two lists, so both sides have to list them in the
    // same document order, and a difference in number has to stop the test before the indexing.
    ASSERT_EQ(ours.size(), theirs.size());
    // Circles and rounded corners are cubic approximations: about 2.7e-4 of the radius (25
    // user units at most here).
    const double tolerance = 2.7e-4 * 25.0 * 25.4 / 96.0 + 1e-4;
    for (qsizetype i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "shape " << i << " kind " << ours[i]->kind());
        const LeafCurve curve = curveOf(ours[i]);
        ASSERT_FALSE(curve.samples.isEmpty());
        // Works one way only: each segment end of theirs needs a vertex of ours within 0.001 mm,
        // while extra vertices of ours are allowed, since our outline may split a curve into more
        // pieces.
        for (Point2 e : theirs[i].ends) {
            double best = 1e300;
            for (Point2 v : curve.vertices)
                best = std::min(best, double((v - e).length()));
            EXPECT_LT(best, 1e-3) << e.x << "," << e.y;
        }
        QList<QPointF> theirCurve;
        for (Point2 p : theirs[i].samples)
            theirCurve.append(p.toQPointF());
        // The largest distance in either direction. One direction is not enough: if ours traced
        // just half of their curve, our samples would all lie on theirs with distance 0, and only
        // their samples measured against ours would show the missing half.
        double worst = 0;
        for (const QPointF &q : curve.samples)
            worst = std::max(worst, distanceToPolyline(Point2::fromQPointF(q), theirCurve));
        for (Point2 p : theirs[i].samples)
            worst = std::max(worst, distanceToPolyline(p, curve.samples));
        // The tolerance comes to about 0.0019 mm, nearly all of it for the cubic approximation of
        // round parts.
        EXPECT_LT(worst, tolerance);
    }
}

TEST(SvgOracle, GeometryMatchesSvgelements)
{
    // The tolerance belongs to the file because only arcs are approximated: lines and curves have
    // to agree within 0.0001 mm, while the arcs' allowance comes to about 0.005 mm.
    struct Case
    {
        const char *file;
        double tolerance; // mm
    };
    // Arcs are cubic approximations: about 2.7e-4 of the radius (18 mm at most here).
    const Case cases[] = {
        {"oracle-lines.svg", 1e-4},
        {"oracle-curves.svg", 1e-4},
        {"oracle-arcs.svg", 2.7e-4 * 18.0 + 1e-4},
    };
    buildDefaultCutLayers();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = testsupport::dataPath(QStringLiteral("svg/") + QString::fromLatin1(c.file));
        const testsupport::ToolResult r = testsupport::runPython(kScript, path.toUtf8() + "\n");
        if (!r.started || r.err.contains("No module named")) {
            // Skipping leaves the whole test, not just this case, so the remaining files are not
            // tried either.
            GTEST_SKIP() << "python3-svgelements is not installed";
        }
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Follows the same line format as readSubpaths, so a change to what the scripts print has
        // to be made in both places.
        QList<Subpath> theirs;
        for (const QByteArray &line : r.out.split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.value(0) == "P")
                theirs.append(Subpath());
            else if (f.size() == 3 && !theirs.isEmpty())
                (f[0] == "E" ? theirs.last().ends : theirs.last().samples).append(Point2(f[1].toFloat(), f[2].toFloat()));
        }

        auto result = import(fixture(QString::fromLatin1(c.file)));
        ASSERT_TRUE(result);
        // Here each subpath of theirs is matched with one path of ours by position, so a path
        // element with several subpaths has to arrive as that many paths.
        const QList<PathShape *> ours = pathsOf(result.get());
        ASSERT_EQ(ours.size(), theirs.size());
        for (qsizetype i = 0; i < ours.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "subpath " << i);
            // No world transform is applied, unlike in curveOf: the paths' own coordinates have to
            // be document millimetres already.
            const QList<QPointF> ourCurve = denseOf(ours[i]);
            QList<QPointF> theirCurve;
            for (Point2 p : theirs[i].samples)
                theirCurve.append(p.toQPointF());
            // Every segment end of theirs is one of our vertices, within 1e-4.
            for (Point2 e : theirs[i].ends) {
                double best = 1e300;
                for (Point2 v : vertices(ours[i]))
                    best = std::min(best, double((v - e).length()));
                EXPECT_LT(best, 1e-4) << e.x << "," << e.y;
            }
            // Both curves lie on each other.
            double worst = 0;
            // Both loops feed the same maximum, so a piece that exists on only one side raises it
            // whichever side that is.
            for (const QPointF &q : ourCurve)
                worst = std::max(worst, distanceToPolyline(Point2::fromQPointF(q), theirCurve));
            for (Point2 p : theirs[i].samples)
                worst = std::max(worst, distanceToPolyline(p, ourCurve));
            EXPECT_LT(worst, c.tolerance);
        }
    }
}
