// One mouse-move frame of a selection-tool drag over a selection of 1000 small boxes: the
// previous preview undone and the next one applied. The floor applies one move per frame
// straight through the undo command, without the tool.
#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoMoveShapes.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/SelectTool.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds a scene of small three-sided boxes, all selected, hooks it into the application globals,
// and times mouse-move calls on the selection tool against bare construction of the undo command.
// Scene must be complete before a drag starts, because the drag begins at a handle that the tool
// lays out from the selection. Press and release stay outside the timed loop, so the drag figures
// cover the moves alone.
constexpr int kShapeCount = 1000;

// Installed as the tool's keyboard query, so that keys held down during a run cannot change what
// the drag does.
Qt::KeyboardModifiers noModifiers()
{
    return Qt::NoModifier;
}

struct Scene
{
    AppPrefs prefs;
    LaserDocument document;
    ShapeSelection selection{ShapeSelection::kSelectionSlot};
    std::unique_ptr<EditWindow> view;
    std::unique_ptr<SelectionTool> tool;

    Scene()
    {
        appGlobals.prefs = &prefs;
        appGlobals.document = &document;
        appGlobals.selection = &selection;
        appGlobals.workspace.workspaceSize = Point2(400.0f, 300.0f);
        ToolKeyboard::setQuery(noModifiers);
        prefs.setGridSnapEnabled(false);
        prefs.setObjSnapEnabled(false);
        QList<Shape *> all;
        for (int i = 0; i < kShapeCount; ++i) {
            auto *p = new PathShape;
            // 40 boxes a row at a pitch of 9: box 41 starts at (19, 19), and the last one, 999,
            // ends at (366, 231), inside the 400 x 300 workspace.
            const float x = 10.0f + float(i % 40) * 9.0f;
            const float y = 10.0f + float(i / 40) * 9.0f;
            p->addLine({x, y}, {x + 5, y});
            p->addLine({x + 5, y}, {x + 5, y + 5});
            p->addLine({x + 5, y + 5}, {x, y + 5});
            document.addShape(p, false);
            all.append(p);
        }
        selection.setShapes(all);
        view = std::make_unique<EditWindow>();
        view->resize(800, 600);
        view->zoom = 0.5f;
        view->viewCenter = Point2(200.0f, 150.0f);
        view->updateTransform();
        tool = std::make_unique<SelectionTool>(view.get());
        tool->viewRect = Rect2(0, 0, 800, 600);
        tool->rebuildHandles(false);
    }
    ~Scene()
    {
        // The tool goes before the view it was built on, and the globals let go of the members
        // before these are destroyed. The selection pointer returns to the startup selection
        // instead of null.
        tool.reset();
        view.reset();
        selection.clear();
        appGlobals.undoStack.clear();
        appGlobals.prefs = nullptr;
        appGlobals.document = nullptr;
        appGlobals.selection = &appGlobals.startupSelection;
        ToolKeyboard::setQuery(nullptr);
    }

    Point2 handle(int kind, int position) const
    {
        // The first match wins; without one the answer is a default Point2, which the caller
        // cannot tell from a real position.
        for (const ToolHandle &h : tool->handles) {
            if (h.kind == kind && h.position == position)
                return Point2(h.x, h.y);
        }
        return {};
    }
};

void dragFrames(benchmark::State &state, int kind, int position)
{
    Scene scene;
    const Point2 start = scene.handle(kind, position);
    scene.tool->mousePress(start);
    int i = 0;
    for (auto _ : state) {
        // The offset runs through 5 to 24 and starts again, measured from the press point and not
        // from the last frame. Each frame thus has a new target, yet a long run does not carry the
        // boxes away.
        const float d = 5.0f + float(i++ % 20);
        scene.tool->mouseMove(Point2(start.x + d, start.y + d * 0.5f));
    }
    scene.tool->mouseRelease(Point2(start.x + 5.0f, start.y + 2.5f));
}

void BM_MoveDragFrame(benchmark::State &state)
{
    dragFrames(state, HandleMove, 0);
}
BENCHMARK(BM_MoveDragFrame)->Unit(benchmark::kMillisecond);

void BM_ScaleDragFrame(benchmark::State &state)
{
    dragFrames(state, HandleScale, HandleSide::MaxX);
}
BENCHMARK(BM_ScaleDragFrame)->Unit(benchmark::kMillisecond);

void BM_MoveFloorOneCommandPerFrame(benchmark::State &state)
{
    Scene scene;
    for (auto _ : state) {
        UndoMoveShapes move(scene.selection.shapes, Point2(0.5f, 0.25f));
        benchmark::DoNotOptimize(move.offset);
    }
}
BENCHMARK(BM_MoveFloorOneCommandPerFrame)->Unit(benchmark::kMillisecond);

} // namespace
