// Fill grouping: before a pass is rasterised, the outlines of each fill layer become the units
// that are filled together. Holes join the outline around them (a scan fills by the even-odd
// rule, so it must see both at once); the layer's scan option then keeps each outline alone,
// joins the outlines of one top-level group, or joins the whole layer. Flood fills, which
// fill one region at a time, gather their outlines under new group shapes instead.

#include "planning/CutBuilder.h"

#include "document/CutSetting.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "planning/LayerGroup.h"
#include "document/pathengine/PathTree.h"

#include <QHash>
#include <QList>

#include <set>
#include <utility>

namespace {

bool isPath(const Shape *shape)
{
    return shape && shape->kind() == ShapeKind::Path;
}

// A path whose layer fills it: scan, offset or image layers, and the fill part of a combined
// scan-and-cut layer.
bool qualifiesForMerge(const Shape *shape)
{
    if (!isPath(shape) || !shape->cutSetting)
        return false;
    switch (shape->cutSetting->constMainSubLayer().type) {
    case CutType::Fill:
    case CutType::OffsetFill:
    case CutType::Image:
        return true;
    case CutType::LegacyScanCut:
        return (static_cast<const PathShape *>(shape)->plannerFlags & PathShape::rasterScanOutput) != 0;
    default:
        return false;
    }
}

bool visitsLayer(const CutSetting &setting)
{
    const SubLayer &main = setting.constMainSubLayer();
    if (!main.suboutput)
        return false;
    return main.type == CutType::Fill || main.type == CutType::OffsetFill
           || main.type == CutType::LegacyScanCut;
}

// Whether the node stands for an outline on a layer of this priority.
bool nodeHasPriority(const PathTreeNode *node, int priority)
{
    return node && node->path && node->shape && node->shape->cutSetting
           && node->shape->cutSetting->priority == priority;
}

Shape *outermostGroup(const Shape *shape)
{
    Shape *group = shape->sourceGroup;
    while (group && group->parent)
        group = group->parent;
    return group;
}

// The outline takes the other's primitives in; its bounds and closed answers go stale. Plan
// paths carry no transform of their own, so the vertices move over as they are.
void appendOutline(Shape *to, const Shape *from)
{
    auto *target = static_cast<PathShape *>(to);
    target->appendPath(*static_cast<const PathShape *>(from));
    target->cacheFlags |= ShapeCache::kAnyBoundsDirty | ShapeCache::closedDirty
                          | ShapeCache::subpathsClosedDirty;
}

void removeEmptyEntries(LayerGroup &group)
{
    group.shapes.removeIf([](const Shape *s) { return s == nullptr; });
}

// The fill unit a flood layer's outlines gather in: a new group shape in the first outline's
// place, with its layer and plan position, listed for the rasteriser.
GroupShape *startFloodUnit(PathShape *first, QList<GroupShape *> &groups)
{
    auto *unit = new GroupShape;
    unit->cutSetting = first->cutSetting;
    unit->shapeIndex = first->shapeIndex;
    groups.append(unit);
    unit->addChild(first, false);
    return unit;
}

// One job-local fill layer's pass over its layer group. Only the nested-outline merge changes
// the nesting, so only it works on a copy of the pass tree.
class FillGrouper
{
public:
    FillGrouper(LayerGroup &group, const CutSetting &setting, const PathTree &passTree,
                bool sameLayerNesting)
        : group(group),
          passTree(passTree),
          setting(setting),
          main(setting.constMainSubLayer()),
          sameLayerNesting(sameLayerNesting)
    {
    }

    // Shapes whose outlines went into others: deleted once every layer is done.
    QList<Shape *> holesMerged;
    // Paths joined into a layer-wide or group-wide path: deleted when this layer is done.
    QList<Shape *> joined;

    void run(QList<GroupShape *> &groups)
    {
        if (main.floodFill)
            mergeFloodHoles();
        else if (main.scanOpt != ScanOpt::MergeAll)
            mergeNestedOutlines();
        const bool flood = main.floodFill && main.type == CutType::Fill;
        if (main.scanOpt == ScanOpt::MergeAll)
            joinUnits(groups, flood, false);
        else if (main.scanOpt == ScanOpt::ByGroup)
            joinUnits(groups, flood, true);
    }

private:
    PathTreeNode *nodeOfEntry(Shape *shape, const PathTree &tree) const
    {
        Shape *source = group.sourceOfShape.value(shape);
        return source ? tree.nodeOf.value(source) : nullptr;
    }

    Shape *entryOfNode(const PathTreeNode *node) const
    {
        return node && node->shape ? group.shapeOfSource.value(node->shape) : nullptr;
    }

    // The shape leaves the group's maps; its entry in the list is dealt with by the caller.
    void forget(Shape *shape)
    {
        Shape *source = group.sourceOfShape.take(shape);
        if (source && group.shapeOfSource.value(source) == shape)
            group.shapeOfSource.remove(source);
    }

    // Holes are found by the parity of their same-priority ancestors (with same-layer nesting
    // the tree holds nothing else, so the depth says it) and go to the nearest such ancestor.
    void mergeFloodHoles()
    {
        struct Hole
        {
            PathTreeNode *node;
            PathTreeNode *container;
            qsizetype entry;
        };
        QList<Hole> holes;
        for (qsizetype i = 0; i < group.shapes.size(); ++i) {
            Shape *shape = group.shapes.at(i);
            if (!isPath(shape))
                continue;
            PathTreeNode *node = nodeOfEntry(shape, passTree);
            if (!node || !node->path)
                continue;
            int count = 0;
            if (sameLayerNesting) {
                count = node->depth;
            } else {
                for (const PathTreeNode *up = node->parent; up; up = up->parent)
                    if (nodeHasPriority(up, setting.priority))
                        ++count;
            }
            if ((count & 1) == 0)
                continue;
            PathTreeNode *container = node->parent;
            while (container && !nodeHasPriority(container, setting.priority))
                container = container->parent;
            if (container)
                holes.append({node, container, i});
        }
        for (const Hole &hole : std::as_const(holes)) {
            Shape *inner = entryOfNode(hole.node);
            Shape *outer = entryOfNode(hole.container);
            // The hole must be the entry it was found from, and the container a path of its own.
            if (!inner || inner != group.shapes.at(hole.entry) || !isPath(outer) || outer == inner)
                continue;
            appendOutline(outer, inner);
            group.shapes[hole.entry] = nullptr;
            forget(inner);
            holesMerged.append(inner);
        }
        removeEmptyEntries(group);
    }

    // The outline the entry would merge into, or null while it cannot merge yet: it must have
    // no outline of its own priority inside it left, and lie directly in one of this layer's.
    Shape *mergeTarget(qsizetype i, const PathTree &tree, PathTreeNode **nodeOut) const
    {
        Shape *shape = group.shapes.at(i);
        if (!shape || !qualifiesForMerge(shape) || shape->cutSetting->priority != setting.priority)
            return nullptr;
        PathTreeNode *node = nodeOfEntry(shape, tree);
        if (!node || !node->path || !node->parent)
            return nullptr;
        const int ownPriority = node->shape->cutSetting ? node->shape->cutSetting->priority
                                                         : setting.priority;
        for (const PathTreeNode *child : std::as_const(node->children))
            if (nodeHasPriority(child, ownPriority))
                return nullptr;
        Shape *target = entryOfNode(node->parent);
        if (!isPath(target) || target == shape || !target->cutSetting
            || target->cutSetting->priority != setting.priority)
            return nullptr;
        *nodeOut = node;
        return target;
    }

    // Every outline absorbs, innermost first, the outlines of its own layer nested in it, so
    // each remaining path is an outer outline with its holes and islands. Merges happen in the
    // order of a scan restarted from the first entry after each merge; a merge changes only
    // whether the container and the outlines that were inside the merged one can merge, so
    // only those are looked at again.
    void mergeNestedOutlines()
    {
        // Merged outlines leave the nesting as they go; the pass's own tree stays as it is.
        PathTree tree(passTree);
        QHash<Shape *, qsizetype> entryIndex;
        entryIndex.reserve(group.shapes.size());
        for (qsizetype i = 0; i < group.shapes.size(); ++i)
            if (group.shapes.at(i))
                entryIndex.insert(group.shapes.at(i), i);

        std::set<qsizetype> ready;
        PathTreeNode *unused = nullptr;
        for (qsizetype i = 0; i < group.shapes.size(); ++i)
            if (mergeTarget(i, tree, &unused))
                ready.insert(i);

        auto recheck = [&](Shape *shape) {
            const qsizetype j = entryIndex.value(shape, -1);
            if (j < 0)
                return;
            PathTreeNode *ignored = nullptr;
            if (mergeTarget(j, tree, &ignored))
                ready.insert(j);
            else
                ready.erase(j);
        };

        while (!ready.empty()) {
            const qsizetype i = *ready.begin();
            ready.erase(ready.begin());
            PathTreeNode *node = nullptr;
            Shape *target = mergeTarget(i, tree, &node);
            if (!target)
                continue;
            Shape *shape = group.shapes.at(i);
            appendOutline(target, shape);
            const QList<PathTreeNode *> movedUp = node->children;
            tree.removeNode(node);
            group.shapes[i] = nullptr;
            entryIndex.remove(shape);
            forget(shape);
            holesMerged.append(shape);
            recheck(target);
            for (const PathTreeNode *child : movedUp)
                recheck(entryOfNode(child));
        }
        removeEmptyEntries(group);
    }

    // "mergeAll" (byGroup false) or "byGroup": the qualifying paths of this layer join the
    // first of their unit, as geometry or, for a flood fill, as children of a new group.
    void joinUnits(QList<GroupShape *> &groups, bool flood, bool byGroup)
    {
        struct Unit
        {
            qsizetype first = -1;
            QList<qsizetype> later;
            int vertices = 0;
            int primitives = 0;
        };
        QHash<Shape *, qsizetype> unitOf; // by outermost document group; one key for the layer
        QList<Unit> units;
        for (qsizetype i = 0; i < group.shapes.size(); ++i) {
            Shape *shape = group.shapes.at(i);
            if (!shape || shape->cutSetting != &setting || !qualifiesForMerge(shape))
                continue;
            Shape *key = nullptr;
            if (byGroup) {
                key = outermostGroup(shape);
                if (!key)
                    continue; // a path from no group is a unit of its own
            }
            auto found = unitOf.constFind(key);
            if (found == unitOf.cend()) {
                unitOf.insert(key, units.size());
                units.append(Unit{});
                units.last().first = i;
            } else {
                units[*found].later.append(i);
            }
            const auto *path = static_cast<const PathShape *>(shape);
            Unit &unit = units[unitOf.value(key)];
            unit.vertices += path->vertCount();
            unit.primitives += path->primCount();
        }

        for (const Unit &unit : std::as_const(units)) {
            auto *first = static_cast<PathShape *>(group.shapes.at(unit.first));
            if (flood) {
                GroupShape *floodGroup = startFloodUnit(first, groups);
                group.shapes[unit.first] = floodGroup;
                // One notification for the whole unit: each would visit every child so far.
                for (qsizetype i : unit.later)
                    floodGroup->addChild(group.shapes.at(i), false);
                floodGroup->markChanged();
            } else {
                // Room for the whole unit first: the lists then grow once, not once per path.
                first->verts.items.reserve(unit.vertices);
                first->prims.items.reserve(unit.primitives);
                for (qsizetype i : unit.later) {
                    Shape *path = group.shapes.at(i);
                    appendOutline(first, path);
                    forget(path);
                    joined.append(path);
                }
            }
            for (qsizetype i : unit.later)
                group.shapes[i] = nullptr;
        }
        removeEmptyEntries(group);
    }

    LayerGroup &group;
    const PathTree &passTree;
    const CutSetting &setting;
    const SubLayer &main;
    const bool sameLayerNesting;
};

} // namespace

void CutBuilder::groupFills(PathTree &tree, QList<GroupShape *> &floodFillGroups)
{
    const bool sameLayerNesting = hasOption(SameLayerNesting);
    QList<Shape *> holesMerged;
    for (qsizetype s = jobSettings.size() - 1; s >= 0; --s) {
        CutSetting *setting = jobSettings.at(s);
        if (!setting || !visitsLayer(*setting))
            continue;
        auto found = layerGroups.find(setting);
        if (found == layerGroups.end() || !found->second)
            continue;
        FillGrouper grouper(*found->second, *setting, tree, sameLayerNesting);
        grouper.run(floodFillGroups);
        for (Shape *shape : std::as_const(grouper.joined))
            discardShape(shape);
        holesMerged.append(grouper.holesMerged);
    }
    for (Shape *shape : std::as_const(holesMerged))
        discardShape(shape);
}
