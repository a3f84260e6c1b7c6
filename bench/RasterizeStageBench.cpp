// The rasterising stage of one pass beside the scanners' own work on the same input: 2,000
// letters with holes on a Scan layer, one fill unit per letter ("individual") or all merged
// into one ("mergeAll"), and a 300 x 300 mm photo at 254 dpi on a merging Image layer. The
// difference between a Stage case and its Scanner case is the stage's own overhead.

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"
#include "planning/ImageScanner.h"
#include "planning/LayerGroup.h"
#include "document/pathengine/PathTree.h"
#include "planning/RasterScanner.h"

#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kLetters = 2000;
constexpr int kLettersPerRow = 50;
constexpr float kInterval = 0.1f;
// Matches the photo's size and resolution: 300 mm / 25.4 * 254 dpi = 3000, one pixel per 0.1 mm.
// Change kPhotoMm or kDpi and this has to follow, or the scan resamples.
constexpr int kRingsPixels = 3000;
constexpr float kPhotoMm = 300.0f;
constexpr float kDpi = 254.0f;

// Letter i: an outline with two holes ("B") or one ("O"), as fill grouping leaves it.
void addLetter(PathShape &path, int i)
{
    // Cells are 12 x 16 mm around a 10 x 14 mm outline, so neighbours stay 2 mm apart and never
    // overlap. Letter 51 is column 1, row 1, at (12, 16).
    const float x = static_cast<float>(i % kLettersPerRow) * 12.0f;
    const float y = static_cast<float>(i / kLettersPerRow) * 16.0f;
    addRing(path, box(x, y, 10.0f, 14.0f, true));
    // Even letters get two 4 mm high holes, starting 2 and 8 mm above y; odd ones get a single 10
    // mm hole. Either way a 2 mm wall remains all round.
    const int holes = i % 2 == 0 ? 2 : 1;
    for (int h = 0; h < holes; ++h)
        addRing(path, box(x + 2.0f, y + 2.0f + h * 6.0f, 6.0f, holes == 2 ? 4.0f : 10.0f, false));
}

// Rings without grain, unlike the shared photo.
QImage ringsPhoto()
{
    QImage image(kRingsPixels, kRingsPixels, QImage::Format_Grayscale8);
    for (int y = 0; y < kRingsPixels; ++y) {
        uint8_t *row = image.scanLine(y);
        for (int x = 0; x < kRingsPixels; ++x) {
            // Distance from an off-centre point, scaled so that one ring spans about 628 pixels (2
            // * pi / 0.01).
            const float r = std::hypot(float(x - 1500), float(y - 1200)) * 0.01f;
            // The sine gives 18 to 238, already inside the byte range; the clamp matters only if
            // the offset or amplitude is raised.
            row[x] = uint8_t(std::clamp(128.0f + 110.0f * std::sin(r), 0.0f, 255.0f));
        }
    }
    return image;
}

std::unique_ptr<BitmapShape> photoShape()
{
    // Built on the first call and shared afterwards. Both callers make that call outside the timed
    // part, so generating nine million pixels is never measured.
    static const QImage pixels = ringsPhoto();
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->halfWidth = kPhotoMm / 2;
    bitmap->halfHeight = kPhotoMm / 2;
    bitmap->setImage(pixels, false, false, false);
    // The half sizes extend about the shape's own origin, so this shift places the photo from 0 to
    // 300 mm on both axes.
    bitmap->setTransform(Matrix2x3::fromTranslation({kPhotoMm / 2, kPhotoMm / 2}));
    return bitmap;
}

// One pass on one layer, its layer group and order graph as the build leaves them.
struct Pass
{
    LayerPaletteEntry slot;
    CutBuilder plan;
    PathTree tree;
    CutSetting *layer = nullptr;

    explicit Pass(int32_t type, int32_t scanOpt)
    {
        slot.owned = false;
        layer = new CutSetting;
        layer->setPaletteEntry(&slot);
        layer->mainSubLayer().type = type;
        layer->mainSubLayer().scanOpt = scanOpt;
        layer->mainSubLayer().interval = kInterval;
        layer->ditherMode = DitherMode::Threshold;
        layer->dpi = kDpi;
        plan.jobSettings.append(layer);
        auto group = std::make_unique<LayerGroup>();
        group->setting = layer;
        // The list holds a plain pointer while the map below owns the group, so the pointer has to
        // be taken before the move empties the unique_ptr.
        plan.layerGroupList.append(group.get());
        plan.layerGroups[layer] = std::move(group);
        // The layer's node goes in first because add() ties each shape's node to it.
        plan.orderGraph.addNode(layer, OrderNode::PlaceholderNode);
        tree.logTiming = false;
    }
    ~Pass()
    {
        // Takes the shapes the group holds at this point, which after a run are what the stage
        // left there, and has to happen before clear().
        plan.output = plan.layerGroupList.first()->shapes;
        plan.clear();
    }
    // Takes a raw pointer, so a caller holding a unique_ptr must release it first. The setting,
    // the group's list and the graph are filled together so that they agree about the shape.
    void add(Shape *shape)
    {
        shape->cutSetting = layer;
        plan.layerGroupList.first()->shapes.append(shape);
        plan.orderGraph.addNode(shape, OrderNode::ShapeNode);
        plan.orderGraph.addDependency(layer, OrderNode::PlaceholderNode, shape, OrderNode::ShapeNode);
    }
    // Merged, only the first turn creates a path and it collects all 5,000 rings (1,000 letters of
    // three, 1,000 of two). Otherwise each letter gets its own path.
    void letters(bool merged)
    {
        PathShape *all = nullptr;
        for (int i = 0; i < kLetters; ++i) {
            if (!merged || !all) {
                auto *path = new PathShape;
                path->plannerFlags |= PathShape::rasterScanOutput;
                add(path);
                all = path;
            }
            addLetter(*all, i);
        }
    }
};

void BM_Stage_LettersIndividual(benchmark::State &state)
{
    BenchProtocol protocol;
    qsizetype outputs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh pass per iteration, since the stage works on the plan's own lists. Building and
        // destroying it both fall in paused time.
        auto pass = std::make_unique<Pass>(CutType::Fill, ScanOpt::Individual);
        pass->letters(false);
        state.ResumeTiming();
        pass->plan.rasterizeLayers(&protocol, {}, pass->tree, nullptr, 0);
        state.PauseTiming();
        // Has to be read before the reset below destroys the plan. The counter therefore reports
        // the last iteration.
        outputs = pass->plan.layerGroupList.first()->shapes.size();
        pass.reset();
        state.ResumeTiming();
    }
    state.counters["outputs"] = static_cast<double>(outputs);
}

void BM_Scanner_LettersIndividual(benchmark::State &state)
{
    std::vector<std::unique_ptr<PathShape>> letters;
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Fill;
    for (int i = 0; i < kLetters; ++i) {
        letters.push_back(std::make_unique<PathShape>());
        addLetter(*letters.back(), i);
        letters.back()->cutSetting = &layer;
    }
    for (auto _ : state) {
        // One scanner serves all 2,000 letters of an iteration, and the input paths are built
        // once, outside the loop.
        RasterScanner scanner;
        for (const auto &letter : letters) {
            scanner.rasterize({letter.get()}, 0.0f, kInterval, 0.0f, true, false, 4.0f);
            delete scanner.output;
            // The result is deleted here by the caller, so the pointer is cleared to keep the next
            // letter from meeting a dangling one.
            scanner.output = nullptr;
        }
    }
}

void BM_Stage_LettersMergeAll(benchmark::State &state)
{
    BenchProtocol protocol;
    for (auto _ : state) {
        state.PauseTiming();
        auto pass = std::make_unique<Pass>(CutType::Fill, ScanOpt::MergeAll);
        pass->letters(true);
        state.ResumeTiming();
        pass->plan.rasterizeLayers(&protocol, {}, pass->tree, nullptr, 0);
        state.PauseTiming();
        pass.reset();
        state.ResumeTiming();
    }
}

void BM_Scanner_LettersMergeAll(benchmark::State &state)
{
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Fill;
    // The same geometry as the merged pass: one path with every ring, scanned in a single call.
    PathShape all;
    all.cutSetting = &layer;
    for (int i = 0; i < kLetters; ++i)
        addLetter(all, i);
    for (auto _ : state) {
        RasterScanner scanner;
        scanner.rasterize({&all}, 0.0f, kInterval, 0.0f, true, false, 4.0f);
        delete scanner.output;
        scanner.output = nullptr;
    }
}

void BM_Stage_PhotoMergeAll(benchmark::State &state)
{
    BenchProtocol protocol;
    for (auto _ : state) {
        state.PauseTiming();
        auto pass = std::make_unique<Pass>(CutType::Image, ScanOpt::MergeAll);
        // release() gives the bitmap up to the pass, whose list stores raw pointers.
        pass->add(photoShape().release());
        state.ResumeTiming();
        pass->plan.rasterizeLayers(&protocol, {}, pass->tree, nullptr, 0);
        state.PauseTiming();
        pass.reset();
        state.ResumeTiming();
    }
}

void BM_Scanner_PhotoImageScan(benchmark::State &state)
{
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Image;
    layer.ditherMode = DitherMode::Threshold;
    layer.dpi = kDpi;
    std::unique_ptr<BitmapShape> bitmap = photoShape();
    bitmap->cutSetting = &layer;
    for (auto _ : state) {
        ImageScanner scanner;
        // 25.4 / 254 gives a 0.1 mm line step, one scan line per pixel row of the photo.
        scanner.Scan({bitmap.get()}, 0.0f, false, 25.4f / kDpi, 0.0f, true);
        delete scanner.output;
        scanner.output = nullptr;
    }
}

// Wall time is reported, since CPU time by default covers the main thread alone and would miss
// work done on others.
BENCHMARK(BM_Stage_LettersIndividual)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Scanner_LettersIndividual)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stage_LettersMergeAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Scanner_LettersMergeAll)->Unit(benchmark::kMillisecond)->UseRealTime();
// The photo cases run a fixed three iterations instead of letting the library choose a count,
// which bounds the run time of the heavy input.
BENCHMARK(BM_Stage_PhotoMergeAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Scanner_PhotoImageScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
