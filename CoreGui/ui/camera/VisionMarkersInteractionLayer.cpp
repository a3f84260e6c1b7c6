/*
 * Paints the averaged marker outlines and their ids over the camera image. The mutex inherited
 * from VisionMarkers is held for the whole painting pass, so a frame added on another thread waits
 * until it ends. Outlines are drawn in widget coordinates and ids in image coordinates.
 */
#include "ui/camera/VisionMarkersInteractionLayer.h"

#include <opencv2/imgproc.hpp>

#include <QApplication>
#include <QPainter>
#include <QPolygonF>

QFont VisionMarkersInteractionLayer::labelFont(int boxHeight)
{
    QFont font = QApplication::font();
    // A box 100 pixels high gives a 25 pixel font. Below 4 the division gives 0, which
    // setPixelSize does not accept.
    const int size = boxHeight / 4;
    if (size > 0)
        font.setPixelSize(size);
    return font;
}

void VisionMarkersInteractionLayer::paint(const QTransform &imageToWidget, QPainter &painter)
{
    if (!visible)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    if (frameTimes.empty())
        return;
    const int64_t newestFrame = frameTimes.back();
    for (int id : ids) {
        MarkerTrack &track = tracks[id];
        if (!track.hasSamples())
            continue;
        const std::vector<cv::Point2f> corners = track.averagedCorners();
        // Samples carry the time of their frame, so equality means the tag was seen in the latest
        // one.
        const bool current = track.newest == newestFrame;

        // The points are mapped by hand and drawn without a transform, so the pen stays one pixel
        // wide at any zoom.
        painter.resetTransform();
        QPolygonF outline;
        for (const cv::Point2f &p : corners)
            outline.append(imageToWidget.map(QPointF(p.x, p.y)));
        QPen pen(QColor(0, 255, 0, current ? 255 : 64));
        pen.setWidth(1);
        painter.setPen(pen);
        painter.setBrush(QBrush(QColor(0, 255, 0, 64), Qt::SolidPattern));
        painter.drawPolygon(outline, Qt::OddEvenFill);

        // The id is drawn under the image transform and so grows and shrinks with the picture.
        painter.setTransform(imageToWidget);
        const cv::Rect box = cv::boundingRect(corners);
        painter.setPen(QColor(255, 255, 255, current ? 196 : 128));
        painter.setBrush(Qt::NoBrush);
        painter.setFont(labelFont(box.height));
        painter.drawText(QRect(box.x, box.y, box.width, box.height), Qt::AlignCenter, QString::number(id));
    }
    painter.setBrush(Qt::NoBrush);
}
