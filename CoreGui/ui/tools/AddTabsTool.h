#pragma once
// Places, moves and removes the holding tabs of the selected shapes whose layer cuts lines,
// each change one undo step; a drag away from those outlines selects instead. Created by the
// view for tool 24; the shapes are the document's.

#include "ui/tools/UITool.h"

#include <QList>

#include <cstdint>

class AddTabsTool : public UITool
{
public:
    static constexpr int kToolId = 24;

    enum PressMode : int32_t {
        PressNothing = 0,
        PressOutline = 1,
        PressSelectionDrag = 2,
        PressHandled = 3,
    };

    // What pickOutlinePoint looks for: the reach for adding a tab, or the tighter one of a drop.
    enum PickKind : int32_t {
        PickAdd = 2,
        PickMove = 3,
    };

    struct OutlinePick
    {
        Shape *shape = nullptr; // null: nothing tabbable in reach
        Point2 point;           // outline coordinates
        bool tabFound = false;
        Point2 tab;             // outline coordinates
    };

    explicit AddTabsTool(EditWindow *view);
    // A tab still picked up goes back where it was.
    ~AddTabsTool() override;

    void mousePress(Point2 p) override;
    void refresh() override;
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    void mouseDoubleClick(Point2 p) override;
    // While a tab is picked up it is off its shape, so the tool must not be swapped away.
    bool isBusy() override { return moving; }
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    const char *name() const override { return "AddTabs"; }

    // The tab of `shape` nearest the shape-local point within radius (mm), the picked-up one
    // included while it is this shape's; false when none, or the shape has no layer.
    bool findTabNear(Point2 local, Shape *shape, Point2 &tab, float radius) const;
    OutlinePick pickOutlinePoint(Point2 p, int32_t kind) const;
    // The picked shapes combined with the selection by the keyboard modifiers held now; false
    // when the selection would not change.
    static bool applyPickToSelection(const QList<Shape *> &picked, QList<Shape *> &result);

    Point2 pointerPoint;
    Point2 pressPoint;
    Point2 dragPoint;
    bool pressed = false;
    int32_t pressMode = PressNothing;
    Point2 outlinePoint; // in the outline coordinates of `shape`
    Point2 pickedTab;    // in the outline coordinates of `pickedFrom`
    bool moving = false;
    Shape *shape = nullptr;      // not owned
    Shape *pickedFrom = nullptr; // the shape the picked-up tab belongs to; not owned
    SnapResult hoverSnap;
    bool ignoreRelease = false;

private:
    // Puts the picked-up tab back on its shape, without an undo step.
    void putPickedTabBack();
    void releaseMovingTab(Point2 p);
    void releaseNewTab(Point2 p);
    void releaseSelectionDrag(Point2 p);
};
