// The shape-to-bitmap renderer on 10,000 shapes (glyph outlines of a text and circles, on a
// line and a fill layer) at 254 dpi in each of its three modes, beside rsvg-convert rendering
// the same shapes written as one SVG (process start and PNG writing included there).

#include "document/CutSetting.h"
#include "document/image/ShapeBitmapRenderer.h"
#include "document/shapes/PathShape.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {

// Draws the same sheet of texts and circles with the in-process renderer and with an external
// converter. Building the scene feeds each outline to two places at once, a PathShape for the
// renderer and a path string for the SVG file, so both sides get the same geometry. The scene is
// static and shared by all the benchmarks here, and its temporary directory holds the SVG and the
// converter's PNG.
constexpr int kShapeCount = 10000;
constexpr int kColumns = 100;
constexpr float kCell = 4.0f; // mm per shape cell: a 400 x 400 mm sheet

struct Scene
{
    // The shapes hold pointers to these two settings, which are declared before the shapes and so
    // outlive them.
    CutSetting line;
    CutSetting fill;
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> shapes;
    QString svgFile;
    QTemporaryDir dir;

    Scene()
    {
        line.subLayers[0].type = CutType::Line;
        line.priority = 0;
        fill.subLayers[0].type = CutType::Fill;
        fill.priority = 1;
        QPainterPath glyphs;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(3);
        glyphs.addText(0, 0, font, QStringLiteral("Ab"));
        QString d;
        QTextStream svg(&d);
        for (int i = 0; i < kShapeCount; ++i) {
            // Shape 101 gets the cell at (4, 4), and its circle of radius 1.5 is centred on (6,
            // 6), clear of the cell's edges.
            const float ox = (i % kColumns) * kCell;
            const float oy = (i / kColumns) * kCell;
            QPainterPath p;
            if (i % 2 == 0)
                p = glyphs.translated(ox + 0.5, oy + 3.2);
            else
                p.addEllipse(QPointF(ox + 2, oy + 2), 1.5, 1.5);
            auto shape = std::make_unique<PathShape>();
            appendPainterPath(*shape, p, svg);
            // Pairs of shapes alternate between the layers while text and circle alternate singly,
            // so both layers get both kinds: 0 is text on line, 1 circle on line, 2 text on fill,
            // 3 circle on fill.
            shape->cutSetting = i % 4 < 2 ? &line : &fill;
            shape->markContentChanged();
            shapes.append(shape.get());
            owned.push_back(std::move(shape));
        }
        const float side = kColumns * kCell;
        svgFile = dir.filePath(QStringLiteral("scene.svg"));
        // The file is local, so it is flushed and closed when the constructor ends, before the
        // converter reads it.
        QFile f(svgFile);
        f.open(QIODevice::WriteOnly);
        // Width and viewBox are both 400, which makes one SVG unit 1 mm. All outlines share one
        // path element, and the even-odd rule keeps the holes of the letters open.
        f.write(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1mm' height='%1mm' "
                               "viewBox='0 0 %1 %1'><path fill-rule='evenodd' fill='grey' d='%2'/></svg>")
                    .arg(side)
                    .arg(d)
                    .toUtf8());
    }

    // Glyph and ellipse paths are moves, lines and cubics; the same goes into the SVG.
    static void appendPainterPath(PathShape &shape, const QPainterPath &p, QTextStream &svg)
    {
        // Index of the vertex the next segment starts from. A QPainterPath that is not empty
        // begins with a move, so it is set before a line or curve needs it.
        int last = -1;
        for (int i = 0; i < p.elementCount(); ++i) {
            const QPainterPath::Element e = p.elementAt(i);
            if (e.isMoveTo()) {
                // A move adds a vertex but no primitive, which is what separates one subpath from
                // the next.
                shape.verts.append(PathVertex::at(Point2(e.x, e.y)));
                last = shape.vertCount() - 1;
                svg << "M" << e.x << " " << e.y << " ";
            } else if (e.isLineTo()) {
                shape.verts.append(PathVertex::at(Point2(e.x, e.y)));
                shape.prims.append(PathPrimitive{PathPrimitive::Line, last, shape.vertCount() - 1});
                last = shape.vertCount() - 1;
                svg << "L" << e.x << " " << e.y << " ";
            } else if (e.type == QPainterPath::CurveToElement) {
                // A cubic takes up three elements: the first control point, the second, and the
                // end point. For a curve at element 1 these are 1, 2 and 3, and the skip below
                // makes the loop go on at 4.
                const QPainterPath::Element c2 = p.elementAt(i + 1);
                const QPainterPath::Element end = p.elementAt(i + 2);
                // This reference points into verts, so it has to be finished with before the
                // append below, which may move the storage.
                PathVertex &from = shape.verts[last];
                from.setC0(Point2(e.x, e.y));
                PathVertex to = PathVertex::at(Point2(end.x, end.y));
                to.setC1(Point2(c2.x, c2.y));
                shape.verts.append(to);
                shape.prims.append(PathPrimitive{PathPrimitive::Cubic, last, shape.vertCount() - 1});
                last = shape.vertCount() - 1;
                svg << "C" << e.x << " " << e.y << " " << c2.x << " " << c2.y << " " << end.x << " " << end.y << " ";
                i += 2;
            }
        }
    }
};

Scene &scene()
{
    static Scene s;
    return s;
}

void BM_ShapeBitmapRender(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        // A fresh renderer for each iteration, so no state is carried over from the previous
        // render.
        ShapeBitmapRenderer r;
        r.mode = static_cast<int32_t>(state.range(0));
        const QImage image = r.render(s.shapes);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(state.range(0) == 0 ? "NoFill" : state.range(0) == 1 ? "FillAll" : "UseCuts");
}
BENCHMARK(BM_ShapeBitmapRender)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RsvgConvert(benchmark::State &state)
{
    Scene &s = scene();
    const QString out = s.dir.filePath(QStringLiteral("scene.png"));
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("rsvg-convert"),
                {QStringLiteral("--dpi-x"), QStringLiteral("254"), QStringLiteral("--dpi-y"), QStringLiteral("254"),
                 QStringLiteral("-o"), out, s.svgFile});
        // Covers a converter that cannot be started, one that runs past two minutes, and one that
        // reports an error. The loop has to be left by hand after SkipWithError.
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            state.SkipWithError("rsvg-convert failed");
            break;
        }
    }
}
BENCHMARK(BM_RsvgConvert)->Unit(benchmark::kMillisecond);

} // namespace
