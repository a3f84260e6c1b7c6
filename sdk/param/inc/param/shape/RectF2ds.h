#pragma once

// A list of rectangles in millimetres that can be merged into the one holding them all.

#include "param_export.h"

#include "param/shape/Point2dConcept.h"
#include "param/shape/Rect2dConcept.h"

#include <vector>

class PARAM_EXPORT RectF2ds : public std::vector<Rect2dConcept<Point2dConcept<double>>>
{
public:
    using std::vector<Rect2dConcept<Point2dConcept<double>>>::vector;

    // The union of the elements in order; empty rectangles after the first valid one are
    // skipped, and an empty list gives the empty rectangle.
    Rect2dConcept<Point2dConcept<double>> merge() const;
};
