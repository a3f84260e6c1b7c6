// The circular array dialog's live preview: 720 copies of a 10,000-node path rebuilt per field
// change through the dialog (old copies out of the document, copies rebuilt, added, the view
// told), beside RadialArrayPreview::rebuild alone on the same source (the floor; the ratio of
// the two is the dialog's overhead). A third case counts the heap in use before the dialog
// and after 50 changes and Cancel: what the preview held must all be given back.
#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "support/BenchScenes.h"
#include "ui/dialogs/RadialArrayDialog.h"
#include "ui/dialogs/Ui_RadialArrayDialog.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <malloc.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kNodes = 10000;
constexpr int kCopies = 720;
constexpr int kChanges = 50;
constexpr float kRadius = 20.0f;
constexpr float kOffsetX = 60.0f;

// A document of its own holding one closed path of kNodes nodes, selected, for the run.
struct Scene {
    LaserDocument document;
    PathShape *path = nullptr;
    Scene()
    {
        appGlobals.document = &document;
        auto shape = std::make_unique<PathShape>();
        std::vector<Point2> ring;
        ring.reserve(kNodes);
        for (int i = 0; i < kNodes; ++i) {
            const float a = float(i) * 2.0f * float(M_PI) / float(kNodes);
            // A wavy ring, so no two nodes are alike.
            const float r = kRadius + std::sin(a * 37.0f);
            ring.push_back({kOffsetX + r * std::cos(a), r * std::sin(a)});
        }
        addRing(*shape, ring);
        path = shape.release();
        document.addShape(path, false);
        appGlobals.selection->setShapes({path});
    }
    ~Scene()
    {
        appGlobals.selection->clear();
        appGlobals.document = nullptr;
    }
};

Scene &scene()
{
    static Scene s;
    return s;
}

std::unique_ptr<RadialArrayDialog> openDialog()
{
    auto dialog = std::make_unique<RadialArrayDialog>(nullptr);
    dialog->show();
    dialog->ui->sbCopies->setValue(kCopies);
    return dialog;
}

void BM_RadialDialogFieldChange(benchmark::State &state)
{
    scene();
    std::unique_ptr<RadialArrayDialog> dialog = openDialog();
    QDoubleSpinBox *start = dialog->ui->sbStart;
    double value = 0.0;
    for (auto _ : state) {
        value = value == 0.0 ? 1.0 : 0.0;
        start->setValue(value);
        benchmark::DoNotOptimize(dialog->preview.previewCopies.data());
    }
    state.counters["copies"] = double(dialog->preview.previewCopies.size());
    dialog->reject();
}
BENCHMARK(BM_RadialDialogFieldChange)->Unit(benchmark::kMillisecond)->Iterations(kChanges);

void BM_RadialPreviewRebuild(benchmark::State &state)
{
    Scene &s = scene();
    RadialArrayPreview preview;
    preview.sources = {s.path};
    preview.numCopies = kCopies;
    preview.center = {0.0f, 0.0f};
    preview.rotateCopies = true;
    for (auto _ : state) {
        preview.startAngle = preview.startAngle == 0.0f ? 1.0f : 0.0f;
        preview.rebuild();
        benchmark::DoNotOptimize(preview.previewCopies.data());
    }
    state.counters["copies"] = double(preview.previewCopies.size());
    state.counters["nodes"] = double(s.path->vertCount());
}
BENCHMARK(BM_RadialPreviewRebuild)->Unit(benchmark::kMillisecond)->Iterations(kChanges);

double heapInUseKiB()
{
    malloc_trim(0);
    return double(mallinfo2().uordblks) / 1024.0;
}

void BM_RadialDialogMemoryAfterCancel(benchmark::State &state)
{
    scene();
    // Once beforehand: the first dialog also fills Qt's own caches (style, fonts), which stay.
    openDialog()->reject();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    double before = 0.0, open = 0.0, after = 0.0;
    for (auto _ : state) {
        before = heapInUseKiB();
        {
            std::unique_ptr<RadialArrayDialog> dialog = openDialog();
            for (int i = 0; i < kChanges; ++i)
                dialog->ui->sbStart->setValue(double(i % 2));
            open = heapInUseKiB();
            dialog->reject();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        after = heapInUseKiB();
    }
    state.counters["heapBeforeKiB"] = before;
    state.counters["heapWithCopiesKiB"] = open;
    state.counters["heapAfterKiB"] = after;
    state.counters["heapGrowthKiB"] = after - before;
}
BENCHMARK(BM_RadialDialogMemoryAfterCancel)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
