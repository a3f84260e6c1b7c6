// The nest job judged by outside tools: python3-svgelements reads the exchange file and
// Shapely measures each outline against its source grown by half the spacing; a script writes
// a nested file the way nesting pages do, and works out on its own where the shapes must go.

#include "NestJobFixtures.h"

#include "document/CutSetting.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/PathShape.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

using nestfixtures::NestJobBench;

// The exchange file on stdin's second line onwards, the sources and mirror flags as JSON on the
// first. Checks ids 1..n, one path per source, and every outline within the conversion
// tolerance of its source grown by half the spacing.
const QByteArray kOutlineScript = R"PY(
import json, sys, io
import xml.etree.ElementTree as ET
from svgelements import SVG, Path
from shapely.geometry import Polygon, Point, LineString
import numpy as np

head, svg = sys.stdin.read().split("\n", 1)
setup = json.loads(head)
sx = -1.0 if setup["mirrorX"] else 1.0
sy = 1.0 if setup["mirrorY"] else -1.0

doc = SVG.parse(io.StringIO(svg))
ids = [e.id for e in doc.elements() if isinstance(e, Path)]
if ids != [str(i + 1) for i in range(len(setup["sources"]))]:
    print("ids", ids); sys.exit(1)

paths = {}
for e in ET.fromstring(svg).iter("{http://www.w3.org/2000/svg}path"):
    if "transform" in e.attrib:
        print("transform attribute on", e.attrib["id"]); sys.exit(1)
    paths[e.attrib["id"]] = Path(e.attrib["d"])

worst = 0.0
for i, src in enumerate(setup["sources"]):
    if src["kind"] == "circle":
        shape = Point(*src["centre"]).buffer(src["r"], 256)
    else:
        shape = Polygon(src["points"])
    grown = shape.buffer(setup["spacing"] / 2.0, 256)
    path = paths[str(i + 1)]
    pts = path.npoint(np.linspace(0.0, 1.0, 2000))
    # Open lines: the discrete Hausdorff distance of closed rings is not reliable in this Shapely.
    outline = LineString([(sx * x, sy * y) for x, y in pts])
    d = outline.hausdorff_distance(LineString(grown.exterior.coords))
    worst = max(worst, d)
    if d > setup["tolerance"]:
        print("outline", i + 1, "is", d, "from its grown source"); sys.exit(1)
print("worst", worst)
)PY";

// Mode "nest": turns the exchange file (stdin) into a nested file as a nesting page writes one:
// svg-prefixed elements, each part in a translated group around a rotated plain group, and an
// earlier stray copy of every id that the later one must override.
// Mode "check": reads {mirrorX, mirrorY, parts: [{id, before, after}]} and tells whether every
// point went where the placements of mode "nest" send it.
const QByteArray kNestScript = R"PY(
import json, sys, math
import xml.etree.ElementTree as ET

SVGNS = "http://www.w3.org/2000/svg"

def placement(k):
    return (30.0 * k, (-20.0 * k, 7.5 * k), (0.25 * k, -1.5))  # degrees, outer move, path move

def place(k, x, y):
    a, (ox, oy), (px, py) = placement(k)
    x, y = x + px, y + py
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    return c * x - s * y + ox, s * x + c * y + oy

mode, rest = sys.stdin.read().split("\n", 1)
if mode == "nest":
    root = ET.fromstring(rest)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg:svg xmlns:svg="%s" width="500mm" height="500mm" viewBox="0 0 500 500">' % SVGNS]
    parts = list(root.iter("{%s}path" % SVGNS))
    for e in parts:
        out.append('<svg:path id="%s" transform="translate(999 999)" d="%s"/>' % (e.get("id"), e.get("d")))
    for e in parts:
        k = int(e.get("id"))
        a, (ox, oy), (px, py) = placement(k)
        out.append('<svg:g id="part%d" transform="translate(%r %r)"><g transform="rotate(%r)">'
                   '<svg:path id="%d" transform="translate(%r,%r)" style="fill:none" d="%s"/></g></svg:g>'
                   % (k, ox, oy, a, k, px, py, e.get("d")))
    out.append("</svg:svg>")
    print("\n".join(out))
else:
    setup = json.loads(rest)
    sx = -1.0 if setup["mirrorX"] else 1.0
    sy = 1.0 if setup["mirrorY"] else -1.0
    for part in setup["parts"]:
        for (bx, by), (ax, ay) in zip(part["before"], part["after"]):
            x, y = place(part["id"], sx * bx, sy * by)
            if abs(sx * x - ax) > 1e-3 or abs(sy * y - ay) > 1e-3:
                print("part", part["id"], "point", (bx, by), "went to", (ax, ay), "not", (sx * x, sy * y))
                sys.exit(1)
    print("ok")
)PY";

QByteArray runChecked(const QByteArray &script, const QByteArray &input)
{
    const testsupport::ToolResult r = testsupport::runPython(script, input);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    return r.out;
}

QJsonArray pointsJson(const QList<Point2> &points)
{
    QJsonArray a;
    for (Point2 p : points)
        a.append(QJsonArray{p.x, p.y});
    return a;
}

class NestJobOracleTest : public NestJobBench
{
};

} // namespace

TEST_F(NestJobOracleTest, ExchangeOutlinesLieHalfTheSpacingOutsideTheirSources)
{
    const QList<Point2> triangle{{40, 0}, {60, 0}, {45, 15}};
    const QList<Point2> box = fixtures::rectPoints(0, 0, 10, 10);
    for (int mirror = 0; mirror < 4; ++mirror) {
        const bool mx = mirror & 1;
        const bool my = mirror & 2;
        SCOPED_TRACE(mirror);
        DocumentPrefs::setMirror(mx, my);
        auto square = fixtures::polyline(box, true);
        auto tri = fixtures::polyline(triangle, true);
        EllipseShape circle;
        circle.halfWidth = circle.halfHeight = 5.0f;
        circle.setTransform(Matrix2x3::fromTranslation({25, 5}));
        circle.markContentChanged();
        for (Shape *s : {static_cast<Shape *>(square.get()), static_cast<Shape *>(tri.get()),
                         static_cast<Shape *>(&circle)})
            s->cutSetting = cutSettingAt(0, false);
        NestJob run;
        run.downloadFolder = folder.path();
        run.run({square.get(), tri.get(), &circle});
        ASSERT_FALSE(exchange.isEmpty());

        const QJsonObject setup{
            {"mirrorX", mx},
            {"mirrorY", my},
            {"spacing", run.spacing},
            {"tolerance", run.tolerance},
            {"sources",
             QJsonArray{QJsonObject{{"kind", "polygon"}, {"points", pointsJson(box)}},
                        QJsonObject{{"kind", "polygon"}, {"points", pointsJson(triangle)}},
                        QJsonObject{{"kind", "circle"}, {"centre", QJsonArray{25, 5}}, {"r", 5}}}},
        };
        const QByteArray out =
            runChecked(kOutlineScript, QJsonDocument(setup).toJson(QJsonDocument::Compact) + "\n" + exchange);
        RecordProperty("worst Hausdorff distance", out.trimmed().toStdString());
    }
}

TEST_F(NestJobOracleTest, NestingPageFileIsPlacedAndUndoneInOneStep)
{
    for (int mirror = 0; mirror < 4; ++mirror) {
        const bool mx = mirror & 1;
        const bool my = mirror & 2;
        SCOPED_TRACE(mirror);
        DocumentPrefs::setMirror(mx, my);
        appGlobals.undoStack.clear();
        auto outer = fixtures::rect(0, 0, 20, 20);
        auto hole = fixtures::rect(5, 5, 10, 10, false);
        auto other = fixtures::polyline({{30, 0}, {45, 0}, {35, 12}}, true);
        other->setTransform(Matrix2x3(1, 0.5f, 0, 1, 2, 3));
        Shape *shapes[3] = {outer.get(), hole.get(), other.get()};
        // The hole goes with the outline around it.
        const int idOf[3] = {1, 1, 2};
        const QList<Point2> samples{{0, 0}, {20, 0}, {7, 13}};
        QList<QList<Point2>> before;
        for (Shape *s : shapes) {
            s->cutSetting = cutSettingAt(0, false);
            QList<Point2> world;
            for (Point2 p : samples)
                world.append(s->worldTransform().map(p));
            before.append(world);
        }

        makeReturn = [](const QByteArray &exchangeFile) { return runChecked(kNestScript, "nest\n" + exchangeFile); };
        NestJob run;
        run.downloadFolder = folder.path();
        run.run({outer.get(), hole.get(), other.get()});
        ASSERT_EQ(nestfixtures::pathIds(exchange), (QList<int>{1, 2}));
        ASSERT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Nest Shapes"});

        QJsonArray parts;
        for (int i = 0; i < 3; ++i) {
            QList<Point2> after;
            for (Point2 p : samples)
                after.append(shapes[i]->worldTransform().map(p));
            parts.append(QJsonObject{{"id", idOf[i]}, {"before", pointsJson(before[i])}, {"after", pointsJson(after)}});
        }
        const QJsonObject setup{{"mirrorX", mx}, {"mirrorY", my}, {"parts", parts}};
        runChecked(kNestScript, "check\n" + QJsonDocument(setup).toJson(QJsonDocument::Compact));

        appGlobals.undoStack.undo();
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < samples.size(); ++j) {
                const Point2 p = shapes[i]->worldTransform().map(samples[j]);
                EXPECT_NEAR(p.x, before[i][j].x, 1e-4f);
                EXPECT_NEAR(p.y, before[i][j].y, 1e-4f);
            }
        }
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
    }
}
