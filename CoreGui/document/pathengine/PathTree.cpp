#include "document/pathengine/PathTree.h"

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapeops/ShapeGrid.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include "core/geometry/Rect2.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The nesting bits of PathShape::plannerFlags.
constexpr uint8_t kFillPathBit = PathShape::rasterScanOutput; // read: fills never contain
constexpr uint8_t kOddDepthBit = PathShape::oddNestingDepth;
constexpr uint8_t kHoleBit = PathShape::secondTreeMark;       // odd number of closed ancestors

// The dialog is touched at most this often.
constexpr qint64 kProgressIntervalMs = 250;
// Fewer vertices than this cannot enclose anything.
constexpr int kMinContainerVertices = 3;

bool isTreeKind(const Shape *s)
{
    return s && (s->kind() == ShapeKind::Path || s->kind() == ShapeKind::Bitmap);
}

int layerIndexOf(const PathShape *path)
{
    const LayerPaletteEntry *entry = path->paletteEntry();
    return entry ? entry->index : -1;
}

int subLayerIndexOf(const PathShape *path)
{
    return path->cutSetting ? path->cutSetting->sourceSubLayer : 0;
}

void setBit(PathShape *path, uint8_t bit, bool on)
{
    path->plannerFlags = on ? (path->plannerFlags | bit) : (path->plannerFlags & ~bit);
}

} // namespace

PathTree::PathTree(const PathTree &other)
    : logTiming(other.logTiming),
      markShapes(other.markShapes),
      includeOpen(other.includeOpen),
      skipEdgeCheck(other.skipEdgeCheck),
      ownedKnown(false),
      ascendingIndex(other.ascendingIndex),
      uniqueShapes(other.uniqueShapes)
{
    QHash<const PathTreeNode *, PathTreeNode *> copyOf;
    copyOf.reserve(other.nodes.size());
    nodes.reserve(other.nodes.size());
    for (const PathTreeNode *n : other.nodes) {
        auto *c = new PathTreeNode(*n);
        nodes.append(c);
        copyOf.insert(n, c);
    }
    for (PathTreeNode *c : nodes) {
        if (c->parent)
            c->parent = copyOf.value(c->parent);
        for (PathTreeNode *&child : c->children)
            child = copyOf.value(child);
    }
    for (auto it = other.nodeOf.cbegin(); it != other.nodeOf.cend(); ++it)
        nodeOf.insert(it.key(), copyOf.value(it.value()));
}

PathTree::~PathTree()
{
    clear();
}

void PathTree::clear()
{
    qDeleteAll(nodes); // the batch's removed nodes are still among them
    nodes.clear();
    removedInBatch.clear();
    batching = false;
    nodeOf.clear();
    owned.clear();
    ownedKnown = true;
    ascendingIndex = true;
    uniqueShapes = true;
}

namespace {

// What the parent search reads of a container, copied out once so that rejecting a candidate
// touches one small record instead of the shape, its outline and its cut setting.
struct ContainerKey
{
    Rect2 bounds; // the outline's; both containment tests begin by asking it to hold the node's
    const CutSetting *cut = nullptr;
    PathTreeNode *node = nullptr;
    float absArea = 0.0f;
    int32_t layer = -1;
    int32_t subLayer = 0;
    bool fill = false;   // a fill path, which never contains
    bool marked = false; // its cut setting carries the planner mark
    bool straight = false;
};

// The same for a node of this build, in the order the nodes are placed.
struct NodeKey
{
    Rect2 queryBounds; // the shape's
    Rect2 bounds;      // the outline's
    const CutSetting *cut = nullptr;
    PathTreeNode *node = nullptr;
    float absArea = 0.0f;
    int32_t layer = -1;
    int32_t subLayer = 0;
    int32_t gridSlot = -1; // where the grid holds this node's shape, if it does
    bool fill = false;
    bool marked = false;
    bool hasPrims = false;
};

} // namespace

void PathTree::build(const QList<Shape *> &shapes, bool sameLayerOnly, bool skipFillContainers,
                     bool anyLayer, QProgressDialog *progressDialog, int progressStart,
                     int progressEnd)
{
    QElapsedTimer timer;
    timer.start();

    const qsizetype firstNew = nodes.size();
    ownedKnown = false; // the new nodes join the set when a removal first needs it
    if (!nodes.isEmpty())
        ascendingIndex = false; // the new nodes count from 0 again
    nodes.reserve(firstNew + shapes.size());
    nodeOf.reserve(nodeOf.size() + shapes.size());
    // By build-list position: the bounds are read here, in list order, rather than in the
    // area order of the search.
    std::vector<NodeKey> keyAt(static_cast<size_t>(shapes.size()));
    // Nodes of this build whose shape is listed again later: nodeOf names the later node.
    std::vector<bool> superseded(static_cast<size_t>(shapes.size()), false);
    std::vector<std::pair<float, PathTreeNode *>> order;
    order.reserve(static_cast<size_t>(shapes.size()));
    for (int i = 0; i < shapes.size(); ++i) {
        auto *node = new PathTreeNode;
        node->index = i;
        nodes.append(node);
        Shape *s = shapes[i];
        if (!isTreeKind(s))
            continue;
        PathShape *outline = s->outlinePath();
        if (!outline)
            continue;
        node->path = outline;
        outline->plannerIndex = i;
        node->closed = s->isClosed();
        node->straight = s->kind() != ShapeKind::Bitmap && outline->hasOnlyLines();
        node->area = outline->signedArea(nullptr);
        node->shape = s;
        // One lookup: the hash grows exactly when the shape was not in it yet.
        const qsizetype before = nodeOf.size();
        PathTreeNode *&entry = nodeOf[s];
        if (nodeOf.size() == before) {
            uniqueShapes = false;
            const PathTreeNode *earlier = entry;
            if (earlier && earlier->index < i && keyAt[static_cast<size_t>(earlier->index)].node == earlier)
                superseded[static_cast<size_t>(earlier->index)] = true;
        }
        entry = node;
        NodeKey &key = keyAt[static_cast<size_t>(i)];
        key.queryBounds = s->bounds();
        key.bounds = outline->bounds();
        key.cut = outline->cutSetting;
        key.node = node;
        key.absArea = std::fabs(node->area);
        key.layer = layerIndexOf(outline);
        key.subLayer = subLayerIndexOf(outline);
        key.fill = (outline->plannerFlags & kFillPathBit) != 0;
        key.marked = outline->cutSetting && outline->cutSetting->plannerMark;
        key.hasPrims = !outline->prims.items.isEmpty();
        order.emplace_back(key.absArea, node);
    }
    // Ascending area: the first qualifying container of a node is then the smallest, and a
    // placed node can leave the grid since every later node is at least as large.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    // Only these can become containers. A shape listed twice answers through its last node,
    // the one nodeOf keeps. The grid takes them in the order candidates are tried (ties by
    // list position, so that equal areas resolve the same way every run): its slots then
    // rank the candidates, and a search can stop at the first container it proves.
    struct Candidate
    {
        float absArea;
        int32_t index;
        PathTreeNode *node;
        bool fromThisBuild;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(static_cast<size_t>(nodes.size()));
    // For each node of this build, the build position of its shape's last node.
    std::vector<int32_t> lastOf(static_cast<size_t>(shapes.size()), -1);
    for (qsizetype at = 0; at < nodes.size(); ++at) {
        PathTreeNode *node = nodes[at];
        Shape *s = node->shape;
        if (!s)
            continue;
        const bool fromThisBuild = at >= firstNew;
        if (fromThisBuild) {
            const auto i = static_cast<size_t>(node->index);
            if (superseded[i]) {
                lastOf[i] = nodeOf.value(s)->index;
                continue;
            }
            lastOf[i] = node->index;
        } else if (nodeOf.value(s) != node) {
            continue;
        }
        if (node->path->vertCount() >= kMinContainerVertices && (includeOpen || s->isClosed()))
            candidates.push_back({std::fabs(node->area), node->index, node, fromThisBuild});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return a.absArea < b.absArea || (a.absArea == b.absArea && a.index < b.index);
    });
    // The grid is given the bounds read above; a node of an earlier build is read afresh, as
    // the grid itself would read it.
    QList<Shape *> containers;
    containers.reserve(static_cast<qsizetype>(candidates.size()));
    std::vector<ShapeGrid::BoundsEntry> gridEntries;
    gridEntries.reserve(candidates.size());
    std::vector<float> containerAreas;
    containerAreas.reserve(candidates.size());
    std::vector<ContainerKey> containerKeys;
    containerKeys.reserve(candidates.size());
    std::vector<int32_t> slotAt(static_cast<size_t>(shapes.size()), -1);
    for (const Candidate &c : candidates) {
        const auto slot = static_cast<int32_t>(containerKeys.size());
        Shape *shape = c.node->shape;
        PathShape *path = c.node->path;
        ContainerKey key;
        ShapeGrid::BoundsEntry entry;
        if (c.fromThisBuild) {
            const NodeKey &k = keyAt[static_cast<size_t>(c.index)];
            key.bounds = k.bounds;
            key.cut = k.cut;
            key.layer = k.layer;
            key.subLayer = k.subLayer;
            key.fill = k.fill;
            key.marked = k.marked;
            entry = {k.queryBounds, k.bounds, k.hasPrims};
            slotAt[static_cast<size_t>(c.index)] = slot;
        } else {
            key.bounds = path->bounds();
            key.cut = path->cutSetting;
            key.layer = layerIndexOf(path);
            key.subLayer = subLayerIndexOf(path);
            key.fill = (path->plannerFlags & kFillPathBit) != 0;
            key.marked = path->cutSetting && path->cutSetting->plannerMark;
            entry.bounds = shape->bounds();
            if (PathShape *outline = shape->outlinePath()) {
                entry.outlineBounds = outline->bounds();
                entry.hasOutline = !outline->prims.items.isEmpty();
            }
        }
        key.node = c.node;
        key.absArea = c.absArea;
        key.straight = c.node->straight;
        containerKeys.push_back(key);
        containerAreas.push_back(c.absArea);
        containers.append(shape);
        gridEntries.push_back(entry);
    }
    ShapeGrid grid;
    grid.logFloaters = logTiming;
    grid.buildFromBounds(containers, gridEntries);
    std::vector<ShapeGrid::BoundsEntry>().swap(gridEntries);

    std::vector<NodeKey> search;
    search.reserve(order.size());
    for (const auto &entry : order) {
        const auto i = static_cast<size_t>(entry.second->index);
        search.push_back(keyAt[i]);
        search.back().gridSlot = slotAt[static_cast<size_t>(lastOf[i])];
    }
    std::vector<NodeKey>().swap(keyAt);

    // The first node updates the dialog at once, so a dialog cancelled before the build
    // stops it before anything is placed.
    qint64 lastUpdate = -kProgressIntervalMs - 1;
    const int n = static_cast<int>(search.size());
    for (int k = 0; k < n; ++k) {
        const NodeKey &q = search[static_cast<size_t>(k)];
        PathTreeNode *node = q.node;
        if (progressDialog && timer.elapsed() - lastUpdate > kProgressIntervalMs) {
            lastUpdate = timer.elapsed();
            const float fraction = static_cast<float>(k) / static_cast<float>(n);
            progressDialog->setValue(
                progressStart + static_cast<int>(fraction * static_cast<float>(progressEnd - progressStart)));
            if (progressDialog->wasCanceled())
                return;
        }

        // Containers no larger than the node cannot qualify; the slots before them are skipped.
        const auto firstLarger = static_cast<int32_t>(
            std::upper_bound(containerAreas.begin(), containerAreas.end(), q.absArea) - containerAreas.begin());
        PathTreeNode *best = nullptr;
        grid.visitInSlotOrder(q.queryBounds, firstLarger, [&](int32_t slot, Shape *s) {
            if (s == node->shape || s == node->path)
                return false;
            const ContainerKey &c = containerKeys[static_cast<size_t>(slot)];
            if (!(q.absArea < c.absArea))
                return false;
            if (!sameLayerOnly || anyLayer) {
                if (c.layer == q.layer && c.subLayer != q.subLayer)
                    return false;
            } else if (c.layer != q.layer || c.subLayer != q.subLayer) {
                return false;
            }
            if (skipFillContainers && c.fill)
                return false;
            if (!anyLayer && c.cut == q.cut && !c.marked)
                return false;
            // Both tests below reject first when the bounds do not nest; this is that test.
            if (!c.bounds.contains(q.bounds))
                return false;
            const bool inside = (c.straight && node->straight)
                                    ? c.node->path->enclosesPolygon(*node->path, skipEdgeCheck)
                                    : c.node->path->encloses(*node->path);
            if (!inside)
                return false;
            best = c.node;
            return true; // candidates ascend, so the first container found is the smallest
        });
        if (best) {
            best->children.append(node);
            node->parent = best;
            grid.removeSlot(q.gridSlot);
        }
    }

    for (PathTreeNode *node : std::as_const(nodes)) {
        if (node->parent)
            continue;
        if (markShapes && node->path) {
            setBit(node->path, kOddDepthBit, false);
            setBit(node->path, kHoleBit, false);
        }
        setDepths(node);
    }

    if (logTiming)
        qDebug().noquote() << "PathTree build:" << timer.elapsed();
}

void PathTree::setDepths(PathTreeNode *root)
{
    // Explicit stack: nests can be deeper than the call stack is safe for. The count is of
    // the closed ancestors, whose parity is the hole bit.
    QList<std::pair<PathTreeNode *, int>> stack;
    stack.append({root, 0});
    while (!stack.isEmpty()) {
        const auto [p, closedAbove] = stack.takeLast();
        const int closedForChildren = closedAbove + (p->closed ? 1 : 0);
        for (PathTreeNode *c : std::as_const(p->children)) {
            c->depth = p->depth + 1;
            if (c->path && markShapes) {
                setBit(c->path, kOddDepthBit, (c->depth & 1) != 0);
                setBit(c->path, kHoleBit, (closedForChildren & 1) != 0);
            }
            stack.append({c, closedForChildren});
        }
    }
}

qsizetype PathTree::positionOf(const PathTreeNode *node) const
{
    if (!owned.contains(node))
        return -1;
    if (ascendingIndex) {
        const auto it = std::lower_bound(nodes.cbegin(), nodes.cend(), node->index,
                                         [](const PathTreeNode *n, int32_t index) { return n->index < index; });
        if (it != nodes.cend() && *it == node)
            return it - nodes.cbegin();
    }
    return nodes.indexOf(node);
}

void PathTree::knowOwned()
{
    if (ownedKnown)
        return;
    owned.clear();
    owned.reserve(nodes.size());
    for (const PathTreeNode *n : std::as_const(nodes))
        owned.insert(n);
    // Nodes a batch removed wait in `nodes` for its end but are no longer the tree's.
    for (const PathTreeNode *n : std::as_const(removedInBatch))
        owned.remove(n);
    ownedKnown = true;
}

bool PathTree::removeNode(PathTreeNode *node)
{
    knowOwned();
    // Within a batch the node stays where it is in `nodes`, so only its ownership is asked.
    const qsizetype at = batching ? (owned.contains(node) ? 0 : -1) : positionOf(node);
    if (at < 0)
        return false;
    unlinkNode(node, at);
    return true;
}

void PathTree::unlinkNode(PathTreeNode *node, qsizetype at, bool inNodeOf)
{
    PathTreeNode *parent = node->parent;
    if (parent)
        parent->children.removeOne(node);
    for (PathTreeNode *child : std::as_const(node->children)) {
        child->parent = parent;
        if (parent)
            parent->children.append(child);
    }
    if (ownedKnown)
        owned.remove(node);
    if (node->shape && inNodeOf)
        nodeOf.remove(node->shape);
    node->children.clear();
    node->parent = nullptr;
    if (batching) {
        // Left in `nodes` until the batch ends: a search by shape must pass it by.
        node->shape = nullptr;
        node->path = nullptr;
        removedInBatch.append(node);
        return;
    }
    nodes.removeAt(at);
    delete node;
}

void PathTree::beginRemovals()
{
    batching = true;
    // A pass usually takes every node: room for them all at once, not grown node by node.
    removedInBatch.reserve(nodes.size());
}

void PathTree::endRemovals()
{
    batching = false;
    if (removedInBatch.isEmpty())
        return;
    // Sorted addresses searched in one small array: a pass that took every node would
    // otherwise build a hash set as large as the tree.
    std::vector<const PathTreeNode *> removed(removedInBatch.cbegin(), removedInBatch.cend());
    const std::less<const PathTreeNode *> before;
    std::sort(removed.begin(), removed.end(), before);
    // Each node of the batch is one of `nodes` (its shape is gone, so no search finds it twice):
    // a batch as large as the list took all of them.
    if (removed.size() == static_cast<size_t>(nodes.size()))
        nodes.clear();
    else
        nodes.removeIf([&](const PathTreeNode *n) { return std::binary_search(removed.cbegin(), removed.cend(), n, before); });
    // Deleted in address order too: the allocator walks the freed blocks far faster so than in
    // the order the batch took them.
    for (const PathTreeNode *node : removed)
        delete node;
    removedInBatch.clear();
}

bool PathTree::removeShape(Shape *shape)
{
    if (!shape)
        return false;
    if (uniqueShapes) {
        const auto it = nodeOf.find(shape);
        PathTreeNode *node = it == nodeOf.end() ? nullptr : it.value();
        if (!node || node->shape != shape)
            return false;
        // nodeOf names only live nodes of this tree: within a batch such a node needs no
        // ownership check, so a pass that takes every outline never fills the owned set. Its
        // entry, found once, is dropped here rather than looked up again.
        if (batching) {
            nodeOf.erase(it);
            unlinkNode(node, 0, false);
            return true;
        }
        return removeNode(node);
    }
    // A shape with several nodes loses the first of them.
    for (PathTreeNode *node : std::as_const(nodes))
        if (node->shape == shape && shape)
            return removeNode(node);
    return false;
}

bool PathTree::replaceShape(Shape *oldShape, Shape *newShape)
{
    PathTreeNode *node = nodeOf.value(oldShape);
    if (!node)
        return false;
    if (newShape != oldShape && nodeOf.contains(newShape))
        uniqueShapes = false;
    nodeOf.remove(oldShape);
    nodeOf.insert(newShape, node);
    node->shape = newShape;
    node->path = newShape ? newShape->outlinePath() : nullptr;
    return true;
}
