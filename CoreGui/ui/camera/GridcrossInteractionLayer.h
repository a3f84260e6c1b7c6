#pragma once

#include "ui/image/BitmapInteractionWidget.h"

#include <QList>
#include <QPointF>

// A cross of two lines, points 0-1 and 2-3 (image pixels); fewer than four points draw nothing.
class GridcrossInteractionLayer : public BitmapInteractionLayer
{
public:
    void paint(const QTransform &imageToWidget, QPainter &painter) override;

    bool visible = true;
    QList<QPointF> points;
};
