#pragma once
// What the apply-crop and remove-crop commands share: the image, its crop shape, the image's
// transform when the command was built, and the two halves of the link between them. The
// shapes are the document's; the command owns neither.

#include "core/geometry/Matrix2x3.h"
#include "document/undo/UndoNode.h"

class BitmapShape;
class LaserDocument;
class Shape;

class ImageCropCommand : public UndoNode
{
public:
    // The four link fields and the document's map entry, nothing marked or sent: also what
    // the flatten command uses to put a crop back.
    static void tieCrop(LaserDocument &doc, BitmapShape *image, Shape *cropShape);
    static void untieCrop(LaserDocument &doc, BitmapShape *image, Shape *cropShape);

    BitmapShape *image; // not owned
    Shape *cropShape;   // not owned
    Matrix2x3 oldTransform;

protected:
    ImageCropCommand(BitmapShape *image, Shape *cropShape);

    void attachCrop();
    void detachCrop();

private:
    void changed();
};
