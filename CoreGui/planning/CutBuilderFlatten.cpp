// The first stage of a build: document shapes become plan-owned paths and images in job
// coordinates, each on one job-local setting per layer priority.

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QDebug>

#include <memory>

namespace {

// Conversion leaves float noise between a primitive's end and the next one's start; below
// this the two are one point of the outline.
constexpr float kJoinGapTolerance = 1e-4f;

Matrix2x3 worldThen(const Shape &shape, const Matrix2x3 &outputTransform)
{
    Matrix2x3 m;
    Matrix2x3::multiply(shape.worldTransform(), &m, outputTransform);
    return m;
}

// Letters of a text on a layer that fills by group scan as one group: the text itself.
bool textScansAsGroup(const Shape &shape)
{
    if (shape.kind() != ShapeKind::Text || !shape.cutSetting)
        return false;
    const CutSetting &layer = *shape.cutSetting;
    return !layer.subLayers.isEmpty() && layer.subLayers.first().type != CutType::Line
        && layer.constMainSubLayer().scanOpt == ScanOpt::ByGroup;
}

// The walk carries the group link down instead of storing it on the document shapes: a link
// left on a document shape by an earlier plan may name a group deleted since.
void flattenWithin(CutBuilder &plan, Shape *shape, const Matrix2x3 &outputTransform, Shape *group)
{
    switch (shape->kind()) {
    case ShapeKind::Bitmap: {
        auto *copy = static_cast<BitmapShape *>(shape->clone(nullptr));
        copy->sourceGroup = group;
        copy->setTransform(worldThen(*shape, outputTransform));
        // Under the identity the document's mask already lies where the copy does.
        if (copy->cropShape && !outputTransform.isIdentity()) {
            Shape *mask = copy->cropShape;
            Shape *maskCopy = mask->clone(nullptr);
            maskCopy->parent = nullptr;
            maskCopy->setTransform(worldThen(*mask, outputTransform));
            plan.scratch.emplace_back(maskCopy);
            copy->cropShape = maskCopy;
        }
        plan.addFlattenedPath(copy, shape);
        return;
    }
    case ShapeKind::Group:
        for (Shape *child = static_cast<GroupShape *>(shape)->firstChild(); child;
             child = child->nextShape())
            flattenWithin(plan, child, outputTransform, shape);
        return;
    case ShapeKind::Array: {
        const QList<Shape *> copies = static_cast<ArrayShape *>(shape)->takeInstances();
        for (Shape *copy : copies) {
            // The scratch list owns the copy from here on, whatever its flattening gives.
            plan.scratch.emplace_back(copy);
            // A fresh copy may carry caches of its source; both steps together mark every
            // cache stale and tell its children and dependants.
            copy->markContentChanged();
            copy->markChanged();
            flattenWithin(plan, copy, outputTransform, group);
        }
        return;
    }
    default:
        break;
    }

    std::unique_ptr<Shape> converted(shape->toPaths(DocumentPrefs::outputTolerance(), outputTransform));
    if (!converted)
        return;
    Shape *link = textScansAsGroup(*shape) ? shape : group;
    if (converted->kind() != ShapeKind::Path) {
        converted->sourceGroup = link;
        plan.addFlattenedPath(converted.release(), shape);
        return;
    }
    auto *path = static_cast<PathShape *>(converted.get());
    // Joined before the run test: a hair gap would otherwise split one outline into two runs.
    path->closeGaps(kJoinGapTolerance, false);
    if (!path->isCompound()) {
        path->sourceGroup = link;
        plan.addFlattenedPath(converted.release(), shape);
        return;
    }
    // Each run would otherwise generate tabs of its own; the compound's are frozen first so
    // that the runs share them.
    path->tabPoints(false, false);
    path->setTabsAutomatic(false);
    QList<Shape *> runs;
    path->splitSubpaths(runs);
    for (Shape *run : std::as_const(runs)) {
        if (run->kind() == ShapeKind::Path)
            static_cast<PathShape *>(run)->closeGaps(kJoinGapTolerance, false);
        run->sourceGroup = link;
        plan.addFlattenedPath(run, shape);
    }
}

// The job-local setting's own palette entry: the document slot is shared by every setting on
// it and must keep its use count, so the copy never points at it.
LayerPaletteEntry *jobPaletteEntry(const LayerPaletteEntry *slot)
{
    auto *entry = new LayerPaletteEntry;
    if (slot) {
        entry->index = slot->index;
        entry->color = slot->color;
        entry->kind = slot->kind;
        entry->flag = slot->flag;
        entry->name = slot->name;
    }
    entry->owned = true;
    entry->plannerCount = 1;
    return entry;
}

} // namespace

void CutBuilder::flattenShape(Shape *shape, const Matrix2x3 &outputTransform)
{
    if (shape)
        flattenWithin(*this, shape, outputTransform, nullptr);
}

void CutBuilder::addFlattenedPath(Shape *shape, Shape *source)
{
    std::unique_ptr<Shape> owned(shape);
    if (!shape)
        return;
    if (shape->kind() != ShapeKind::Path && shape->kind() != ShapeKind::Bitmap) {
        qWarning().noquote() << "Can't add this shape type to flattened paths:" << shape->typeName();
        return;
    }
    CutSetting *layer = shape->cutSetting;
    if (!layer || !layer->doOutput || layer->subLayers.isEmpty()
        || layer->subLayers.first().type == CutType::Tool || shape->primitiveCount() == 0)
        return;

    const int priority = layer->priority;
    sourceOf.insert(shape, source);
    shape->shapeIndex = static_cast<int32_t>(output.size());
    output.append(owned.release());

    CutSetting *effective = layer->effectiveSetting();
    usedSettings.insert(effective);
    const int subLayer = effective->sourceSubLayer;
    if (CutSetting *shared = jobSettingIndex.value(priority).value(subLayer)) {
        shape->cutSetting = shared;
        return;
    }
    auto *job = new CutSetting(*effective);
    job->setPaletteEntry(jobPaletteEntry(layer->paletteEntry));
    job->priority = layer->priority;
    job->sourceSubLayer = layer->sourceSubLayer;
    job->name = layer->name;
    job->sourceSetting = effective;
    jobSettingIndex[priority][subLayer] = job;
    jobSettings.append(job);
    shape->cutSetting = job;
}
