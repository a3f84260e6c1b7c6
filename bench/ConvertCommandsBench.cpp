// Convert to Bitmap of a 10,000-path selection at 254 DPI through the Shape menu (the dialog
// answered with OK, the image registered with the document's cache, the undo step recorded),
// beside ShapeBitmapRenderer::toBitmapShape alone on the same shapes: the difference is the
// window's own share of the command.
#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/image/ShapeBitmapRenderer.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "ui/dialogs/ConvertToBitmapDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

constexpr int kColumns = 100;
constexpr int kRows = 100; // 10,000 paths
constexpr float kCell = 3.0f; // mm: a 300 x 300 mm sheet

struct Bed
{
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QList<Shape *> shapes;

    Bed()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        appGlobals.settingsFolder = dir.filePath("settings");
        window = std::make_unique<MainWindow>();
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kColumns; ++col) {
                auto *p = new PathShape;
                const float x = col * kCell;
                const float y = row * kCell;
                const Point2 corners[] = {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}};
                for (const Point2 &c : corners)
                    p->verts.append(PathVertex::at(c));
                for (int i = 0; i < 4; ++i)
                    p->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % 4});
                p->cutSetting = cutSettingAt(0, false);
                p->markChanged();
                appGlobals.document->addShape(p, false);
                shapes.append(p);
            }
        }
    }
};

Bed &bed()
{
    static Bed b;
    return b;
}

// OK on the dialog as soon as it is up.
void answerDialogWithOk()
{
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<ConvertToBitmapDialog *>(QApplication::activeModalWidget()))
            d->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
}

void BM_ConvertToBitmapMenu(benchmark::State &state)
{
    Bed &b = bed();
    QAction *action = b.window->ui->actionConvert_to_Bitmap;
    for (auto _ : state) {
        state.PauseTiming();
        appGlobals.undoStack.clear();
        b.window->setSelection(b.shapes);
        answerDialogWithOk();
        const int before = appGlobals.undoStack.undoNames().size();
        state.ResumeTiming();

        action->setEnabled(true);
        action->trigger();

        state.PauseTiming();
        if (appGlobals.undoStack.undoNames().size() != before + 1)
            state.SkipWithError("no bitmap was made");
        appGlobals.undoStack.undo(); // the paths back for the next round
        state.ResumeTiming();
    }
    appGlobals.undoStack.clear();
}
BENCHMARK(BM_ConvertToBitmapMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToBitmapShapeAlone(benchmark::State &state)
{
    Bed &b = bed();
    const int32_t slot = currentLayerSlot()->index;
    for (auto _ : state) {
        ShapeBitmapRenderer renderer;
        renderer.dpi = ShapeBitmapRenderer::kDefaultDpi;
        renderer.mode = ShapeBitmapRenderer::NoFill;
        std::unique_ptr<BitmapShape> bitmap(renderer.toBitmapShape(b.shapes, slot));
        if (!bitmap)
            state.SkipWithError("no bitmap was made");
        benchmark::DoNotOptimize(bitmap.get());
    }
}
BENCHMARK(BM_ToBitmapShapeAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
