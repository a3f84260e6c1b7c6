// What a photo's raster costs the cut plan, with the plan holding its raster outputs as vertex
// and primitive lists (CutBuilder::rasterRows false) and as rows (true). A 300 x 200 mm photo at
// 254 dpi (6 Mpixel) in Grayscale and in Floyd-Steinberg is planned by CutBuilder::buildCuts for
// a GRBL driver, as a job start plans it:
// - the time of the raster stage inside the build (from the dialog's raster label to its
//   ordering label): a first raster with the raster buffer pool emptied, a second one while
//   the first plan is still kept, and one after both plans were deleted; both settings in
//   turns in every iteration, the reported time that of the rows' first raster. The
//   process's very first sequence runs untimed before them and is shown on its own: there the
//   system hands the process its memory for the first time, which costs far more on a
//   machine whose memory is full of page cache;
// - beside it the floor: malloc and memset of as many bytes as the lists of that photo hold
//   (its burns in the list form), timed in the same iterations;
// - the bytes the plan's raster outputs hold per photo pixel (lists' capacity and the rows
//   records, each record counted once).
// A summary after the table puts the two settings side by side with their goals.
//
// Plan/Peak* plan a photo with one setting in a process of its own (this binary started again
// with --peak-child) and report the start level, the peak resident size (VmHWM) while it plans
// and the difference: the 6-Mpixel photo with both settings, and the 600 x 400 mm photo at
// 508 dpi (96 Mpixel) with rows only. Its lists would need over 6 GB, so the child refuses the
// large photo while the plan still gives lists with rasterRows on, and the summary fits the
// lists' figure from the 6-Mpixel one instead; a child may take at most 6 GiB of address space
// beyond what it holds when it starts. One child alone:
//   RasterPlanBench --peak-child rows large
//
// Run: RasterPlanBench (about a minute), or --benchmark_filter=Stage / --benchmark_filter=Peak.

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/UIPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterRows.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "planning/CutBuilder.h"
#include "planning/RasterBufferPool.h"
#include "support/GrainyPhoto.h"
#include "support/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float kDpi = 254.0f;
constexpr int kPhotoWidth = 3000; // 300 mm at 254 dpi
constexpr int kPhotoHeight = 2000;
constexpr float kLargeDpi = 508.0f;
constexpr int kLargeWidth = 12000; // 600 mm at 508 dpi
constexpr int kLargeHeight = 8000;
constexpr int kProbeWidth = 300; // the child's check that the plan really holds rows
constexpr int kProbeHeight = 200;
constexpr Point2 kBed{1000.0f, 800.0f};
constexpr int kStageIterations = 5;
constexpr double kHeldGoalBytesPerPixel = 4.0;
constexpr double kRowsSpeedupGoal = 2.0;
constexpr double kLargePeakGoalMB = 1536.0;
// The child's address space is capped this far above its start (a sanitizer's reservations
// included), so that a plan that grows past the goal by far fails there instead of taking a
// shared machine's memory.
constexpr rlim_t kChildAddressSpaceHeadroom = rlim_t(6) << 30;
constexpr int kChildTimeoutMs = 240000;
constexpr int kChildRefused = 3;

// The labels the build shows before and after its raster stage.
const char *const kRasterLabel = "Rasterizing vectors / images...";
const char *const kOrderLabel = "Optimizing cut plan...";

const QImage &benchPhoto()
{
    static const QImage image = grainyPhoto(kPhotoWidth, kPhotoHeight);
    return image;
}

// A GRBL device with a bed the large photo fits on, its settings in a scratch folder.
struct Bed
{
    QTemporaryDir scratch;
    DeviceDefinition device;
    std::unique_ptr<Protocol_GRBL> grbl;

    Bed()
    {
        qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
        appGlobals.settingsFolder = scratch.filePath(QStringLiteral("settings"));
        device.Name = QStringLiteral("Bench GRBL");
        device.Width = kBed.x;
        device.Height = kBed.y;
        appGlobals.device = &device;
        appGlobals.workspace.workspaceSize = kBed;
        appGlobals.workspace.machineSize = kBed;
        grbl = std::make_unique<Protocol_GRBL>(&device);
        grbl->LoadSettings();
        UIPrefs p = DocumentPrefs::optimizePrefs();
        p.Optimize_ByLayer = -1;
        p.Optimize_ByGroup = -1;
        p.Optimize_ByPriority = -1;
        DocumentPrefs::setOptimizePrefs(p);
    }
};

Bed &bed()
{
    static Bed b;
    return b;
}

// The document side of the job: one Image layer and the photo on it.
struct PhotoJob
{
    LayerPaletteEntry slot;
    CutSetting layer;
    BitmapShape bitmap;

    PhotoJob(const QImage &pixels, int32_t ditherMode, float dpi)
    {
        slot.owned = false;
        layer.setPaletteEntry(&slot);
        SubLayer &main = layer.mainSubLayer();
        main.type = CutType::Image;
        main.interval = 25.4f / dpi;
        main.speed = 150.0f;
        main.maxPower = 60.0f;
        layer.ditherMode = ditherMode;
        layer.dpi = dpi;
        const float mmWide = float(pixels.width()) * 25.4f / dpi;
        const float mmHigh = float(pixels.height()) * 25.4f / dpi;
        bitmap.halfWidth = mmWide / 2;
        bitmap.halfHeight = mmHigh / 2;
        bitmap.setImage(pixels, false, false, false);
        bitmap.setTransform(Matrix2x3::fromTranslation({mmWide / 2, mmHigh / 2}));
        bitmap.cutSetting = &layer;
    }
    ~PhotoJob() { layer.setPaletteEntry(nullptr); }
};

// A plan that times its raster stage through its progress dialog: from the value the build
// reports with the raster label to the one it reports with the ordering label.
class TimedPlan : public CutBuilder
{
public:
    double rasterSeconds = -1.0;

protected:
    std::unique_ptr<QProgressDialog> createProgressDialog(int maximum) override
    {
        std::unique_ptr<QProgressDialog> d = CutBuilder::createProgressDialog(maximum);
        QProgressDialog *raw = d.get();
        QObject::connect(raw->findChild<QProgressBar *>(), &QProgressBar::valueChanged, raw, [this, raw](int) {
            const QString label = raw->labelText();
            if (!started && label == QLatin1String(kRasterLabel)) {
                started = true;
                clock.start();
            } else if (started && rasterSeconds < 0.0 && label == QLatin1String(kOrderLabel)) {
                rasterSeconds = double(clock.nsecsElapsed()) / 1e9;
            }
        });
        return d;
    }

private:
    bool started = false;
    QElapsedTimer clock;
};

struct Planned
{
    std::unique_ptr<TimedPlan> plan;
    double buildSeconds = 0.0;
};

Planned planPhoto(PhotoJob &job, bool rows)
{
    Planned p;
    p.plan = std::make_unique<TimedPlan>();
    p.plan->rasterRows = rows;
    p.plan->setOption(CutBuilder::OptimizeCuts, true);
    QElapsedTimer clock;
    clock.start();
    p.plan->buildCuts({&job.bitmap}, {0.0f, 0.0f}, bed().grbl.get(), Matrix2x3());
    p.buildSeconds = double(clock.nsecsElapsed()) / 1e9;
    return p;
}

// What the plan's raster outputs hold, and what the same burns take in the list form.
struct RasterHeld
{
    double heldBytes = 0.0;  // lists' capacity and each rows record once
    double listBytes = 0.0;  // the burns' vertices and primitives as lists (their size)
    int outputs = 0;
    int rowsOutputs = 0;
};

RasterHeld rasterHeld(const CutBuilder &plan)
{
    RasterHeld h;
    std::set<const RasterRows *> records;
    for (const Shape *s : plan.output) {
        if (!s || s->kind() != ShapeKind::Path)
            continue;
        const auto *path = static_cast<const PathShape *>(s);
        if (!(path->plannerFlags & PathShape::rasterScanOutput))
            continue;
        ++h.outputs;
        h.heldBytes += double(path->verts.items.capacity()) * sizeof(PathVertex)
                       + double(path->prims.items.capacity()) * sizeof(PathPrimitive);
        if (const RasterRows *r = path->rasterRows.get()) {
            ++h.rowsOutputs;
            if (records.insert(r).second)
                h.heldBytes += double(r->heldBytes());
            h.listBytes += double(r->vertexCount) * sizeof(PathVertex)
                           + double(r->primitiveCount) * sizeof(PathPrimitive);
        } else {
            h.listBytes += double(path->verts.size()) * sizeof(PathVertex)
                           + double(path->prims.size()) * sizeof(PathPrimitive);
        }
    }
    return h;
}

// The floor: fresh memory of the lists' size from malloc, filled once.
double freshMemorySeconds(size_t bytes)
{
    QElapsedTimer clock;
    clock.start();
    void *block = std::malloc(bytes);
    if (!block)
        return -1.0;
    std::memset(block, 1, bytes);
    benchmark::DoNotOptimize(block);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    std::free(block);
    return seconds;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Medians of one stage case, kept for the summary.
struct StageFigures
{
    double firstMs = 0.0;
    double secondKeptMs = 0.0;
    double secondClearedMs = 0.0;
    double floorMs = 0.0;
    double buildMs = 0.0;
    double heldPerPixel = 0.0;
    double listMB = 0.0;
    bool heldAsRows = false;
};

std::map<std::string, StageFigures> gStage; // "Grey/Lists" ...

// The sequence of one iteration: a first raster with the pool emptied (as in a fresh
// process), a second one while the first plan is kept, and, both plans deleted as a job start
// deletes its plan, a third.
struct Sequence
{
    bool ok = false;
    double firstMs = 0.0;
    double secondKeptMs = 0.0;
    double secondClearedMs = 0.0;
    double buildMs = 0.0;
    RasterHeld held;
};

Sequence planSequence(PhotoJob &job, bool rows)
{
    Sequence q;
    RasterBufferPool::instance().release();
    malloc_trim(0);
    Planned a = planPhoto(job, rows);
    q.held = rasterHeld(*a.plan);
    Planned b = planPhoto(job, rows);
    q.firstMs = a.plan->rasterSeconds * 1e3;
    q.secondKeptMs = b.plan->rasterSeconds * 1e3;
    q.buildMs = a.buildSeconds * 1e3;
    q.ok = !a.plan->cancelled && !b.plan->cancelled;
    b.plan.reset();
    a.plan.reset();
    Planned c = planPhoto(job, rows);
    q.secondClearedMs = c.plan->rasterSeconds * 1e3;
    q.ok = q.ok && !c.plan->cancelled && q.firstMs >= 0.0 && q.secondKeptMs >= 0.0 && q.secondClearedMs >= 0.0
           && q.held.outputs > 0;
    c.plan.reset();
    RasterBufferPool::instance().release();
    return q;
}

// The first sequence of the process, before any case is timed: the system hands this process
// its memory for the first time there, which on a machine whose memory is full of page cache
// costs far more than later. Reported on its own, left out of the cases' figures.
Sequence gCold;
double gColdFloorMs = 0.0; // the floor right after it
std::string gColdKey;

StageFigures figuresOf(const std::vector<Sequence> &runs, const std::vector<double> &floor)
{
    std::vector<double> first, kept, cleared, build;
    for (const Sequence &q : runs) {
        first.push_back(q.firstMs);
        kept.push_back(q.secondKeptMs);
        cleared.push_back(q.secondClearedMs);
        build.push_back(q.buildMs);
    }
    StageFigures f;
    f.firstMs = median(first);
    f.secondKeptMs = median(kept);
    f.secondClearedMs = median(cleared);
    f.floorMs = median(floor);
    f.buildMs = median(build);
    if (!runs.empty()) {
        const RasterHeld &held = runs.back().held;
        f.heldPerPixel = held.heldBytes / (double(kPhotoWidth) * kPhotoHeight);
        f.listMB = held.listBytes / 1e6;
        f.heldAsRows = held.rowsOutputs > 0;
    }
    return f;
}

// Both settings in every iteration, in turns (lists first, then rows first), each followed by
// the floor, so that what the system's memory costs at the moment falls on both alike. The
// reported time is the rows' first raster.
void BM_Stage(benchmark::State &state, int32_t ditherMode, const std::string &mode)
{
    PhotoJob job(benchPhoto(), ditherMode, kDpi);
    if (gColdKey.empty()) {
        gColdKey = mode + "/Lists";
        gCold = planSequence(job, false);
        gColdFloorMs = freshMemorySeconds(size_t(gCold.held.listBytes)) * 1e3;
    }
    std::vector<Sequence> runs[2];
    std::vector<double> floor;
    int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool rows = (turn + k) % 2 == 1;
            const Sequence q = planSequence(job, rows);
            if (!q.ok) {
                state.SkipWithError("the build gave no raster stage or no raster output");
                return;
            }
            runs[rows ? 1 : 0].push_back(q);
            floor.push_back(freshMemorySeconds(size_t(q.held.listBytes)) * 1e3);
        }
        ++turn;
        state.SetIterationTime(runs[1].back().firstMs / 1e3);
    }
    const StageFigures lists = figuresOf(runs[0], floor);
    const StageFigures rows = figuresOf(runs[1], floor);
    gStage[mode + "/Lists"] = lists;
    gStage[mode + "/Rows"] = rows;
    state.counters["lists_first_ms"] = lists.firstMs;
    state.counters["rows_first_ms"] = rows.firstMs;
    state.counters["lists/rows"] = rows.firstMs > 0 ? lists.firstMs / rows.firstMs : 0.0;
    state.counters["floor_ms"] = lists.floorMs;
    state.counters["lists_2nd_kept_ms"] = lists.secondKeptMs;
    state.counters["rows_2nd_kept_ms"] = rows.secondKeptMs;
    state.counters["lists_2nd_clr_ms"] = lists.secondClearedMs;
    state.counters["rows_2nd_clr_ms"] = rows.secondClearedMs;
    state.counters["lists_B/px"] = lists.heldPerPixel;
    state.counters["rows_B/px"] = rows.heldPerPixel;
    state.counters["lists_MB"] = lists.listMB;
}

// --- Peak resident size of one plan, in a process of its own. ---

// The child: plans one photo and prints one line of figures. A large photo with rows is
// refused when a small one planned with rows on still gives lists.
int runPeakChild(bool rows, bool large)
{
    const long startVmKb = statusKb("VmSize");
    if (startVmKb > 0) {
        const rlim_t limit = rlim_t(startVmKb) * 1024u + kChildAddressSpaceHeadroom;
        rlimit cap{limit, limit};
        setrlimit(RLIMIT_AS, &cap);
    }
    rlimit noCore{0, 0}; // a child stopped by the cap leaves no core of that size behind
    setrlimit(RLIMIT_CORE, &noCore);
    if (large && rows) {
        PhotoJob probe(grainyPhoto(kProbeWidth, kProbeHeight), DitherMode::Grayscale, kDpi);
        Planned p = planPhoto(probe, true);
        if (rasterHeld(*p.plan).rowsOutputs == 0) {
            std::printf("refused: the plan holds its raster outputs as lists with rasterRows on\n");
            return kChildRefused;
        }
    }
    const int width = large ? kLargeWidth : kPhotoWidth;
    const int height = large ? kLargeHeight : kPhotoHeight;
    PhotoJob job(grainyPhoto(width, height), DitherMode::Grayscale, large ? kLargeDpi : kDpi);
    RasterBufferPool::instance().release();
    malloc_trim(0);
    const bool reset = resetPeakRss();
    const long startKb = statusKb("VmRSS");
    Planned p = planPhoto(job, rows);
    const long peakKb = statusKb("VmHWM");
    const RasterHeld held = rasterHeld(*p.plan);
    std::printf("peak start_kb=%ld peak_kb=%ld reset=%d build_ms=%.1f raster_ms=%.1f held_bytes=%.0f "
                "outputs=%d rows_outputs=%d cancelled=%d\n",
                startKb, peakKb, reset ? 1 : 0, p.buildSeconds * 1e3, p.plan->rasterSeconds * 1e3,
                held.heldBytes, held.outputs, held.rowsOutputs, p.plan->cancelled ? 1 : 0);
    p.plan.reset();
    return 0;
}

struct PeakFigures
{
    bool measured = false;
    double startMB = 0.0;
    double peakMB = 0.0;
    double heldMB = 0.0;
    double buildMs = 0.0;
    double rasterMs = 0.0;
    std::string note;
};

std::map<std::string, PeakFigures> gPeak; // "6Mpx/Lists" ...

void BM_Peak(benchmark::State &state, bool rows, bool large, const std::string &key)
{
    PeakFigures f;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--peak-child"), rows ? QStringLiteral("rows") : QStringLiteral("lists"),
                     large ? QStringLiteral("large") : QStringLiteral("small")});
        if (!child.waitForFinished(kChildTimeoutMs)) {
            child.kill();
            child.waitForFinished();
            f.note = "the child did not finish";
            break;
        }
        const QByteArray out = child.readAllStandardOutput().trimmed();
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            f.note = out.isEmpty() ? "the child failed (6 GiB address space cap?)" : out.toStdString();
            break;
        }
        std::map<std::string, double> v;
        for (const QByteArray &field : out.split(' ')) {
            const qsizetype eq = field.indexOf('=');
            if (eq > 0)
                v[field.left(eq).toStdString()] = field.mid(eq + 1).toDouble();
        }
        if (v["cancelled"] != 0.0 || v["outputs"] < 1.0) {
            f.note = "the plan gave no raster output (out of memory under the 6 GiB cap?)";
            break;
        }
        if (v["reset"] != 1.0)
            f.note = "peak count not reset: the peak includes the photo's set-up";
        f.measured = true;
        f.startMB = v["start_kb"] / 1024.0;
        f.peakMB = v["peak_kb"] / 1024.0;
        f.heldMB = v["held_bytes"] / 1e6;
        f.buildMs = v["build_ms"];
        f.rasterMs = v["raster_ms"];
        state.SetIterationTime(v["build_ms"] / 1e3);
    }
    gPeak[key] = f;
    if (!f.measured) {
        state.SkipWithError(f.note.c_str());
        return;
    }
    state.counters["start_MB"] = f.startMB;
    state.counters["peak_MB"] = f.peakMB;
    state.counters["plan_peak_MB"] = f.peakMB - f.startMB;
    state.counters["held_MB"] = f.heldMB;
    state.counters["raster_ms"] = f.rasterMs;
    if (large)
        state.counters["goal_MB"] = kLargePeakGoalMB;
}

void printSummary()
{
    std::printf("\nRaster stage of a 300 x 200 mm photo at 254 dpi planned for GRBL (medians of %d; ms):\n",
                kStageIterations);
    std::printf("%-6s %-6s %7s %9s %8s %9s %12s %9s %8s  %s\n", "mode", "plan", "rows?", "held B/px",
                "first", "2nd kept", "2nd cleared", "floor", "lists MB", "first / floor");
    for (const char *mode : {"Grey", "Floyd"}) {
        for (const char *form : {"Lists", "Rows"}) {
            const auto it = gStage.find(std::string(mode) + "/" + form);
            if (it == gStage.end())
                continue;
            const StageFigures &f = it->second;
            std::printf("%-6s %-6s %7s %9.2f %8.1f %9.1f %12.1f %9.1f %8.1f  %.2f\n", mode, form,
                        f.heldAsRows ? "yes" : "no", f.heldPerPixel, f.firstMs, f.secondKeptMs,
                        f.secondClearedMs, f.floorMs, f.listMB, f.floorMs > 0 ? f.firstMs / f.floorMs : 0.0);
        }
        const auto lists = gStage.find(std::string(mode) + "/Lists");
        const auto rows = gStage.find(std::string(mode) + "/Rows");
        for (const auto &it : {lists, rows}) {
            if (it != gStage.end() && it->second.firstMs > 0)
                std::printf("%-6s %-6s 2nd kept / first %.2f, 2nd cleared / first %.2f (goal <= 1)\n", mode,
                            it->first.substr(it->first.find('/') + 1).c_str(),
                            it->second.secondKeptMs / it->second.firstMs,
                            it->second.secondClearedMs / it->second.firstMs);
        }
        if (lists != gStage.end() && rows != gStage.end() && rows->second.firstMs > 0)
            std::printf("%-6s first raster lists / rows: %.2f (the lists with their pool in this process; the %.0fx "
                        "goal is against the old build's raster, RasterRecordBench beside it); rows held %.2f B/px "
                        "(goal <= %.0f)\n",
                        mode, lists->second.firstMs / rows->second.firstMs, kRowsSpeedupGoal,
                        rows->second.heldPerPixel, kHeldGoalBytesPerPixel);
    }
    if (!gColdKey.empty())
        std::printf("Untimed first sequence of the process (%s), left out above: first %.1f, 2nd kept %.1f, "
                    "2nd cleared %.1f, floor after it %.1f\n",
                    gColdKey.c_str(), gCold.firstMs, gCold.secondKeptMs, gCold.secondClearedMs, gColdFloorMs);
    std::printf("\nPeak resident size of one plan in a fresh process (MB; plan = peak - start):\n");
    for (const char *key : {"6Mpx/Lists", "6Mpx/Rows", "96Mpx/Rows"}) {
        const auto it = gPeak.find(key);
        if (it == gPeak.end())
            continue;
        const PeakFigures &f = it->second;
        if (f.measured)
            std::printf("%-11s start %7.0f  peak %7.0f  plan %7.0f  held %7.0f  build %6.0f ms  raster %6.0f ms%s%s\n",
                        key, f.startMB, f.peakMB, f.peakMB - f.startMB, f.heldMB, f.buildMs, f.rasterMs,
                        f.note.empty() ? "" : "  ", f.note.c_str());
        else
            std::printf("%-11s not measured: %s\n", key, f.note.c_str());
    }
    const auto small = gPeak.find("6Mpx/Lists");
    if (small != gPeak.end() && small->second.measured) {
        const double scale = (double(kLargeWidth) * kLargeHeight) / (double(kPhotoWidth) * kPhotoHeight);
        std::printf("96Mpx/Lists not run: fitted from 6Mpx/Lists x %.0f: plan %.0f MB, held %.0f MB\n", scale,
                    (small->second.peakMB - small->second.startMB) * scale, small->second.heldMB * scale);
    }
    std::printf("96Mpx goal: plan <= %.0f MB\n", kLargePeakGoalMB);
}

void registerCases()
{
    struct Mode
    {
        const char *name;
        int32_t ditherMode;
    };
    for (const Mode m : {Mode{"Grey", DitherMode::Grayscale}, Mode{"Floyd", DitherMode::Dithered}}) {
        const std::string mode = m.name;
        const int32_t dither = m.ditherMode;
        benchmark::RegisterBenchmark(("Plan/Stage/" + mode).c_str(),
                                     [dither, mode](benchmark::State &s) { BM_Stage(s, dither, mode); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(kStageIterations);
    }
    struct Peak
    {
        const char *key;
        bool rows;
        bool large;
    };
    for (const Peak p : {Peak{"6Mpx/Lists", false, false}, Peak{"6Mpx/Rows", true, false},
                         Peak{"96Mpx/Rows", true, true}}) {
        const std::string key = p.key;
        const bool rows = p.rows;
        const bool large = p.large;
        benchmark::RegisterBenchmark(("Plan/Peak/" + key).c_str(),
                                     [rows, large, key](benchmark::State &s) { BM_Peak(s, rows, large, key); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
}

void dropDebugMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropDebugMessages);
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--peak-child") == 0)
        return runPeakChild(std::strcmp(argv[2], "rows") == 0, std::strcmp(argv[3], "large") == 0);
    registerCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    std::fflush(stdout);
    return 0;
}
