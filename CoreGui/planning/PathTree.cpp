#include "planning/PathTree.h"

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapeops/ShapeGrid.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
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

bool byAbsArea(const PathTreeNode *a, const PathTreeNode *b)
{
    return std::fabs(a->area) < std::fabs(b->area);
}

} // namespace

PathTree::PathTree(const PathTree &other)
    : logTiming(other.logTiming),
      markShapes(other.markShapes),
      includeOpen(other.includeOpen),
      skipEdgeCheck(other.skipEdgeCheck),
      ascendingIndex(other.ascendingIndex),
      uniqueShapes(other.uniqueShapes)
{
    QHash<const PathTreeNode *, PathTreeNode *> copyOf;
    copyOf.reserve(other.nodes.size());
    nodes.reserve(other.nodes.size());
    for (const PathTreeNode *n : other.nodes) {
        auto *c = new PathTreeNode(*n);
        nodes.append(c);
        owned.insert(c);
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
    qDeleteAll(nodes);
    nodes.clear();
    nodeOf.clear();
    owned.clear();
    ascendingIndex = true;
    uniqueShapes = true;
}

void PathTree::build(const QList<Shape *> &shapes, bool sameLayerOnly, bool skipFillContainers,
                     bool anyLayer, QProgressDialog *progressDialog, int progressStart,
                     int progressEnd)
{
    QElapsedTimer timer;
    timer.start();

    QList<PathTreeNode *> order;
    if (!nodes.isEmpty())
        ascendingIndex = false; // the new nodes count from 0 again
    owned.reserve(owned.size() + shapes.size());
    for (int i = 0; i < shapes.size(); ++i) {
        auto *node = new PathTreeNode;
        node->index = i;
        nodes.append(node);
        owned.insert(node);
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
        if (nodeOf.contains(s))
            uniqueShapes = false;
        nodeOf.insert(s, node);
        order.append(node);
    }
    // Ascending area: the first qualifying container of a node is then the smallest, and a
    // placed node can leave the grid since every later node is at least as large.
    std::stable_sort(order.begin(), order.end(), byAbsArea);

    // Only these can become containers. A shape listed twice answers through its last node,
    // the one nodeOf keeps. The grid takes them in the order candidates are tried (ties by
    // list position, so that equal areas resolve the same way every run): its slots then
    // rank the candidates, and a search can stop at the first container it proves.
    QList<Shape *> containers;
    std::vector<PathTreeNode *> containerNodes;
    for (PathTreeNode *node : std::as_const(nodes)) {
        Shape *s = node->shape;
        if (!s || nodeOf.value(s) != node)
            continue;
        if (node->path->vertCount() >= kMinContainerVertices && (includeOpen || s->isClosed()))
            containerNodes.push_back(node);
    }
    std::sort(containerNodes.begin(), containerNodes.end(), [](const PathTreeNode *a, const PathTreeNode *b) {
        const float fa = std::fabs(a->area);
        const float fb = std::fabs(b->area);
        return fa < fb || (fa == fb && a->index < b->index);
    });
    std::vector<float> containerAreas;
    containerAreas.reserve(containerNodes.size());
    containers.reserve(static_cast<qsizetype>(containerNodes.size()));
    for (const PathTreeNode *c : containerNodes) {
        containers.append(c->shape);
        containerAreas.push_back(std::fabs(c->area));
    }
    ShapeGrid grid;
    grid.logFloaters = logTiming;
    grid.build(containers, ShapeGrid::Bounds);

    // The first node updates the dialog at once, so a dialog cancelled before the build
    // stops it before anything is placed.
    qint64 lastUpdate = -kProgressIntervalMs - 1;
    const int n = static_cast<int>(order.size());
    for (int k = 0; k < n; ++k) {
        PathTreeNode *node = order[k];
        if (progressDialog && timer.elapsed() - lastUpdate > kProgressIntervalMs) {
            lastUpdate = timer.elapsed();
            const float fraction = static_cast<float>(k) / static_cast<float>(n);
            progressDialog->setValue(
                progressStart + static_cast<int>(fraction * static_cast<float>(progressEnd - progressStart)));
            if (progressDialog->wasCanceled())
                return;
        }

        const float nodeArea = std::fabs(node->area);
        const int nodeLayer = layerIndexOf(node->path);
        const int nodeSubLayer = subLayerIndexOf(node->path);
        // Containers no larger than the node cannot qualify; the slots before them are skipped.
        const auto firstLarger = static_cast<int32_t>(
            std::upper_bound(containerAreas.begin(), containerAreas.end(), nodeArea) - containerAreas.begin());
        PathTreeNode *best = nullptr;
        grid.visitInSlotOrder(node->shape->bounds(), firstLarger, [&](int32_t slot, Shape *s) {
            if (s == node->shape || s == node->path)
                return false;
            PathTreeNode *c = containerNodes[static_cast<size_t>(slot)];
            const float cArea = std::fabs(c->area);
            if (!(nodeArea < cArea))
                return false;
            const int cLayer = layerIndexOf(c->path);
            const int cSubLayer = subLayerIndexOf(c->path);
            if (!sameLayerOnly || anyLayer) {
                if (cLayer == nodeLayer && cSubLayer != nodeSubLayer)
                    return false;
            } else if (cLayer != nodeLayer || cSubLayer != nodeSubLayer) {
                return false;
            }
            if (skipFillContainers && (c->path->plannerFlags & kFillPathBit))
                return false;
            if (!anyLayer && c->path->cutSetting == node->path->cutSetting
                && !(c->path->cutSetting && c->path->cutSetting->plannerMark))
                return false;
            const bool inside = (c->straight && node->straight)
                                    ? c->path->enclosesPolygon(*node->path, skipEdgeCheck)
                                    : c->path->encloses(*node->path);
            if (!inside)
                return false;
            best = c;
            return true; // candidates ascend, so the first container found is the smallest
        });
        if (best) {
            best->children.append(node);
            node->parent = best;
            grid.remove(node->shape);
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

bool PathTree::removeNode(PathTreeNode *node)
{
    const qsizetype at = positionOf(node);
    if (at < 0)
        return false;
    PathTreeNode *parent = node->parent;
    if (parent)
        parent->children.removeOne(node);
    for (PathTreeNode *child : std::as_const(node->children)) {
        child->parent = parent;
        if (parent)
            parent->children.append(child);
    }
    nodes.removeAt(at);
    owned.remove(node);
    if (node->shape)
        nodeOf.remove(node->shape);
    delete node;
    return true;
}

bool PathTree::removeShape(Shape *shape)
{
    if (!shape)
        return false;
    if (uniqueShapes) {
        PathTreeNode *node = nodeOf.value(shape, nullptr);
        return node && node->shape == shape && removeNode(node);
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
