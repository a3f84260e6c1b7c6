#pragma once
// The hand tool: while it is current the view pans with the left button itself, so the tool
// does nothing of its own.

#include "ui/tools/UITool.h"

class ViewDragTool : public UITool
{
public:
    using UITool::UITool;

    void mousePress(Point2 p) override { (void)p; }
    void refresh() override {}
    void mouseMove(Point2 p) override { (void)p; }
    void mouseRelease(Point2 p) override { (void)p; }
    void draw(QPainter *painter, const QTransform &sceneToView) override
    {
        (void)painter;
        (void)sceneToView;
    }
    const char *name() const override { return "ViewDrag"; }
};
