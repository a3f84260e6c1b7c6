/*
 * Folds the rectangles one by one into a default-constructed rectangle through unite.
 */
#include "param/shape/RectF2ds.h"

Rect2dConcept<Point2dConcept<double>> RectF2ds::merge() const
{
    Rect2dConcept<Point2dConcept<double>> merged;
    for (const auto &rect : *this)
        merged.unite(rect);
    return merged;
}
