#pragma once
// The node editing tool: selects, drags and bends the nodes and segments of the selected path
// shapes, with a live preview that is recorded as one undo step at the release. Created and
// owned by the design view; its tool bar is handed to the main window through the view host.

#include "ui/tools/UITool.h"
#include "ui/tools/UIToolSnapping.h"

#include <QList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class PathShape;
class QAction;
class UndoGroup;
class UndoNode;
struct VertexEdit;

enum NodeEditMode : int32_t {
    SelectNodes = 0,
    InsertNode = 1,
    DeleteNode = 2,
    DeleteLine = 3,
    MakeSmoothNode = 4,
    MakeCornerNode = 5,
    MakeCurve = 6,
    MakeLine = 7,
    BreakNode = 8,
    AlignSelection = 9,
};

enum NodeDragKind : int32_t {
    DragNone = 0,
    DragRubberBand = 1,
    DragNodes = 2,
    DragSegment = 3,
};

class NodeEditTool : public UITool
{
    Q_OBJECT

public:
    static constexpr int kActionCount = 10;

    explicit NodeEditTool(EditWindow *view);
    ~NodeEditTool() override;

    QToolBar *toolBar() override { return tb; }
    void mousePress(Point2 p) override;
    void refresh() override;
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    bool isBusy() override { return buttonDown; }
    bool canUndoRedoNow() override { return !buttonDown; }
    void mouseDoubleClick(Point2 p) override { mousePress(p); }
    void selectionChanged() override { dropStaleNodes(); }
    bool finish() override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    bool keyPress(QKeyEvent *event) override;
    const char *name() const override { return "NodeEdit"; }

    // The nodes of the candidate paths whose document position lies in `rect`.
    void collectNodesInRect(const Rect2 &rect, QList<NodeHit> &out);
    // Copies every selected entry's present vertex into its saved copy.
    void refreshSavedNodes();
    // Drops the entries of `shape`'s outline path at `vertex` (every vertex for -1).
    void deselectNodesOf(Shape *shape, int vertex);
    // --- One-shot edits, each one undo step. ---
    void deleteSelectedNodes();
    // An inner segment of an open path splits it in two; others shorten the path, or delete
    // the shape with its only segment.
    void deleteSegment(const SegmentHit &hit);
    // Opens a closed path at the node, or splits an open one there into two paths.
    void breakAtNode(const NodeHit &hit);
    void makeCornerNode(const NodeHit &hit);
    void makeSmoothNode(const NodeHit &hit);
    // Turns a line into a curve; with `groupOut` the edit is handed back unrecorded.
    bool makeCurve(PathShape *path, int primIndex, std::unique_ptr<UndoGroup> *groupOut);
    void makeCurveAt(const SegmentHit &hit);
    void makeLine(const SegmentHit &hit);
    void alignSelectionToSegment(const SegmentHit &hit);
    // The turn (degrees) that brings a direction onto the nearest multiple of 45 degrees.
    static float alignmentTurn(float degrees);
    // Extends the open end at the node to the first outline its ray crosses (the path's own
    // included). The commands are applied and handed over in `out` for the caller to record;
    // a curve end gets a straight segment on a copy that takes the path's place, named in
    // `replacement`.
    void extendPathAtNode(const NodeHit &hit, std::vector<std::unique_ptr<UndoNode>> &out,
                          PathShape **replacement = nullptr);
    // Cuts the segment away between its nearest crossings with other outlines, one step.
    void trimSegment(const SegmentHit &hit);

    // Checks the action of `mode` and unchecks the others.
    void checkModeAction(int mode);

    // The selected nodes after dropping those whose shape has left the selection or whose
    // vertex is gone; nothing else ever reads the raw list.
    const QList<NodeHit> &selectedNodes();
    // The bend weight of the segment parameter t: how much of a bend the end's control
    // point takes rather than the start's.
    static float bendWeight(float t);
    // The segment and parameter the running bend moves.
    const SegmentHit &bendTarget() const { return bendHit; }
    // The overlay marker size (pixels) the NodeCursorSize preference asks for.
    static int32_t nodeMarkerSize();
    // Whether `shape` is one whose nodes the tool edits: a listed, visible, unlocked path.
    static bool isCandidatePath(Shape *shape);

    // Stamps the nudges for undo merging; tests put their own clock in.
    int64_t (*nudgeClock)() = nullptr;

    int32_t mode = SelectNodes;
    int32_t dragKind = DragNone;
    QAction *actions[kActionCount] = {};

public slots:
    void actionSelectNodes_triggered(bool checked);
    void actionInsertNode_triggered(bool checked);
    void actionDeleteNode_triggered(bool checked);
    void actionDeleteLine_triggered(bool checked);
    void actionMakeSmoothNode_triggered(bool checked);
    void actionMakeCornerNode_triggered(bool checked);
    void actionMakeCurve_triggered(bool checked);
    void actionMakeLine_triggered(bool checked);
    void actionBreakNode_triggered(bool checked);
    void actionAlignSelection_triggered(bool checked);

private:
    void setMode(int newMode);
    void dropStaleNodes();
    void dropPending();
    void refreshNodeDrag();
    void refreshSegmentBend();
    void joinOrClose();
    void clickSelect(Qt::KeyboardModifiers mods);
    void updateCursor();
    bool dragPastThreshold(Point2 p) const;
    void nudge(int key, Qt::KeyboardModifiers mods);
    // Inserts a node at the nearest segment within reach of the anchor (at `t`, or at the
    // nearest point when t is negative).
    void insertNodeAtAnchor(float t);
    // A click insertion: splits the segment under the (snapped) press point and grabs the new node.
    void insertNodeAtPress(Point2 p);
    // The nearest node of the candidate paths nearer the anchor than reachPx pixels.
    bool nodeNearAnchor(float reachPx, NodeHit &out);
    // The nearest segment of the candidate paths nearer the anchor than reachPx pixels.
    bool segmentNearAnchor(float reachPx, SegmentHit &out);
    // The E key: the end under the anchor, or the ends of the segment under it, as one step.
    void extendAtAnchor();
    // Builds the vertex edit of one entry moved by `offset` (path coordinates) from its saved copy.
    static VertexEdit movedEntry(const NodeHit &e, Point2 offset);

    Point2 pressPoint;
    Point2 anchor;
    Point2 currentPoint;
    bool buttonDown = false;
    bool dragStarted = false;
    bool constrained = false;
    Shape *snapTargetShape = nullptr;
    int32_t snapTargetVertex = -1;
    std::unique_ptr<UndoNode> pendingEdit;
    QList<NodeHit> nodeSelection;
    SegmentHit bendHit;
    float bendWeightValue = 0.0f;
    int32_t markerSize = 3;
    QToolBar *tb = nullptr;
};
