#pragma once
// Unlinks an image from its crop shape: the image shows its whole picture again. Owns nothing.

#include "document/undo/ImageCropCommand.h"

#include <QString>

class UndoRemoveCropFromImage final : public ImageCropCommand
{
public:
    // cropShape must be the image's crop shape.
    UndoRemoveCropFromImage(BitmapShape *image, Shape *cropShape);

    QString name() const override;
    void undo() override;
    void redo() override;
};
