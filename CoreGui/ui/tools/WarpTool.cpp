/*
 * Warps the selected shapes by dragging the corners of their bounding rectangle, with the result
 * shown as a live preview. The mesh handles the mouse and works on the tool's corners; its
 * rebuildPreview callback runs rebuildWarped, which swaps the sources for warped copies inside
 * pendingGroup. Finished corner edits go on the undo stack as separate steps while the tool lives.
 * The destructor removes those and pushes the pending group, leaving the whole warp as one step.
 */
#include "ui/tools/WarpTool.h"

#include "core/AppGlobals.h"
#include "document/MainSelection.h"
#include "document/shapeops/ShapeWarp.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoChangeWarpPoints.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoGroup.h"
#include "ui/prefs/AppPrefs.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

constexpr float kWarpFractions[WarpTool::kSide] = {0.0f, 1.0f};

// Returned by value, so the list rebuildWarped keeps is not altered when its commands change the
// selection.
QList<Shape *> currentSelection()
{
    return appGlobals.selection ? mainSelection().shapes : QList<Shape *>();
}

// Looks only at the head: a corner edit lying beneath another command does not count, nor does an
// empty list.
bool newestIsWarpEdit(const MinList &list)
{
    return list.head && static_cast<const UndoNode *>(list.head)->typeId() == UndoType::ChangeWarpPoints;
}

QColor meshColour()
{
    const bool dark = appGlobals.prefs && appGlobals.prefs->DarkBackground;
    return dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 64);
}

} // namespace

WarpTool::WarpTool(EditWindow *view) : UITool(view), mesh(this, corners, kSide, kWarpFractions)
{
    mesh.setBounds(boundsOfShapes(currentSelection()));
    mesh.rebuildPreview = [this] { rebuildWarped(false); };
}

WarpTool::~WarpTool()
{
    revokeGuard();
    // These commands were given a pointer to this tool, so they must leave the undo stack before
    // it is gone.
    while (appGlobals.undoStack.dropLastOfType(UndoType::ChangeWarpPoints)) {
    }
    // A group that gathered nothing would only be an empty step in the history.
    if (pendingGroup && pendingGroup->children.count > 0)
        appGlobals.undoStack.push(pendingGroup.release());
}

void WarpTool::mousePress(Point2 p)
{
    mesh.press(p);
}

void WarpTool::refresh()
{
    mesh.update();
}

void WarpTool::mouseMove(Point2 p)
{
    mesh.move(p);
}

void WarpTool::mouseRelease(Point2 p)
{
    if (mesh.release(p))
        recordPointEdit();
}

void WarpTool::mouseDoubleClick(Point2 p)
{
    if (mesh.reset(p))
        recordPointEdit();
}

// Called only when the mesh reports a change from a release or a reset; oldPoints then supplies
// the corners before it, and corners the state after.
void WarpTool::recordPointEdit()
{
    Point2 before[kCornerCount];
    std::copy_n(mesh.oldPoints.begin(), kCornerCount, before);
    const UndoChangeWarpPoints::Corners &after = corners;
    appGlobals.undoStack.push(new UndoChangeWarpPoints(this, before, after));
}

bool WarpTool::canUndo()
{
    return newestIsWarpEdit(appGlobals.undoStack.undoList);
}

bool WarpTool::canRedo()
{
    return newestIsWarpEdit(appGlobals.undoStack.redoList);
}

bool WarpTool::statusText(QString &text, bool &replace)
{
    text = QCoreApplication::translate("WarpTool", "Drag corners to warp.  Hold Shift or Ctrl for symmetry");
    replace = false;
    return true;
}

void WarpTool::rebuildWarped(bool finalQuality)
{
    // The previous preview is undone before the selection is read. Otherwise the warped copies
    // would be taken as sources and each rebuild would warp them again.
    if (pendingGroup) {
        pendingGroup->undo();
        pendingGroup.reset();
    }
    sourceShapes = currentSelection();
    Point2 points[kCornerCount];
    mesh.shownPoints(points);

    auto group = std::make_unique<UndoGroup>();
    group->groupName = QCoreApplication::translate("WarpTool", "Warp shapes");
    // Nothing selected gives nothing to replace, and an empty step is never recorded.
    if (!sourceShapes.isEmpty()) {
        ShapeWarp warp;
        warp.sourceRect = mesh.bounds;
        // The warp takes its corners along v first, (0,0), (0,1), (1,0), (1,1); the mesh
        // numbers them row after row, so the two off-diagonal corners change places.
        warp.corners[0] = points[0];
        warp.corners[1] = points[2];
        warp.corners[2] = points[1];
        warp.corners[3] = points[3];
        warp.sources = sourceShapes;
        warp.warpShapes(finalQuality);
        // The copies are made while the sources are still in place; the deletion comes last, so
        // undoing the group brings the sources back first.
        const QList<Shape *> copies = warp.results;
        // The group undoes from its head, so the newest command goes in front.
        group->children.prepend(new UndoAddNewShapes(copies, nullptr, false));
        group->children.prepend(new UndoChangeSelection(copies));
        group->children.prepend(new UndoDeleteShapes(sourceShapes, false, false));
    }
    pendingGroup = std::move(group);
}

void WarpTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    Point2 points[kCornerCount];
    mesh.shownPoints(points);
    QList<QPointF> view;
    for (const Point2 &p : points)
        view.append(sceneToView.map(QPointF(p.x, p.y)));
    painter->setPen(QPen(meshColour()));
    painter->setBrush(Qt::NoBrush);
    // Points 2 and 3 are swapped to follow the border. For a 100 by 50 rectangle this runs (0,0),
    // (100,0), (100,50), (0,50) and back; plain index order would cross the middle.
    const QPolygonF outline{view[0], view[1], view[3], view[2], view[0]};
    painter->drawPolyline(outline);
    ControlMesh::drawHandles(painter, view);
}
