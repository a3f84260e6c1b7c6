// The design view's furniture alone (grid, centre cross, frame, markers and ruler numbers)
// over a 1000 mm workspace at the finest grid spacing, 0.05 mm, at zooms from 0.001 to 5000,
// each beside a floor that plays back the same frame's drawing recorded beforehand.
// The "lines" counter is the grid lines drawn per frame.
#include "core/AppGlobals.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <memory>

namespace {

constexpr QSize kViewSize(1200, 800);
const float kZooms[] = {0.001f, 0.01f, 0.1f, 1.0f, 10.0f, 100.0f, 1000.0f, 5000.0f};

struct Scene
{
    AppPrefs prefs;
    std::unique_ptr<EditWindow> view;
    QImage target{kViewSize, QImage::Format_ARGB32_Premultiplied};

    explicit Scene(float zoom)
    {
        appGlobals.prefs = &prefs;
        appGlobals.workspace.workspaceSize = Point2(1000.0f, 1000.0f);
        prefs.GridShade = 200;
        prefs.GridSpacing = 0.05f;
        prefs.ShowCenterCross = true;
        view = std::make_unique<EditWindow>();
        view->resize(kViewSize);
        view->zoom = zoom;
        // Off the centre, so the grid is cut by the view at every zoom.
        view->viewCenter = Point2(333.3f, 333.3f);
        view->showLaserMarker = true;
        view->laserMarkerPos = Point2(333.0f, 333.0f);
        view->updateTransform();
    }
    ~Scene()
    {
        view.reset();
        appGlobals.prefs = nullptr;
    }

    void drawFurniture()
    {
        QPainter painter(&target);
        painter.setTransform(view->viewTransform);
        view->drawGrid(&painter);
        painter.resetTransform();
        view->drawOriginMarker(&painter);
        view->drawRulerNumbers(&painter);
        view->drawLaserMarker(&painter);
        view->drawJobOriginMarker(&painter);
    }
};

void BM_GridAndMarkers(benchmark::State &state)
{
    Scene scene(kZooms[state.range(0)]);
    for (auto _ : state) {
        scene.drawFurniture();
        benchmark::ClobberMemory();
    }
    state.counters["zoom"] = kZooms[state.range(0)];
    state.counters["lines"] = scene.view->gridLinesDrawn;
}
BENCHMARK(BM_GridAndMarkers)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// The same frame's drawing recorded once and played back: the same lines with the same pens and
// transforms, with nothing left to work out.
void BM_FloorPreparedLines(benchmark::State &state)
{
    Scene scene(kZooms[state.range(0)]);
    QPicture recorded;
    {
        QPainter painter(&recorded);
        painter.setTransform(scene.view->viewTransform);
        scene.view->drawGrid(&painter);
        painter.resetTransform();
        scene.view->drawOriginMarker(&painter);
        scene.view->drawRulerNumbers(&painter);
        scene.view->drawLaserMarker(&painter);
        scene.view->drawJobOriginMarker(&painter);
    }
    for (auto _ : state) {
        QPainter painter(&scene.target);
        painter.drawPicture(0, 0, recorded);
        benchmark::ClobberMemory();
    }
    state.counters["zoom"] = kZooms[state.range(0)];
    state.counters["lines"] = scene.view->gridLinesDrawn;
}
BENCHMARK(BM_FloorPreparedLines)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

} // namespace
