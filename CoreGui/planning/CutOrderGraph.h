#pragma once
// Which shapes of a cut plan must be cut before which: the build fills it per pass, the
// rasteriser keeps it current and the travel optimiser drains it. The graph owns its nodes,
// never their keys. GUI thread only.

#include "planning/OrderNode.h"

#include <QMap>
#include <QSet>

#include <cstdint>
#include <vector>

class CutOrderGraph
{
public:
    CutOrderGraph() = default;
    ~CutOrderGraph();

    CutOrderGraph(const CutOrderGraph &) = delete;
    CutOrderGraph &operator=(const CutOrderGraph &) = delete;

    // A new node entered under key without looking for an existing one; callers look first.
    OrderNode *addNode(void *key, int32_t kind);
    OrderNode *findNode(void *key) const;
    // key waits for prerequisiteKey; a missing node is created with its kind.
    void addDependency(void *key, int32_t kind, void *prerequisiteKey, int32_t prerequisiteKind);
    // Refills ready with every node, of either kind, that waits for nothing.
    void collectReady();
    // Deletes key's node; dependents left with nothing to wait for join ready and freed.
    void release(void *key, QSet<OrderNode *> &freed);
    // The same for a node that `nodes` holds under its key, which keysUnique() vouches for.
    void release(OrderNode *node, QSet<OrderNode *> &freed);
    // Many releases in a row, as the travel optimiser drains a pass: between these calls a
    // release takes its node out of `ready` and off its edges at once, but leaves its entry in
    // `nodes` (the node unlinked, still allocated) until endReleases() drops them all in one
    // walk over the map. Only release() may be called in between; afterwards the graph is what
    // the releases one by one leave.
    void beginReleases();
    void endReleases();
    // Whether no node was ever entered under a key another node held, so that each node alive
    // is the one `nodes` holds under its key.
    bool keysUnique() const { return uniqueKeys; }
    // Moves oldKey's node, edges and all, to newKey.
    void replaceKey(void *oldKey, void *newKey);
    // Hands key's edges to intoKey's node, then removes key.
    void absorb(void *key, void *intoKey);
    // Deletes key's node and its edges; dependents become ready only at the next collectReady.
    void remove(void *key);
    void clear();

    QSet<OrderNode *> ready;
    QMap<void *, OrderNode *> nodes;

private:
    // The release of a node found under its key, with its map entry already dealt with.
    void releaseFound(OrderNode *node, QSet<OrderNode *> &freed);
    // Unlinks node from every node it shares an edge with, then deletes it (within a batch of
    // releases, keeps it for endReleases()).
    void destroyNode(OrderNode *node);

    // Every node alive, also those that addNode or replaceKey pushed out of `nodes` by
    // entering another node under their key: the graph still owns and frees them. Each node
    // knows its place here, so a pass that releases every node never hashes one to drop it.
    // Within a batch of releases a released node's place is left null until the batch ends.
    std::vector<OrderNode *> owned;
    bool uniqueKeys = true;
    bool batching = false;
    std::vector<OrderNode *> releasedInBatch; // out of `owned`, still in `nodes`
};
