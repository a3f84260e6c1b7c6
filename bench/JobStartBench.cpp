// A job's way from Start to the driver: the main window's startJob for a 10,000-path drawing
// and for a 300 x 200 mm image at 254 DPI, timed until the encoded job is handed over for
// streaming, each beside CutBuilder::buildCuts alone on the same shapes (the floor: the plan
// without the builder's filtering, set-up, encoding and estimate). And a 500 MB job file
// written as the Save job writes it, beside dd writing the same bytes to the same disk.
#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/RectShape.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "planning/CutBuilder.h"
#include "ui/mainwindow/JobBuild.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr Point2 kBed{300.0f, 200.0f};
constexpr int kGridColumns = 125; // 125 x 80 = 10,000 outlines
constexpr int kGridRows = 80;
constexpr float kPixelsPerMm = 10.0f; // 254 DPI
constexpr qint64 kJobFileBytes = 500LL * 1024 * 1024;

// The GRBL driver's planning and encoding, with the connection left out: the job is taken
// where the driver would start streaming it.
class StreamingGrbl : public Protocol_GRBL
{
public:
    using Protocol_GRBL::Protocol_GRBL;
    bool IsStreaming() override { return true; }
    int SendJob(const QByteArray &job, const QString &, int) override
    {
        handedOver = job.size();
        return kJobSent;
    }
    qint64 handedOver = 0;
};

struct Scratch
{
    QTemporaryDir dir;
    Scratch()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        appGlobals.settingsFolder = dir.filePath("settings");
    }
};

// One window with a GRBL device current; each benchmark puts its shapes into the document.
struct Bed
{
    Scratch scratch;
    DeviceDefinition device;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<StreamingGrbl> protocol;

    Bed()
    {
        window = std::make_unique<MainWindow>();
        device.Name = QStringLiteral("Bench GRBL");
        device.Width = kBed.x;
        device.Height = kBed.y;
        appGlobals.device = &device;
        protocol = std::make_unique<StreamingGrbl>(&device);
        appGlobals.protocol = protocol.get();
        appGlobals.workspace.workspaceSize = kBed;
        appGlobals.workspace.machineSize = kBed;
    }
    void clearDocument()
    {
        appGlobals.selection->clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, false);
            delete s;
        }
    }
};

Bed &bed()
{
    static Bed b;
    return b;
}

void addDrawing()
{
    const float pitchX = kBed.x / kGridColumns;
    const float pitchY = kBed.y / kGridRows;
    for (int row = 0; row < kGridRows; ++row) {
        for (int col = 0; col < kGridColumns; ++col) {
            auto *r = new RectShape;
            r->halfWidth = pitchX * 0.35f;
            r->halfHeight = pitchY * 0.35f;
            r->cutSetting = cutSettingAt(0, false);
            r->setTransform(Matrix2x3::fromTranslation({pitchX * (col + 0.5f), pitchY * (row + 0.5f)}));
            appGlobals.document->addShape(r, false);
        }
    }
}

void addImage()
{
    static const QImage pixels = [] {
        QImage img(int(kBed.x * kPixelsPerMm), int(kBed.y * kPixelsPerMm), QImage::Format_Grayscale8);
        for (int y = 0; y < img.height(); ++y) {
            uint8_t *row = img.scanLine(y);
            for (int x = 0; x < img.width(); ++x)
                row[x] = uint8_t(((x / 7) ^ (y / 5)) & 0xff);
        }
        return img;
    }();
    auto *bitmap = new BitmapShape;
    bitmap->halfWidth = kBed.x / 2;
    bitmap->halfHeight = kBed.y / 2;
    bitmap->setImage(pixels, false, false, false);
    bitmap->cutSetting = cutSettingAt(1, true);
    bitmap->setTransform(Matrix2x3::fromTranslation({kBed.x / 2, kBed.y / 2}));
    appGlobals.document->addShape(bitmap, false);
}

void startJob(benchmark::State &state, void (*scene)())
{
    Bed &b = bed();
    b.clearDocument();
    scene();
    for (auto _ : state) {
        b.protocol->handedOver = 0;
        b.window->startJob(JobKind::Start, nullptr);
        if (b.protocol->handedOver == 0)
            state.SkipWithError("no job was handed over");
        state.counters["job_bytes"] = double(b.protocol->handedOver);
    }
    b.clearDocument();
}

void buildCutsOnly(benchmark::State &state, void (*scene)())
{
    Bed &b = bed();
    b.clearDocument();
    scene();
    QList<Shape *> shapes;
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
        shapes.append(s);
    for (auto _ : state) {
        CutBuilder plan;
        plan.options = jobOptionWord(0, appGlobals.prefs->Optimize_OptimizeCuts,
                                     appGlobals.prefs->Optimize_CutPriority, appGlobals.document->uiPrefs,
                                     false);
        plan.buildCuts(shapes, {0.0f, 0.0f}, b.protocol.get(), Matrix2x3());
        benchmark::DoNotOptimize(plan.output.size());
    }
    b.clearDocument();
}

void BM_StartJobDrawing(benchmark::State &state) { startJob(state, addDrawing); }
BENCHMARK(BM_StartJobDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_BuildCutsDrawing(benchmark::State &state) { buildCutsOnly(state, addDrawing); }
BENCHMARK(BM_BuildCutsDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_StartJobImage(benchmark::State &state) { startJob(state, addImage); }
BENCHMARK(BM_StartJobImage)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_BuildCutsImage(benchmark::State &state) { buildCutsOnly(state, addImage); }
BENCHMARK(BM_BuildCutsImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both writers end with the bytes on the disk: the job file's commit syncs, so dd does too.
void BM_JobFileWrite500MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray data(kJobFileBytes, 'G');
    const QString path = dir.filePath(QStringLiteral("job.gc"));
    for (auto _ : state) {
        QString error;
        if (!writeJobFile(path, data, nullptr, &error))
            state.SkipWithError(error.toStdString().c_str());
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kJobFileBytes);
}
BENCHMARK(BM_JobFileWrite500MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Dd500MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dd.bin"));
    const QString count = QString::number(kJobFileBytes / kJobFileBlock);
    for (auto _ : state) {
        const int rc = QProcess::execute(
            QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + path,
                                   QStringLiteral("bs=%1").arg(kJobFileBlock), QStringLiteral("count=") + count,
                                   QStringLiteral("conv=fsync"), QStringLiteral("status=none")});
        if (rc != 0)
            state.SkipWithError("dd failed");
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kJobFileBytes);
}
BENCHMARK(BM_Dd500MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
