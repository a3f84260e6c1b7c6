#pragma once

// A Bézier curve of degree at most 3 with its four points stored inline: points 0 to degree
// are in use, the rest stay stored and take no part.

#include "param/shape/Matrix2d.h"
#include "param/shape/Point2dConcept.h"
#include "param/shape/segments/SegmentBase.h"

#include <cstddef>

struct PARAM_EXPORT BezierSegment : SegmentBase
{
    static const std::size_t g_maxDegree;
    static constexpr std::size_t kPointCount = 4;

    BezierSegment() : SegmentBase(SegmentType::Bezier) {}
    BezierSegment(std::size_t deg, Point2dConcept<double> p0, Point2dConcept<double> p1, Point2dConcept<double> p2,
                  Point2dConcept<double> p3);

    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    // Takes deg when the current degree is in range, and only a degree the storage can hold;
    // the points are not touched.
    void setDegree(std::size_t deg);

    Point2dConcept<double> &operator[](std::size_t index);
    Point2dConcept<double> operator[](std::size_t index) const;
    Point2dConcept<double> *data() { return points; }
    const Point2dConcept<double> *data() const { return points; }
    std::size_t size() const { return degree + 1; }
    Point2dConcept<double> &firstPoint();
    Point2dConcept<double> firstPoint() const;
    Point2dConcept<double> &lastPoint();
    Point2dConcept<double> lastPoint() const;

    void reverse();
    BezierSegment &postTransform(Matrix2d m);
    BezierSegment postTransform(Matrix2d m) const;

    std::size_t degree = 0;
    Point2dConcept<double> points[kPointCount];
};
