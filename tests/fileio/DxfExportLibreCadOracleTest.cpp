// The DXF export drawn by LibreCAD: its console converter prints each export to PDF at 1:1,
// pdftocairo turns that into SVG, and the drawn strokes must span what the shapes span.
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
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// The union of the drawn elements' geometry (strokes left out), in millimetres: svgelements
// answers in CSS pixels of 96 per inch.
constexpr const char *kSvgBounds = R"PY(
import json, sys
import svgelements as se
svg = se.SVG.parse(sys.stdin.read().strip())
boxes = [e.bbox() for e in svg.elements() if isinstance(e, se.Shape)]
boxes = [b for b in boxes if b is not None]
mm = 25.4 / 96.0
print(json.dumps([min(b[0] for b in boxes) * mm, min(b[1] for b in boxes) * mm,
                  max(b[2] for b in boxes) * mm, max(b[3] for b in boxes) * mm] if boxes else []))
)PY";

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

} // namespace

TEST(DxfExportLibreCadOracle, LibreCadDrawsWhatTheShapesSpan)
{
    const QString librecad = QStandardPaths::findExecutable(QStringLiteral("librecad"));
    const QString pdftocairo = QStandardPaths::findExecutable(QStringLiteral("pdftocairo"));
    if (librecad.isEmpty() || pdftocairo.isEmpty())
        GTEST_SKIP() << "librecad or pdftocairo is not installed";

    buildDefaultCutLayers();
    DocumentPrefs::setOutputTolerance(DocumentPrefs::kDefaultOutputTolerance);
    const Point2 savedWorkArea = appGlobals.workspace.workAreaSize;
    appGlobals.workspace.workAreaSize = {400.0f, 300.0f};
    CutSetting red;
    red.paletteEntry->index = 3;
    red.paletteEntry->color = QColor(255, 0, 0);

    Matrix2x3 turned = Matrix2x3().fromRotation(0.7f);
    turned.dx = 60;
    turned.dy = 20;
    auto circle = ellipse(10, 10, Matrix2x3::fromTranslation({10, 60}), &red);
    auto rotated = ellipse(25, 6, turned, &red);
    auto skewed = ellipse(8, 4, Matrix2x3{1.0f, 0.0f, 0.6f, 1.0f, 110.0f, 70.0f}, &red);
    auto zigzag = fixtures::polyline({{90, 5}, {100, 40}, {120, 10}}, false);
    zigzag->cutSetting = &red;
    auto group = std::make_unique<GroupShape>();
    group->addChild(ellipse(5, 5, Matrix2x3::fromTranslation({130, 90}), &red).release(), false);
    const QList<Shape *> shapes{circle.get(), rotated.get(), skewed.get(), zigzag.get(), group.get()};
    Rect2 bounds = shapes.first()->bounds();
    for (Shape *s : shapes)
        bounds.unite(s->bounds());

    // An ellipse alone, 32 x 16 mm: R12 has no ELLIPSE, and a reader that is given one anyway
    // draws something else.
    auto oval = ellipse(16, 8, Matrix2x3::fromTranslation({50, 50}), &red);
    const QList<Shape *> ovalOnly{oval.get()};

    struct Case { const char *name; bool arcs; bool mirrorX; int units; double mmPerUnit; bool ovalOnly; };
    const Case cases[] = {
        {"arcs", true, false, 0, 1.0, false},
        {"lines", false, false, 0, 1.0, false},
        {"arcs-inch-mirrored", true, true, 4, 25.4, false},
        {"the ellipse", true, false, 0, 1.0, true},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentPrefs::setDxfExportArcs(c.arcs);
        DocumentPrefs::setMirror(c.mirrorX, false);
        DocumentPrefs::setDxfUnits(c.units);
        const QString dxf = dir.filePath(QString::fromLatin1(c.name) + ".dxf");
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + ".pdf");
        const QString svg = dir.filePath(QString::fromLatin1(c.name) + ".svg");
        {
            QFile file(dxf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            DXFTranslator t;
            ASSERT_TRUE(t.exportShapes(c.ovalOnly ? ovalOnly : shapes, &file));
        }
        const Rect2 drawnBounds = c.ovalOnly ? oval->bounds() : bounds;
        // At 1:1 a file unit is drawn as a millimetre; centred, so nothing falls off the page.
        const testsupport::ToolResult drawn = testsupport::runTool(
            librecad, {"dxf2pdf", "-c", "-s", "1", "-o", pdf, dxf}, {}, 120000, dir.path());
        ASSERT_TRUE(drawn.started && drawn.exitCode == 0) << drawn.err.toStdString();
        const testsupport::ToolResult converted = testsupport::runTool(pdftocairo, {"-svg", pdf, svg});
        ASSERT_TRUE(converted.started && converted.exitCode == 0) << converted.err.toStdString();
        const testsupport::ToolResult measured = testsupport::runPython(kSvgBounds, svg.toUtf8());
        ASSERT_TRUE(measured.started && measured.exitCode == 0) << measured.err.toStdString();
        const QJsonArray got = QJsonDocument::fromJson(measured.out).array();
        ASSERT_EQ(got.size(), 4) << measured.out.toStdString();

        // The page is centred on the drawing, so only the extent can be compared.
        const double width = got[2].toDouble() - got[0].toDouble();
        const double height = got[3].toDouble() - got[1].toDouble();
        // LibreCAD draws ellipses as chords, which fall inside the curve by up to some 0.03 of a
        // unit (measured on a 25-unit rotated ellipse); the flattened export adds its own tolerance.
        const double drawing = 0.05;
        const double tol = c.arcs ? drawing : drawing + double(DocumentPrefs::kDefaultOutputTolerance) / c.mmPerUnit;
        EXPECT_NEAR(width, drawnBounds.width / c.mmPerUnit, tol);
        EXPECT_NEAR(height, drawnBounds.height / c.mmPerUnit, tol);
        if (c.ovalOnly) {
            EXPECT_NEAR(width, 32.0, tol);
            EXPECT_NEAR(height, 16.0, tol);
        }
    }
    DocumentPrefs::setDxfExportArcs(true);
    DocumentPrefs::setMirror(false, false);
    DocumentPrefs::setDxfUnits(0);
    appGlobals.workspace.workAreaSize = savedWorkArea;
}
