/*
 * Detaches the crop on construction and on redo, and attaches it again on undo; the class adds no
 * state to what ImageCropCommand keeps.
 */
#include "document/undo/UndoRemoveCropFromImage.h"

#include "document/shapes/BitmapShape.h"

#include <QCoreApplication>

UndoRemoveCropFromImage::UndoRemoveCropFromImage(BitmapShape *image, Shape *cropShape)
    : ImageCropCommand(image, cropShape)
{
    // Checked before redo(), which takes away the very link compared here.
    Q_ASSERT(image->partnerInUse() == cropShape);
    redo();
}

QString UndoRemoveCropFromImage::name() const
{
    return QCoreApplication::translate("UndoRemoveCropFromImage", "Remove Crop from Image",
                                       "undo name for 'Remove Crop from Image'");
}

void UndoRemoveCropFromImage::redo()
{
    detachCrop();
}

void UndoRemoveCropFromImage::undo()
{
    attachCrop();
}
