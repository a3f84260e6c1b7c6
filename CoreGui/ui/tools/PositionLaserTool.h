#pragma once
// While the button is held, drives the laser head to the (snapped) pointer, each distinct
// target once. Targets beyond the bed are held at its edge, so a drag past the workspace
// stops the head at the frame instead of sending it into it. Created by the view for tool 12.

#include "ui/tools/UITool.h"

class PositionLaserTool : public UITool
{
public:
    explicit PositionLaserTool(EditWindow *view);

    void mousePress(Point2 p) override;
    void refresh() override;
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    const char *name() const override { return "PositionLaser"; }

    // No pointer position equals it, so the first press always sends.
    static constexpr float kNeverSent = -1e20f;

    Point2 pointerPoint;
    Point2 lastSentPoint{kNeverSent, kNeverSent};
    bool buttonDown = false;
};
