// Printing a 10,000-shape design (circles of four cubics and squares, on a line and a fill
// layer) to an A4 PDF at 600 dpi, in black and in colour, beside rsvg-convert writing a PDF of
// the same shapes' SVG export (process start and file writing included there).

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/BezierCircle.h"
#include "document/shapes/PathShape.h"
#include "fileio/SVGTranslator.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

// Prints one shared design to PDF through EditWindow::printDesign and times rsvg-convert on an SVG
// of the same shapes. The design, its view, the preferences and the temporary folder live in a
// static Scene, built by the first benchmark that asks for it and before its timed loop. That
// scene also puts itself into appGlobals, so it has to stay alive while the view is in use. Each
// print gets a printer of its own, which must be destroyed before the PDF can be measured.
constexpr int kShapeCount = 10000;
constexpr int kColumns = 100;
constexpr float kCell = 2.0f; // mm per shape cell: a 200 x 200 mm design that fits A4
// Shapes are 1.6 mm wide, which leaves 0.4 mm between neighbours.
constexpr float kRadius = 0.8f;
constexpr int kDpi = 600;

std::unique_ptr<PathShape> circleAt(float cx, float cy, float r)
{
    auto path = std::make_unique<PathShape>();
    const float k = kBezierCircleFactor * r;
    const Point2 ends[4] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
    // Unit tangents at the four ends, in the direction of travel. The outgoing handle lies k ahead
    // of the end and the incoming one k behind: at (cx + r, cy) they are (cx + r, cy + k) and (cx
    // + r, cy - k).
    const Point2 along[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        PathVertex v = PathVertex::at(ends[i]);
        v.setC0(ends[i] + along[i] * k);
        v.setC1(ends[i] - along[i] * k);
        path->verts.append(v);
    }
    // The modulo closes the ring: the segments run 0-1, 1-2, 2-3 and 3-0.
    for (int i = 0; i < 4; ++i)
        path->prims.append(PathPrimitive{PathPrimitive::Cubic, i, (i + 1) % 4});
    path->markChanged();
    return path;
}

// half is half the side length, so a square made with the circles' radius fills the same bounding
// box as a circle.
std::unique_ptr<PathShape> squareAt(float cx, float cy, float half)
{
    auto p = std::make_unique<PathShape>();
    p->verts.append(PathVertex::at({cx - half, cy - half}));
    p->verts.append(PathVertex::at({cx + half, cy - half}));
    p->verts.append(PathVertex::at({cx + half, cy + half}));
    p->verts.append(PathVertex::at({cx - half, cy + half}));
    for (int i = 0; i < 4; ++i)
        p->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % 4});
    p->markChanged();
    return p;
}

// The index serves both as the palette index and as the layer's priority; the type goes into the
// first sublayer.
std::unique_ptr<CutSetting> makeLayer(QColor colour, int32_t type, int index)
{
    auto layer = std::make_unique<CutSetting>();
    layer->paletteEntry->color = colour;
    layer->paletteEntry->index = index;
    layer->subLayers[0].type = type;
    layer->priority = index;
    return layer;
}

struct Scene
{
    Scene()
    {
        // The globals point into this object before shapes are added and the view is set up.
        appGlobals.prefs = &prefs;
        appGlobals.document = &document;
        for (int i = 0; i < kShapeCount; ++i) {
            const float x = static_cast<float>(i % kColumns) * kCell;
            const float y = static_cast<float>(i / kColumns) * kCell;
            // kColumns is even, so each column holds one kind of shape. i = 101 is odd and gives a
            // square on the fill layer at (2, 2).
            std::unique_ptr<PathShape> s = (i % 2 == 0) ? circleAt(x, y, kRadius) : squareAt(x, y, kRadius);
            s->cutSetting = (i % 2 == 0) ? line.get() : fill.get();
            // The shape leaves the unique_ptr and goes to the document; shapes keeps a plain
            // pointer to it for the export below.
            Shape *shape = s.release();
            document.addShape(shape, false);
            shapes.append(shape);
        }
        view.resize(1200, 800);
        view.updateTransform();
        // Written once here, so the export is no part of the converter's time. If the file can't
        // be opened, none is written and the converter has no input to read.
        svgFile = dir.filePath(QStringLiteral("scene.svg"));
        QFile out(svgFile);
        if (out.open(QIODevice::WriteOnly)) {
            SVGTranslator t;
            t.exportShapes(shapes, &out);
        }
    }

    std::unique_ptr<QPrinter> printer()
    {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setResolution(kDpi);
        // With zero margins the whole 210 x 297 mm sheet is available to the design, which is just
        // under 200 mm on each side.
        p->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        p->setOutputFileName(dir.filePath(QStringLiteral("print.pdf")));
        return p;
    }

    // The layers are declared before the document and the view and so are destroyed after them,
    // which keeps the shapes' cutSetting pointers valid to the end.
    std::unique_ptr<CutSetting> line = makeLayer(QColor(0, 0, 255), CutType::Line, 1);
    std::unique_ptr<CutSetting> fill = makeLayer(QColor(255, 0, 0), CutType::Fill, 2);
    AppPrefs prefs;
    LaserDocument document;
    QList<Shape *> shapes;
    EditWindow view;
    QTemporaryDir dir;
    QString svgFile;
};

Scene &scene()
{
    static Scene s;
    return s;
}

void printScene(benchmark::State &state, bool keepColours)
{
    Scene &s = scene();
    qint64 bytes = 0;
    for (auto _ : state) {
        auto printer = s.printer();
        s.view.printDesign(*printer, keepColours);
        printer.reset(); // the PDF is complete once the printer goes
        // Overwritten in each iteration, as every print goes to the same file; the counter reports
        // the last one.
        bytes = QFile(s.dir.filePath(QStringLiteral("print.pdf"))).size();
    }
    state.counters["shapes"] = kShapeCount;
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_PrintBlackToPdf(benchmark::State &state) { printScene(state, false); }
void BM_PrintColourToPdf(benchmark::State &state) { printScene(state, true); }

void BM_RsvgConvertPdf(benchmark::State &state)
{
    Scene &s = scene();
    const QString out = s.dir.filePath(QStringLiteral("rsvg.pdf"));
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-f"), QStringLiteral("pdf"), QStringLiteral("-o"), out, s.svgFile});
        // waitForFinished also returns false when the program couldn't be started, so a missing
        // rsvg-convert ends up here too, as does a run of more than two minutes.
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            state.SkipWithError("rsvg-convert failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(QFile(out).size());
}

} // namespace

BENCHMARK(BM_PrintBlackToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintColourToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RsvgConvertPdf)->Unit(benchmark::kMillisecond);
