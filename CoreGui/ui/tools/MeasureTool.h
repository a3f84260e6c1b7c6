#pragma once
// Measures a dragged line, or the segment or shape under the pointer, and hands what it finds
// to the read-out dialog the main window gives it; without a dialog it does nothing. Created
// by the view for tool 25; the dialog belongs to the main window.

#include "ui/tools/UITool.h"

class MeasureToolDialog;

class MeasureTool : public UITool
{
public:
    explicit MeasureTool(EditWindow *view);

    void mousePress(Point2 p) override;
    void refresh() override {}
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    const char *name() const override { return "Measure"; }

    // The drag's line about its start: horizontal, vertical or diagonal, whichever lies
    // nearest; horizontal gives way to diagonal at about 24.3 degrees from the axis, diagonal
    // to vertical at about 65.7. A tie keeps p.
    static Point2 constrainAbout(Point2 start, Point2 p);

    Shape *hoveredShape = nullptr; // not owned
    int hoveredSegment = -1;
    Point2 startPoint;
    Point2 endPoint;
    bool dragging = false;
    MeasureToolDialog *dialog = nullptr; // the main window's; not owned
};
