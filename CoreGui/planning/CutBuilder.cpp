/*
 * Manages what a cut plan owns between and after builds: freeing it, measuring and slicing the
 * finished output, and renumbering layer priorities. The shape lists hold raw pointers that clear
 * deletes one list after another, so a shape may stand in only one of output, plannedShapes,
 * passShapes and the repeat variants at a time. Path shapes hand their raster buffers to the
 * shared pool before they are deleted. The destructor goes through clear as well.
 */
#include "planning/CutBuilder.h"

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "planning/BandSlicing.h"
#include "planning/LayerGroup.h"
#include "planning/PlannerRoutines.h"
#include "planning/RasterBufferPool.h"
#include "planning/RepeatVariants.h"

#include <QHash>

#include <utility>

namespace {

void deleteShapes(QList<Shape *> &shapes)
{
    for (Shape *shape : std::as_const(shapes)) {
        if (shape && shape->kind() == ShapeKind::Path)
            RasterBufferPool::instance().recycle(*static_cast<PathShape *>(shape));
        delete shape;
    }
    shapes.clear();
}

} // namespace

CutBuilder::CutBuilder() = default;

CutBuilder::~CutBuilder()
{
    clear();
}

void CutBuilder::setOption(uint32_t bit, bool on)
{
    if (on)
        options |= bit;
    else
        options &= ~bit;
}

void CutBuilder::clear()
{
    deleteScratch();
    deleteShapes(output);
    deleteShapes(plannedShapes);
    deleteShapes(passShapes);
    // Each record leaves the map before its shapes are deleted, so the map never holds a record
    // with dangling variants.
    while (!repeatVariants.empty()) {
        auto first = repeatVariants.begin();
        std::unique_ptr<RepeatVariants> record = std::move(first->second);
        repeatVariants.erase(first);
        deleteShapes(record->variants);
    }
    for (CutSetting *setting : std::as_const(jobSettings))
        delete setting;
    jobSettings.clear();
    usedSettings.clear();
    warnings.clear();
    sourceOf.clear();
    layerHasTabs.clear();
    jobSettingIndex.clear();
    keptSubLayers.clear();
    settingsToAdapt.clear();
    resetPassData();
}

Rect2 CutBuilder::outputBounds() const
{
    // The started flag keeps the empty starting rectangle out of the union; otherwise the bounds
    // would stretch to include the origin.
    Rect2 united;
    bool started = false;
    for (Shape *shape : output) {
        // Entries a caller took out are not part of the plan any more.
        if (!shape)
            continue;
        if (started) {
            united.unite(shape->bounds());
        } else {
            united = shape->bounds();
            started = true;
        }
    }
    return united;
}

void CutBuilder::sliceOutput(float from, float to, int alongX, QList<Shape *> &out) const
{
    sliceShapesToBand(output, from, to, alongX != 0, out);
}

void CutBuilder::deleteScratch()
{
    scratch.clear();
}

void CutBuilder::resetPassData()
{
    // The list only borrows the groups that layerGroups owns, so it is emptied first.
    layerGroupList.clear();
    layerGroups.clear();
}

void CutBuilder::addRepeatVariant(Shape *key, CutSetting *setting, Shape *shape)
{
    std::unique_ptr<RepeatVariants> &record = repeatVariants[key];
    if (!record) {
        record = std::make_unique<RepeatVariants>();
        record->key = key;
        record->setting = setting;
    }
    record->variants.append(shape);
}

void CutBuilder::rankLayerPriorities()
{
    // Equal priorities share a rank: 5, 2, 5, 9 gives the distinct values 2, 5, 9 and becomes 1,
    // 0, 1, 2.
    QList<int> distinct;
    for (const CutSetting *setting : std::as_const(jobSettings)) {
        if (setting && !distinct.contains(setting->priority))
            distinct.append(setting->priority);
    }
    sortIntsAscending(distinct);
    QHash<int, int> rankOf;
    for (int rank = 0; rank < distinct.size(); ++rank)
        rankOf.insert(distinct.at(rank), rank);
    for (CutSetting *setting : std::as_const(jobSettings)) {
        if (setting)
            setting->priority = rankOf.value(setting->priority);
    }
}
