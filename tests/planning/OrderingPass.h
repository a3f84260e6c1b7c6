#pragma once
// One pass for the ordering tests: owned paths in list order, the pass's order graph with a
// node per path and its path tree, plus the bed size and view mirroring set for the test.

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/PathShape.h"
#include "planning/CutOrderGraph.h"
#include "planning/OrderContext.h"
#include "document/pathengine/PathTree.h"

#include <QList>

#include <memory>
#include <vector>

namespace fixtures {

// A 600 x 400 bed seen without mirroring, put back afterwards.
struct OrderingBed
{
    Point2 savedSize;

    explicit OrderingBed(Point2 size = {600.0f, 400.0f}, bool mirrorX = false, bool mirrorY = false)
        : savedSize(appGlobals.workspace.machineSize)
    {
        appGlobals.workspace.machineSize = size;
        DocumentPrefs::setMirror(mirrorX, mirrorY);
    }
    ~OrderingBed()
    {
        appGlobals.workspace.machineSize = savedSize;
        DocumentPrefs::setMirror(false, false);
    }
};

struct OrderingPass
{
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;
    CutOrderGraph graph;
    PathTree tree;

    PathShape *add(std::unique_ptr<PathShape> path)
    {
        PathShape *raw = path.get();
        owned.push_back(std::move(path));
        list.append(raw);
        graph.addNode(raw, OrderNode::ShapeNode);
        return raw;
    }
    // `later` is cut only after `first`.
    void after(Shape *later, Shape *first)
    {
        graph.addDependency(later, OrderNode::ShapeNode, first, OrderNode::ShapeNode);
    }
    // Builds the tree and collects the ready nodes, as the build does before the optimiser.
    void prepare()
    {
        tree.logTiming = false;
        tree.build(list, false, false, true);
        graph.collectReady();
    }
    // A ByScore context over the whole pass.
    OrderContext scoreContext(uint32_t flags, Point2 start = {})
    {
        OrderContext ctx;
        ctx.shapes = list;
        ctx.modes = {OrderContext::ByScore};
        ctx.flags = flags;
        ctx.graph = &graph;
        ctx.pathTree = &tree;
        ctx.position = start;
        return ctx;
    }
};

inline Point2 firstPoint(const PathShape *p)
{
    return p->vertexPos(p->prims.at(0).p0);
}

inline Point2 secondPoint(const PathShape *p)
{
    return p->vertexPos(p->prims.at(0).p1);
}

} // namespace fixtures
