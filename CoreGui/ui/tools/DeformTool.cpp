#include "ui/tools/DeformTool.h"

#include "core/AppGlobals.h"
#include "core/geometry/CubicBezier.h"
#include "document/MainSelection.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoChangeDeformPoints.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoGroup.h"
#include "ui/prefs/AppPrefs.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

// Single-precision thirds: the base grid and a grid reset by a double click must agree bit
// for bit, or a reset point would never look undisplaced to the symmetry rule.
constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;
constexpr float kDeformFractions[DeformTool::kSide] = {0.0f, kThird, kTwoThirds, 1.0f};
// Samples per drawn grid line.
constexpr int kCurveSteps = 16;

QList<Shape *> currentSelection()
{
    return appGlobals.selection ? mainSelection().shapes : QList<Shape *>();
}

bool newestIsDeformEdit(const MinList &list)
{
    return list.head && static_cast<const UndoNode *>(list.head)->typeId() == UndoType::ChangeDeformPoints;
}

QColor meshColour()
{
    const bool dark = appGlobals.prefs && appGlobals.prefs->DarkBackground;
    return dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 64);
}

} // namespace

DeformTool::DeformTool(EditWindow *view) : UITool(view), mesh(this, points, kSide, kDeformFractions)
{
    mesh.setBounds(boundsOfShapes(currentSelection()));
    mesh.rebuildPreview = [this] { rebuildDeformed(); };
}

DeformTool::~DeformTool()
{
    revokeGuard();
    while (appGlobals.undoStack.dropLastOfType(UndoType::ChangeDeformPoints)) {
    }
    // A group that gathered nothing would only be an empty step in the history.
    if (pendingGroup && pendingGroup->children.count > 0)
        appGlobals.undoStack.push(pendingGroup.release());
}

void DeformTool::mousePress(Point2 p)
{
    mesh.press(p);
}

void DeformTool::refresh()
{
    mesh.update();
}

void DeformTool::mouseMove(Point2 p)
{
    mesh.move(p);
}

void DeformTool::mouseRelease(Point2 p)
{
    if (mesh.release(p))
        recordPointEdit();
}

void DeformTool::mouseDoubleClick(Point2 p)
{
    if (mesh.reset(p))
        recordPointEdit();
}

void DeformTool::recordPointEdit()
{
    Point2 before[kPointCount];
    std::copy_n(mesh.oldPoints.begin(), kPointCount, before);
    const UndoChangeDeformPoints::Grid &after = points;
    appGlobals.undoStack.push(new UndoChangeDeformPoints(this, before, after));
}

bool DeformTool::canUndo()
{
    return newestIsDeformEdit(appGlobals.undoStack.undoList);
}

bool DeformTool::canRedo()
{
    return newestIsDeformEdit(appGlobals.undoStack.redoList);
}

bool DeformTool::statusText(QString &text, bool &replace)
{
    text = QCoreApplication::translate("DeformTool", "Drag points to deform.  Hold Shift or Ctrl for symmetry");
    replace = false;
    return true;
}

void DeformTool::rebuildDeformed()
{
    if (pendingGroup) {
        pendingGroup->undo();
        pendingGroup.reset();
    }
    sourceShapes = currentSelection();
    Point2 grid[kPointCount];
    mesh.shownPoints(grid);

    auto group = std::make_unique<UndoGroup>();
    group->groupName = QCoreApplication::translate("DeformTool", "Deform shapes");
    // Nothing selected gives nothing to replace, and an empty step is never recorded.
    if (!sourceShapes.isEmpty()) {
        deformRecord.sourceRect = mesh.bounds;
        // The map's net runs along u (columns) first; the mesh numbers row after row.
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c)
                deformRecord.controlPoints[c * kGridSize + r] = grid[r * kGridSize + c];
        deformRecord.sources = sourceShapes;
        deformRecord.results.clear();
        // A drag shows the preview; images are resampled once the point is let go.
        deformRecord.deformShapes(!mesh.dragging);
        const QList<Shape *> copies = deformRecord.results;
        deformRecord.results.clear();
        // The group undoes from its head, so the newest command goes in front.
        group->children.prepend(new UndoAddNewShapes(copies, nullptr, false));
        group->children.prepend(new UndoChangeSelection(copies));
        group->children.prepend(new UndoDeleteShapes(sourceShapes, false, false));
    }
    pendingGroup = std::move(group);
}

void DeformTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    Point2 grid[kPointCount];
    mesh.shownPoints(grid);
    QList<QPointF> view;
    for (const Point2 &p : grid)
        view.append(sceneToView.map(QPointF(p.x, p.y)));
    painter->setPen(QPen(meshColour()));
    painter->setBrush(Qt::NoBrush);
    // The lines pass through the corners only; the inner points pull them as curve controls.
    const auto drawCurve = [&](int i0, int i1, int i2, int i3) {
        QPolygonF line;
        for (int k = 0; k <= kCurveSteps; ++k) {
            const Point2 p = CubicBezier::pointAt(grid[i0], grid[i1], grid[i2], grid[i3],
                                                  float(k) / float(kCurveSteps));
            line.append(sceneToView.map(QPointF(p.x, p.y)));
        }
        painter->drawPolyline(line);
    };
    for (int r = 0; r < kGridSize; ++r)
        drawCurve(r * kGridSize, r * kGridSize + 1, r * kGridSize + 2, r * kGridSize + 3);
    for (int c = 0; c < kGridSize; ++c)
        drawCurve(c, kGridSize + c, 2 * kGridSize + c, 3 * kGridSize + c);
    ControlMesh::drawHandles(painter, view);
}
