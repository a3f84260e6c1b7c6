#pragma once
// Drawing a picture stretched over a rectangle of the painter's own coordinates, as the design
// view, the thumbnails and the shape renderers do it. Qt's raster engine reads outside the
// picture's pixels (and ends the process) when a mirroring transform maps it to less than one
// device pixel high, as the design view's y-up transform does with a small picture far zoomed
// out. A picture that small covers part of one pixel at most, so it is left out.

class QImage;
class QPainter;
class QPixmap;
class QRectF;

// Whether target, in the painter's coordinates, is at least one device pixel along both of
// its sides.
bool pictureCoversAPixel(const QPainter &painter, const QRectF &target);

// The whole picture stretched over target, when target covers a pixel.
void drawPictureOver(QPainter &painter, const QRectF &target, const QPixmap &picture);
void drawPictureOver(QPainter &painter, const QRectF &target, const QImage &picture);
