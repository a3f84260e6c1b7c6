#pragma once
// Which outlines of a shape list lie inside which others: every path and bitmap shape becomes
// a node whose parent is the smallest qualifying outline enclosing it. The tree owns its
// nodes, never the shapes; a build can also write the nesting bits into the outline paths.

#include <QHash>
#include <QList>
#include <QSet>

#include <cstdint>

class PathShape;
class QProgressDialog;
class Shape;

struct PathTreeNode
{
    Shape *shape = nullptr;    // null when the position holds no path or bitmap; not owned
    PathShape *path = nullptr; // the shape's outline path; not owned
    PathTreeNode *parent = nullptr;
    float area = 0.0f;         // signed, document space
    int32_t index = 0;         // position in the build list
    int32_t depth = 0;         // ancestors; 0 for roots
    bool closed = false;
    bool straight = false;     // not a bitmap, and every primitive is a line
    QList<PathTreeNode *> children; // not owned; in ascending absolute area
};

class PathTree
{
public:
    PathTree() = default;
    // Deep copy: new nodes with the same shapes and the same structure.
    PathTree(const PathTree &other);
    PathTree &operator=(const PathTree &) = delete;
    ~PathTree();

    // Fills the tree from the list (appending to what it holds). A cancel on the dialog stops
    // the build early: depths and nesting bits are then not written.
    void build(const QList<Shape *> &shapes, bool sameLayerOnly, bool skipFillContainers,
               bool anyLayer, QProgressDialog *progressDialog = nullptr, int progressStart = 0,
               int progressEnd = 0);
    void clear();
    // False, with nothing changed, for a node or shape not in the tree. The removed node's
    // children pass to its parent; depths are not recomputed.
    bool removeNode(PathTreeNode *node);
    bool removeShape(Shape *shape);
    // Many removals in a row: between these two calls a removal leaves its node (unlinked,
    // out of nodeOf, still allocated) in `nodes`, and endRemovals() drops them all in one pass,
    // so each removal costs its node's family rather than a move of the rest of the list.
    // Nothing may read `nodes` in between; afterwards it is what the removals one by one leave.
    void beginRemovals();
    void endRemovals();
    bool replaceShape(Shape *oldShape, Shape *newShape);

    bool logTiming = true;
    bool markShapes = true;
    bool includeOpen = true;
    bool skipEdgeCheck = false;
    QList<PathTreeNode *> nodes;             // owned, in build-list order
    QHash<Shape *, PathTreeNode *> nodeOf;

private:
    void setDepths(PathTreeNode *root);
    qsizetype positionOf(const PathTreeNode *node) const;
    // Takes an owned node out (at: its position in `nodes`, unused within a batch; inNodeOf
    // false when the caller dropped its nodeOf entry already).
    void unlinkNode(PathTreeNode *node, qsizetype at, bool inNodeOf = true);

    // Fills owned from nodes; a build or a copy leaves that to the first removal.
    void knowOwned();

    // What lets a removal find its node without walking the list: the nodes the tree owns
    // (the set of `nodes`, once ownedKnown), whether `nodes` still ascends in index (one
    // build, then only removals), and whether no shape has more than one node (then nodeOf
    // names every shape's only node).
    QSet<const PathTreeNode *> owned;
    bool ownedKnown = true;
    bool ascendingIndex = true;
    bool uniqueShapes = true;
    bool batching = false;
    QList<PathTreeNode *> removedInBatch; // still in `nodes`, to be dropped and deleted
};
