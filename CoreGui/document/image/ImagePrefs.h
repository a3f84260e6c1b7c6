#pragma once
// The preference values the bitmap code reads. They start at the preferences' defaults; the
// preferences subsystem writes the user's values here when it loads them or when a device
// becomes current (the mirror flags follow the device and are not saved).

namespace ImagePrefs {

// Default of "DisplayTolerance": how far a flattened curve may stray from the true one.
inline constexpr float kDefaultDisplayTolerance = 1.0f;

float displayTolerance();
void setDisplayTolerance(float tolerance);

// The view-mirror flags MirrorX and MirrorY.
bool mirrorX();
bool mirrorY();
void setMirror(bool x, bool y);

} // namespace ImagePrefs
