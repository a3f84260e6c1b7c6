#pragma once
// The base of every interactive tool of the design view. The view creates the current tool,
// feeds it scene-millimetre points (y up) and deletes it when another tool is chosen.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QColor>
#include <QCursor>
#include <QObject>
#include <QString>

#include <cstdint>

class EditWindow;
class QKeyEvent;
class QPainter;
class QToolBar;
class QTransform;
class Shape;

enum SnapKind : int32_t {
    SnapNone = 0,
    SnapCenter = 1,
    SnapNode = 2,
    SnapControlOut = 4,
    SnapControlIn = 5,
    SnapOnEdge = 6,
    SnapMidpoint = 7,
    SnapIntersection = 8,
    SnapGrid = 9,
    SnapGuideH = 10,
    SnapGuideV = 11,
    SnapGuideHV = 12,
};

// The outcome of one snap.
struct SnapResult
{
    static constexpr float kNoDistance = 1e26f;

    void clear()
    {
        shape = nullptr;
        index = -1;
        kind = SnapNone;
        secondIndex = -1;
        candidateShape = nullptr;
        distance = kNoDistance;
    }

    Shape *shape = nullptr;
    int32_t index = -1;
    float x = 0.0f;
    float y = 0.0f;
    int32_t kind = SnapNone;
    int32_t secondIndex = -1;
    Shape *candidateShape = nullptr;
    float distance = kNoDistance;
};

// Handle size in screen pixels and the cursor image scale, shared by all tools; set from the
// NodeCursorSize preference whenever a tool is constructed.
extern float toolHandleSize;
extern float toolHandleScale;

// The shared tool cursors: a normal set and one with inverted colours for a dark background.
namespace ToolCursor {
inline constexpr int kCount = 17;
inline constexpr int kTextIndex = 14;  // the standard I-beam
inline constexpr int kArrowIndex = 16; // the standard arrow
// Builds both sets at the current handle scale; does nothing when they are built already.
void loadToolCursors();
const QCursor &normal(int index);
const QCursor &inverted(int index);
// The set the DarkBackground preference asks for.
const QCursor &current(int index);
} // namespace ToolCursor

class UITool : public QObject
{
public:
    explicit UITool(EditWindow *view);
    ~UITool() override;

    virtual QToolBar *toolBar() { return nullptr; }
    virtual void mousePress(Point2 p) = 0;
    virtual void refresh() = 0;
    virtual void mouseMove(Point2 p) = 0;
    virtual void mouseRelease(Point2 p) = 0;
    virtual bool isBusy() { return false; }
    virtual bool canUndoRedoNow() { return true; }
    virtual bool canUndo() { return canUndoRedoNow(); }
    virtual bool canRedo() { return canUndoRedoNow(); }
    virtual void mouseDoubleClick(Point2 p) { (void)p; }
    virtual void viewChanged() {}
    virtual void selectionChanged() {}
    virtual bool finish() { return false; }
    virtual void draw(QPainter *painter, const QTransform &sceneToView) = 0;
    virtual bool statusText(QString &text, bool &replace)
    {
        (void)text;
        (void)replace;
        return false;
    }
    virtual bool keyPress(QKeyEvent *event)
    {
        (void)event;
        return false;
    }
    virtual bool keyRelease(QKeyEvent *event)
    {
        (void)event;
        return false;
    }
    virtual bool inputText(const QString &text)
    {
        (void)text;
        return false;
    }
    virtual const char *name() const = 0;

    void setPointCursor();
    void setIntersectionCursor();
    void setLineCursor();
    void setLineCenterCursor();
    void setFilletPointCursor();
    void setArrowCursor();
    // Sets the shared cursor of `index` on the view, from the set the background asks for.
    void setToolCursor(int index);

    // The colour of the rubber band from `start` to `end` (scene points): green while the drag
    // runs leftwards on screen (it picks what it touches), red otherwise (what lies inside).
    static QColor dragRectColor(Point2 start, Point2 end);
    void drawDragRect(QPainter *painter, Point2 start, Point2 end);

    EditWindow *view;
    Rect2 visibleSceneRect;
    Rect2 viewRect;
    SnapResult snap;
    bool viewChangedPending = false;
};
