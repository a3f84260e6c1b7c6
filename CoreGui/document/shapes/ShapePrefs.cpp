/*
 * Keeps the output tolerance in one file-local variable that all callers share, stored exactly as
 * given.
 */
#include "document/shapes/ShapePrefs.h"

namespace {
float gOutputTolerance = ShapePrefs::kDefaultOutputTolerance;
}

namespace ShapePrefs {

float outputTolerance()
{
    return gOutputTolerance;
}

void setOutputTolerance(float mm)
{
    gOutputTolerance = mm;
}

} // namespace ShapePrefs
