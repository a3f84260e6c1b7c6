/*
 * Draws the cross in translucent green, mapping its ends from image to widget coordinates itself,
 * so the painter's own transform is reset first.
 */
#include "ui/camera/GridcrossInteractionLayer.h"

#include <QPainter>

void GridcrossInteractionLayer::paint(const QTransform &imageToWidget, QPainter &painter)
{
    if (!visible || points.size() < 4)
        return;
    painter.resetTransform();
    painter.setPen(QColor(0, 255, 0, 196));
    painter.drawLine(imageToWidget.map(points[0]), imageToWidget.map(points[1]));
    painter.drawLine(imageToWidget.map(points[2]), imageToWidget.map(points[3]));
}
