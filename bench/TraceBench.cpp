// Tracing a 3000 x 3000 line drawing (a 300 mm sheet at 254 dpi) with the tracer's defaults:
// the whole DoTrace (bitonal image, potrace's bitmap, the trace and the paths) beside the
// potrace command on the same bitmap as a PBM, with the same settings, writing SVG.

#include "planning/BitmapTracer.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr int kSheetSide = 3000;

// Strokes 3 px wide: a diagonal hatch, a grid of circles and a few horizontal rules.
const QImage &lineDrawing()
{
    static QImage img;
    if (img.isNull()) {
        img = QImage(kSheetSide, kSheetSide, QImage::Format_Grayscale8);
        for (int y = 0; y < kSheetSide; ++y) {
            uchar *row = img.scanLine(y);
            for (int x = 0; x < kSheetSide; ++x) {
                const float fx = x + 0.5f, fy = y + 0.5f;
                const float cx = std::fmod(fx, 150.0f) - 75.0f, cy = std::fmod(fy, 150.0f) - 75.0f;
                const float ring = std::fabs(std::hypot(cx, cy) - 50.0f);
                const bool hatch = x < kSheetSide / 2 && std::fmod(fx + fy, 40.0f) < 3.0f;
                const bool rule = y % 300 < 3;
                row[x] = (ring < 1.5f || hatch || rule) ? 0 : 255;
            }
        }
    }
    return img;
}

void BM_TraceLineDrawing(benchmark::State &state)
{
    BitmapTracer tracer;
    tracer.setImage(lineDrawing());
    qsizetype paths = 0;
    for (auto _ : state) {
        if (!tracer.DoTrace())
            state.SkipWithError("trace failed");
        paths = tracer.results.size();
    }
    state.counters["paths"] = double(paths);
}
BENCHMARK(BM_TraceLineDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PotraceCommand(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString pbm = dir.filePath("drawing.pbm");
    {
        const QImage &img = lineDrawing();
        QByteArray data = "P4\n" + QByteArray::number(kSheetSide) + ' ' + QByteArray::number(kSheetSide) + '\n';
        for (int y = 0; y < kSheetSide; ++y) {
            QByteArray row((kSheetSide + 7) / 8, '\0');
            for (int x = 0; x < kSheetSide; ++x)
                if (img.constScanLine(y)[x] < 128)
                    row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
            data += row;
        }
        QFile f(pbm);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
            state.SkipWithError("cannot write the PBM");
            return;
        }
    }
    const QStringList args{"-b", "svg", "-t", "5", "-a", "1", "-O", "1", "-o", dir.filePath("out.svg"), pbm};
    for (auto _ : state) {
        QProcess potrace;
        potrace.start("potrace", args);
        if (!potrace.waitForFinished(-1) || potrace.exitCode() != 0)
            state.SkipWithError("potrace failed");
    }
}
BENCHMARK(BM_PotraceCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
