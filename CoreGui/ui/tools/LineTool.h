#pragma once
// The line tool: draws paths of lines and cubic curves node by node, continues an open path
// from one of its ends and joins the drawn path to another. The node under the cursor is
// always already in the document as the newest undo step (the live step), replaced on every
// move. Created and owned by the design view; the path belongs to the document.

#include "ui/tools/UITool.h"

#include <QList>

#include <cstdint>

class PathShape;
class UndoNode;
struct PathVertex;
struct VertexEdit;

enum LineState : int32_t {
    LineIdle = 0,
    LineFirstSegment = 1,
    LineAddPoints = 2,
    LineContinue = 3,
    LineContinuePress = 4,
    LineJoin = 5,
};

// Whether the line tool draws the nodes and handles of its path; the H key toggles it, and
// every later line tool keeps the choice.
extern bool showLineNodes;

class LineTool : public UITool
{
public:
    explicit LineTool(EditWindow *view);
    ~LineTool() override;

    void mousePress(Point2 p) override;
    void refresh() override;
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    bool canUndoRedoNow() override { return !buttonDown; }
    bool finish() override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    bool statusText(QString &text, bool &replace) override;
    bool keyPress(QKeyEvent *event) override;
    const char *name() const override { return "Line"; }

    // Moves point onto the horizontal, vertical or diagonal through reference, by sectors of
    // about 24.3 degrees round each axis.
    void constrainPoint(Point2 &point, Point2 reference);
    void setCornerPointCursor();

    // New corner nodes get their position as both control points; smooth ones point along the
    // neighbours' mean direction, 0.35 of each neighbour's distance long.
    static PathVertex smoothNodeHandles(const PathShape &path, int i);
    static PathVertex smoothStartHandles(const PathShape &path);

    bool buttonDown = false;
    bool smoothPoint = false;
    bool firstSmooth = false;
    bool onOpenEnd = false;
    bool dragging = false;
    bool fromStart = false;
    bool keepStartHandles = false;
    bool lastDragged = false;
    bool constrained = false;
    int32_t pointCount = 0;
    Point2 pressPoint;
    Point2 olderPoint;
    Point2 prevPoint;
    Point2 currentPoint;
    Point2 firstPoint;
    Point2 firstHandles[2];
    Point2 dragHandles[2];
    Point2 savedHandles[2];
    Point2 lastMouse;
    PathShape *path = nullptr;       // owned by the document
    PathShape *joinTarget = nullptr; // owned by the document
    bool undoing = false;
    UndoNode *pendingStep = nullptr; // owned by the undo stack
    bool closed = false;
    bool smoothMode = false;
    bool hintShown = false;
    int32_t markerSize = 3;
    int32_t state = LineIdle;

private:
    void snapPress(Point2 &p, Qt::KeyboardModifiers mods, SnapResult &objectHit);
    void snapHover(Point2 &p, Qt::KeyboardModifiers mods);
    void showHint();
    void clearHint();
    void updateLive();
    void updateFirstSegment();
    void addLivePoint();
    void continuePath();
    void joinPath();
    bool keepEndUnlessCurved(PathVertex &end, bool endSmooth) const;
    // Gives a path's first node smooth control points when the live node lands on it.
    void closeOnSmoothStart(PathVertex &node, QList<VertexEdit> &edits);
    void pushClosingTest();
    void dropPending();
    void endPath();
    void tidyPath();
    void updateMarkerSize();
};
