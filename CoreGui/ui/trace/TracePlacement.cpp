/*
 * Chooses the image to trace and builds the matrix that carries its pixel coordinates onto the
 * bitmap in the document.
 */
#include "ui/trace/TracePlacement.h"

#include "document/shapes/BitmapShape.h"

QImage traceSourceImage(BitmapShape &bitmap)
{
    if (!bitmap.image)
        return QImage();
    const QImage processed = bitmap.adjustedImage();
    return processed.isNull() ? *bitmap.image : processed;
}

Matrix2x3 tracedPixelTransform(const BitmapShape &bitmap, QSize pixels)
{
    const Matrix2x3 m = bitmap.worldTransform();
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return m;
    const float sx = bitmap.width / float(pixels.width());
    const float sy = bitmap.height / float(pixels.height());
    const float hw = bitmap.halfWidth;
    const float hh = bitmap.halfHeight;
    // Pixel (0, 0) lands on the local corner (-halfWidth, -halfHeight); 50 units across 200 pixels
    // give 0.25 per pixel.
    return {m.m11 * sx, m.m12 * sx, m.m21 * sy, m.m22 * sy, m.dx - (m.m11 * hw + m.m21 * hh),
            m.dy - (m.m12 * hw + m.m22 * hh)};
}
