// The DXF export judged by ezdxf: every drawing written here must read without an audit error,
// hold the entities the shapes make and cover the shapes' own bounds converted to file units.
#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/DXFTranslator.h"

#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Exports the same seven shapes four times under different arc, mirror and unit preferences, then
// passes all the file paths to one Python run that reads them back with ezdxf. The script's JSON
// rows are matched to the drawings by index, so both lists must keep the same order. The
// preferences and the work area are shared by the whole process: they have to be set before an
// export and are put back before the results are checked.
constexpr float kKappa = 0.5522847498f;

// A circle of radius r around c as four quarter cubics, closed on vertex 0.
std::unique_ptr<PathShape> cubicCircle(Point2 c, float r, CutSetting *layer)
{
    // Vertex i has its outgoing handle in c0 and its incoming one in c1. For centre (60, 120) and
    // r 15 the handles are 8.284 long: the first quarter runs from (75, 120) over (75, 128.284)
    // and (68.284, 135) to (60, 135).
    auto path = std::make_unique<PathShape>();
    const float k = kKappa * r;
    const Point2 p[4] = {{c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}, {c.x, c.y - r}};
    const Point2 t[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}}; // tangents, counter-clockwise
    for (int i = 0; i < 4; ++i) {
        PathVertex v = PathVertex::at(p[i]);
        v.setC0(p[i] + t[i] * k);
        v.setC1(p[i] - t[i] * k);
        path->verts.append(v);
    }
    // The modulo makes the fourth primitive run from vertex 3 back to vertex 0, so no fifth vertex
    // is needed.
    for (int i = 0; i < 4; ++i)
        path->prims.append(PathPrimitive{PathPrimitive::Cubic, i, (i + 1) % 4});
    path->cutSetting = layer;
    return path;
}

// The size is given around the shape's own origin and the matrix alone places it. The shape keeps
// a plain pointer to the layer, so the layer must outlive it.
std::unique_ptr<EllipseShape> ellipse(float rx, float ry, const Matrix2x3 &m, CutSetting *layer)
{
    auto e = std::make_unique<EllipseShape>();
    e->halfWidth = rx;
    e->halfHeight = ry;
    e->cutSetting = layer;
    e->setTransform(m);
    e->markContentChanged();
    return e;
}

// mmPerUnit has to be kept in step with the units code by hand: 0 goes with 1 mm, 1 with 10 mm and
// 4 with 25.4 mm.
struct Drawing
{
    QString name;
    bool arcs;
    bool mirrorX;
    int units;
    double mmPerUnit;
};

} // namespace

TEST(DxfExportOracle, EzdxfReadsEveryExportAsWritten)
{
    buildDefaultCutLayers();
    DocumentPrefs::setOutputTolerance(DocumentPrefs::kDefaultOutputTolerance);
    const Point2 savedWorkArea = appGlobals.workspace.workAreaSize;
    // The width of 400 is repeated as a literal in the mirrored bounds below; change both
    // together.
    appGlobals.workspace.workAreaSize = {400.0f, 300.0f};
    CutSetting red;
    // The palette index ends up in the layer name, so 3 is looked for as Layer_3 and 12 as
    // Layer_12.
    red.paletteEntry->index = 3;
    red.paletteEntry->color = QColor(255, 0, 0);
    CutSetting green;
    green.paletteEntry->index = 12;
    green.paletteEntry->color = QColor(0, 200, 0);

    // Every kind the export distinguishes: circle, ellipse, rotated ellipse, skewed ellipse
    // (its outline), a cubic circle (bulges or flattened), an open polyline, a group.
    auto circle = ellipse(10, 10, Matrix2x3::fromTranslation({30, 30}), &red);
    auto oval = ellipse(20, 5, Matrix2x3::fromTranslation({100, 40}), &green);
    Matrix2x3 turned = Matrix2x3().fromRotation(0.5f);
    // The translation is written after the rotation, so the ellipse turns about its own centre,
    // which lands on (150, 80).
    turned.dx = 150;
    turned.dy = 80;
    auto rotated = ellipse(12, 4, turned, &green);
    auto skewed = ellipse(8, 4, Matrix2x3{1.0f, 0.0f, 0.6f, 1.0f, 200.0f, 50.0f}, &red);
    auto round = cubicCircle({60, 120}, 15, &red);
    auto zigzag = fixtures::polyline({{250, 10}, {270, 60}, {290, 20}, {310, 90}}, false);
    zigzag->cutSetting = &green;
    auto group = std::make_unique<GroupShape>();
    group->addChild(ellipse(5, 5, Matrix2x3::fromTranslation({330, 200}), &green).release(), false);
    group->addChild(fixtures::polyline(fixtures::rectPoints(340, 150, 30, 20), true).release(), false);
    // The polyline helper takes no layer, so the rectangle gets its setting here, reached as the
    // child after the circle.
    static_cast<Shape *>(group->firstChild()->nextShape())->cutSetting = &red;
    const QList<Shape *> shapes{circle.get(), oval.get(), rotated.get(), skewed.get(),
                                round.get(), zigzag.get(), group.get()};
    // Starting from a real shape's bounds keeps the origin out of the union.
    Rect2 bounds = shapes.first()->bounds();
    for (Shape *s : shapes)
        bounds.unite(s->bounds());

    const Drawing drawings[] = {
        {"arcs-mm.dxf", true, false, 0, 1.0},
        {"lines-mm.dxf", false, false, 0, 1.0},
        {"arcs-inch-mirrored.dxf", true, true, 4, 25.4},
        {"lines-cm-mirrored.dxf", false, true, 1, 10.0},
    };
    // The directory deletes its files when it goes out of scope, so it must live until the script
    // has read them.
    QTemporaryDir dir;
    QStringList files;
    for (const Drawing &d : drawings) {
        DocumentPrefs::setDxfExportArcs(d.arcs);
        DocumentPrefs::setMirror(d.mirrorX, false);
        DocumentPrefs::setDxfUnits(d.units);
        QFile file(dir.filePath(d.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        DXFTranslator t;
        ASSERT_TRUE(t.exportShapes(shapes, &file));
        // Closing writes out what is still buffered; the script opens the file by its path.
        file.close();
        files << file.fileName();
    }
    // Without this, later tests would start with the last drawing's mirrored centimetres.
    DocumentPrefs::setDxfExportArcs(true);
    DocumentPrefs::setMirror(false, false);
    DocumentPrefs::setDxfUnits(0);
    appGlobals.workspace.workAreaSize = savedWorkArea;

    QFile script(testsupport::dataPath(QStringLiteral("dxf/export_oracle.py")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const testsupport::ToolResult r = testsupport::runPython(script.readAll(), files.join('\n').toUtf8());
    // A machine that cannot start the tool skips here, after the exports themselves have been
    // asserted.
    if (!r.started)
        GTEST_SKIP() << "no python3 with ezdxf";
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Output that is not JSON parses to an empty array, which the size check then catches.
    const QJsonArray rows = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(rows.size(), qsizetype(std::size(drawings)));

    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Drawing &d = drawings[i];
        SCOPED_TRACE(d.name.toStdString());
        const QJsonObject row = rows[i].toObject();
        ASSERT_FALSE(row.contains("error")) << row.value("error").toString().toStdString();
        EXPECT_EQ(row.value("version").toString(), "AC1009");
        EXPECT_TRUE(row.value("errors").toArray().isEmpty())
            << QJsonDocument(row.value("errors").toArray()).toJson().toStdString();
        const QJsonObject counts = row.value("counts").toObject();
        // Only R12 entities: the oval and the rotated ellipse go out as polylines.
        EXPECT_EQ(counts.value("CIRCLE").toInt(), 2);   // the circle and the group's circle
        EXPECT_EQ(counts.value("POLYLINE").toInt(), 6); // ovals, skewed, cubic circle, zigzag, rectangle
        // Exactly two kinds may occur, so a stray LINE or ARC fails here even when both counts
        // above are right.
        EXPECT_EQ(counts.size(), 2);
        const QJsonArray layers = row.value("layers").toArray();
        EXPECT_TRUE(layers.contains(QJsonValue("Layer_3")));
        EXPECT_TRUE(layers.contains(QJsonValue("Layer_12")));
        // Colour number 1 is DXF's red. A missing layer would give 0 and fail as well.
        EXPECT_EQ(row.value("colours").toObject().value("Layer_3").toInt(), 1);

        // Our bounds in file units; the mirror turns the x range round.
        double x0 = bounds.x, x1 = bounds.x + bounds.width;
        // The old right edge becomes the new left one: a range of 20 to 370 turns into 30 to 380.
        if (d.mirrorX) {
            x0 = 400.0 - (bounds.x + bounds.width);
            x1 = 400.0 - bounds.x;
        }
        const double want[4] = {x0 / d.mmPerUnit, bounds.y / d.mmPerUnit, x1 / d.mmPerUnit,
                                (bounds.y + bounds.height) / d.mmPerUnit};
        const QJsonArray got = row.value("bounds").toArray();
        ASSERT_EQ(got.size(), 4);
        // The flattened mode cuts inside the curves by up to the output tolerance.
        const double tol = (d.arcs ? 0.002 : double(DocumentPrefs::kDefaultOutputTolerance) + 0.002) / d.mmPerUnit;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k].toDouble(), want[k], tol) << "bound " << k;
    }
}
