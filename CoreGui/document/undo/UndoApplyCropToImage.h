#pragma once
// Links a crop shape to an image, which from then on keeps only what lies inside it. A crop
// shape that another image or a text was using is taken from that user first, and given back
// on undo. Owns nothing.

#include "document/undo/ImageCropCommand.h"

#include <QString>

class UndoApplyCropToImage final : public ImageCropCommand
{
public:
    // The image must not have a crop shape yet.
    UndoApplyCropToImage(BitmapShape *image, Shape *cropShape);

    QString name() const override;
    void undo() override;
    void redo() override;

    // The image or text that used the crop shape before, null when it was free.
    Shape *earlierUser = nullptr; // not owned

private:
    void releaseFromEarlierUser();
    void returnToEarlierUser();
};
