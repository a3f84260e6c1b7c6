#pragma once
// Cuts away the stretch of an outline between the two crossings nearest the pointer, or
// deletes a whole shape that nothing crosses, showing what a click would remove. Created by
// the view for tool 23; the shapes it points at are the document's.

#include "document/shapeops/TrimTarget.h"
#include "ui/tools/UITool.h"

class ScissorTool : public UITool
{
public:
    static constexpr int kToolId = 23;
    // How far apart two outlines may be and still count as crossing, document units.
    static constexpr float kTrimMargin = 0.05f;

    explicit ScissorTool(EditWindow *view);
    ~ScissorTool() override;

    void mousePress(Point2 p) override;
    void refresh() override {}
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    const char *name() const override { return "Scissor"; }

    Shape *targetShape = nullptr; // not owned
    bool pressed = false;
    bool hasStretch = false; // false: a click deletes the whole target
    TrimTarget trimTarget;

private:
    // Drops the target and its stretch; true when there was one to drop.
    bool dropTarget();
    // Whether the built stretch runs from the outline's very start to its very end.
    bool stretchCoversWholeOutline() const;
};
