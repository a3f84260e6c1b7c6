#pragma once
// The deform tool: deforms the selection by a 4 by 4 grid of control points. Its deformed
// copies wait in a pending undo group, recorded as one step when the tool closes; the grid
// point commands refer to the tool, so it takes them out of the history before it goes.

#include "core/geometry/Rect2.h"
#include "document/undo/DeformTarget.h"
#include "ui/tools/ControlMesh.h"
#include "ui/tools/UITool.h"
#include "document/shapeops/DeformMap.h"

#include <QList>

#include <memory>

class UndoGroup;

class DeformTool : public UITool, public DeformTarget
{
public:
    static constexpr int kSide = 4;

    // The mesh spans the selection's bounds at this moment.
    explicit DeformTool(EditWindow *view = nullptr);
    ~DeformTool() override;

    DeformTool(const DeformTool &) = delete;
    DeformTool &operator=(const DeformTool &) = delete;

    void mousePress(Point2 p) override;
    void refresh() override;
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    void mouseDoubleClick(Point2 p) override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    bool statusText(QString &text, bool &replace) override;
    // Editing commands would act on copies that are still being rebuilt.
    bool canUndoRedoNow() override { return false; }
    bool canUndo() override;
    bool canRedo() override;
    const char *name() const override { return "Deform"; }

    // Takes the pending copies back and starts a new pending group "Deform shapes" for the
    // copies of the present grid; at final quality (not dragging) images are deformed too.
    void rebuildDeformed() override;

    int pointAt(Point2 p) const { return mesh.pointAt(p); }
    void applySymmetry(Point2 *out) const { mesh.applySymmetry(out); }

    ControlMesh mesh;

protected:
    // Pushes the edit from the points at the press to the live ones.
    void recordPointEdit();

    // Applied; owned until the tool records it.
    std::unique_ptr<UndoGroup> pendingGroup;
    QList<Shape *> sourceShapes;
    // The last rebuild's mapping.
    DeformMap deformRecord;
};
