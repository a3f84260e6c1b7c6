#include "document/undo/UndoFlattenImageCrop.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/image/ImageProcessing.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/ShapeFillPainter.h"
#include "document/undo/ImageCropCommand.h"
#include "document/undo/UndoDeleteShapes.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTransform>

namespace {

// The mask is rendered as the image's own mask is: 254 dots per inch.
constexpr float kFlattenResolution = 254.0f;
constexpr Point2 kUnitScale{1.0f, 1.0f};

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

void changed()
{
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
    sendLaserEvent(LaserEventType::GeometryChanged);
}

} // namespace

UndoFlattenImageCrop::UndoFlattenImageCrop(BitmapShape *image)
    : image(image), cropShape(image->partnerInUse()), oldTransform(image->transform)
{
    Q_ASSERT(cropShape);
    redo();
}

UndoFlattenImageCrop::~UndoFlattenImageCrop()
{
    delete deleteStep;
}

QString UndoFlattenImageCrop::name() const
{
    return QCoreApplication::translate("UndoFlattenImageCrop", "Flatten Image Mask",
                                       "undo name for 'Flatten Image Mask'");
}

void UndoFlattenImageCrop::redo()
{
    if (deleteStep || !cropShape || !image->image)
        return;
    if (cropShape->parent) {
        // The deletion step takes top-level shapes only.
        qWarning() << "Bitmap: a crop shape inside a group is not flattened";
        return;
    }
    oldImage = *image->image;
    const int dpmX = oldImage.dotsPerMeterX();
    const int dpmY = oldImage.dotsPerMeterY();

    ShapeFillPainter painter(oldImage);
    painter.shape = cropShape;
    painter.bitmap = image;
    painter.resolution = kFlattenResolution;
    const QImage masked = ShapeBitmapRenderer::renderInto(painter, false);
    // Only the part under the crop's bounds is kept. It is cut here rather than by the
    // renderer so that the image can be moved by exactly the kept pixels' centre: a crop
    // reaching past the image's edge, or bounds between pixels, would otherwise shift the
    // picture.
    const Rect2 &b = cropShape->bounds();
    const QRect kept = masked.isNull() ? QRect()
                                       : painter.baseTransform.mapRect(QRectF(b.x, b.y, b.width, b.height))
                                             .toAlignedRect()
                                             .intersected(masked.rect());
    if (kept.isEmpty()) {
        qWarning() << "Bitmap: nothing of the image lies under its crop, or no memory to render"
                      " it; not flattened";
        return;
    }
    QImage rendered = masked.copy(kept);
    rendered.setDotsPerMeterX(dpmX);
    rendered.setDotsPerMeterY(dpmY);

    // Where the kept part's centre lies in the image's parent space, as an offset from the
    // image's origin.
    const QPointF docCentre = painter.baseTransform.inverted().map(QRectF(kept).center());
    const Point2 local = image->worldTransform().inverted().map(
        Point2(float(docCentre.x()), float(docCentre.y())));
    const Point2 offset = image->transform.map(local) - image->transform.map(Point2(0.0f, 0.0f));

    image->clearMask();
    // The crop shape's half of the link goes too, so that the deletion step neither ties
    // it again on its undo nor leaves a crop it cannot delete (a locked one) naming the image.
    ImageCropCommand::untieCrop(document(), image, cropShape);
    image->replaceImage(rendered, kUnitScale, true, false, false, false);
    Matrix2x3 moved = image->transform;
    moved.translate(offset);
    image->setTransform(moved);
    deleteStep = new UndoDeleteShapes(QList<Shape *>{cropShape}, false, true);

    image->markContentChanged();
    image->rebuildPreviews();
    image->hasEncodedData = false;
    image->encodedData.clear();
    changed();
}

void UndoFlattenImageCrop::undo()
{
    if (!deleteStep)
        return; // nothing was flattened
    deleteStep->undo();
    delete deleteStep;
    deleteStep = nullptr;
    image->replaceImage(oldImage, kUnitScale, true, false, false, false);
    image->setTransform(oldTransform);
    ImageCropCommand::tieCrop(document(), image, cropShape);
    cropShape->markChanged();
    image->hasEncodedData = false;
    image->encodedData.clear();
    changed();
}
