#pragma once
// The default tool of the design view: picks shapes by click or rubber band, drags them and
// the transform handles around them, pulls guide lines out of the view's edges and runs the
// rotate, align and flip keys. Owned by the view; every change goes through the undo stack.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "ui/tools/ToolHandle.h"
#include "ui/tools/UIToolWithGuides.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>

class QKeyEvent;
class QPainter;
class QTimerEvent;
class QTransform;
class Shape;
class UndoNode;

class SelectionTool : public UIToolWithGuides
{
public:
    static constexpr int kToolId = 1;
    // A press this close to the view's top or left edge pulls a guide line.
    static constexpr float kGuideEdgePx = 8.0f;
    static constexpr int kScrollIntervalMs = 30;

    enum DragMode : int32_t { DragSelect = 0, DragIdle = 1, DragGuideLine = 11 };

    explicit SelectionTool(EditWindow *view);
    ~SelectionTool() override;

    void mousePress(Point2 p) override;
    void refresh() override;
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    bool isBusy() override { return pressed; }
    void mouseDoubleClick(Point2 p) override;
    void viewChanged() override;
    void selectionChanged() override;
    bool finish() override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    bool statusText(QString &text, bool &replace) override;
    bool keyPress(QKeyEvent *event) override;
    bool keyRelease(QKeyEvent *event) override;
    const char *name() const override { return "Selection"; }

    // Handles (SelectionHandles.cpp).
    void rebuildHandles(bool withShapeHandle);
    // The four rotate handle pictures every selection tool draws, rebuilt from the resource.
    static void buildRotateImages();
    int handleAt(Point2 p) const;
    void update(int cursorIndex);
    void updateMoveGuides(bool enable, SnapResult *current, Point2 offset, Point2 &pointer);
    void showShapeHint();
    void setCursorIndex(int index);
    // One auto-scroll step; the timer calls it, tests call it as their clock.
    void scrollTick();

    Point2 pressPoint;
    Point2 grabOffset;
    Point2 currentPoint;
    QPointF viewPos;
    bool pressed = false;
    bool pressSnapApplied = false;
    bool dragStarted = false;
    bool constrained = false;
    bool swallowRelease = false;
    bool horizontalGuideLine = false;
    bool hintShown = false;
    bool clickSelects = true;
    int scrollTimer = 0;
    int32_t dragMode = DragSelect;
    ToolHandle activeHandle;
    std::unique_ptr<UndoNode> pendingEdit;
    Shape *clickedShape = nullptr;
    Rect2 selectionBox;
    Rect2 pressBox;
    SnapResult pressSnap;
    QString status;
    bool showStatus = false;
    QList<ToolHandle> handles;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void hover(int cursorIndex);
    void dragUpdate();
    void dragMove(Qt::KeyboardModifiers mods);
    void dragScale(Qt::KeyboardModifiers mods);
    void dragRotate(Qt::KeyboardModifiers mods);
    void dragShear();
    void dragShapeHandle();
    void dragModel(Qt::KeyboardModifiers mods);
    void dragGuideLine(Qt::KeyboardModifiers mods);
    void releaseSelection(Point2 p, Qt::KeyboardModifiers mods);
    void addGuideLine();
    void cancelDrag();
    void stopScrollTimer();
    void drawHandles(QPainter *painter, const QTransform &sceneToView);
    int firstMoveHandle() const;
};

// The best alignment of the moved box's sides and centre with the unselected top-level
// shapes; out is written only when something aligns.
void findMoveAlignment(Point2 pointer, const Rect2 &box, SnapResult &out);
