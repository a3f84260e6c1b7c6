// A picture drawn through a mirroring transform: one that maps to less than a device pixel is
// left out (Qt's raster engine reads outside its pixels there), one that covers pixels is drawn.
#include "document/image/PictureDrawing.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

namespace {

int pixelsOfColour(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

TEST(PictureDrawing, APictureUnderAPixelIsLeftOutAndOneOverPixelsIsDrawn)
{
    struct Case
    {
        const char *what;
        QTransform transform;
        QRectF target;
        bool covers;
    };
    // The first rows map the picture between two pixel centres of a row, as the design view's
    // y-up transform does with a 0.6 x 0.4 mm picture on a 400 mm bed.
    const Case cases[] = {
        {"mirrored, 0.83 px high", QTransform(2.0672, 0, 0, -2.0672, 60.1119, 47.445), QRectF(0, 0, 0.6, 0.4), false},
        {"mirrored both ways, 0.57 px high", QTransform(-5.34481, 0, 0, -5.34481, 58.188, 55.451),
         QRectF(0, 0, 1.89576, 0.107427), false},
        {"mirrored, 0.96 px high, 58 px wide", QTransform(16.5658, 0, 0, -16.5658, 1.926, 58.491),
         QRectF(0, 0, 3.54616, 0.0578517), false},
        {"0.5 px wide", QTransform(1, 0, 0, -1, 10, 50), QRectF(0, 0, 0.5, 20), false},
        {"degenerate", QTransform(0, 0, 0, 0, 10, 10), QRectF(0, 0, 6, 4), false},
        {"mirrored, 8 x 12 px", QTransform(2, 0, 0, -2, 10, 50), QRectF(0, 0, 4, 6), true},
        {"upright, 6 x 4 px", QTransform(1, 0, 0, 1, 10, 10), QRectF(0, 0, 6, 4), true},
        {"turned a quarter, 4 x 6 px", QTransform(0, 1, -1, 0, 30, 10), QRectF(0, 0, 6, 4), true},
    };
    const QRgb grey = qRgb(128, 128, 128);
    QImage source(6, 4, QImage::Format_RGB32);
    source.fill(grey);
    const QPixmap pixmap = QPixmap::fromImage(source);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool asPixmap : {true, false}) {
            QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
            target.fill(Qt::white);
            QPainter painter(&target);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setWorldTransform(c.transform);
            EXPECT_EQ(pictureCoversAPixel(painter, c.target), c.covers);
            if (asPixmap)
                drawPictureOver(painter, c.target, pixmap);
            else
                drawPictureOver(painter, c.target, source);
            painter.end();
            const int drawn = pixelsOfColour(target, grey);
            if (c.covers)
                EXPECT_GT(drawn, 0);
            else
                EXPECT_EQ(drawn, 0);
        }
    }
}

} // namespace
