#pragma once
// Rotates, and with Shift also scales, the selection about a clicked centre by dragging a
// second point. The drag's preview is applied at once and held here, off the undo stack, until
// the release records it as one step. Created by the view for tool 19, which owns it.

#include "ui/tools/UITool.h"

#include <QList>

#include <memory>

class UndoRotateShapes;
class UndoScaleShapes;

class TwoPointRotateTool : public UITool
{
public:
    explicit TwoPointRotateTool(EditWindow *view);
    ~TwoPointRotateTool() override;

    void mousePress(Point2 p) override;
    void refresh() override;
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    bool isBusy() override { return step == 1 && buttonDown; }
    bool canUndoRedoNow() override { return false; }
    bool finish() override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    const char *name() const override { return "Two Point Rotate"; }

    // Marker circles around the centre and the two points, in view pixels.
    static constexpr float kMarkerRadiusPx = 5.0f;

    bool buttonDown = false;
    int step = 0; // 0: waiting for the centre; 1: waiting for the second point
    Point2 centre;
    Point2 referencePoint;
    bool hasReference = false;
    Point2 currentPoint;
    std::unique_ptr<UndoRotateShapes> pendingRotation;
    std::unique_ptr<UndoScaleShapes> pendingScale;
    QList<Shape *> shapes; // the selection when the tool was made; not owned

private:
    bool referenceOnCentre() const;
    void takeBackPending();
    void discard();
};
