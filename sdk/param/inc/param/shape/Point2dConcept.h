#pragma once

// A point of the plane: millimetres as doubles, board units as integers. A plain value, shared
// header-only with the other SDK libraries.

#include "param/SeriSteps.h"

template <typename T>
struct Point2dConcept
{
    using value_type = T;

    constexpr Point2dConcept() = default;
    constexpr Point2dConcept(T px, T py) : x(px), y(py) {}

    // "x" then "y"; the point changes only when both read.
    SdkError load(const SeriObject &obj)
    {
        T nx = x;
        T ny = y;
        SeriLoadSteps steps(obj);
        steps.value("x", nx).value("y", ny);
        if (!steps.failed()) {
            x = nx;
            y = ny;
        }
        return steps.result();
    }

    SdkError save(SeriObject &obj) const { return SeriSaveSteps(obj).value("x", x).value("y", y).result(); }

    T x = T();
    T y = T();
};
