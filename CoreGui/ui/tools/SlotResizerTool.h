#pragma once
// The design-view overlay of the slot resizer: the outline structure of the selection and
// every matched slot, with arrows showing how it will change. Created by the view for tool 26
// while the Resize Slots dialog is open; the resizer record is the dialog's.

#include "ui/tools/UITool.h"

#include <QPen>
#include <QTransform>

class SlotResizer;

class SlotResizerTool : public UITool
{
public:
    static constexpr int kToolId = 26;

    explicit SlotResizerTool(EditWindow *view);

    void mousePress(Point2 p) override { (void)p; }
    void refresh() override {}
    void mouseMove(Point2 p) override { (void)p; }
    void mouseRelease(Point2 p) override { (void)p; }
    // The dialog holds the document while it is open.
    bool canUndoRedoNow() override { return false; }
    // Escape leaves the dialog's overlay in place.
    bool finish() override { return true; }
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    const char *name() const override { return "SlotResizer"; }

    // A shaft from start along direction (scene) for length, with a fixed-size head.
    void drawArrow(QPainter *painter, Point2 start, Point2 direction, float length);
    // Sides q-r (and s-p when closed) in the side pen, p-q and r-s in the moving-edge pen, the
    // latter with an arrow each, sign times their normal, half the size change long.
    void drawSlot(QPainter *painter, float sign, float sizeChange, Point2 p, Point2 q, Point2 r, Point2 s,
                  bool closed);

    SlotResizer *slotResizer = nullptr; // the dialog's; not owned
    QPen sidePen;
    QPen movingEdgePen;
    QTransform viewTransform;

private:
    void drawOutlineStructure(QPainter *painter);
    void drawMatches(QPainter *painter);
    void drawLine(QPainter *painter, Point2 a, Point2 b);
};
