// Copy along path: 2000 copies of a text rebuilt along a 1 m path of cubics, as every change of
// a control in the dialog does (old copies out of the document, the walk, 2000 copies made,
// turned, placed and added), beside cloning the same 2000 texts alone (the floor; the ratio is
// what placing them along the path costs on top).
#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapeops/CopyAlongPath.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeCopier.h"
#include "document/shapes/TextShape.h"
#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kCopies = CopyAlongPath::kMaxCopies;
constexpr int kCurves = 20;
constexpr float kCurveSpanMm = 40.0f; // along x per curve
constexpr float kWaveMm = 18.0f;      // control point height
constexpr float kTextHeightMm = 5.0f;

// A document of its own with a wave of cubics about 1 m long and a text at its start.
struct Scene
{
    LaserDocument document;
    PathShape *path = nullptr;
    TextShape *text = nullptr;
    Scene()
    {
        appGlobals.document = &document;
        auto p = std::make_unique<PathShape>();
        for (int i = 0; i < kCurves; ++i) {
            const float x = float(i) * kCurveSpanMm;
            const float side = i % 2 ? -kWaveMm : kWaveMm;
            p->addCurve({x, 0.0f}, {x + kCurveSpanMm / 3.0f, side}, {x + 2.0f * kCurveSpanMm / 3.0f, side},
                        {x + kCurveSpanMm, 0.0f});
        }
        path = p.release();
        document.addShape(path, false);
        auto t = std::make_unique<TextShape>();
        t->font = pinnedFont();
        t->height = kTextHeightMm;
        t->setText(QStringLiteral("Kerf 0001"));
        t->updateBounds();
        const Point2 c = t->bounds().center();
        t->translate({-c.x, -c.y});
        text = t.release();
        document.addShape(text, false);
    }
    ~Scene() { appGlobals.document = nullptr; }
};

Scene &scene()
{
    static Scene s;
    return s;
}

void BM_CopyAlongPathRebuild(benchmark::State &state)
{
    Scene &s = scene();
    CopyAlongPath placement;
    placement.setShapes(s.text, s.path);
    CopyAlongPathSettings settings;
    settings.copies = kCopies;
    for (auto _ : state) {
        // A keystroke's worth of change: the copies turn, or stop turning.
        settings.rotateCopies = !settings.rotateCopies;
        placement.updateCopies(settings, &s.document);
        benchmark::DoNotOptimize(placement.results.data());
    }
    state.counters["copies"] = double(placement.results.size());
    state.counters["pathMm"] = double(s.path->length());
    placement.clearCopies(&s.document);
}
BENCHMARK(BM_CopyAlongPathRebuild)->Unit(benchmark::kMillisecond);

void BM_CloneCopiesAlone(benchmark::State &state)
{
    Scene &s = scene();
    ShapeCopier copier;
    for (auto _ : state) {
        QList<Shape *> copies;
        copies.reserve(kCopies - 1);
        for (int i = 1; i < kCopies; ++i) {
            copier.copyShape(s.text, i);
            copies += copier.copies;
        }
        benchmark::DoNotOptimize(copies.data());
        qDeleteAll(copies);
    }
    state.counters["copies"] = double(kCopies - 1);
}
BENCHMARK(BM_CloneCopiesAlone)->Unit(benchmark::kMillisecond);

} // namespace
