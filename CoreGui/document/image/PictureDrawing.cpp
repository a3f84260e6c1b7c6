#include "document/image/PictureDrawing.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QTransform>

namespace {

// The shortest side, in device pixels, that the raster engine fills without reading past the
// picture.
constexpr double kLeastDevicePixels = 1.0;

} // namespace

bool pictureCoversAPixel(const QPainter &painter, const QRectF &target)
{
    const QTransform &t = painter.deviceTransform();
    const QPointF origin = t.map(target.topLeft());
    const double across = QLineF(origin, t.map(target.topRight())).length();
    const double down = QLineF(origin, t.map(target.bottomLeft())).length();
    // A NaN length (a degenerate transform) fails both tests.
    return across >= kLeastDevicePixels && down >= kLeastDevicePixels;
}

void drawPictureOver(QPainter &painter, const QRectF &target, const QPixmap &picture)
{
    if (!picture.isNull() && pictureCoversAPixel(painter, target))
        painter.drawPixmap(target, picture, QRectF(picture.rect()));
}

void drawPictureOver(QPainter &painter, const QRectF &target, const QImage &picture)
{
    if (!picture.isNull() && pictureCoversAPixel(painter, target))
        painter.drawImage(target, picture, QRectF(picture.rect()));
}
