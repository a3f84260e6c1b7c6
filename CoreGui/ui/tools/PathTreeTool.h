#pragma once
// The tool the path-tree debug action selects: it only holds the view's tool slot while the
// tree is shown, and ignores all input. Created by the view for tool 27.

#include "ui/tools/UITool.h"

class PathTreeTool : public UITool
{
public:
    explicit PathTreeTool(EditWindow *view) : UITool(view) {}

    void mousePress(Point2 p) override { (void)p; }
    void refresh() override {}
    void mouseMove(Point2 p) override { (void)p; }
    void mouseRelease(Point2 p) override { (void)p; }
    void draw(QPainter *painter, const QTransform &sceneToView) override
    {
        (void)painter;
        (void)sceneToView;
    }
    const char *name() const override { return "PathTree"; }
};
