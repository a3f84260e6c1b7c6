// One pointer-move frame of a deform drag on a 1,000-path selection (undo the last copies,
// map, add, select and delete), beside the mapping alone on the same paths as its floor.

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapeops/DeformMap.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/DeformTool.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSide = 32; // 32 x 32 = 1,024 paths, a little over 1k
constexpr float kPitch = 10.0f;

// Given to ToolKeyboard by Scene, so the drag sees no modifier held whatever the real keyboard is
// doing.
Qt::KeyboardModifiers noKeys()
{
    return Qt::NoModifier;
}

// A document of kSide^2 closed squares, all selected, with every snap off.
struct Scene
{
    // The global pointers are copied in the initialiser list, before the body overwrites them, so
    // the destructor can put them back for the next benchmark.
    Scene()
        : savedPrefs(appGlobals.prefs), savedDocument(appGlobals.document), savedSelection(appGlobals.selection)
    {
        prefs.setObjSnapEnabled(false);
        prefs.setGridSnapEnabled(false);
        appGlobals.prefs = &prefs;
        appGlobals.document = &document;
        appGlobals.selection = &selection;
        ToolKeyboard::setQuery(&noKeys);
        viewPixelSize = 0.1f;
        // Each square is 6 wide on a pitch of 10, so the last one starts at 310 and ends at 316.
        // BM_DeformMapAlone gets the same extent from kSide * kPitch - 4.
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) {
                auto *path = new PathShape;
                const float x = float(c) * kPitch;
                const float y = float(r) * kPitch;
                const Point2 pts[4] = {{x, y}, {x + 6, y}, {x + 6, y + 6}, {x, y + 6}};
                for (Point2 p : pts)
                    path->verts.append(PathVertex::at(p));
                for (int i = 0; i < 4; ++i)
                    path->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % 4});
                document.addShape(path, false);
                selection.add(path);
            }
        }
    }
    ~Scene()
    {
        // This body runs before the members are destroyed, so the undo stack and selection are
        // emptied while the document still exists.
        appGlobals.undoStack.clear();
        selection.clear();
        appGlobals.prefs = savedPrefs;
        appGlobals.document = savedDocument;
        appGlobals.selection = savedSelection;
        ToolKeyboard::setQuery(nullptr);
    }

    AppPrefs *savedPrefs;
    LaserDocument *savedDocument;
    ShapeSelection *savedSelection;
    AppPrefs prefs;
    LaserDocument document;
    ShapeSelection selection{ShapeSelection::kSelectionSlot};
};

void BM_DeformToolDragFrame(benchmark::State &state)
{
    Scene scene;
    auto tool = std::make_unique<DeformTool>();
    // The tool is made after Scene has set the globals, and its own mesh gives the point to press.
    // It is reset before Scene goes out of scope, while those globals still point at live objects.
    const Point2 grabbed = tool->mesh.base(1, 1);
    tool->mousePress(grabbed);
    int frame = 0;
    for (auto _ : state) {
        // The shift runs 6, 7, ... 24, then 5 at frame 20, and repeats. It is never zero and
        // differs from the previous frame, so no frame is a move to the same place.
        const float shift = float(++frame % 20) + 5.0f;
        tool->mouseMove(Point2(grabbed.x + shift, grabbed.y - shift));
    }
    tool->mouseRelease(Point2(grabbed.x + 5, grabbed.y - 5));
    tool.reset();
    state.SetLabel("ms per mouse-move frame");
}
BENCHMARK(BM_DeformToolDragFrame)->Unit(benchmark::kMillisecond);

void BM_DeformMapAlone(benchmark::State &state)
{
    Scene scene;
    DeformMap map;
    map.sourceRect = Rect2(0, 0, kSide * kPitch - 4, kSide * kPitch - 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            map.controlPoints[4 * i + j] = Point2(map.sourceRect.width * float(i) / 3.0f,
                                                  map.sourceRect.height * float(j) / 3.0f);
    // Index 5 is i = 1, j = 1 of the 4 x 4 grid. It moves from about (105.3, 105.3) to (125.3,
    // 85.3), so the map is not the identity.
    map.controlPoints[5] = Point2(map.controlPoints[5].x + 20, map.controlPoints[5].y - 20);
    map.sources = scene.selection.shapes;
    for (auto _ : state) {
        map.deformShapes(false);
        benchmark::DoNotOptimize(map.results.data());
        // The results belong to the caller. Deleting them leaves dangling pointers in the list, so
        // it must be cleared before the next pass. Both steps are inside the timed loop.
        qDeleteAll(map.results);
        map.results.clear();
    }
    state.SetLabel("floor: the mapping of one frame");
}
BENCHMARK(BM_DeformMapAlone)->Unit(benchmark::kMillisecond);

} // namespace
