#include "document/undo/UndoApplyCropToImage.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"

#include <QCoreApplication>

namespace {

void refreshUser(Shape *user)
{
    // A text follows its path and an image is masked by its crop: both must be rebuilt, not
    // just moved, when the partner comes or goes.
    user->markChanged();
    user->markContentChanged();
    if (user->kind() == ShapeKind::Bitmap)
        static_cast<BitmapShape *>(user)->rebuildPreviews();
}

} // namespace

UndoApplyCropToImage::UndoApplyCropToImage(BitmapShape *image, Shape *cropShape)
    : ImageCropCommand(image, cropShape)
{
    Q_ASSERT(!image->partnerInUse());
    // A shape has room for one user only: linking it as it stands would leave the earlier
    // user pointing at a shape that no longer names it, which deleting the crop shape would
    // then leave dangling.
    if (cropShape->hasState(ShapeState::usedByOther) && cropShape->usedBy
        && cropShape->usedBy != image && cropShape->usedBy->partnerInUse() == cropShape)
        earlierUser = cropShape->usedBy;
    redo();
}

QString UndoApplyCropToImage::name() const
{
    return QCoreApplication::translate("UndoApplyCropToImage", "Apply Crop to Image",
                                       "undo name for 'Apply Crop to Image'");
}

void UndoApplyCropToImage::redo()
{
    releaseFromEarlierUser();
    attachCrop();
}

void UndoApplyCropToImage::undo()
{
    detachCrop();
    returnToEarlierUser();
}

void UndoApplyCropToImage::releaseFromEarlierUser()
{
    if (!earlierUser)
        return;
    Q_ASSERT(appGlobals.document);
    if (earlierUser->kind() == ShapeKind::Bitmap)
        static_cast<BitmapShape *>(earlierUser)->clearMask();
    else
        earlierUser->setPartner(nullptr);
    earlierUser->setState(ShapeState::hasPartner, false);
    cropShape->setState(ShapeState::usedByOther, false);
    cropShape->usedBy = nullptr;
    appGlobals.document->unlinkShape(earlierUser);
    refreshUser(earlierUser);
}

void UndoApplyCropToImage::returnToEarlierUser()
{
    if (!earlierUser)
        return;
    Q_ASSERT(appGlobals.document);
    earlierUser->setPartner(cropShape);
    earlierUser->setState(ShapeState::hasPartner, true);
    cropShape->usedBy = earlierUser;
    cropShape->setState(ShapeState::usedByOther, true);
    appGlobals.document->linkShapes(earlierUser, cropShape);
    refreshUser(earlierUser);
}
