// The job bounds under a print-and-cut alignment (a quarter turn with a 2 % scale) against
// Shapely's bounds of the same outlines, read back from an SVG export of the design and put
// through the same alignment in Python.
#include "ui/mainwindow/JobOutputBounds.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/RectShape.h"
#include "fileio/SVGTranslator.h"
#include "support/ShapelyCompare.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonObject>

namespace {

constexpr float kBed = 100.0f;
// Shapely draws the ellipse with 256 segments a quarter and the export rounds to 1e-4 mm;
// our ellipse bounds come from samples of the curve.
constexpr double kTol = 0.02;
constexpr float kScale = 1.02f;
constexpr float kTurn = 0.5235988f; // 30°
constexpr float kEllipseTurn = 0.4363323f; // 25°

template<typename S>
S *placed(S *s, Point2 half, Point2 centre, float angle, CutSetting *layer)
{
    s->halfWidth = half.x;
    s->halfHeight = half.y;
    s->cutSetting = layer;
    Matrix2x3 m = Matrix2x3().fromRotation(angle);
    m.setTranslation(centre);
    s->setTransform(m);
    return s;
}

// Reads the SVG's rectangles and ellipses with their transforms, turns the SVG's y-down
// page back into the design's y-up space, applies the alignment and prints the union's
// bounds and the number of outlines read.
const char *kScript = R"PY(
import xml.etree.ElementTree as ET
import re
from shapely.geometry import box, Point
from shapely.affinity import affine_transform, scale
from shapely.ops import unary_union

def svg_matrix(text):
    if not text:
        return [1, 0, 0, 1, 0, 0]
    name, args = re.match(r"(\w+)\(([^)]*)\)", text).groups()
    v = [float(a) for a in re.split(r"[ ,]+", args.strip())]
    if name == "translate":
        return [1, 0, 0, 1, v[0], v[1]]
    return v

def apply(g, m):
    a, b, c, d, e, f = m
    return affine_transform(g, [a, c, b, d, e, f])

for case in json.load(sys.stdin):
    root = ET.fromstring(case["svg"])
    parts = []
    for el in root.iter():
        tag = el.tag.split("}")[-1]
        if tag == "rect":
            x, y = float(el.get("x")), float(el.get("y"))
            g = box(x, y, x + float(el.get("width")), y + float(el.get("height")))
        elif tag == "ellipse":
            g = scale(Point(0, 0).buffer(1.0, 256), float(el.get("rx")), float(el.get("ry")),
                      origin=(0, 0))
            g = affine_transform(g, [1, 0, 0, 1, float(el.get("cx", 0)), float(el.get("cy", 0))])
        else:
            continue
        g = apply(g, svg_matrix(el.get("transform")))
        g = apply(g, [1, 0, 0, -1, 0, 0])
        parts.append(apply(g, case["m"]))
    print(*unary_union(parts).bounds, len(parts))
)PY";

} // namespace

TEST(JobOutputBoundsOracle, AlignedBoundsMatchShapelyOnTheExportedOutlines)
{
    buildDefaultCutLayers();
    CutSetting *output = cutSettingAt(1, false);
    CutSetting *frameOnly = cutSettingAt(2, false);
    frameOnly->doOutput = false;
    LaserDocument doc;
    appGlobals.document = &doc;
    QList<Shape *> counted = {
        placed(new RectShape, {8, 3}, {20, 20}, kTurn, output),
        placed(new RectShape, {2, 1}, {60, 95}, 0.0f, frameOnly),
        placed(new EllipseShape, {6, 3}, {70, 50}, kEllipseTurn, output),
    };
    for (Shape *s : counted)
        doc.addShape(s, true);
    // On no layer and off the bed: never part of the bounds, so not part of the export.
    doc.addShape(placed(new RectShape, {2, 1}, {150, 50}, 0.0f, nullptr), true);

    JobOutputScope scope;
    scope.document = &doc;
    scope.workspaceSize = {kBed, kBed};
    // A quarter turn, 2 % larger, moved back onto the bed.
    scope.outputTransform = Matrix2x3(0.0f, kScale, -kScale, 0.0f, 110.0f, 5.0f);
    Rect2 bounds;
    bool out = false;
    ASSERT_TRUE(computeOutputBounds(scope, bounds, true, false, out));

    QByteArray svg;
    {
        QBuffer buffer(&svg);
        buffer.open(QIODevice::WriteOnly);
        SVGTranslator translator;
        ASSERT_TRUE(translator.exportShapes(counted, &buffer));
    }
    const Matrix2x3 &m = scope.outputTransform;
    const QJsonArray matrix = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
    const testsupport::ShapelyRows rows = testsupport::runShapely(
        kScript, QJsonArray{QJsonObject{{"svg", QString::fromUtf8(svg)}, {"m", matrix}}});
    ASSERT_TRUE(rows.error.isEmpty()) << rows.error.constData();
    ASSERT_EQ(rows.rows.size(), 1);
    const QList<double> &r = rows.rows[0];
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[4], counted.size()) << "outlines read back from the export";
    EXPECT_NEAR(bounds.x, r[0], kTol);
    EXPECT_NEAR(bounds.y, r[1], kTol);
    EXPECT_NEAR(bounds.right(), r[2], kTol);
    EXPECT_NEAR(bounds.top(), r[3], kTol);
    appGlobals.document = nullptr;
}
