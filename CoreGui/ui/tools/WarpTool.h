#pragma once
// The warp tool: warps the selection to follow four corner points. Its warped copies wait in a
// pending undo group, recorded as one step when the tool closes; the corner point commands
// refer to the tool, so it takes them out of the history before it goes.

#include "core/geometry/Rect2.h"
#include "document/undo/WarpTarget.h"
#include "ui/tools/ControlMesh.h"
#include "ui/tools/UITool.h"

#include <QList>

#include <memory>

class UndoGroup;

class WarpTool : public UITool, public WarpTarget
{
public:
    static constexpr int kSide = 2;

    // The mesh spans the selection's bounds at this moment.
    explicit WarpTool(EditWindow *view = nullptr);
    ~WarpTool() override;

    WarpTool(const WarpTool &) = delete;
    WarpTool &operator=(const WarpTool &) = delete;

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
    const char *name() const override { return "Warp"; }

    // Takes the pending copies back and starts a new pending group "Warp shapes" for the copies
    // of the present corners; finalQuality also warps images.
    void rebuildWarped(bool finalQuality) override;

    int pointAt(Point2 p) const { return mesh.pointAt(p); }
    void applySymmetry(Point2 *out) const { mesh.applySymmetry(out); }

    ControlMesh mesh;

protected:
    // Pushes the edit from the points at the press to the live ones.
    void recordPointEdit();

    // Applied; owned until the tool records it.
    std::unique_ptr<UndoGroup> pendingGroup;
    QList<Shape *> sourceShapes;
};
