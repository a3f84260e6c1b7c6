/*
 * Makes and cuts the link between an image and its crop shape, then brings the image up to date.
 * Both attachCrop and detachCrop alter the link first and call changed() last, so the previews are
 * rebuilt from the finished state.
 */
#include "document/undo/ImageCropCommand.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

} // namespace

ImageCropCommand::ImageCropCommand(BitmapShape *image, Shape *cropShape)
    : image(image), cropShape(cropShape), oldTransform(image->transform)
{
    Q_ASSERT(image && cropShape);
}

void ImageCropCommand::tieCrop(LaserDocument &doc, BitmapShape *image, Shape *cropShape)
{
    image->cropShape = cropShape;
    image->setState(ShapeState::hasPartner, true);
    cropShape->usedBy = image;
    cropShape->setState(ShapeState::usedByOther, true);
    doc.linkShapes(image, cropShape);
}

// The crop shape is passed in because the image's own pointer to it is the first thing cleared.
void ImageCropCommand::untieCrop(LaserDocument &doc, BitmapShape *image, Shape *cropShape)
{
    image->cropShape = nullptr;
    image->setState(ShapeState::hasPartner, false);
    cropShape->setState(ShapeState::usedByOther, false);
    cropShape->usedBy = nullptr;
    doc.unlinkShape(image);
}

void ImageCropCommand::attachCrop()
{
    tieCrop(document(), image, cropShape);
    changed();
}

void ImageCropCommand::detachCrop()
{
    untieCrop(document(), image, cropShape);
    // Back to where the image stood when the command was built: whatever moved it since
    // did so while it was cropped.
    image->setTransform(oldTransform);
    changed();
}

// The events go out last, so that listeners find the content marked and the previews already
// rebuilt.
void ImageCropCommand::changed()
{
    cropShape->markChanged();
    image->markContentChanged();
    image->rebuildPreviews();
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
    sendLaserEvent(LaserEventType::GeometryChanged);
}
