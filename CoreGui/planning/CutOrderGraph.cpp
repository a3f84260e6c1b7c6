#include "planning/CutOrderGraph.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Below one released node in this many map entries, a batch's end finds the entries one by
// one instead of walking the whole map.
constexpr size_t kSweepShare = 8;

} // namespace

CutOrderGraph::~CutOrderGraph()
{
    clear();
}

OrderNode *CutOrderGraph::addNode(void *key, int32_t kind)
{
    auto *node = new OrderNode;
    node->key = key;
    node->kind = kind;
    node->ownedAt = static_cast<int32_t>(owned.size());
    owned.push_back(node);
    const qsizetype before = nodes.size();
    nodes.insert(key, node);
    // The map did not grow: the node took the place of another one under the same key.
    if (nodes.size() == before)
        uniqueKeys = false;
    return node;
}

OrderNode *CutOrderGraph::findNode(void *key) const
{
    return nodes.value(key, nullptr);
}

void CutOrderGraph::addDependency(void *key, int32_t kind, void *prerequisiteKey, int32_t prerequisiteKind)
{
    OrderNode *node = findNode(key);
    if (!node)
        node = addNode(key, kind);
    OrderNode *prerequisite = findNode(prerequisiteKey);
    if (!prerequisite)
        prerequisite = addNode(prerequisiteKey, prerequisiteKind);
    prerequisite->dependents.insert(node);
    node->prerequisites.insert(prerequisite);
}

void CutOrderGraph::collectReady()
{
    ready.clear();
    for (OrderNode *node : std::as_const(nodes)) {
        if (node->prerequisites.isEmpty())
            ready.insert(node);
    }
}

void CutOrderGraph::release(void *key, QSet<OrderNode *> &freed)
{
    // One walk down the map finds and removes: a pass releases every one of its nodes.
    const auto it = nodes.find(key);
    if (it == nodes.end() || !it.value())
        return;
    OrderNode *node = it.value();
    if (batching) {
        // A node released earlier in the batch keeps its entry until the batch ends.
        if (node->ownedAt >= 0)
            releaseFound(node, freed);
        return;
    }
    nodes.erase(it);
    releaseFound(node, freed);
}

void CutOrderGraph::release(OrderNode *node, QSet<OrderNode *> &freed)
{
    if (!batching) {
        release(node->key, freed);
        return;
    }
    if (node->ownedAt >= 0)
        releaseFound(node, freed);
}

void CutOrderGraph::beginReleases()
{
    batching = true;
}

void CutOrderGraph::endReleases()
{
    batching = false;
    if (releasedInBatch.empty())
        return;
    // The nodes left close up in `owned`; a pass that released them all leaves it empty.
    if (releasedInBatch.size() == owned.size()) {
        owned.clear();
    } else {
        owned.erase(std::remove(owned.begin(), owned.end(), nullptr), owned.end());
        for (size_t i = 0; i < owned.size(); ++i)
            owned[i]->ownedAt = static_cast<int32_t>(i);
    }
    if (releasedInBatch.size() == static_cast<size_t>(nodes.size())) {
        nodes.clear(); // the usual end of a pass: every node released
    } else if (releasedInBatch.size() * kSweepShare < static_cast<size_t>(nodes.size())) {
        // A pass of a few nodes in a large graph (one of many layers, say): a walk over the
        // whole map per pass would cost far more than finding the few entries.
        for (OrderNode *node : releasedInBatch) {
            const auto it = nodes.find(node->key);
            if (it != nodes.end() && it.value() == node)
                nodes.erase(it);
        }
    } else {
        for (auto it = nodes.begin(); it != nodes.end();) {
            if (it.value() && it.value()->ownedAt < 0)
                it = nodes.erase(it);
            else
                ++it;
        }
    }
    // Freed in address order, which the allocator walks far faster than the order of release.
    std::sort(releasedInBatch.begin(), releasedInBatch.end(), std::less<OrderNode *>());
    for (OrderNode *node : releasedInBatch)
        delete node;
    releasedInBatch.clear();
}

void CutOrderGraph::releaseFound(OrderNode *node, QSet<OrderNode *> &freed)
{
    // A copy: a node that waits for itself sits in both of its own sets.
    const QSet<OrderNode *> dependents = node->dependents;
    for (OrderNode *dependent : dependents) {
        dependent->prerequisites.remove(node);
        if (dependent->prerequisites.isEmpty()) {
            ready.insert(dependent);
            freed.insert(dependent);
        }
    }
    ready.remove(node);
    freed.remove(node);
    destroyNode(node);
}

void CutOrderGraph::replaceKey(void *oldKey, void *newKey)
{
    OrderNode *node = findNode(oldKey);
    if (!node)
        return;
    nodes.remove(oldKey);
    node->key = newKey;
    const qsizetype before = nodes.size();
    nodes.insert(newKey, node);
    if (nodes.size() == before)
        uniqueKeys = false;
}

void CutOrderGraph::absorb(void *key, void *intoKey)
{
    OrderNode *source = findNode(key);
    OrderNode *target = findNode(intoKey);
    if (!source || !target || source == target)
        return;
    // An edge between the two merged nodes would make the target wait for itself.
    const QSet<OrderNode *> prerequisites = source->prerequisites;
    for (OrderNode *prerequisite : prerequisites) {
        if (prerequisite == target || prerequisite == source)
            continue;
        prerequisite->dependents.insert(target);
        target->prerequisites.insert(prerequisite);
    }
    const QSet<OrderNode *> dependents = source->dependents;
    for (OrderNode *dependent : dependents) {
        if (dependent == target || dependent == source)
            continue;
        target->dependents.insert(dependent);
        dependent->prerequisites.insert(target);
    }
    remove(key);
}

void CutOrderGraph::remove(void *key)
{
    OrderNode *node = findNode(key);
    if (!node)
        return;
    nodes.remove(key);
    // The dependents are left as they are; only the deleted node itself may not stay in ready.
    ready.remove(node);
    destroyNode(node);
}

void CutOrderGraph::clear()
{
    for (OrderNode *node : owned)
        delete node;
    owned.clear();
    for (OrderNode *node : releasedInBatch)
        delete node;
    releasedInBatch.clear();
    batching = false;
    nodes.clear();
    ready.clear();
    uniqueKeys = true;
}

void CutOrderGraph::destroyNode(OrderNode *node)
{
    const QSet<OrderNode *> prerequisites = node->prerequisites;
    for (OrderNode *prerequisite : prerequisites)
        prerequisite->dependents.remove(node);
    const QSet<OrderNode *> dependents = node->dependents;
    for (OrderNode *dependent : dependents)
        dependent->prerequisites.remove(node);
    if (batching) {
        // Within a batch the place stays empty until endReleases() closes the list up: moving
        // the last node into it would reach into one more node, anywhere in memory, per release.
        owned[static_cast<size_t>(node->ownedAt)] = nullptr;
        node->ownedAt = -1; // released: its entry in `nodes` goes at endReleases()
        releasedInBatch.push_back(node);
        return;
    }
    // The last node takes the freed place.
    OrderNode *last = owned.back();
    owned[static_cast<size_t>(node->ownedAt)] = last;
    last->ownedAt = node->ownedAt;
    owned.pop_back();
    delete node;
}
