// Importing a large picture the way File > Import does (MainWindow::importProjectShapes with
// an undo step), each import in a process of its own (this binary started again with
// --peak-child) so that its peak resident size (VmHWM, counted from just before the import) is
// its own: a 20000 x 20000 grey PNG (400 Mpx) and a 9000 x 6000 RGB PNG (54 Mpx). Counters:
// the import's peak above the level it started at, that peak over the picture's pixel bytes
// at 8 bits a pixel (what the shape keeps), and the import's time. The pictures are generated
// once per run in a scratch folder. One child alone:
//   PictureImportBench --peak-child /path/to/picture.png
//
// Run: PictureImportBench (about a minute).

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/Shape.h"
#include "document/undo/UndoStack.h"
#include "support/ProcessMemory.h"
#include "ui/mainwindow/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kGreySide = 20000;
constexpr int kRgbWidth = 9000;
constexpr int kRgbHeight = 6000;
// Light deflate: the file is made quickly and its bytes stay well below the picture's.
constexpr int kPngQuality = 80;
constexpr int kChildTimeoutMs = 10 * 60 * 1000;
constexpr double kKbPerMb = 1024.0;

// A pattern that is neither flat nor noise, so that the PNG is of a realistic size.
QImage makeGrey(int w, int h)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < w; ++x)
            row[x] = uchar((x / 4 + y / 3 + ((x ^ y) >> 6)) & 0xff);
    }
    return image;
}

QImage makeRgb(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb((x / 4) & 0xff, (y / 3) & 0xff, ((x ^ y) >> 5) & 0xff);
    }
    return image;
}

struct Pictures
{
    QTemporaryDir dir;
    QString grey;
    QString rgb;

    Pictures()
    {
        grey = dir.filePath(QStringLiteral("grey-20000.png"));
        rgb = dir.filePath(QStringLiteral("rgb-9000x6000.png"));
        if (!makeGrey(kGreySide, kGreySide).save(grey, "PNG", kPngQuality)
            || !makeRgb(kRgbWidth, kRgbHeight).save(rgb, "PNG", kPngQuality))
            qFatal("cannot write the pictures to %s", qPrintable(dir.path()));
    }
};

Pictures &pictures()
{
    static Pictures p;
    return p;
}

// --- One import in a process of its own. ---

int runPeakChild(const QString &path)
{
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    appGlobals.settingsFolder = scratch.filePath(QStringLiteral("settings"));
    auto window = std::make_unique<MainWindow>();
    QCoreApplication::processEvents();
    malloc_trim(0);
    const bool reset = resetPeakRss();
    const long startKb = statusKb("VmRSS");
    QElapsedTimer clock;
    clock.start();
    const bool imported = window->importProjectShapes(path, QPointF(), true, false);
    const double importMs = double(clock.nsecsElapsed()) / 1e6;
    const long peakKb = statusKb("VmHWM");
    const Shape *shape = appGlobals.document ? appGlobals.document->firstShape() : nullptr;
    const auto *bitmap = shape && shape->kind() == ShapeKind::Bitmap ? static_cast<const BitmapShape *>(shape)
                                                                     : nullptr;
    const qint64 pixels = bitmap && bitmap->image ? qint64(bitmap->image->width()) * bitmap->image->height() : 0;
    std::printf("start_kb=%ld peak_kb=%ld reset=%d import_ms=%.1f imported=%d pixels=%lld\n", startKb, peakKb,
                reset ? 1 : 0, importMs, imported && bitmap ? 1 : 0, static_cast<long long>(pixels));
    std::fflush(stdout);
    appGlobals.undoStack.clear();
    window.reset();
    return 0;
}

struct PeakFigures
{
    bool measured = false;
    double startMB = 0.0;
    double peakMB = 0.0;
    double pixelMB = 0.0;
    double importMs = 0.0;
    std::string note;
};

std::map<std::string, PeakFigures> gPeak;

void BM_ImportPeak(benchmark::State &state, bool grey, const std::string &key)
{
    const QString path = grey ? pictures().grey : pictures().rgb;
    PeakFigures f;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak-child"), path});
        if (!child.waitForFinished(kChildTimeoutMs)) {
            child.kill();
            child.waitForFinished();
            f.note = "the child did not finish";
            break;
        }
        const QByteArray out = child.readAllStandardOutput().trimmed();
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            f.note = out.isEmpty() ? "the child failed" : out.toStdString();
            break;
        }
        std::map<std::string, double> v;
        for (const QByteArray &field : out.split(' ')) {
            const qsizetype eq = field.indexOf('=');
            if (eq > 0)
                v[field.left(eq).toStdString()] = field.mid(eq + 1).toDouble();
        }
        if (v["imported"] != 1.0) {
            f.note = "nothing imported";
            break;
        }
        f.note = v["reset"] == 1.0 ? "" : "peak count not reset: the peak includes the window's start";
        f.measured = true;
        f.startMB = v["start_kb"] / kKbPerMb;
        f.peakMB = v["peak_kb"] / kKbPerMb;
        f.pixelMB = v["pixels"] / (kKbPerMb * kKbPerMb);
        f.importMs = v["import_ms"];
        state.SetIterationTime(f.importMs / 1e3);
    }
    gPeak[key] = f;
    if (!f.measured) {
        state.SkipWithError(f.note.c_str());
        return;
    }
    const double importPeak = f.peakMB - f.startMB;
    state.counters["start_MB"] = f.startMB;
    state.counters["peak_MB"] = f.peakMB;
    state.counters["import_peak_MB"] = importPeak;
    state.counters["pixel_MB"] = f.pixelMB;
    state.counters["copies"] = f.pixelMB > 0 ? importPeak / f.pixelMB : 0.0;
    state.counters["import_ms"] = f.importMs;
}

void printSummary()
{
    std::printf("\nPeak resident size of one import in a fresh process (MB; import = peak - start;\n"
                "copies = import / the picture's bytes at 8 bits a pixel):\n");
    for (const auto &[key, f] : gPeak) {
        if (f.measured)
            std::printf("%-10s start %7.0f  peak %7.0f  import %7.0f  pixels %6.0f  copies %5.2f  %7.0f ms%s%s\n",
                        key.c_str(), f.startMB, f.peakMB, f.peakMB - f.startMB, f.pixelMB,
                        f.pixelMB > 0 ? (f.peakMB - f.startMB) / f.pixelMB : 0.0, f.importMs,
                        f.note.empty() ? "" : "  ", f.note.c_str());
        else
            std::printf("%-10s not measured: %s\n", key.c_str(), f.note.c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    buildDefaultCutLayers();
    if (argc == 3 && std::strcmp(argv[1], "--peak-child") == 0)
        return runPeakChild(QString::fromLocal8Bit(argv[2]));

    for (const bool grey : {true, false}) {
        const std::string key = grey ? "Grey400Mpx" : "Rgb54Mpx";
        benchmark::RegisterBenchmark(("Import/Peak/" + key).c_str(),
                                     [grey, key](benchmark::State &s) { BM_ImportPeak(s, grey, key); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
