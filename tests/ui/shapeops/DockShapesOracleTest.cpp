// Docking judged by Shapely: rectangles and circles at fixed random places, docked right with
// a padding, then measured as polygons. Along the travel no shape comes closer to another
// than the padding, and each one stops within 0.01 mm of the padding from a shape or the wall.

#include "ui/shapeops/DockShapes.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "support/PathBuilders.h"
#include "support/RecordingMessageSink.h"
#include "support/ShapelyCompare.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <random>

namespace {

constexpr float kW = 300.0f;
constexpr float kH = 200.0f;

class NeverCancel final : public DockDialogs
{
    struct Progress final : DockProgress
    {
        void setValue(int) override {}
        bool wasCanceled() override { return false; }
    };

public:
    std::unique_ptr<DockProgress> open(const QString &, int) override { return std::make_unique<Progress>(); }
};

QList<Point2> worldOutline(Shape *s)
{
    std::unique_ptr<PathShape> flat(s->flattenedOutline(0.01f));
    QList<Point2> pts;
    for (const PathVertex &v : flat->verts.items)
        pts.append(v.pos());
    return pts;
}

// Per case: the outlines after docking, the padding "p" and the wall "w". Prints, per shape:
// the smallest clearance to any other shape along +x (how far it could still slide before
// touching, 1e9 for none), that same clearance with the wall included, and the smallest
// plain distance to any other shape.
const char *kScript = R"PY(
from shapely.geometry import Polygon
from shapely.ops import unary_union
from shapely.affinity import translate

def swept(a, t):
    # Every shape here is convex, so what it passes over is the hull of its two places.
    return unary_union([a, translate(a, xoff=t)]).convex_hull

def clearance(a, b):
    # How far a can slide along +x before it touches b (1e9 when it never does).
    far = 1e3
    if not swept(a, far).intersects(b):
        return 1e9
    if a.intersects(b):
        return 0.0
    lo, hi = 0.0, far
    for _ in range(60):
        mid = (lo + hi) / 2
        if swept(a, mid).intersects(b):
            hi = mid
        else:
            lo = mid
    return lo

for case in json.load(sys.stdin):
    polys = [Polygon(o) for o in case["outlines"]]
    for i, a in enumerate(polys):
        others = [b for j, b in enumerate(polys) if j != i]
        ahead = min([clearance(a, b) for b in others] + [1e9])
        wall = case["w"] - a.bounds[2]
        near = min([a.distance(b) for b in others] + [1e9])
        print(ahead, min(ahead, wall), near)
)PY";

} // namespace

TEST(DockShapesOracle, RectanglesAndCirclesDockRightWithThePadding)
{
    for (float padding : {0.0f, 1.5f}) {
        SCOPED_TRACE(padding);
        buildDefaultCutLayers();
        LaserDocument doc;
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
        appGlobals.workspace.machineSize = Point2(kW, kH);
        DocumentPrefs::setDockPrefs(false, false, padding);

        // One shape per cell of a 6 x 8 grid, so that none overlaps another to begin with.
        std::mt19937 rng(117);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        QList<Shape *> shapes;
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 6; ++col) {
                const float cx = 15.0f + col * 30.0f + unit(rng) * 6.0f;
                const float cy = 12.0f + row * 24.0f + unit(rng) * 4.0f;
                std::unique_ptr<PathShape> p;
                if (unit(rng) < 0.5f) {
                    const float w = 6.0f + unit(rng) * 16.0f;
                    const float h = 4.0f + unit(rng) * 14.0f;
                    p = fixtures::rect(cx - w / 2, cy - h / 2, w, h);
                } else {
                    p = fixtures::polyline(fixtures::regularPoints({cx, cy}, 3.0f + unit(rng) * 7.0f, 48), true);
                }
                p->cutSetting = cutSettingAt(1, false);
                p->markChanged();
                shapes.append(p.get());
                doc.addShape(p.release(), true);
            }
        }
        appGlobals.selection->setShapes(shapes);
        NeverCancel dialogs;
        testsupport::RecordingMessageSink sink;
        dockShapes(shapes, Dock::TowardPlusX, &dialogs, &sink);
        ASSERT_FALSE(sink.messages().isEmpty());
        EXPECT_EQ(sink.messages().last().first, QString::number(shapes.size()) + " shapes docked");

        QJsonArray outlines;
        for (Shape *s : std::as_const(shapes))
            outlines.append(testsupport::pointsJson(worldOutline(s)));
        const testsupport::ShapelyRows rows =
            testsupport::runShapely(kScript, QJsonArray{QJsonObject{{"outlines", outlines}, {"w", kW}}});
        ASSERT_TRUE(rows.error.isEmpty()) << rows.error.constData();
        ASSERT_EQ(rows.rows.size(), shapes.size());
        double nearest = 1e9;
        for (qsizetype i = 0; i < rows.rows.size(); ++i) {
            SCOPED_TRACE(i);
            const QList<double> &r = rows.rows[i];
            ASSERT_EQ(r.size(), 3);
            EXPECT_GE(r[0], padding - 0.01) << "closer than the padding to a shape ahead";
            EXPECT_NEAR(r[1], padding, 0.01) << "not against a shape or the wall";
            nearest = std::min(nearest, r[2]);
        }
        RecordProperty(padding == 0.0f ? "nearest_plain_distance_p0" : "nearest_plain_distance_p1_5",
                       std::to_string(nearest));

        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    DocumentPrefs::setDockPrefs(true, true, 0.0f);
}
