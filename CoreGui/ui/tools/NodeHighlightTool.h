#pragma once
// A tool that only marks the nodes and control points of the selected shapes, of any kind;
// created and owned by the design view.

#include "ui/tools/UITool.h"

class NodeHighlightTool : public UITool
{
public:
    explicit NodeHighlightTool(EditWindow *view) : UITool(view) {}

    void mousePress(Point2 p) override { (void)p; }
    void refresh() override {}
    void mouseMove(Point2 p) override { (void)p; }
    void mouseRelease(Point2 p) override { (void)p; }
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    // Every key stops here, so the view's own bindings never move what is only being looked at.
    bool keyPress(QKeyEvent *event) override
    {
        (void)event;
        return true;
    }
    const char *name() const override { return "NodeHighlight"; }
};
