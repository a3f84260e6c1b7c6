#include "document/undo/UndoChangeCutIndex.h"

#include "core/LaserEvent.h"
#include "document/CurrentCutIndex.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

namespace {

bool onToolLayer(const Shape *shape)
{
    return shape->cutSetting && shape->cutSetting->isToolLayer();
}

// A setting always carries a palette entry, so a missing entry means a missing layer.
int32_t layerIndexOf(const Shape *shape)
{
    const LayerPaletteEntry *entry = shape->paletteEntry();
    return entry ? entry->index : UndoChangeCutIndex::kNoLayer;
}

} // namespace

UndoChangeCutIndex::UndoChangeCutIndex(int32_t oldIndex, int32_t newIndex,
                                       const QList<Shape *> &shapes, bool keepBitmaps)
    : oldIndex(oldIndex), newIndex(newIndex), shapes(shapes), keepBitmaps(keepBitmaps)
{
    applyCutIndex(true);
}

QString UndoChangeCutIndex::name() const
{
    return QStringLiteral("Select new cut index");
}

void UndoChangeCutIndex::undo()
{
    applyCutIndex(false);
}

void UndoChangeCutIndex::redo()
{
    applyCutIndex(true);
}

void UndoChangeCutIndex::applyCutIndex(bool redo)
{
    setCurrentCutIndex(redo ? newIndex : oldIndex);
    toolLayerChanged = false;
    int32_t counter = 0;
    for (Shape *shape : std::as_const(shapes)) {
        if (shape->isLocked() || shape->kind() == ShapeKind::Array)
            continue;
        // The counts follow the shape from its old layer to its new one.
        shape->adjustUseCounts(-1);
        moveShapeToLayer(shape, redo, counter);
        shape->adjustUseCounts(+1);
    }
    sendLaserEvent(LaserEventType::CutSelectionChanged);
    if (toolLayerChanged)
        sendLaserEvent(LaserEventType::SelectionChanged);
    if (!shapes.isEmpty()) {
        sendLaserEvent(LaserEventType::ShapesChanged);
        sendLaserEvent(LaserEventType::CutListChanged);
    }
}

void UndoChangeCutIndex::moveShapeToLayer(Shape *shape, bool redo, int32_t &counter)
{
    const bool wasOnToolLayer = onToolLayer(shape);
    // Before and after the move, so that both the old and the new layer rebuild their output.
    shape->markOutputDirty();

    if (shape->kind() == ShapeKind::Group) {
        for (Shape *child = static_cast<GroupShape *>(shape)->firstChild(); child;
             child = child->nextShape())
            moveShapeToLayer(child, redo, counter);
    } else {
        while (savedIndices.size() <= counter)
            savedIndices.append(0);
        int32_t target;
        if (redo) {
            savedIndices[counter] = layerIndexOf(shape);
            target = newIndex;
        } else {
            target = savedIndices.at(counter);
        }
        const bool bitmap = shape->kind() == ShapeKind::Bitmap;
        if (!(keepBitmaps && bitmap)) {
            CutSetting *layer = target == kNoLayer ? nullptr : cutSettingAt(target, bitmap);
            shape->cutSetting = layer;
            PathShape *outline = shape->outlinePath();
            if (outline && outline != shape)
                outline->cutSetting = layer;
        }
        // A kept bitmap takes its entry too, so undo walks the leaves in the same numbering.
        ++counter;
    }

    if (onToolLayer(shape) != wasOnToolLayer)
        toolLayerChanged = true;
    shape->markOutputDirty();
}
