#pragma once
// The start points tool: picks the vertex each selected path's cut starts at and the way it
// runs, and shows both on the selection. The start lives in the path; the view owns the tool.

#include "ui/tools/UITool.h"

#include <cstdint>

class StartPointsTool : public UITool
{
public:
    // How far from a vertex a press still takes it.
    static constexpr float kReachPx = 10.0f;
    static constexpr float kNoVertex = 1e26f;

    enum PressResult : int32_t { Idle = 0, OnVertex = 1, Missed = 2 };

    struct VertexHit
    {
        Shape *shape = nullptr;
        int32_t vertex = -1;
    };

    explicit StartPointsTool(EditWindow *view = nullptr);

    void mousePress(Point2 p) override;
    void refresh() override {}
    void mouseMove(Point2 p) override { (void)p; }
    void mouseRelease(Point2 p) override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    const char *name() const override { return "StartPoints"; }

    // The nearest vertex of the selected outlines within reach: its distance (mm), or
    // kNoVertex with hit left alone.
    float nearestVertex(Point2 p, VertexHit &hit) const;

    Point2 pressPoint;
    Point2 releasePoint;
    int32_t pressResult = Idle;

private:
    void changeSelection(Point2 p);
};
