/*
 * Adds one new shape to the document and takes it out again, with the same object kept through
 * every undo and redo. A derived constructor calls place, fills in the shape's own values and then
 * calls apply, so the shape is complete when the document receives it.
 */
#include "document/undo/UndoCreatePrimitive.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/Shape.h"

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

void sendCreationEvents()
{
    sendLaserEvent(LaserEventType::ShapesChanged);
    sendLaserEvent(LaserEventType::CutListChanged);
}

} // namespace

UndoCreatePrimitive::~UndoCreatePrimitive()
{
    if (ownsShape)
        delete shape;
}

Point2 UndoCreatePrimitive::mirrorScale()
{
    bool mirrorX = false;
    bool mirrorY = false;
    if (const DeviceDefinition *device = appGlobals.device) {
        device->getBool(QStringLiteral("MirrorX"), mirrorX);
        device->getBool(QStringLiteral("MirrorY"), mirrorY);
    }
    return Point2(mirrorX ? -1.0f : 1.0f, mirrorY ? 1.0f : -1.0f);
}

void UndoCreatePrimitive::place(Shape *created, Point2 centre, const LayerPaletteEntry &layer,
                                bool mirrored)
{
    shape = created;
    shape->cutSetting = cutSettingAt(layer.index, false);
    Matrix2x3 m = Matrix2x3::identity();
    if (mirrored)
        m.scaleByPoint(mirrorScale());
    // The translation is set after the scale, so mirroring turns the shape about its own centre
    // and leaves the centre where it was asked for.
    m.setTranslation(centre);
    shape->setTransform(m);
}

void UndoCreatePrimitive::undo()
{
    document().removeShape(shape, true);
    // From here until the next redo the destructor has to delete the shape.
    ownsShape = true;
    sendCreationEvents();
}

void UndoCreatePrimitive::redo()
{
    Q_ASSERT(!document().containsShape(shape));
    document().addShape(shape, true);
    ownsShape = false;
    sendCreationEvents();
}
