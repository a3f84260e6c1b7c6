#pragma once
// The base of the tools that draw a primitive shape by dragging out the box it fills. It is a
// selection tool underneath: clicks select and the selection's handles still work, but a drag
// anywhere else draws, even over a shape. The release records the new shape and its selection
// as one undo step. The view owns the tool.

#include "core/geometry/Point2.h"
#include "ui/tools/SelectTool.h"

#include <QString>

class QPainter;
class QTransform;
class UndoCreatePrimitive;

// The drag box of the shape tools, from the press point to the cursor (scene mm): with
// `square` a square of side max(|dx|, |dy|), with `fromCentre` centred on the press point.
struct ShapeBox
{
    Point2 centre;
    Point2 size;
};
ShapeBox shapeBoxFromDrag(Point2 press, Point2 current, bool square, bool fromCentre);

// What the shape tools show in the status bar for a box: "s: %1" for a square, otherwise
// "w: %1,  h: %2", millimetres with 2 decimals in the default locale.
QString shapeBoxStatus(Point2 size, bool square);

// Snapping of the shape tools: object and grid snapping without control points, selected
// shapes included.
inline constexpr int kShapeToolSnapFlags = 8;

class BasicShapeTool : public SelectionTool
{
public:
    explicit BasicShapeTool(EditWindow *view);

    void mousePress(Point2 p) override;
    void refresh() override;
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    bool statusText(QString &text, bool &replace) override;
    // Nothing of the selection tool's to end: Escape gives way to the selection tool.
    bool finish() override { return UITool::finish(); }
    const char *name() const override { return "-basic-"; }

    // Strokes the kind's outline for the current box with the painter's pen; nothing is made.
    virtual void drawPreviewShape(QPainter *painter, const QTransform &sceneToView) = 0;
    // The kind's creation command for the current box; it adds the shape when constructed.
    virtual UndoCreatePrimitive *makeUndoCommand() = 0;

    // The signs the preview points take for the current device's mirror settings: -1 on an
    // axis the device mirrors.
    static Point2 previewMirror();

    bool square = false;
    Point2 boxCentre;
    Point2 boxSize;

protected:
    // True while the press belongs to the selection tool (a handle or a guide line).
    bool selectionHasPress() const { return dragMode != DragSelect; }
};
