/*
 * Exchanges an image's picture and file path by way of BitmapShape::replaceImage in both
 * directions. The constructor copies the old path, sizes, scale and picture before it calls
 * redo(), so they describe the image before the first apply. Undo writes the size fields back
 * first and then hands over the old picture; both directions use the scale saved at construction.
 */
#include "document/undo/UndoReplaceBitmap.h"

#include "core/LaserEvent.h"
#include "document/shapes/BitmapShape.h"

#include <utility>

UndoReplaceBitmap::UndoReplaceBitmap(BitmapShape *image, const QImage &newImage,
                                     QString newFilePath, QString suffix, bool replace,
                                     bool applyFitScale)
    : image(image), newImage(newImage), newFilePath(std::move(newFilePath)),
      suffix(std::move(suffix)), replace(replace), applyFitScale(applyFitScale),
      oldFilePath(image->filePath),
      oldSize{image->width, image->height, image->halfWidth, image->halfHeight},
      scale(image->transform.m11, image->transform.m22)
{
    // An image without a picture leaves oldImage null, and undo then passes that null picture on.
    if (image->image)
        oldImage = *image->image;
    redo();
}

QString UndoReplaceBitmap::name() const
{
    // The prefixes end in a space, so a suffix of "Image" gives "Replace Image" or "Refresh
    // Image".
    return (replace ? QStringLiteral("Replace ") : QStringLiteral("Refresh ")) + suffix;
}

void UndoReplaceBitmap::redo()
{
    image->replaceImage(newImage, scale, replace, true, applyFitScale, false);
    image->filePath = newFilePath;
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
    sendLaserEvent(LaserEventType::ShapesChanged);
}

void UndoReplaceBitmap::undo()
{
    image->width = oldSize.width;
    image->height = oldSize.height;
    image->halfWidth = oldSize.halfWidth;
    image->halfHeight = oldSize.halfHeight;
    image->filePath = oldFilePath;
    // The old picture is already mirrored for the view, and its size follows from its
    // resolution at the saved scale.
    image->replaceImage(oldImage, scale, replace, false, applyFitScale, true);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
    sendLaserEvent(LaserEventType::ShapesChanged);
}
