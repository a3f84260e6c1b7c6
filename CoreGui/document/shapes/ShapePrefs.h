#pragma once
// The preference values the shape model reads. They start at the preferences' defaults; the
// preferences subsystem writes the user's values here when it loads or changes them.

namespace ShapePrefs {

// Default of "OutputTolerance": curve flattening for bounds, output, areas and rectangle tests.
inline constexpr float kDefaultOutputTolerance = 0.05f;

float outputTolerance();
void setOutputTolerance(float mm);

} // namespace ShapePrefs
