#pragma once
// The map of a JCZ galvo field from millimetres about the field centre to board units about
// the centre word: the point is rotated by the field angle, then each galvo takes its axis
// with its sign and scale (swapped when galvo 1 does not drive X), and the field offset is
// added, scaled but neither rotated nor signed. Jobs, frames, the rest point and previews all
// go through it.

#include "core/geometry/Matrix2x3.h"

struct FieldTransformSettings
{
    float fieldSize = 100.0f; // mm, the larger side
    float offsetX = 0.0f;     // mm
    float offsetY = 0.0f;
    float angle = 0.0f;       // degrees
    bool galvo1IsX = true;
    float sign1 = 1.0f;
    float sign2 = 1.0f;
    float scale1 = 1.0f;
    float scale2 = 1.0f;
};

Matrix2x3 makeFieldTransform(const FieldTransformSettings &settings);

// Board units per millimetre of a field of that size (the 16 bits over its side).
double fieldUnitsPerMm(float fieldSize);
