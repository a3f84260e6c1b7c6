#pragma once
// The five shapes the basic shape tools draw: each names itself, previews its outline in the
// drag box and makes its creation command. The view owns the tool.

#include "core/geometry/Point2.h"
#include "ui/tools/BasicShapeTool.h"

#include <QList>

#include <cstdint>

// The preview outlines in scene millimetres for a box (centre, size) and the preview mirror
// signs: the n-gon, the 5-pointed star and the 5-pointed star with alternating outer radii.
QList<Point2> polygonPreviewPoints(Point2 centre, Point2 size, int sides, Point2 mirror);
QList<Point2> starPreviewPoints(Point2 centre, Point2 size, Point2 mirror);
QList<Point2> dualStarPreviewPoints(Point2 centre, Point2 size, Point2 mirror);

class RectTool : public BasicShapeTool
{
public:
    using BasicShapeTool::BasicShapeTool;
    const char *name() const override { return "Rectangle"; }
    void drawPreviewShape(QPainter *painter, const QTransform &sceneToView) override;
    UndoCreatePrimitive *makeUndoCommand() override;
};

class EllipseTool : public BasicShapeTool
{
public:
    using BasicShapeTool::BasicShapeTool;
    const char *name() const override { return "Ellipse"; }
    void drawPreviewShape(QPainter *painter, const QTransform &sceneToView) override;
    UndoCreatePrimitive *makeUndoCommand() override;
};

class PolygonTool : public BasicShapeTool
{
public:
    using BasicShapeTool::BasicShapeTool;
    const char *name() const override { return "Polygon"; }
    void drawPreviewShape(QPainter *painter, const QTransform &sceneToView) override;
    UndoCreatePrimitive *makeUndoCommand() override;

    // The side count of a polygon tool id (5 to 8), or 0 for another id.
    static int sidesForToolId(int id);

    int32_t sides = 0; // set by whoever creates the tool
};

class StarTool : public BasicShapeTool
{
public:
    static constexpr int kPoints = 5;
    static constexpr float kRatio = 0.4f;

    using BasicShapeTool::BasicShapeTool;
    const char *name() const override { return "Star"; }
    void drawPreviewShape(QPainter *painter, const QTransform &sceneToView) override;
    UndoCreatePrimitive *makeUndoCommand() override;
};

class DualStarTool : public BasicShapeTool
{
public:
    static constexpr int kPoints = 5;
    static constexpr float kRatio = 0.4f;
    static constexpr float kSecondRatio = 0.7f;

    using BasicShapeTool::BasicShapeTool;
    const char *name() const override { return "Dual-Star"; }
    void drawPreviewShape(QPainter *painter, const QTransform &sceneToView) override;
    UndoCreatePrimitive *makeUndoCommand() override;
};
