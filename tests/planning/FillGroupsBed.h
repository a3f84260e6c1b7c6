#pragma once
// A pass set up for the fill-grouping stage, and a readable summary of what the stage left.

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"
#include "planning/LayerGroup.h"
#include "document/pathengine/PathTree.h"

#include "support/PathBuilders.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

namespace fixtures {

// A pass as the build hands it to the stage: plan paths in output order on job-local settings
// the plan owns, the pass tree over them, and one layer group per setting whose shapes are
// the pass shapes themselves (the first sub-layer).
struct FillBed
{
    std::deque<LayerPaletteEntry> paletteSlots; // outlive the plan's settings
    CutBuilder plan;
    PathTree tree;
    QList<GroupShape *> floodGroups;
    std::vector<std::unique_ptr<GroupShape>> documentGroups;
    QList<PathShape *> fillParts; // paths of combined layers that the fill pass scans

    FillBed() { tree.logTiming = false; }
    ~FillBed()
    {
        // The top groups hold their subgroups.
        for (auto &g : documentGroups)
            if (g && g->parent)
                (void)g.release();
    }

    CutSetting *layer(int32_t type, int32_t scanOpt = ScanOpt::Individual, bool flood = false,
                      int32_t priority = -1)
    {
        auto *setting = new CutSetting;
        LayerPaletteEntry &slot = paletteSlots.emplace_back();
        slot.owned = false;
        slot.index = static_cast<int32_t>(paletteSlots.size()) - 1;
        setting->setPaletteEntry(&slot);
        setting->priority = priority < 0 ? slot.index : priority;
        SubLayer &main = setting->mainSubLayer();
        main.type = type;
        main.scanOpt = scanOpt;
        main.floodFill = flood;
        main.suboutput = true;
        plan.jobSettings.append(setting);
        return setting;
    }

    // A top-level document group, or one inside `within`.
    GroupShape *group(GroupShape *within = nullptr)
    {
        documentGroups.push_back(std::make_unique<GroupShape>());
        GroupShape *g = documentGroups.back().get();
        if (within)
            within->addChild(g, false);
        return g;
    }

    PathShape *add(std::unique_ptr<PathShape> path, CutSetting *setting, Shape *link = nullptr)
    {
        PathShape *raw = path.release();
        raw->cutSetting = setting;
        raw->sourceGroup = link;
        raw->shapeIndex = static_cast<int32_t>(plan.output.size());
        plan.output.append(raw);
        plan.sourceOf.insert(raw, nullptr);
        return raw;
    }
    PathShape *square(float x, float y, float size, CutSetting *setting, Shape *link = nullptr)
    {
        return add(fixtures::rect(x, y, size, size), setting, link);
    }

    // Nesting, sub-layer expansion (the fill bit is set after the tree, as the build does),
    // the stage, then the shapes handed to the layer groups as the build's next step does.
    void run(bool sameLayerNesting = false)
    {
        plan.setOption(CutBuilder::SameLayerNesting, sameLayerNesting);
        tree.build(plan.output, sameLayerNesting, true, false);
        for (Shape *shape : std::as_const(plan.output)) {
            std::unique_ptr<LayerGroup> &g = plan.layerGroups[shape->cutSetting];
            if (!g) {
                g = std::make_unique<LayerGroup>();
                g->setting = shape->cutSetting;
                g->isLastSubLayer = true;
                plan.layerGroupList.append(g.get());
            }
            hold(*g, shape, shape);
            const int32_t type = shape->cutSetting->constMainSubLayer().type;
            auto *path = static_cast<PathShape *>(shape);
            if (type == CutType::Fill || type == CutType::OffsetFill || fillParts.contains(path))
                path->plannerFlags |= PathShape::rasterScanOutput;
        }
        plan.groupFills(tree, floodGroups);
        outputFromGroups();
    }

    // `shape` joins `group` as the copy of `source`.
    static void hold(LayerGroup &group, Shape *shape, Shape *source)
    {
        group.shapes.append(shape);
        group.sourceOfShape.insert(shape, source);
        group.shapeOfSource.insert(source, shape);
    }

    // The layer groups' shapes back in the plan, in group order, as the build's next step
    // takes them.
    void outputFromGroups()
    {
        plan.output.clear();
        for (const LayerGroup *g : std::as_const(plan.layerGroupList))
            plan.output.append(g->shapes);
    }

    // Per layer group, its entries: "P<vertices>" for a path, "G[...]" for a group shape.
    QString signature() const
    {
        QStringList layers;
        for (const LayerGroup *g : plan.layerGroupList) {
            QStringList entries;
            for (Shape *s : g->shapes)
                entries.append(describe(s));
            layers.append(entries.join(' '));
        }
        return layers.join(QStringLiteral(" | "));
    }

    static QString describe(Shape *s)
    {
        if (!s)
            return QStringLiteral("null");
        if (s->kind() == ShapeKind::Group) {
            QStringList children;
            for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
                children.append(describe(c));
            return QStringLiteral("G[%1]").arg(children.join(','));
        }
        return QStringLiteral("P%1").arg(static_cast<PathShape *>(s)->vertCount());
    }

    // Every shape still in the pass, group children included.
    QList<Shape *> liveShapes() const
    {
        QList<Shape *> all;
        for (const LayerGroup *g : plan.layerGroupList)
            for (Shape *s : g->shapes) {
                if (s->kind() == ShapeKind::Group) {
                    for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
                        all.append(c);
                } else {
                    all.append(s);
                }
            }
        return all;
    }
};

} // namespace fixtures
