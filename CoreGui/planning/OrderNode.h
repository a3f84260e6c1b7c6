#pragma once
// One node of a cut order graph: the thing it stands for and its edges both ways. Owned by
// the CutOrderGraph that made it; the key is never owned.

#include <QSet>

#include <cstdint>

struct OrderNode
{
    enum : int32_t {
        ShapeNode = 0,       // a shape that is cut
        PlaceholderNode = 1, // stands for a group of shapes, never cut itself
    };

    void *key = nullptr;
    int32_t kind = ShapeNode;
    // B is in A's prerequisites exactly when A is in B's dependents.
    QSet<OrderNode *> prerequisites; // released before this one
    QSet<OrderNode *> dependents;    // wait for this one
    int32_t ownedAt = -1;            // the owning graph's bookkeeping; -1 outside a graph
};
