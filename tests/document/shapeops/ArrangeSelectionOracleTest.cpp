// Mirror across a line judged against numpy's reflection of the same points, and Break Apart
// of random polygons judged against Shapely's length of the same outline.

#include "document/shapeops/ArrangeSelection.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoMirrorShapes.h"
#include "document/undo/UndoStack.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Absolute and per coordinate. Floats between 256 and 512 lie about 3e-5 apart, so a mirrored
// point that far out has room for only a few rounding steps.
constexpr double kMirrorTol = 1e-4;
// Multiplied by Shapely's length where it is used, so an outline 300 long may differ by 3e-4.
constexpr double kLengthRelTol = 1e-6;

// Points the process-wide appGlobals at a document of its own for one trial. Two scenes alive at
// once would overwrite each other's document, selection and undo history.
struct Scene
{
    Scene()
    {
        // The layers must exist before add() asks cutSettingAt for an entry.
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
    }
    ~Scene()
    {
        // The body runs before the member doc is destroyed, so the selection and the undo stack
        // let go of their shapes while the document is still alive.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    // appGlobals.document holds the address of this object's doc, and a copy's destructor would
    // reset the globals a second time.
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    // Callers pass a pointer they have released, and nothing here deletes it. The same pointer
    // comes back so that it can be selected.
    PathShape *add(PathShape *p)
    {
        p->cutSetting = cutSettingAt(1, false);
        doc.addShape(p, true);
        return p;
    }
    LaserDocument doc;
};

// Vertices go through the shape's transform, so a move kept in the transform and one written into
// the vertices compare alike. Handles are left out, which is enough for straight edges.
QList<Point2> worldPoints(PathShape &p)
{
    QList<Point2> out;
    for (const PathVertex &v : p.verts.items)
        out.append(p.transform.map(v.pos()));
    return out;
}

QList<Point2> randomPolygon(std::mt19937 &rng, int n)
{
    // A star-shaped polygon: sorted angles with random radii never cross themselves.
    std::uniform_real_distribution<float> radius(5.0f, 50.0f);
    // Staying below 1 keeps the angles in order: with n = 9 a step is 40 degrees and the jitter
    // stays under 36, so neighbours are more than 4 degrees apart.
    std::uniform_real_distribution<float> jitter(0.0f, 0.9f);
    QList<Point2> pts;
    for (int i = 0; i < n; ++i) {
        const float a = (float(i) + jitter(rng)) * 2.0f * float(M_PI) / float(n);
        const float r = radius(rng);
        pts.append(Point2(100.0f + r * std::cos(a), 80.0f + r * std::sin(a)));
    }
    return pts;
}

// Nine significant digits are enough to bring any float back exactly, so Python works on the same
// points as the code under test.
QByteArray pointsText(const QList<Point2> &pts)
{
    QByteArray out;
    for (Point2 p : pts)
        out += QByteArray::number(double(p.x), 'g', 9) + ' ' + QByteArray::number(double(p.y), 'g', 9) + '\n';
    return out;
}

} // namespace

// Points are compared by index, so the copy has to keep the vertex order of its source as well as
// its position.
TEST(ArrangeSelectionOracle, MirrorAcrossLineMatchesNumpyAndTwiceGivesTheShapeBack)
{
    static const char kReflect[] = R"(
import sys, numpy as np
lines = sys.stdin.read().split('\n')
x0, y0 = map(float, lines[0].split())
x1, y1 = map(float, lines[1].split())
pts = np.array([list(map(float, l.split())) for l in lines[2:] if l.strip()])
d = np.array([x1 - x0, y1 - y0]); d /= np.linalg.norm(d)
R = 2.0 * np.outer(d, d) - np.eye(2)
out = (pts - [x0, y0]) @ R.T + [x0, y0]
for p in out: print('%.9f %.9f' % (p[0], p[1]))
)";
    // Seeded once outside the loop: the trials differ from each other, but a rerun with the same
    // standard library draws the same shapes.
    std::mt19937 rng(107);
    std::uniform_real_distribution<float> coord(-200.0f, 200.0f);
    for (int trial = 0; trial < 8; ++trial) {
        Scene scene;
        const QList<Point2> poly = randomPolygon(rng, 9);
        PathShape *shape = scene.add(fixtures::polyline(poly, true).release());
        const Point2 p0(coord(rng), coord(rng));
        const Point2 p1(coord(rng), coord(rng));
        PathShape *line = scene.add(fixtures::polyline({p0, p1}, false).release());
        // The line goes last and the polygon is the one other shape, hence the single copy
        // expected in the record.
        appGlobals.selection->setShapes({shape, line});
        ASSERT_TRUE(mirrorAcrossLine(*appGlobals.selection));

        // The cast is unchecked. It relies on the mirror being the newest record and standing
        // there itself, not inside a group.
        auto *step = static_cast<UndoMirrorShapes *>(appGlobals.undoStack.undoList.head);
        ASSERT_EQ(step->copies.size(), 1);
        auto *copy = static_cast<PathShape *>(step->copies.first());
        const QList<Point2> ours = worldPoints(*copy);

        // The script reads its first two rows as the line and the rest as points, so this order
        // matters.
        const QByteArray input = pointsText({p0, p1}) + pointsText(poly);
        const testsupport::ToolResult r = testsupport::runPython(kReflect, input);
        ASSERT_TRUE(r.started && r.exitCode == 0) << r.err.toStdString();
        const QList<QByteArray> rows = r.out.trimmed().split('\n');
        // Checked before the loop, which indexes both lists by the same i.
        ASSERT_EQ(rows.size(), ours.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QList<QByteArray> xy = rows[i].split(' ');
            EXPECT_NEAR(ours[i].x, xy[0].toDouble(), kMirrorTol) << "trial " << trial << " point " << i;
            EXPECT_NEAR(ours[i].y, xy[1].toDouble(), kMirrorTol) << "trial " << trial << " point " << i;
        }

        // The copy mirrored across the same line lands back on the original.
        appGlobals.selection->setShapes({copy, line});
        ASSERT_TRUE(mirrorAcrossLine(*appGlobals.selection));
        auto *again = static_cast<UndoMirrorShapes *>(appGlobals.undoStack.undoList.head);
        const QList<Point2> back = worldPoints(*static_cast<PathShape *>(again->copies.first()));
        for (int i = 0; i < poly.size(); ++i) {
            EXPECT_NEAR(back[i].x, poly[i].x, kMirrorTol) << "trial " << trial;
            EXPECT_NEAR(back[i].y, poly[i].y, kMirrorTol) << "trial " << trial;
        }
    }
}

// A closed polygon of n vertices has n edges, so breaking it must give n two-point pieces whose
// lengths add up to the perimeter.
TEST(ArrangeSelectionOracle, BreakApartKeepsShapelysLength)
{
    static const char kLength[] = R"(
import sys
from shapely.geometry import Polygon
pts = [tuple(map(float, l.split())) for l in sys.stdin.read().split('\n') if l.strip()]
print('%.12g' % Polygon(pts).exterior.length)
)";
    std::mt19937 rng(1070);
    for (int trial = 0; trial < 6; ++trial) {
        Scene scene;
        // The trials use 7, 12, 17, 22, 27 and 32 vertices.
        const QList<Point2> poly = randomPolygon(rng, 7 + trial * 5);
        PathShape *shape = scene.add(fixtures::polyline(poly, true).release());
        appGlobals.selection->setShapes({shape});
        breakApart(*appGlobals.selection);
        // The pieces are read from the selection, which breakApart refills with them.
        const QList<Shape *> pieces = appGlobals.selection->shapes;
        ASSERT_EQ(pieces.size(), poly.size());
        double ours = 0.0;
        for (Shape *s : pieces) {
            const QList<Point2> ends = worldPoints(*static_cast<PathShape *>(s));
            ASSERT_EQ(ends.size(), 2);
            // Casting the first operand makes the subtraction run in double, so summing adds no
            // float rounding of its own.
            ours += std::hypot(double(ends[1].x) - ends[0].x, double(ends[1].y) - ends[0].y);
        }
        const testsupport::ToolResult r = testsupport::runPython(kLength, pointsText(poly));
        ASSERT_TRUE(r.started && r.exitCode == 0) << r.err.toStdString();
        const double shapely = r.out.trimmed().toDouble();
        EXPECT_NEAR(ours, shapely, kLengthRelTol * shapely) << "trial " << trial;
    }
}
