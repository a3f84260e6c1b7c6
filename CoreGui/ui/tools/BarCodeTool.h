#pragma once
// Places a new bar code: a drag draws a square, the release creates a bar code of that size
// with the settings used last, selects it and opens the bar code dialog so the content can be
// typed; cancelling the dialog takes the bar code back. A selection tool underneath, like the
// basic shape tools, and deaf to input while the main window's modeless dialog is open. The
// view owns the tool.

#include "core/geometry/Point2.h"
#include "ui/tools/SelectTool.h"

#include <QString>

class BarCodeShape;
class QPainter;
class QTransform;

class BarCodeTool : public SelectionTool
{
public:
    static constexpr int kToolId = 14;
    static constexpr int kBarCodeCursor = 15;

    explicit BarCodeTool(EditWindow *view);
    ~BarCodeTool() override;

    void mousePress(Point2 p) override;
    void refresh() override;
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    bool statusText(QString &text, bool &replace) override;
    bool canUndoRedoNow() override { return true; }
    bool canUndo() override { return true; }
    bool canRedo() override { return true; }
    // Nothing of the selection tool's to end: Escape gives way to the selection tool.
    bool finish() override { return UITool::finish(); }
    const char *name() const override { return "BarCode"; }

    // The hint shown while the tool waits for a drag.
    static QString hint();
    // A bar code for the box, centred on it, on the current layer, with the settings of the
    // preferences' last bar code; owned by the caller.
    BarCodeShape *makeBarCode() const;

    bool square = false;
    Point2 boxCentre;
    Point2 boxSize;

private:
    bool blocked() const;
    bool selectionHasPress() const { return dragMode != DragSelect; }
    void createBarCode();
};
