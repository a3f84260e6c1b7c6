// What a photo's raster costs the planner: a 300 x 200 mm photo at 254 dpi (3000 x 2000
// pixels) through the rasterising stage in Grayscale (the raster scanner) and Floyd-Steinberg
// (the merged image scan), as the planner's first raster and as a raster right after another
// one was discarded, each beside its floor: getting the same number of bytes from malloc and
// filling them (BM_FreshMemoryFloor). Counters: the bytes the finished raster holds per photo
// pixel, measured at the allocator, and the bytes of its output lists.
//
// BM_LargePhotoPeak plans a 600 x 400 mm photo at 508 dpi (96 Mpixel) once and reports the peak
// resident size of the process while it plans; run it alone:
//   RasterRecordBench --benchmark_filter=LargePhoto
//
// BM_Scan_* time the scanner alone on the same photo, writing its usual lists or the compact
// rows (the scanner's writeRows), with the bytes each form holds per pixel; BM_Build_* time the
// row builder alone on the same lines (the scan into rows less this is the rows route's floor);
// BM_Read_* walk every burn of each form once: the lists through their primitives, the rows
// through their reader.
//
// The file also builds against trees without the raster buffer pool, so that the same cases can
// be run on an older build beside this one.

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#if __has_include("document/pathengine/PathTree.h")
#include "document/pathengine/PathTree.h"
#else
#include "planning/PathTree.h" // where older trees keep it
#endif
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"
#include "planning/ImageScanner.h"
#include "planning/LayerGroup.h"
#include "planning/RasterScanner.h"
#if __has_include("document/shapes/RasterRows.h")
#include "document/shapes/RasterRowReader.h"
#include "document/shapes/RasterRows.h"
#include "planning/RasterRowBuilder.h"
#define KF_HAS_RASTER_ROWS 1
#endif
#if __has_include("planning/RasterBufferPool.h")
#include "planning/RasterBufferPool.h"
#define KF_HAS_RASTER_BUFFER_POOL 1
#endif

#include "support/BenchScenes.h"
#include "support/GrainyPhoto.h"
#include "support/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr float kDpi = 254.0f;
constexpr int kPhotoWidth = 3000; // 300 mm at 254 dpi
constexpr int kPhotoHeight = 2000;
constexpr float kLargeDpi = 508.0f;
constexpr int kLargeWidth = 12000; // 600 mm at 508 dpi
constexpr int kLargeHeight = 8000;
constexpr double kHeldGoalBytesPerPixel = 4.0;
constexpr double kLargePeakGoalMB = 1536.0;

const QImage &benchPhoto()
{
    static const QImage image = grainyPhoto(kPhotoWidth, kPhotoHeight);
    return image;
}

// Bytes in use at the allocator, small blocks and mapped ones.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

double outputListBytes(const QList<Shape *> &shapes)
{
    double bytes = 0.0;
    for (const Shape *s : shapes) {
        if (!s || s->kind() != ShapeKind::Path)
            continue;
        const auto *path = static_cast<const PathShape *>(s);
        bytes += double(path->verts.items.capacity()) * sizeof(PathVertex)
                 + double(path->prims.items.capacity()) * sizeof(PathPrimitive);
    }
    return bytes;
}

// One pass on one Image layer holding one photo, as the build leaves it before rasterising.
struct PhotoPass
{
    LayerPaletteEntry slot;
    CutBuilder plan;
    PathTree tree;
    CutSetting *layer = nullptr;

    PhotoPass(const QImage &pixels, int32_t ditherMode, float dpi)
    {
        slot.owned = false;
        layer = new CutSetting;
        layer->setPaletteEntry(&slot);
        layer->mainSubLayer().type = CutType::Image;
        layer->mainSubLayer().interval = 25.4f / dpi;
        layer->ditherMode = ditherMode;
        layer->dpi = dpi;
        plan.jobSettings.append(layer);
        auto group = std::make_unique<LayerGroup>();
        group->setting = layer;
        plan.layerGroupList.append(group.get());
        plan.layerGroups[layer] = std::move(group);
        plan.orderGraph.addNode(layer, OrderNode::PlaceholderNode);
        tree.logTiming = false;

        auto *bitmap = new BitmapShape;
        const float mmWide = float(pixels.width()) * 25.4f / dpi;
        const float mmHigh = float(pixels.height()) * 25.4f / dpi;
        bitmap->halfWidth = mmWide / 2;
        bitmap->halfHeight = mmHigh / 2;
        bitmap->setImage(pixels, false, false, false);
        bitmap->setTransform(Matrix2x3::fromTranslation({mmWide / 2, mmHigh / 2}));
        bitmap->cutSetting = layer;
        plan.layerGroupList.first()->shapes.append(bitmap);
        plan.orderGraph.addNode(bitmap, OrderNode::ShapeNode);
        plan.orderGraph.addDependency(layer, OrderNode::PlaceholderNode, bitmap, OrderNode::ShapeNode);
    }
    ~PhotoPass()
    {
        // The stage's outputs are the plan's from here on, so clear() disposes of them.
        plan.output = plan.layerGroupList.first()->shapes;
        plan.clear();
    }
    void raster(BenchProtocol &protocol) { plan.rasterizeLayers(&protocol, {}, tree, nullptr, 0); }
    // What the allocator gets back when the outputs are deleted outright (not kept for reuse).
    double heldByOutputs()
    {
        QList<Shape *> &shapes = plan.layerGroupList.first()->shapes;
        const double before = heapBytes();
        for (Shape *&s : shapes) {
            if (s && s->kind() == ShapeKind::Path) {
                delete s;
                s = nullptr;
            }
        }
        shapes.removeAll(nullptr);
        return before - heapBytes();
    }
    QList<Shape *> outputs() const { return plan.layerGroupList.first()->shapes; }
};

void dropPooledBuffers()
{
#ifdef KF_HAS_RASTER_BUFFER_POOL
    RasterBufferPool::instance().release();
#endif
}

void runRaster(benchmark::State &state, int32_t ditherMode, bool afterAnother)
{
    BenchProtocol protocol;
    double held = 0.0;
    double listBytes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        dropPooledBuffers();
        if (afterAnother) {
            PhotoPass before(benchPhoto(), ditherMode, kDpi);
            before.raster(protocol);
        }
        auto pass = std::make_unique<PhotoPass>(benchPhoto(), ditherMode, kDpi);
        state.ResumeTiming();
        pass->raster(protocol);
        state.PauseTiming();
        listBytes = outputListBytes(pass->outputs());
        held = pass->heldByOutputs();
        pass.reset();
        state.ResumeTiming();
    }
    dropPooledBuffers();
    const double pixels = double(kPhotoWidth) * kPhotoHeight;
    state.counters["held_B/px"] = held / pixels;
    state.counters["lists_B/px"] = listBytes / pixels;
    state.counters["lists_MB"] = listBytes / 1e6;
    state.counters["held_goal_B/px"] = kHeldGoalBytesPerPixel;
}

void BM_Raster_Grey_First(benchmark::State &state) { runRaster(state, DitherMode::Grayscale, false); }
void BM_Raster_Grey_Second(benchmark::State &state) { runRaster(state, DitherMode::Grayscale, true); }
void BM_Raster_Floyd_First(benchmark::State &state) { runRaster(state, DitherMode::Dithered, false); }
void BM_Raster_Floyd_Second(benchmark::State &state) { runRaster(state, DitherMode::Dithered, true); }

// The floor: fresh memory of the size of the grey raster's output lists in the vertex form
// (395 MB: 28-byte vertices, two per pixel, and a 12-byte primitive per pixel, for a photo
// whose grey runs are a pixel long), taken from malloc and filled once.
void BM_FreshMemoryFloor(benchmark::State &state)
{
    const size_t bytes = size_t(state.range(0)) * 1000000u;
    for (auto _ : state) {
        void *block = std::malloc(bytes);
        std::memset(block, 1, bytes);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_LargePhotoPeak(benchmark::State &state)
{
    BenchProtocol protocol;
    const QImage pixels = grainyPhoto(kLargeWidth, kLargeHeight);
    long startKb = 0;
    long peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropPooledBuffers();
        auto pass = std::make_unique<PhotoPass>(pixels, DitherMode::Grayscale, kLargeDpi);
        malloc_trim(0);
        const bool reset = resetPeakRss();
        startKb = statusKb("VmRSS");
        state.ResumeTiming();
        pass->raster(protocol);
        state.PauseTiming();
        peakKb = reset ? statusKb("VmHWM") : -1;
        pass.reset();
        state.ResumeTiming();
    }
    dropPooledBuffers();
    state.counters["start_MB"] = double(startKb) / 1024.0;
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
    state.counters["peak_goal_MB"] = kLargePeakGoalMB;
}

// --- The scanner alone, into lists or rows. ---

// The photo as one bitmap on an Image layer, as the scanners take it.
struct ScanInput
{
    CutSetting layer;
    BitmapShape bitmap;

    float dpi = kDpi;

    explicit ScanInput(int32_t ditherMode, const QImage &pixels = benchPhoto(), float imageDpi = kDpi) : dpi(imageDpi)
    {
        layer.mainSubLayer().type = CutType::Image;
        layer.mainSubLayer().interval = 25.4f / dpi;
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
};

enum class Scanner { Raster, Image };

double listBytesOf(const PathShape &path)
{
    return double(path.verts.items.capacity()) * sizeof(PathVertex)
           + double(path.prims.items.capacity()) * sizeof(PathPrimitive);
}

#ifdef KF_HAS_RASTER_ROWS
// One scan of input; the output path and the rows (with writeRows) are handed to the caller.
void scanOnce(ScanInput &input, Scanner which, bool rows, std::unique_ptr<PathShape> &path,
              std::unique_ptr<RasterRows> &record)
{
    const float interval = 25.4f / input.dpi;
    if (which == Scanner::Raster) {
        RasterScanner sc;
        sc.writeRows = rows;
        sc.rasterize({&input.bitmap}, 0.0f, interval, 0.0f, true, false, 0.0f);
        path.reset(sc.output);
        sc.output = nullptr;
        record = std::move(sc.outputRows);
    } else {
        ImageScanner sc;
        sc.writeRows = rows;
        sc.Scan({&input.bitmap}, 0.0f, false, interval, 0.0f, true);
        path.reset(sc.output);
        sc.output = nullptr;
        record = std::move(sc.outputRows);
    }
}

void runScan(benchmark::State &state, int32_t ditherMode, Scanner which, bool rows)
{
    ScanInput input(ditherMode);
    double held = 0.0;
    double burns = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        dropPooledBuffers();
        std::unique_ptr<PathShape> path;
        std::unique_ptr<RasterRows> record;
        state.ResumeTiming();
        scanOnce(input, which, rows, path, record);
        state.PauseTiming();
        held = rows ? (record ? double(record->heldBytes()) : 0.0) : (path ? listBytesOf(*path) : 0.0);
        burns = rows ? (record ? double(record->primitiveCount) : 0.0) : (path ? double(path->prims.size()) : 0.0);
        path.reset();
        record.reset();
        state.ResumeTiming();
    }
    dropPooledBuffers();
    const double pixels = double(kPhotoWidth) * kPhotoHeight;
    state.counters["held_B/px"] = held / pixels;
    state.counters["held_MB"] = held / 1e6;
    state.counters["burns"] = burns;
    state.counters["held_goal_B/px"] = kHeldGoalBytesPerPixel;
}

void BM_Scan_Grey_Lists(benchmark::State &state) { runScan(state, DitherMode::Grayscale, Scanner::Raster, false); }
void BM_Scan_Grey_Rows(benchmark::State &state) { runScan(state, DitherMode::Grayscale, Scanner::Raster, true); }
void BM_Scan_Floyd_Lists(benchmark::State &state) { runScan(state, DitherMode::Dithered, Scanner::Image, false); }
void BM_Scan_Floyd_Rows(benchmark::State &state) { runScan(state, DitherMode::Dithered, Scanner::Image, true); }

// Every burn's two vertices, folded into a sum so the walk cannot be left out.
void runRead(benchmark::State &state, int32_t ditherMode, Scanner which, bool rows)
{
    ScanInput input(ditherMode);
    std::unique_ptr<PathShape> path;
    std::unique_ptr<RasterRows> record;
    scanOnce(input, which, rows, path, record);
    double burns = 0.0;
    for (auto _ : state) {
        float sum = 0.0f;
        int64_t n = 0;
        if (rows) {
            RasterRowReader reader(*record);
            while (reader.next()) {
                const RasterBurn &b = reader.burn();
                sum += b.from.vx + b.to.vy + b.from.c0x + float(b.p1 - b.p0);
                ++n;
            }
        } else {
            const PathVertex *verts = path->verts.items.constData();
            for (const PathPrimitive &p : path->prims.items) {
                const PathVertex &from = verts[p.p0];
                const PathVertex &to = verts[p.p1];
                sum += from.vx + to.vy + from.c0x + float(p.p1 - p.p0);
                ++n;
            }
        }
        benchmark::DoNotOptimize(sum);
        burns = double(n);
    }
    state.counters["burns"] = burns;
    state.counters["per_burn"] = benchmark::Counter(burns, benchmark::Counter::kIsIterationInvariantRate
                                                              | benchmark::Counter::kInvert);
    path.reset();
    record.reset();
    dropPooledBuffers();
}

// The 96-Mpixel photo of BM_LargePhotoPeak through the raster scanner alone into rows: the
// peak resident size of the scan (its canvases and grey image included) and what the rows
// hold. Its lists would take over 6 GB, so there is no lists case; run it alone:
//   RasterRecordBench --benchmark_filter=LargeGreyRows
void BM_Scan_LargeGreyRows_Peak(benchmark::State &state)
{
    const QImage pixels = grainyPhoto(kLargeWidth, kLargeHeight);
    ScanInput input(DitherMode::Grayscale, pixels, kLargeDpi);
    long startKb = 0;
    long peakKb = 0;
    double held = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        dropPooledBuffers();
        malloc_trim(0);
        const bool reset = resetPeakRss();
        startKb = statusKb("VmRSS");
        std::unique_ptr<PathShape> path;
        std::unique_ptr<RasterRows> record;
        state.ResumeTiming();
        scanOnce(input, Scanner::Raster, true, path, record);
        state.PauseTiming();
        peakKb = reset ? statusKb("VmHWM") : -1;
        held = record ? double(record->heldBytes()) : 0.0;
        state.ResumeTiming();
    }
    state.counters["start_MB"] = double(startKb) / 1024.0;
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
    state.counters["held_MB"] = held / 1e6;
    state.counters["held_B/px"] = held / (double(kLargeWidth) * kLargeHeight);
}

// The row builder alone: the scan's lines (their frames from the rows, their points and
// stretches from the lists) fed to a fresh builder, as the scanner feeds it. Reading the lists
// costs what BM_Read_*_Lists takes; the scan into rows minus the builder's own share is what the
// rows route shares with the lists: sampling or dithering, crossings and positions, its floor.
void runBuild(benchmark::State &state, int32_t ditherMode, Scanner which)
{
    ScanInput input(ditherMode);
    std::unique_ptr<PathShape> path;
    std::unique_ptr<RasterRows> record;
    scanOnce(input, which, false, path, record);
    std::unique_ptr<PathShape> rowsPath;
    std::unique_ptr<RasterRows> rows;
    scanOnce(input, which, true, rowsPath, rows);
    const PathVertex *verts = path->verts.items.constData();
    const PathPrimitive *prims = path->prims.items.constData();
    const auto at = [](const PathVertex &v) { return Point2{v.vx, v.vy}; };
    bool same = true;
    double held = 0.0;
    for (auto _ : state) {
        RasterRows built;
        RasterRowBuilder builder(built, rows->placement);
        for (const RasterRows::Row &row : rows->rows) {
            builder.beginRow(row.frame);
            for (int32_t k = 0; k < row.burns; ++k) {
                const PathPrimitive &p = prims[row.firstPrimitive + k];
                const PathVertex &from = verts[p.p0];
                if (p.p0 == p.p1)
                    builder.point(at(from), from.c0x, from.sm != 0);
                else
                    builder.stretch(at(from), at(verts[p.p1]), from.c0x, from.sm != 0);
            }
            builder.flush();
        }
        builder.finish();
        state.PauseTiming();
        same = same && built.bytes == rows->bytes && built.rows.size() == rows->rows.size();
        held = double(built.heldBytes());
        state.ResumeTiming();
    }
    if (!same)
        state.SkipWithError("the builder fed from the lists wrote other bytes than the scan");
    state.counters["burns"] = double(rows->primitiveCount);
    state.counters["held_MB"] = held / 1e6;
}

void BM_Build_Grey_Rows(benchmark::State &state) { runBuild(state, DitherMode::Grayscale, Scanner::Raster); }
void BM_Build_Floyd_Rows(benchmark::State &state) { runBuild(state, DitherMode::Dithered, Scanner::Image); }

void BM_Read_Grey_Lists(benchmark::State &state) { runRead(state, DitherMode::Grayscale, Scanner::Raster, false); }
void BM_Read_Grey_Rows(benchmark::State &state) { runRead(state, DitherMode::Grayscale, Scanner::Raster, true); }
void BM_Read_Floyd_Lists(benchmark::State &state) { runRead(state, DitherMode::Dithered, Scanner::Image, false); }
void BM_Read_Floyd_Rows(benchmark::State &state) { runRead(state, DitherMode::Dithered, Scanner::Image, true); }
#endif

} // namespace

#ifdef KF_HAS_RASTER_ROWS
BENCHMARK(BM_Scan_Grey_Lists)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Scan_Grey_Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Scan_Floyd_Lists)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Scan_Floyd_Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Build_Grey_Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Build_Floyd_Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Read_Grey_Lists)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Read_Grey_Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Read_Floyd_Lists)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Read_Floyd_Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Scan_LargeGreyRows_Peak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
#endif
BENCHMARK(BM_Raster_Grey_First)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Raster_Grey_Second)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Raster_Floyd_First)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Raster_Floyd_Second)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FreshMemoryFloor)->Arg(395)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LargePhotoPeak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
