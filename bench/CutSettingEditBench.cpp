// The cut settings editor's live tab preview: one step of the tab count spin box on a layer of
// 10,000 rectangles while a design view repaints on every view-changed event (1001), which is
// where the layer's automatic tabs are made again. Beside it, the floor: the same count change
// and the same regeneration through the shapes' tab lookup, with no editor and no view.
// The "tabs" counter is the tabs on the layer after the last step.

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/RectShape.h"
#include "ui/cutsettings/CutSettingEdit.h"
#include "ui/cutsettings/Ui_CutSettingEdit.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QSpinBox>

#include <memory>

namespace {

constexpr int kColumns = 100;
constexpr int kRows = 100; // 10,000 shapes
constexpr float kPitch = 10.0f;
constexpr Point2 kWorkspace{1000.0f, 1000.0f};
constexpr int kViewSize = 1000;

// Stands in for the main window as the receiver of the program's events: a view-changed event
// repaints the design view into its back buffer at once, as a shown view would on its next
// frame.
class RepaintingReceiver : public QObject
{
public:
    explicit RepaintingReceiver(EditWindow *view) : view(view) {}

    bool event(QEvent *event) override
    {
        if (int(event->type()) != int(LaserEventType::ViewChanged))
            return QObject::event(event);
        if (view) {
            backBuffer.fill(Qt::white);
            QPainter painter(&backBuffer);
            view->paintShapes(&painter);
            ++repaints;
        }
        return true;
    }

    EditWindow *view = nullptr;
    QImage backBuffer{kViewSize, kViewSize, QImage::Format_ARGB32_Premultiplied};
    int repaints = 0;
};

// One document with one tabbed line layer of rectangles, made once for the whole run.
struct Scene
{
    AppPrefs prefs;
    LayerPaletteEntry entry;
    CutSetting layer;
    LaserDocument document;

    Scene()
    {
        appGlobals.prefs = &prefs;
        appGlobals.document = &document;
        appGlobals.workspace.workspaceSize = kWorkspace;
        entry.index = 4;
        entry.owned = false;
        entry.kind = LayerPaletteEntry::KindColour;
        layer.setPaletteEntry(&entry);
        layer.subLayers[0].tabsEnabled = true;
        layer.tabs.manualTabs = false;
        layer.tabs.tabsUseSpacing = false;
        layer.tabs.tabCount = 2;
        layer.tabs.tabCountMax = 3;
        layer.updateTabsEnabled();
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kColumns; ++col) {
                auto *rect = new RectShape;
                rect->halfWidth = 4.0f;
                rect->halfHeight = 3.0f;
                rect->cutSetting = &layer;
                const Point2 centre((col + 0.5f) * kPitch, (row + 0.5f) * kPitch);
                rect->setTransform(Matrix2x3::fromTranslation(centre));
                rect->markChanged();
                document.addShape(rect, false);
            }
        }
    }

    double tabCount()
    {
        double n = 0;
        for (Shape *s : document.shapesUsingCutSetting(&entry))
            n += double(s->tabPoints(false, false, &document).size());
        return n;
    }
};

Scene &scene()
{
    static Scene s;
    return s;
}

// The step as the user makes it: the spin box moves by one, the editor hands the new count to
// the layer's preview tab set and announces the change, and the view repaints with new tabs.
void BM_TabCountStepWithView(benchmark::State &state)
{
    Scene &s = scene();
    auto view = std::make_unique<EditWindow>();
    view->resize(kViewSize, kViewSize);
    view->viewCenter = {kWorkspace.x * 0.5f, kWorkspace.y * 0.5f};
    view->zoom = 1.0f;
    view->updateTransform();
    RepaintingReceiver receiver(view.get());
    setLaserEventReceiver(&receiver);
    {
        CutSettingEdit editor;
        editor.setSettings({&s.layer}, 0, nullptr);
        QSpinBox *count = editor.form()->sbTabCount;
        LaserEvent firstFrame(LaserEventType::ViewChanged);
        receiver.event(&firstFrame); // tabs made once before the steps
        int direction = 1;
        for (auto _ : state) {
            count->stepBy(direction);
            direction = -direction;
            benchmark::DoNotOptimize(receiver.backBuffer.constBits());
        }
        state.counters["tabs"] = s.tabCount();
        state.counters["repaints"] = receiver.repaints;
    }
    setLaserEventReceiver(nullptr);
    s.layer.resetSecondaryTabs();
}

// The floor: the preview set's count changed by hand and the layer's tabs made again through
// the same lookup the view uses, with nothing drawn and no editor.
void BM_TabRegenerationFloor(benchmark::State &state)
{
    Scene &s = scene();
    s.layer.copyTabsToSecondary(true);
    s.tabCount();
    int step = 1;
    for (auto _ : state) {
        s.layer.tabs2.tabCount += step;
        step = -step;
        s.document.invalidateShapesOfCutSetting(&s.entry);
        for (Shape *shape : s.document.shapesUsingCutSetting(&s.entry))
            benchmark::DoNotOptimize(shape->tabPoints(false, false, &s.document));
    }
    state.counters["tabs"] = s.tabCount();
    s.layer.resetSecondaryTabs();
}

} // namespace

BENCHMARK(BM_TabCountStepWithView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabRegenerationFloor)->Unit(benchmark::kMillisecond);
