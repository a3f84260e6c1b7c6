#pragma once
// Gives an image a new picture and file: a replacement fits the new picture into the old
// one's area, a refresh (the same file read again) keeps the transform's scale. Owns only its
// copies of the two pictures.

#include "core/geometry/Point2.h"
#include "document/undo/UndoNode.h"

#include <QImage>
#include <QString>

class BitmapShape;

class UndoReplaceBitmap final : public UndoNode
{
public:
    // An empty newImage leaves the picture as it is; the file path changes all the same.
    UndoReplaceBitmap(BitmapShape *image, const QImage &newImage, QString newFilePath,
                      QString suffix, bool replace, bool applyFitScale);

    QString name() const override;
    void undo() override;
    void redo() override;

    struct Size
    {
        float width = 0.0f; // millimetres
        float height = 0.0f;
        float halfWidth = 0.0f;
        float halfHeight = 0.0f;
    };

    BitmapShape *image; // not owned
    QImage newImage;
    QString newFilePath;
    QString suffix;
    bool replace;
    bool applyFitScale;
    QString oldFilePath;
    QImage oldImage;
    Size oldSize;
    Point2 scale; // m11 and m22 of the image's transform when built
};
