#pragma once
// Bakes an image's crop into its picture: the image keeps the cropped part, moved to where
// it was shown, and the crop shape is deleted. Owns, while applied, the deletion step and
// through it the crop shape.

#include "core/geometry/Matrix2x3.h"
#include "document/undo/UndoNode.h"

#include <QImage>
#include <QString>

class BitmapShape;
class Shape;
class UndoDeleteShapes;

class UndoFlattenImageCrop final : public UndoNode
{
public:
    // The image must have a crop shape.
    explicit UndoFlattenImageCrop(BitmapShape *image);
    ~UndoFlattenImageCrop() override;

    UndoFlattenImageCrop(const UndoFlattenImageCrop &) = delete;
    UndoFlattenImageCrop &operator=(const UndoFlattenImageCrop &) = delete;

    QString name() const override;
    void undo() override;
    void redo() override;

    BitmapShape *image; // not owned
    Shape *cropShape;   // not owned while in the document
    Matrix2x3 oldTransform;
    QImage oldImage; // the picture before the last flatten
    // Set exactly while applied. A flatten that could not keep any of the picture (the crop
    // lies beside the image, a crop inside a group, no memory) changes nothing and stays
    // without one.
    UndoDeleteShapes *deleteStep = nullptr;
};
