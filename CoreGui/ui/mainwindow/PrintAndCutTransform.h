#pragma once
// The print-and-cut output transform: the similarity that takes the design onto the printed
// material from two targets, each known by its design centre and the head position measured
// on it.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"

struct PrintAndCutPairs
{
    Point2 firstDesign;
    Point2 secondDesign;
    Point2 firstMeasured;
    Point2 secondMeasured;
};

// Maps firstDesign to firstMeasured + offset and turns the design's line between the targets
// onto the measured one; with `scaled` it is also stretched by the ratio of the two lengths
// (design targets that coincide leave the scale at 1).
Matrix2x3 printAndCutTransform(const PrintAndCutPairs &pairs, Point2 offset, bool scaled);
