// Tab generation speed: one layer of many parts, each with a hole, tabbed in one run with the
// inner pieces left out (flattening, containment tree, walking every outline).

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/TabGenerator.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Builds rings from straight-sided circles, all on one layer, and times a new tab generator over
// the complete list. Each part is an outer circle of 64 lines and a concentric hole of 32. Shapes
// are made once and reused, so the generator works on the same objects in each iteration, and the
// tabs are counted from the shapes afterwards.
std::unique_ptr<PathShape> circle(Point2 c, float r, int n)
{
    auto path = std::make_unique<PathShape>();
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        path->verts.append(PathVertex::at({c.x + r * std::cos(a), c.y + r * std::sin(a)}));
    }
    for (int i = 0; i < n; ++i)
        path->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % n});
    return path;
}

void BM_TabGenerationSkipInner(benchmark::State &state)
{
    const int parts = static_cast<int>(state.range(0));
    CutSetting layer;
    layer.tabs.manualTabs = false;
    layer.tabs.tabsUseSpacing = true;
    layer.tabs.tabSpacing = 15.0f;
    layer.tabs.tabCount = 2;
    layer.tabs.skipInnerTabs = true;

    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> shapes;
    // A near-square grid: 5000 parts give 71 columns. At a pitch of 25 and a radius of 10,
    // neighbouring parts stay 5 apart, so only a part's own hole lies inside it.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(parts))));
    for (int i = 0; i < parts; ++i) {
        const Point2 c(static_cast<float>(i % columns) * 25.0f, static_cast<float>(i / columns) * 25.0f);
        owned.push_back(circle(c, 10.0f, 64));
        owned.push_back(circle(c, 4.0f, 32));
    }
    for (auto &p : owned) {
        // The shapes borrow layer, which is declared before owned and so outlives them.
        p->cutSetting = &layer;
        shapes.append(p.get());
    }

    int64_t tabs = 0;
    for (auto _ : state) {
        TabGenerator generator(&layer);
        generator.skipInner = true;
        generator.shapes = shapes;
        generator.run();
        tabs = 0;
        // The generator's list shares its data with this one; as_const keeps the loop from
        // detaching a copy.
        for (Shape *s : std::as_const(shapes))
            tabs += s->tabs1.size();
        benchmark::DoNotOptimize(tabs);
    }
    state.counters["tabs"] = static_cast<double>(tabs);
}

} // namespace

BENCHMARK(BM_TabGenerationSkipInner)->Arg(5000)->Unit(benchmark::kMillisecond);

