// Reading PDF files: a 500-page drawing written by cairo and packed into object streams,
// every object parsed and every stream decoded, beside qpdf --check of the same file (which
// decodes every stream too); and one 35-megapixel 600 dpi grey scan decoded, beside
// pdfimages writing it out.
#include "fileio/AITranslator.h"
#include "fileio/PdfImageDecode.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Handed to the cairo script as its page count.
constexpr int kPages = 500;
// Both sizes go to the scan script, and the width also serves to check that the decoded image is
// the right one.
constexpr int kScanWidth = 7016; // A4 width at 600 dpi
constexpr int kScanHeight = 4961;

// Draws 120 coloured curves and a frame per page, 60,000 curves over 500 pages. The angle depends
// on curve and page, so neighbouring pages differ: curve 10 on page 3 gives (370 + 33) % 360 = 43
// degrees.
const char kCairoScript[] = R"(
import cairo, math, sys
path, pages = sys.argv[1], int(sys.argv[2])
s = cairo.PDFSurface(path, 595, 842)
c = cairo.Context(s)
for p in range(pages):
    for i in range(120):
        a = (i * 37 + p * 11) % 360 * math.pi / 180
        c.move_to(300, 420)
        c.curve_to(300 + 200 * math.cos(a), 420, 300, 420 + 300 * math.sin(a), 300 + 250 * math.cos(a * 3), 420 + 350 * math.sin(a * 2))
        c.set_source_rgb((i % 7) / 7, (i % 5) / 5, (i % 3) / 3)
        c.stroke()
    c.rectangle(20, 20, 555, 802)
    c.stroke()
    c.show_page()
s.finish()
)";

// A checkerboard of 7 x 5 pixel cells, 0 or 180, plus a ripple of 0 to 60, so a value peaks at 240
// and fits a byte. Pixel x = 10, y = 3 gives 180 + 30 = 210. The page is sized in points, pixels *
// 72 / 600, which makes the scan 600 dpi.
const char kScanScript[] = R"(
import sys, zlib
import numpy as np
import pikepdf
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
y, x = np.mgrid[0:h, 0:w]
grey = ((x // 7 + y // 5) % 2 * 180 + (x * y) % 61).astype(np.uint8)
pdf = pikepdf.new()
pdf.add_blank_page(page_size=(w * 72 / 600, h * 72 / 600))
img = pikepdf.Stream(pdf, zlib.compress(grey.tobytes(), 6))
img.Type, img.Subtype = pikepdf.Name.XObject, pikepdf.Name.Image
img.Width, img.Height, img.BitsPerComponent = w, h, 8
img.ColorSpace, img.Filter = pikepdf.Name.DeviceGray, pikepdf.Name.FlateDecode
page = pdf.pages[0]
page.Resources = pikepdf.Dictionary(XObject=pikepdf.Dictionary(Im0=img))
page.Contents = pdf.make_stream(b'q %d 0 0 %d 0 0 cm /Im0 Do Q' % (w * 72 // 600, h * 72 // 600))
pdf.save(path)
)";

// True only for a normal exit with code 0; a program that cannot be started also gives false, as
// waitForFinished fails. Standard output is discarded, and the wait has no time limit.
bool runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// When error is not empty the byte arrays may be empty, so every user checks error before touching
// them. The folder goes away with this object.
struct Fixtures
{
    QTemporaryDir dir;
    QString drawingPath;
    QString scanPath;
    QByteArray drawing;
    QByteArray scan;
    QString error;

    Fixtures()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        const QString cairoOut = dir.filePath(QStringLiteral("cairo.pdf"));
        // Both paths are set before any tool runs, so callers can build argument lists from them
        // even if a later step fails.
        drawingPath = dir.filePath(QStringLiteral("drawing.pdf"));
        scanPath = dir.filePath(QStringLiteral("scan.pdf"));
        // The order matters: qpdf repacks the file cairo has just written. The first failure stops
        // the chain, and all three steps share one message.
        if (!runTool(python, {QStringLiteral("-c"), QString::fromLatin1(kCairoScript), cairoOut, QString::number(kPages)})
            || !runTool(QStringLiteral("qpdf"), {QStringLiteral("--object-streams=generate"), cairoOut, drawingPath})
            || !runTool(python, {QStringLiteral("-c"), QString::fromLatin1(kScanScript), scanPath,
                                 QString::number(kScanWidth), QString::number(kScanHeight)})) {
            error = QStringLiteral("python3-cairo, python3-pikepdf, python3-numpy or qpdf missing");
            return;
        }
        QFile a(drawingPath), b(scanPath);
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("fixtures not written");
            return;
        }
        drawing = a.readAll();
        scan = b.readAll();
    }
};

// The first call runs the tools, which takes a while; it happens before a timing loop is entered,
// and later benchmarks reuse the result.
const Fixtures &fixtures()
{
    static Fixtures f;
    return f;
}

// A new translator per iteration makes each one scan and decode from the start. It is given a bare
// pointer into the static fixture's bytes, which outlive it. The kind is tested before the cast to
// a stream.
void BM_PdfParseDrawing(benchmark::State &state)
{
    const Fixtures &f = fixtures();
    if (!f.error.isEmpty()) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    size_t objects = 0;
    for (auto _ : state) {
        AITranslator t;
        t.setQuiet(true);
        t.setInput(f.drawing.constData(), f.drawing.size());
        t.scanObjects();
        // Streams are decoded when used; qpdf --check decodes them all, so this does too.
        for (const auto &[number, object] : t.objects)
            if (object && object->kind == PDFObject::Stream)
                benchmark::DoNotOptimize(t.streamData(static_cast<PDFObject_Stream *>(object.get())).size());
        objects = t.objects.size();
        benchmark::DoNotOptimize(objects);
    }
    state.counters["objects"] = double(objects);
    // The rate is over the packed file's size, not over the decoded stream bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * f.drawing.size());
}
// Wall time, to match the peers, which are timed by a wall clock from start to exit.
BENCHMARK(BM_PdfParseDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

// A missing fixture or program skips the benchmark before the loop, so it is not mistaken for a
// tool that ran and failed. The time covers starting the process as well as its work.
void timePeer(benchmark::State &state, const QString &program, const QStringList &args)
{
    const Fixtures &f = fixtures();
    if (!f.error.isEmpty() || QStandardPaths::findExecutable(program).isEmpty()) {
        state.SkipWithError("fixtures or peer missing");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!runTool(program, args)) {
            state.SkipWithError("peer failed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_QpdfCheckDrawing(benchmark::State &state)
{
    timePeer(state, QStringLiteral("qpdf"), {QStringLiteral("--check"), fixtures().drawingPath});
}
BENCHMARK(BM_QpdfCheckDrawing)->Unit(benchmark::kMillisecond)->UseManualTime();

// Times the whole way from file bytes to pixels: object scan, stream decoding and image building.
void BM_PdfDecodeScan(benchmark::State &state)
{
    const Fixtures &f = fixtures();
    if (!f.error.isEmpty()) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    for (auto _ : state) {
        AITranslator t;
        t.setQuiet(true);
        t.setInput(f.scan.constData(), f.scan.size());
        t.scanObjects();
        QImage image;
        for (const auto &[number, object] : t.objects) {
            if (!object || object->kind != PDFObject::Stream)
                continue;
            auto *s = static_cast<PDFObject_Stream *>(object.get());
            ImageParams params;
            // The page's content is a stream too, but has no Image subtype, so it is passed over
            // before any parameters are read.
            if (s->dict->hasNameValue("Subtype", "Image") && t.readImageParams(s->dict.get(), t.streamData(s), params))
                image = decodeImage(params, t.streamData(s));
        }
        // A failed decode leaves the image null with width 0, so this catches it as well as a
        // wrong size.
        if (image.width() != kScanWidth) {
            state.SkipWithError("scan not decoded");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    // 7016 * 4961 pixels, about 34.8 megapixels.
    state.counters["MP"] = double(kScanWidth) * kScanHeight / 1e6;
}
BENCHMARK(BM_PdfDecodeScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfimagesScan(benchmark::State &state)
{
    // Has to live until timePeer returns, since pdfimages writes its files there under the img
    // prefix on each iteration.
    QTemporaryDir out;
    timePeer(state, QStringLiteral("pdfimages"), {fixtures().scanPath, out.filePath(QStringLiteral("img"))});
}
BENCHMARK(BM_PdfimagesScan)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
