#pragma once
// Where traced pixels land: the image a bitmap is traced from, and the transform that lays
// paths traced in that image's pixels (y down, as the tracer gives them) over the bitmap in
// the document. Shared by the Trace Image command and the batch trace.

#include "core/geometry/Matrix2x3.h"

#include <QImage>
#include <QSize>

class BitmapShape;

// The bitmap's processed image when it has one, else its source image; null without either.
QImage traceSourceImage(BitmapShape &bitmap);

// The pixel scale (width / pixels.width, height / pixels.height) from the bitmap's corner,
// followed by the bitmap's world transform. Each axis keeps its own pixel size, so a turned
// bitmap whose pixels are not square is still covered exactly.
Matrix2x3 tracedPixelTransform(const BitmapShape &bitmap, QSize pixels);
