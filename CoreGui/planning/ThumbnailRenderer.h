#pragma once
// Paints a list of shapes into a small image, scaled uniformly to fill 99 % of it and
// centred, oriented as the design view shows them (the mirror preferences applied). Used for
// the project thumbnail. Does not own the shapes.

#include "core/geometry/Rect2.h"

#include <QImage>
#include <QList>

class Shape;

class ThumbnailRenderer
{
public:
    // Share of the image the shapes' bounds fill.
    static constexpr double kFitMargin = 0.99;

    // The target: 32-bit premultiplied ARGB of that size.
    void setSize(int width, int height);
    // The shapes to paint and their common bounds.
    void setShapes(const QList<Shape *> &shapes);
    // Fills the image white and paints every shape's outline; mode is kept for callers that
    // pick a style and is not interpreted here.
    void render(bool antialias, int mode);

    const QImage &image() const { return m_image; }

private:
    QImage m_image;
    QList<Shape *> m_shapes;
    Rect2 m_bounds;
    bool m_hasBounds = false;
};
