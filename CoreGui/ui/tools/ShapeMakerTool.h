#pragma once
// The shape maker: shows the regions that the selected closed outlines cut each other into,
// lets the user pick them by hovering and clicking or by dragging across them, and on leaving
// replaces the selected shapes by the picked regions as one undo step. The view owns the
// tool; the tool owns the shapes it took out of the document until it puts them back or hands
// them to that step.

#include "ui/tools/UITool.h"

#include <QList>
#include <QPointF>
#include <QSet>

#include <memory>
#include <vector>

class PathShape;
class Shape;
class ShapeRegions;
struct CubicBezier;

class ShapeMakerTool : public UITool
{
public:
    static constexpr int kToolId = 22;

    explicit ShapeMakerTool(EditWindow *view = nullptr);
    ~ShapeMakerTool() override;

    void mousePress(Point2 p) override;
    void refresh() override {}
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    bool canUndoRedoNow() override { return false; }
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    const char *name() const override { return "ShapeMaker"; }

    // Appends the inner points of a cubic given in view pixels, flat to a quarter pixel.
    static void flattenCubicForView(const CubicBezier &curve, QList<QPointF> &out, int depth = 0);

    // The fills of a region under the cursor or the drag, and of one already kept.
    static constexpr QColor kPaintedFill{255, 0, 0, 96};
    static constexpr QColor kKeptFill{128, 128, 255, 48};
    // The name of the replacement step.
    static QString undoName();

    // The shapes the tool works on, in document order, out of the document while it runs.
    QList<Shape *> selectedShapes;
    std::unique_ptr<ShapeRegions> engine;
    // Outlines of the regions under the cursor or swept by the current drag.
    QSet<const PathShape *> painted;
    bool pressed = false;
    bool savedFilledView = false;

private:
    void showRegions();
    void keepPainted();
    void finishReplacement();
    void putOriginalsBack();

    // Each selected shape with the shape it followed in the document (null at the bottom).
    struct Removed
    {
        Shape *shape = nullptr;
        Shape *after = nullptr;
    };
    std::vector<Removed> removed;
    QList<Shape *> originalSelection;
    QList<QPointF> scratch;
};
